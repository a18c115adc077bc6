// WTInfoA: what the virtual tablet says about itself, its devices, cursors and default contexts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tablet_service.h"
#include "tablet_state.h"

namespace loom::platform::tablet {
namespace {

// Only reported, through IFC_NCONTEXTS; it is the number of contexts the interface says it can
// have open.
constexpr UINT kMaxContexts = 128;
constexpr WTPKT kAllItems = 0x3FFF;
// One in the 16.16 fixed-point FIX32 form; used as the axis resolution and as every sensitivity in
// a default context.
constexpr FIX32 kOne = 0x10000;

// LOOM_WINTAB_PRESSURE: "none", "<max>" or "<min>:<max>"; anything unreadable keeps the default axis.
std::optional<Range> pressureFromEnvironment(std::optional<Range> fallback) {
  // An unset or empty variable keeps the device's own axis.
  const char* text = std::getenv("LOOM_WINTAB_PRESSURE");
  if (!text || !*text) return fallback;
  std::string value = text;
  if (value == "none") return std::nullopt;
  char* end = nullptr;
  // Base 10; `end` stops after the digits, so `end` still at the start means no number at all, and
  // "abc" keeps the fallback.
  long first = std::strtol(value.c_str(), &end, 10);
  if (end == value.c_str()) return fallback;
  // A lone number is the maximum over a zero minimum: "1023" gives {0, 1023}.
  if (*end == '\0') return Range{0, first};
  if (*end != ':') return fallback;
  const char* second = end + 1;
  long last = std::strtol(second, &end, 10);
  // The second half must be a number with nothing after it: "10:900" gives {10, 900}, while "10:"
  // or "10:9x" keep the fallback.
  if (end == second || *end != '\0') return fallback;
  return Range{first, last};
}

// Copies a value out as WTInfoA does: the size is the answer, and a null output asks only for the size.
template <typename T>
UINT answer(const T& value, LPVOID output) {
  // `sizeof(T)` bytes are copied, so a caller's buffer must be at least the size a null call
  // returned.
  if (output) std::memcpy(output, &value, sizeof(T));
  return sizeof(T);
}

UINT answerText(const std::string& text, LPVOID output) {
  // The size counts the terminating NUL: "Loom virtual tablet" has 19 characters and answers 20.
  if (output) std::memcpy(output, text.c_str(), text.size() + 1);
  return static_cast<UINT>(text.size() + 1);
}

// Minimum and maximum come from the range, with no units and a resolution of one.
AXIS axisOf(Range range) { return AXIS{static_cast<LONG>(range.min), static_cast<LONG>(range.max), 0, kOne}; }

// Inclusive count of values: a range of 0..1023 gives 1024.
LONG extentOf(Range range) { return static_cast<LONG>(range.max - range.min + 1); }

UINT interfaceInfo(const State& s, UINT index, LPVOID output) {
  switch (index) {
    case IFC_WINTABID: return answerText("Loom virtual tablet", output);
    case IFC_IMPLVERSION: return answer(static_cast<WORD>(0x0100), output);
    case IFC_NDEVICES: return answer(static_cast<UINT>(s.devices.size()), output);
    // Passing the device count as the device index sums the cursors of every device, which is the
    // total number of cursors.
    case IFC_NCURSORS: return answer(firstCursor(s.devices, s.devices.size()), output);
    case IFC_NCONTEXTS: return answer(kMaxContexts, output);
    case IFC_CTXOPTIONS:
      return answer(static_cast<UINT>(CXO_SYSTEM | CXO_PEN | CXO_MESSAGES | CXO_CSRMESSAGES), output);
    default: return 0;
  }
}

UINT deviceInfo(const State& s, UINT device, UINT index, LPVOID output) {
  // An unknown device answers 0, the size of no answer.
  if (device >= s.devices.size()) return 0;
  const Device& d = s.devices[device];
  switch (index) {
    case DVC_NAME: return answerText(d.name, output);
    case DVC_HARDWARE: return answer(d.hardware, output);
    case DVC_NCSRTYPES: return answer(static_cast<UINT>(d.cursors.size()), output);
    case DVC_FIRSTCSR: return answer(firstCursor(s.devices, device), output);
    case DVC_PKTRATE: return answer(static_cast<UINT>(100), output);
    case DVC_PKTDATA: return answer(kAllItems, output);
    case DVC_PKTMODE: return answer(static_cast<WTPKT>(0), output);
    case DVC_CSRDATA: return answer(static_cast<WTPKT>(0), output);
    case DVC_X: return answer(axisOf(d.x), output);
    case DVC_Y: return answer(axisOf(d.y), output);
    case DVC_Z: return answer(axisOf(d.z), output);
    // Absent when the environment asked for "none"; then the answer is 0, as for an unsupported
    // item.
    case DVC_NPRESSURE: return d.normalPressure ? answer(axisOf(*d.normalPressure), output) : 0;
    case DVC_TPRESSURE: return d.tangentPressure ? answer(axisOf(*d.tangentPressure), output) : 0;
    default: return 0;  // margins, orientation and rotation: the virtual pen has none
  }
}

// Cursor numbers run across all devices, so each device's numbers are searched in turn: with two
// devices of 2 cursors each, cursor 3 is device 1's cursor 3 - 2 = 1.
UINT cursorInfo(const State& s, UINT cursor, UINT index, LPVOID output) {
  for (std::size_t device = 0; device < s.devices.size(); ++device) {
    UINT first = firstCursor(s.devices, device);
    const auto& cursors = s.devices[device].cursors;
    if (cursor < first || cursor >= first + cursors.size()) continue;
    const Cursor& c = cursors[cursor - first];
    switch (index) {
      case CSR_NAME: return answerText(c.name, output);
      case CSR_ACTIVE: return answer(static_cast<BOOL>(TRUE), output);
      case CSR_PKTDATA: return answer(kAllItems, output);
      case CSR_BUTTONS: return answer(static_cast<BYTE>(c.buttonCount), output);
      case CSR_BUTTONBITS: return answer(static_cast<BYTE>(32), output);
      case CSR_PHYSID: return answer(c.physicalId, output);
      default: return 0;
    }
  }
  // No device owns the cursor number.
  return 0;
}

UINT contextInfo(const State& s, UINT device, bool system, UINT index, LPVOID output) {
  // Only the whole record is served, as index 0 asks.
  if (device >= s.devices.size() || index != 0) return 0;
  // The record is built afresh on each call, so it reflects the screen size at that moment.
  return answer(defaultContext(s.devices[device], device, system), output);
}

}  // namespace

State& state() {
  // Built once by the lambda; initialising a function-local static is thread-safe, so concurrent
  // first calls share one State.
  static State* instance = [] {
    auto* s = new State;  // never destroyed: the tablet library may call in during process exit
    s->devices = defaultDevices();
    return s;
  }();
  return *instance;
}

std::vector<Device> defaultDevices() {
  Device device;
  // The environment can replace, keep or remove the device's default pressure axis.
  device.normalPressure = pressureFromEnvironment(device.normalPressure);
  return {device};
}

UINT firstCursor(const std::vector<Device>& devices, std::size_t device) {
  UINT first = 0;
  // The loop stops at the end of the vector, so an index past the last device gives the total:
  // cursor counts {2, 3} give 0, 2 and 5 for devices 0, 1 and 2.
  for (std::size_t i = 0; i < device && i < devices.size(); ++i) first += static_cast<UINT>(devices[i].cursors.size());
  return first;
}

LOGCONTEXTA defaultContext(const Device& device, UINT deviceIndex, bool system) {
  LOGCONTEXTA c{};
  // snprintf truncates to LCNAMELEN bytes including the NUL, so a long device name is cut rather
  // than overrunning lcName.
  std::snprintf(c.lcName, LCNAMELEN, "%s %s", device.name.c_str(), system ? "System" : "Digitizing");
  c.lcOptions = system ? CXO_SYSTEM : 0;
  c.lcMsgBase = WT_DEFBASE;
  c.lcDevice = deviceIndex;
  c.lcPktRate = 100;
  // System contexts carry only the listed items; digitizing contexts carry every item the device
  // reports.
  c.lcPktData = system ? (PK_CONTEXT | PK_STATUS | PK_TIME | PK_CHANGED | PK_SERIAL_NUMBER | PK_CURSOR |
                          PK_BUTTONS | PK_X | PK_Y)
                       : kAllItems;
  // Movement is reported for the same items the packet carries.
  c.lcMoveMask = c.lcPktData;
  // Every button's presses and releases are reported.
  c.lcBtnDnMask = 0xFFFFFFFFu;
  c.lcBtnUpMask = 0xFFFFFFFFu;
  c.lcInOrgX = static_cast<LONG>(device.x.min);
  c.lcInOrgY = static_cast<LONG>(device.y.min);
  c.lcInOrgZ = static_cast<LONG>(device.z.min);
  c.lcInExtX = extentOf(device.x);
  c.lcInExtY = extentOf(device.y);
  c.lcInExtZ = extentOf(device.z);
  // The virtual screen spans all monitors, so a system context maps the pen onto the whole
  // desktop.
  const int screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // A system context scales the tablet onto screen pixels; a digitizing one keeps tablet units one
  // to one.
  c.lcOutExtX = system ? screenWidth : c.lcInExtX;
  c.lcOutExtY = system ? screenHeight : c.lcInExtY;
  c.lcOutExtZ = c.lcInExtZ;
  c.lcSensX = c.lcSensY = c.lcSensZ = kOne;
  c.lcSysExtX = screenWidth;
  c.lcSysExtY = screenHeight;
  c.lcSysSensX = c.lcSysSensY = kOne;
  return c;
}

namespace service {

UINT info(UINT category, UINT index, LPVOID output) {
  State& s = state();
  // Held for the whole answer, so the devices cannot change while a record is copied out.
  std::lock_guard<std::mutex> lock(s.mutex);
  if (category == 0) return sizeof(LOGCONTEXTA);  // the largest answer: the library is there
  if (category == WTI_INTERFACE) return interfaceInfo(s, index, output);
  // The plain default categories always answer for device 0.
  if (category == WTI_DEFCONTEXT) return contextInfo(s, 0, false, index, output);
  if (category == WTI_DEFSYSCTX) return contextInfo(s, 0, true, index, output);
  // Each per-device category spans 100 numbers; the offset from its base is the device or cursor
  // index.
  if (category >= WTI_DSCTXS && category < WTI_DSCTXS + 100)
    return contextInfo(s, category - WTI_DSCTXS, true, index, output);
  if (category >= WTI_DDCTXS && category < WTI_DDCTXS + 100)
    return contextInfo(s, category - WTI_DDCTXS, false, index, output);
  if (category >= WTI_CURSORS && category < WTI_CURSORS + 100)
    return cursorInfo(s, category - WTI_CURSORS, index, output);
  if (category >= WTI_DEVICES && category < WTI_DEVICES + 100)
    return deviceInfo(s, category - WTI_DEVICES, index, output);
  // Unknown categories answer 0.
  return 0;
}

}  // namespace service
}  // namespace loom::platform::tablet
