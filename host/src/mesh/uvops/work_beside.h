#pragma once

// Internal to the UV operations: work on a large shell started on a thread of its own, beside other work
// on the same shell.

#include <future>
#include <system_error>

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

}  // namespace loom::mesh::uvops_detail
