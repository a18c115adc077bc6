/*
 * Keeps its sixteen floats in the public array matrix[row][col], so callers may read and write
 * elements directly. The default constructor is constexpr and yields the identity. operator()
 * returns one element and operator[] returns a row pointer, so m(r, c) and m[r][c] reach the same
 * float.
 */
#pragma once
// MFloatMatrix: MMatrix in single precision, same row-vector conventions.

#include <iosfwd>

#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MMatrix;

#define MFloatMatrix_kTol 1.0e-5F

class MFloatMatrix {
 public:
  constexpr MFloatMatrix()  // identity
      : matrix{{1.0F, 0.0F, 0.0F, 0.0F}, {0.0F, 1.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 1.0F, 0.0F}, {0.0F, 0.0F, 0.0F, 1.0F}} {}
  MFloatMatrix(const float m[4][4]);  // NOLINT
  MFloatMatrix(const double m[4][4]);  // NOLINT
  MFloatMatrix(const MFloatMatrix& other) = default;
  MFloatMatrix& operator=(const MFloatMatrix& other) = default;

  // Neither accessor checks bounds; row and col must each be below 4, or the access runs past the
  // array.
  float operator()(unsigned int row, unsigned int col) const { return matrix[row][col]; }
  float& operator()(unsigned int row, unsigned int col) { return matrix[row][col]; }
  const float* operator[](unsigned int row) const { return matrix[row]; }
  float* operator[](unsigned int row) { return matrix[row]; }
  MStatus get(float dest[4][4]) const;
  MStatus get(double dest[4][4]) const;

  MFloatMatrix transpose() const;
  MFloatMatrix inverse() const;  // identity for a singular matrix
  MFloatMatrix adjoint() const;
  MFloatMatrix homogenize() const;
  float det4x4() const;
  float det3x3() const;
  bool isEquivalent(const MFloatMatrix& other, float tolerance = MFloatMatrix_kTol) const;

  MFloatMatrix& setToIdentity();
  MFloatMatrix& setToProduct(const MFloatMatrix& left, const MFloatMatrix& right);

  // The matrix arithmetic is declared here only; its bodies are not inline in this header.
  MFloatMatrix operator*(const MFloatMatrix& right) const;
  MFloatMatrix& operator*=(const MFloatMatrix& right);
  MFloatMatrix operator*(float s) const;
  MFloatMatrix& operator*=(float s);
  MFloatMatrix operator+(const MFloatMatrix& right) const;
  MFloatMatrix& operator+=(const MFloatMatrix& right);
  MFloatMatrix operator-(const MFloatMatrix& right) const;
  MFloatMatrix& operator-=(const MFloatMatrix& right);
  bool operator==(const MFloatMatrix& other) const;
  bool operator!=(const MFloatMatrix& other) const { return !(*this == other); }

  float matrix[4][4];
};

// A scalar on the left forwards to the member product, so 2 * m and m * 2 give the same matrix.
inline MFloatMatrix operator*(float s, const MFloatMatrix& m) { return m * s; }
std::ostream& operator<<(std::ostream& os, const MFloatMatrix& m);
