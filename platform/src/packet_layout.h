// How a packet is laid out for a PACKETDATA mask: the items present, in their fixed order, each at its
// natural alignment, as the PACKET record of pktdef.h has them.
#pragma once

#include <wintab.h>

#include <cstddef>

namespace loom::platform::tablet {

struct PacketValues {
  HCTX context = nullptr;
  UINT status = 0;
  DWORD time = 0;
  WTPKT changed = 0;
  UINT serial = 0;
  UINT cursor = 0;
  DWORD buttons = 0;
  LONG x = 0;
  LONG y = 0;
  LONG z = 0;
  UINT normalPressure = 0;
  UINT tangentPressure = 0;
  ORIENTATION orientation{0, 0, 0};
  ROTATION rotation{0, 0, 0};
};

std::size_t packetSize(WTPKT mask);

// Writes packetSize(mask) bytes.
void writePacket(WTPKT mask, const PacketValues& values, unsigned char* out);

}  // namespace loom::platform::tablet
