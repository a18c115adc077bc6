#pragma once
// MArgList: the arguments of a command call, in order, as the caller wrote them. Flags ("-v") are items of
// their own; arrays passed from MEL arrive flattened, one item per element.

#include <memory>

#include <maya/MStatus.h>
#include <maya/MString.h>

class MAngle;
class MDistance;
class MPoint;
class MTime;
class MVector;

namespace loom::cmd {
struct ArgListData;
}

class MArgList {
 public:
  static const unsigned int kInvalidArgIndex;

  MArgList();
  MArgList(const MArgList& other);
  MArgList(MArgList&& other) noexcept;
  MArgList& operator=(const MArgList& other);
  MArgList& operator=(MArgList&& other) noexcept;
  ~MArgList();

  unsigned int length(MStatus* status = nullptr) const;

  // Each reader fails (kInvalidParameter) when the index is out of range or the item does not read as
  // that type; booleans read 1/0, true/false, on/off and yes/no.
  bool asBool(unsigned int index, MStatus* status = nullptr) const;
  int asInt(unsigned int index, MStatus* status = nullptr) const;
  double asDouble(unsigned int index, MStatus* status = nullptr) const;
  MString asString(unsigned int index, MStatus* status = nullptr) const;
  MDistance asDistance(unsigned int index, MStatus* status = nullptr) const;
  MAngle asAngle(unsigned int index, MStatus* status = nullptr) const;
  MTime asTime(unsigned int index, MStatus* status = nullptr) const;
  // Read `numElements` numbers (2 or 3) from `index` on and move `index` past them.
  MVector asVector(unsigned int& index, unsigned int numElements = 3, MStatus* status = nullptr) const;
  MPoint asPoint(unsigned int& index, unsigned int numElements = 3, MStatus* status = nullptr) const;

  // The index of the flag given by its short or long name (with or without the dash), or kInvalidArgIndex.
  unsigned int flagIndex(const char* shortFlag, const char* longFlag = nullptr) const;

  // A string that reads as a flag ("-" and a letter) is added as a flag, so that tool commands can build
  // their own argument lists.
  MStatus addArg(bool value);
  MStatus addArg(int value);
  MStatus addArg(double value);
  MStatus addArg(const MString& value);
  MStatus addArg(const MDistance& value);
  MStatus addArg(const MAngle& value);
  MStatus addArg(const MVector& value);  // three numbers
  MStatus addArg(const MPoint& value);   // three numbers (x, y, z)

  // The host's view of the items.
  const loom::cmd::ArgListData& data() const;
  loom::cmd::ArgListData& data();

 private:
  std::unique_ptr<loom::cmd::ArgListData> data_;
};
