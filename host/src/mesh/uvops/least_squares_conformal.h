#pragma once

// Internal to the UV operations: the least-squares conformal map of a shell, held where it must be.

#include <Eigen/SparseCore>
#include <array>
#include <complex>
#include <vector>

#include "mesh/uvops/shell_factor.h"
#include "mesh/uvops/uv_arrays.h"

namespace loom::mesh::uvops_detail {

// One edge of a shell's outline: i -> j run `count` times more than back (each time the area term takes
// (u_i v_j - u_j v_i) / 2).
struct OutlineEdge {
  int i = 0, j = 0, count = 0;
};

// The Laplacian of a shell's triangles over its numUvs UVs: -w off the diagonal for each edge (summed over
// the triangles that share it), the sum of a UV's weights on the diagonal. `weights` are each triangle's
// weights (edge k runs from corner k+1 to corner k+2). Every edge of a triangle has its entry, even when
// its weights add up to nothing, so that the outline's coupling finds its place in the pattern.
Eigen::SparseMatrix<double> edgeLaplacian(int numUvs, const std::vector<std::array<int, 3>>& triangles,
                                          const std::vector<std::array<double, 3>>& weights);

// The map that keeps angles best in the least-squares sense, with the `held` UVs fixed where `uv` has them;
// fills in the others. `laplacian` is the shell's cotangent Laplacian (edgeLaplacian). Its energy is the
// Dirichlet energy of u and v less the map's area, so that u and v meet only along the outline, and the
// coupling there is antisymmetric: written for z = u + iv it is one Hermitian system the size and shape of
// the Laplacian, (L - iC) z = b, half the unknowns of the real one and cheaper to factor. False, with `uv`
// untouched, when the system cannot be solved (nothing holds it). With `towards`, the energy gains
// pull * |z - towards|^2 in the Dirichlet norm (the same Laplacian).
bool leastSquaresConformal(const Eigen::SparseMatrix<double>& laplacian, const std::vector<OutlineEdge>& outline,
                           const std::vector<char>& held, std::vector<Vec2d>& uv,
                           const std::vector<Vec2d>* towards = nullptr, double pull = 0.0);

// The same map as a system factored once and solved as often as needed: its matrix depends on which UVs
// are held and on the pull, not on where the held UVs lie nor on what the map is pulled towards, so one
// factorisation serves many maps, and it can be made while the held UVs' places are still being found.
// `laplacian` must outlive the system.
class ConformalSystem {
 public:
  // False when the system cannot be factored (nothing holds it).
  bool factor(const Eigen::SparseMatrix<double>& laplacian, const std::vector<OutlineEdge>& outline,
              const std::vector<char>& held, double pull = 0.0);
  // The map with the held UVs where `uv` has them, pulled towards `towards` by the pull factored in;
  // fills in the others. False, with `uv` untouched, when the solve fails.
  bool solve(std::vector<Vec2d>& uv, const std::vector<Vec2d>* towards = nullptr) const;

 private:
  using Complex = std::complex<double>;
  // How a free UV's row takes a held UV: through the Laplacian (a real weight) or the outline.
  template <typename Weight>
  struct Coupling {
    int row = 0, held = 0;
    Weight weight{};
  };
  const Eigen::SparseMatrix<double>* laplacian_ = nullptr;
  std::vector<int> row_;
  int free_ = 0;
  double pull_ = 0.0;
  std::vector<Coupling<double>> inside_;
  std::vector<Coupling<Complex>> alongOutline_;
  ShellFactor<Complex> solver_;
};

}  // namespace loom::mesh::uvops_detail
