/*
 * Checks that the packet layout follows a sparse PACKETDATA: the tablet's packetSize must equal
 * the sizeof(PACKET) that pktdef.h builds from the same macros, and each selected item must read
 * back from its field.
 */
#include <gtest/gtest.h>

// A sparse mask with the items that change alignment and width: the handle first, the records last.
#define PACKETDATA (PK_SERIAL_NUMBER | PK_X | PK_NORMAL_PRESSURE | PK_ROTATION | PK_CONTEXT)
// PACKETMODE shapes the struct for relative items, but a context only reports changes when its
// lcPktMode is set. The first case keeps pluginContext's 0, so its values are absolute.
#define PACKETMODE (PK_X | PK_NORMAL_PRESSURE)
#include <pktdef.h>

#include "tablet_fixture.h"

namespace {

using loom::platform::tablet::Sample;

class PacketMaskTest : public TabletFixture {};

TEST_F(PacketMaskTest, APacketOfASparseMaskReadsBackThroughItsRecord) {
  EXPECT_EQ(loom::platform::tablet::packetSize(PACKETDATA), sizeof(PACKET));
  LOGCONTEXTA c = pluginContext(0, PACKETDATA);
  HCTX context = open(window, &c, TRUE);
  UINT first = loom::platform::tablet::pushPacket(Sample{100, 0, 0, 400, 0, 0, 0, 0, std::nullopt});
  UINT second = loom::platform::tablet::pushPacket(Sample{130, 0, 0, 350, 0, 0, 0, 0, std::nullopt});

  PACKET p[2]{};
  ASSERT_EQ(packetsGet(context, 2, p), 2);
  EXPECT_EQ(p[0].pkContext, context);
  EXPECT_EQ(p[0].pkSerialNumber, first);
  EXPECT_EQ(p[0].pkX, 100);
  EXPECT_EQ(p[0].pkNormalPressure, 400u);
  EXPECT_EQ(p[1].pkSerialNumber, second);
  EXPECT_EQ(p[1].pkX, 130);
}

TEST_F(PacketMaskTest, RelativeItemsReportTheChange) {
  LOGCONTEXTA c = pluginContext(0, PACKETDATA);
  c.lcPktMode = PACKETMODE;
  HCTX context = open(window, &c, TRUE);
  loom::platform::tablet::pushPacket(Sample{100, 0, 0, 400, 0, 0, 0, 0, std::nullopt});
  loom::platform::tablet::pushPacket(Sample{130, 0, 0, 350, 0, 0, 0, 0, std::nullopt});
  PACKET p[2]{};
  ASSERT_EQ(packetsGet(context, 2, p), 2);
  EXPECT_EQ(p[0].pkX, 100);
  // X goes from 100 to 130, giving 30; pressure goes from 400 to 350, giving -50, which shows
  // through the cast to int.
  EXPECT_EQ(p[1].pkX, 30);
  EXPECT_EQ(static_cast<int>(p[1].pkNormalPressure), -50);
}

}  // namespace
