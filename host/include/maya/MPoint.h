#pragma once
// MPoint: a position in homogeneous coordinates (x, y, z, w), double precision. Points are rows:
// `p * m` applies the whole matrix, translation included. Sums and differences work on x, y and z and keep
// this point's w; cartesianize() brings a point with w != 1 back to w = 1.

#include <iosfwd>

#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

class MFloatPoint;
class MFloatVector;
class MMatrix;

#define MPoint_kTol 1.0e-10

class MPoint {
 public:
  constexpr MPoint() = default;
  constexpr MPoint(double xx, double yy, double zz = 0.0, double ww = 1.0) : x(xx), y(yy), z(zz), w(ww) {}
  MPoint(const double d[4]) : x(d[0]), y(d[1]), z(d[2]), w(d[3]) {}  // NOLINT
  MPoint(const float f[4]);  // NOLINT
  MPoint(const MVector& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT
  MPoint(const MFloatPoint& p);  // NOLINT
  MPoint(const MFloatVector& v);  // NOLINT
  MPoint(const MPoint& other) = default;
  MPoint& operator=(const MPoint& other) = default;

  double operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  double& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  double operator()(unsigned int i) const { return (*this)[i]; }
  double& operator()(unsigned int i) { return (*this)[i]; }
  MStatus get(double dest[4]) const;
  MStatus get(float dest[4]) const;

  // (x/w, y/w, z/w, 1). Fails, leaving the point unchanged, when w is 0.
  MStatus cartesianize();
  // (x/w, y/w, z/w, w): the inverse of homogenize.
  MStatus rationalize();
  // (x*w, y*w, z*w, w).
  MStatus homogenize();

  MVector operator-(const MPoint& p) const { return MVector(x - p.x, y - p.y, z - p.z); }
  MPoint operator+(const MVector& v) const { return MPoint(x + v.x, y + v.y, z + v.z, w); }
  MPoint operator-(const MVector& v) const { return MPoint(x - v.x, y - v.y, z - v.z, w); }
  MPoint& operator+=(const MVector& v);
  MPoint& operator-=(const MVector& v);
  MPoint operator*(double s) const { return MPoint(x * s, y * s, z * s, w); }
  MPoint operator/(double s) const { return MPoint(x / s, y / s, z / s, w); }
  MPoint operator*(const MMatrix& m) const;  // row vector times matrix, w included
  MPoint& operator*=(const MMatrix& m);

  bool operator==(const MPoint& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
  bool operator!=(const MPoint& p) const { return !(*this == p); }
  bool isEquivalent(const MPoint& p, double tolerance = MPoint_kTol) const;

  double distanceTo(const MPoint& p) const;

  static const MPoint origin;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double w = 1.0;
};

inline MPoint operator*(double s, const MPoint& p) { return p * s; }
// Column vector: the matrix applied on the left.
MPoint operator*(const MMatrix& m, const MPoint& p);
std::ostream& operator<<(std::ostream& os, const MPoint& p);
