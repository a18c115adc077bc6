#pragma once
// MPxContextCommand: the MEL command that makes a tool context. `myCtx` makes a context named "myCtx1" (or
// `myCtx name` one called name) through makeObj() and answers its name; `myCtx -e ... name` and
// `myCtx -q ... name` reach doEditFlags()/doQueryFlags() of the command object that made that context,
// with the flags appendSyntax() added. The host keeps that object as long as its context.

#include <maya/MArgParser.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

class MPxContext;

namespace loom::view {
struct ContextAccess;
}

class MPxContextCommand {
 public:
  MPxContextCommand();
  virtual ~MPxContextCommand();
  MPxContextCommand(const MPxContextCommand&) = delete;
  MPxContextCommand& operator=(const MPxContextCommand&) = delete;

  virtual MPxContext* makeObj() = 0;
  virtual MStatus doEditFlags();
  virtual MStatus doQueryFlags();
  virtual MStatus appendSyntax();

  // The command's syntax (shared: flags added to a copy are the command's) and the parse of this call.
  MSyntax syntax() const;
  MArgParser parser() const;

  static void clearResult() { MPxCommand::clearResult(); }
  static void setResult(bool value) { MPxCommand::setResult(value); }
  static void setResult(int value) { MPxCommand::setResult(value); }
  static void setResult(double value) { MPxCommand::setResult(value); }
  static void setResult(const MString& value) { MPxCommand::setResult(value); }
  static void appendToResult(int value) { MPxCommand::appendToResult(value); }
  static void appendToResult(double value) { MPxCommand::appendToResult(value); }
  static void appendToResult(const MString& value) { MPxCommand::appendToResult(value); }

 private:
  friend struct loom::view::ContextAccess;
  MSyntax syntax_;
  MArgParser parser_;
};
