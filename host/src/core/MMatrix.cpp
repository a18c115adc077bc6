/*
 * Implements the 4x4 double matrix that stores its elements row by row. Inversion uses
 * Gauss-Jordan elimination with partial pivoting and a singularity threshold relative to the
 * largest entry. isSingular and inverse both call the same routine, so they always agree. The
 * adjoint and the determinants are built from 3x3 minors.
 */
#include <maya/MMatrix.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

// Default-constructed, like the result inverse returns for a singular matrix.
const MMatrix MMatrix::identity;

namespace {

// A pivot this much smaller than the matrix's largest entry counts as zero: the matrix is singular.
constexpr double kSingularRatio = 1.0e-14;

// The largest absolute entry sets the scale for the singularity threshold.
double largestEntry(const double (&m)[4][4]) {
  double largest = 0.0;
  for (const auto& row : m) {
    for (double v : row) largest = std::max(largest, std::fabs(v));
  }
  return largest;
}

// Gauss-Jordan elimination with partial pivoting; false when the matrix is singular.
bool invert(const double (&source)[4][4], double (&result)[4][4]) {
  double a[4][4];
  // Elimination works on a copy, so source stays unchanged, and result starts as the identity.
  std::copy(&source[0][0], &source[0][0] + 16, &a[0][0]);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) result[r][c] = r == c ? 1.0 : 0.0;
  }
  // The threshold scales with the matrix. A largest entry of 1000 gives 1e-11. An all-zero matrix
  // gives 0, which no pivot exceeds, so it counts as singular.
  const double threshold = largestEntry(source) * kSingularRatio;
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      // Chooses the largest remaining entry in the column as the pivot, which limits round-off.
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    // Written as a negated > so that a NaN pivot also counts as singular.
    if (!(std::fabs(a[pivot][col]) > threshold)) return false;
    // Rows are swapped in both matrices so that result tracks every row operation applied to a.
    std::swap(a[pivot], a[col]);
    std::swap(result[pivot], result[col]);
    // Scales the pivot row so its pivot becomes 1 before the other rows are eliminated.
    const double scale = 1.0 / a[col][col];
    for (int c = 0; c < 4; ++c) {
      a[col][c] *= scale;
      result[col][c] *= scale;
    }
    // Clears this column in every other row, above and below, so a ends as the identity and result
    // as the inverse.
    for (int r = 0; r < 4; ++r) {
      if (r == col || a[r][col] == 0.0) continue;
      const double factor = a[r][col];
      for (int c = 0; c < 4; ++c) {
        a[r][c] -= factor * a[col][c];
        result[r][c] -= factor * result[col][c];
      }
    }
  }
  return true;
}

// A 3x3 determinant by cofactor expansion along the first row.
double det3(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
  return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// The minor of entry (row, col): the determinant of the 3x3 matrix without that row and column.
double minor(const double (&m)[4][4], int row, int col) {
  double s[9];
  int k = 0;
  // Copies the remaining nine entries in row order, skipping the given row and column.
  for (int r = 0; r < 4; ++r) {
    if (r == row) continue;
    for (int c = 0; c < 4; ++c) {
      if (c != col) s[k++] = m[r][c];
    }
  }
  return det3(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
}

}  // namespace

MMatrix::MMatrix(const double m[4][4]) { std::copy(&m[0][0], &m[0][0] + 16, &matrix[0][0]); }

MMatrix::MMatrix(const float m[4][4]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) matrix[r][c] = static_cast<double>(m[r][c]);
  }
}

MStatus MMatrix::get(double dest[4][4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  std::copy(&matrix[0][0], &matrix[0][0] + 16, &dest[0][0]);
  return MS::kSuccess;
}

MStatus MMatrix::get(float dest[4][4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) dest[r][c] = static_cast<float>(matrix[r][c]);
  }
  return MS::kSuccess;
}

MMatrix MMatrix::transpose() const {
  MMatrix t;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) t.matrix[r][c] = matrix[c][r];
  }
  return t;
}

MMatrix MMatrix::inverse() const {
  MMatrix result;
  // A singular matrix gives a default-constructed matrix instead of a partial result.
  if (!invert(matrix, result.matrix)) return MMatrix();
  return result;
}

MMatrix MMatrix::adjoint() const {
  MMatrix result;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const double sign = (r + c) % 2 == 0 ? 1.0 : -1.0;
      // Writing to [c][r] transposes the cofactor matrix as the adjoint requires; the sign
      // alternates with r + c.
      result.matrix[c][r] = sign * minor(matrix, r, c);
    }
  }
  return result;
}

MMatrix MMatrix::homogenize() const {
  MMatrix result(*this);
  const double w = matrix[3][3];
  // When m33 is zero the matrix is returned unchanged rather than divided by zero.
  if (w == 0.0) return result;
  for (auto& row : result.matrix) {
    for (double& v : row) v /= w;
  }
  return result;
}

double MMatrix::det4x4() const {
  double det = 0.0;
  // Cofactor expansion along row 0, with signs +, -, +, -.
  for (int c = 0; c < 4; ++c) det += (c % 2 == 0 ? 1.0 : -1.0) * matrix[0][c] * minor(matrix, 0, c);
  return det;
}

// The minor of (3,3) is the determinant of the upper-left 3x3 block.
double MMatrix::det3x3() const { return minor(matrix, 3, 3); }

bool MMatrix::isSingular() const {
  double scratch[4][4];
  // Uses the same test as inverse, so a matrix is singular exactly when inverse returns the
  // default.
  return !invert(matrix, scratch);
}

bool MMatrix::isEquivalent(const MMatrix& other, double tolerance) const {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Written as a negated <= so that NaN entries make the result false.
      if (!(std::fabs(matrix[r][c] - other.matrix[r][c]) <= tolerance)) return false;
    }
  }
  return true;
}

MMatrix& MMatrix::setToIdentity() {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) matrix[r][c] = r == c ? 1.0 : 0.0;
  }
  return *this;
}

MMatrix& MMatrix::setToProduct(const MMatrix& left, const MMatrix& right) {
  // A temporary holds the product so that left or right may be *this, as operator*= relies on.
  double product[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      product[r][c] = left.matrix[r][0] * right.matrix[0][c] + left.matrix[r][1] * right.matrix[1][c] +
                      left.matrix[r][2] * right.matrix[2][c] + left.matrix[r][3] * right.matrix[3][c];
    }
  }
  std::copy(&product[0][0], &product[0][0] + 16, &matrix[0][0]);
  return *this;
}

MMatrix MMatrix::operator*(const MMatrix& right) const { return MMatrix().setToProduct(*this, right); }
MMatrix& MMatrix::operator*=(const MMatrix& right) { return setToProduct(*this, right); }

MMatrix MMatrix::operator*(double s) const { return MMatrix(*this) *= s; }
MMatrix& MMatrix::operator*=(double s) {
  for (auto& row : matrix) {
    for (double& v : row) v *= s;
  }
  return *this;
}

MMatrix MMatrix::operator+(const MMatrix& right) const { return MMatrix(*this) += right; }
MMatrix& MMatrix::operator+=(const MMatrix& right) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) matrix[r][c] += right.matrix[r][c];
  }
  return *this;
}

MMatrix MMatrix::operator-(const MMatrix& right) const { return MMatrix(*this) -= right; }
MMatrix& MMatrix::operator-=(const MMatrix& right) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) matrix[r][c] -= right.matrix[r][c];
  }
  return *this;
}

bool MMatrix::operator==(const MMatrix& other) const {
  // Exact comparison: -0 equals 0, and NaN entries never compare equal.
  return std::equal(&matrix[0][0], &matrix[0][0] + 16, &other.matrix[0][0]);
}

std::ostream& operator<<(std::ostream& os, const MMatrix& m) {
  os << "[";
  for (int r = 0; r < 4; ++r) {
    os << (r > 0 ? ", " : "") << "[" << m.matrix[r][0] << ", " << m.matrix[r][1] << ", " << m.matrix[r][2] << ", "
       << m.matrix[r][3] << "]";
  }
  return os << "]";
}
