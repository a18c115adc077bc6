/*
 * Implements a 4x4 float matrix that stores its elements row by row. Element-wise operations and
 * the product run in float. Inverse, adjoint, homogenize and the determinants widen to the double
 * matrix, compute there and narrow back. This keeps singularity and inversion the same at both
 * precisions.
 */
#include <maya/MFloatMatrix.h>

#include <maya/MMatrix.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

// The double matrix does the numerical work, so both precisions invert and decide singularity alike.
MMatrix widened(const MFloatMatrix& m) { return MMatrix(m.matrix); }
// Narrowing rounds each element to float.
MFloatMatrix narrowed(const MMatrix& m) { return MFloatMatrix(m.matrix); }

}  // namespace

// Copies all 16 elements in row order.
MFloatMatrix::MFloatMatrix(const float m[4][4]) { std::copy(&m[0][0], &m[0][0] + 16, &matrix[0][0]); }

MFloatMatrix::MFloatMatrix(const double m[4][4]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) matrix[r][c] = static_cast<float>(m[r][c]);
  }
}

MStatus MFloatMatrix::get(float dest[4][4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  std::copy(&matrix[0][0], &matrix[0][0] + 16, &dest[0][0]);
  return MS::kSuccess;
}

// Copying through the double matrix gives the same null check and the same output layout as
// MMatrix::get.
MStatus MFloatMatrix::get(double dest[4][4]) const { return widened(*this).get(dest); }

MFloatMatrix MFloatMatrix::transpose() const {
  MFloatMatrix t;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) t.matrix[r][c] = matrix[c][r];
  }
  return t;
}

// A singular matrix gives whatever MMatrix::inverse returns, which is a default-constructed matrix
// narrowed to float.
MFloatMatrix MFloatMatrix::inverse() const { return narrowed(widened(*this).inverse()); }
MFloatMatrix MFloatMatrix::adjoint() const { return narrowed(widened(*this).adjoint()); }
MFloatMatrix MFloatMatrix::homogenize() const { return narrowed(widened(*this).homogenize()); }
// The determinant is taken in double and rounded once at the end.
float MFloatMatrix::det4x4() const { return static_cast<float>(widened(*this).det4x4()); }
float MFloatMatrix::det3x3() const { return static_cast<float>(widened(*this).det3x3()); }

bool MFloatMatrix::isEquivalent(const MFloatMatrix& other, float tolerance) const {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Written as a negated <= so that a NaN in either matrix makes the result false.
      if (!(std::fabs(matrix[r][c] - other.matrix[r][c]) <= tolerance)) return false;
    }
  }
  return true;
}

MFloatMatrix& MFloatMatrix::setToIdentity() {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) matrix[r][c] = r == c ? 1.0F : 0.0F;
  }
  return *this;
}

MFloatMatrix& MFloatMatrix::setToProduct(const MFloatMatrix& left, const MFloatMatrix& right) {
  // A temporary holds the product so that left or right may be *this, as operator*= relies on.
  float product[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      product[r][c] = left.matrix[r][0] * right.matrix[0][c] + left.matrix[r][1] * right.matrix[1][c] +
                      left.matrix[r][2] * right.matrix[2][c] + left.matrix[r][3] * right.matrix[3][c];
    }
  }
  std::copy(&product[0][0], &product[0][0] + 16, &matrix[0][0]);
  return *this;
}

MFloatMatrix MFloatMatrix::operator*(const MFloatMatrix& right) const {
  return MFloatMatrix().setToProduct(*this, right);
}
MFloatMatrix& MFloatMatrix::operator*=(const MFloatMatrix& right) { return setToProduct(*this, right); }

// Copies first, so the left operand is never changed.
MFloatMatrix MFloatMatrix::operator*(float s) const { return MFloatMatrix(*this) *= s; }
MFloatMatrix& MFloatMatrix::operator*=(float s) {
  for (auto& row : matrix) {
    for (float& v : row) v *= s;
  }
  return *this;
}

MFloatMatrix MFloatMatrix::operator+(const MFloatMatrix& right) const { return MFloatMatrix(*this) += right; }
MFloatMatrix& MFloatMatrix::operator+=(const MFloatMatrix& right) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) matrix[r][c] += right.matrix[r][c];
  }
  return *this;
}

MFloatMatrix MFloatMatrix::operator-(const MFloatMatrix& right) const { return MFloatMatrix(*this) -= right; }
MFloatMatrix& MFloatMatrix::operator-=(const MFloatMatrix& right) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) matrix[r][c] -= right.matrix[r][c];
  }
  return *this;
}

bool MFloatMatrix::operator==(const MFloatMatrix& other) const {
  // Exact element-wise comparison: -0 equals 0, and a matrix holding NaN never equals anything.
  return std::equal(&matrix[0][0], &matrix[0][0] + 16, &other.matrix[0][0]);
}

std::ostream& operator<<(std::ostream& os, const MFloatMatrix& m) {
  os << "[";
  for (int r = 0; r < 4; ++r) {
    os << (r > 0 ? ", " : "") << "[" << m.matrix[r][0] << ", " << m.matrix[r][1] << ", " << m.matrix[r][2] << ", "
       << m.matrix[r][3] << "]";
  }
  return os << "]";
}
