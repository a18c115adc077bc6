/*
 * Implements a homogeneous float point with x, y, z and w. It converts to and from double points
 * and vectors, and uses MPoint for double-precision work such as distance and double-matrix
 * transforms. Float matrices multiply it directly: on the right it acts as a row vector, on the
 * left as a column vector.
 */
#include <maya/MFloatPoint.h>

#include <maya/MFloatMatrix.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <cmath>
#include <ostream>

// The origin has w = 1, so it takes translations.
const MFloatPoint MFloatPoint::origin(0.0F, 0.0F, 0.0F, 1.0F);

MFloatPoint::MFloatPoint(const double d[4])
    : x(static_cast<float>(d[0])), y(static_cast<float>(d[1])), z(static_cast<float>(d[2])), w(static_cast<float>(d[3])) {}
MFloatPoint::MFloatPoint(const MPoint& p)
    : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z)), w(static_cast<float>(p.w)) {}
MFloatPoint::MFloatPoint(const MVector& v)
    : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}

MStatus MFloatPoint::get(float dest[4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  dest[0] = x;
  dest[1] = y;
  dest[2] = z;
  dest[3] = w;
  return MS::kSuccess;
}

// Widens through MPoint, so the double output follows MPoint::get.
MStatus MFloatPoint::get(double dest[4]) const { return MPoint(*this).get(dest); }

MStatus MFloatPoint::setCast(const MPoint& p) {
  *this = MFloatPoint(p);
  return MS::kSuccess;
}

MStatus MFloatPoint::setCast(const MVector& v) {
  *this = MFloatPoint(v);
  return MS::kSuccess;
}

MStatus MFloatPoint::cartesianize() {
  // A point at infinity (w = 0) fails and is left untouched. Otherwise (2,4,6,2) becomes
  // (1,2,3,1).
  if (w == 0.0F) return MS::kFailure;
  x /= w;
  y /= w;
  z /= w;
  w = 1.0F;
  return MS::kSuccess;
}

// Like cartesianize but keeps w: (2,4,6,2) becomes (1,2,3,2).
MStatus MFloatPoint::rationalize() {
  if (w == 0.0F) return MS::kFailure;
  x /= w;
  y /= w;
  z /= w;
  return MS::kSuccess;
}

// Reverses rationalize: (1,2,3,2) becomes (2,4,6,2). No check on w is needed because nothing is
// divided.
MStatus MFloatPoint::homogenize() {
  x *= w;
  y *= w;
  z *= w;
  return MS::kSuccess;
}

MFloatPoint& MFloatPoint::operator+=(const MFloatVector& v) { return *this = *this + v; }
MFloatPoint& MFloatPoint::operator-=(const MFloatVector& v) { return *this = *this - v; }

// Treats the point as a row vector, so row 3 of the matrix holds the translation, weighted by w.
MFloatPoint MFloatPoint::operator*(const MFloatMatrix& m) const {
  const float(&a)[4][4] = m.matrix;
  return MFloatPoint(x * a[0][0] + y * a[1][0] + z * a[2][0] + w * a[3][0],
                     x * a[0][1] + y * a[1][1] + z * a[2][1] + w * a[3][1],
                     x * a[0][2] + y * a[1][2] + z * a[2][2] + w * a[3][2],
                     x * a[0][3] + y * a[1][3] + z * a[2][3] + w * a[3][3]);
}

MFloatPoint& MFloatPoint::operator*=(const MFloatMatrix& m) { return *this = *this * m; }

// Computed in double through MPoint, then narrowed.
MFloatPoint MFloatPoint::operator*(const MMatrix& m) const { return MFloatPoint(MPoint(*this) * m); }

// Treats the point as a column vector, which is the same as multiplying by the transpose in row
// form.
MFloatPoint operator*(const MFloatMatrix& m, const MFloatPoint& p) {
  const float(&a)[4][4] = m.matrix;
  return MFloatPoint(a[0][0] * p.x + a[0][1] * p.y + a[0][2] * p.z + a[0][3] * p.w,
                     a[1][0] * p.x + a[1][1] * p.y + a[1][2] * p.z + a[1][3] * p.w,
                     a[2][0] * p.x + a[2][1] * p.y + a[2][2] * p.z + a[2][3] * p.w,
                     a[3][0] * p.x + a[3][1] * p.y + a[3][2] * p.z + a[3][3] * p.w);
}

// w is compared too, so (1,2,3,1) and (2,4,6,2) are not equivalent.
bool MFloatPoint::isEquivalent(const MFloatPoint& p, float tolerance) const {
  return std::fabs(x - p.x) <= tolerance && std::fabs(y - p.y) <= tolerance && std::fabs(z - p.z) <= tolerance &&
         std::fabs(w - p.w) <= tolerance;
}

float MFloatPoint::distanceTo(const MFloatPoint& p) const {
  // The distance is taken in double through MPoint, then narrowed.
  return static_cast<float>(MPoint(*this).distanceTo(MPoint(p)));
}

std::ostream& operator<<(std::ostream& os, const MFloatPoint& p) {
  return os << "[" << p.x << ", " << p.y << ", " << p.z << ", " << p.w << "]";
}
