#pragma once
// Progress of long operations on large meshes (imports, exports, saves, opens, smooths), shown on an
// interactive terminal: one line on standard error, "Opening big.loom: 42%", rewritten as the work goes on
// and erased when the operation ends. Nothing is shown when standard error is not a terminal, nor for small
// work, so that scripts, pipes and logs never see it.

#include <cstdint>
#include <string>

namespace loom {

// The operation under way, for as long as it lives. Operations nest (an open that smooths): the outermost
// one names the line.
class ProgressTask {
 public:
  explicit ProgressTask(const std::string& title);
  ~ProgressTask();
  ProgressTask(const ProgressTask&) = delete;
  ProgressTask& operator=(const ProgressTask&) = delete;
};

// Work below this many units (faces, vertices, lines; bytes count in units of 64) is not worth a line.
constexpr std::uint64_t kProgressMinimumWork = 100000;

// `done` of `total` units of a part of the operation under way are done; nothing without one. Cheap when
// nothing is shown; call it every few thousand units.
void reportProgress(std::uint64_t done, std::uint64_t total);

// Erases the progress line, as a message is about to be printed; the next report draws it again.
void clearProgressLine();

}  // namespace loom
