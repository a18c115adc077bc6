#pragma once

// Internal to the UV operations: how a shell's symmetric (or Hermitian) systems are factored.

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <array>
#include <cmath>
#include <complex>
#include <type_traits>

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
      if constexpr (std::is_same_v<Scalar, std::complex<double>>)
        if (factorHermitian(upper)) return;
      this->template factorize_preordered<true>(upper);
    }

    // Eigen's numeric factorisation (factorize_preordered) step for step, each complex number's real and
    // imaginary parts in two lanes: the same operations on the same doubles. std::complex checks every
    // product for NaN, to redo it in full when both its parts are; here nothing is redone, and a factor
    // with any part not finite is not kept (false): Eigen's own then factors it, so that the answer is
    // always Eigen's. (A product it would redo is not finite, and what is not finite reaches the factor.)
    bool factorHermitian(const Matrix& upper) {
      using Lanes = double __attribute__((vector_size(16)));
      const int size = static_cast<int>(upper.rows());
      if (size > kOrderWorthFinding) return false;
      const int* starts = this->m_matrix.outerIndexPtr();
      int* rows = this->m_matrix.innerIndexPtr();
      Scalar* values = this->m_matrix.valuePtr();
      int* counts = this->m_nonZerosPerCol.data();
      const int* parent = this->m_parent.data();
      std::array<Lanes, kOrderWorthFinding> y;
      std::array<int, kOrderWorthFinding> pattern, tags;
      this->m_diag.resize(size);
      auto lanes = [](const Scalar& z) { return Lanes{z.real(), z.imag()}; };
      for (int k = 0; k < size; ++k) {
        // The pattern of row k of L, in topological order, and A(0:k, k) scattered into y.
        y[static_cast<std::size_t>(k)] = Lanes{0, 0};
        int top = size;
        tags[static_cast<std::size_t>(k)] = k;
        counts[k] = 0;
        for (typename Matrix::InnerIterator it(upper, k); it; ++it) {
          int i = static_cast<int>(it.index());
          if (i > k) continue;
          y[static_cast<std::size_t>(i)] += lanes(std::conj(it.value()));
          int len = 0;
          for (; tags[static_cast<std::size_t>(i)] != k; i = parent[i]) {
            pattern[static_cast<std::size_t>(len++)] = i;
            tags[static_cast<std::size_t>(i)] = k;
          }
          while (len > 0) pattern[static_cast<std::size_t>(--top)] = pattern[static_cast<std::size_t>(--len)];
        }
        // Row k of L by a sparse triangular solve, and D(k, k).
        double d = y[static_cast<std::size_t>(k)][0] * this->m_shiftScale + this->m_shiftOffset;
        y[static_cast<std::size_t>(k)] = Lanes{0, 0};
        for (; top < size; ++top) {
          const int i = pattern[static_cast<std::size_t>(top)];
          const Lanes yi = y[static_cast<std::size_t>(i)];
          y[static_cast<std::size_t>(i)] = Lanes{0, 0};
          const double pivot = this->m_diag[i].real();
          const Lanes lki = yi / Lanes{pivot, pivot};
          // conj(L(p)) * yi for L(p) = a + ib: (a c + b e, a e + b (-c)) for yi = c + ie.
          const Lanes turned{yi[1], -yi[0]};
          const int end = starts[i] + counts[i];
          int p = starts[i];
          for (; p < end; ++p) {
            const double a = values[p].real(), b = values[p].imag();
            y[static_cast<std::size_t>(rows[p])] -= a * yi + b * turned;
          }
          // The real part of lki * conj(yi).
          d -= lki[0] * yi[0] + lki[1] * yi[1];
          rows[p] = k;
          values[p] = Scalar(lki[0], lki[1]);
          ++counts[i];
        }
        this->m_diag[k] = d;
        if (d == 0.0 || !std::isfinite(d)) return false;
      }
      for (int p = 0; p < starts[size]; ++p)
        if (!std::isfinite(values[p].real()) || !std::isfinite(values[p].imag())) return false;
      this->m_info = Eigen::Success;
      this->m_factorizationIsOk = true;
      return true;
    }
  };
  bool ordered_ = false;
  Ldlt<Eigen::AMDOrdering<int>> reordered_;
  Ldlt<Eigen::NaturalOrdering<int>> own_;
};

}  // namespace loom::mesh::uvops_detail
