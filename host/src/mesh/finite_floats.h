#pragma once

// Whether stored single-precision values are all finite numbers. These checks run over a whole UV set on
// UV edits and writes, so they read each value's bits and test a block of them without a branch per value,
// which the compiler turns into vector code.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace loom::mesh {

// 1 when x is an infinity or a NaN (an all-ones exponent), else 0.
inline std::uint32_t notFinite(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return static_cast<std::uint32_t>((bits & 0x7f800000u) == 0x7f800000u);
}

inline constexpr std::size_t kFiniteBlock = 16;

inline bool allFinite(const float* x, std::size_t n) {
  std::uint32_t bad = 0;
  std::size_t i = 0;
  for (; i + kFiniteBlock <= n; i += kFiniteBlock)
    for (std::size_t k = 0; k < kFiniteBlock; ++k) bad |= notFinite(x[i + k]);
  for (; i < n; ++i) bad |= notFinite(x[i]);
  return bad == 0;
}

}  // namespace loom::mesh
