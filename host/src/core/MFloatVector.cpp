/*
 * Implements a three-component float vector. Multiplying by a float matrix uses only the upper 3x3
 * block, so translation has no effect. Length, normalisation, angle and parallel tests widen to
 * MVector, compute in double and narrow the result. Both precisions therefore treat zero and
 * near-zero vectors the same way.
 */
#include <maya/MFloatVector.h>

#include <maya/MFloatMatrix.h>
#include <maya/MFloatPoint.h>
#include <maya/MMatrix.h>
#include <maya/MVector.h>

#include <cmath>
#include <ostream>

const MFloatVector MFloatVector::zero(0.0F, 0.0F, 0.0F);
const MFloatVector MFloatVector::one(1.0F, 1.0F, 1.0F);
const MFloatVector MFloatVector::xAxis(1.0F, 0.0F, 0.0F);
const MFloatVector MFloatVector::yAxis(0.0F, 1.0F, 0.0F);
const MFloatVector MFloatVector::zAxis(0.0F, 0.0F, 1.0F);
const MFloatVector MFloatVector::xNegAxis(-1.0F, 0.0F, 0.0F);
const MFloatVector MFloatVector::yNegAxis(0.0F, -1.0F, 0.0F);
const MFloatVector MFloatVector::zNegAxis(0.0F, 0.0F, -1.0F);

MFloatVector::MFloatVector(const double d[3])
    : x(static_cast<float>(d[0])), y(static_cast<float>(d[1])), z(static_cast<float>(d[2])) {}
MFloatVector::MFloatVector(const MVector& v)
    : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
// Takes x, y and z as they are; w is dropped without dividing.
MFloatVector::MFloatVector(const MFloatPoint& p) : x(p.x), y(p.y), z(p.z) {}

MStatus MFloatVector::get(float dest[3]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  dest[0] = x;
  dest[1] = y;
  dest[2] = z;
  return MS::kSuccess;
}

// Compound operators assign the binary result, so the two forms stay consistent.
MFloatVector& MFloatVector::operator+=(const MFloatVector& v) { return *this = *this + v; }
MFloatVector& MFloatVector::operator-=(const MFloatVector& v) { return *this = *this - v; }
MFloatVector& MFloatVector::operator*=(float s) { return *this = *this * s; }
MFloatVector& MFloatVector::operator/=(float s) { return *this = *this / s; }

// Row-vector product limited to the upper 3x3, so row 3 (translation) is never used.
MFloatVector MFloatVector::operator*(const MFloatMatrix& m) const {
  return MFloatVector(x * m.matrix[0][0] + y * m.matrix[1][0] + z * m.matrix[2][0],
                      x * m.matrix[0][1] + y * m.matrix[1][1] + z * m.matrix[2][1],
                      x * m.matrix[0][2] + y * m.matrix[1][2] + z * m.matrix[2][2]);
}

MFloatVector& MFloatVector::operator*=(const MFloatMatrix& m) { return *this = *this * m; }

// Goes through MVector in double, then narrows back.
MFloatVector MFloatVector::operator*(const MMatrix& m) const { return MFloatVector(MVector(*this) * m); }

// Column-vector form: uses matrix rows 0 to 2 instead of columns.
MFloatVector operator*(const MFloatMatrix& m, const MFloatVector& v) {
  return MFloatVector(m.matrix[0][0] * v.x + m.matrix[0][1] * v.y + m.matrix[0][2] * v.z,
                      m.matrix[1][0] * v.x + m.matrix[1][1] * v.y + m.matrix[1][2] * v.z,
                      m.matrix[2][0] * v.x + m.matrix[2][1] * v.y + m.matrix[2][2] * v.z);
}

bool MFloatVector::isEquivalent(const MFloatVector& v, float tolerance) const {
  return std::fabs(x - v.x) <= tolerance && std::fabs(y - v.y) <= tolerance && std::fabs(z - v.z) <= tolerance;
}

bool MFloatVector::isParallel(const MFloatVector& v, float tolerance) const {
  // The tolerance is widened and the test runs in double.
  return MVector(*this).isParallel(MVector(v), static_cast<double>(tolerance));
}

// Computed in double, then narrowed.
float MFloatVector::length() const { return static_cast<float>(MVector(*this).length()); }

// The double versions do the work so that both precisions follow one rule for zero vectors.
MFloatVector MFloatVector::normal() const { return MFloatVector(MVector(*this).normal()); }

MStatus MFloatVector::normalize() {
  *this = normal();
  return MS::kSuccess;
}

float MFloatVector::angle(const MFloatVector& v) const {
  return static_cast<float>(MVector(*this).angle(MVector(v)));
}

MFloatVector MFloatVector::transformAsNormal(const MFloatMatrix& m) const {
  // The inverse transpose keeps normals perpendicular to surfaces under non-uniform scale. A
  // singular matrix gives whatever MFloatMatrix::inverse returns, and the result is renormalised.
  return (*this * m.inverse().transpose()).normal();
}

std::ostream& operator<<(std::ostream& os, const MFloatVector& v) {
  return os << "[" << v.x << ", " << v.y << ", " << v.z << "]";
}
