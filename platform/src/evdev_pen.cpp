/*
 * Reads a Linux evdev pen on a background thread and turns its input frames into tablet packets.
 * open checks that the device reports X, Y and pressure axes, the constructor writes those ranges
 * into the tablet's device entry at the given index and then starts the reader thread, and read
 * decodes the byte stream with FrameDecoder, pushing one packet for each complete frame. The
 * destructor raises stopping_, joins the thread and only then closes the descriptor, so the thread
 * never reads from a closed one. startPenFromEnvironment opens the device named by
 * LOOM_WINTAB_EVDEV at most once per process.
 */
#include "loom/platform/evdev_pen.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <vector>

namespace loom::platform::tablet {
namespace {

// Asks the kernel for the axis's minimum and maximum; a failing ioctl gives nullopt, which open
// treats as the device lacking that axis.
std::optional<Range> absoluteAxis(int fd, unsigned code) {
  input_absinfo info{};
  if (ioctl(fd, EVIOCGABS(code), &info) != 0) return std::nullopt;
  return Range{info.minimum, info.maximum};
}

// Turns the events of one input frame into a sample; the frame ends at SYN_REPORT.
class FrameDecoder {
 public:
  // True when the event closed a frame worth a sample.
  bool take(const input_event& event) {
    if (event.type == EV_SYN && event.code == SYN_DROPPED) {
      dropping_ = true;  // the kernel lost events: wait for the next whole frame
      return false;
    }
    // The report that ends a dropped run yields no sample but clears the flag, so the following
    // report yields one; events inside the dropped run still updated sample_, so their values
    // carry into later samples.
    if (event.type == EV_SYN && event.code == SYN_REPORT) {
      bool complete = !dropping_;
      dropping_ = false;
      return complete;
    }
    if (event.type == EV_ABS) takeAxis(event.code, event.value);
    if (event.type == EV_KEY) takeKey(event.code, event.value != 0);
    return false;
  }
  // The sample lives across frames: fields a frame does not touch keep their last values, so a
  // frame carrying only ABS_X still reports the previous Y and pressure.
  const Sample& sample() const { return sample_; }

 private:
  void takeAxis(unsigned code, int value) {
    switch (code) {
      case ABS_X: sample_.x = value; break;
      case ABS_Y: sample_.y = value; break;
      // A negative reading clamps to 0 because the field is unsigned.
      case ABS_PRESSURE: sample_.pressure = value < 0 ? 0u : static_cast<unsigned>(value); break;
      default: break;
    }
  }
  void takeKey(unsigned code, bool down) {
    // Sets or clears one bit and leaves the others; with buttons 0b011, a BTN_STYLUS release gives
    // 0b001.
    auto button = [&](DWORD bit) { sample_.buttons = down ? (sample_.buttons | bit) : (sample_.buttons & ~bit); };
    switch (code) {
      case BTN_TOUCH: button(1u << 0); break;
      case BTN_STYLUS: button(1u << 1); break;
      case BTN_STYLUS2: button(1u << 2); break;
      case BTN_TOOL_PEN:
      case BTN_TOOL_RUBBER:
        // Either tool event picks the cursor, 1 for the eraser and 0 for the pen, and a release of
        // either also marks the cursor as out of proximity.
        sample_.cursor = code == BTN_TOOL_RUBBER ? 1 : 0;
        // The tablet's status bit says the cursor has left proximity.
        sample_.status = down ? 0 : TPS_PROXIMITY;
        break;
      default: break;
    }
  }

  Sample sample_;
  bool dropping_ = false;
};

}  // namespace

std::unique_ptr<EvdevPen> EvdevPen::open(const std::string& path, std::string& error, std::size_t device) {
  // Non-blocking, so a read after a spurious poll wake-up returns EAGAIN instead of hanging the
  // reader.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::optional<Range> x = absoluteAxis(fd, ABS_X);
  std::optional<Range> y = absoluteAxis(fd, ABS_Y);
  std::optional<Range> pressure = absoluteAxis(fd, ABS_PRESSURE);
  if (!x || !y || !pressure) {
    ::close(fd);
    error = path + ": not a pen (it lacks an X, Y or pressure axis)";
    return nullptr;
  }
  return std::make_unique<EvdevPen>(fd, PenAxes{*x, *y, pressure}, device);
}

// The list is copied, grown so index device_ exists (index 2 in a one-entry list resizes it to
// three), filled in and written back; the thread starts last, after the entry is in place.
EvdevPen::EvdevPen(int fd, const PenAxes& axes, std::size_t device) : fd_(fd), device_(device) {
  std::vector<Device> all = devices();
  if (all.size() <= device_) all.resize(device_ + 1);
  all[device_].name = "Linux pen";
  all[device_].x = axes.x;
  all[device_].y = axes.y;
  all[device_].normalPressure = axes.pressure;
  setDevices(std::move(all));
  reader_ = std::thread([this] { read(); });
}

EvdevPen::~EvdevPen() {
  stopping_ = true;
  reader_.join();
  ::close(fd_);
}

void EvdevPen::read() {
  FrameDecoder decoder;
  std::vector<char> pending;
  char chunk[64 * sizeof(input_event)];
  while (!stopping_) {
    // A short poll lets the destructor stop the thread without a wake-up channel.
    pollfd readable{fd_, POLLIN, 0};
    // A timeout or poll error just loops, so stopping_ is rechecked at least every 50 ms.
    if (poll(&readable, 1, 50) <= 0) continue;
    ssize_t got = ::read(fd_, chunk, sizeof(chunk));
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return;  // device gone
    if (got < 0) continue;
    // Bytes of an event cut off at the end of a read stay in pending: with two and a half events
    // read, two are decoded and the half waits for the next read to complete it.
    pending.insert(pending.end(), chunk, chunk + got);
    std::size_t used = 0;
    for (; pending.size() - used >= sizeof(input_event); used += sizeof(input_event)) {
      input_event event{};
      // Copied out rather than cast, since the char buffer gives no alignment for input_event.
      std::memcpy(&event, pending.data() + used, sizeof(event));
      if (decoder.take(event)) {
        pushPacket(decoder.sample(), device_);
        ++pushed_;
      }
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
  }
}

void startPenFromEnvironment() {
  static std::once_flag once;
  // call_once means a failed open is not retried by later calls.
  std::call_once(once, [] {
    const char* path = std::getenv("LOOM_WINTAB_EVDEV");
    if (!path || !*path) return;
    std::string error;
    // Kept for the life of the process: the tablet's state it feeds is never destroyed either.
    if (!EvdevPen::open(path, error).release()) std::cerr << "loom tablet: " << error << "\n";
  });
}

}  // namespace loom::platform::tablet
