/*
 * Checks how numbers become text. Doubles and floats go through loom::formatDouble,
 * loom::formatFloat, and MString's + and += operators; integers and chars go through MString's +
 * alone. Tables cover whole numbers, fractions and special values, and a seeded random run checks
 * that every printed finite double reads back to the same value.
 */
#include <gtest/gtest.h>

#include <maya/MString.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/number_format.h"

namespace {

// One table row: a value and the exact text it must print as.
struct FormatCase {
  double value;
  const char* text;
};

class DoubleFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DoubleFormat, PrintsTheAgreedForm) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(loom::formatDouble(c.value), c.text);
  // MString's operators go through the same function.
  EXPECT_EQ(std::string((MString("v=") + c.value).asChar()), std::string("v=") + c.text);
  MString appended("v=");
  appended += c.value;
  EXPECT_EQ(std::string(appended.asChar()), std::string("v=") + c.text);
}

// The literal 9007199254740993 is 2^53 + 1, which a double cannot hold; it rounds to 2^53, and
// that is what prints. Whole values print in full up to 1e20; from 1e21 on they switch to exponent
// form.
INSTANTIATE_TEST_SUITE_P(
    Wholes, DoubleFormat,
    ::testing::Values(FormatCase{0.0, "0"}, FormatCase{3.0, "3"}, FormatCase{-2.0, "-2"}, FormatCase{12.0, "12"},
                      FormatCase{100000.0, "100000"}, FormatCase{123456789.0, "123456789"},
                      FormatCase{9007199254740993.0, "9007199254740992"}, FormatCase{1e20, "100000000000000000000"},
                      FormatCase{1e21, "1e+21"},
                      FormatCase{-1e100, "-1e+100"}));

// Fractions print with the fewest digits that read back exactly, so 0.1 + 0.2 shows its rounding
// error. 0.0001 stays plain, while 1e-5 switches to an exponent with at least two digits.
INSTANTIATE_TEST_SUITE_P(
    Fractions, DoubleFormat,
    ::testing::Values(FormatCase{0.1, "0.1"}, FormatCase{-0.5, "-0.5"}, FormatCase{2.5, "2.5"},
                      FormatCase{1.0 / 3.0, "0.3333333333333333"}, FormatCase{-1.25e-07, "-1.25e-07"},
                      FormatCase{0.0001, "0.0001"}, FormatCase{0.00012, "0.00012"}, FormatCase{1e-5, "1e-05"},
                      FormatCase{123.456, "123.456"}, FormatCase{1e-300, "1e-300"},
                      FormatCase{5e-324, "5e-324"}, FormatCase{0.1 + 0.2, "0.30000000000000004"}));

// Negative zero prints as "0" and NaN of either sign as "nan". Infinities keep their sign.
INSTANTIATE_TEST_SUITE_P(
    Specials, DoubleFormat,
    ::testing::Values(FormatCase{-0.0, "0"}, FormatCase{std::numeric_limits<double>::quiet_NaN(), "nan"},
                      FormatCase{-std::numeric_limits<double>::quiet_NaN(), "nan"},
                      FormatCase{std::numeric_limits<double>::infinity(), "inf"},
                      FormatCase{-std::numeric_limits<double>::infinity(), "-inf"}));

// Random 64-bit patterns, including subnormals, are reinterpreted as doubles. The fixed seed makes
// the 2000 checked values the same on every run.
TEST(DoubleFormatRoundTrip, EveryFiniteValueReadsBackExactly) {
  std::mt19937_64 random(3);
  std::uniform_int_distribution<std::uint64_t> bits;
  int checked = 0;
  while (checked < 2000) {
    const std::uint64_t pattern = bits(random);
    double value = 0.0;
    std::memcpy(&value, &pattern, sizeof(value));
    // NaN and infinity are skipped; only finite values are counted toward the 2000.
    if (!std::isfinite(value)) continue;
    const std::string text = loom::formatDouble(value);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value == 0.0 ? 0.0 : value) << text;
    // And MString's reader agrees.
    EXPECT_EQ(MString(text.c_str()).asDouble(), value == 0.0 ? 0.0 : value) << text;
    ++checked;
  }
}

TEST(FloatFormat, MStringWidensFloatsAndFormatFloatPrintsTheFloatItself) {
  // MString's + widens the float to a double first, so 0.1F prints with every digit of its double
  // value.
  EXPECT_EQ(std::string((MString() + 0.1F).asChar()), "0.10000000149011612");
  MString appended;
  appended += -2.5F;
  EXPECT_EQ(appended, "-2.5");
  // formatFloat prints the shortest text that reads back as the same float.
  EXPECT_EQ(loom::formatFloat(0.1F), "0.1");
  EXPECT_EQ(loom::formatFloat(-3.0F), "-3");
  EXPECT_EQ(loom::formatFloat(1e-5F), "1e-05");
}

// Signed, unsigned and long long values print in decimal at their full range.
TEST(IntegerFormat, IntegersPrintInDecimal) {
  EXPECT_EQ(MString(".map[") + 0 + ":" + 99u + "]", MString(".map[0:99]"));
  EXPECT_EQ(MString() + -12, MString("-12"));
  EXPECT_EQ(MString() + 4294967295u, MString("4294967295"));
  EXPECT_EQ(MString() + static_cast<long long>(-9000000000), MString("-9000000000"));
  // A char appends as a character, not as its code.
  EXPECT_EQ(MString("a") + 'b', MString("ab"));
}

}  // namespace
