#include "mesh/uvops/least_squares_conformal.h"

#include <Eigen/SparseCholesky>
#include <complex>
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
  using Complex = std::complex<double>;
  using ComplexMatrix = Eigen::SparseMatrix<Complex>;
  const auto numUvs = static_cast<int>(laplacian.cols());
  std::vector<int> row(at(numUvs), -1);
  int free = 0;
  for (int i = 0; i < numUvs; ++i)
    if (!held[at(i)]) row[at(i)] = free++;
  if (free == 0) return true;
  auto z = [&](int i) { return Complex(uv[at(i)].x, uv[at(i)].y); };

  // The matrix is (1 + pull) L - iC over the free UVs, written straight into its lower half, which is all
  // the factorisation reads (the free rows keep the order of the UVs, so each column fills in order); the
  // held UVs' share goes to the right-hand side.
  const double scale = towards ? 1.0 + pull : 1.0;
  Eigen::VectorXcd rhs = Eigen::VectorXcd::Zero(free);
  Eigen::VectorXi sizes = Eigen::VectorXi::Zero(free);
  for (int j = 0; j < numUvs; ++j)
    for (Eigen::SparseMatrix<double>::InnerIterator it(laplacian, j); it; ++it) {
      const int i = static_cast<int>(it.row());
      if (row[at(i)] < 0) continue;
      if (row[at(j)] < 0)
        rhs[row[at(i)]] -= scale * it.value() * z(j);
      else if (i >= j)
        ++sizes[row[at(j)]];
    }
  ComplexMatrix matrix(free, free);
  matrix.reserve(sizes);
  for (int j = 0; j < numUvs; ++j) {
    if (row[at(j)] < 0) continue;
    for (Eigen::SparseMatrix<double>::InnerIterator it(laplacian, j); it; ++it) {
      const int i = static_cast<int>(it.row());
      if (i >= j && row[at(i)] >= 0) matrix.insert(row[at(i)], row[at(j)]) = scale * it.value();
    }
  }
  for (const OutlineEdge& e : outline)
    for (const auto& [a, b, value] : {std::tuple<int, int, Complex>{e.i, e.j, Complex(0, 0.5 * e.count)},
                                      std::tuple<int, int, Complex>{e.j, e.i, Complex(0, -0.5 * e.count)}}) {
      if (row[at(a)] < 0) continue;
      if (row[at(b)] < 0)
        rhs[row[at(a)]] -= value * z(b);
      else if (a > b)
        matrix.coeffRef(row[at(a)], row[at(b)]) += value;
    }
  matrix.makeCompressed();
  if (towards) {
    Eigen::VectorXd tu(numUvs), tv(numUvs);
    for (int i = 0; i < numUvs; ++i) tu[i] = (*towards)[at(i)].x, tv[i] = (*towards)[at(i)].y;
    const Eigen::VectorXd pu = laplacian * tu, pv = laplacian * tv;
    for (int i = 0; i < numUvs; ++i)
      if (row[at(i)] >= 0) rhs[row[at(i)]] += pull * Complex(pu[i], pv[i]);
  }
  Eigen::SimplicialLDLT<ComplexMatrix, Eigen::Lower, ShellOrdering<int>> solver(matrix);
  if (solver.info() != Eigen::Success) return false;
  const Eigen::VectorXcd solved = solver.solve(rhs);
  if (solver.info() != Eigen::Success || !solved.allFinite()) return false;
  for (int i = 0; i < numUvs; ++i)
    if (row[at(i)] >= 0) uv[at(i)] = {solved[row[at(i)]].real(), solved[row[at(i)]].imag()};
  return true;
}

}  // namespace loom::mesh::uvops_detail
