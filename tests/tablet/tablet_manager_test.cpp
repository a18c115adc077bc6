/*
 * These tests drive the tabletManager singleton against simulated platform and tablet layers. The
 * platform side fakes windows, the message hook, message pumping and whether the tablet library
 * and its entry points are present. The tablet side fakes devices, pressure axes, packet queues
 * and call counters. Each case initializes the manager on the fixture's window, queues samples
 * with push, then reads them by polling readPacket or by pumping packet messages through the hook.
 * The cases check pressure scaling, the order of polls over devices, context options, reopening on
 * info changes, and what each failure leaves working.
 */
#include <gtest/gtest.h>
#include <wintab.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/tabletManager.h"
#include "core/tabletPacket.h"
#include "loom/platform/desktop.h"
#include "loom/platform/modules.h"
#include "loom/platform/tablet.h"

namespace {

namespace platform = loom::platform;
namespace tablet = loom::platform::tablet;

// Each case starts with no manager, a fresh desktop with one main window, the default virtual tablet (one
// device, pressure 0..1023) and the tablet library present with all its entry points.
class TabletManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { freshState(); }
  void TearDown() override {
    // The manager is released first, so its hook and contexts are gone before the simulated
    // library switches are cleared and the tablet and desktop are reset.
    tabletManager::release();
    platform::setTabletLibraryAvailable(std::nullopt);
    platform::setMissingTabletEntryPoints(std::nullopt);
    tablet::reset();
    platform::resetDesktop();
  }

  // Restarts everything within a case. The table-driven cases call it per row so each row sees no
  // manager from the previous one.
  void freshState() {
    tabletManager::release();
    platform::setTabletLibraryAvailable(true);
    platform::setMissingTabletEntryPoints(std::vector<std::string>{});
    tablet::reset();
    platform::resetDesktop();
    window = platform::createWindow();
  }

  // x follows the pressure, so samples differ in position as well. The serial it returns is what
  // WT_PACKET messages carry, and the tests treat 0 as a failed push.
  static UINT push(unsigned pressure, std::size_t device = 0) {
    tablet::Sample sample;
    sample.x = 100 + static_cast<long>(pressure);
    sample.pressure = pressure;
    return tablet::pushPacket(sample, device);
  }

  // A device with only its pressure axis set; std::nullopt gives a device with no pressure axis.
  static tablet::Device deviceWithPressure(std::optional<tablet::Range> pressure) {
    tablet::Device device;
    device.normalPressure = pressure;
    return device;
  }

  HWND window = nullptr;
};

// Raw pressure is divided by the axis maximum of 1023: 512 gives 512 / 1023, and 4000, above the
// maximum, is held at 1.0.
TEST_F(TabletManagerTest, PressureIsNormalisedByTheAxisMaximum) {
  tabletManager& manager = tabletManager::instance();
  ASSERT_TRUE(manager.initialize(window, false));
  EXPECT_TRUE(tabletManager::isHooked());
  EXPECT_EQ(platform::liveHookCount(), 1u);
  EXPECT_EQ(tablet::counters().openContexts, 1u);

  struct Case {
    unsigned raw;
    float expected;
  };
  for (const Case& c : {Case{1023, 1.0f}, Case{512, 512.0f / 1023.0f}, Case{0, 0.0f}, Case{4000, 1.0f}}) {
    SCOPED_TRACE(c.raw);
    ASSERT_NE(push(c.raw), 0u);
    tabletPacket packet;
    ASSERT_TRUE(manager.readPacket(packet, -1));
    EXPECT_FLOAT_EQ(packet.normalPressure, c.expected);
    EXPECT_EQ(packet.device, 0);
    EXPECT_EQ(packet.physicalId, 0x00A01001);
    EXPECT_GE(packet.x, 0.0f);
    EXPECT_LE(packet.x, 1.0f);
  }
}

// A stroke step reads the pen as it is now: the newest of the packets queued since the last step (a press
// after a run of hover packets is the press), and, when none came, the pressure the pen last pressed with.
// A pen that let go no longer scales the strokes.
TEST_F(TabletManagerTest, APollReadsTheNewestPacketAndKeepsTheLastPressure) {
  tabletManager& manager = tabletManager::instance();
  ASSERT_TRUE(manager.initialize(window, false));
  tabletPacket packet;
  // Before any press, a poll reports nothing.
  EXPECT_FALSE(manager.readPacket(packet, -1)) << "the pen has never pressed";

  // After twenty hover packets, the single press is the newest packet and is what a poll returns.
  // The older packets are discarded with it.
  for (int hover = 0; hover < 20; ++hover) push(0);
  push(800);
  ASSERT_TRUE(manager.readPacket(packet, -1));
  EXPECT_FLOAT_EQ(packet.normalPressure, 800.0f / 1023.0f);
  EXPECT_EQ(tablet::queuedPacketCount(manager.context(0)), 0u) << "the older packets are spent";

  // With nothing queued, each poll repeats the last pressure and still reports true.
  for (int step = 0; step < 3; ++step) {
    tabletPacket between;
    ASSERT_TRUE(manager.readPacket(between, -1)) << "nothing new: the pen still presses";
    EXPECT_FLOAT_EQ(between.normalPressure, 800.0f / 1023.0f);
  }
  push(300);
  push(600);
  // Reading device 0 by index also takes the newest packet: 600, not 300.
  ASSERT_TRUE(manager.readPacket(packet, 0));
  EXPECT_FLOAT_EQ(packet.normalPressure, 600.0f / 1023.0f);

  // A lift is reported once, as pressure 0. After that, polls return false and leave the caller's
  // packet untouched.
  push(0);  // the pen lifts
  ASSERT_TRUE(manager.readPacket(packet, -1));
  EXPECT_EQ(packet.normalPressure, 0.0f);
  tabletPacket afterwards;
  afterwards.normalPressure = 0.5f;
  EXPECT_FALSE(manager.readPacket(afterwards, -1)) << "a mouse stroke after the pen runs unscaled";
  EXPECT_EQ(afterwards.normalPressure, 0.5f);

  // Closing the contexts (the plug-in's unload) forgets the pen too.
  push(900);
  ASSERT_TRUE(manager.readPacket(packet, -1));
  // The 900 press was read just before, yet after closing no pressure is remembered.
  manager.closeAllContexts();
  EXPECT_EQ(tablet::counters().openContexts, 0u);
  EXPECT_EQ(manager.context(0), nullptr);
  EXPECT_FALSE(manager.readPacket(packet, -1));
}

TEST_F(TabletManagerTest, PacketMessagesThroughTheHookFillTheLastPacket) {
  tabletManager& manager = tabletManager::instance();
  ASSERT_TRUE(manager.initialize(window, false));
  HCTX context = manager.context(0);
  ASSERT_NE(context, nullptr);

  // The contexts ask for no packet messages; a driver that sends them anyway is served by the hook.
  const UINT serial = push(512);
  push(767);
  ASSERT_TRUE(PostMessageA(window, WT_PACKET, serial, reinterpret_cast<LPARAM>(context)));
  // Besides ours, the first packet of a context posts a cursor-change message.
  const std::size_t passedOn = platform::callNextHookCount();
  const std::size_t delivered = platform::pumpMessages();
  EXPECT_EQ(delivered, 2u);
  EXPECT_EQ(platform::callNextHookCount(), passedOn + delivered) << "the hook passes every message on";
  EXPECT_FLOAT_EQ(manager.lastPacket().normalPressure, 767.0f / 1023.0f) << "the queue is drained";
  EXPECT_EQ(tablet::queuedPacketCount(context), 0u);

  // A packet message for a context that is not ours reads nothing.
  push(100);
  // 12345 is not one of the manager's context handles, so the queued packet stays and lastPacket
  // keeps 767.
  PostMessageA(window, WT_PACKET, 0, 12345);
  platform::pumpMessages();
  EXPECT_EQ(tablet::queuedPacketCount(context), 1u);
  EXPECT_FLOAT_EQ(manager.lastPacket().normalPressure, 767.0f / 1023.0f);
}

// Reads the opened context back through the library's WTGetA. Polling relies on CXO_MESSAGES being
// off, and cursor messages stay on. The packet fields and mode are compared as raw values, the
// output x extent matches the input extent, and the system extent spans the virtual screen width.
TEST_F(TabletManagerTest, ContextsAreOpenedForPollingWithoutPacketMessages) {
  ASSERT_TRUE(tabletManager::instance().initialize(window, true));
  HMODULE library = LoadLibraryA("wintab32.dll");
  ASSERT_NE(library, nullptr);
  auto get = reinterpret_cast<WTGETA>(GetProcAddress(library, "WTGetA"));
  ASSERT_NE(get, nullptr);
  LOGCONTEXTA record{};
  ASSERT_TRUE(get(tabletManager::instance().context(0), &record));
  EXPECT_EQ(record.lcOptions & CXO_MESSAGES, 0u);
  EXPECT_NE(record.lcOptions & CXO_CSRMESSAGES, 0u);
  EXPECT_EQ(record.lcOptions & CXO_SYSTEM, 0u) << "system cursor off";
  EXPECT_EQ(record.lcPktData, 0x3FEFu);
  EXPECT_EQ(record.lcPktMode, 0u);
  EXPECT_EQ(record.lcOutExtX, record.lcInExtX);
  EXPECT_EQ(record.lcSysExtX, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  FreeLibrary(library);
}

// WTOverlap, WTInfoA and WTQueuePacketsEx are each required. Missing WTPacket alone still leaves
// the layer available.
TEST_F(TabletManagerTest, WithoutTheLibraryOrAnEntryPointTheLayerStaysOff) {
  struct Case {
    const char* name;
    bool library;
    std::vector<std::string> missing;
    bool available;
  };
  const std::vector<Case> cases{
      {"no library", false, {}, false},
      {"no WTOverlap", true, {"WTOverlap"}, false},
      {"no WTInfoA", true, {"WTInfoA"}, false},
      {"no WTQueuePacketsEx", true, {"WTQueuePacketsEx"}, false},
      {"no WTPacket, which is not needed", true, {"WTPacket"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The overrides are set after freshState, before the manager is asked about availability.
    freshState();
    platform::setTabletLibraryAvailable(c.library);
    platform::setMissingTabletEntryPoints(c.missing);
    tabletManager& manager = tabletManager::instance();
    EXPECT_EQ(manager.isAvailable(), c.available);
    EXPECT_EQ(manager.initialize(window, false), c.available);
    EXPECT_EQ(platform::liveHookCount(), c.available ? 1u : 0u) << "no hook for a layer that is off";
    push(700);
    tabletPacket packet;
    packet.normalPressure = 0.25f;
    // When the layer is off, a poll fails and the caller's 0.25 survives.
    EXPECT_EQ(manager.readPacket(packet, -1), c.available);
    if (!c.available) {
      EXPECT_EQ(packet.normalPressure, 0.25f);
    }
    EXPECT_EQ(manager.deviceCount(), c.available ? 1 : 0);
  }
}

// Without a positive axis maximum there is no pressure to scale by. Polls report false, leave the
// caller's 0.5, and the stored packet holds no NaN.
TEST_F(TabletManagerTest, ADeviceWithoutAUsablePressureAxisGivesNoPressure) {
  struct Case {
    const char* name;
    std::optional<tablet::Range> axis;
  };
  for (const Case& c : {Case{"no axis", std::nullopt}, Case{"maximum 0", tablet::Range{0, 0}},
                        Case{"negative maximum", tablet::Range{-10, -1}}}) {
    SCOPED_TRACE(c.name);
    freshState();
    tablet::setDevices({deviceWithPressure(c.axis)});
    tabletManager& manager = tabletManager::instance();
    ASSERT_TRUE(manager.initialize(window, false));
    EXPECT_FALSE(manager.hasPressure(0));
    push(512);
    tabletPacket packet;
    packet.normalPressure = 0.5f;
    EXPECT_FALSE(manager.readPacket(packet, -1)) << "strokes run unscaled";
    EXPECT_EQ(packet.normalPressure, 0.5f);
    EXPECT_FALSE(std::isnan(manager.lastPacket().normalPressure));
  }
}

TEST_F(TabletManagerTest, LosingThePressureAxisReopensTheContextThroughTheHook) {
  tabletManager& manager = tabletManager::instance();
  ASSERT_TRUE(manager.initialize(window, false));
  HCTX before = manager.context(0);
  EXPECT_TRUE(manager.hasPressure(0));

  // Pumping delivers the info-change message to the hook, which closes and reopens the context
  // under a new handle. The open count stays 1.
  tablet::removePressureAxis(0);  // posts WT_INFOCHANGE to the contexts' window
  platform::pumpMessages();
  EXPECT_NE(manager.context(0), before) << "closed and reopened";
  EXPECT_EQ(tablet::counters().openContexts, 1u);
  EXPECT_FALSE(manager.hasPressure(0));
  push(1023);
  tabletPacket packet;
  EXPECT_FALSE(manager.readPacket(packet, -1));
  EXPECT_FALSE(std::isnan(packet.normalPressure));

  // With a new axis of 0..2047, 1024 reads as 1024 / 2047.
  tablet::setPressureAxis(tablet::Range{0, 2047}, 0);
  platform::pumpMessages();
  push(1024);
  ASSERT_TRUE(manager.readPacket(packet, -1));
  EXPECT_FLOAT_EQ(packet.normalPressure, 1024.0f / 2047.0f);
}

// A second initialize reopens the context rather than adding one, and installs no second hook.
TEST_F(TabletManagerTest, ASecondInitializeKeepsOneHookAndReleaseRemovesIt) {
  tabletManager& manager = tabletManager::instance();
  ASSERT_TRUE(manager.initialize(window, false));
  ASSERT_TRUE(manager.initialize(window, false));
  EXPECT_EQ(platform::liveHookCount(), 1u);
  EXPECT_EQ(tablet::counters().openContexts, 1u) << "the context is reopened, not opened twice";

  // With one hook, a packet message is read once and passed on once.
  push(300);
  PostMessageA(window, WT_PACKET, 0, reinterpret_cast<LPARAM>(manager.context(0)));
  const std::size_t passedOn = platform::callNextHookCount();
  const std::size_t delivered = platform::pumpMessages();
  EXPECT_EQ(platform::callNextHookCount(), passedOn + delivered);
  EXPECT_FLOAT_EQ(manager.lastPacket().normalPressure, 300.0f / 1023.0f);

  // Unloading the library destroys the manager, and the hook goes with it; a reload hooks again.
  tabletManager::release();
  EXPECT_EQ(platform::liveHookCount(), 0u);
  EXPECT_FALSE(tabletManager::isHooked());
  ASSERT_TRUE(tabletManager::instance().initialize(window, false));
  EXPECT_EQ(platform::liveHookCount(), 1u);
}

// With two devices, a poll from -1 starts at the next device in turn and moves past empty queues.
TEST_F(TabletManagerTest, PollsGoRoundRobinOverTheDevices) {
  tablet::setDevices({tablet::Device{}, tablet::Device{}});
  tabletManager& manager = tabletManager::instance();
  ASSERT_TRUE(manager.initialize(window, false));
  ASSERT_EQ(manager.deviceCount(), 2);

  push(200, 1);
  tabletPacket packet;
  const auto polled = tablet::counters().packetsGetCalls;
  ASSERT_TRUE(manager.readPacket(packet, -1));  // device 0 is empty, device 1 has one
  EXPECT_EQ(packet.device, 1);
  // Three WTPacketsGet calls: device 0's empty queue, device 1's packet, and one more that finds
  // device 1 empty.
  EXPECT_EQ(tablet::counters().packetsGetCalls, polled + 3) << "device 0's empty queue, device 1's packet and its end";
  EXPECT_EQ(manager.nextDevice(), 0);

  // From device 1 the next poll tries device 1 first, then 0.
  push(900, 0);
  push(100, 1);
  // Reading device 1 by index takes its 100 packet. The turn still points at device 0, so the next
  // poll from -1 reads 900 there and the turn moves to 1.
  ASSERT_TRUE(manager.readPacket(packet, 1));
  EXPECT_EQ(manager.nextDevice(), 0);
  ASSERT_TRUE(manager.readPacket(packet, -1));
  EXPECT_EQ(packet.device, 0);
  EXPECT_FLOAT_EQ(packet.normalPressure, 900.0f / 1023.0f);
  EXPECT_EQ(manager.nextDevice(), 1);
  // -2 names no device.
  EXPECT_FALSE(manager.readPacket(packet, -2));
}

// A sample marked unchanged is removed from the queue, but the poll reports false and the packet
// keeps its 0 pressure.
TEST_F(TabletManagerTest, AnUnchangedPacketIsTakenButNotReported) {
  tabletManager& manager = tabletManager::instance();
  ASSERT_TRUE(manager.initialize(window, false));
  tablet::Sample sample;
  sample.pressure = 800;
  sample.changed = 0;
  tablet::pushPacket(sample);
  tabletPacket packet;
  EXPECT_FALSE(manager.readPacket(packet, -1));
  EXPECT_EQ(packet.normalPressure, 0.0f);
  EXPECT_EQ(tablet::queuedPacketCount(manager.context(0)), 0u);
}

// With no devices initialize still succeeds, and no poll, by index or round-robin, finds a packet.
TEST_F(TabletManagerTest, NoDeviceMeansNoPacket) {
  tablet::setDevices({});
  tabletManager& manager = tabletManager::instance();
  EXPECT_TRUE(manager.initialize(window, false));
  EXPECT_EQ(manager.deviceCount(), 0);
  tabletPacket packet;
  EXPECT_FALSE(manager.readPacket(packet, -1));
  EXPECT_FALSE(manager.readPacket(packet, 0));
}

TEST_F(TabletManagerTest, InitializeReportsWhatFailed) {
  // A refused hook: said on standard output, and the contexts still open and poll.
  platform::setHookFailure(true);
  testing::internal::CaptureStdout();
  tabletManager& manager = tabletManager::instance();
  EXPECT_TRUE(manager.initialize(window, false));
  // The message is compared exactly, without a trailing newline; a failed hook still lets
  // initialize succeed and polling work.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "COuldn't hook");
  push(1023);
  tabletPacket packet;
  EXPECT_TRUE(manager.readPacket(packet, -1));
  platform::setHookFailure(false);

  // The system-cursor option cannot be changed.
  freshState();
  tablet::setFailures(tablet::Failures{false, std::nullopt, false, true});
  testing::internal::CaptureStdout();
  // Asking for the system-cursor change fails initialize and prints the message shown.
  EXPECT_FALSE(tabletManager::instance().initialize(window, true));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to change message delivery status on the fly.\n");

  // The second device's context does not open: the first still polls.
  freshState();
  tablet::setDevices({tablet::Device{}, tablet::Device{}});
  // The first flag and the 1u make the second device's context fail to open, per the case's
  // comment. initialize reports false, yet context 0 stays open.
  tablet::setFailures(tablet::Failures{true, 1u, false, false});
  tabletManager& partial = tabletManager::instance();
  EXPECT_FALSE(partial.initialize(window, false));
  EXPECT_NE(partial.context(0), nullptr);
  EXPECT_EQ(partial.context(1), nullptr);
  push(512, 0);
  const auto polled = tablet::counters().overlapCalls;
  // Reading the closed device fails. The round-robin poll reads device 0, and WTOverlap is called
  // at most once more, so device 1 is skipped.
  EXPECT_FALSE(partial.readPacket(packet, 1));
  EXPECT_TRUE(partial.readPacket(packet, -1));
  EXPECT_EQ(packet.device, 0);
  EXPECT_LE(tablet::counters().overlapCalls, polled + 1) << "the closed device is not polled";
}

}  // namespace
