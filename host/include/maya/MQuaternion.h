#pragma once
// MQuaternion: a rotation as (x, y, z, w), with w the scalar part. Rotations turn right-handedly about
// their axis. Products follow the row-vector matrices: `(a * b).asMatrix() == a.asMatrix() * b.asMatrix()`,
// i.e. a is applied first.

#include <iosfwd>

#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

class MEulerRotation;
class MMatrix;

#define MQuaternion_kTol 1.0e-10

class MQuaternion {
 public:
  constexpr MQuaternion() = default;  // identity
  constexpr MQuaternion(double xx, double yy, double zz, double ww) : x(xx), y(yy), z(zz), w(ww) {}
  MQuaternion(const double q[4]) : x(q[0]), y(q[1]), z(q[2]), w(q[3]) {}  // NOLINT
  // The shortest rotation that turns `from` onto `to`. Opposite vectors give a half turn about an axis
  // perpendicular to both; a zero vector gives the identity.
  MQuaternion(const MVector& from, const MVector& to);
  // That rotation scaled by `angleFactor` (0 is the identity, 1 the whole rotation).
  MQuaternion(const MVector& from, const MVector& to, double angleFactor);
  // `angle` radians about `axis`.
  MQuaternion(double angle, const MVector& axis);
  MQuaternion(const MQuaternion& other) = default;
  MQuaternion& operator=(const MQuaternion& other) = default;
  MQuaternion& operator=(const MMatrix& rotation);  // from the rotation part of a matrix
  MQuaternion& operator=(const MEulerRotation& rotation);

  double operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  double& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  MStatus get(double dest[4]) const;

  MMatrix asMatrix() const;
  MEulerRotation asEulerRotation() const;

  MQuaternion& setAxisAngle(const MVector& axis, double angle);
  // False (axis x, angle 0) for the identity.
  bool getAxisAngle(MVector& axis, double& angle) const;
  MQuaternion& setToXAxis(double angle);
  MQuaternion& setToYAxis(double angle);
  MQuaternion& setToZAxis(double angle);

  MQuaternion normal() const;
  MQuaternion& normalizeIt();
  MQuaternion conjugate() const;
  MQuaternion& conjugateIt();
  MQuaternion inverse() const;
  MQuaternion& invertIt();
  MQuaternion& negateIt();
  MQuaternion log() const;
  MQuaternion exp() const;
  MQuaternion& scaleIt(double s);

  MQuaternion operator*(const MQuaternion& right) const;
  MQuaternion& operator*=(const MQuaternion& right);
  MQuaternion operator+(const MQuaternion& q) const { return MQuaternion(x + q.x, y + q.y, z + q.z, w + q.w); }
  MQuaternion operator-(const MQuaternion& q) const { return MQuaternion(x - q.x, y - q.y, z - q.z, w - q.w); }
  MQuaternion operator-() const { return MQuaternion(-x, -y, -z, -w); }
  bool operator==(const MQuaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
  bool operator!=(const MQuaternion& q) const { return !(*this == q); }
  // Equal rotations: q and -q are equivalent.
  bool isEquivalent(const MQuaternion& q, double tolerance = MQuaternion_kTol) const;

  static const MQuaternion identity;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double w = 1.0;
};

MQuaternion operator*(double s, const MQuaternion& q);
// Spherical interpolation from p (t = 0) to q (t = 1) along the shorter arc.
MQuaternion slerp(const MQuaternion& p, const MQuaternion& q, double t);
std::ostream& operator<<(std::ostream& os, const MQuaternion& q);
