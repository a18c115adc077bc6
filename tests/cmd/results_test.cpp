// Command results through every executeCommand form, MCommandResult, echo and the command log.

#include <gmock/gmock.h>

#include <maya/MCommandResult.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

#include "cmd/command_registry.h"
#include "cmd/mel_runner.h"
#include "cmd_fixture.h"
#include "test_commands.h"

using ::testing::ElementsAre;

namespace {

// testResult -t <kind>: sets a result of that kind through MPxCommand's statics.
class ResultCommand : public MPxCommand {
 public:
  static void* creator() { return new ResultCommand; }
  static MSyntax newSyntax() {
    MSyntax syntax;
    syntax.addFlag("t", "type", MSyntax::kString);
    return syntax;
  }
  // Clears any earlier result and then sets one by kind. A kind with no branch, such as "none",
  // leaves the result empty, and only "fail" makes the command fail.
  MStatus doIt(const MArgList& args) override {
    // Parsed without a status. A missing -t gives an empty kind, which matches no branch.
    const MString kind = MArgDatabase(syntax(), args).flagArgumentString("t", 0);
    clearResult();
    if (kind == "int") setResult(7);
    if (kind == "bool") setResult(true);
    if (kind == "double") setResult(2.5);
    if (kind == "string") setResult(MString("text"));
    if (kind == "ints") setResult(MIntArray(std::vector<int>{1, 2, 3}.data(), 3));
    if (kind == "doubles") setResult(MDoubleArray(std::vector<double>{0.5, 1.5}.data(), 2));
    if (kind == "strings") {
      const MString items[] = {"a", "b"};
      setResult(MStringArray(items, 2));
    }
    if (kind == "append") {
      setResult(MString("first"));
      appendToResult("second");
      // Captured while the command runs, because the test checks them after the call returns.
      seenType = currentResultType();
      seenArray = isCurrentResultArray();
    }
    if (kind == "nested") {
      setResult(1);
      // The nested testResult sets a string result of its own. Reading the int afterwards shows
      // that this call's result is still 1.
      MGlobal::executeCommand("testResult -t string");  // a nested call has a result of its own
      seenInt = currentIntResult();
    }
    if (kind == "fail") return MS::kFailure;
    return MS::kSuccess;
  }
  // Static, so the values outlive the command object that the test ran.
  static inline MResultType seenType = kNoArg;
  static inline bool seenArray = false;
  static inline int seenInt = 0;
};

// Answers with the name its factory gave it, after deregistering itself when asked to.
class NamedCommand : public MPxCommand {
 public:
  // Each object gets its name and whether to deregister itself from the factory that made it.
  NamedCommand(std::string name, bool leaveWhileRunning) : name_(std::move(name)), leave_(leaveWhileRunning) {}
  MStatus doIt(const MArgList&) override {
    // Deregisters its own name while running, and then still answers with its own copy of that
    // name.
    if (leave_) loom::cmd::deregisterCommand(name_.c_str());
    setResult(MString(name_.c_str()));
    return MS::kSuccess;
  }

 private:
  std::string name_;
  bool leave_;
};

class ResultsTest : public CmdTest {
 protected:
  // registerTestCommands supplies testAdd, testRun and the Probe counters used below.
  void SetUp() override {
    CmdTest::SetUp();
    registerTestCommands();
    ASSERT_TRUE(loom::cmd::registerCommand("testResult", ResultCommand::creator, ResultCommand::newSyntax));
  }
};

TEST_F(ResultsTest, EachFormReadsItsOwnKindOfResult) {
  int i = 0;
  EXPECT_TRUE(MGlobal::executeCommand("testResult -t int", i));
  EXPECT_EQ(i, 7);
  EXPECT_TRUE(MGlobal::executeCommand("testResult -t bool", i));
  // A bool result reads into an int as 1.
  EXPECT_EQ(i, 1);
  double d = 0.0;
  EXPECT_TRUE(MGlobal::executeCommand("testResult -t double", d));
  EXPECT_DOUBLE_EQ(d, 2.5);
  EXPECT_TRUE(MGlobal::executeCommand("testResult -t int", d));  // an int reads as a double
  EXPECT_DOUBLE_EQ(d, 7.0);
  MString s;
  EXPECT_TRUE(MGlobal::executeCommand("testResult -t string", s));
  EXPECT_EQ(s, MString("text"));
  MIntArray ints;
  EXPECT_TRUE(MGlobal::executeCommand("testResult -t ints", ints));
  ASSERT_EQ(ints.length(), 3u);
  EXPECT_EQ(ints[2], 3);
  MDoubleArray doubles;
  EXPECT_TRUE(MGlobal::executeCommand("testResult -t doubles", doubles));
  ASSERT_EQ(doubles.length(), 2u);
  EXPECT_DOUBLE_EQ(doubles[1], 1.5);
  MStringArray strings;
  EXPECT_TRUE(MGlobal::executeCommand("testResult -t strings", strings));
  ASSERT_EQ(strings.length(), 2u);
  EXPECT_EQ(strings[1], MString("b"));
  MCommandResult any;
  EXPECT_TRUE(MGlobal::executeCommand("testResult -t doubles", any));
  EXPECT_EQ(any.resultType(), MCommandResult::kDoubleArray);
  EXPECT_TRUE(any.getResult(doubles));
  // The string form turns the int result 7 into "7".
  EXPECT_EQ(MGlobal::executeCommandStringResult("testResult -t int"), MString("7"));
}

TEST_F(ResultsTest, AFailedCommandOrAMismatchedResultLeavesTheVariableAsItWas) {
  int i = -1;
  // In order: the command fails, the command does not exist, a string result into an int, and no
  // result at all. Each returns false and leaves i at -1.
  EXPECT_FALSE(MGlobal::executeCommand("testResult -t fail", i));
  EXPECT_FALSE(MGlobal::executeCommand("noSuchCommand", i));
  EXPECT_FALSE(MGlobal::executeCommand("testResult -t string", i));
  EXPECT_FALSE(MGlobal::executeCommand("testResult -t none", i));
  EXPECT_EQ(i, -1);
  MString s("keep");
  EXPECT_FALSE(MGlobal::executeCommand("testResult -t int", s));
  // A query on a window that does not exist fails and leaves s as "keep".
  EXPECT_FALSE(MGlobal::executeCommand("window -q -t noSuchWindow", s));
  EXPECT_EQ(s, MString("keep"));
  MStringArray strings(1, "keep");
  // An int-array result is not converted to strings, so the array keeps its one element.
  EXPECT_FALSE(MGlobal::executeCommand("testResult -t ints", strings));
  EXPECT_EQ(strings.length(), 1u);
  MCommandResult any;
  EXPECT_FALSE(any.getResult(i));  // empty
  MStatus status;
  // A failure in the string form returns an empty MString and reports only through status.
  EXPECT_EQ(MGlobal::executeCommandStringResult("testResult -t fail", false, false, &status), MString());
  EXPECT_FALSE(status);
}

TEST_F(ResultsTest, AppendingMakesAnArrayAndNestedCallsKeepTheirOwnResult) {
  MStringArray strings;
  // The appended string turns "first" into a two-element array. During the run the result type was
  // kString and it was already an array.
  ASSERT_TRUE(MGlobal::executeCommand("testResult -t append", strings));
  EXPECT_EQ(strings.length(), 2u);
  EXPECT_EQ(ResultCommand::seenType, MPxCommand::kString);
  EXPECT_TRUE(ResultCommand::seenArray);
  int i = 0;
  // The outer call's int result of 1 survives the nested call's string result.
  ASSERT_TRUE(MGlobal::executeCommand("testResult -t nested", i));
  EXPECT_EQ(i, 1);
  EXPECT_EQ(ResultCommand::seenInt, 1);
}

TEST_F(ResultsTest, TheLogKeepsEveryTextWithItsFlagsAndDisplayEchoes) {
  MGlobal::executeCommand("testResult -t int", true, false);
  MGlobal::executeCommand("testRun -u 1 -c \"testAdd -n 2\"", false, false);
  MGlobal::executeCommand("bogus -x", false, true);
  using Entry = loom::cmd::CommandLogEntry;
  const auto& log = loom::cmd::commandLog().entries();
  // Four entries, because the testAdd that testRun runs inside is logged as well, with undo on
  // from its -u 1. The unknown "bogus" is logged too. Only the first call echoes, and only its
  // result "7" is shown.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], (Entry{"testResult -t int", true, false, Entry::Origin::Execute}));
  EXPECT_EQ(log[1], (Entry{"testRun -u 1 -c \"testAdd -n 2\"", false, false, Entry::Origin::Execute}));
  EXPECT_EQ(log[2], (Entry{"testAdd -n 2", false, true, Entry::Origin::Execute}));
  EXPECT_EQ(log[3], (Entry{"bogus -x", false, true, Entry::Origin::Execute}));
  EXPECT_THAT(loom::messageTexts(loom::MessageKind::Echo), ElementsAre("testResult -t int"));
  EXPECT_THAT(loom::messageTexts(loom::MessageKind::Result), ElementsAre("7"));
}

TEST_F(ResultsTest, IdleCommandsWaitForTheIdleLoopAndRunWithUndoOn) {
  // Queued rather than run: Probe::value stays 0 until runIdleCommands runs the queue and returns
  // how many it ran.
  ASSERT_TRUE(MGlobal::executeCommandOnIdle("testAdd -n 3"));
  EXPECT_EQ(Probe::value, 0);
  EXPECT_EQ(loom::cmd::runIdleCommands(), 1u);
  EXPECT_EQ(Probe::value, 3);
  EXPECT_EQ(runInt("undoInfo -q"), 1);
  // The queue is empty after one pass, so a second pass runs nothing.
  EXPECT_EQ(loom::cmd::runIdleCommands(), 0u);
  EXPECT_EQ(loom::cmd::commandLog().entries().front().origin, loom::cmd::CommandLogEntry::Origin::Idle);
}

TEST_F(ResultsTest, RegistrationRefusesDuplicatesAndUnknownNames) {
  // In order: a name already taken, a built-in name, a null creator, and deregistering a name
  // never registered.
  EXPECT_EQ(loom::cmd::registerCommand("testAdd", AddCommand::creator), MS::kInvalidParameter);
  EXPECT_EQ(loom::cmd::registerCommand("undo", AddCommand::creator), MS::kInvalidParameter);
  EXPECT_EQ(loom::cmd::registerCommand("x", nullptr), MS::kInvalidParameter);
  EXPECT_EQ(loom::cmd::deregisterCommand("neverRegistered"), MS::kNotFound);
  // Run with undo on: two testAdd calls, then one undo.
  ASSERT_TRUE(run("testAdd; testAdd; undo", true));
  ASSERT_TRUE(loom::cmd::deregisterCommand("testAdd"));
  EXPECT_EQ(runInt("undoInfo -q"), 0);  // the queue went with the command's code
  EXPECT_EQ(runInt("undoInfo -q -rqe"), 1);
  // Both testAdd objects that the undo queue kept were deleted when the command was deregistered.
  EXPECT_EQ(Probe::destroyed, 2);
  // Zeroes the Probe counters, so the doIts check below counts only the call after deregistration.
  Probe::reset();
  EXPECT_FALSE(loom::cmd::commandExists("testAdd"));
  EXPECT_FALSE(run("testAdd"));
  EXPECT_EQ(Probe::doIts, 0);
}

// A command (or its plug-in) may go while its factory is still making it, or while it runs: the call
// finishes with what its factory holds, and the name is free afterwards.
TEST_F(ResultsTest, ACommandDeregisteredWhileBeingMadeOrRunningStillFinishesItsCall) {
  struct Case {
    const char* name;  // longer than a short string, so a freed factory's copy would not survive
    bool whileMade;
  };
  for (const Case& c : {Case{"testLeavesWhileItIsBeingMade", true}, Case{"testLeavesWhileItIsRunning", false}}) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    const bool whileMade = c.whileMade;
    // Registered straight into the registry with a lambda factory and no syntax, so the factory
    // can deregister its own name.
    ASSERT_TRUE(loom::cmd::hostState().registry().add(
        name,
        [name, whileMade]() -> MPxCommand* {
          // In the made case, the name goes before the command object exists. Otherwise the
          // command removes itself in doIt.
          if (whileMade) loom::cmd::deregisterCommand(name.c_str());
          return new NamedCommand(name, !whileMade);
        },
        nullptr, false));
    // The call still answers with its name in both cases. Afterwards the name is gone, and calling
    // it fails.
    EXPECT_EQ(runString(name), name);
    EXPECT_FALSE(loom::cmd::commandExists(name.c_str()));
    EXPECT_FALSE(run(name));
  }
}

TEST_F(ResultsTest, HelpPrintsTheSchemaDispatchChecksAgainst) {
  // help reads the same schema that dispatch checks arguments against, showing each flag's short
  // and long name, its type and whether it may repeat.
  const std::string text = runString("help testRun");
  EXPECT_THAT(text, ::testing::HasSubstr("Synopsis: testRun [flags]"));
  EXPECT_THAT(text, ::testing::HasSubstr("-c        -command String  (multi-use)"));
  EXPECT_THAT(text, ::testing::HasSubstr("-u        -undo on|off"));
  EXPECT_THAT(runString("help undoInfo"), ::testing::HasSubstr("Command modes: query"));
  EXPECT_FALSE(run("help noSuchCommand"));
}

}  // namespace
