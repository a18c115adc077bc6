// One pen sample as the tablet layer hands it to the strokes: position and pressures scaled by the device's
// factors, the cursor and buttons, and the raw WinTab packet it was read from.
#pragma once

#include <cstddef>

class tabletPacket {
 public:
  // Room for one packet of every item but the serial number (the layout the tablet contexts ask for).
  static constexpr std::size_t kBufferSize = 80;

  tabletPacket();
  ~tabletPacket();
  tabletPacket(const tabletPacket& other);
  tabletPacket& operator=(const tabletPacket& other);

  float x = 0.0f;
  float y = 0.0f;
  float normalPressure = 0.0f;  // 0 to 1
  float tangentPressure = 0.0f;
  int physicalId = 0;
  unsigned buttons = 0;
  unsigned cursor = 0;
  int device = 0;
  // The packet as the tablet library wrote it; null only when its allocation failed, and then nothing is read.
  void* buffer = nullptr;
};
