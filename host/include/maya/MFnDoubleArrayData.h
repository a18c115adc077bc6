#pragma once
// MFnDoubleArrayData: data objects holding an MDoubleArray, the value of a typed or generic attribute.
// array() gives the data's own array: changing it changes the data object (not a plug it was read from).

#include <maya/MFnData.h>
#include <maya/MDoubleArray.h>

class MFnDoubleArrayData : public MFnData {
 public:
  MFnDoubleArrayData() = default;
  explicit MFnDoubleArrayData(const MObject& object, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kDoubleArrayData; }

  MObject create(MStatus* status = nullptr);
  MObject create(const MDoubleArray& values, MStatus* status = nullptr);
  unsigned int length(MStatus* status = nullptr) const;
  MDoubleArray& array(MStatus* status = nullptr);
  MStatus copyTo(MDoubleArray& out) const;
  MStatus set(const MDoubleArray& values);
  double& operator[](unsigned int index);
  double operator[](unsigned int index) const;
};
