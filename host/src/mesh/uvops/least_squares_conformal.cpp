#include "mesh/uvops/least_squares_conformal.h"

#include <Eigen/SparseCholesky>
#include <complex>

namespace loom::mesh::uvops_detail {

bool leastSquaresConformal(int numUvs, const std::vector<std::array<int, 3>>& triangles,
                           const std::vector<std::array<double, 3>>& weights, const std::vector<OutlineEdge>& outline,
                           const std::vector<char>& held, std::vector<Vec2d>& uv, const std::vector<Vec2d>* towards,
                           double pull) {
  using Complex = std::complex<double>;
  std::vector<int> row(at(numUvs), -1);
  int free = 0;
  for (int i = 0; i < numUvs; ++i)
    if (!held[at(i)]) row[at(i)] = free++;
  std::vector<Eigen::Triplet<Complex>> entries;
  entries.reserve(12 * triangles.size() + 2 * outline.size());
  Eigen::VectorXcd rhs = Eigen::VectorXcd::Zero(free);
  auto add = [&](int a, int b, Complex value) {
    if (row[at(a)] < 0) return;
    if (row[at(b)] >= 0)
      entries.emplace_back(row[at(a)], row[at(b)], value);
    else
      rhs[row[at(a)]] -= value * Complex(uv[at(b)].x, uv[at(b)].y);
  };
  for (Index t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const int i = triangles[t][at((k + 1) % 3)], j = triangles[t][at((k + 2) % 3)];
      const double w = weights[t][at(k)];
      add(i, i, w), add(j, j, w), add(i, j, -w), add(j, i, -w);
      if (towards) {
        const double p = pull * w;
        add(i, i, p), add(j, j, p), add(i, j, -p), add(j, i, -p);
        const Complex d((*towards)[at(i)].x - (*towards)[at(j)].x, (*towards)[at(i)].y - (*towards)[at(j)].y);
        if (row[at(i)] >= 0) rhs[row[at(i)]] += p * d;
        if (row[at(j)] >= 0) rhs[row[at(j)]] -= p * d;
      }
    }
  for (const OutlineEdge& e : outline)
    add(e.i, e.j, Complex(0, 0.5 * e.count)), add(e.j, e.i, Complex(0, -0.5 * e.count));
  Eigen::SparseMatrix<Complex> matrix(free, free);
  matrix.setFromTriplets(entries.begin(), entries.end());
  Eigen::SimplicialLDLT<Eigen::SparseMatrix<Complex>> solver(matrix);
  if (solver.info() != Eigen::Success) return false;
  const Eigen::VectorXcd z = solver.solve(rhs);
  if (solver.info() != Eigen::Success || !z.allFinite()) return false;
  for (int i = 0; i < numUvs; ++i)
    if (row[at(i)] >= 0) uv[at(i)] = {z[row[at(i)]].real(), z[row[at(i)]].imag()};
  return true;
}

}  // namespace loom::mesh::uvops_detail
