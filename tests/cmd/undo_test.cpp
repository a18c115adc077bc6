// The undo queue: which commands become steps, chunks, undo and redo, and undoInfo.

#include <gmock/gmock.h>

#include "cmd/host_command.h"
#include "cmd/undo_queue.h"
#include "cmd_fixture.h"
#include "test_commands.h"

namespace {

// registerTestCommands also zeroes Probe, so every case starts from value 0 and no destroyed
// objects.
class UndoTest : public CmdTest {
 protected:
  void SetUp() override {
    CmdTest::SetUp();
    registerTestCommands();
  }
  // undoInfo -q with no other flag answers the number of steps on the undo queue.
  static int queueLength() { return runInt("undoInfo -q"); }
};

TEST_F(UndoTest, UndoAndRedoReplayAnUndoableCommand) {
  ASSERT_TRUE(run("testAdd -n 5", true));
  ASSERT_TRUE(run("testAdd -n 2", true));
  EXPECT_EQ(Probe::value, 7);
  EXPECT_EQ(queueLength(), 2);
  EXPECT_EQ(runString("undoInfo -q -un"), "testAdd -n 2");

  ASSERT_TRUE(run("undo"));
  EXPECT_EQ(Probe::value, 5);
  // The undoIt ran while MGlobal reported an undo in progress.
  EXPECT_TRUE(Probe::sawUndoing);
  EXPECT_EQ(runString("undoInfo -q -rn"), "testAdd -n 2");
  ASSERT_TRUE(run("undo"));
  EXPECT_EQ(Probe::value, 0);
  // -uqe answers 1 once both steps are undone and nothing is left to undo.
  EXPECT_EQ(runInt("undoInfo -q -uqe"), 1);
  ASSERT_TRUE(run("redo"));
  ASSERT_TRUE(run("redo"));
  EXPECT_EQ(Probe::value, 7);
  EXPECT_EQ(runInt("undoInfo -q -rqe"), 1);
  // Value 7 came from four applications (two doIts, two redos), but Probe counts only two doIts.
  EXPECT_EQ(Probe::doIts, 2);  // redo replays through redoIt, never doIt
}

TEST_F(UndoTest, OnlyUndoableCommandsRunWithUndoOnAreRecorded) {
  ASSERT_TRUE(run("testAdd -n 1", false));   // undo off: run but not recorded
  ASSERT_TRUE(run("testAdd -n 10", true));   // recorded
  ASSERT_FALSE(run("testAdd -fail", true));  // failed doIt: never queued
  // testRun is not undoable and runs its inner testAdd with undo off, so neither becomes a step.
  ASSERT_TRUE(run("testRun -c \"testAdd -n 100\"", true));  // undo off inside: not recorded
  EXPECT_EQ(Probe::value, 111);
  EXPECT_EQ(queueLength(), 1);
  // Destroyed at once: the undo-off add, the failed add, both testRun objects' inner add and testRun.
  EXPECT_EQ(Probe::destroyed, 4);
  // Only the "-n 10" step is queued: 111 minus 10 gives 101.
  ASSERT_TRUE(run("undo"));
  EXPECT_EQ(Probe::value, 101);
}

TEST_F(UndoTest, ACommandRunWithUndoOnInsideANonUndoableCommandIsOneStep) {
  // The outer run has undo off, but -u on gives the inner testAdd undo, and it becomes a step
  // under its own text.
  ASSERT_TRUE(run("testRun -u on -c \"testAdd -n 3\"", false));
  EXPECT_EQ(Probe::value, 3);
  EXPECT_EQ(queueLength(), 1);
  EXPECT_EQ(runString("undoInfo -q -un"), "testAdd -n 3");
  ASSERT_TRUE(run("undo"));
  EXPECT_EQ(Probe::value, 0);
}

TEST_F(UndoTest, CommandsOfOneTextAreSeparateStepsUnlessAChunkIsOpen) {
  ASSERT_TRUE(run("testAdd -n 1; testAdd -n 2", true));
  EXPECT_EQ(queueLength(), 2);
  // The chunk wraps the two adds into one step: 2 steps plus 1 gives 3. Undoing it removes 4 and
  // 8, so 15 becomes 3.
  ASSERT_TRUE(run("undoInfo -ock; testAdd -n 4; testAdd -n 8; undoInfo -cck", true));
  EXPECT_EQ(queueLength(), 3);
  EXPECT_EQ(Probe::value, 15);
  ASSERT_TRUE(run("undo"));
  EXPECT_EQ(Probe::value, 3);
  ASSERT_TRUE(run("redo"));
  EXPECT_EQ(Probe::value, 15);
}

TEST_F(UndoTest, ChunksNestAndCloseIntoOneStepAcrossSeparateRuns) {
  // -chunkName sets the name the closed chunk shows as its undo name.
  ASSERT_TRUE(run("undoInfo -openChunk -chunkName gesture"));
  ASSERT_TRUE(run("testAdd -n 1", true));
  ASSERT_TRUE(run("undoInfo -ock"));
  ASSERT_TRUE(run("testAdd -n 2", true));
  ASSERT_TRUE(run("undoInfo -cck"));
  EXPECT_EQ(queueLength(), 0);  // still inside the outer chunk
  // Undo is refused while a chunk is open.
  EXPECT_FALSE(run("undo"));    // not while a chunk is open
  ASSERT_TRUE(run("undoInfo -closeChunk"));
  EXPECT_EQ(queueLength(), 1);
  EXPECT_EQ(runString("undoInfo -q -undoName"), "gesture");
  ASSERT_TRUE(run("undo"));
  EXPECT_EQ(Probe::value, 0);
  EXPECT_FALSE(run("undoInfo -cck"));  // nothing open
  // An empty chunk makes no step.
  ASSERT_TRUE(run("undoInfo -ock; undoInfo -cck"));
  EXPECT_EQ(queueLength(), 0);
}

TEST_F(UndoTest, ANewStepClearsTheRedoList) {
  ASSERT_TRUE(run("testAdd -n 1", true));
  ASSERT_TRUE(run("testAdd -n 2", true));
  ASSERT_TRUE(run("undo"));
  EXPECT_EQ(runInt("undoInfo -q -rqe"), 0);
  ASSERT_TRUE(run("testAdd -n 4", true));
  EXPECT_EQ(runInt("undoInfo -q -rqe"), 1);
  ASSERT_TRUE(run("redo"));  // nothing to redo: a warning only
  EXPECT_EQ(Probe::value, 5);
  // The refused redo leaves a warning in the message log.
  EXPECT_FALSE(loom::messageTexts(loom::MessageKind::Warning).empty());
}

TEST_F(UndoTest, TheStateSwitchStopsRecordingAndFlushesUnlessAskedNotTo) {
  ASSERT_TRUE(run("testAdd", true));
  // Turning the state off without flush keeps the one existing step, and the next testAdd is not
  // recorded.
  ASSERT_TRUE(run("undoInfo -stateWithoutFlush off"));
  EXPECT_EQ(runInt("undoInfo -q -state"), 0);
  ASSERT_TRUE(run("testAdd", true));
  EXPECT_EQ(queueLength(), 1);
  ASSERT_TRUE(run("undoInfo -swf on"));
  ASSERT_TRUE(run("testAdd", true));
  EXPECT_EQ(queueLength(), 2);
  // -st 0, unlike -swf, flushes the queue as it turns recording off.
  ASSERT_TRUE(run("undoInfo -st 0"));
  EXPECT_EQ(queueLength(), 0);
  // flushUndo empties the queue even with recording on.
  ASSERT_TRUE(run("undoInfo -st 1; testAdd; flushUndo", true));
  EXPECT_EQ(queueLength(), 0);
}

TEST_F(UndoTest, AFiniteQueueForgetsItsOldestSteps) {
  // Length 2 with infinity off keeps two steps; the third add pushes out the "-n 1" step.
  ASSERT_TRUE(run("undoInfo -infinity off -length 2"));
  EXPECT_EQ(runInt("undoInfo -q -length"), 2);
  EXPECT_EQ(runInt("undoInfo -q -infinity"), 0);
  ASSERT_TRUE(run("testAdd -n 1; testAdd -n 2; testAdd -n 4", true));
  EXPECT_EQ(queueLength(), 2);
  ASSERT_TRUE(run("undo; undo; undo"));
  // Only the 4 and 2 steps can be undone, so 7 drops to 1.
  EXPECT_EQ(Probe::value, 1);
}

TEST_F(UndoTest, UndoingRecordsNothingAndPrintQueueListsTheSteps) {
  ASSERT_TRUE(run("testAdd -n 1; testAdd -n 2", true));
  // The undo itself records no step: the queue goes from 2 to 1.
  ASSERT_TRUE(run("undo", true));
  EXPECT_EQ(queueLength(), 1);
  ASSERT_TRUE(run("undoInfo -pq"));
  // Each queued step prints indented, as its number, a colon and its text.
  EXPECT_THAT(loom::messageTexts(loom::MessageKind::Info), ::testing::Contains("  1: testAdd -n 1"));
}

TEST_F(UndoTest, AFinalizedToolCommandBecomesAStepUnderItsOwnText) {
  // The object is queued without doIt ever running, so its amount stays at the default 1.
  auto* command = new AddCommand;
  command->setCommandString("myTool -stroke 3");
  ASSERT_TRUE(loom::cmd::queueFinalizedCommand(command));
  EXPECT_EQ(runString("undoInfo -q -un"), "myTool -stroke 3");
  ASSERT_TRUE(run("undo"));
  // Undo subtracts that default 1 from 0, giving -1.
  EXPECT_EQ(Probe::value, -1);  // the object's undoIt ran; its doIt never did
  EXPECT_EQ(loom::cmd::commandLog().entries().front().origin, loom::cmd::CommandLogEntry::Origin::ToolCommand);
}

// An undoIt that flushes the queue (a plug-in being unloaded from a callback, say) must not pull the step
// away from under the undo; a failing undoIt keeps its step for another try.
class FlushingCommand : public MPxCommand {
 public:
  static inline bool failUndo = false;
  static void* creator() { return new FlushingCommand; }
  MStatus doIt(const MArgList&) override { return MS::kSuccess; }
  MStatus undoIt() override {
    if (failUndo) return MS::kFailure;
    return MGlobal::executeCommand("flushUndo");
  }
  bool isUndoable() const override { return true; }
};

TEST_F(UndoTest, AStepSurvivesAnUndoThatFlushesOrFails) {
  // Registered without a syntax, so testFlush takes no flags.
  ASSERT_TRUE(loom::cmd::registerCommand("testFlush", FlushingCommand::creator));
  ASSERT_TRUE(run("testAdd -n 1; testFlush", true));
  FlushingCommand::failUndo = true;
  // The failing undoIt leaves both steps queued.
  EXPECT_FALSE(run("undo"));
  EXPECT_EQ(queueLength(), 2);
  FlushingCommand::failUndo = false;
  ASSERT_TRUE(run("undo"));
  // The flush inside undoIt emptied the undo list, yet the step being undone moved to the redo
  // list.
  EXPECT_EQ(runInt("undoInfo -q -rqe"), 0);  // the undone step sits on the redo list; the rest was flushed
  EXPECT_EQ(queueLength(), 0);
}

TEST_F(UndoTest, AHostCommandIsAFunctionAndASchemaWithItsOwnUndo) {
  static int setting = 0;
  setting = 1;
  MSyntax syntax;
  syntax.addFlag("v", "value", MSyntax::kLong);
  syntax.enableQuery();
  // A host command is a function plus a syntax; on success it hands setUndo an undo closure
  // holding the old value and a redo closure holding the new one, and those closures make up its
  // undo step.
  ASSERT_TRUE(loom::cmd::registerHostCommand("testSetting", syntax, [](loom::cmd::HostCall& call) -> MStatus {
    if (call.isQuery()) {
      call.setResult(loom::mel::Value(setting));
      return MS::kSuccess;
    }
    const int value = call.args().flagArgumentInt("v", 0);
    if (value < 0) return call.error("the value cannot be negative");
    const int before = setting;
    setting = value;
    call.setUndo([before] { setting = before; }, [value] { setting = value; });
    return MS::kSuccess;
  }));
  ASSERT_TRUE(run("testSetting -v 5", true));
  EXPECT_EQ(runInt("testSetting -q -v"), 5);
  // -2 is refused; the error carries the command name, and no step is added.
  EXPECT_FALSE(run("testSetting -v -2", true));
  EXPECT_THAT(lastError(), ::testing::HasSubstr("testSetting: the value cannot be negative"));
  EXPECT_EQ(queueLength(), 1);  // the query and the refused call left no step
  ASSERT_TRUE(run("undo"));
  EXPECT_EQ(setting, 1);
  ASSERT_TRUE(run("redo"));
  EXPECT_EQ(setting, 5);
}

TEST_F(UndoTest, AResetDestroysQueuedCommands) {
  // Two steps are queued; the undo moves one to the redo list, and the reset destroys both command
  // objects.
  ASSERT_TRUE(run("testAdd; testAdd", true));
  ASSERT_TRUE(run("undo"));
  loom::resetHostState();
  EXPECT_EQ(Probe::destroyed, 2);
}

}  // namespace
