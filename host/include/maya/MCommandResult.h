#pragma once
// MCommandResult: the result of MGlobal::executeCommand, whatever its type.

#include <memory>

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

class MDoubleArray;
class MIntArray;

namespace loom::mel {
class Value;
}

class MCommandResult {
 public:
  enum Type {
    kInvalid = 0,
    kInt,
    kInt64,
    kIntArray,
    kDouble,
    kDoubleArray,
    kString,
    kStringArray,
    kVector,
    kVectorArray,
    kMatrix,
    kMatrixArray
  };

  explicit MCommandResult(MStatus* status = nullptr);
  MCommandResult(const MCommandResult& other);
  MCommandResult& operator=(const MCommandResult& other);
  ~MCommandResult();

  // kInvalid when the command gave no result.
  Type resultType(MStatus* status = nullptr) const;

  // Each fails and leaves the argument as it was when the result is not of that type; an int result also
  // reads as a double.
  MStatus getResult(int& value) const;
  MStatus getResult(double& value) const;
  MStatus getResult(MString& value) const;
  MStatus getResult(MIntArray& value) const;
  MStatus getResult(MDoubleArray& value) const;
  MStatus getResult(MStringArray& value) const;
  MString stringResult(MStatus* status = nullptr) const;

  // The host's view of the value.
  const loom::mel::Value& value() const;
  void setValue(const loom::mel::Value& value);

 private:
  std::unique_ptr<loom::mel::Value> value_;
};
