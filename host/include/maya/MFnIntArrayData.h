#pragma once
// MFnIntArrayData: data objects holding an MIntArray, the value of a typed or generic attribute.
// array() gives the data's own array: changing it changes the data object (not a plug it was read from).

#include <maya/MFnData.h>
#include <maya/MIntArray.h>

class MFnIntArrayData : public MFnData {
 public:
  MFnIntArrayData() = default;
  explicit MFnIntArrayData(const MObject& object, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kIntArrayData; }

  MObject create(MStatus* status = nullptr);
  MObject create(const MIntArray& values, MStatus* status = nullptr);
  unsigned int length(MStatus* status = nullptr) const;
  MIntArray& array(MStatus* status = nullptr);
  MStatus copyTo(MIntArray& out) const;
  MStatus set(const MIntArray& values);
  int& operator[](unsigned int index);
  int operator[](unsigned int index) const;
};
