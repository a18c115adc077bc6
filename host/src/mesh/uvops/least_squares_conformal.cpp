#include "mesh/uvops/least_squares_conformal.h"

#include <tuple>

namespace loom::mesh::uvops_detail {

Eigen::SparseMatrix<double> edgeLaplacian(int numUvs, const std::vector<std::array<int, 3>>& triangles,
                                          const std::vector<std::array<double, 3>>& weights) {
  std::vector<Eigen::Triplet<double>> entries;
  entries.reserve(6 * triangles.size() + at(numUvs));
  std::vector<double> diagonal(at(numUvs), 0.0);
  for (Index t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const int i = triangles[t][at((k + 1) % 3)], j = triangles[t][at((k + 2) % 3)];
      const double w = weights[t][at(k)];
      diagonal[at(i)] += w, diagonal[at(j)] += w;
      entries.emplace_back(i, j, -w), entries.emplace_back(j, i, -w);
    }
  for (int i = 0; i < numUvs; ++i) entries.emplace_back(i, i, diagonal[at(i)]);
  Eigen::SparseMatrix<double> laplacian(numUvs, numUvs);
  laplacian.setFromTriplets(entries.begin(), entries.end());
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
  // lower half, which is all the factorisation reads (the free rows keep the order of the UVs, so each
  // column fills in order); the held UVs' share goes to the right-hand side, as each solve finds them.
  const double scale = 1.0 + pull;
  int entries = 0;
  for (int j = 0; j < numUvs; ++j)
    for (Eigen::SparseMatrix<double>::InnerIterator it(laplacian, j); it; ++it) {
      const int i = static_cast<int>(it.row());
      if (row_[at(i)] < 0) continue;
      if (row_[at(j)] < 0)
        inside_.push_back({row_[at(i)], j, scale * it.value()});
      else if (i >= j)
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
      if (i >= j && row_[at(i)] >= 0) rows[next] = row_[at(i)], values[next++] = scale * it.value();
    }
  }
  starts[free_] = next;
  for (const OutlineEdge& e : outline)
    for (const auto& [a, b, value] : {std::tuple<int, int, Complex>{e.i, e.j, Complex(0, 0.5 * e.count)},
                                      std::tuple<int, int, Complex>{e.j, e.i, Complex(0, -0.5 * e.count)}}) {
      if (row_[at(a)] < 0) continue;
      if (row_[at(b)] < 0)
        alongOutline_.push_back({row_[at(a)], b, value});
      else if (a > b)
        matrix.coeffRef(row_[at(a)], row_[at(b)]) += value;
    }
  matrix.makeCompressed();
  solver_.compute(matrix);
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
