#include <gtest/gtest.h>

#include <vector>

#include "mesh/uvops/uv_arrays.h"

namespace loom::mesh::uvops_detail {
namespace {

// Removing orphans keeps every other UV in its order and closes up the ids over the removed ones, wherever
// the lowest removed id lies (only ids above it move), and removes nothing a face still uses.
TEST(UvArrays, RemovingOrphansKeepsTheOrderOfTheRestWhereverTheLowestRemovedLies) {
  // Six UVs, u = id; corners of two quads and an unmapped triangle.
  const std::vector<int> corners = {0, 2, 3, 5, 2, 3, 5, 0, -1, -1, -1};
  const struct {
    const char* name;
    std::vector<int> candidates;
    std::vector<int> map;  // old id to new, -1 for removed
  } kCases[] = {
      {"none", {}, {0, 1, 2, 3, 4, 5}},
      {"all still used", {0, 5, 3, 3}, {0, 1, 2, 3, 4, 5}},
      {"lowest first", {1, 4, 0}, {0, -1, 1, 2, -1, 3}},
      {"a lone middle one", {4}, {0, 1, 2, 3, -1, 4}},
      {"repeated and out of range", {-1, 4, 6, 1, 4, 100}, {0, -1, 1, 2, -1, 3}},
  };
  for (const auto& c : kCases) {
    UvArrays arrays;
    arrays.set = 0;
    for (int id = 0; id < 6; ++id) arrays.addUv(id, 10.0 * id);
    arrays.corners = corners;
    std::vector<int> map;
    removeOrphanUvs(arrays, c.candidates, &map);
    EXPECT_EQ(map, c.map) << c.name;
    std::vector<double> u;
    for (int id = 0; id < 6; ++id)
      if (c.map[static_cast<std::size_t>(id)] >= 0) u.push_back(id);
    EXPECT_EQ(arrays.u, u) << c.name;
    ASSERT_EQ(arrays.v.size(), u.size()) << c.name;
    for (std::size_t k = 0; k < u.size(); ++k) EXPECT_EQ(arrays.v[k], 10.0 * u[k]) << c.name;
    for (std::size_t k = 0; k < corners.size(); ++k)
      EXPECT_EQ(arrays.corners[k], corners[k] < 0 ? -1 : c.map[static_cast<std::size_t>(corners[k])])
          << c.name << " corner " << k;
  }
}

}  // namespace
}  // namespace loom::mesh::uvops_detail
