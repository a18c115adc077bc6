/*
 * Holds three public floats. The component-wise sum, difference, negation, scaling, dot product
 * (operator*) and cross product (operator^) are inline. Length, normalizing, angles and matrix
 * products are declared here only. For mixed operands, float * vector forwards to vector * float,
 * and matrix * vector is a separate free function distinct from the member row-vector product.
 */
#pragma once
// MFloatVector: MVector in single precision, with the same conventions (rows; zero vectors give zero
// normals and zero angles).

#include <iosfwd>

#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MFloatMatrix;
class MFloatPoint;
class MMatrix;
class MVector;
class MPoint;

#define MFloatVector_kTol 1.0e-5F

class MFloatVector {
 public:
  constexpr MFloatVector() = default;
  constexpr MFloatVector(float xx, float yy, float zz = 0.0F) : x(xx), y(yy), z(zz) {}
  MFloatVector(const float f[3]) : x(f[0]), y(f[1]), z(f[2]) {}  // NOLINT
  MFloatVector(const double d[3]);  // NOLINT
  MFloatVector(const MVector& v);  // NOLINT
  MFloatVector(const MFloatPoint& p);  // NOLINT
  MFloatVector(const MFloatVector& other) = default;
  MFloatVector& operator=(const MFloatVector& other) = default;

  // Indices 0 and 1 pick x and y; every other index reads z, so 3 or more returns z instead of
  // failing.
  float operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : z; }
  float& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : z; }
  float operator()(unsigned int i) const { return (*this)[i]; }
  float& operator()(unsigned int i) { return (*this)[i]; }
  MStatus get(float dest[3]) const;

  MFloatVector operator+(const MFloatVector& v) const { return MFloatVector(x + v.x, y + v.y, z + v.z); }
  MFloatVector operator-(const MFloatVector& v) const { return MFloatVector(x - v.x, y - v.y, z - v.z); }
  MFloatVector operator-() const { return MFloatVector(-x, -y, -z); }
  MFloatVector& operator+=(const MFloatVector& v);
  MFloatVector& operator-=(const MFloatVector& v);
  MFloatVector operator*(float s) const { return MFloatVector(x * s, y * s, z * s); }
  // Each component is divided by s, with no check for zero.
  MFloatVector operator/(float s) const { return MFloatVector(x / s, y / s, z / s); }
  MFloatVector& operator*=(float s);
  MFloatVector& operator/=(float s);
  // Dot product: (1, 2, 3) * (4, 5, 6) is 4 + 10 + 18 = 32.
  float operator*(const MFloatVector& v) const { return x * v.x + y * v.y + z * v.z; }  // dot product
  // Cross product in right-handed order: (1, 0, 0) ^ (0, 1, 0) gives (0*0 - 0*1, 0*0 - 1*0, 1*1 -
  // 0*0) = (0, 0, 1). Swapping the operands flips the sign.
  MFloatVector operator^(const MFloatVector& v) const {  // cross product
    return MFloatVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  MFloatVector operator*(const MFloatMatrix& m) const;  // row vector, no translation
  MFloatVector& operator*=(const MFloatMatrix& m);
  MFloatVector operator*(const MMatrix& m) const;

  // Exact float comparison, so tiny rounding differences make two vectors unequal. isEquivalent
  // compares within a tolerance instead.
  bool operator==(const MFloatVector& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const MFloatVector& v) const { return !(*this == v); }
  bool isEquivalent(const MFloatVector& v, float tolerance = MFloatVector_kTol) const;
  bool isParallel(const MFloatVector& v, float tolerance = MFloatVector_kTol) const;

  float length() const;
  MFloatVector normal() const;  // zero for a zero vector
  MStatus normalize();
  float angle(const MFloatVector& v) const;  // radians; 0 when either is zero
  MFloatVector transformAsNormal(const MFloatMatrix& m) const;

  static const MFloatVector zero;
  static const MFloatVector one;
  static const MFloatVector xAxis;
  static const MFloatVector yAxis;
  static const MFloatVector zAxis;
  static const MFloatVector xNegAxis;
  static const MFloatVector yNegAxis;
  static const MFloatVector zNegAxis;

  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;
};

// A scalar on the left forwards to v * s, so 2 * v equals v * 2.
inline MFloatVector operator*(float s, const MFloatVector& v) { return v * s; }
MFloatVector operator*(const MFloatMatrix& m, const MFloatVector& v);
std::ostream& operator<<(std::ostream& os, const MFloatVector& v);
