#pragma once

// Internal to the UV operations: the sides of a shell's triangles bucketed by their lower UV, each bucket
// (a UV's few neighbours) put in order of the higher, so that the runs over one edge lie together with no
// sort over the shell. The unfold asks this of each of an unwrap's many small shells.

#include <algorithm>
#include <array>
#include <vector>

#include "mesh/uvops/uv_arrays.h"

namespace loom::mesh::uvops_detail {

struct UvSide {
  int high;  // the side's higher UV
  int way;   // +1 when the triangle runs it lower -> higher, -1 back
};

struct SidesByLowerUv {
  std::vector<int> start;     // bucket b (the sides whose lower UV is b) is [start[b], start[b + 1])
  std::vector<UvSide> sides;  // in order of `high` within each bucket
};

// The sides of the triangles `take` answers true for; a side from a UV to itself is left out.
template <typename Take>
SidesByLowerUv sidesByLowerUv(int numUvs, const std::vector<std::array<int, 3>>& triangles, Take take) {
  SidesByLowerUv out;
  std::vector<int>& start = out.start;
  start.assign(at(numUvs) + 2, 0);
  for (Index t = 0; t < triangles.size(); ++t) {
    if (!take(t)) continue;
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      const int i = triangles[t][at(k)], j = triangles[t][at((k + 1) % 3)];
      if (i != j) ++start[at(std::min(i, j)) + 2];
    }
  }
  for (Index b = 2; b < start.size(); ++b) start[b] += start[b - 1];
  std::vector<UvSide>& sides = out.sides;
  sides.resize(at(start.back()));
  for (Index t = 0; t < triangles.size(); ++t) {
    if (!take(t)) continue;
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      const int i = triangles[t][at(k)], j = triangles[t][at((k + 1) % 3)];
      if (i != j) sides[at(start[at(std::min(i, j)) + 1]++)] = {std::max(i, j), i < j ? 1 : -1};
    }
  }
  start.pop_back();
  // Each bucket holds a UV's few neighbours: an insertion sort.
  for (int low = 0; low < numUvs; ++low) {
    const int begin = start[at(low)], end = start[at(low) + 1];
    for (int k = begin + 1; k < end; ++k) {
      const UvSide side = sides[at(k)];
      int m = k;
      for (; m > begin && sides[at(m - 1)].high > side.high; --m) sides[at(m)] = sides[at(m - 1)];
      sides[at(m)] = side;
    }
  }
  return out;
}

}  // namespace loom::mesh::uvops_detail
