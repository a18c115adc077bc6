/*
 * Implements the command base class against a stack of result slots kept in the host state. Every
 * setResult, appendToResult and current-result reading goes through currentResult to the top slot,
 * so a command writes and reads the slot of the innermost command being run. When the stack is
 * empty, a scratch slot is created and used. appendResult turns a scalar or empty result into an
 * array before adding to it. The virtual defaults make a command that does not override them fail
 * in doIt and do nothing on undo and redo.
 */
#include <maya/MPxCommand.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>

#include "cmd/command_result.h"
#include "cmd/host_state.h"
#include "core/messages.h"

using loom::mel::Value;

namespace loom::cmd {

mel::Value& currentResult() {
  auto& results = hostState().results();
  if (results.empty()) results.emplace_back();  // the scratch slot, for calls made outside any command
  return results.back();
}

// Promotes before adding: an empty result becomes an empty array of the item's element type, and a
// scalar becomes a one-element array of its own type. For example, appending 2.5 to an int result
// 3 yields the IntArray {3}, and the 2.5 is then added through asInt.
void appendResult(mel::Value& result, const mel::Value& item) {
  using Type = mel::Value::Type;
  if (result.isNone()) {
    result = Value::zeroOf(Value::arrayType(item.type()));
  } else if (!result.isArray()) {
    const Value first = result;
    result = Value::zeroOf(Value::arrayType(first.type()));
    // The recursive call meets an array, so it goes straight to the push below.
    appendResult(result, first);
  }
  switch (result.type()) {
    case Type::IntArray: result.intsRef().push_back(item.asInt()); break;
    case Type::FloatArray: result.floatsRef().push_back(item.asFloat()); break;
    case Type::StringArray: result.stringsRef().push_back(item.asString()); break;
    case Type::VectorArray: result.vectorsRef().push_back(item.asVector()); break;
    // Result types without an array case here take no item.
    default: break;
  }
}

}  // namespace loom::cmd

using loom::cmd::currentResult;

MPxCommand::MPxCommand() = default;
MPxCommand::~MPxCommand() = default;

// A command that does not override doIt always fails.
MStatus MPxCommand::doIt(const MArgList&) { return MS::kFailure; }
MStatus MPxCommand::undoIt() { return MS::kSuccess; }
MStatus MPxCommand::redoIt() { return MS::kSuccess; }
bool MPxCommand::isUndoable() const { return false; }
bool MPxCommand::hasSyntax() const { return true; }

// A copy of the registered syntax shares its schema, so flags added to the copy reach the
// registered one. With no registered syntax, an empty one is returned.
MSyntax MPxCommand::syntax() const { return registeredSyntax_ ? *registeredSyntax_ : MSyntax(); }

MString MPxCommand::commandString() const { return commandString_; }

MStatus MPxCommand::setCommandString(const MString& text) {
  commandString_ = text;
  return MS::kSuccess;
}

bool MPxCommand::isHistoryOn() const { return historyOn_; }

MStatus MPxCommand::setHistoryOn(bool on) {
  historyOn_ = on;
  return MS::kSuccess;
}

// Errors and warnings say where the command was called from and which command it is, whether or not the
// line number was asked for (see loom::displayMessage).
void MPxCommand::displayInfo(const MString& message, bool) {
  loom::displayMessage(loom::MessageKind::Info, message.asChar());
}
void MPxCommand::displayWarning(const MString& message, bool) {
  loom::displayMessage(loom::MessageKind::Warning, message.asChar());
}
void MPxCommand::displayError(const MString& message, bool) {
  loom::displayMessage(loom::MessageKind::Error, message.asChar());
}

void MPxCommand::clearResult() { currentResult() = Value(); }
// Booleans are stored as the ints 1 and 0, so they read back as kLong and through the int getters.
void MPxCommand::setResult(bool value) { currentResult() = Value(value ? 1 : 0); }
void MPxCommand::setResult(int value) { currentResult() = Value(value); }
void MPxCommand::setResult(unsigned int value) { currentResult() = Value(static_cast<int>(value)); }
void MPxCommand::setResult(double value) { currentResult() = Value(value); }
// A null pointer is stored as an empty string.
void MPxCommand::setResult(const char* value) { currentResult() = Value(std::string(value ? value : "")); }
void MPxCommand::setResult(const MString& value) { currentResult() = Value(std::string(value.asChar())); }

// Array setters replace the whole result, discarding anything appended before.
void MPxCommand::setResult(const MIntArray& value) {
  std::vector<int> items;
  for (unsigned int i = 0; i < value.length(); ++i) items.push_back(value[i]);
  currentResult() = Value(std::move(items));
}

void MPxCommand::setResult(const MDoubleArray& value) {
  std::vector<double> items;
  for (unsigned int i = 0; i < value.length(); ++i) items.push_back(value[i]);
  currentResult() = Value(std::move(items));
}

void MPxCommand::setResult(const MStringArray& value) {
  std::vector<std::string> items;
  for (unsigned int i = 0; i < value.length(); ++i) items.emplace_back(value[i].asChar());
  currentResult() = Value(std::move(items));
}

void MPxCommand::appendToResult(bool value) { loom::cmd::appendResult(currentResult(), Value(value ? 1 : 0)); }
void MPxCommand::appendToResult(int value) { loom::cmd::appendResult(currentResult(), Value(value)); }
void MPxCommand::appendToResult(double value) { loom::cmd::appendResult(currentResult(), Value(value)); }
void MPxCommand::appendToResult(const char* value) {
  loom::cmd::appendResult(currentResult(), Value(std::string(value ? value : "")));
}
void MPxCommand::appendToResult(const MString& value) {
  loom::cmd::appendResult(currentResult(), Value(std::string(value.asChar())));
}
void MPxCommand::appendToResult(const MStringArray& value) {
  // Each string is appended in turn, so a scalar result already present becomes the first element.
  for (unsigned int i = 0; i < value.length(); ++i) appendToResult(value[i]);
}

MPxCommand::MResultType MPxCommand::currentResultType() {
  using Type = Value::Type;
  const Value& result = currentResult();
  // Arrays report their element type, so an IntArray and an Int both give kLong. Vectors and
  // vector arrays report kDouble, and anything else, including an empty result, reports kNoArg.
  const Type type = result.isArray() ? Value::elementType(result.type()) : result.type();
  switch (type) {
    case Type::Int: return kLong;
    case Type::Float:
    case Type::Vector: return kDouble;
    case Type::String: return kString;
    default: return kNoArg;
  }
}

bool MPxCommand::isCurrentResultArray() { return currentResult().isArray(); }

// On a type mismatch the returned value is 0 and the status is kFailure.
int MPxCommand::currentIntResult(MStatus* status) {
  int value = 0;
  const MStatus result = getCurrentResult(value);
  if (status) *status = result;
  return value;
}

double MPxCommand::currentDoubleResult(MStatus* status) {
  double value = 0.0;
  const MStatus result = getCurrentResult(value);
  if (status) *status = result;
  return value;
}

MString MPxCommand::currentStringResult(MStatus* status) {
  MString value;
  const MStatus result = getCurrentResult(value);
  if (status) *status = result;
  return value;
}

// Mismatches report kFailure here, where MCommandResult reports kInvalidParameter for the same
// cases.
MStatus MPxCommand::getCurrentResult(int& value) {
  const Value& result = currentResult();
  if (result.type() != Value::Type::Int) return MS::kFailure;
  value = result.asInt();
  return MS::kSuccess;
}

MStatus MPxCommand::getCurrentResult(double& value) {
  const Value& result = currentResult();
  if (!result.isNumeric()) return MS::kFailure;
  value = result.asFloat();
  return MS::kSuccess;
}

MStatus MPxCommand::getCurrentResult(MString& value) {
  const Value& result = currentResult();
  if (result.type() != Value::Type::String) return MS::kFailure;
  value = MString(result.stringRef().c_str());
  return MS::kSuccess;
}

MStatus MPxCommand::getCurrentResult(MStringArray& value) {
  const Value& result = currentResult();
  if (result.type() != Value::Type::StringArray) return MS::kFailure;
  MStringArray items;
  for (const std::string& item : result.stringsRef()) items.append(MString(item.c_str()));
  value = items;
  return MS::kSuccess;
}

MStatus MPxCommand::getCurrentResult(MIntArray& value) {
  const Value& result = currentResult();
  if (result.type() != Value::Type::IntArray) return MS::kFailure;
  MIntArray items;
  for (int item : result.intsRef()) items.append(item);
  value = items;
  return MS::kSuccess;
}

// As with MCommandResult, an IntArray result is widened to doubles.
MStatus MPxCommand::getCurrentResult(MDoubleArray& value) {
  const Value& result = currentResult();
  if (result.type() != Value::Type::FloatArray && result.type() != Value::Type::IntArray) return MS::kFailure;
  MDoubleArray items;
  for (double item : result.asFloatArray()) items.append(item);
  value = items;
  return MS::kSuccess;
}
