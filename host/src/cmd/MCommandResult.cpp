/*
 * Wraps one MEL value, owned through a heap pointer, as the result an executed command hands back.
 * MGlobal::executeCommand fills it with setValue, and callers read it through resultType and the
 * typed getResult overloads. Each overload checks the stored type first and leaves its output
 * untouched on a mismatch. Copies are deep, so each result owns its own Value.
 */
#include <maya/MCommandResult.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>

#include "mel/command_host.h"

using loom::mel::Value;

MCommandResult::MCommandResult(MStatus* status) : value_(std::make_unique<Value>()) {
  if (status) *status = MS::kSuccess;
}
// Copy construction allocates a new Value, while assignment writes into the one already owned, so
// the pointer never changes after construction.
MCommandResult::MCommandResult(const MCommandResult& other) : value_(std::make_unique<Value>(*other.value_)) {}
MCommandResult& MCommandResult::operator=(const MCommandResult& other) {
  if (this != &other) *value_ = *other.value_;
  return *this;
}
MCommandResult::~MCommandResult() = default;

MCommandResult::Type MCommandResult::resultType(MStatus* status) const {
  if (status) *status = MS::kSuccess;
  // Value types without a case here, such as an empty result, report kInvalid.
  switch (value_->type()) {
    case Value::Type::Int: return kInt;
    case Value::Type::Float: return kDouble;
    case Value::Type::String: return kString;
    case Value::Type::Vector: return kVector;
    case Value::Type::Matrix: return kMatrix;
    case Value::Type::IntArray: return kIntArray;
    case Value::Type::FloatArray: return kDoubleArray;
    case Value::Type::StringArray: return kStringArray;
    case Value::Type::VectorArray: return kVectorArray;
    default: return kInvalid;
  }
}

MStatus MCommandResult::getResult(int& value) const {
  if (value_->type() != Value::Type::Int) return MS::kInvalidParameter;
  value = value_->asInt();
  return MS::kSuccess;
}

// This reading is looser than the int one: whatever Value::isNumeric accepts reads as a double.
MStatus MCommandResult::getResult(double& value) const {
  if (!value_->isNumeric()) return MS::kInvalidParameter;
  value = value_->asFloat();
  return MS::kSuccess;
}

MStatus MCommandResult::getResult(MString& value) const {
  if (value_->type() != Value::Type::String) return MS::kInvalidParameter;
  value = MString(value_->stringRef().c_str());
  return MS::kSuccess;
}

MStatus MCommandResult::getResult(MIntArray& value) const {
  if (value_->type() != Value::Type::IntArray) return MS::kInvalidParameter;
  MIntArray items;
  for (int item : value_->intsRef()) items.append(item);
  value = items;
  return MS::kSuccess;
}

// An IntArray is also accepted and widened element by element through asFloatArray, so {1, 2}
// reads as 1.0, 2.0.
MStatus MCommandResult::getResult(MDoubleArray& value) const {
  if (value_->type() != Value::Type::FloatArray && value_->type() != Value::Type::IntArray) {
    return MS::kInvalidParameter;
  }
  MDoubleArray items;
  for (double item : value_->asFloatArray()) items.append(item);
  value = items;
  return MS::kSuccess;
}

MStatus MCommandResult::getResult(MStringArray& value) const {
  if (value_->type() != Value::Type::StringArray) return MS::kInvalidParameter;
  MStringArray items;
  for (const std::string& item : value_->stringsRef()) items.append(MString(item.c_str()));
  value = items;
  return MS::kSuccess;
}

// Returns an empty MString when the result is not a string, and the status then carries
// kInvalidParameter.
MString MCommandResult::stringResult(MStatus* status) const {
  MString value;
  const MStatus result = getResult(value);
  if (status) *status = result;
  return value;
}

const Value& MCommandResult::value() const { return *value_; }
void MCommandResult::setValue(const Value& value) { *value_ = value; }
