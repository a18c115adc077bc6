/*
 * Declares a function set that creates a matrix attribute in float or double precision (double
 * unless asked). It reads or replaces the attribute's default, always passed as a double-precision
 * MMatrix.
 */
#pragma once
// MFnMatrixAttribute: attributes holding a 4x4 matrix (identity by default).

#include <maya/MFnAttribute.h>
#include <maya/MMatrix.h>

class MFnMatrixAttribute : public MFnAttribute {
 public:
  enum Type { kFloat, kDouble };

  MFnMatrixAttribute() = default;
  explicit MFnMatrixAttribute(const MObject& attribute, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kMatrixAttribute; }

  MObject create(const MString& fullName, const MString& briefName, Type matrixType = kDouble,
                 MStatus* status = nullptr);
  MStatus setDefault(const MMatrix& matrix);
  MStatus getDefault(MMatrix& matrix);
};
