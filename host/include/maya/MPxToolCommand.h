#pragma once
// MPxToolCommand: the command a tool context makes (MPxContext::newToolCommand) to record what the tool did.
// The context changes the scene itself, then calls finalize(); the subclass builds the arguments that
// repeat the action and hands them to doFinalize(), which journals "<tool command> <arguments>" in the
// command log and puts the object on the undo queue, which owns it from then on. Undo and redo call
// undoIt()/redoIt(), never doIt(); doIt() runs when the command is called from MEL.

#include <maya/MPxCommand.h>

class MPxToolCommand : public MPxCommand {
 public:
  MPxToolCommand();
  ~MPxToolCommand() override;

  MStatus doIt(const MArgList& args) override = 0;
  virtual MStatus cancel();
  virtual MStatus finalize();

 protected:
  MStatus doFinalize(MArgList& command);
};
