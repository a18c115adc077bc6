#pragma once
// MPxCommand: the base of every command, the host's own and the plug-ins'.
//
// Life cycle: the host makes the object with the registered creator and calls doIt() with the call's
// arguments. When doIt() succeeds the host asks isUndoable() at once: an undoable command run while undo is
// being recorded goes on the undo queue (the host owns it from then on and calls undoIt()/redoIt()); any
// other command object is destroyed. A command whose doIt() fails is destroyed and never queued.
//
// The result statics write the result of the command that is running; each call starts with an empty one.

#include <memory>

#include <maya/MArgList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>
#include <maya/MTypes.h>

class MDoubleArray;
class MIntArray;

namespace loom::cmd {
struct CommandAccess;
}

class MPxCommand {
 public:
  enum MResultType { kLong, kDouble, kString, kNoArg };

  MPxCommand();
  virtual ~MPxCommand();
  MPxCommand(const MPxCommand&) = delete;
  MPxCommand& operator=(const MPxCommand&) = delete;

  virtual MStatus doIt(const MArgList& args);
  virtual MStatus undoIt();
  virtual MStatus redoIt();
  virtual bool isUndoable() const;
  virtual bool hasSyntax() const;

  // The syntax the command was registered with (empty for a command registered without one).
  MSyntax syntax() const;

  // The text journalled for the command: its name and arguments as called, unless the command set another.
  MString commandString() const;
  MStatus setCommandString(const MString& text);
  bool isHistoryOn() const;
  MStatus setHistoryOn(bool on);

  // Messages go to the host's message log as they are, without a prefix.
  static void displayInfo(const MString& message, bool showLineNumber = false);
  static void displayWarning(const MString& message, bool showLineNumber = false);
  static void displayError(const MString& message, bool showLineNumber = false);

  static void clearResult();
  static void setResult(bool value);
  static void setResult(int value);
  static void setResult(unsigned int value);
  static void setResult(double value);
  static void setResult(const char* value);
  static void setResult(const MString& value);
  static void setResult(const MIntArray& value);
  static void setResult(const MDoubleArray& value);
  static void setResult(const MStringArray& value);
  // Appending turns a scalar result into an array of its type (a string result into a string array...).
  static void appendToResult(bool value);
  static void appendToResult(int value);
  static void appendToResult(double value);
  static void appendToResult(const char* value);
  static void appendToResult(const MString& value);
  static void appendToResult(const MStringArray& value);

  static MResultType currentResultType();
  static bool isCurrentResultArray();
  static int currentIntResult(MStatus* status = nullptr);
  static double currentDoubleResult(MStatus* status = nullptr);
  static MString currentStringResult(MStatus* status = nullptr);
  // Each fails and leaves the argument as it was when the result is not of that kind.
  static MStatus getCurrentResult(int& value);
  static MStatus getCurrentResult(double& value);
  static MStatus getCurrentResult(MString& value);
  static MStatus getCurrentResult(MIntArray& value);
  static MStatus getCurrentResult(MDoubleArray& value);
  static MStatus getCurrentResult(MStringArray& value);

 private:
  friend struct loom::cmd::CommandAccess;
  std::shared_ptr<const MSyntax> registeredSyntax_;
  MString commandString_;
  bool historyOn_ = false;
};
