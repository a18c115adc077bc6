// Errors: where they are reported, and that they stop the text as the host does.

#include "mel_fixture.h"

namespace loom::mel::testing {
namespace {

// One row of the parameterised error table; the fields are plain C strings so the whole table can
// be a constant array handed to ValuesIn.
struct ErrorCase {
    const char* name;
    const char* text;
    const char* error;    // the one error reported
    const char* printed;  // what ran before the error stopped the text
};

// Makes gtest show only the case name when a parameter appears in a failure message, instead of
// the bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Joins the MelTest fixture, which wires the interpreter to captured output and the command host,
// with the parameter interface, so each kErrors row runs as its own test.
class ErrorTest : public MelTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorTest, ReportsOnceWithLineAndStops) {
    const ErrorCase& c = GetParam();
    EXPECT_FALSE(interp.evaluate(c.text));
    ASSERT_EQ(out.errors.size(), 1u) << joinedErrors();
    EXPECT_EQ(out.errors[0], c.error);
    EXPECT_EQ(out.printed, c.printed);
}

const ErrorCase kErrors[] = {
    // parse errors: nothing of the text runs
    {"missing_semicolon", "print 1;\nint $a = 2 print $a;", "line 2: Syntax error near \"print\"", ""},
    {"unterminated_string", "print 1;\nprint \"abc;", "line 2: Unterminated string", ""},
    {"missing_brace", "print 1;\nif (1) {\nprint 2;", "line 3: Syntax error: missing \"}\"", ""},
    {"undeclared_variable", "print 1;\n\nprint $nope;", "line 3: \"$nope\" is an undeclared variable", ""},
    {"out_of_scope_after_block", "{ int $inner = 1; }\nprint $inner;", "line 2: \"$inner\" is an undeclared variable", ""},
    {"local_invisible_in_proc", "int $top = 1;\nproc f() {\n print $top;\n}", "line 3: \"$top\" is an undeclared variable", ""},
    {"global_needs_declaration_in_proc", "global int $g;\nproc f() { $g += 1; }", "line 2: \"$g\" is an undeclared variable", ""},
    {"return_value_from_void_proc", "proc f() {\n return 1;\n}", "line 2: Procedure \"f\" has no return value", ""},
    {"break_outside_loop", "print 1;\nbreak;", "line 2: \"break\" outside of a loop", ""},
    {"command_in_expression_needs_backquotes", "int $x = ls -sl;", "line 1: Syntax error: \"ls\" needs backquotes to be used as a command in an expression", ""},
    {"redeclared_type", "int $a;\nstring $a;", "line 2: \"$a\" is redeclared with a different type", ""},
    {"bad_character", "print 1;\nint $x = @;", "line 2: Unexpected character '@'", ""},
    // run-time errors: what ran before stays done
    {"error_statement", "print \"a\";\nerror \"custom failure\";\nprint \"b\";", "line 2: custom failure", "a"},
    {"error_in_proc_reports_its_line", "proc f() {\n  print \"in\";\n  error(\"deep\");\n}\nf();\nprint \"after\";", "line 3: deep", "in"},
    {"int_divide_by_zero", "print 1;\nint $z = 0;\nprint (5 / $z);", "line 3: Divide by zero", "1"},
    {"float_divide_by_zero", "print (1.0 / 0);", "line 1: Divide by zero", ""},
    {"array_to_scalar", "int $a[] = {1};\nint $b = $a;", "line 2: Cannot convert data of type int[] to type int", ""},
    {"scalar_to_array", "int $a[];\n$a = 3;", "line 2: Cannot convert data of type int to type int[]", ""},
    {"negative_index", "int $a[];\n$a[-1] = 2;", "line 2: Array index -1 is negative", ""},
    {"index_non_array", "int $s = 1;\nprint $s[0];", "line 2: \"$s\" is not an array", ""},
    {"wrong_argument_count", "proc f(int $x) {}\nf(1, 2);", "line 2: Wrong number of arguments on call to f: 2 given, 1 expected.", ""},
    {"wrong_argument_type", "proc f(int $x[]) {}\nf(3);", "line 2: Argument 1 of f (\"$x\"): Cannot convert data of type int to type int[]", ""},
    {"builtin_argument_count", "print (size());", "line 1: Wrong number of arguments on call to size.", ""},
    {"unknown_procedure", "print 1;\nmissingProc 1 2;", "line 2: Cannot find procedure \"missingProc\".", "1"},
    {"runaway_recursion", "proc f() { f(); }\nf();", "line 1: Stack overflow: procedure calls nested too deeply", ""},
    {"global_type_clash", "global int $gc;\nglobal string $gc;", "line 2: \"$gc\" is redeclared with a different type", ""},
    {"source_missing_file", "source \"no_such_script_anywhere\";", "line 1: Cannot find file \"no_such_script_anywhere\" for source statement.", ""},
    {"cross_of_numbers", "print (1 ^ 2);", "line 1: The ^ operator applies to vectors only", ""},
    {"nan_string_as_number", "print 1;\nfloat $f = \"nan\";", "line 2: \"nan\" is not a finite number", "1"},
    {"inf_word_as_float_parameter", "proc f(float $x) { print $x; }\nf -Inf;", "line 2: Argument 1 of f (\"$x\"): \"-Inf\" is not a finite number", ""},
    {"infinity_in_arithmetic", "string $s = \"infinity\";\nprint ($s * 2);", "line 2: \"infinity\" is not a finite number", ""},
    {"huge_array_index", "int $a[];\n$a[2147483647] = 1;", "line 2: Array index 2147483647 is too large", ""},
    {"huge_matrix", "matrix $m[2147483647][2];", "line 1: A matrix of that size is too large", ""},
    {"matrix_out_of_range", "matrix $m[2][2];\nprint $m[2][0];", "line 2: Matrix index out of range", ""},
};
// CaseName turns each row's name into the test name, so names must be unique and valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Errors, ErrorTest, ::testing::ValuesIn(kErrors),
                         CaseName());

// Passing a name as the second argument to evaluate puts "file: <name> " before the line number in
// the message.
TEST_F(MelTest, SourceNameAppearsInErrors) {
    EXPECT_FALSE(interp.evaluate("print 1;\nerror \"x\";", "/scripts/kt_loom_work_ui.mel"));
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0], "file: /scripts/kt_loom_work_ui.mel line 2: x");
}

// catch reports the error it swallows and catchQuiet does not; both return 1, so $a + $b prints 2
// while only "shown" reaches errors.
TEST_F(MelTest, CatchShowsTheErrorButCatchQuietDoesNot) {
    EXPECT_EQ(run("int $a = catch(error(\"shown\"));\nint $b = catchQuiet(error(\"hidden\"));\nprint ($a + $b);"), "2");
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0], "line 1: shown");
}

// Warnings go to their own list with no line prefix, and the statement after the warning still
// runs.
TEST_F(MelTest, WarningGoesOnWithoutStopping) {
    EXPECT_EQ(run("warning \"careful\"; print \"went on\";"), "went on");
    ASSERT_EQ(out.warnings.size(), 1u);
    EXPECT_EQ(out.warnings[0], "careful");
}

// The first run sets $state to 1; the second text fails to parse at "print (;", so neither the
// redeclaration nor the assignment of 2 takes place and getGlobal still returns 1.
TEST_F(MelTest, FailedTextLeavesGlobalsAsTheyWere) {
    run("global int $state = 1;");
    // The syntax error is found before anything runs.
    EXPECT_FALSE(interp.evaluate("global int $state; $state = 2; print (;"));
    Value v;
    ASSERT_TRUE(interp.getGlobal("$state", v));
    EXPECT_EQ(v, Value(1));
}

// good is well formed, but the whole text is parsed before any of it is defined, so the syntax
// error in bad keeps good from existing.
TEST_F(MelTest, ProceduresOfAFailedParseAreNotDefined) {
    EXPECT_FALSE(interp.evaluate("global proc good() {}\nglobal proc bad() { print (; }"));
    EXPECT_FALSE(interp.procExists("good"));
}

// The first text recurses without end and overflows; the second shows call depth is restored
// afterwards, since 100 nested calls of g still succeed and count back up to print 100.
TEST_F(MelTest, InterpreterRecoversAfterErrors) {
    EXPECT_FALSE(interp.evaluate("proc f() { f(); } f();"));
    EXPECT_EQ(run("proc int g(int $n) { return $n <= 0 ? 0 : 1 + g($n - 1); } print (g(100));"), "100");
}

}  // namespace
}  // namespace loom::mel::testing
