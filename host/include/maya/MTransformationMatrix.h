#pragma once
// MTransformationMatrix: a transformation kept as its parts, composed (rows, left to right) as
//   [-scalePivot] scale shear [scalePivot] [scalePivotTranslation]
//   [-rotatePivot] rotationOrientation rotation [rotatePivot] [rotatePivotTranslation] translation
// Built from a matrix it decomposes into translation, rotation (in the rotation order), scale and shear,
// with no pivots.

#include <iosfwd>

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

#define MTransformationMatrix_kTol 1.0e-10

class MTransformationMatrix {
 public:
  enum RotationOrder { kInvalid, kXYZ, kYZX, kZXY, kXZY, kYXZ, kZYX, kLast };

  MTransformationMatrix() = default;
  MTransformationMatrix(const MMatrix& m);  // NOLINT
  MTransformationMatrix(const MTransformationMatrix& other) = default;
  MTransformationMatrix& operator=(const MTransformationMatrix& other) = default;
  MTransformationMatrix& operator=(const MMatrix& m);

  MMatrix asMatrix() const;
  // The transformation interpolated from identity (0) to this one (1).
  MMatrix asMatrix(double percent) const;
  MMatrix asMatrixInverse() const;
  MMatrix asScaleMatrix() const;
  MMatrix asRotateMatrix() const;

  // The space argument is accepted for the host API's sake; a lone transformation has only its own.
  MVector getTranslation(MSpace::Space space, MStatus* status = nullptr) const;
  MStatus setTranslation(const MVector& vector, MSpace::Space space);
  MStatus addTranslation(const MVector& vector, MSpace::Space space);

  MQuaternion rotation(MStatus* status = nullptr) const;
  MEulerRotation eulerRotation(MStatus* status = nullptr) const;
  MStatus getRotationQuaternion(double& x, double& y, double& z, double& w,
                                MSpace::Space space = MSpace::kTransform) const;
  MStatus setRotationQuaternion(double x, double y, double z, double w, MSpace::Space space = MSpace::kTransform);
  MStatus getRotation(double rotation[3], RotationOrder& order) const;
  MStatus setRotation(const double rotation[3], RotationOrder order);
  MTransformationMatrix& rotateTo(const MQuaternion& q);
  MTransformationMatrix& rotateTo(const MEulerRotation& r);
  // Appends a rotation after the current one.
  MTransformationMatrix& rotateBy(const MQuaternion& q, MSpace::Space space, MStatus* status = nullptr);
  MTransformationMatrix& rotateBy(const MEulerRotation& r, MSpace::Space space, MStatus* status = nullptr);
  RotationOrder rotationOrder(MStatus* status = nullptr) const;
  // Changes the order and keeps the same rotation.
  MStatus reorderRotation(RotationOrder order);
  MQuaternion rotationOrientation() const;
  MStatus setRotationOrientation(const MQuaternion& q);

  MStatus getScale(double scale[3], MSpace::Space space) const;
  MStatus setScale(const double scale[3], MSpace::Space space);
  MStatus addScale(const double scale[3], MSpace::Space space);
  MStatus getShear(double shear[3], MSpace::Space space) const;  // xy, xz, yz
  MStatus setShear(const double shear[3], MSpace::Space space);
  MStatus addShear(const double shear[3], MSpace::Space space);

  MPoint scalePivot(MSpace::Space space, MStatus* status = nullptr) const;
  MStatus setScalePivot(const MPoint& pivot, MSpace::Space space, bool balance);
  MVector scalePivotTranslation(MSpace::Space space, MStatus* status = nullptr) const;
  MStatus setScalePivotTranslation(const MVector& vector, MSpace::Space space);
  MPoint rotatePivot(MSpace::Space space, MStatus* status = nullptr) const;
  MStatus setRotatePivot(const MPoint& pivot, MSpace::Space space, bool balance);
  MVector rotatePivotTranslation(MSpace::Space space, MStatus* status = nullptr) const;
  MStatus setRotatePivotTranslation(const MVector& vector, MSpace::Space space);

  bool isEquivalent(const MTransformationMatrix& other, double tolerance = MTransformationMatrix_kTol) const;
  bool operator==(const MTransformationMatrix& other) const;
  bool operator!=(const MTransformationMatrix& other) const { return !(*this == other); }

  static const MTransformationMatrix identity;

 private:
  MVector translation_;
  MEulerRotation rotation_;
  MQuaternion rotationOrientation_;
  MVector scale_ = MVector(1.0, 1.0, 1.0);
  MVector shear_;  // xy, xz, yz
  MPoint scalePivot_ = MPoint::origin;
  MVector scalePivotTranslation_;
  MPoint rotatePivot_ = MPoint::origin;
  MVector rotatePivotTranslation_;
};

std::ostream& operator<<(std::ostream& os, const MTransformationMatrix& m);
