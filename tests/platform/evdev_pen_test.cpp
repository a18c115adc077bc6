/*
 * Feeds raw Linux input events through a pipe into an EvdevPen and checks what reaches the tablet
 * context as packets. The fixture owns the pipe: the test writes events into the write end and the
 * pen reads the other. The tests cover frame assembly at each SYN_REPORT and opening by device
 * path.
 */
#include <gtest/gtest.h>
#include <linux/input.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include <pktdef.h>

#include "loom/platform/evdev_pen.h"
#include "tablet_fixture.h"

namespace {

using loom::platform::tablet::EvdevPen;

// Builds one kernel input record with a zeroed timestamp, which these tests do not check.
input_event event(unsigned short type, unsigned short code, int value) {
  input_event e{};
  e.type = type;
  e.code = code;
  e.value = value;
  return e;
}

class EvdevPenTest : public TabletFixture {
 protected:
  void SetUp() override {
    TabletFixture::SetUp();
    ASSERT_EQ(pipe(ends), 0);
  }
  void TearDown() override {
    // The pen is dropped first, while the write end of the pipe and the fixture's state still
    // exist.
    pen.reset();
    ::close(ends[1]);
    TabletFixture::TearDown();
  }

  void send(const std::vector<input_event>& events) {
    const auto* bytes = reinterpret_cast<const char*>(events.data());
    // Split mid-record, as a pipe or a device may deliver.
    const std::size_t size = events.size() * sizeof(input_event);
    // Writing 5 bytes first leaves a partial record, so the reader must join it with the rest
    // before decoding.
    ASSERT_EQ(write(ends[1], bytes, 5), 5);
    ASSERT_EQ(write(ends[1], bytes + 5, size - 5), static_cast<ssize_t>(size - 5));
  }

  bool waitForPackets(HCTX context, std::size_t count) {
    // Polls up to 400 times at 5 ms, about two seconds, because the pen delivers packets on its
    // own schedule.
    for (int i = 0; i < 400; ++i) {
      if (loom::platform::tablet::queuedPacketCount(context) >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  int ends[2] = {-1, -1};
  std::unique_ptr<EvdevPen> pen;
};

TEST_F(EvdevPenTest, EachInputFrameBecomesOnePacketWithThePensAxes) {
  pen = std::make_unique<EvdevPen>(ends[0], loom::platform::tablet::PenAxes{{0, 21600}, {0, 13500}, {{0, 8191}}});
  AXIS pressure{};
  ASSERT_NE(info(WTI_DEVICES + 0, DVC_NPRESSURE, &pressure), 0u);
  EXPECT_EQ(pressure.axMax, 8191);

  LOGCONTEXTA c = pluginContext(0, PACKETDATA);
  // The extent is the span of the X range 0..21600 counted inclusively, 21601.
  EXPECT_EQ(c.lcInExtX, 21601);
  HCTX context = open(window, &c, TRUE);
  ASSERT_NE(context, nullptr);
  send({event(EV_KEY, BTN_TOOL_PEN, 1), event(EV_ABS, ABS_X, 1000), event(EV_ABS, ABS_Y, 2000),
        event(EV_ABS, ABS_PRESSURE, 4096), event(EV_KEY, BTN_TOUCH, 1), event(EV_SYN, SYN_REPORT, 0),
        event(EV_ABS, ABS_PRESSURE, 8191), event(EV_SYN, SYN_REPORT, 0),
        // A frame the kernel could not deliver whole is skipped.
        event(EV_ABS, ABS_PRESSURE, 17), event(EV_SYN, SYN_DROPPED, 0), event(EV_SYN, SYN_REPORT, 0),
        event(EV_KEY, BTN_TOUCH, 0), event(EV_KEY, BTN_TOOL_PEN, 0), event(EV_SYN, SYN_REPORT, 0)});
  // Four SYN_REPORT frames are sent, but the one containing SYN_DROPPED is skipped, so exactly
  // three packets are expected.
  ASSERT_TRUE(waitForPackets(context, 3));

  PACKET p[3]{};
  ASSERT_EQ(packetsGet(context, 3, p), 3);
  EXPECT_EQ(p[0].pkX, 1000);
  EXPECT_EQ(p[0].pkY, 2000);
  EXPECT_EQ(p[0].pkNormalPressure, 4096u);
  // The first frame has BTN_TOUCH down, so its button bits are 1.
  EXPECT_EQ(p[0].pkButtons, 1u);
  EXPECT_EQ(p[0].pkStatus, 0u);
  EXPECT_EQ(p[1].pkNormalPressure, 8191u);
  EXPECT_EQ(p[2].pkButtons, 0u);
  // The last frame releases BTN_TOOL_PEN, and the test expects the TPS_PROXIMITY status bit on it.
  EXPECT_EQ(p[2].pkStatus, static_cast<UINT>(TPS_PROXIMITY));
  EXPECT_EQ(pen->samplesPushed(), 3u);
}

TEST_F(EvdevPenTest, OnlyAPenDeviceOpens) {
  ::close(ends[0]);
  std::string error;
  EXPECT_EQ(EvdevPen::open("/nonexistent/event0", error), nullptr);
  // The error message must name the path that failed.
  EXPECT_NE(error.find("/nonexistent/event0"), std::string::npos);
  error.clear();
  EXPECT_EQ(EvdevPen::open("/dev/null", error), nullptr);  // no axes to ask
  EXPECT_NE(error.find("not a pen"), std::string::npos);
}

}  // namespace
