#include <gtest/gtest.h>

#include <Eigen/SparseCore>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "mesh/uvops/least_squares_conformal.h"

namespace loom::mesh::uvops_detail {
namespace {

// The Laplacian as the general build from (row, column, value) triplets makes it: each edge of each
// triangle both ways, then the diagonal, duplicates summed in the order they come.
Eigen::SparseMatrix<double> fromTriplets(int numUvs, const std::vector<std::array<int, 3>>& triangles,
                                         const std::vector<std::array<double, 3>>& weights) {
  std::vector<Eigen::Triplet<double>> entries;
  std::vector<double> diagonal(static_cast<std::size_t>(numUvs), 0.0);
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const int i = triangles[t][static_cast<std::size_t>((k + 1) % 3)];
      const int j = triangles[t][static_cast<std::size_t>((k + 2) % 3)];
      const double w = weights[t][static_cast<std::size_t>(k)];
      diagonal[static_cast<std::size_t>(i)] += w, diagonal[static_cast<std::size_t>(j)] += w;
      entries.emplace_back(i, j, -w), entries.emplace_back(j, i, -w);
    }
  for (int i = 0; i < numUvs; ++i) entries.emplace_back(i, i, diagonal[static_cast<std::size_t>(i)]);
  Eigen::SparseMatrix<double> laplacian(numUvs, numUvs);
  laplacian.setFromTriplets(entries.begin(), entries.end());
  return laplacian;
}

// The unfold's results must not move when the Laplacian is built another way: the same pattern, in the
// same order, and every entry the same to the bit. The weights are chosen so that summing an entry's
// terms in another order gives another double.
TEST(EdgeLaplacian, IsTheTripletBuildToTheBit) {
  constexpr double kHuge = 1e16;
  struct Case {
    std::string name;
    int numUvs;
    std::vector<std::array<int, 3>> triangles;
    std::vector<std::array<double, 3>> weights;
  };
  const std::vector<Case> cases = {
      {"two triangles sharing an edge", 4, {{0, 1, 2}, {2, 1, 3}}, {{0.5, 0.25, 0.125}, {0.3, 0.7, 0.1}}},
      {"an edge shared by three triangles", 5, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}, {{0.5, 0.5, 0.1}, {0.5, 0.5, 0.2}, {0.5, 0.5, 0.3}}},
      {"an edge shared by three triangles, terms that cancel",
       5,
       {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}},
       {{0.2, 0.3, kHuge}, {0.4, 0.5, 1.0}, {0.6, 0.7, -kHuge}}},
      {"a triangle with a UV twice (its own edge on the diagonal)", 3, {{0, 1, 1}, {0, 1, 2}}, {{0.1, 0.7, 0.3}, {0.1, 0.2, 0.3}}},
      {"UVs numbered out of order, one used by nothing", 6, {{5, 3, 0}, {3, 5, 2}, {2, 0, 3}}, {{0.9, -kHuge, 3.0}, {kHuge, 1.0, 0.01}, {-1.0, 2.0, 1e-3}}},
      {"a fan around one UV", 6, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 1}},
       {{1.0, kHuge, 0.1}, {1.0, -kHuge, 0.2}, {1.0, 3.0, 0.3}, {1.0, 0.5, 0.4}, {1.0, 0.25, 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Eigen::SparseMatrix<double> expected = fromTriplets(c.numUvs, c.triangles, c.weights);
    const Eigen::SparseMatrix<double> built = edgeLaplacian(c.numUvs, c.triangles, c.weights);
    ASSERT_TRUE(built.isCompressed());
    ASSERT_EQ(built.rows(), expected.rows());
    ASSERT_EQ(built.cols(), expected.cols());
    ASSERT_EQ(built.nonZeros(), expected.nonZeros());
    const auto columns = static_cast<std::size_t>(expected.cols()) + 1;
    const auto entries = static_cast<std::size_t>(expected.nonZeros());
    EXPECT_EQ(std::vector<int>(built.outerIndexPtr(), built.outerIndexPtr() + columns),
              std::vector<int>(expected.outerIndexPtr(), expected.outerIndexPtr() + columns));
    EXPECT_EQ(std::vector<int>(built.innerIndexPtr(), built.innerIndexPtr() + entries),
              std::vector<int>(expected.innerIndexPtr(), expected.innerIndexPtr() + entries));
    EXPECT_EQ(std::memcmp(built.valuePtr(), expected.valuePtr(), entries * sizeof(double)), 0);
    // The factorisations read each column's upper part in place of the lower half: the halves must agree
    // to the bit.
    const Eigen::SparseMatrix<double> transposed = built.transpose();
    EXPECT_EQ(std::vector<int>(built.innerIndexPtr(), built.innerIndexPtr() + entries),
              std::vector<int>(transposed.innerIndexPtr(), transposed.innerIndexPtr() + entries));
    EXPECT_EQ(std::memcmp(built.valuePtr(), transposed.valuePtr(), entries * sizeof(double)), 0);
  }
}

}  // namespace
}  // namespace loom::mesh::uvops_detail
