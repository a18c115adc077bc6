// The idle loop: timers fired when due and skipped otherwise, idle commands, and firing on demand.

#include <maya/MTimerMessage.h>

#include "view_fixture.h"

namespace {

// Every elapsed time passed to onTimer, in order; it is global, so each test clears it first.
std::vector<float> gElapsed;
void onTimer(float elapsed, float, void*) { gElapsed.push_back(elapsed); }

}  // namespace

TEST_F(ViewTest, TimersFireWhenDueAndAreSkippedOtherwise) {
  gElapsed.clear();
  MStatus status;
  // A timer with a 0.5 s period; loomIdle returns how many timers it fired in that call.
  const MCallbackId id = MTimerMessage::addTimerCallback(0.5f, onTimer, nullptr, &status);
  ASSERT_TRUE(status);
  EXPECT_EQ(runInt("loomIdle -seconds 0.25"), 0);
  // The two quarter steps add up to the 0.5 s period, so this call fires the timer, which is told
  // 0.5.
  EXPECT_EQ(runInt("loomIdle -seconds 0.25"), 1);
  EXPECT_EQ(runInt("loomIdle -seconds 0.4"), 0);
  // 0.4 then 0.1 again add up to 0.5, so time is counted from the last firing.
  EXPECT_EQ(runInt("loomIdle -seconds 0.1"), 1);
  ASSERT_EQ(gElapsed.size(), 2u);
  EXPECT_FLOAT_EQ(gElapsed[0], 0.5f);
  EXPECT_FLOAT_EQ(gElapsed[1], 0.5f);
  // On demand: every timer now, due or not.
  EXPECT_EQ(runInt("loomIdle -fire"), 1);
  EXPECT_EQ(gElapsed.size(), 3u);
  MMessage::removeCallback(id);
  // Once removed, the timer fires neither when due nor on demand.
  EXPECT_EQ(runInt("loomIdle -seconds 5"), 0);
  EXPECT_EQ(runInt("loomIdle -fire"), 0);
  EXPECT_FALSE(run("loomIdle -seconds -1"));
}

TEST_F(ViewTest, IdleRunsQueuedCommandsAndPumpsMessages) {
  ASSERT_TRUE(MGlobal::executeCommandOnIdle("loomView -e -size 33 44"));
  EXPECT_EQ(M3dView::active3dView().portWidth(), 640);
  // The queued edit waits for an idle turn; this turn reports one command run, and the next finds
  // the queue empty.
  const loom::view::IdleTurn turn = loom::view::runIdle(0.0);
  EXPECT_EQ(turn.commands, 1u);
  EXPECT_EQ(M3dView::active3dView().portWidth(), 33);
  EXPECT_EQ(loom::view::runIdle(0.0).commands, 0u);
}
