/*
 * Holds a homogeneous point in four public floats. w defaults to 1, so a point built from two or
 * three coordinates, or from an MFloatVector, starts out as an ordinary Cartesian point.
 * Subtracting two points gives an MFloatVector of the xyz differences and ignores both w values.
 * Adding or subtracting a vector, scaling and dividing change only xyz and carry w over unchanged.
 */
#pragma once
// MFloatPoint: MPoint in single precision (x, y, z, w), with the same row-vector conventions.

#include <iosfwd>

#include <maya/MFloatVector.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MFloatMatrix;
class MMatrix;
class MPoint;
class MVector;

#define MFloatPoint_kTol 1.0e-5F

class MFloatPoint {
 public:
  constexpr MFloatPoint() = default;
  constexpr MFloatPoint(float xx, float yy, float zz = 0.0F, float ww = 1.0F) : x(xx), y(yy), z(zz), w(ww) {}
  MFloatPoint(const float f[4]) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) {}  // NOLINT
  MFloatPoint(const double d[4]);  // NOLINT
  // w keeps its default of 1, so the vector (1, 2, 3) becomes the point (1, 2, 3, 1).
  MFloatPoint(const MFloatVector& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT
  MFloatPoint(const MPoint& p);  // NOLINT
  MFloatPoint(const MVector& v);  // NOLINT
  MFloatPoint(const MFloatPoint& other) = default;
  MFloatPoint& operator=(const MFloatPoint& other) = default;

  // Indices 0 to 2 pick x, y and z; any larger index falls through to w, so 4 or 7 also reads w
  // rather than failing.
  float operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  float& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  float operator()(unsigned int i) const { return (*this)[i]; }
  float& operator()(unsigned int i) { return (*this)[i]; }
  MStatus get(float dest[4]) const;
  MStatus get(double dest[4]) const;
  MStatus setCast(const MPoint& p);
  MStatus setCast(const MVector& v);

  MStatus cartesianize();
  MStatus rationalize();
  MStatus homogenize();

  // w takes no part: (3, 4, 5, 2) minus (1, 1, 1, 1) gives the vector (2, 3, 4).
  MFloatVector operator-(const MFloatPoint& p) const { return MFloatVector(x - p.x, y - p.y, z - p.z); }
  MFloatPoint operator+(const MFloatVector& v) const { return MFloatPoint(x + v.x, y + v.y, z + v.z, w); }
  MFloatPoint operator-(const MFloatVector& v) const { return MFloatPoint(x - v.x, y - v.y, z - v.z, w); }
  MFloatPoint& operator+=(const MFloatVector& v);
  MFloatPoint& operator-=(const MFloatVector& v);
  // Only xyz are scaled: (1, 2, 3, 1) * 2 gives (2, 4, 6, 1). Dividing works the same way and does
  // not check for a zero divisor.
  MFloatPoint operator*(float s) const { return MFloatPoint(x * s, y * s, z * s, w); }
  MFloatPoint operator/(float s) const { return MFloatPoint(x / s, y / s, z / s, w); }
  MFloatPoint operator*(const MFloatMatrix& m) const;  // row vector, w included
  MFloatPoint& operator*=(const MFloatMatrix& m);
  MFloatPoint operator*(const MMatrix& m) const;

  // Compares all four floats exactly, so (2, 4, 6, 2) differs from (1, 2, 3, 1). For a tolerance,
  // use isEquivalent.
  bool operator==(const MFloatPoint& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
  bool operator!=(const MFloatPoint& p) const { return !(*this == p); }
  bool isEquivalent(const MFloatPoint& p, float tolerance = MFloatPoint_kTol) const;

  float distanceTo(const MFloatPoint& p) const;

  static const MFloatPoint origin;

  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;
  float w = 1.0F;
};

// A scalar on the left forwards to p * s, so w is left unscaled in this form too.
inline MFloatPoint operator*(float s, const MFloatPoint& p) { return p * s; }
MFloatPoint operator*(const MFloatMatrix& m, const MFloatPoint& p);
std::ostream& operator<<(std::ostream& os, const MFloatPoint& p);
