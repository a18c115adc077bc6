#pragma once

// Internal to the UV operations: work on a large shell started on a thread of its own, beside other work
// on the same shell, while the processors have room for it.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

namespace loom::mesh::uvops_detail {

// UVs a shell needs before a piece of its work is worth a thread of its own.
constexpr int kUvsWorthAThread = 4096;

// The threads doing UV work (the unfold's own and those started beside them), counted while they run:
// work is started beside only while they are fewer than the processors, so that it never crowds the
// shells still waiting for a thread.
class UvThread {
 public:
  UvThread() { ++running(); }
  ~UvThread() { --running(); }
  UvThread(const UvThread&) = delete;
  UvThread& operator=(const UvThread&) = delete;

  // Counts one more when there is room for it; false when there is not.
  static bool take() {
    static const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int now = running().load();
    while (now < processors)
      if (running().compare_exchange_weak(now, now + 1)) return true;
    return false;
  }
  static void release() { --running(); }

 private:
  static std::atomic<int>& running() {
    static std::atomic<int> count{0};
    return count;
  }
};

// Runs `work` on a thread of its own when it is `worth` one, the processors have room for it and the
// system starts one; else on the thread that first asks for its result.
template <typename Work>
auto startBeside(bool worth, const Work& work) -> std::future<decltype(work())> {
  if (worth && UvThread::take()) {
    try {
      return std::async(std::launch::async, [work] {
        // Taken for this thread above: given back when it ends.
        struct Release {
          ~Release() { UvThread::release(); }
        } release;
        return work();
      });
    } catch (const std::system_error&) {
      UvThread::release();
    }
  }
  return std::async(std::launch::deferred, work);
}

// Runs work(k) for every k in [0, count): on threads of their own when they are `worth` them (and there
// is room), all but the first, which this thread takes. True when every one returned true.
template <typename Work>
bool runEach(bool worth, std::size_t count, const Work& work) {
  std::vector<std::future<bool>> started;
  for (std::size_t k = 1; k < count; ++k) started.push_back(startBeside(worth, [&work, k] { return work(k); }));
  bool all = count == 0 || work(std::size_t{0});
  for (std::future<bool>& done : started) all = done.get() && all;
  return all;
}

}  // namespace loom::mesh::uvops_detail
