/*
 * Checks MString and MStringArray: construction, byte versus UTF-8 character indexing, inclusive
 * clipped substrings, splitting, strict number tests and readers, search, substitution, case,
 * numbered formatting, environment expansion and index-checked array edits. Most tests are tables
 * of Case rows, and each row is streamed into the failure message so a failing row names itself.
 */
#include <gtest/gtest.h>

#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/text_utils.h"

namespace {

// Copies into std::string so gtest can compare the array with a vector and print both on failure.
std::vector<std::string> pieces(const MStringArray& array) {
  std::vector<std::string> out;
  for (unsigned int i = 0; i < array.length(); ++i) out.emplace_back(array[i].asChar());
  return out;
}

TEST(String, ConstructionLengthAndComparison) {
  EXPECT_STREQ(MString().asChar(), "");
  EXPECT_STREQ(MString(static_cast<const char*>(nullptr)).asChar(), "");
  EXPECT_EQ(MString("abcdef", 3), "abc");
  // A negative length gives an empty string, while an explicit length of 3 keeps the embedded NUL
  // in the count.
  EXPECT_EQ(MString("abc", -1), "");
  const MString withNul("a\0b", 3);
  EXPECT_EQ(withNul.length(), 3u);
  EXPECT_EQ("abc", MString("abc"));
  EXPECT_NE(MString("abc"), "abd");
  EXPECT_LT(MString("abc"), MString("abd"));
  // std::map orders keys with MString's operator<, so "a" comes first.
  std::map<MString, int> byName{{"b", 2}, {"a", 1}};
  EXPECT_EQ(byName.begin()->second, 1);
  std::ostringstream printed;
  printed << MString("pCube1");
  EXPECT_EQ(printed.str(), "pCube1");
}

TEST(String, Utf8CountsAndCharacterIndexing) {
  const MString text("h\xC3\xA9llo \xE2\x82\xAC!");  // "héllo €!"
  // Eleven bytes but eight characters, because é takes two bytes and € takes three.
  EXPECT_EQ(text.length(), 11u);
  EXPECT_EQ(text.numChars(), 8u);
  EXPECT_EQ(text.substringW(1, 1), "\xC3\xA9");
  EXPECT_EQ(text.substringW(6, 7), "\xE2\x82\xAC!");
  // Character index 2 but byte index 3, because é before the first l occupies bytes 1 and 2.
  EXPECT_EQ(text.indexW('l'), 2);
  EXPECT_EQ(text.index('l'), 3);
  EXPECT_EQ(text.rindexW('!'), 7);
  EXPECT_EQ(text.indexW(MString("\xE2\x82\xAC")), 6);
  EXPECT_EQ(MString(L"\u00e9t\u00e9"), MString("\xC3\xA9t\xC3\xA9"));
  EXPECT_EQ(std::wstring(MString("\xC3\xA9t\xC3\xA9").asWChar()), L"\u00e9t\u00e9");
}

TEST(String, SubstringIsInclusiveAndClipped) {
  struct Case {
    int start;
    int end;
    const char* result;
  };
  // Both ends are inclusive. An end past the last index 5 is clipped ("be1"), a negative start is
  // clipped to 0 ("pC"), and a start after the end or past the string gives "".
  const Case cases[] = {{0, 2, "pCu"}, {1, 1, "C"}, {3, 100, "be1"}, {-5, 1, "pC"},
                        {4, 3, ""},    {6, 9, ""},  {0, -1, ""},     {5, 5, "1"}};
  const MString name("pCube1");
  for (const Case& c : cases) EXPECT_EQ(name.substring(c.start, c.end), c.result) << c.start << ".." << c.end;
}

TEST(String, SplitDropsEmptyPieces) {
  struct Case {
    const char* text;
    char separator;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a|b|c", '|', {"a", "b", "c"}},
      {"|pCube1|pCubeShape1", '|', {"pCube1", "pCubeShape1"}},
      {"a,,b,", ',', {"a", "b"}},
      {"", ',', {}},
      {",,,", ',', {}},
      {"whole", ' ', {"whole"}},
  };
  for (const Case& c : cases) {
    MStringArray out;
    // Seeding a stale entry shows that split replaces the array contents rather than appending to
    // them.
    out.append("stale");
    EXPECT_TRUE(MString(c.text).split(c.separator, out));
    EXPECT_EQ(pieces(out), c.pieces) << c.text;
  }
}

TEST(String, NumberTestsAcceptOnlyWholeNumbers) {
  struct Case {
    const char* text;
    bool isInt;
    bool isShort;
    bool isUnsigned;
    bool isDouble;
  };
  // Rows accept surrounding spaces and one sign. 40000 exceeds a 16-bit short, 4294967296 is 2^32
  // and exceeds a 32-bit unsigned, and -2147483648 is the smallest int. Fractions and exponents
  // pass only isDouble, while hex, nan, inf, the overflowing 1e999 and a bare exponent fail every
  // test.
  const Case cases[] = {
      {"42", true, true, true, true},
      {"  -7 ", true, true, false, true},
      {"+3", true, true, true, true},
      {"40000", true, false, true, true},
      {"4294967296", false, false, false, true},
      {"-2147483648", true, false, false, true},
      {"2.5", false, false, false, true},
      {"-.5", false, false, false, true},
      {"5.", false, false, false, true},
      {"1e3", false, false, false, true},
      {"1.5E-7", false, false, false, true},
      {"1e", false, false, false, false},
      {"", false, false, false, false},
      {"  ", false, false, false, false},
      {"12abc", false, false, false, false},
      {"0x10", false, false, false, false},
      {"nan", false, false, false, false},
      {"inf", false, false, false, false},
      {"1e999", false, false, false, false},
      {"+-1", false, false, false, false},
      {".", false, false, false, false},
  };
  for (const Case& c : cases) {
    const MString s(c.text);
    EXPECT_EQ(s.isInt(), c.isInt) << '"' << c.text << '"';
    EXPECT_EQ(s.isShort(), c.isShort) << '"' << c.text << '"';
    EXPECT_EQ(s.isUnsigned(), c.isUnsigned) << '"' << c.text << '"';
    EXPECT_EQ(s.isDouble(), c.isDouble) << '"' << c.text << '"';
  }
}

TEST(String, NumberReadersReportFailureAndReturnZero) {
  MStatus status;
  EXPECT_EQ(MString(" -17 ").asInt(&status), -17);
  EXPECT_TRUE(status);
  // asInt does not truncate "3.9"; it fails and returns 0.
  EXPECT_EQ(MString("3.9").asInt(&status), 0);
  EXPECT_FALSE(status);
  EXPECT_DOUBLE_EQ(MString("-1.25e-07").asDouble(&status), -1.25e-07);
  EXPECT_TRUE(status);
  EXPECT_EQ(MString("abc").asDouble(&status), 0.0);
  EXPECT_FALSE(status);
  EXPECT_FLOAT_EQ(MString("0.1").asFloat(&status), 0.1F);
  // 1e39 is above the largest finite float, about 3.4e38.
  EXPECT_FALSE(MString("1e39").isFloat());
  EXPECT_EQ(MString("65535").asShort(&status), 0);
  EXPECT_FALSE(status);
  EXPECT_EQ(MString("65535").asUnsigned(&status), 65535u);
  EXPECT_TRUE(status);
}

TEST(String, SearchSubstituteAndCase) {
  const MString path("|group1|pCube1|pCubeShape1");
  EXPECT_EQ(path.index('|'), 0);
  // Separators sit at bytes 0, 7 and 14, so the last one is at 14.
  EXPECT_EQ(path.rindex('|'), 14);
  EXPECT_EQ(path.index('#'), -1);
  EXPECT_EQ(MString().rindex('x'), -1);

  MString s("a.b.c");
  EXPECT_TRUE(s.substitute(".", "::"));
  EXPECT_EQ(s, "a::b::c");
  EXPECT_TRUE(s.substituteFirst("::", "."));
  EXPECT_EQ(s, "a.b::c");
  MString overlapping("aaa");
  // Matches are taken left to right without overlap: the first "aa" becomes "b" and the third a
  // stays.
  overlapping.substitute("aa", "b");
  EXPECT_EQ(overlapping, "ba");
  // An empty search string is rejected, and s is left as it was.
  EXPECT_EQ(s.substitute("", "x"), MS::kInvalidParameter);
  EXPECT_EQ(s, "a.b::c");

  // Only ASCII letters change case; the two-byte É stays as it is.
  EXPECT_EQ(MString("MixEd 1\xC3\x89").toLowerCase(), "mixed 1\xC3\x89");
  EXPECT_EQ(MString("MixEd").toUpperCase(), "MIXED");
}

TEST(String, FormatFillsNumberedPlaceholders) {
  MString s;
  // ^1s is filled twice, ^3s has no third argument and becomes empty, and the trailing lone ^ is
  // kept. MString() + 7 builds "7".
  EXPECT_TRUE(s.format("select -r ^1s.vtx[^2s]; // ^1s ^3s^", "pCube1", MString() + 7));
  EXPECT_EQ(s, "select -r pCube1.vtx[7]; // pCube1 ^");
}

TEST(String, SetClearAndEnvironmentExpansion) {
  MString s("x");
  s.set(2.5);
  EXPECT_EQ(s, "2.5");
  // The second argument sets the digits after the point, so 0.666… becomes 0.667.
  s.set(2.0 / 3.0, 3);
  EXPECT_EQ(s, "0.667");
  s.clear();
  EXPECT_TRUE(s.isEmpty());
  setenv("LOOM_TEST_DIR", "/tmp/loom", 1);
  EXPECT_EQ(MString("$LOOM_TEST_DIR/a.obj").expandEnvironmentVariablesAndTilde(), "/tmp/loom/a.obj");
  // Braces end the variable name, so the following x is kept; a trailing lone $ is copied
  // unchanged.
  EXPECT_EQ(MString("${LOOM_TEST_DIR}x").expandEnvironmentVariablesAndTilde(), "/tmp/loomx");
  EXPECT_EQ(MString("cost: $").expandEnvironmentVariablesAndTilde(), "cost: $");
}

TEST(String, StdStringHelpersKeepEmbeddedBytes) {
  const std::string text("a\0b", 3);
  EXPECT_EQ(loom::toStdString(loom::toMString(text)), text);
}

TEST(StringArray, EditsCheckTheirIndex) {
  MStringArray array;
  array.append("a");
  array.append("c");
  EXPECT_TRUE(array.insert("b", 1));
  EXPECT_EQ(pieces(array), (std::vector<std::string>{"a", "b", "c"}));
  // With three elements, index 4 is past the end, and index 3 is out of range for remove and set.
  EXPECT_EQ(array.insert("x", 4), MS::kInvalidParameter);
  EXPECT_EQ(array.remove(3), MS::kInvalidParameter);
  EXPECT_EQ(array.set("x", 3), MS::kInvalidParameter);
  EXPECT_TRUE(array.remove(0));
  EXPECT_EQ(array.indexOf("c"), 1);
  EXPECT_EQ(array.indexOf("a"), -1);
  array.setLength(4);
  EXPECT_EQ(array[3], "");
  std::ostringstream printed;
  printed << array;
  EXPECT_EQ(printed.str(), R"(["b", "c", "", ""])");
}

}  // namespace
