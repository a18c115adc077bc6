#pragma once

// The corners around one vertex that edges join into groups: what a UV cut splits, and what tells where a
// UV is shared by corners that nothing joins.

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

#include "mesh/topology.h"

namespace loom::mesh {

namespace corner_groups_detail {
inline std::size_t at(int i) { return static_cast<std::size_t>(i); }
}  // namespace corner_groups_detail

// Groups of the corners around a vertex (indexed as its vertexFaces), each corner's parent, a group's
// root its lowest corner. Kept from vertex to vertex so that a walk over many vertices allocates nothing
// per vertex.
struct CornerGroups {
  std::vector<int> parent;

  int find(int i) {
    using corner_groups_detail::at;
    while (parent[at(i)] != i) i = parent[at(i)] = parent[at(parent[at(i)])];
    return i;
  }
  void join(int a, int b) {
    using corner_groups_detail::at;
    a = find(a);
    b = find(b);
    if (a != b) parent[at(std::max(a, b))] = std::min(a, b);
  }
};

// Groups the corners around v that edges isCut leaves uncut join (the two sides of the edge share the UV
// at v), each corner's group root in groups.parent. uvOf gives a corner's UV id (-1 when its face is
// unmapped).
template <typename IsCut, typename UvOf>
void groupCornersAround(const Topology& t, int v, const IsCut& isCut, const UvOf& uvOf, CornerGroups& groups) {
  using corner_groups_detail::at;
  const int first = t.vertexFaceOffsets[at(v)], count = t.vertexFaceOffsets[at(v) + 1] - first;
  const auto localOf = [&](int face) {  // index of the face among v's corners
    for (int i = 0; i < count; ++i)
      if (t.vertexFaces[at(first + i)] == face) return i;
    return 0;
  };
  groups.parent.resize(at(count));
  std::iota(groups.parent.begin(), groups.parent.end(), 0);
  for (int i = t.vertexEdgeOffsets[at(v)]; i < t.vertexEdgeOffsets[at(v) + 1]; ++i) {
    const int e = t.vertexEdges[at(i)];
    if (isCut(e)) continue;
    const int facesBegin = t.edgeFaceOffsets[at(e)], facesEnd = t.edgeFaceOffsets[at(e) + 1];
    for (int a = facesBegin; a < facesEnd; ++a)
      for (int b = a + 1; b < facesEnd; ++b) {
        const int ca = localOf(t.edgeFaces[at(a)]), cb = localOf(t.edgeFaces[at(b)]);
        const int uvA = uvOf(t.vertexCorners[at(first + ca)]);
        const int uvB = uvOf(t.vertexCorners[at(first + cb)]);
        if (uvA >= 0 && uvA == uvB) groups.join(ca, cb);
      }
  }
}

}  // namespace loom::mesh
