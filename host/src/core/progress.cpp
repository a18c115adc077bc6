/*
 * Draws one progress line on standard error for the outermost live ProgressTask. Tasks nest
 * through a shared depth counter. reportProgress redraws only when the whole percent changes, and
 * the line is erased when the last task ends or clearProgressLine is called.
 */
#include "core/progress.h"

#include <unistd.h>

#include <cstdio>

namespace loom {

namespace {

struct ProgressState {
  int depth = 0;
  std::string title;
  int shownPercent = -1;
  bool lineShown = false;
};

ProgressState& state() {
  static ProgressState s;
  return s;
}

bool onTerminal() {
  static const bool terminal = isatty(STDERR_FILENO) == 1;
  return terminal;
}

}  // namespace

ProgressTask::ProgressTask(const std::string& title) {
  ProgressState& s = state();
  if (s.depth++ == 0) {
    s.title = title;
    s.shownPercent = -1;
  }
}

ProgressTask::~ProgressTask() {
  if (--state().depth == 0) clearProgressLine();
}

void reportProgress(std::uint64_t done, std::uint64_t total) {
  ProgressState& s = state();
  if (s.depth == 0 || total < kProgressMinimumWork || !onTerminal()) return;
  // Done at or past total counts as 100; otherwise the percent is rounded down, so 999 of 1000
  // shows 99.
  const int percent = static_cast<int>(done >= total ? 100 : done * 100 / total);
  if (percent == s.shownPercent) return;
  s.shownPercent = percent;
  s.lineShown = true;
  std::fflush(stdout);
  std::fprintf(stderr, "\r%s: %d%%\033[K", s.title.c_str(), percent);
  std::fflush(stderr);
}

void clearProgressLine() {
  ProgressState& s = state();
  if (!s.lineShown) return;
  s.lineShown = false;
  s.shownPercent = -1;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

}  // namespace loom
