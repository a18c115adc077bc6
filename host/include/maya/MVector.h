#pragma once
// MVector: a direction in 3D, double precision. Vectors are rows: `v * m` applies a matrix and ignores its
// translation. The zero vector is handled without NaN: its normal() is zero and its angle() to anything
// is 0.

#include <iosfwd>

#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MFloatVector;
class MFloatPoint;
class MMatrix;
class MPoint;
class MQuaternion;

#define MVector_kTol 1.0e-10

class MVector {
 public:
  enum Axis { kXaxis, kYaxis, kZaxis, kWaxis };

  constexpr MVector() = default;
  constexpr MVector(double xx, double yy, double zz = 0.0) : x(xx), y(yy), z(zz) {}
  MVector(const double d[3]) : x(d[0]), y(d[1]), z(d[2]) {}  // NOLINT
  MVector(const float f[3]);  // NOLINT
  MVector(const MFloatVector& v);  // NOLINT
  MVector(const MPoint& p);  // NOLINT: takes x, y, z as they are, without dividing by w
  MVector(const MFloatPoint& p);  // NOLINT
  MVector(const MVector& other) = default;
  MVector& operator=(const MVector& other) = default;

  double operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : z; }
  double& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : z; }
  double operator()(unsigned int i) const { return (*this)[i]; }
  double& operator()(unsigned int i) { return (*this)[i]; }
  MStatus get(double dest[3]) const;
  MStatus get(float dest[3]) const;

  MVector operator+(const MVector& v) const { return MVector(x + v.x, y + v.y, z + v.z); }
  MVector operator-(const MVector& v) const { return MVector(x - v.x, y - v.y, z - v.z); }
  MVector operator-() const { return MVector(-x, -y, -z); }
  MVector& operator+=(const MVector& v);
  MVector& operator-=(const MVector& v);
  MVector operator*(double s) const { return MVector(x * s, y * s, z * s); }
  MVector operator/(double s) const { return MVector(x / s, y / s, z / s); }
  MVector& operator*=(double s);
  MVector& operator/=(double s);
  double operator*(const MVector& v) const { return x * v.x + y * v.y + z * v.z; }  // dot product
  MVector operator^(const MVector& v) const {  // cross product
    return MVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  MVector operator*(const MMatrix& m) const;  // row vector times matrix, no translation
  MVector& operator*=(const MMatrix& m);

  bool operator==(const MVector& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const MVector& v) const { return !(*this == v); }
  bool isEquivalent(const MVector& v, double tolerance = MVector_kTol) const;
  bool isParallel(const MVector& v, double tolerance = MVector_kTol) const;

  double length() const;
  // The unit vector along this one; the zero vector for a zero (or near-zero) vector.
  MVector normal() const;
  MStatus normalize();
  // The angle to `v` in radians, in [0, pi]; 0 when either is zero.
  double angle(const MVector& v) const;

  // Turned right-handedly about a principal axis by `angle` radians.
  MVector rotateBy(Axis axis, double angle) const;
  MVector rotateBy(const MQuaternion& q) const;
  // The rotation that turns this vector onto `target`.
  MQuaternion rotateTo(const MVector& target) const;
  // Transformed as a surface normal: by the inverse transpose of `m`.
  MVector transformAsNormal(const MMatrix& m) const;

  static const MVector zero;
  static const MVector one;
  static const MVector xAxis;
  static const MVector yAxis;
  static const MVector zAxis;
  static const MVector xNegAxis;
  static const MVector yNegAxis;
  static const MVector zNegAxis;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

inline MVector operator*(double s, const MVector& v) { return v * s; }
// Column vector: the matrix applied on the left, as the host also allows.
MVector operator*(const MMatrix& m, const MVector& v);
std::ostream& operator<<(std::ostream& os, const MVector& v);
