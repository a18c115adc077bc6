/*
 * Double-precision 3D vector operations: conversions from float and point types, component export,
 * arithmetic, matrix products in row- and column-vector form, normalization, angles and rotations.
 * Compound assignments reuse the binary operators. normal() underlies isParallel, angle and
 * transformAsNormal, and it returns zero for a zero or non-finite vector instead of dividing by
 * it.
 */
#include <maya/MVector.h>

#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>

#include <algorithm>
#include <cmath>
#include <ostream>

const MVector MVector::zero(0.0, 0.0, 0.0);
const MVector MVector::one(1.0, 1.0, 1.0);
const MVector MVector::xAxis(1.0, 0.0, 0.0);
const MVector MVector::yAxis(0.0, 1.0, 0.0);
const MVector MVector::zAxis(0.0, 0.0, 1.0);
const MVector MVector::xNegAxis(-1.0, 0.0, 0.0);
const MVector MVector::yNegAxis(0.0, -1.0, 0.0);
const MVector MVector::zNegAxis(0.0, 0.0, -1.0);

MVector::MVector(const float f[3])
    : x(static_cast<double>(f[0])), y(static_cast<double>(f[1])), z(static_cast<double>(f[2])) {}
MVector::MVector(const MFloatVector& v)
    : x(static_cast<double>(v.x)), y(static_cast<double>(v.y)), z(static_cast<double>(v.z)) {}
MVector::MVector(const MPoint& p) : x(p.x), y(p.y), z(p.z) {}
MVector::MVector(const MFloatPoint& p)
    : x(static_cast<double>(p.x)), y(static_cast<double>(p.y)), z(static_cast<double>(p.z)) {}

MStatus MVector::get(double dest[3]) const {
  // A null destination is refused; otherwise all three components are written.
  if (dest == nullptr) return MS::kInvalidParameter;
  dest[0] = x;
  dest[1] = y;
  dest[2] = z;
  return MS::kSuccess;
}

MStatus MVector::get(float dest[3]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  // Narrowed to float, so precision beyond float's is lost.
  dest[0] = static_cast<float>(x);
  dest[1] = static_cast<float>(y);
  dest[2] = static_cast<float>(z);
  return MS::kSuccess;
}

MVector& MVector::operator+=(const MVector& v) { return *this = *this + v; }
MVector& MVector::operator-=(const MVector& v) { return *this = *this - v; }
MVector& MVector::operator*=(double s) { return *this = *this * s; }
MVector& MVector::operator/=(double s) { return *this = *this / s; }

MVector MVector::operator*(const MMatrix& m) const {
  // A row-vector product v * m over the upper 3x3 only, so a bottom-row translation is ignored;
  // e.g. (1,0,0) times a pure translation matrix stays (1,0,0).
  return MVector(x * m.matrix[0][0] + y * m.matrix[1][0] + z * m.matrix[2][0],
                 x * m.matrix[0][1] + y * m.matrix[1][1] + z * m.matrix[2][1],
                 x * m.matrix[0][2] + y * m.matrix[1][2] + z * m.matrix[2][2]);
}

MVector& MVector::operator*=(const MMatrix& m) { return *this = *this * m; }

MVector operator*(const MMatrix& m, const MVector& v) {
  // The column-vector form m * v equals v * transpose(m); for a rotation matrix it turns the other
  // way from v * m.
  return MVector(m.matrix[0][0] * v.x + m.matrix[0][1] * v.y + m.matrix[0][2] * v.z,
                 m.matrix[1][0] * v.x + m.matrix[1][1] * v.y + m.matrix[1][2] * v.z,
                 m.matrix[2][0] * v.x + m.matrix[2][1] * v.y + m.matrix[2][2] * v.z);
}

bool MVector::isEquivalent(const MVector& v, double tolerance) const {
  // A per-component absolute tolerance, with the bound inclusive.
  return std::fabs(x - v.x) <= tolerance && std::fabs(y - v.y) <= tolerance && std::fabs(z - v.z) <= tolerance;
}

bool MVector::isParallel(const MVector& v, double tolerance) const {
  // The cross product of unit vectors has the angle's sine as its length, so opposite directions
  // also count as parallel; a zero vector normalizes to zero and passes against anything.
  return (normal() ^ v.normal()).length() <= tolerance;
}

double MVector::length() const { return std::sqrt(x * x + y * y + z * z); }

MVector MVector::normal() const {
  // Scaling by the largest component first keeps tiny and huge vectors from under- or overflowing.
  const double largest = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
  // The negated test also catches NaN, since comparisons with NaN are false. E.g. (1e-200, 0, 0)
  // scales to (1,0,0), where squaring directly would underflow to zero length.
  if (!(largest > 0.0) || !std::isfinite(largest)) return MVector::zero;
  const MVector scaled = *this / largest;
  return scaled / scaled.length();
}

MStatus MVector::normalize() {
  *this = normal();
  return MS::kSuccess;
}

double MVector::angle(const MVector& v) const {
  // atan2 of the cross and dot products is accurate near 0 and pi, and 0 for zero vectors.
  const MVector a = normal();
  const MVector b = v.normal();
  return std::atan2((a ^ b).length(), a * b);
}

MVector MVector::rotateBy(Axis axis, double angle) const {
  // A right-handed turn about a coordinate axis; e.g. (1,0,0) by pi/2 about kZaxis gives (0,1,0).
  // kWaxis, and any value the switch does not name, returns the vector unchanged.
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  switch (axis) {
    case kXaxis:
      return MVector(x, y * c - z * s, y * s + z * c);
    case kYaxis:
      return MVector(x * c + z * s, y, z * c - x * s);
    case kZaxis:
      return MVector(x * c - y * s, x * s + y * c, z);
    case kWaxis:
      break;
  }
  return *this;
}

// Uses the quaternion's matrix with the row-vector product above.
MVector MVector::rotateBy(const MQuaternion& q) const { return *this * q.asMatrix(); }

MQuaternion MVector::rotateTo(const MVector& target) const { return MQuaternion(*this, target); }

MVector MVector::transformAsNormal(const MMatrix& m) const {
  // Normals go through the inverse transpose so they stay perpendicular to transformed surfaces
  // under non-uniform scale; the result is renormalized.
  return (*this * m.inverse().transpose()).normal();
}

std::ostream& operator<<(std::ostream& os, const MVector& v) {
  return os << "[" << v.x << ", " << v.y << ", " << v.z << "]";
}
