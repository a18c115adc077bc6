#pragma once

// Internal to the UV operations: how a shell's symmetric (or Hermitian) systems are factored.

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

namespace loom::mesh::uvops_detail {

// An LDL' factorisation of a shell's system, given its lower half. A large system is factored in a
// fill-reducing (minimum degree) order. A system so small that finding an order costs more than the
// fill-in it saves is factored in its own order, and so skips the whole symmetric copy the search starts
// from: an unwrap factors two such systems for each of its many small shells.
template <typename Scalar>
class ShellFactor {
 public:
  using Matrix = Eigen::SparseMatrix<Scalar>;
  using Vector = Eigen::Matrix<Scalar, Eigen::Dynamic, 1>;
  static constexpr Eigen::Index kOrderWorthFinding = 128;

  ShellFactor() = default;
  explicit ShellFactor(const Matrix& lower) { compute(lower); }

  void compute(const Matrix& lower) {
    ordered_ = lower.cols() > kOrderWorthFinding;
    if (ordered_)
      reordered_.compute(lower);
    else
      own_.computeInOwnOrder(lower);
  }
  // The same, given the system's upper half (the lower half's adjoint) instead: all a small system is
  // factored from, so a caller that writes it directly saves the copy.
  void computeFromUpper(const Matrix& upper) {
    ordered_ = upper.cols() > kOrderWorthFinding;
    if (ordered_)
      reordered_.compute(Matrix(upper.adjoint()));
    else
      own_.computeFromUpper(upper);
  }
  Eigen::ComputationInfo info() const { return ordered_ ? reordered_.info() : own_.info(); }

  template <typename Rhs>
  typename Rhs::PlainObject solve(const Eigen::MatrixBase<Rhs>& b) const {
    if (ordered_) return reordered_.solve(b);
    return own_.solve(b);
  }

  // The factors: L (its unit diagonal implied) as a lower-triangular matrix, D, and the order the
  // system was factored in (empty when in its own).
  const Matrix& lower() const {
    if (ordered_) return reordered_.matrixL().nestedExpression();
    return own_.matrixL().nestedExpression();
  }
  const Vector& diagonal() const {
    if (ordered_) return reordered_.diagonal();
    return own_.diagonal();
  }
  const Eigen::VectorXi& permutation() const {
    return ordered_ ? reordered_.permutationP().indices() : own_.permutationP().indices();
  }

 private:
  // Eigen's factorisation, with D read where it lies (vectorD copies it, at every solve).
  template <typename Ordering>
  struct Ldlt : Eigen::SimplicialLDLT<Matrix, Eigen::Lower, Ordering> {
    const Vector& diagonal() const { return this->m_diag; }
    // Factors the system in its own order straight from its upper half (the lower half's adjoint), which
    // is all the factorisation reads: Eigen's own path makes a whole symmetric copy first, to find an
    // order with, even when told to keep the system's own.
    void computeInOwnOrder(const Matrix& lower) { computeFromUpper(Matrix(lower.adjoint())); }
    void computeFromUpper(const Matrix& upper) {
      this->m_P.resize(0);
      this->m_Pinv.resize(0);
      this->analyzePattern_preordered(upper, true);
      this->template factorize_preordered<true>(upper);
    }
  };
  bool ordered_ = false;
  Ldlt<Eigen::AMDOrdering<int>> reordered_;
  Ldlt<Eigen::NaturalOrdering<int>> own_;
};

}  // namespace loom::mesh::uvops_detail
