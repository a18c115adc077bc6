#pragma once
// MFnPointArrayData: data objects holding an MPointArray, the value of a typed or generic attribute.
// array() gives the data's own array: changing it changes the data object (not a plug it was read from).

#include <maya/MFnData.h>
#include <maya/MPointArray.h>

class MFnPointArrayData : public MFnData {
 public:
  MFnPointArrayData() = default;
  explicit MFnPointArrayData(const MObject& object, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kPointArrayData; }

  MObject create(MStatus* status = nullptr);
  MObject create(const MPointArray& values, MStatus* status = nullptr);
  unsigned int length(MStatus* status = nullptr) const;
  MPointArray& array(MStatus* status = nullptr);
  MStatus copyTo(MPointArray& out) const;
  MStatus set(const MPointArray& values);
  MPoint& operator[](unsigned int index);
  MPoint operator[](unsigned int index) const;
};
