#pragma once
// How much of the calling thread's stack is left, so that code recursing on outside input (MEL's parser
// and evaluator) can stop with an error before the stack runs out, whatever the build's frame sizes.

#include <cstddef>

namespace loom {

// True while more than `reserve` bytes of the calling thread's stack lie below the caller's frame. With no
// reserve given, an eighth of the stack (at least 64 KiB, at most 1 MiB) is kept for whatever runs below.
bool stackHasRoom(std::size_t reserve = 0);

}  // namespace loom
