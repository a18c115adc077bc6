/*
 * Runs MEL text for the host API and converts its value into the caller's types. runMel is the one
 * path for this: it logs the call, echoes it when asked, evaluates it with the undo flag pushed
 * for the duration, and posts the result. Every MGlobal::executeCommand overload goes through it,
 * most of them via executeInto. executeCommandOnIdle only queues text, which runs when
 * runIdleCommands drains the queue. sourceFile bypasses runMel and hands the file straight to the
 * interpreter.
 */
#include <maya/MCommandResult.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MGlobal.h>
#include <maya/MStringArray.h>

#include "cmd/host_state.h"
#include "cmd/mel_runner.h"
#include "core/messages.h"

using loom::mel::Value;

namespace loom::cmd {

namespace {

// Keeps the undo flag pushed on the queue exactly as long as the scope lives, so the pop happens
// even when evaluation leaves early by an exception. Copying is deleted so that one push is never
// popped twice.
class RunFlagScope {
 public:
  RunFlagScope(UndoQueue& queue, bool undo) : queue_(queue) { queue_.pushRunFlag(undo); }
  ~RunFlagScope() { queue_.popRunFlag(); }
  RunFlagScope(const RunFlagScope&) = delete;
  RunFlagScope& operator=(const RunFlagScope&) = delete;

 private:
  UndoQueue& queue_;
};

}  // namespace

bool runMel(const std::string& text, bool display, bool undo, mel::Value* result, CommandLogEntry::Origin origin) {
  HostState& state = hostState();
  // The call is logged before it runs, so failed commands appear in the log too.
  state.log().append({text, display, undo, origin});
  if (display) postMessage(MessageKind::Echo, text);
  Value value;
  bool ok = false;
  {
    RunFlagScope scope(state.undoQueue(), undo);
    // Text typed at the prompt keeps what it declares for the next; other text has a scope of its own.
    ok = origin == CommandLogEntry::Origin::Prompt ? state.interpreter().evaluatePrompt(text, &value)
                                                   : state.interpreter().evaluate(text, {}, &value);
  }
  if (!ok) return false;
  // A None value is not posted, so a command that returns nothing prints only its echo.
  if (display && !value.isNone()) postMessage(MessageKind::Result, value.asString());
  if (result) *result = std::move(value);
  return true;
}

std::size_t runIdleCommands() {
  // The queue is swapped out before anything runs. Commands that queue more idle work while they
  // run therefore land in the fresh queue and wait for the next call, instead of being run in this
  // loop.
  std::deque<IdleCommand> pending;
  pending.swap(hostState().idleQueue());
  for (const IdleCommand& command : pending) {
    runMel(command.text, command.display, true, nullptr, CommandLogEntry::Origin::Idle);
  }
  // The count is of commands taken from the queue, whether or not each one succeeded.
  return pending.size();
}

}  // namespace loom::cmd

namespace {

// Runs the text and hands its value to `store`, which converts it into the caller's variable or refuses;
// a refusal or a failed run leaves the variable as it was.
template <typename Store>
MStatus executeInto(const MString& command, bool display, bool undo, Store store) {
  Value value;
  if (!loom::cmd::runMel(command.asChar(), display, undo, &value)) return MS::kFailure;
  return store(value) ? MS::kSuccess : MS::kInvalidParameter;
}

MStringArray toStringArray(const std::vector<std::string>& items) {
  MStringArray array;
  for (const std::string& item : items) array.append(MString(item.c_str()));
  return array;
}

}  // namespace

MStatus MGlobal::executeCommand(const MString& command, bool displayEnabled, bool undoEnabled) {
  return loom::cmd::runMel(command.asChar(), displayEnabled, undoEnabled, nullptr) ? MS::kSuccess : MS::kFailure;
}

// Stores a value of any type, so only a failed run returns kFailure.
MStatus MGlobal::executeCommand(const MString& command, MCommandResult& result, bool displayEnabled,
                                bool undoEnabled) {
  return executeInto(command, displayEnabled, undoEnabled, [&](const Value& value) {
    result.setValue(value);
    return true;
  });
}

MStatus MGlobal::executeCommand(const MString& command, int& result, bool displayEnabled, bool undoEnabled) {
  return executeInto(command, displayEnabled, undoEnabled, [&](const Value& value) {
    if (value.type() != Value::Type::Int) return false;
    result = value.asInt();
    return true;
  });
}

MStatus MGlobal::executeCommand(const MString& command, MIntArray& result, bool displayEnabled,
                                bool undoEnabled) {
  return executeInto(command, displayEnabled, undoEnabled, [&](const Value& value) {
    if (value.type() != Value::Type::IntArray) return false;
    MIntArray items;
    for (int item : value.intsRef()) items.append(item);
    result = items;
    return true;
  });
}

// Takes int arrays as well as float arrays, widening each element, as MCommandResult does.
MStatus MGlobal::executeCommand(const MString& command, MDoubleArray& result, bool displayEnabled,
                                bool undoEnabled) {
  return executeInto(command, displayEnabled, undoEnabled, [&](const Value& value) {
    if (value.type() != Value::Type::FloatArray && value.type() != Value::Type::IntArray) return false;
    MDoubleArray items;
    for (double item : value.asFloatArray()) items.append(item);
    result = items;
    return true;
  });
}

MStatus MGlobal::executeCommand(const MString& command, double& result, bool displayEnabled, bool undoEnabled) {
  return executeInto(command, displayEnabled, undoEnabled, [&](const Value& value) {
    if (!value.isNumeric()) return false;
    result = value.asFloat();
    return true;
  });
}

MStatus MGlobal::executeCommand(const MString& command, MStringArray& result, bool displayEnabled,
                                bool undoEnabled) {
  return executeInto(command, displayEnabled, undoEnabled, [&](const Value& value) {
    if (value.type() != Value::Type::StringArray) return false;
    result = toStringArray(value.stringsRef());
    return true;
  });
}

MStatus MGlobal::executeCommand(const MString& command, MString& result, bool displayEnabled, bool undoEnabled) {
  return executeInto(command, displayEnabled, undoEnabled, [&](const Value& value) {
    if (value.type() != Value::Type::String) return false;
    result = MString(value.stringRef().c_str());
    return true;
  });
}

// Unlike the MString overload of executeCommand, any value is turned into text with asString, so a
// numeric result comes back in its printed form. A failed run gives an empty string.
MString MGlobal::executeCommandStringResult(const MString& command, bool displayEnabled, bool undoEnabled,
                                            MStatus* status) {
  Value value;
  const bool ok = loom::cmd::runMel(command.asChar(), displayEnabled, undoEnabled, &value);
  if (status) *status = ok ? MS::kSuccess : MS::kFailure;
  return ok ? MString(value.asString().c_str()) : MString();
}

// Only queues the text. Nothing runs until runIdleCommands, which always runs it with undo
// enabled.
MStatus MGlobal::executeCommandOnIdle(const MString& command, bool displayEnabled) {
  loom::cmd::hostState().idleQueue().push_back({command.asChar(), displayEnabled});
  return MS::kSuccess;
}

MStatus MGlobal::sourceFile(const MString& fileName) {
  loom::cmd::HostState& state = loom::cmd::hostState();
  // Logged with display and undo off and never echoed. Unlike runMel, no undo flag is pushed
  // around the run.
  state.log().append({fileName.asChar(), false, false, loom::cmd::CommandLogEntry::Origin::SourceFile});
  return state.interpreter().sourceFile(fileName.asChar()) ? MS::kSuccess : MS::kFailure;
}

bool MGlobal::isUndoing() { return loom::cmd::hostState().undoQueue().isUndoing(); }
bool MGlobal::isRedoing() { return loom::cmd::hostState().undoQueue().isRedoing(); }
