// The tablet's contexts and their packet queues, and the controls that feed them pen samples.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "packet_layout.h"
#include "tablet_service.h"
#include "tablet_state.h"

namespace loom::platform::tablet {
namespace {

// A message collected while the tablet lock is held, then sent by postAll once the lock is
// released.
struct Post {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Messages are posted after the tablet's lock is released, so that no lock is ever held across layers.
void postAll(const std::vector<Post>& posts) {
  for (const Post& p : posts) PostMessageA(p.window, p.message, p.wParam, p.lParam);
}

// A context handle is its map key cast to HCTX, so converting a handle back gives the same key.
std::uintptr_t key(HCTX context) { return reinterpret_cast<std::uintptr_t>(context); }
HCTX handle(std::uintptr_t id) { return reinterpret_cast<HCTX>(id); }

// The returned pointer points into s.contexts, so it is valid only while the lock is held and the
// entry stays in the map.
Context* find(State& s, HCTX context) {
  auto it = s.contexts.find(key(context));
  return it == s.contexts.end() ? nullptr : &it->second;
}

// Counts from the first call to this function; converting the count to DWORD keeps it modulo 2^32,
// so it wraps after about 49.7 days.
DWORD milliseconds() {
  static const auto start = std::chrono::steady_clock::now();
  auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Limits a raw sample value to the device's range; for example, 1200 with range [0, 1023] becomes
// 1023.
long clamp(long value, Range range) { return std::min(std::max(value, range.min), range.max); }

// Maps a device coordinate from the context's input area to its output area; an output extent of the
// opposite sign flips the axis.
LONG scale(long value, LONG inOrg, LONG inExt, LONG outOrg, LONG outExt) {
  // A zero input extent would cause a division by zero, so every value maps to the output origin
  // instead.
  if (inExt == 0) return outOrg;
  const long long inSize = inExt < 0 ? -static_cast<long long>(inExt) : inExt;
  const long long outSize = outExt < 0 ? -static_cast<long long>(outExt) : outExt;
  // Example: value 300, inOrg 100, inExt 400, outExt 800 gives (300 - 100) * 800 / 400 = 400. The
  // math is done in long long so the product cannot overflow LONG.
  long long scaled = (static_cast<long long>(value) - inOrg) * outSize / inSize;
  // With inExt 400 and outExt -800 the signs differ, so 400 becomes 800 - 400 = 400, and a value
  // at the input origin becomes 800 instead of 0.
  if ((inExt < 0) != (outExt < 0)) scaled = outSize - scaled;
  return static_cast<LONG>(outOrg + scaled);
}

// The items whose value differs from the previous packet; time, serial and context always change and so
// are left out, which lets a repeated sample give a packet with nothing changed.
WTPKT changedItems(const Context& c, const Sample& now, UINT cursor) {
  constexpr WTPKT kDataItems = PK_STATUS | PK_CURSOR | PK_BUTTONS | PK_X | PK_Y | PK_Z | PK_NORMAL_PRESSURE |
                               PK_TANGENT_PRESSURE | PK_ORIENTATION | PK_ROTATION;
  // The first packet of a context reports every data item and the context itself as changed.
  if (!c.hasPrevious) return kDataItems | PK_CONTEXT;
  const Sample& was = c.previous;
  WTPKT changed = 0;
  if (now.status != was.status) changed |= PK_STATUS;
  // This compares absolute cursor numbers: the value passed in against the one stored from the
  // last queued packet, not the sample's device-relative cursor.
  if (cursor != c.previousCursor) changed |= PK_CURSOR;
  if (now.buttons != was.buttons) changed |= PK_BUTTONS;
  if (now.x != was.x) changed |= PK_X;
  if (now.y != was.y) changed |= PK_Y;
  if (now.z != was.z) changed |= PK_Z;
  if (now.pressure != was.pressure) changed |= PK_NORMAL_PRESSURE;
  if (now.tangentPressure != was.tangentPressure) changed |= PK_TANGENT_PRESSURE;
  return changed;
}

struct Position {
  LONG x, y, z;
};

// Clamps each axis to the device's range, then maps it from the context's input area to its output
// area.
Position mapped(const LOGCONTEXTA& r, const Device& device, const Sample& sample) {
  return Position{scale(clamp(sample.x, device.x), r.lcInOrgX, r.lcInExtX, r.lcOutOrgX, r.lcOutExtX),
                  scale(clamp(sample.y, device.y), r.lcInOrgY, r.lcInExtY, r.lcOutOrgY, r.lcOutExtY),
                  scale(clamp(sample.z, device.z), r.lcInOrgZ, r.lcInExtZ, r.lcOutOrgZ, r.lcOutExtZ)};
}

// A device that lacks this pressure axis reports 0, whatever the raw value is.
UINT pressureOn(const std::optional<Range>& axis, unsigned raw) {
  return axis ? static_cast<UINT>(clamp(static_cast<long>(raw), *axis)) : 0;
}

PacketValues packetFor(const Context& c, HCTX context, const Device& device, const Sample& sample, UINT cursor,
                       UINT serial) {
  const LOGCONTEXTA& r = c.record;
  const Position at = mapped(r, device, sample);
  PacketValues v;
  v.context = context;
  v.status = sample.status;
  v.time = milliseconds();
  // A changed mask given with the sample overrides the comparison. Either way, only the items the
  // context asked for in lcPktData are kept.
  v.changed = (sample.changed ? *sample.changed : changedItems(c, sample, cursor)) & r.lcPktData;
  v.serial = serial;
  v.cursor = cursor;
  v.buttons = sample.buttons;
  v.x = at.x;
  v.y = at.y;
  v.z = at.z;
  v.normalPressure = pressureOn(device.normalPressure, sample.pressure);
  v.tangentPressure = pressureOn(device.tangentPressure, sample.tangentPressure);
  if (c.hasPrevious) {
    // Items set in the packet mode report the difference from the previous packet.
    const Position was = mapped(r, device, c.previous);
    if (r.lcPktMode & PK_X) v.x -= was.x;
    if (r.lcPktMode & PK_Y) v.y -= was.y;
    if (r.lcPktMode & PK_Z) v.z -= was.z;
    if (r.lcPktMode & PK_NORMAL_PRESSURE) v.normalPressure -= pressureOn(device.normalPressure, c.previous.pressure);
    if (r.lcPktMode & PK_TANGENT_PRESSURE)
      v.tangentPressure -= pressureOn(device.tangentPressure, c.previous.tangentPressure);
  }
  return v;
}

// Moves a context to the top or the bottom of the overlap order.
void restack(State& s, std::uintptr_t id, bool toTop) {
  auto& order = s.overlapOrder;
  // Removing the id first means each id appears in the order at most once.
  order.erase(std::remove(order.begin(), order.end(), id), order.end());
  if (toTop) {
    order.insert(order.begin(), id);
  } else {
    order.push_back(id);
  }
}

// The record as WTGetA reports it: the status bits follow the context's state.
LOGCONTEXTA currentRecord(const State& s, std::uintptr_t id, const Context& c) {
  LOGCONTEXTA record = c.record;
  record.lcStatus = 0;
  if (!c.enabled) record.lcStatus |= CXS_DISABLED;
  // Only the context at the front of the overlap order gets CXS_ONTOP; an empty order marks none.
  if (!s.overlapOrder.empty() && s.overlapOrder.front() == id) record.lcStatus |= CXS_ONTOP;
  return record;
}

void copyPacket(const QueuedPacket& packet, unsigned char*& out) {
  // A null buffer copies nothing. Otherwise out moves past the copied bytes, so packets taken in a
  // row land back to back.
  if (!out) return;
  std::memcpy(out, packet.bytes.data(), packet.bytes.size());
  out += packet.bytes.size();
}

}  // namespace

// Restores the default devices, drops every context, and clears failures and counters. nextContext
// and nextSerial are not touched here, so handles and serials keep counting up after a reset.
void reset() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.devices = defaultDevices();
  s.contexts.clear();
  s.overlapOrder.clear();
  s.failures = Failures{};
  s.counters = Counters{};
}

void setDevices(std::vector<Device> devices) {
  std::vector<Post> posts;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.devices = std::move(devices);
    // A window with several contexts gets one WT_INFOCHANGE, placed at the message base of the
    // first of its contexts met in map order.
    std::vector<HWND> told;
    for (const auto& [id, c] : s.contexts) {
      if (std::find(told.begin(), told.end(), c.window) != told.end()) continue;
      told.push_back(c.window);
      posts.push_back(Post{c.window, c.record.lcMsgBase + (WT_INFOCHANGE - WT_DEFBASE), 0, WTI_DEVICES});
    }
  }
  postAll(posts);
}

std::vector<Device> devices() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.devices;
}

void setPressureAxis(Range range, std::size_t device) {
  // Works on a copy and applies it through setDevices, so windows with open contexts are told
  // about the change.
  std::vector<Device> all = devices();
  if (device >= all.size()) return;
  all[device].normalPressure = range;
  setDevices(std::move(all));
}

void removePressureAxis(std::size_t device) {
  std::vector<Device> all = devices();
  if (device >= all.size()) return;
  all[device].normalPressure.reset();
  setDevices(std::move(all));
}

UINT pushPacket(const Sample& sample, std::size_t device) {
  std::vector<Post> posts;
  UINT serial = 0;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An unknown device returns 0, the same result as a sample that no context took.
    if (device >= s.devices.size()) return 0;
    const Device& d = s.devices[device];
    // The packet's cursor number is firstCursor for this device plus the sample's own cursor.
    const UINT cursor = firstCursor(s.devices, device) + sample.cursor;
    // Every context that takes this sample gets a packet with this same serial.
    const UINT candidate = s.nextSerial;
    for (auto& [id, c] : s.contexts) {
      if (c.record.lcDevice != device || !c.enabled) continue;
      // A full queue drops the packet for this context only and counts the drop. Its previous
      // sample is not updated, so the next packet's changes and deltas are measured from the last
      // packet actually queued.
      if (c.queue.size() >= c.queueSize) {
        ++s.counters.droppedPackets;
        continue;
      }
      // This must be computed before previousCursor is overwritten below.
      const bool cursorChanged = !c.hasPrevious || cursor != c.previousCursor;
      PacketValues values = packetFor(c, handle(id), d, sample, cursor, candidate);
      QueuedPacket packet{candidate, std::vector<unsigned char>(packetSize(c.record.lcPktData))};
      writePacket(c.record.lcPktData, values, packet.bytes.data());
      c.queue.push_back(std::move(packet));
      // The previous sample is updated only after packetFor, because packetFor reads it for the
      // changed mask and the deltas.
      c.hasPrevious = true;
      c.previous = sample;
      c.previousCursor = cursor;
      serial = candidate;
      // The context's key goes out as lParam, so a receiver can turn it back into the HCTX.
      const auto lParam = static_cast<LPARAM>(id);
      if ((c.record.lcOptions & CXO_CSRMESSAGES) && cursorChanged)
        posts.push_back(Post{c.window, c.record.lcMsgBase + (WT_CSRCHANGE - WT_DEFBASE), candidate, lParam});
      if (c.record.lcOptions & CXO_MESSAGES)
        posts.push_back(Post{c.window, c.record.lcMsgBase + (WT_PACKET - WT_DEFBASE), candidate, lParam});
    }
    // The serial advances only if at least one context queued a packet; otherwise the next sample
    // reuses the same candidate and this call returns 0.
    if (serial != 0) ++s.nextSerial;
  }
  postAll(posts);
  return serial;
}

void setFailures(const Failures& failures) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.failures = failures;
}

Counters counters() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  Counters result = s.counters;
  result.openContexts = s.contexts.size();
  return result;
}

std::size_t queuedPacketCount(HCTX context) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  Context* c = find(s, context);
  return c ? c->queue.size() : 0;
}

namespace service {

HCTX open(HWND window, LPLOGCONTEXTA record, BOOL enable) {
  if (!record || !IsWindow(window)) return nullptr;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (record->lcDevice >= s.devices.size()) return nullptr;
  const Failures& f = s.failures;
  // A failure without a device fails every open; with a device it fails only opens on that device.
  if (f.open && (!f.openDevice || *f.openDevice == record->lcDevice)) return nullptr;
  const std::uintptr_t id = s.nextContext++;
  Context& c = s.contexts[id];
  c.window = window;
  c.record = *record;
  // A message base of 0 is replaced with WT_DEFBASE, and set does the same, so message numbers are
  // always counted from a nonzero base.
  if (c.record.lcMsgBase == 0) c.record.lcMsgBase = WT_DEFBASE;
  c.enabled = enable != FALSE;
  // A new context goes to the top of the overlap order, ahead of any already open.
  restack(s, id, true);
  return handle(id);
}

BOOL close(HCTX context) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.contexts.erase(key(context)) == 0) return FALSE;
  auto& order = s.overlapOrder;
  order.erase(std::remove(order.begin(), order.end(), key(context)), order.end());
  return TRUE;
}

BOOL get(HCTX context, LPLOGCONTEXTA record) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  Context* c = find(s, context);
  // The get failure switch refuses even valid handles, and the caller's record is left unchanged.
  if (!c || !record || s.failures.get) return FALSE;
  *record = currentRecord(s, key(context), *c);
  return TRUE;
}

BOOL set(HCTX context, LPLOGCONTEXTA record) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  Context* c = find(s, context);
  if (!c || !record || s.failures.set) return FALSE;
  // The device stays; queued packets of another layout would be misread, so a new layout flushes them.
  LOGCONTEXTA updated = *record;
  updated.lcDevice = c->record.lcDevice;
  if (updated.lcMsgBase == 0) updated.lcMsgBase = WT_DEFBASE;
  // Changing only the mapping or options keeps the queue; packets already queued keep the values
  // they were built with.
  if (updated.lcPktData != c->record.lcPktData) c->queue.clear();
  c->record = updated;
  return TRUE;
}

BOOL enable(HCTX context, BOOL enabled) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  Context* c = find(s, context);
  if (!c) return FALSE;
  // Disabling keeps the packets already queued; pushPacket only skips this context for new
  // samples.
  c->enabled = enabled != FALSE;
  return TRUE;
}

BOOL overlap(HCTX context, BOOL toTop) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The call is counted before the handle is checked, so calls with unknown handles are counted
  // too.
  ++s.counters.overlapCalls;
  if (!find(s, context)) return FALSE;
  restack(s, key(context), toTop != FALSE);
  return TRUE;
}

int packetsGet(HCTX context, int maxPackets, LPVOID packets) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.counters.packetsGetCalls;
  Context* c = find(s, context);
  if (!c || maxPackets <= 0) return 0;
  // Without a buffer the packets are only flushed.
  auto* out = static_cast<unsigned char*>(packets);
  int taken = 0;
  // Packets are taken oldest first, up to maxPackets or until the queue is empty.
  while (taken < maxPackets && !c->queue.empty()) {
    copyPacket(c->queue.front(), out);
    c->queue.pop_front();
    ++taken;
  }
  return taken;
}

BOOL packet(HCTX context, UINT serial, LPVOID packetOut) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  Context* c = find(s, context);
  if (!c) return FALSE;
  auto match = std::find_if(c->queue.begin(), c->queue.end(),
                            [serial](const QueuedPacket& p) { return p.serial == serial; });
  // If the serial is not in the queue, FALSE is returned and the queue is left as it was.
  if (match == c->queue.end()) return FALSE;
  auto* out = static_cast<unsigned char*>(packetOut);
  copyPacket(*match, out);
  // The packet and every older one leave the queue.
  c->queue.erase(c->queue.begin(), match + 1);
  return TRUE;
}

BOOL queuePacketsEx(HCTX context, UINT* oldest, UINT* newest) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  Context* c = find(s, context);
  // An empty queue returns FALSE and leaves both outputs unwritten.
  if (!c || c->queue.empty()) return FALSE;
  if (oldest) *oldest = c->queue.front().serial;
  if (newest) *newest = c->queue.back().serial;
  return TRUE;
}

int queueSizeGet(HCTX context) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  Context* c = find(s, context);
  return c ? static_cast<int>(c->queueSize) : 0;
}

BOOL queueSizeSet(HCTX context, int size) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  Context* c = find(s, context);
  // Sizes from 1 to 1024 are accepted; a successful resize discards every queued packet.
  if (!c || size <= 0 || size > 1024) return FALSE;
  c->queueSize = static_cast<std::size_t>(size);
  c->queue.clear();
  return TRUE;
}

}  // namespace service
}  // namespace loom::platform::tablet
