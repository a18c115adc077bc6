#pragma once
// MEulerRotation: three angles in radians about X, Y and Z, applied in `order`. kXYZ turns about X first,
// then Y, then Z, so its matrix is Rx * Ry * Rz in the row-vector convention.

#include <iosfwd>

#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

class MMatrix;
class MQuaternion;

#define MEulerRotation_kTol 1.0e-10

class MEulerRotation {
 public:
  enum RotationOrder { kXYZ, kYZX, kZXY, kXZY, kYXZ, kZYX };

  MEulerRotation() = default;
  MEulerRotation(double xx, double yy, double zz, RotationOrder ord = kXYZ) : x(xx), y(yy), z(zz), order(ord) {}
  MEulerRotation(const MVector& v, RotationOrder ord = kXYZ) : x(v.x), y(v.y), z(v.z), order(ord) {}
  MEulerRotation(const MEulerRotation& other) = default;
  MEulerRotation& operator=(const MEulerRotation& other) = default;
  MEulerRotation& operator=(const MQuaternion& q);
  MEulerRotation& operator=(const MMatrix& m);

  double operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : z; }
  double& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : z; }

  MEulerRotation& setValue(double xx, double yy, double zz, RotationOrder ord = kXYZ);
  MEulerRotation& setValue(const MVector& v, RotationOrder ord = kXYZ);

  MMatrix asMatrix() const;
  MQuaternion asQuaternion() const;
  MVector asVector() const { return MVector(x, y, z); }

  // The same rotation expressed in another order.
  MEulerRotation reorder(RotationOrder newOrder) const;
  MStatus reorderIt(RotationOrder newOrder);
  // Angles wrapped into [-pi, pi].
  MEulerRotation bound() const;
  MStatus boundIt();
  // The rotation of a matrix (scale removed) in the given order.
  static MEulerRotation decompose(const MMatrix& matrix, RotationOrder order);

  MEulerRotation operator+(const MEulerRotation& r) const;
  MEulerRotation operator-(const MEulerRotation& r) const;
  MEulerRotation operator-() const { return MEulerRotation(-x, -y, -z, order); }
  MEulerRotation operator*(double s) const { return MEulerRotation(x * s, y * s, z * s, order); }
  // Composition: this rotation, then `r`.
  MEulerRotation operator*(const MEulerRotation& r) const;
  bool operator==(const MEulerRotation& r) const {
    return x == r.x && y == r.y && z == r.z && order == r.order;
  }
  bool operator!=(const MEulerRotation& r) const { return !(*this == r); }
  // Same angles and order, within tolerance (not "same rotation").
  bool isEquivalent(const MEulerRotation& r, double tolerance = MEulerRotation_kTol) const;
  bool isZero(double tolerance = MEulerRotation_kTol) const;

  static const MEulerRotation identity;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  RotationOrder order = kXYZ;
};

std::ostream& operator<<(std::ostream& os, const MEulerRotation& r);
