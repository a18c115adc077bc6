#pragma once
// MMatrix: a 4x4 double matrix. Points and vectors are rows multiplied on the left (`p * m`), so the
// translation sits in the bottom row (matrix[3][0..2]) and `a * b` applies a first, then b.

#include <iosfwd>

#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MFloatMatrix;

#define MMatrix_kTol 1.0e-10

class MMatrix {
 public:
  // The identity. constexpr (like the small value types' constructors) so that static constants such as
  // MMatrix::identity are set before any other file's static initializers run.
  constexpr MMatrix()
      : matrix{{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}} {}
  MMatrix(const double m[4][4]);  // NOLINT
  MMatrix(const float m[4][4]);  // NOLINT
  MMatrix(const MMatrix& other) = default;
  MMatrix& operator=(const MMatrix& other) = default;

  double operator()(unsigned int row, unsigned int col) const { return matrix[row][col]; }
  double& operator()(unsigned int row, unsigned int col) { return matrix[row][col]; }
  const double* operator[](unsigned int row) const { return matrix[row]; }
  double* operator[](unsigned int row) { return matrix[row]; }
  MStatus get(double dest[4][4]) const;
  MStatus get(float dest[4][4]) const;

  MMatrix transpose() const;
  // The inverse; a singular matrix gives the identity (check isSingular() first).
  MMatrix inverse() const;
  MMatrix adjoint() const;
  MMatrix homogenize() const;
  double det4x4() const;
  double det3x3() const;
  bool isSingular() const;
  bool isEquivalent(const MMatrix& other, double tolerance = MMatrix_kTol) const;

  MMatrix& setToIdentity();
  MMatrix& setToProduct(const MMatrix& left, const MMatrix& right);

  MMatrix operator*(const MMatrix& right) const;
  MMatrix& operator*=(const MMatrix& right);
  MMatrix operator*(double s) const;
  MMatrix& operator*=(double s);
  MMatrix operator+(const MMatrix& right) const;
  MMatrix& operator+=(const MMatrix& right);
  MMatrix operator-(const MMatrix& right) const;
  MMatrix& operator-=(const MMatrix& right);
  bool operator==(const MMatrix& other) const;
  bool operator!=(const MMatrix& other) const { return !(*this == other); }

  static const MMatrix identity;

  double matrix[4][4];
};

inline MMatrix operator*(double s, const MMatrix& m) { return m * s; }
std::ostream& operator<<(std::ostream& os, const MMatrix& m);
