#pragma once

// Internal to the UV operations: a fill-reducing ordering for the solver's sparse factorisations. A mesh's
// matrices are planar graphs, for which nested dissection leaves far less fill (and far less work) in a
// Cholesky factor than minimum degree does.

#include <Eigen/SparseCore>
#include <vector>

namespace loom::mesh::uvops_detail {

// The order in which to eliminate the nodes of an undirected graph (neighbours[offsets[i]..offsets[i+1])
// are node i's): each piece of the graph is split in two by a breadth-first level, the two halves are
// ordered first (recursively) and the separating level last. Deterministic.
std::vector<int> nestedDissection(const std::vector<int>& offsets, const std::vector<int>& neighbours);

// The same as an ordering for Eigen's simplicial factorisations, read off the matrix's pattern.
struct NestedDissectionOrdering {
  template <typename Matrix>
  void operator()(const Matrix& matrix,
                  Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, typename Matrix::StorageIndex>& perm) const {
    const int n = static_cast<int>(matrix.outerSize());
    std::vector<int> offsets(static_cast<std::size_t>(n) + 1, 0), neighbours;
    neighbours.reserve(static_cast<std::size_t>(matrix.nonZeros()));
    for (int j = 0; j < n; ++j) {
      for (typename Matrix::InnerIterator it(matrix, j); it; ++it)
        if (it.index() != j) neighbours.push_back(static_cast<int>(it.index()));
      offsets[static_cast<std::size_t>(j) + 1] = static_cast<int>(neighbours.size());
    }
    const std::vector<int> order = nestedDissection(offsets, neighbours);
    perm.resize(n);
    for (int k = 0; k < n; ++k) perm.indices()[k] = static_cast<typename Matrix::StorageIndex>(order[static_cast<std::size_t>(k)]);
  }
};

}  // namespace loom::mesh::uvops_detail
