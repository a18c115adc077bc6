#include "core/tabletManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

// Every packet item but the serial number, in absolute mode: the layout of the packets read here.
#define PACKETDATA                                                                                         \
  (PK_CONTEXT | PK_STATUS | PK_TIME | PK_CHANGED | PK_CURSOR | PK_BUTTONS | PK_X | PK_Y | PK_Z |           \
   PK_NORMAL_PRESSURE | PK_TANGENT_PRESSURE | PK_ORIENTATION | PK_ROTATION)
#define PACKETMODE 0
#include <pktdef.h>

static_assert(sizeof(PACKET) <= tabletPacket::kBufferSize, "a packet must fit the packet record's buffer");

namespace {

// The entry points looked up by name; null until found. WTPacket is looked up but not needed.
struct WinTabEntryPoints {
  WTINFOA info = nullptr;
  WTOPENA open = nullptr;
  WTGETA get = nullptr;
  WTSETA set = nullptr;
  WTPACKET packet = nullptr;
  WTPACKETSGET packetsGet = nullptr;
  WTQUEUEPACKETSEX queuePacketsEx = nullptr;
  WTCLOSE close = nullptr;
  WTOVERLAP overlap = nullptr;

  bool complete() const { return info && open && close && get && set && packetsGet && queuePacketsEx && overlap; }
};

WinTabEntryPoints wintab;
HHOOK messageHook = nullptr;

// The manager lives here so that its destructor, which removes the hook, runs when the library is unloaded
// (or the process ends). A function-local static is registered for destruction with this library, not
// with the host, and no code of the plug-in's entry points has to remember it.
std::unique_ptr<tabletManager>& theManager() {
  static std::unique_ptr<tabletManager> manager;
  return manager;
}

template <typename EntryPoint>
void lookUp(HMODULE library, const char* name, EntryPoint& entryPoint) {
  entryPoint = reinterpret_cast<EntryPoint>(GetProcAddress(library, name));
}

// 1 / the axis maximum, or 0 for an axis the device lacks or reports as useless: dividing by it would give
// infinities, and a pressure of 0 times infinity is NaN, which a stroke would write into the mesh.
float axisFactor(UINT category, UINT index) {
  AXIS axis{};
  if (wintab.info(category, index, &axis) == 0 || axis.axMax <= 0) return 0.0f;
  return 1.0f / static_cast<float>(axis.axMax);
}

float extentFactor(LONG extent) { return extent == 0 ? 0.0f : 1.0f / static_cast<float>(extent); }

void say(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

}  // namespace

tabletManager& tabletManager::instance() {
  std::unique_ptr<tabletManager>& manager = theManager();
  if (!manager) manager.reset(new tabletManager);
  return *manager;
}

void tabletManager::release() { theManager().reset(); }

tabletManager::tabletManager() { loadTabletLibrary(); }

tabletManager::~tabletManager() {
  // The hook's procedure is code of this library: it must not outlive it. The contexts stay open and the
  // tablet library stays loaded, as the driver expects of a process that may still be using them.
  if (messageHook) {
    UnhookWindowsHookEx(messageHook);
    messageHook = nullptr;
  }
}

void tabletManager::loadTabletLibrary() {
  wintab = WinTabEntryPoints{};
  HMODULE library = LoadLibraryA("wintab32.dll");
  if (!library) return;
  lookUp(library, "WTInfoA", wintab.info);
  lookUp(library, "WTOpenA", wintab.open);
  lookUp(library, "WTGetA", wintab.get);
  lookUp(library, "WTSetA", wintab.set);
  lookUp(library, "WTPacket", wintab.packet);
  lookUp(library, "WTPacketsGet", wintab.packetsGet);
  lookUp(library, "WTQueuePacketsEx", wintab.queuePacketsEx);
  lookUp(library, "WTClose", wintab.close);
  lookUp(library, "WTOverlap", wintab.overlap);
}

bool tabletManager::isAvailable() const { return wintab.complete(); }

bool tabletManager::isHooked() { return messageHook != nullptr; }

int tabletManager::deviceCount() const {
  if (!isAvailable()) return 0;
  UINT hardware = 0;
  if (wintab.info(WTI_DEVICES, DVC_HARDWARE, &hardware) == 0) return 0;
  int count = 1;
  while (count < kMaxDevices && wintab.info(WTI_DEVICES + static_cast<UINT>(count), DVC_HARDWARE, &hardware) != 0)
    ++count;
  return count;
}

HCTX tabletManager::context(int device) const {
  return device >= 0 && device < kMaxDevices ? slots_[device].context : nullptr;
}

bool tabletManager::hasPressure(int device) const {
  return device >= 0 && device < kMaxDevices && slots_[device].normalPressureFactor > 0.0f;
}

bool tabletManager::initialize(HWND mainWindow, bool systemCursorOff) {
  if (!isAvailable() || wintab.info(0, 0, nullptr) == 0) return false;
  mainWindow_ = mainWindow;
  // One hook however often the plug-in is loaded: a second one would see every message twice, and the
  // first, its handle lost, could never be removed.
  if (!messageHook) {
    messageHook = SetWindowsHookExA(WH_GETMESSAGE, tabletHookProc, nullptr, GetCurrentThreadId());
    if (!messageHook) say("COuldn't hook");
  }
  if (!openAllContexts()) return false;
  const int count = deviceCount();
  for (int device = 0; device < count; ++device) {
    if (!setSystemCursor(systemCursorOff, device)) return false;
  }
  return true;
}

bool tabletManager::openAllContexts() {
  if (!isAvailable()) return false;
  const int count = deviceCount();
  // Devices that went away take their contexts with them.
  for (int device = count; device < kMaxDevices; ++device) {
    DeviceSlot& slot = slots_[device];
    if (slot.context) wintab.close(slot.context);
    slot = DeviceSlot{};
  }
  for (int device = 0; device < count; ++device) {
    if (!openContext(device)) return false;
  }
  return true;
}

bool tabletManager::openContext(int device) {
  if (!isAvailable() || device < 0 || device >= kMaxDevices) return false;
  DeviceSlot& slot = slots_[device];
  const UINT deviceIndex = static_cast<UINT>(device);
  LOGCONTEXTA record{};
  bool haveTemplate = false;
  // A reading from before is in the old context's scale.
  if (lastPacket_.device == device) pressing_ = false;
  if (slot.context) {
    // Reopening keeps the context's current settings.
    haveTemplate = wintab.get(slot.context, &record) != FALSE;
    wintab.close(slot.context);
    slot = DeviceSlot{};
  }
  if (!haveTemplate && wintab.info(WTI_DSCTXS + deviceIndex, 0, &record) == 0) return false;

  record.lcOptions = (record.lcOptions & ~static_cast<UINT>(CXO_MESSAGES)) | CXO_CSRMESSAGES;
  record.lcDevice = deviceIndex;
  record.lcPktData = PACKETDATA;
  record.lcPktMode = PACKETMODE;
  record.lcMoveMask = 0;
  record.lcBtnUpMask = record.lcBtnDnMask;
  record.lcOutExtX = record.lcInExtX;
  record.lcOutExtY = record.lcInExtY;
  record.lcOutExtZ = record.lcInExtZ;
  record.lcSysExtX = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  record.lcSysExtY = GetSystemMetrics(SM_CYVIRTUALSCREEN);

  slot.context = wintab.open(mainWindow_, &record, TRUE);
  if (!slot.context) return false;
  wintab.get(slot.context, &record);
  slot.normalPressureFactor = axisFactor(WTI_DEVICES + deviceIndex, DVC_NPRESSURE);
  slot.tangentPressureFactor = axisFactor(WTI_DEVICES + deviceIndex, DVC_TPRESSURE);
  slot.xFactor = extentFactor(record.lcOutExtX);
  slot.yFactor = extentFactor(record.lcOutExtY);
  return true;
}

bool tabletManager::setSystemCursor(bool systemCursorOff, int device) {
  if (!isAvailable() || device < 0 || device >= kMaxDevices || !slots_[device].context) return false;
  HCTX context = slots_[device].context;
  LOGCONTEXTA record{};
  bool done = wintab.get(context, &record) != FALSE;
  if (done) {
    const UINT options = systemCursorOff ? (record.lcOptions & ~static_cast<UINT>(CXO_SYSTEM))
                                         : (record.lcOptions | static_cast<UINT>(CXO_SYSTEM));
    if (options != record.lcOptions) {
      record.lcOptions = options;
      done = wintab.set(context, &record) != FALSE;
    }
  }
  if (!done) say("Unable to change message delivery status on the fly.\n");
  return done;
}

bool tabletManager::takeQueuedPackets(int device) {
  HCTX context = slots_[device].context;
  // A device whose context never opened has nothing to poll.
  if (!context || !lastPacket_.buffer) return false;
  wintab.overlap(context, TRUE);
  // Oldest first, so that the newest changed packet is the one that stays: a press read after a run of
  // hover packets is the press, not the first of them.
  bool taken = false;
  while (wintab.packetsGet(context, 1, lastPacket_.buffer) > 0) {
    taken = true;
    if (fillFromBuffer(device, lastPacket_)) {
      ++readings_;
      pressing_ = lastPacket_.normalPressure > 0.0f;
    }
  }
  return taken;
}

bool tabletManager::fillFromBuffer(int device, tabletPacket& packet) const {
  PACKET raw;
  std::memcpy(&raw, packet.buffer, sizeof(PACKET));
  const DeviceSlot& slot = slots_[device];
  if (raw.pkChanged == 0 || slot.normalPressureFactor <= 0.0f) return false;
  DWORD physicalId = 0;
  wintab.info(WTI_CURSORS + raw.pkCursor, CSR_PHYSID, &physicalId);
  packet.x = static_cast<float>(raw.pkX) * slot.xFactor;
  packet.y = static_cast<float>(raw.pkY) * slot.yFactor;
  // A driver that reports past its axis maximum must not make a stroke stronger than full pressure.
  packet.normalPressure = std::min(1.0f, static_cast<float>(raw.pkNormalPressure) * slot.normalPressureFactor);
  packet.tangentPressure = static_cast<float>(raw.pkTangentPressure) * slot.tangentPressureFactor;
  packet.physicalId = static_cast<int>(physicalId);
  packet.buttons = raw.pkButtons;
  packet.cursor = raw.pkCursor;
  packet.device = device;
  return true;
}

bool tabletManager::readPacket(tabletPacket& packet, int device) {
  if (!isAvailable() || device < -1) return false;
  const int count = deviceCount();
  if (count == 0) return false;
  const int first = device == -1 ? nextDevice_ : device % count;
  const int tries = device == -1 ? count : 1;
  const unsigned long readingsBefore = readings_;
  int tried = first;
  bool taken = false;
  for (int i = 0; i < tries && !taken; ++i) {
    tried = (first + i) % count;
    taken = takeQueuedPackets(tried);
  }
  nextDevice_ = (tried + 1) % count;
  const bool fresh = readings_ != readingsBefore;
  // Nothing new: the pen presses as it last did, unless it had let go (or the reading is another device's).
  if (!fresh && (!pressing_ || (device >= 0 && lastPacket_.device != tried))) return false;
  packet = lastPacket_;
  return true;
}

void tabletManager::closeAllContexts() {
  for (DeviceSlot& slot : slots_) {
    if (slot.context && isAvailable()) wintab.close(slot.context);
    slot = DeviceSlot{};
  }
  pressing_ = false;
}

void tabletManager::drainPackets(HCTX context) {
  if (!context || !isAvailable()) return;
  for (int device = 0; device < kMaxDevices; ++device) {
    if (slots_[device].context != context) continue;
    takeQueuedPackets(device);
    return;
  }
}

LRESULT CALLBACK tabletHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (message->message == WT_PACKET) {
      tabletManager::instance().drainPackets(reinterpret_cast<HCTX>(message->lParam));
    } else if (message->message == WT_INFOCHANGE) {
      tabletManager::instance().openAllContexts();
    }
  }
  return CallNextHookEx(messageHook, code, wParam, lParam);
}
