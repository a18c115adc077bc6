// Hostile input that is valid and must get its answer, in linear time and without recursing on its size:
// long operator chains, glob patterns of many stars, regular expressions that would backtrack, the smallest
// int.

#include <string>

#include "hostile_fixture.h"

namespace {

struct Answer {
  const char* name;
  std::string text;  // a MEL expression; its value is compared as text
  std::string value;
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

class Answers : public HostileTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(Answers, AreRightAndQuick) {
  const Answer& a = GetParam();
  MString value;
  ASSERT_TRUE(MGlobal::executeCommand(MString(("string $loomAnswer = " + a.text + "; $loomAnswer").c_str()), value))
      << lastError();
  EXPECT_EQ(std::string(value.asChar()), a.value);
}

const std::string kLongA = repeated("a", 40);

INSTANTIATE_TEST_SUITE_P(
    Hostile, Answers,
    ::testing::Values(
        // A chain of operators is as deep as it is long: evaluated and freed without recursing.
        Answer{"LongChainOfPlus", repeated("1 + ", 200000) + "1", "200001"},
        Answer{"LongChainOfStrings", "\"\" + " + repeated("\"a\" + ", 100000) + "\"b\"", repeated("a", 100000) + "b"},
        Answer{"LongChainOfOr", repeated("0 || ", 100000) + "1", "1"},
        Answer{"LongChainOfAnd", repeated("1 && ", 100000) + "0", "0"},
        // Glob patterns: many stars, and stars that must try every split of the text.
        Answer{"GlobOfManyStars", "gmatch(\"" + repeated("a", 100000) + "\", \"" + repeated("*", 100000) + "\")", "1"},
        Answer{"GlobThatBacktracks", "gmatch(\"" + kLongA + "\", \"" + repeated("*a", 20) + "b\")", "0"},
        Answer{"GlobThatMatchesLate", "gmatch(\"" + kLongA + "b\", \"" + repeated("*a", 20) + "*b\")", "1"},
        Answer{"GlobWithSetsAndEscapes", "gmatch(\"a*b\", \"[a-c]\\\\*[!x]\")", "1"},
        // Regular expressions that a backtracking matcher takes exponential time or deep recursion over.
        Answer{"RegexThatBacktracks", "match(\"(a+)+b\", \"" + kLongA + "c\")", ""},
        Answer{"RegexOverALongText", "size(match(\"(a|b)*\", \"" + repeated("ab", 200000) + "\"))", "400000"},
        Answer{"SubstituteOverALongText", "size(substitute(\"(ab)*c\", \"" + repeated("ab", 100000) + "c!\", \"x\"))", "2"},
        // The smallest int wraps, as its negation does.
        Answer{"AbsOfTheSmallestInt", "abs(-2147483647 - 1)", "-2147483648"}),
    [](const ::testing::TestParamInfo<Answer>& row) { return std::string(row.param.name); });

}  // namespace
