/*
 * Tests the tablet library's entry points as reached through TabletFixture. It covers info queries
 * for devices, cursors and contexts, packet queues filled by pushPacket, the message path through
 * a WH_GETMESSAGE hook, and the failure switches. Each case opens contexts on the fixture's
 * window, pushes Samples to the virtual tablet, and reads them back as PACKET records laid out by
 * pktdef.h from PACKETDATA. Counters kept by the tablet, such as calls, open contexts and dropped
 * packets, let tests check effects the API itself does not show.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// The packet items the plug-in asks for: everything but the serial number.
#define PACKETDATA 0x3FEF
#include <pktdef.h>

#include "tablet_fixture.h"

namespace {

using loom::platform::tablet::Sample;

// This count has no cap, unlike the poller's, so it relies on info failing past the last device.
UINT deviceCount(WTINFOA info) {
  UINT hardware = 0;
  UINT count = 0;
  while (info(WTI_DEVICES + count, DVC_HARDWARE, &hardware) != 0) ++count;
  return count;
}

class TabletTest : public TabletFixture {};

TEST_F(TabletTest, AnswersTheQueriesOfTheDefaultDevice) {
  // A zero category with no buffer asks only whether the library answers at all.
  EXPECT_NE(info(0, 0, nullptr), 0u);
  EXPECT_EQ(deviceCount(info), 1u);

  AXIS pressure{};
  // With a buffer, the answer is the number of bytes written, here one AXIS.
  ASSERT_EQ(info(WTI_DEVICES + 0, DVC_NPRESSURE, &pressure), sizeof(AXIS));
  EXPECT_EQ(pressure.axMin, 0);
  EXPECT_EQ(pressure.axMax, 1023);
  // A null output asks for the size only.
  EXPECT_EQ(info(WTI_DEVICES + 0, DVC_TPRESSURE, nullptr), sizeof(AXIS));

  LOGCONTEXTA system{};
  ASSERT_EQ(info(WTI_DSCTXS + 0, 0, &system), sizeof(LOGCONTEXTA));
  // The system context carries CXO_SYSTEM and the default digitizing context does not;
  // pluginContext builds on the system one.
  EXPECT_TRUE(system.lcOptions & CXO_SYSTEM);
  EXPECT_EQ(system.lcMsgBase, static_cast<UINT>(WT_DEFBASE));
  EXPECT_EQ(system.lcInExtX, 32768);
  EXPECT_EQ(system.lcSysExtX, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  LOGCONTEXTA digitizing{};
  ASSERT_NE(info(WTI_DEFCONTEXT, 0, &digitizing), 0u);
  EXPECT_FALSE(digitizing.lcOptions & CXO_SYSTEM);

  DWORD physicalId = 0;
  ASSERT_EQ(info(WTI_CURSORS + 1, CSR_PHYSID, &physicalId), sizeof(DWORD));
  EXPECT_EQ(physicalId, 0x00A01002u);
  char name[64] = {};
  ASSERT_GT(info(WTI_DEVICES + 0, DVC_NAME, name), 1u);
  EXPECT_STREQ(name, "Loom virtual tablet");

  // Beyond the devices and cursors there is nothing to answer.
  EXPECT_EQ(info(WTI_DEVICES + 1, DVC_NPRESSURE, &pressure), 0u);
  EXPECT_EQ(info(WTI_DSCTXS + 1, 0, &system), 0u);
  EXPECT_EQ(info(WTI_CURSORS + 2, CSR_PHYSID, &physicalId), 0u);
}

TEST_F(TabletTest, PolledPacketsCarryTheSampleInThePluginsLayout) {
  LOGCONTEXTA c = pluginContext(0, PACKETDATA);
  HCTX context = open(window, &c, TRUE);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(loom::platform::tablet::packetSize(PACKETDATA), sizeof(PACKET));
  // The poller reads into an 80-byte buffer, so the packet for this mask must fit within it.
  ASSERT_LE(sizeof(PACKET), 80u);

  UINT serial = loom::platform::tablet::pushPacket(Sample{1200, 3400, 0, 1023, 0, 1, 1, 0, std::nullopt});
  EXPECT_NE(serial, 0u);
  loom::platform::tablet::pushPacket(Sample{1210, 3400, 0, 512, 0, 1, 1, 0, std::nullopt});

  PACKET p{};
  // One overlap and three packetsGet calls are made, the last on an empty queue returning 0. The
  // counters at the end show that the empty call is counted too.
  ASSERT_TRUE(overlap(context, TRUE));
  ASSERT_EQ(packetsGet(context, 1, &p), 1);
  EXPECT_EQ(p.pkContext, context);
  EXPECT_EQ(p.pkX, 1200);
  EXPECT_EQ(p.pkY, 3400);
  EXPECT_EQ(p.pkNormalPressure, 1023u);
  EXPECT_EQ(p.pkButtons, 1u);
  EXPECT_EQ(p.pkCursor, 1u);
  EXPECT_NE(p.pkChanged & PK_NORMAL_PRESSURE, 0u);

  ASSERT_EQ(packetsGet(context, 1, &p), 1);
  EXPECT_EQ(p.pkNormalPressure, 512u);
  // The second push moves X from 1200 to 1210 and pressure from 1023 to 512 while everything else
  // repeats, so exactly those two items are marked.
  EXPECT_EQ(p.pkChanged, static_cast<WTPKT>(PK_X | PK_NORMAL_PRESSURE));
  EXPECT_EQ(packetsGet(context, 1, &p), 0);

  auto counts = loom::platform::tablet::counters();
  EXPECT_EQ(counts.overlapCalls, 1u);
  EXPECT_EQ(counts.packetsGetCalls, 3u);
}

TEST_F(TabletTest, ARepeatedSampleHasNothingChangedUnlessTheTestSaysSo) {
  LOGCONTEXTA c = pluginContext(0, PACKETDATA);
  HCTX context = open(window, &c, TRUE);
  Sample sample{100, 100, 0, 300, 0, 0, 0, 0, std::nullopt};
  loom::platform::tablet::pushPacket(sample);
  loom::platform::tablet::pushPacket(sample);
  // An explicit changed value is used as given: 0 leaves the mask empty although pressure goes
  // from 300 to 900. The identical second push got its empty mask on its own.
  sample.changed = 0;
  sample.pressure = 900;
  loom::platform::tablet::pushPacket(sample);

  PACKET p[3]{};
  ASSERT_EQ(packetsGet(context, 3, p), 3);
  EXPECT_NE(p[0].pkChanged, 0u);
  EXPECT_EQ(p[1].pkChanged, 0u);
  EXPECT_EQ(p[2].pkChanged, 0u);
  EXPECT_EQ(p[2].pkNormalPressure, 900u);
}

TEST_F(TabletTest, SamplesAreClampedToTheAxesAndMappedToTheOutputArea) {
  LOGCONTEXTA c = pluginContext(0, PACKETDATA);
  c.lcOutOrgX = 0;
  c.lcOutExtX = 1000;   // the device's 32768 counts onto 1000
  c.lcOutExtY = -c.lcInExtY;  // flipped
  HCTX context = open(window, &c, TRUE);
  // X of 16384 out of 32768 input counts maps to 16384 times 1000 over 32768, which is 500. The
  // negative Y extent flips the axis, so input 0 lands at 32768. Pressure 5000 is clamped to the
  // axis maximum of 1023.
  loom::platform::tablet::pushPacket(Sample{16384, 0, 0, 5000, 0, 0, 0, 0, std::nullopt});
  PACKET p{};
  ASSERT_EQ(packetsGet(context, 1, &p), 1);
  EXPECT_EQ(p.pkX, 500);
  EXPECT_EQ(p.pkY, 32768);
  EXPECT_EQ(p.pkNormalPressure, 1023u);
}

// The hook procedure of a plug-in: fetch the packet each WT_PACKET announces.
WTPACKET hookPacket = nullptr;
HHOOK hook = nullptr;
std::vector<UINT> serials;
std::vector<UINT> pressures;
std::vector<HCTX> contexts;
// These tallies are reset in the fixture's SetUp, so each case sees only its own messages.
int infoChanges = 0;
int windowPackets = 0;

LRESULT CALLBACK countingWindowProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WT_PACKET) ++windowPackets;
  return 0;
}

// Each WT_PACKET carries the serial in wParam and the context in lParam. The hook fetches that
// packet by serial, which flushes it and older ones, and records serial, pressure and context only
// when the fetch succeeds. Passing the message on lets the owner window receive it too.
LRESULT CALLBACK tabletHook(int code, WPARAM wParam, LPARAM lParam) {
  const MSG& message = *reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && message.message == WT_PACKET) {
    PACKET p{};
    auto context = reinterpret_cast<HCTX>(message.lParam);
    if (hookPacket(context, static_cast<UINT>(message.wParam), &p)) {
      serials.push_back(static_cast<UINT>(message.wParam));
      pressures.push_back(p.pkNormalPressure);
      contexts.push_back(context);
    }
  }
  if (code == HC_ACTION && message.message == WT_INFOCHANGE) ++infoChanges;
  return CallNextHookEx(hook, code, wParam, lParam);
}

class TabletMessagesTest : public TabletFixture {
 protected:
  void SetUp() override {
    TabletFixture::SetUp();
    hookPacket = packet;
    serials.clear();
    pressures.clear();
    contexts.clear();
    infoChanges = 0;
    windowPackets = 0;
    // The hook is for this thread only and is removed before the fixture frees the library, since
    // the hook calls into it through hookPacket.
    hook = SetWindowsHookExA(WH_GETMESSAGE, tabletHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook);
    TabletFixture::TearDown();
  }
};

TEST_F(TabletMessagesTest, PacketMessagesReachAHookOnlyForContextsThatAskForThem) {
  // This window's procedure counts WT_PACKET, to show what reaches the owner after the hook.
  window = loom::platform::createWindow(countingWindowProc);
  LOGCONTEXTA quiet = pluginContext(0, PACKETDATA);
  LOGCONTEXTA loud = pluginContext(0, PACKETDATA, CXO_MESSAGES);
  // The loud context asks for packet messages and drops cursor messages. The quiet one keeps
  // pluginContext's cursor messages only, so its packets stay queued.
  loud.lcOptions &= ~static_cast<UINT>(CXO_CSRMESSAGES);
  HCTX quietContext = open(window, &quiet, TRUE);
  HCTX loudContext = open(window, &loud, TRUE);
  ASSERT_TRUE(quietContext && loudContext);

  UINT first = loom::platform::tablet::pushPacket(Sample{0, 0, 0, 200, 0, 0, 0, 0, std::nullopt});
  UINT second = loom::platform::tablet::pushPacket(Sample{0, 0, 0, 800, 0, 0, 0, 0, std::nullopt});
  EXPECT_LT(first, second);
  // Two packet messages for the loud context, and the quiet one's cursor change on its first packet.
  EXPECT_EQ(loom::platform::pumpMessages(), 3u);

  EXPECT_EQ(serials, (std::vector<UINT>{first, second}));
  EXPECT_EQ(pressures, (std::vector<UINT>{200, 800}));
  EXPECT_EQ(contexts, (std::vector<HCTX>{loudContext, loudContext}));
  EXPECT_EQ(windowPackets, 2);  // after the hook, the owner window gets them too
  // The hook's fetches emptied the loud queue, while the quiet context's two packets were never
  // taken.
  EXPECT_EQ(loom::platform::tablet::queuedPacketCount(loudContext), 0u);
  EXPECT_EQ(loom::platform::tablet::queuedPacketCount(quietContext), 2u);
  EXPECT_GE(loom::platform::callNextHookCount(), 2u);
}

TEST_F(TabletMessagesTest, ReplacingTheDevicesTellsEachContextWindowOnce) {
  LOGCONTEXTA c = pluginContext(0, PACKETDATA);
  open(window, &c, TRUE);
  // Both contexts share one window, so a single WT_INFOCHANGE is expected rather than one per
  // context.
  open(window, &c, TRUE);
  loom::platform::tablet::removePressureAxis();
  loom::platform::pumpMessages();
  EXPECT_EQ(infoChanges, 1);
  AXIS pressure{};
  EXPECT_EQ(info(WTI_DEVICES + 0, DVC_NPRESSURE, &pressure), 0u);
}

TEST_F(TabletTest, ADeviceWithoutPressureReportsNoAxisAndZeroPressure) {
  loom::platform::tablet::removePressureAxis();
  // The AXIS is filled with 7s beforehand, so any write by a failed query would show.
  AXIS pressure{7, 7, 0, 0};
  EXPECT_EQ(info(WTI_DEVICES + 0, DVC_NPRESSURE, &pressure), 0u);
  EXPECT_EQ(pressure.axMax, 7);  // untouched

  LOGCONTEXTA c = pluginContext(0, PACKETDATA);
  HCTX context = open(window, &c, TRUE);
  loom::platform::tablet::pushPacket(Sample{0, 0, 0, 600, 0, 0, 0, 0, std::nullopt});
  PACKET p{};
  ASSERT_EQ(packetsGet(context, 1, &p), 1);
  // Pressure pushed as 600 comes out as 0 when the device has no axis.
  EXPECT_EQ(p.pkNormalPressure, 0u);

  // An axis with a maximum of 0 still counts as present and the query succeeds; only a client such
  // as Poller treats it as unusable.
  loom::platform::tablet::setPressureAxis({0, 0});
  EXPECT_EQ(info(WTI_DEVICES + 0, DVC_NPRESSURE, &pressure), sizeof(AXIS));
  EXPECT_EQ(pressure.axMax, 0);
}

TEST_F(TabletTest, ThePressureSwitchOfTheEnvironmentShapesTheDefaultDevice) {
  struct Case {
    const char* value;
    bool hasAxis;
    LONG min;
    LONG max;
  };
  // none removes the axis, one number sets the maximum with a minimum of 0, min:max sets both, and
  // an unparsable value falls back to 0 to 1023. reset reads the variable again, so it follows
  // each setenv.
  for (const Case& c : {Case{"none", false, 0, 0}, Case{"2047", true, 0, 2047}, Case{"-5:4095", true, -5, 4095},
                        Case{"junk", true, 0, 1023}}) {
    SCOPED_TRACE(c.value);
    setenv("LOOM_WINTAB_PRESSURE", c.value, 1);
    loom::platform::tablet::reset();
    AXIS pressure{};
    EXPECT_EQ(info(WTI_DEVICES + 0, DVC_NPRESSURE, &pressure) != 0, c.hasAxis);
    if (c.hasAxis) {
      EXPECT_EQ(pressure.axMin, c.min);
      EXPECT_EQ(pressure.axMax, c.max);
    }
  }
  // The fixture does not clear this variable, so the case removes it itself.
  unsetenv("LOOM_WINTAB_PRESSURE");
}

TEST_F(TabletTest, FailureSwitchesRefuseOpenGetAndSet) {
  loom::platform::tablet::Device device;
  loom::platform::tablet::setDevices({device, device});
  EXPECT_EQ(deviceCount(info), 2u);
  // With these settings the first open succeeds and the second is refused. The next set refuses
  // get and set, and an empty set lifts every failure.
  loom::platform::tablet::setFailures({true, 1u, false, false});
  LOGCONTEXTA first = pluginContext(0, PACKETDATA);
  LOGCONTEXTA second = pluginContext(1, PACKETDATA);
  HCTX context = open(window, &first, TRUE);
  EXPECT_NE(context, nullptr);
  EXPECT_EQ(open(window, &second, TRUE), nullptr);

  loom::platform::tablet::setFailures({false, std::nullopt, true, true});
  LOGCONTEXTA record{};
  EXPECT_FALSE(get(context, &record));
  EXPECT_FALSE(set(context, &first));
  loom::platform::tablet::setFailures({});
  EXPECT_TRUE(get(context, &record));
  // An open context reports CXS_ONTOP, and a set followed by a get shows that a written option
  // persists.
  EXPECT_TRUE(record.lcStatus & CXS_ONTOP);
  record.lcOptions |= CXO_SYSTEM;
  EXPECT_TRUE(set(context, &record));
  LOGCONTEXTA again{};
  ASSERT_TRUE(get(context, &again));
  EXPECT_TRUE(again.lcOptions & CXO_SYSTEM);
}

TEST_F(TabletTest, BadContextsAndWindowsAreRefused) {
  LOGCONTEXTA c = pluginContext(0, PACKETDATA);
  EXPECT_EQ(open(nullptr, &c, TRUE), nullptr);
  EXPECT_EQ(open(window, nullptr, TRUE), nullptr);
  // Only devices 0 and 1 exist here, so device 3 is refused, as are a null window and a null
  // record.
  c.lcDevice = 3;
  EXPECT_EQ(open(window, &c, TRUE), nullptr);

  c.lcDevice = 0;
  HCTX context = open(window, &c, TRUE);
  ASSERT_TRUE(close(context));
  PACKET p{};
  LOGCONTEXTA record{};
  UINT oldest = 0;
  UINT newest = 0;
  // After close, every entry point refuses the old handle, and the open-context count is back to
  // 0.
  EXPECT_FALSE(close(context));
  EXPECT_FALSE(get(context, &record));
  EXPECT_FALSE(set(context, &record));
  EXPECT_FALSE(overlap(context, TRUE));
  EXPECT_EQ(packetsGet(context, 1, &p), 0);
  EXPECT_FALSE(packet(context, 1, &p));
  EXPECT_FALSE(queuePacketsEx(context, &oldest, &newest));
  EXPECT_EQ(loom::platform::tablet::counters().openContexts, 0u);
}

TEST_F(TabletTest, QueueSerialsAndPacketLookUpBySerial) {
  LOGCONTEXTA c = pluginContext(0, PACKETDATA);
  HCTX context = open(window, &c, TRUE);
  UINT oldest = 0;
  UINT newest = 0;
  // An empty queue has no oldest or newest serial, so the call fails.
  EXPECT_FALSE(queuePacketsEx(context, &oldest, &newest));
  std::vector<UINT> serial;
  for (unsigned pressure : {10u, 20u, 30u, 40u}) {
    serial.push_back(loom::platform::tablet::pushPacket(Sample{0, 0, 0, pressure, 0, 0, 0, 0, std::nullopt}));
  }
  ASSERT_TRUE(queuePacketsEx(context, &oldest, &newest));
  EXPECT_EQ(oldest, serial[0]);
  EXPECT_EQ(newest, serial[3]);

  // Taking a packet by serial flushes it and every older one.
  PACKET p{};
  ASSERT_TRUE(packet(context, serial[2], &p));
  EXPECT_EQ(p.pkNormalPressure, 30u);
  // Of four packets, taking serial[2] removes serial[0] through serial[2] and leaves only
  // serial[3], so serial[1] can no longer be found.
  EXPECT_EQ(loom::platform::tablet::queuedPacketCount(context), 1u);
  EXPECT_FALSE(packet(context, serial[1], &p));
}

TEST_F(TabletTest, AFullQueueDropsNewSamples) {
  LOGCONTEXTA c = pluginContext(0, PACKETDATA);
  HCTX context = open(window, &c, TRUE);
  // WTQueueSizeSet is looked up here because the fixture does not fetch it.
  auto queueSizeSet = entry<BOOL(WINAPI*)(HCTX, int)>("WTQueueSizeSet");
  ASSERT_TRUE(queueSizeSet(context, 2));
  // A size of 0 is refused and the queue keeps its size of 2, as the reads below show.
  EXPECT_FALSE(queueSizeSet(context, 0));
  for (unsigned pressure : {1u, 2u, 3u}) {
    loom::platform::tablet::pushPacket(Sample{0, 0, 0, pressure, 0, 0, 0, 0, std::nullopt});
  }
  // The third push finds the queue full, so it is dropped and counted. The two oldest stay, and
  // asking for 5 returns only 2.
  EXPECT_EQ(loom::platform::tablet::counters().droppedPackets, 1u);
  PACKET p[2]{};
  ASSERT_EQ(packetsGet(context, 5, p), 2);
  EXPECT_EQ(p[0].pkNormalPressure, 1u);
  EXPECT_EQ(p[1].pkNormalPressure, 2u);
}

TEST_F(TabletTest, ADisabledContextOrAnotherDevicesContextGetsNothing) {
  loom::platform::tablet::Device device;
  loom::platform::tablet::setDevices({device, device});
  LOGCONTEXTA c = pluginContext(1, PACKETDATA);
  HCTX other = open(window, &c, TRUE);
  LOGCONTEXTA d = pluginContext(0, PACKETDATA);
  HCTX disabled = open(window, &d, FALSE);
  // Device 0's only context is disabled and device 5 does not exist, so neither push reaches a
  // queue and each returns serial 0.
  EXPECT_EQ(loom::platform::tablet::pushPacket(Sample{}, 0), 0u);
  EXPECT_EQ(loom::platform::tablet::pushPacket(Sample{}, 5), 0u);
  EXPECT_EQ(loom::platform::tablet::queuedPacketCount(other), 0u);
  EXPECT_EQ(loom::platform::tablet::queuedPacketCount(disabled), 0u);
  // Device 1's first cursor follows device 0's two.
  loom::platform::tablet::pushPacket(Sample{}, 1);
  PACKET p{};
  ASSERT_EQ(packetsGet(other, 1, &p), 1);
  EXPECT_EQ(p.pkCursor, 2u);
}

}  // namespace
