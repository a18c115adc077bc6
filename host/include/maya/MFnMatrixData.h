#pragma once
// MFnMatrixData: data objects holding one double-precision matrix (the value of matrix attributes).

#include <maya/MFnData.h>
#include <maya/MMatrix.h>

class MFnMatrixData : public MFnData {
 public:
  MFnMatrixData() = default;
  explicit MFnMatrixData(const MObject& object, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kMatrixData; }

  MObject create(const MMatrix& matrix, MStatus* status = nullptr);
  MObject create(MStatus* status = nullptr);
  const MMatrix& matrix(MStatus* status = nullptr) const;
  MStatus set(const MMatrix& matrix);
};
