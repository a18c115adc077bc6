/*
 * Tells whether the calling thread's stack still has a reserve of bytes below the current frame.
 * It reads the stack's bounds once per thread from pthreads and compares the frame address with
 * the low end.
 */
#include "core/stack_room.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>

namespace loom {
namespace {

struct StackBounds {
  std::uintptr_t low = 0;  // the lowest address of the stack (it grows down towards it)
  std::size_t size = 0;
};

StackBounds currentBounds() {
  StackBounds bounds;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return bounds;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
    bounds.low = reinterpret_cast<std::uintptr_t>(low);
    bounds.size = size;
  }
  pthread_attr_destroy(&attributes);
  return bounds;
}

}  // namespace

bool stackHasRoom(std::size_t reserve) {
  thread_local const StackBounds bounds = currentBounds();
  if (bounds.size == 0) return true;  // unknown: nothing to go by
  // With an 8 MiB stack the default reserve is 1 MiB. With 256 KiB it is 64 KiB: an eighth is 32
  // KiB, which is raised to the minimum.
  if (reserve == 0) reserve = std::clamp<std::size_t>(bounds.size / 8, std::size_t{64} << 10, std::size_t{1} << 20);
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return here > bounds.low + reserve;
}

}  // namespace loom
