#pragma once
// The host's idle loop, one turn at a time: pump the platform's messages, run the commands queued with
// executeCommandOnIdle, and fire the timers that are due. Time is the host clock: seconds since the
// session started, advanced by each turn (by a given step, so that tests are repeatable, or by the real
// time that passed).

#include <cstddef>

namespace loom::view {

struct IdleTurn {
  std::size_t messages = 0;
  std::size_t commands = 0;
  int timers = 0;
};

// One turn, the clock advanced by `seconds` (or by the real time since the last turn when negative).
IdleTurn runIdle(double seconds = -1.0);
double hostClock();
// Back to 0 (a test's fresh start).
void resetHostClock();

}  // namespace loom::view
