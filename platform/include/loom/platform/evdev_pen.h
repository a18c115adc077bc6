// A real pen for the virtual tablet: reads a Linux input device (evdev) that reports ABS_PRESSURE and
// pushes one sample per input frame, from a reader thread, to a device of the virtual tablet.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "loom/platform/tablet.h"

namespace loom::platform::tablet {

struct PenAxes {
  Range x;
  Range y;
  std::optional<Range> pressure;
};

class EvdevPen {
 public:
  // Opens /dev/input/eventN, gives the tablet's device the pen's axis ranges (which posts WT_INFOCHANGE)
  // and starts reading. Null, with the reason in error, for a missing or unreadable device or one
  // without X, Y and pressure axes.
  static std::unique_ptr<EvdevPen> open(const std::string& path, std::string& error, std::size_t device = 0);

  // Reads input events from fd, which it takes over, as a pen with these axes. open() ends here; tests
  // hand it a pipe.
  EvdevPen(int fd, const PenAxes& axes, std::size_t device = 0);
  ~EvdevPen();
  EvdevPen(const EvdevPen&) = delete;
  EvdevPen& operator=(const EvdevPen&) = delete;

  std::size_t samplesPushed() const { return pushed_; }

 private:
  void read();

  int fd_;
  std::size_t device_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> pushed_{0};
  std::thread reader_;
};

// Starts, once per process, the pen named by LOOM_WINTAB_EVDEV (a /dev/input/eventN path) on device 0;
// the tablet library calls this when it is loaded. A pen that cannot be opened is reported on standard
// error and the virtual tablet carries on without it.
void startPenFromEnvironment();

}  // namespace loom::platform::tablet
