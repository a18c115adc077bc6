/*
 * Double-precision homogeneous point: conversions from float data, moves between cartesian and
 * homogeneous form through w, and multiplication by a 4x4 matrix in both row-vector and
 * column-vector order. Each get writes four components and refuses a null destination.
 */
#include <maya/MPoint.h>

#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MMatrix.h>

#include <cmath>
#include <ostream>

const MPoint MPoint::origin(0.0, 0.0, 0.0, 1.0);

MPoint::MPoint(const float f[4])
    : x(static_cast<double>(f[0])),
      y(static_cast<double>(f[1])),
      z(static_cast<double>(f[2])),
      w(static_cast<double>(f[3])) {}
MPoint::MPoint(const MFloatPoint& p)
    : x(static_cast<double>(p.x)),
      y(static_cast<double>(p.y)),
      z(static_cast<double>(p.z)),
      w(static_cast<double>(p.w)) {}
MPoint::MPoint(const MFloatVector& v)
    : x(static_cast<double>(v.x)), y(static_cast<double>(v.y)), z(static_cast<double>(v.z)) {}

MStatus MPoint::get(double dest[4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  dest[0] = x;
  dest[1] = y;
  dest[2] = z;
  dest[3] = w;
  return MS::kSuccess;
}

MStatus MPoint::get(float dest[4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  dest[0] = static_cast<float>(x);
  dest[1] = static_cast<float>(y);
  dest[2] = static_cast<float>(z);
  dest[3] = static_cast<float>(w);
  return MS::kSuccess;
}

// Divides by w and sets w to 1, so (2, 4, 6, 2) becomes (1, 2, 3, 1); a w of 0 fails and leaves
// the point untouched.
MStatus MPoint::cartesianize() {
  if (w == 0.0) return MS::kFailure;
  x /= w;
  y /= w;
  z /= w;
  w = 1.0;
  return MS::kSuccess;
}

// Like cartesianize but keeps w: (2, 4, 6, 2) becomes (1, 2, 3, 2), and homogenize then multiplies
// back to (2, 4, 6, 2).
MStatus MPoint::rationalize() {
  if (w == 0.0) return MS::kFailure;
  x /= w;
  y /= w;
  z /= w;
  return MS::kSuccess;
}

// There is no check on w here, so a w of 0 zeroes x, y and z.
MStatus MPoint::homogenize() {
  x *= w;
  y *= w;
  z *= w;
  return MS::kSuccess;
}

MPoint& MPoint::operator+=(const MVector& v) { return *this = *this + v; }
MPoint& MPoint::operator-=(const MVector& v) { return *this = *this - v; }

// Row vector times matrix: the point weights the matrix rows, so translation sits in row 3; (1, 2,
// 3, 1) times the identity with row 3 set to (10, 0, 0, 1) gives x = 11.
MPoint MPoint::operator*(const MMatrix& m) const {
  const double(&a)[4][4] = m.matrix;
  return MPoint(x * a[0][0] + y * a[1][0] + z * a[2][0] + w * a[3][0],
                x * a[0][1] + y * a[1][1] + z * a[2][1] + w * a[3][1],
                x * a[0][2] + y * a[1][2] + z * a[2][2] + w * a[3][2],
                x * a[0][3] + y * a[1][3] + z * a[2][3] + w * a[3][3]);
}

MPoint& MPoint::operator*=(const MMatrix& m) { return *this = *this * m; }

// Matrix times column vector: each result component is one matrix row dotted with the point, the
// transposed convention of the member operator.
MPoint operator*(const MMatrix& m, const MPoint& p) {
  const double(&a)[4][4] = m.matrix;
  return MPoint(a[0][0] * p.x + a[0][1] * p.y + a[0][2] * p.z + a[0][3] * p.w,
                a[1][0] * p.x + a[1][1] * p.y + a[1][2] * p.z + a[1][3] * p.w,
                a[2][0] * p.x + a[2][1] * p.y + a[2][2] * p.z + a[2][3] * p.w,
                a[3][0] * p.x + a[3][1] * p.y + a[3][2] * p.z + a[3][3] * p.w);
}

// Compares each of the four components separately, w included.
bool MPoint::isEquivalent(const MPoint& p, double tolerance) const {
  return std::fabs(x - p.x) <= tolerance && std::fabs(y - p.y) <= tolerance && std::fabs(z - p.z) <= tolerance &&
         std::fabs(w - p.w) <= tolerance;
}

double MPoint::distanceTo(const MPoint& p) const { return (*this - p).length(); }

std::ostream& operator<<(std::ostream& os, const MPoint& p) {
  return os << "[" << p.x << ", " << p.y << ", " << p.z << ", " << p.w << "]";
}
