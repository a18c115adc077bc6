/*
 * Runs one idle turn. It advances a process-wide host clock, then pumps platform messages, runs
 * the queued idle commands and fires the timers due at the new time, in that order. It reports how
 * many of each were handled.
 */
#include "view/idle.h"

#include <chrono>

#include "cmd/mel_runner.h"
#include "dg/callbacks.h"
#include "loom/platform/desktop.h"

namespace loom::view {

namespace {

struct Clock {
  double now = 0.0;
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

Clock& clock() {
  static Clock c;
  return c;
}

}  // namespace

IdleTurn runIdle(double seconds) {
  Clock& c = clock();
  const auto real = std::chrono::steady_clock::now();
  // The real time is stored even for a fixed step, so a later real-time turn counts only from this
  // turn.
  c.now += seconds >= 0.0 ? seconds : std::chrono::duration<double>(real - c.last).count();
  c.last = real;
  IdleTurn turn;
  turn.messages = platform::pumpMessages();
  turn.commands = cmd::runIdleCommands();
  turn.timers = dg::fireDueTimers(c.now);
  return turn;
}

double hostClock() { return clock().now; }

void resetHostClock() {
  clock().now = 0.0;
  clock().last = std::chrono::steady_clock::now();
}

}  // namespace loom::view
