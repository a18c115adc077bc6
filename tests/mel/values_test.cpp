// Values: number reading and writing, conversions between types.

#include "mel_fixture.h"

#include "core/number_format.h"

#include <cmath>
#include <limits>

namespace loom::mel::testing {
namespace {

// Every form the host writes numbers in must read back exactly, in expressions and as command words.
TEST(NumberReadBack, EveryWrittenFormReadsBackExactly) {
    const double samples[] = {3.0,     -2.0,   0.1,     -1.25e-07, 1e21,  100000.0, 0.3333333333333333,
                              -0.0,    1e-300, 1.7976931348623157e308, 2147483648.0, -2147483649.0,
                              123456.5, 5e-324, 0.1 + 0.2};
    Interpreter interp;
    CapturedOutput out;
    interp.setOutput(&out);
    for (double d : samples) {
        const std::string text = loom::formatDouble(d);
        double back = 0.0;
        bool isInteger = false;
        ASSERT_TRUE(strictNumber(text, back, isInteger)) << text;
        EXPECT_EQ(back, d) << text;
        EXPECT_EQ(formatFloat(d), text);
        // In MEL text: as a literal (the minus read as an operator) and as a word of command syntax.
        Value v;
        ASSERT_TRUE(interp.evaluate("float $x = " + text + "; $x", {}, &v)) << text;
        EXPECT_EQ(v.asFloat(), d) << text;
        ASSERT_TRUE(interp.evaluate("global proc float echoWord(float $f) { return $f; } echoWord " + text, {}, &v)) << text;
        EXPECT_EQ(v.asFloat(), d) << text;
    }
}

TEST(NumberReadBack, IntegralFormsStayInts) {
    Interpreter interp;
    Value v;
    ASSERT_TRUE(interp.evaluate("3", {}, &v));
    EXPECT_EQ(v, Value(3));
    ASSERT_TRUE(interp.evaluate("-2", {}, &v));
    EXPECT_EQ(v, Value(-2));
    // Beyond int range an integral literal is a float rather than a wrapped int.
    ASSERT_TRUE(interp.evaluate("3000000000", {}, &v));
    EXPECT_EQ(v, Value(3000000000.0));
}

struct StrictCase {
    const char* text;
    bool ok;
    double value;
    bool isInteger;
};

TEST(StrictNumber, AcceptsExactlyMelNumberLiterals) {
    const StrictCase cases[] = {
        {"12", true, 12, true},        {"-3", true, -3, true},        {"+4", true, 4, true},
        {"0.5", true, 0.5, false},     {".5", true, 0.5, false},      {"5.", true, 5, false},
        {"2E3", true, 2000, false},    {"1e+21", true, 1e21, false},  {"0x1F", true, 31, true},
        {"-1.25e-07", true, -1.25e-07, false},
        {"nan", false, 0, false},      {"-inf", false, 0, false},     {"Infinity", false, 0, false},
        {"NaN", false, 0, false},      {"1e999", false, 0, false},    {"", false, 0, false},
        {"-", false, 0, false},        {".", false, 0, false},        {"1.5cm", false, 0, false},
        {"1e", false, 0, false},       {"--1", false, 0, false},      {"0x", false, 0, false},
        {" 1", false, 0, false},       {"1 ", false, 0, false},
    };
    for (const StrictCase& c : cases) {
        double v = -99;
        bool isInteger = false;
        EXPECT_EQ(strictNumber(c.text, v, isInteger), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_EQ(isInteger, c.isInteger) << c.text;
        }
    }
}

TEST(StrictNumber, ExplainsWhyTextIsNotANumber) {
    EXPECT_EQ(numberError("nan"), "\"nan\" is not a finite number");
    EXPECT_EQ(numberError("-INF"), "\"-INF\" is not a finite number");
    EXPECT_EQ(numberError("1e999"), "\"1e999\" is out of range");
    EXPECT_EQ(numberError("abc"), "\"abc\" is not a number");
    EXPECT_EQ(numberError("2.5"), "");
}

TEST(ValueConversion, FollowsMelRules) {
    EXPECT_EQ(Value(3.9).asInt(), 3);
    EXPECT_EQ(Value(-3.9).asInt(), -3);
    EXPECT_EQ(Value(1e20).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value("3.5cm").asFloat(), 3.5);
    EXPECT_EQ(Value("  -2e1x").asFloat(), -20.0);
    EXPECT_EQ(Value("nan").asFloat(), 0.0);  // lenient reading never produces a NaN
    EXPECT_EQ(Value(2.5).asString(), "2.5");
    EXPECT_EQ(Value(7).asString(), "7");
    EXPECT_EQ(Value(Vector3{3, 4, 0}).asFloat(), 5.0);
    EXPECT_EQ(Value(Vector3{1, 2.5, -3}).asString(), "1 2.5 -3");
    EXPECT_EQ(Value("1, 2 3").asVector(), (Vector3{1, 2, 3}));
    EXPECT_EQ(Value(std::vector<int>{1, 2}).convertedTo(Value::Type::StringArray),
              Value(std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Value(std::vector<std::string>{"1.5", "x"}).convertedTo(Value::Type::FloatArray),
              Value(std::vector<double>{1.5, 0.0}));
    Matrix m(2, 2);
    m.at(0, 1) = 2;
    EXPECT_EQ(Value(m).asString(), "0 2; 0 0");
}

TEST(ValueConversion, CopiesAreIndependent) {
    Value a(std::vector<std::string>{"x"});
    Value b = a;
    b.stringsRef().push_back("y");
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 2u);
    a = Value(5);
    b = a;
    EXPECT_EQ(b, Value(5));
    EXPECT_NE(Value(1), Value(1.0));  // same number, different types
}

TEST_F(MelTest, GlobalsAreReadableAndSettableFromCpp) {
    run("global string $gName = \"start\"; global int $gList[] = {1, 2};");
    Value v;
    ASSERT_TRUE(interp.getGlobal("gName", v));
    EXPECT_EQ(v, Value("start"));
    EXPECT_TRUE(interp.setGlobal("$gName", Value(12)));  // converted to the declared string type
    EXPECT_EQ(run("global string $gName; print $gName;"), "12");
    EXPECT_FALSE(interp.setGlobal("$gList", Value(3)));  // a scalar does not fit an array variable
    EXPECT_TRUE(interp.setGlobal("$gNew", Value(std::vector<std::string>{"a"})));
    EXPECT_EQ(run("global string $gNew[]; print $gNew[0];"), "a");
    EXPECT_FALSE(interp.hasGlobal("$neverDeclared"));
}

}  // namespace
}  // namespace loom::mel::testing
