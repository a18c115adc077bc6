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
  // Plain digits between 1e-4 and 1e21, so that ids and ordinary coordinates read naturally; exponents
  // outside. Either way to_chars gives the fewest digits that read back to the same value.
  const Real magnitude = std::fabs(value);
  const bool scientific = magnitude < Real(1e-4) || magnitude >= Real(1e21);
  char buffer[400];
  const std::to_chars_result result = std::to_chars(
      buffer, buffer + sizeof(buffer), value, scientific ? std::chars_format::scientific : std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string formatDouble(double value) { return formatShortest(value); }

std::string formatFloat(float value) { return formatShortest(value); }

}  // namespace loom
