#include "mesh/uvops/shell_factor.h"

#include <gtest/gtest.h>

#include <Eigen/SparseCore>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace loom::mesh::uvops_detail {
namespace {

using Complex = std::complex<double>;
using ComplexMatrix = Eigen::SparseMatrix<Complex>;

// Eigen's own numeric factorisation of a system in its own order, from the same upper half: what a shell's
// complex factor must be, to the bit, however it is worked out.
struct EigensOwn : Eigen::SimplicialLDLT<ComplexMatrix, Eigen::Lower, Eigen::NaturalOrdering<int>> {
  explicit EigensOwn(const ComplexMatrix& lower) {
    const ComplexMatrix upper = lower.adjoint();
    m_P.resize(0);
    m_Pinv.resize(0);
    analyzePattern_preordered(upper, true);
    factorize_preordered<true>(upper);
  }
  const VectorType& diagonal() const { return m_diag; }
};

// The lower half of a Hermitian system like a shell's conformal one: a real Laplacian-like part over a strip
// of UVs, with links far enough apart that the factor fills in, and imaginary terms along some edges; the
// entries off the diagonal scaled by `apart`.
ComplexMatrix hermitianSystem(int size, double apart = 1.0) {
  std::vector<Eigen::Triplet<Complex>> entries;
  for (int i = 0; i < size; ++i) {
    entries.emplace_back(i, i, Complex(4.0 + 0.1 * i, 0.0));
    if (i + 1 < size) entries.emplace_back(i + 1, i, apart * Complex(-1.0 - 0.01 * i, 0.5 * (i % 3 - 1)));
    if (i + 5 < size) entries.emplace_back(i + 5, i, apart * Complex(-0.7, -0.25));
  }
  ComplexMatrix lower(size, size);
  lower.setFromTriplets(entries.begin(), entries.end());
  return lower;
}

bool sameBits(const Complex* a, const Complex* b, Eigen::Index count) {
  return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(Complex)) == 0;
}

// The complex factor of a small system is worked out two lanes wide, with no check for NaN on each
// product; where anything comes out not finite, Eigen's own factorisation is taken instead. Either way
// the factor, and whether it failed, must be Eigen's own to the bit.
TEST(ShellFactor, AComplexFactorIsEigensOwnToTheBit) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string name;
    ComplexMatrix lower;
  };
  std::vector<Case> cases = {
      {"a system that fills in", hermitianSystem(24)},
      {"a system too small to fill in", hermitianSystem(3, 0.5)},
      {"entries whose products overflow", hermitianSystem(12, 1e200)},
      {"an entry beyond range", hermitianSystem(12)},
      {"a zero pivot", hermitianSystem(12)},
      {"a pivot that cancels to zero part way", hermitianSystem(8)},
  };
  cases[3].lower.coeffRef(7, 2) = Complex(kInf, 1.0);
  cases[4].lower.coeffRef(5, 5) = Complex(0.0, 0.0);
  // Row 1's pivot is d1 = a11 - |a10|^2 / a00: made exactly zero.
  cases[5].lower.coeffRef(0, 0) = Complex(2.0, 0.0);
  cases[5].lower.coeffRef(1, 0) = Complex(1.0, 1.0);
  cases[5].lower.coeffRef(1, 1) = Complex(1.0, 0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShellFactor<Complex> factor(c.lower);
    const EigensOwn expected(c.lower);
    ASSERT_EQ(factor.info(), expected.info());
    if (expected.info() != Eigen::Success) continue;
    const ComplexMatrix& l = factor.lower();
    const ComplexMatrix& want = expected.matrixL().nestedExpression();
    ASSERT_EQ(l.nonZeros(), want.nonZeros());
    EXPECT_TRUE(std::equal(l.outerIndexPtr(), l.outerIndexPtr() + l.cols() + 1, want.outerIndexPtr()));
    EXPECT_TRUE(std::equal(l.innerIndexPtr(), l.innerIndexPtr() + l.nonZeros(), want.innerIndexPtr()));
    EXPECT_TRUE(sameBits(l.valuePtr(), want.valuePtr(), l.nonZeros()));
    EXPECT_TRUE(sameBits(factor.diagonal().data(), expected.diagonal().data(), factor.diagonal().size()));
  }
}

}  // namespace
}  // namespace loom::mesh::uvops_detail
