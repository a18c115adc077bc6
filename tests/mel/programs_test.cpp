// MEL programs and what they print: one table per area of the language.

#include "mel_fixture.h"

namespace loom::mel::testing {
namespace {

// One MEL text and the exact output its print statements give, compared as one whole string.
struct Program {
    const char* name;
    const char* text;
    const char* printed;
};

// Keeps gtest failure messages down to the program's name.
void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

// A single test body serves every table in this file; each INSTANTIATE_TEST_SUITE_P gives a table
// its own prefix.
class ProgramTest : public MelTest, public ::testing::WithParamInterface<Program> {};

// run already fails the test when evaluate returns false; checking errors as well catches a
// message reported while evaluation still succeeded. Streaming p.text puts the program beside any
// mismatch.
TEST_P(ProgramTest, PrintsExpectedOutput) {
    const Program& p = GetParam();
    EXPECT_EQ(run(p.text), p.printed) << p.text;
    EXPECT_TRUE(out.errors.empty()) << joinedErrors();
}

// Values, conversions and operators.
const Program kExpressions[] = {
    {"int_arithmetic", "print (7 / 2); print \" \"; print (7 % 3); print \" \"; print (-7 / 2);", "3 1 -3"},
    {"float_promotion", "print (7 / 2.0); print \" \"; print (1 + 0.5);", "3.5 1.5"},
    {"precedence", "print (1 + 2 * 3 - 4 / 2);", "5"},
    {"parentheses", "print ((1 + 2) * 3);", "9"},
    {"string_plus_number", "print (\"a\" + 1.5 + 2);", "a1.52"},
    {"number_plus_string", "print (1 + 2 + \"a\");", "3a"},
    {"int_to_float_assignment", "float $f = 3; print ($f / 2);", "1.5"},
    {"float_to_int_truncates", "int $i = 3.9; int $j = -3.9; print ($i + \" \" + $j);", "3 -3"},
    {"string_to_number", "float $f = \"3.5cm\"; int $i = \"12abc\"; int $z = \"abc\"; print ($f + \" \" + $i + \" \" + $z);",
     "3.5 12 0"},
    {"number_to_string", "string $s = 0.1; string $t = 100.0; string $u = 1e21; print ($s + \" \" + $t + \" \" + $u);",
     "0.1 100 1e+21"},
    {"vector_to_float_is_magnitude", "float $f = <<3, 4, 0>>; print $f;", "5"},
    {"float_to_vector", "vector $v = 2; print $v;", "2 2 2"},
    {"vector_arithmetic", "vector $a = <<1, 2, 3>>; vector $b = <<4, 5, 6>>; print ($a + $b); print \"|\"; print ($a * $b); print \"|\"; print ($a * 2);",
     "5 7 9|32|2 4 6"},
    {"vector_cross", "print (<<1, 0, 0>> ^ <<0, 1, 0>>);", "0 0 1"},
    {"vector_components", "vector $v = <<1.5, 2, 3>>; print ($v.x + $v.z);", "4.5"},
    {"unary_minus_vector", "vector $v = -<<1, 2, 3>>; print $v;", "-1 -2 -3"},
    {"string_comparison", "print (\"abc\" == \"abc\"); print (\"abc\" < \"abd\"); print (\"b\" != \"b\");", "110"},
    {"logic_short_circuit", "int $n = 0; if (0 && ($n = 1)) {} if (1 || ($n = 2)) {} print $n;", "0"},
    {"not_and_compare", "print (!0); print (!3); print (2 >= 2); print (1 > 2);", "1010"},
    {"command_syntax_concatenation", "string $b = \"x\"; print \"a\" + $b + 1;", "ax1"},
    {"negative_word", "print -5; print \" \"; print -.5;", "-5 -0.5"},
    {"ternary", "int $a = 5; print ($a > 3 ? \"big\" : \"small\");", "big"},
    {"increments", "int $i = 1; int $a = $i++; int $b = ++$i; print ($a + \" \" + $b + \" \" + $i);", "1 3 3"},
    {"compound_assignment", "int $i = 10; $i += 5; $i -= 3; $i *= 2; $i /= 4; print $i; string $s = \"a\"; $s += \"b\"; print $s;",
     "6ab"},
    {"assignment_chain", "int $a; int $b; $a = $b = 4; print ($a + $b);", "8"},
    {"constants", "int $t = true; int $f = off; print ($t + \" \" + $f + \" \" + yes);", "1 0 1"},
    {"string_escapes", "print \"tab\\there \\\"q\\\" back\\\\slash\\n\";", "tab\there \"q\" back\\slash\n"},
    {"comments", "// line comment\nprint 1; /* block\ncomment */ print 2; // trailing", "12"},
    {"hex_and_exponent_literals", "print (0x10 + 1e2 + .5);", "116.5"},
    {"matrix", "matrix $m[2][2] = <<1, 2; 3, 4>>; $m[1][0] = 7; print ($m[0][1] + $m[1][0]);", "9"},
    {"float_modulo", "print (5.5 % 2);", "1.5"},
};
// Worked rows here: int division truncates toward zero, so -7 / 2 gives -3; once a string joins an
// addition the rest concatenates left to right, so "a" + 1.5 + 2 gives "a1.52" while 1 + 2 + "a"
// adds first and gives "3a"; a vector assigned to a float takes its length, 3-4-0 giving 5; vector
// times vector is the dot product, 4 + 10 + 18 = 32.
INSTANTIATE_TEST_SUITE_P(Expressions, ProgramTest, ::testing::ValuesIn(kExpressions),
                         CaseName());

// Arrays.
const Program kArrays[] = {
    {"grow_by_size_index", "int $a[]; $a[size($a)] = 4; $a[size($a)] = 5; print (size($a) + \":\" + $a[1]);", "2:5"},
    {"grow_past_end_fills_zero", "int $a[]; $a[3] = 1; print $a;", "0\n0\n0\n1\n"},
    {"read_past_end_is_zero", "string $s[] = {\"x\"}; int $i[]; print (\"[\" + $s[5] + \"]\" + $i[2]);", "[]0"},
    {"literal_widens", "float $f[] = {1, 2.5}; print (size($f) + \" \" + $f[0]);", "2 1"},
    {"sized_declaration", "string $s[3]; print size($s);", "3"},
    {"assignment_copies", "int $a[] = {1, 2}; int $b[] = $a; $b[0] = 9; print ($a[0] + \" \" + $b[0]);", "1 9"},
    {"clear", "int $a[] = {1, 2, 3}; clear $a; print size($a);", "0"},
    {"array_conversion", "int $a[] = {1, 2}; string $s[] = $a; print ($s[0] + $s[1]);", "12"},
    {"vector_array", "vector $v[] = {<<1, 2, 3>>}; $v[1] = <<4, 5, 6>>; print $v[1];", "4 5 6"},
};
// Writing past the end grows the array and fills the gap with zero, so index 3 of an empty int
// array gives four items 0 0 0 1, printed one per line, while reading past the end yields the
// type's empty value. Array assignment copies, so setting $b[0] to 9 leaves $a[0] at 1.
INSTANTIATE_TEST_SUITE_P(Arrays, ProgramTest, ::testing::ValuesIn(kArrays),
                         CaseName());

// Control flow.
const Program kControl[] = {
    {"if_else_chain", "int $x = 2; if ($x == 1) print \"one\"; else if ($x == 2) print \"two\"; else print \"other\";", "two"},
    {"for_loop", "for ($i = 0; $i < 3; $i++) print $i;", "012"},
    {"for_with_lists", "int $i; int $j; for ($i = 0, $j = 10; $i < 3; $i++, $j--) print ($i + $j + \",\");", "10,10,10,"},
    {"for_in", "string $items[] = {\"a\", \"b\"}; for ($s in $items) print $s;", "ab"},
    {"for_in_declared_variable", "int $n; for ($n in {3, 4}) print $n;", "34"},
    {"while", "int $i = 3; while ($i > 0) { print $i; $i--; }", "321"},
    {"do_while_runs_once", "int $i = 5; do { print $i; } while ($i < 0);", "5"},
    {"break_continue", "for ($i = 0; $i < 10; $i++) { if ($i == 1) continue; if ($i == 4) break; print $i; }", "023"},
    {"switch_fall_through",
     "int $x = 1; switch ($x) { case 0: print \"zero\"; case 1: print \"one\"; case 2: print \"two\"; break; case 3: print \"three\"; }",
     "onetwo"},
    {"switch_default", "switch (\"q\") { case \"a\": print \"a\"; break; default: print \"def\"; }", "def"},
    {"switch_strings", "string $s = \"edge\"; switch ($s) { case \"vertex\": print 1; break; case \"edge\": print 2; break; }", "2"},
    {"switch_break_inside_loop", "for ($i = 0; $i < 2; $i++) { switch ($i) { case 0: print \"z\"; break; default: print \"d\"; } }", "zd"},
    {"block_scope", "int $x = 1; { int $x = 2; print $x; } print $x;", "21"},
    {"loop_redeclare_resets", "for ($i = 0; $i < 2; $i++) { int $n; $n++; print $n; }", "11"},
};
// switch falls through without break, so $x = 1 prints "one" then "two" and stops at the break;
// break inside a switch inside a for leaves only the switch, so the loop still reaches its second
// pass; a declaration in a loop body resets the variable on each pass, giving "11" rather than
// "12".
INSTANTIATE_TEST_SUITE_P(Control, ProgramTest, ::testing::ValuesIn(kControl),
                         CaseName());

// Procedures and globals.
const Program kProcs[] = {
    {"typed_params_convert", "proc string f(int $i, string $s) { return ($s + $i); } print (f(\"3\", 7));", "73"},
    {"array_return", "global proc string[] names() { return {\"a\", \"b\"}; } string $n[] = names(); print (size($n) + $n[1]);", "2b"},
    {"array_param", "proc int total(int $a[]) { int $t = 0; for ($v in $a) $t += $v; return $t; } print (total({1, 2, 3}));", "6"},
    {"recursion", "proc int fact(int $n) { if ($n <= 1) return 1; return $n * fact($n - 1); } print fact(10);", "3628800"},
    {"command_syntax_call", "proc show(string $a, int $b) { print ($a + \"/\" + $b); } show hello 007;", "hello/7"},
    {"word_keeps_spelling_for_string", "proc show(string $a) { print $a; } show 007;", "007"},
    {"procs_hoisted", "print (later()); proc int later() { return 5; }", "5"},
    {"global_visible_in_proc", "global int $g = 3; proc int readG() { global int $g; return $g; } print (readG());", "3"},
    {"global_written_in_proc", "global string $gs; proc setG() { global string $gs; $gs = \"set\"; } setG(); print $gs;", "set"},
    {"global_redeclare_keeps_value", "global int $k = 4; global int $k; global int $k = 9; print $k;", "4"},
    {"proc_locals_are_fresh", "proc int counter() { int $c; $c++; return $c; } counter(); print (counter());", "1"},
    {"return_without_value_stops", "proc p() { print \"a\"; return; print \"b\"; } p();", "a"},
    {"missing_return_gives_zero", "proc int z(int $x) { if ($x) return 5; } print (z(0));", "0"},
    {"catch_returns_one_and_continues", "int $r = catchQuiet(error(\"bad\")); print $r; print (catchQuiet(print(\"\")));", "10"},
};
// Arguments convert to parameter types, so f("3", 7) passes int 3 and string "7" and returns "73";
// a command-syntax word keeps its spelling "007" for a string parameter but becomes 7 for an int;
// procedures are defined before the text runs, so later() can be called above its definition; a
// global redeclared with an initializer keeps its first value, 4.
INSTANTIATE_TEST_SUITE_P(Procs, ProgramTest, ::testing::ValuesIn(kProcs),
                         CaseName());

// Built-in procedures.
const Program kBuiltins[] = {
    {"size_of_string", "print (size(\"hello\"));", "5"},
    {"tokenize_blanks", "string $b[]; int $n = tokenize(\"  a b\\tc \", $b); print ($n + $b[2]);", "3c"},
    {"tokenize_separators", "string $b[]; tokenize \"a|b||c\" \"|\" $b; print (stringArrayToString($b, \",\"));", "a,b,c"},
    {"substitute_first", "print (substitute(\"o+\", \"foo boo\", \"0\"));", "f0 boo"},
    {"substituteAllString", "print (substituteAllString(\"a.b.c\", \".\", \"::\"));", "a::b::c"},
    {"match", "print (match(\"[0-9]+\", \"pCube12.vtx\"));", "12"},
    {"gmatch", "print (gmatch(\"pCube1\", \"pC*\")); print (gmatch(\"pCube1\", \"?Cube[0-9]\")); print (gmatch(\"x\", \"y*\"));", "110"},
    {"starts_ends", "print (startsWith(\"pCube1\", \"pC\")); print (endsWith(\"pCube1\", \"e1\")); print (endsWith(\"a\", \"ab\"));", "110"},
    {"strcmp", "print (strcmp(\"a\", \"b\")); print (strcmp(\"b\", \"b\"));", "-10"},
    {"case", "print (toupper(\"aB\") + tolower(\"Cd\"));", "ABcd"},
    {"strip", "print (\"[\" + strip(\"  x y \\n\") + \"]\");", "[x y]"},
    {"substring", "print (substring(\"hello\", 2, 4)); print (substring(\"hello\", 4, 99));", "elllo"},
    {"string_array_helpers",
     "string $a[] = {\"a\", \"b\", \"a\", \"c\"}; print (stringArrayContains(\"c\", $a)); "
     "print (stringArrayToString(stringArrayRemoveDuplicates($a), \"\")); "
     "print (stringArrayToString(stringArrayRemove({\"a\"}, $a), \"\"));",
     "1abcbc"},
    {"sort", "print (stringArrayToString(sort({\"b\", \"c\", \"a\"}), \"\")); int $s[] = sort({3, 1, 2}); print $s[0];", "abc1"},
    {"math", "print (abs(-5)); print (min(2, 3)); print (max(2.5, 1)); print (floor(-1.5)); print (ceil(1.2));", "522.5-22"},
    {"roots_powers", "print (sqrt(16)); print (pow(2, 10));", "41024"},
    {"trig_in_radians", "print (sin(0)); print (cos(0)); print (floor(rad_to_deg(deg_to_rad(90)) + 0.5)); print (sind(90));", "01901"},
    {"clamp_sign", "print (clamp(0, 1, 3)); print (sign(-2));", "1-1"},
    {"vector_functions", "print (mag(<<3, 0, 4>>)); print \"|\"; print (unit(<<0, 0, 2>>)); print \"|\"; print (dot(<<1, 2, 3>>, <<1, 1, 1>>)); print \"|\"; print (cross(<<0, 1, 0>>, <<0, 0, 1>>));",
     "5|0 0 1|6|1 0 0"},
    {"seeded_rand_repeats", "seed 7; float $a = rand(10); seed 7; float $b = rand(10); print ($a == $b); print ($a >= 0 && $a < 10);", "11"},
    {"trunc", "print (trunc(-2.7));", "-2"},
    {"exists_and_whatIs", "global proc myP() {} print (exists(\"myP\")); print (exists(\"size\")); print (exists(\"nothing\")); print (whatIs(\"size\"));",
     "110Command"},
    {"eval_string_and_result", "int $r = eval(\"1 + 2\"); print $r; eval \"print 5\";", "35"},
    {"eval_command_form", "eval print \"x\";", "x"},
    {"print_array_one_per_line", "print {\"a\", \"b\"};", "a\nb\n"},
};
// tokenize drops empty pieces, so "a|b||c" split on "|" gives three items; substitute replaces
// only the first match of its regular expression; substring counts from 1 and includes both ends,
// so 2 to 4 of "hello" is "ell", and an end past the length stops at the last character; strcmp
// prints -1 then 0, which reads as "-10"; whatIs calls a built-in a Command.
INSTANTIATE_TEST_SUITE_P(Builtins, ProgramTest, ::testing::ValuesIn(kBuiltins),
                         CaseName());

}  // namespace
}  // namespace loom::mel::testing
