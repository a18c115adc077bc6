#include "mesh/uvops/least_squares_conformal.h"

#include <algorithm>
#include <tuple>

namespace loom::mesh::uvops_detail {

// Written straight into the compressed arrays, as a build from (row, column, value) triplets makes it (the
// triplets each edge of each triangle gives both ways, then the diagonal): the terms gathered row by row,
// each entry summing its terms in the order they came, then turned into columns, rows ascending. The same
// matrix to the bit, without the general build's own passes and copies for every shell.
Eigen::SparseMatrix<double> edgeLaplacian(int numUvs, const std::vector<std::array<int, 3>>& triangles,
                                          const std::vector<std::array<double, 3>>& weights) {
  const Index n = at(numUvs);
  std::vector<double> diagonal(n, 0.0);
  for (Index t = 0; t < triangles.size(); ++t)
    #pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      const double w = weights[t][at(k)];
      diagonal[at(triangles[t][at((k + 1) % 3)])] += w, diagonal[at(triangles[t][at((k + 2) % 3)])] += w;
    }
  // Each row's terms, in the order they came: row r's at [start[r], start[r + 1]).
  std::vector<int> start(n + 2, 0);
  for (const auto& tri : triangles)
    #pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) ++start[at(tri[at((k + 1) % 3)]) + 2], ++start[at(tri[at((k + 2) % 3)]) + 2];
  for (Index r = 0; r < n; ++r) ++start[r + 2];
  for (Index r = 2; r < start.size(); ++r) start[r] += start[r - 1];
  struct Term {
    int column;
    double value;
  };
  std::vector<Term> terms(at(start.back()));
  auto add = [&](int row, int column, double value) { terms[at(start[at(row) + 1]++)] = {column, value}; };
  for (Index t = 0; t < triangles.size(); ++t)
    #pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      const int i = triangles[t][at((k + 1) % 3)], j = triangles[t][at((k + 2) % 3)];
      const double w = weights[t][at(k)];
      add(i, j, -w), add(j, i, -w);
    }
  for (int i = 0; i < numUvs; ++i) add(i, i, diagonal[at(i)]);
  // Each row's terms of one column summed into the first of them; the rows packed one after another.
  std::vector<int> slot(n, -1), perColumn(n + 1, 0);
  int packed = 0;
  for (Index r = 0; r < n; ++r) {
    const int first = packed, end = start[r + 1];
    for (int k = start[r]; k < end; ++k) {
      const Term term = terms[at(k)];
      if (slot[at(term.column)] >= first) {
        terms[at(slot[at(term.column)])].value += term.value;
      } else {
        slot[at(term.column)] = packed;
        terms[at(packed++)] = term;
        ++perColumn[at(term.column) + 1];
      }
    }
    start[r] = first;
  }
  start[n] = packed;
  // Turned into columns: going down the rows puts each column's rows in order.
  for (Index c = 0; c < n; ++c) perColumn[c + 1] += perColumn[c];
  Eigen::SparseMatrix<double> laplacian(numUvs, numUvs);
  laplacian.resizeNonZeros(packed);
  std::copy(perColumn.begin(), perColumn.end(), laplacian.outerIndexPtr());
  int* rows = laplacian.innerIndexPtr();
  double* values = laplacian.valuePtr();
  for (Index r = 0; r < n; ++r)
    for (int k = start[r]; k < start[r + 1]; ++k) {
      const int to = perColumn[at(terms[at(k)].column)]++;
      rows[to] = static_cast<int>(r), values[to] = terms[at(k)].value;
    }
  return laplacian;
}

bool leastSquaresConformal(const Eigen::SparseMatrix<double>& laplacian, const std::vector<OutlineEdge>& outline,
                           const std::vector<char>& held, std::vector<Vec2d>& uv, const std::vector<Vec2d>* towards,
                           double pull) {
  ConformalSystem system;
  return system.factor(laplacian, outline, held, towards ? pull : 0.0) && system.solve(uv, towards);
}

bool ConformalSystem::factor(const Eigen::SparseMatrix<double>& laplacian, const std::vector<OutlineEdge>& outline,
                             const std::vector<char>& held, double pull) {
  using ComplexMatrix = Eigen::SparseMatrix<Complex>;
  laplacian_ = &laplacian, pull_ = pull;
  inside_.clear(), alongOutline_.clear();
  const auto numUvs = static_cast<int>(laplacian.cols());
  row_.assign(at(numUvs), -1);
  free_ = 0;
  for (int i = 0; i < numUvs; ++i)
    if (!held[at(i)]) row_[at(i)] = free_++;
  if (free_ == 0) return true;

  // The matrix is (1 + pull) L - iC over the free UVs, written straight into the compressed arrays of its
  // upper half, which is all the factorisation of a small system reads (the free rows keep the order of
  // the UVs, so each column fills in order; L is symmetric to the bit, so each column's upper part is the
  // full one's). Each entry is the adjoint of the lower half's, as the factorisation would have copied it:
  // the same to the bit. The held UVs' share goes to the right-hand side, as each solve finds them.
  const double scale = 1.0 + pull;
  int entries = 0;
  for (int j = 0; j < numUvs; ++j)
    for (Eigen::SparseMatrix<double>::InnerIterator it(laplacian, j); it; ++it) {
      const int i = static_cast<int>(it.row());
      if (row_[at(i)] < 0) continue;
      if (row_[at(j)] < 0)
        inside_.push_back({row_[at(i)], j, scale * it.value()});
      else if (i <= j)
        ++entries;
    }
  ComplexMatrix matrix(free_, free_);
  matrix.resizeNonZeros(entries);
  int* starts = matrix.outerIndexPtr();
  int* rows = matrix.innerIndexPtr();
  Complex* values = matrix.valuePtr();
  int next = 0;
  for (int j = 0; j < numUvs; ++j) {
    if (row_[at(j)] < 0) continue;
    starts[row_[at(j)]] = next;
    for (Eigen::SparseMatrix<double>::InnerIterator it(laplacian, j); it; ++it) {
      const int i = static_cast<int>(it.row());
      if (i <= j && row_[at(i)] >= 0) rows[next] = row_[at(i)], values[next++] = std::conj(Complex(scale * it.value()));
    }
  }
  starts[free_] = next;
  for (const OutlineEdge& e : outline)
    for (const auto& [a, b, value] : {std::tuple<int, int, Complex>{e.i, e.j, Complex(0, 0.5 * e.count)},
                                      std::tuple<int, int, Complex>{e.j, e.i, Complex(0, -0.5 * e.count)}}) {
      if (row_[at(a)] < 0) continue;
      if (row_[at(b)] < 0)
        alongOutline_.push_back({row_[at(a)], b, value});
      else if (a > b) {
        Complex& entry = matrix.coeffRef(row_[at(b)], row_[at(a)]);
        entry = std::conj(std::conj(entry) + value);
      }
    }
  matrix.makeCompressed();
  solver_.computeFromUpper(matrix);
  return solver_.info() == Eigen::Success;
}

bool ConformalSystem::solve(std::vector<Vec2d>& uv, const std::vector<Vec2d>* towards) const {
  if (free_ == 0) return true;
  auto z = [&](int i) { return Complex(uv[at(i)].x, uv[at(i)].y); };
  Eigen::VectorXcd rhs = Eigen::VectorXcd::Zero(free_);
  for (const auto& c : inside_) rhs[c.row] -= c.weight * z(c.held);
  for (const auto& c : alongOutline_) rhs[c.row] -= c.weight * z(c.held);
  if (towards) {
    const auto numUvs = static_cast<int>(row_.size());
    Eigen::VectorXd tu(numUvs), tv(numUvs);
    for (int i = 0; i < numUvs; ++i) tu[i] = (*towards)[at(i)].x, tv[i] = (*towards)[at(i)].y;
    const Eigen::VectorXd pu = *laplacian_ * tu, pv = *laplacian_ * tv;
    for (int i = 0; i < numUvs; ++i)
      if (row_[at(i)] >= 0) rhs[row_[at(i)]] += pull_ * Complex(pu[i], pv[i]);
  }
  const Eigen::VectorXcd solved = solver_.solve(rhs);
  if (solver_.info() != Eigen::Success || !solved.allFinite()) return false;
  for (Index i = 0; i < row_.size(); ++i)
    if (row_[i] >= 0) uv[i] = {solved[row_[i]].real(), solved[row_[i]].imag()};
  return true;
}

}  // namespace loom::mesh::uvops_detail
