#pragma once

// Internal to the UV operations: work on a large shell started on a thread of its own, beside other work
// on the same shell.

#include <cstddef>
#include <future>
#include <system_error>
#include <vector>

namespace loom::mesh::uvops_detail {

// UVs a shell needs before a piece of its work is worth a thread of its own.
constexpr int kUvsWorthAThread = 4096;

// Runs `work` on a thread of its own when it is `worth` one and the system starts one, else on the
// thread that first asks for its result.
template <typename Work>
auto startBeside(bool worth, const Work& work) -> std::future<decltype(work())> {
  if (worth) try {
      return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
    }
  return std::async(std::launch::deferred, work);
}

// Runs work(k) for every k in [0, count): on threads of their own when they are `worth` them, all but the
// first, which this thread takes. True when every one returned true.
template <typename Work>
bool runEach(bool worth, std::size_t count, const Work& work) {
  std::vector<std::future<bool>> started;
  for (std::size_t k = 1; k < count; ++k) started.push_back(startBeside(worth, [&work, k] { return work(k); }));
  bool all = count == 0 || work(std::size_t{0});
  for (std::future<bool>& done : started) all = done.get() && all;
  return all;
}

}  // namespace loom::mesh::uvops_detail
