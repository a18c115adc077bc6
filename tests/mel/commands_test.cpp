// How calls reach the command layer: the arguments as written in both syntaxes, results, failures,
// backquotes and the call context.

#include "mel_fixture.h"

namespace loom::mel::testing {
namespace {

// Fixture whose fake host answers each registered name: addReturning gives back a fixed Value, and
// "fail" reports failure. Tests then read the calls as described strings from host.calls and the
// call contexts from host.contexts.
class CommandTest : public MelTest {
protected:
    CommandTest() {
        for (const char* name : {"select", "polyEditUV", "setAttr", "ktSetCommands", "move", "polyCube", "undoInfo"})
            host.addReturning(name, Value());
        // ls always returns these two names, whatever its flags, so the backquote tests can count
        // 2 and index pSphere1 at position 1; window returns 1, which makes `window -ex ...` true
        // in an if.
        host.addReturning("ls", Value(std::vector<std::string>{"pCube1", "pSphere1"}));
        host.addReturning("window", Value(1));
        host.add("fail", [](const std::vector<CommandArg>&, const CallContext&) { return CommandOutcome::failure(); });
    }
};

// One parse case: the MEL text and the single call it must produce. Literal words carry a <type>
// suffix, values from expressions are written <type:value>, and flags appear bare.
struct ArgCase {
    const char* text;
    const char* call;  // as describeCall writes it
};

class CommandArgsTest : public CommandTest, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(CommandArgsTest, ReachTheHostAsWritten) {
    run(GetParam().text);
    // Exactly one host call per case, so an argument split or merged wrongly shows up as a count
    // mismatch before the string compare.
    ASSERT_EQ(host.calls.size(), 1u) << GetParam().text;
    EXPECT_EQ(host.calls[0], GetParam().call);
}

// Numbers after a dash stay values, not flags: "-5" is <int>, "-0" is <int>, ".1" and "1e-3" are
// <float>, and "nan" is a plain string. In function syntax, quoted "-r" and "-x" become flags, but
// the number -5 stays <int:-5>.
const ArgCase kArgCases[] = {
    // flags, words and numbers in command syntax
    {"select -r pCube1;", "select -r pCube1<string>"},
    {"select -d", "select -d"},
    {"select -r |grp|pCube1.f[0:3] pCube1.map[2];", "select -r |grp|pCube1.f[0:3]<string> pCube1.map[2]<string>"},
    {"move -r -5 .1 1e-3;", "move -r -5<int> .1<float> 1e-3<float>"},
    {"move -1.25e-07 1e+21 -0;", "move -1.25e-07<float> 1e+21<float> -0<int>"},
    {"ktSetCommands -ms storeValues;", "ktSetCommands -ms storeValues<string>"},
    {"polyEditUV -r true -u 1 pCube1.map[0:7];", "polyEditUV -r true<string> -u 1<int> pCube1.map[0:7]<string>"},
    {"setAttr pCube1.tx nan;", "setAttr pCube1.tx<string> nan<string>"},
    {"undoInfo -ock", "undoInfo -ock"},
    {"  select   -r\n   pCube1  ;  ", "select -r pCube1<string>"},
    // expressions as arguments
    {"string $n = \"pCube1\"; select -r $n;", "select -r <string:pCube1>"},
    {"string $n = \"pCube\"; setAttr ($n + \"1.tx\") 5;", "setAttr <string:pCube1.tx> 5<int>"},
    {"select -r \"a b\";", "select -r <string:a b>"},
    {"string $objs[] = {\"a\", \"b\"}; select -r $objs;", "select -r <string[]:a,b>"},
    {"select -r {\"x\", \"y\"};", "select -r <string[]:x,y>"},
    {"int $i = 2; move -r ($i * 2) <<1, 2, 3>>;", "move -r <int:4> <vector:1 2 3>"},
    // function syntax: string arguments that look like flags become flags
    {"select(\"-r\", \"pCube1\");", "select -r <string:pCube1>"},
    {"move(-5, \"-x\");", "move <int:-5> -x"},
};
INSTANTIATE_TEST_SUITE_P(Syntax, CommandArgsTest, ::testing::ValuesIn(kArgCases));

TEST_F(CommandTest, ResultsFlowIntoVariablesThroughBackquotes) {
    // size of the two ls names is 2, and "2" + "pSphere1" prints as shown; size(`ls`) + 1 gives 3.
    EXPECT_EQ(run("string $sel[] = `ls -sl`; print (size($sel) + $sel[1]);"), "2pSphere1");
    EXPECT_EQ(run("if (`window -ex kt_modeling_ui`) print \"open\";"), "open");
    EXPECT_EQ(host.calls.back(), "window -ex kt_modeling_ui<string>");
    EXPECT_EQ(run("print (size(`ls`) + 1);"), "3");
}

TEST_F(CommandTest, EvaluateReturnsTheLastStatementsValue) {
    Value result;
    // The third argument receives the value of the last statement. For the pinned case that is the
    // procedure's return after its definition.
    ASSERT_TRUE(interp.evaluate("ls -sl", {}, &result));
    EXPECT_EQ(result, Value(std::vector<std::string>{"pCube1", "pSphere1"}));
    ASSERT_TRUE(interp.evaluate("window -ex foo;", {}, &result));
    EXPECT_EQ(result, Value(1));
    ASSERT_TRUE(interp.evaluate("global proc string[] pinned() { return {\"p1\"}; } pinned", {}, &result));
    EXPECT_EQ(result, Value(std::vector<std::string>{"p1"}));
}

TEST_F(CommandTest, FailingCommandStopsTheScriptAndKeepsTheResult) {
    // A failing evaluation leaves the result untouched, so it must still hold 42, and "b" is never
    // printed.
    Value result(42);
    EXPECT_FALSE(interp.evaluate("print \"a\"; fail; print \"b\";", {}, &result));
    EXPECT_EQ(out.printed, "a");
    EXPECT_EQ(result, Value(42));
    // The command reports its own error; the interpreter adds nothing.
    EXPECT_TRUE(out.errors.empty());
}

TEST_F(CommandTest, CatchContinuesAfterAFailingCommandAndTellsQuietness) {
    // Each catch form yields 1 for a failure, and the script goes on. contexts[0] is the plain
    // catch (not quiet), and contexts[1] is catchQuiet (quiet).
    EXPECT_EQ(run("print (catch(`fail`)); print (catchQuiet(`fail -x`)); print \"after\";"), "11after");
    ASSERT_EQ(host.contexts.size(), 2u);
    EXPECT_FALSE(host.contexts[0].quiet);
    EXPECT_TRUE(host.contexts[1].quiet);
}

TEST_F(CommandTest, CatchTakesAnExpressionWithOrWithoutABlank) {
    EXPECT_EQ(run("int $r = catch (`fail`); print $r; catchQuiet (`fail`); print \"on\";"), "1on");
}

TEST_F(CommandTest, NothingReturnedStoresTheZeroValue) {
    host.addReturning("nothing", Value());
    // Backquoted nothing into declared variables stores each type's zero: an empty array, "" and
    // 0.
    EXPECT_EQ(run("string $a[] = `nothing`; string $s = `nothing`; int $i = `nothing`; print (size($a) + \"[\" + $s + \"]\" + $i);"),
              "0[]0");
    // With no declared type, the same empty value cannot be assigned and evaluation fails with
    // this error.
    EXPECT_FALSE(interp.evaluate("$fresh = `nothing`;"));
    EXPECT_EQ(out.errors.back(), "line 1: The value assigned is empty: the command or procedure returns nothing");
}

TEST_F(CommandTest, ContextCarriesTheLineOfTheCall) {
    run("print \"x\";\n\nselect -r a;\nint $i = 1;\nselect -r `ls`;");
    ASSERT_EQ(host.contexts.size(), 3u);
    EXPECT_EQ(host.contexts[0].line, 3);
    EXPECT_EQ(host.contexts[2].line, 5);
    EXPECT_EQ(host.contexts[0].interpreter, &interp);
    EXPECT_EQ(host.contexts[0].location(), "line 3: ");
}

TEST_F(CommandTest, CommandsMayRunMelAgain) {
    // runner evaluates its first argument through the context's interpreter. The nested text
    // redeclares the global $depth to reach it, and its last statement, 7, becomes the command's
    // value. If the nested evaluation fails, runner fails, which stops the outer script.
    host.add("runner", [](const std::vector<CommandArg>& args, const CallContext& ctx) {
        Value v;
        const bool ok = ctx.interpreter->evaluate(args.at(0).asString(), {}, &v);
        return ok ? CommandOutcome::success(v) : CommandOutcome::failure();
    });
    EXPECT_EQ(run("global int $depth = 0; int $r = `runner \"global int $depth; $depth += 1; 7\"`; print ($r + \" \" + $depth);"), "7 1");
    out.printed.clear();
    EXPECT_FALSE(interp.evaluate("runner \"error boom\"; print \"not reached\";"));
    EXPECT_EQ(out.printed, "");
}

TEST_F(CommandTest, UnknownNameFailsWithAClearError) {
    // Command syntax and function syntax report the same missing-procedure error.
    EXPECT_FALSE(interp.evaluate("noSuchThing -q;"));
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0], "line 1: Cannot find procedure \"noSuchThing\".");
    EXPECT_FALSE(interp.evaluate("int $x = noSuchFunc(1);"));
    EXPECT_EQ(out.errors.back(), "line 1: Cannot find procedure \"noSuchFunc\".");
}

TEST_F(CommandTest, ProceduresShadowCommandsOfTheSameName) {
    // The global proc named select takes the call, so the host must receive nothing.
    run("global proc select(string $a, string $b) { print (\"proc:\" + $a + $b); }");
    EXPECT_EQ(run("select -r pCube1;"), "proc:-rpCube1");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(CommandTest, CallProcReachesProceduresBuiltinsAndCommands) {
    run("global proc int twice(int $x) { return 2 * $x; }");
    Value result;
    // Value("21") is passed to an int parameter and doubled to 42. The same callProc reaches the
    // size builtin and the select command, and wrong arity is an error without a line prefix.
    ASSERT_TRUE(interp.callProc("twice", {Value("21")}, &result));
    EXPECT_EQ(result, Value(42));
    ASSERT_TRUE(interp.callProc("size", {Value("abc")}, &result));
    EXPECT_EQ(result, Value(3));
    ASSERT_TRUE(interp.callProc("select", {Value("-r"), Value("a")}, &result));
    EXPECT_EQ(host.calls.back(), "select -r <string:a>");
    EXPECT_FALSE(interp.callProc("twice", {}, &result));
    EXPECT_EQ(out.errors.back(), "Wrong number of arguments on call to twice: 0 given, 1 expected.");
}

TEST_F(CommandTest, RepeatedTextIsParsedOnce) {
    // Parsed texts are cached by their text: five identical runs leave one entry and a new text
    // adds a second, while every run still calls the host, six in all.
    interp.clearParseCache();
    for (int i = 0; i < 5; ++i) run("select -r pCube1;");
    EXPECT_EQ(interp.cachedParseCount(), 1u);
    run("select -r pCube2;");
    EXPECT_EQ(interp.cachedParseCount(), 2u);
    EXPECT_EQ(host.calls.size(), 6u);
}

}  // namespace
}  // namespace loom::mel::testing
