/*
 * Defines two MPxCommand subclasses and a helper that registers them under testAdd and testRun.
 * Both count their destruction in the shared Probe counters; AddCommand also counts doIt calls and
 * records whether MGlobal reported an undo in progress when undoIt ran. A case can therefore tell
 * which of doIt, redoIt and undoIt ran and when each command object was released. Probe is
 * process-wide, so registerTestCommands, which also zeroes it, belongs in each fixture's SetUp
 * before any command runs.
 */
#pragma once
// Small plug-in style commands for the tests: they change a global value, so that a test sees exactly
// which of doIt, undoIt and redoIt ran.

#include <maya/MArgDatabase.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MSyntax.h>

#include "cmd/command_registry.h"

struct Probe {
  static inline int value = 0;
  static inline int doIts = 0;
  static inline int destroyed = 0;
  static inline bool sawUndoing = false;
  // The comma operator chains the assignments, so all four fields return to their start values in
  // one statement.
  static void reset() { value = doIts = destroyed = 0, sawUndoing = false; }
};

// testAdd [-n amount] [-fail]: adds to Probe::value; undoable.
class AddCommand : public MPxCommand {
 public:
  ~AddCommand() override { ++Probe::destroyed; }
  static void* creator() { return new AddCommand; }
  static MSyntax newSyntax() {
    MSyntax syntax;
    syntax.addFlag("n", "amount", MSyntax::kLong);
    syntax.addFlag("f", "fail");
    return syntax;
  }
  MStatus doIt(const MArgList& args) override {
    // Counted before the arguments are parsed, so a run that fails on bad arguments or on -fail
    // still counts as a doIt.
    ++Probe::doIts;
    MStatus status;
    const MArgDatabase db(syntax(), args, &status);
    if (!status) return status;
    if (db.isFlagSet("fail")) {
      displayError("testAdd: asked to fail");
      return MS::kFailure;
    }
    // The amount defaults to 1 and is kept in the object so redoIt and undoIt replay the same
    // change. Example: with value 2, "testAdd -n 5" sets the result 7, then redoIt makes the value
    // 7.
    amount_ = db.isFlagSet("n") ? db.flagArgumentInt("n", 0) : 1;
    setResult(Probe::value + amount_);
    // doIt ends by calling redoIt, so the first run and every redo apply the change through the
    // same code.
    return redoIt();
  }
  MStatus redoIt() override {
    Probe::value += amount_;
    return MS::kSuccess;
  }
  MStatus undoIt() override {
    // Captured so a case can check the undo ran with MGlobal reporting an undo in progress.
    Probe::sawUndoing = MGlobal::isUndoing();
    Probe::value -= amount_;
    return MS::kSuccess;
  }
  bool isUndoable() const override { return true; }

 private:
  int amount_ = 1;
};

// testRun -c <text> [-u on|off]: runs MEL through executeCommand with the undo flag; not undoable itself.
class RunCommand : public MPxCommand {
 public:
  ~RunCommand() override { ++Probe::destroyed; }
  static void* creator() { return new RunCommand; }
  static MSyntax newSyntax() {
    MSyntax syntax;
    syntax.addFlag("c", "command", MSyntax::kString);
    syntax.makeFlagMultiUse("c");
    syntax.addFlag("u", "undo", MSyntax::kBoolean);
    return syntax;
  }
  MStatus doIt(const MArgList& args) override {
    MStatus status;
    const MArgDatabase db(syntax(), args, &status);
    if (!status) return status;
    // Undo is on only when -u is given and true; with -u off or absent the inner commands run with
    // undo off.
    const bool undo = db.isFlagSet("u") && db.flagArgumentBool("u", 0);
    // -c is multi-use: each use runs in the order given, and the first failing one stops the loop,
    // so later uses never run.
    for (unsigned int i = 0; i < db.numberOfFlagUses("c"); ++i) {
      MArgList use;
      db.getFlagArgumentList("c", i, use);
      // The second argument turns display off; the third passes the undo choice made above.
      status = MGlobal::executeCommand(use.asString(0), false, undo);
      if (!status) return status;
    }
    return MS::kSuccess;
  }
};

inline void registerTestCommands() {
  loom::cmd::registerCommand("testAdd", AddCommand::creator, AddCommand::newSyntax);
  loom::cmd::registerCommand("testRun", RunCommand::creator, RunCommand::newSyntax);
  Probe::reset();
}
