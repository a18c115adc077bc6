/*
 * Uses the tablet library the way a polling client does. Poller opens one context per device from
 * that device's system context, reads one packet at a time into an 80-byte malloc'd buffer, moves
 * round robin across devices, and scales normal pressure by one over the device's pressure
 * maximum. A message hook reopens every context from its current settings when WT_INFOCHANGE
 * arrives; it reaches the Poller through globals that must be set before messages are pumped. The
 * fixture sets up two devices, the second without a pressure axis.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#define PACKETDATA 0x3FEF
#include <pktdef.h>

#include "tablet_fixture.h"

namespace {

using loom::platform::tablet::Sample;

// A poller as a tablet client writes one: one context per device from its system context, polled round
// robin through an 80-byte buffer, reopened from its current settings when the devices change.
class Poller {
 public:
  // The buffer is raw memory the size a fixed-buffer client would use, not a PACKET. Copying is
  // deleted because two copies would free the same buffer.
  explicit Poller(TabletFixture& t) : t_(t), buffer_(static_cast<unsigned char*>(std::malloc(80))) {}
  ~Poller() { std::free(buffer_); }
  Poller(const Poller&) = delete;
  Poller& operator=(const Poller&) = delete;

  UINT deviceCount() const {
    UINT count = 0;
    UINT hardware = 0;
    while (count < 10 && t_.info(WTI_DEVICES + count, DVC_HARDWARE, &hardware)) ++count;
    return count;
  }

  bool openAll(HWND window) {
    // The device count is queried again on every pass. An open context is read back with get and
    // closed first, so its current settings carry over; a new one starts from the system context.
    // Any failure returns false at once, leaving later devices as they were.
    for (UINT device = 0; device < deviceCount(); ++device) {
      LOGCONTEXTA c{};
      if (contexts_[device]) {
        t_.get(contexts_[device], &c);
        t_.close(contexts_[device]);
      } else if (!t_.info(WTI_DSCTXS + device, 0, &c)) {
        return false;
      }
      c.lcOptions = (c.lcOptions & ~static_cast<UINT>(CXO_MESSAGES)) | CXO_CSRMESSAGES;
      c.lcDevice = device;
      c.lcPktData = PACKETDATA;
      c.lcOutExtX = c.lcInExtX;
      c.lcOutExtY = c.lcInExtY;
      contexts_[device] = t_.open(window, &c, TRUE);
      if (!contexts_[device]) return false;
      // Example: an axMax of 1023 gives a scale of 1/1023, so a raw 1023 reads as 1.0; a zero or
      // negative maximum gives scale 0.
      AXIS pressure{};
      // A device without a usable pressure axis reports no pressure at all.
      scale_[device] = t_.info(WTI_DEVICES + device, DVC_NPRESSURE, &pressure) && pressure.axMax > 0
                           ? 1.0f / static_cast<float>(pressure.axMax)
                           : 0.0f;
    }
    return true;
  }

  // The pressure of the oldest changed packet of the first device, from next_, that has one.
  bool read(float& pressure, UINT& device) {
    const UINT count = deviceCount();
    // Each device is tried at most once, starting at next_, and overlap brings its context to the
    // top before polling. next_ moves past a device that yielded a packet even if that packet is
    // then rejected. Trace from the first test: device 0 gives 1023 times 1/1023, which is 1.0,
    // and next_ becomes 1; device 1 has a packet but scale 0, so the call is false and next_ goes
    // back to 0; then device 0's 512 gives about 0.5.
    for (UINT tried = 0; tried < count; ++tried) {
      const UINT d = (next_ + tried) % count;
      t_.overlap(contexts_[d], TRUE);
      if (t_.packetsGet(contexts_[d], 1, buffer_) == 1) {
        next_ = (d + 1) % count;
        const auto* packet = reinterpret_cast<const PACKET*>(buffer_);
        // A packet that reports nothing changed is dropped even on a device with pressure.
        if (packet->pkChanged == 0 || scale_[d] == 0.0f) return false;
        pressure = static_cast<float>(packet->pkNormalPressure) * scale_[d];
        device = d;
        return true;
      }
    }
    return false;
  }

  HCTX context(UINT device) const { return contexts_[device]; }

 private:
  TabletFixture& t_;
  unsigned char* buffer_;
  HCTX contexts_[10] = {};
  float scale_[10] = {};
  UINT next_ = 0;
};

// A hook procedure has no user pointer, so the hook finds its Poller here. reopenOnInfoChange
// dereferences reopening without a check, so it must be set before any WT_INFOCHANGE is pumped.
Poller* reopening = nullptr;
HWND reopenWindow = nullptr;

LRESULT CALLBACK reopenOnInfoChange(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && reinterpret_cast<const MSG*>(lParam)->message == WT_INFOCHANGE)
    reopening->openAll(reopenWindow);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class TabletPollingTest : public TabletFixture {
 protected:
  void SetUp() override {
    TabletFixture::SetUp();
    loom::platform::tablet::Device pen;
    loom::platform::tablet::Device puck;
    // Resetting the puck's normalPressure leaves that device with no pressure axis, so Poller
    // gives it scale 0.
    puck.normalPressure.reset();
    loom::platform::tablet::setDevices({pen, puck});
  }
};

TEST_F(TabletPollingTest, RoundRobinPollingScalesPressureAndSkipsDevicesWithout) {
  Poller poller(*this);
  ASSERT_EQ(poller.deviceCount(), 2u);
  ASSERT_TRUE(poller.openAll(window));

  float pressure = -1.0f;
  UINT device = 99;
  EXPECT_FALSE(poller.read(pressure, device));  // nothing queued anywhere

  loom::platform::tablet::pushPacket(Sample{0, 0, 0, 1023, 0, 0, 0, 0, std::nullopt}, 0);
  loom::platform::tablet::pushPacket(Sample{0, 0, 0, 512, 0, 0, 0, 0, std::nullopt}, 0);
  loom::platform::tablet::pushPacket(Sample{0, 0, 0, 700, 0, 0, 0, 0, std::nullopt}, 1);
  ASSERT_TRUE(poller.read(pressure, device));
  EXPECT_EQ(device, 0u);
  EXPECT_FLOAT_EQ(pressure, 1.0f);
  // Next comes device 1, whose packet carries no pressure it could scale.
  EXPECT_FALSE(poller.read(pressure, device));
  ASSERT_TRUE(poller.read(pressure, device));
  EXPECT_EQ(device, 0u);
  EXPECT_NEAR(pressure, 0.5f, 0.001f);
}

TEST_F(TabletPollingTest, ADeviceChangeSeenByTheHookReopensTheContexts) {
  Poller poller(*this);
  ASSERT_TRUE(poller.openAll(window));
  reopening = &poller;
  reopenWindow = window;
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, reopenOnInfoChange, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  HCTX before = poller.context(0);

  // Changing device 0's pressure axis is expected to produce WT_INFOCHANGE. Pumping runs the hook,
  // which reopens both contexts: device 0 gets a new handle, and the open count stays at 2 because
  // each old context was closed first. The new maximum of 2047 makes a raw 2047 read as 1.0.
  loom::platform::tablet::setPressureAxis({0, 2047}, 0);
  loom::platform::pumpMessages();
  EXPECT_NE(poller.context(0), before);
  EXPECT_EQ(loom::platform::tablet::counters().openContexts, 2u);

  loom::platform::tablet::pushPacket(Sample{0, 0, 0, 2047, 0, 0, 0, 0, std::nullopt}, 0);
  float pressure = 0.0f;
  UINT device = 99;
  ASSERT_TRUE(poller.read(pressure, device));
  EXPECT_FLOAT_EQ(pressure, 1.0f);
  UnhookWindowsHookEx(hook);
}

}  // namespace
