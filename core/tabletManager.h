// Pen pressure from a graphics tablet through the WinTab library "wintab32.dll", loaded at run time. One
// process-wide manager, made on first use and destroyed when this library is unloaded: it opens one tablet
// context per device on the host's main window, and the strokes poll it for one packet at a time. Without
// the library (or with one that lacks an entry point) the layer stays off and every poll answers false.
#pragma once

#include <windows.h>
#include <wintab.h>

#include "core/tabletPacket.h"

class tabletManager {
 public:
  static constexpr int kMaxDevices = 10;  // devices past the tenth are ignored

  // The manager, made (and the tablet library loaded) on the first call.
  static tabletManager& instance();
  // Destroys the manager now, as unloading the library does: the hook goes, the next instance() starts
  // afresh. For a loader that unloads the library's state without unloading the library.
  static void release();

  ~tabletManager();
  tabletManager(const tabletManager&) = delete;
  tabletManager& operator=(const tabletManager&) = delete;

  // Installs the message hook (once, however often this is called), opens a context per device owned by
  // mainWindow and sets each one's system-cursor option. False when the layer is off or a step failed;
  // devices opened before a failure are still polled.
  bool initialize(HWND mainWindow, bool systemCursorOff);
  // The pen as it is now, from one device (device >= 0) or the first device that has packets queued,
  // round robin (device -1): every queued packet is taken, and the newest changed one of a device with a
  // pressure axis is answered. With nothing new queued, the last reading is answered again while the pen
  // was still pressing in it, so that a stroke step between two packets keeps the pen's pressure; a pen
  // that last reported no pressure (lifted, or never used) answers false, and packet keeps its values.
  bool readPacket(tabletPacket& packet, int device);
  // Closes every device's context and forgets the last reading, as the plug-in's unload does: the tablet
  // then queues nothing more for it. initialize() opens them again.
  void closeAllContexts();

  // Opens (or closes and reopens from its current settings) the context of each device in turn; stops at
  // the first that fails.
  bool openAllContexts();
  bool openContext(int device);
  // Clears (systemCursorOff) or sets the context's CXO_SYSTEM option, changing the context only when needed.
  bool setSystemCursor(bool systemCursorOff, int device);
  // Reads the queued packets of the context, if it is one of ours, into the last packet.
  void drainPackets(HCTX context);

  // What the layer found and holds, for the load sequence's messages and for tests.
  bool isAvailable() const;
  int deviceCount() const;
  int nextDevice() const { return nextDevice_; }
  HCTX context(int device) const;
  bool hasPressure(int device) const;
  const tabletPacket& lastPacket() const { return lastPacket_; }
  static bool isHooked();

 private:
  // Only instance() makes one: the hook and the entry points are the process's, not a manager's.
  tabletManager();

  struct DeviceSlot {
    HCTX context = nullptr;
    float xFactor = 0.0f;
    float yFactor = 0.0f;
    float normalPressureFactor = 0.0f;  // 0: the device has no usable pressure axis
    float tangentPressureFactor = 0.0f;
  };

  void loadTabletLibrary();
  // Takes every packet queued in the device's context, oldest first, into the last packet; false when none
  // was queued. Each changed packet of a device with pressure is a new reading.
  bool takeQueuedPackets(int device);
  // Fills packet's values from its buffer; false, changing nothing, for an unchanged packet or a device
  // without pressure.
  bool fillFromBuffer(int device, tabletPacket& packet) const;

  HWND mainWindow_ = nullptr;
  DeviceSlot slots_[kMaxDevices];
  int nextDevice_ = 0;
  tabletPacket lastPacket_;  // the newest reading, from whichever device
  unsigned long readings_ = 0;  // readings taken so far: tells a poll whether one of its own is new
  bool pressing_ = false;  // the newest reading holds pressure, and its context was not closed since
};

// The WH_GETMESSAGE hook on the main thread: reads packets on WT_PACKET, reopens the contexts on
// WT_INFOCHANGE, and always passes the message on.
LRESULT CALLBACK tabletHookProc(int code, WPARAM wParam, LPARAM lParam);
