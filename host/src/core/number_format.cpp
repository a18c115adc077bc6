#include "core/number_format.h"

#include <charconv>
#include <cmath>

namespace loom {
namespace {

template <typename Real>
std::string formatShortest(Real value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";  // also -0: "-0" in MEL text reads as an expression to no benefit
  // Without a format argument to_chars picks the shorter of fixed and scientific, round-trip exact.
  char buffer[64];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string formatDouble(double value) { return formatShortest(value); }

std::string formatFloat(float value) { return formatShortest(value); }

}  // namespace loom
