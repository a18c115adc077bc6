#include "mesh/uv_joins.h"

#include "mesh/corner_groups.h"
#include "mesh/mesh.h"
#include "mesh/sorted_ids.h"
#include "mesh/topology.h"

namespace loom::mesh {

namespace {

using Index = std::size_t;
Index at(int i) { return static_cast<Index>(i); }

void setBit(std::vector<std::uint64_t>& bits, int i, bool on) {
  const std::uint64_t mask = std::uint64_t{1} << (i % 64);
  std::uint64_t& word = bits[at(i) / 64];
  word = on ? word | mask : word & ~mask;
}

// The corner after c in its face f.
int nextCorner(const Mesh& mesh, int f, int c) { return c + 1 < mesh.faceOffset(f + 1) ? c + 1 : mesh.faceOffset(f); }

// Whether two faces of edge e hold one UV at an end of it. An edge starts at its corner in each face and
// ends at the next one; two faces that wind the same way round it start at the same end.
bool joinedEdge(const Mesh& mesh, const Topology& t, const int* uvs, int e) {
  const int begin = t.edgeFaceOffsets[at(e)], end = t.edgeFaceOffsets[at(e) + 1];
  const int* connects = mesh.connects().data();
  for (int a = begin; a < end; ++a) {
    const int ca = t.edgeCorners[at(a)], na = nextCorner(mesh, t.edgeFaces[at(a)], ca);
    for (int b = a + 1; b < end; ++b) {
      const int cb = t.edgeCorners[at(b)], nb = nextCorner(mesh, t.edgeFaces[at(b)], cb);
      const bool sameWay = connects[ca] == connects[cb];
      const int atStart = uvs[sameWay ? cb : nb], atEnd = uvs[sameWay ? nb : cb];
      if ((uvs[ca] >= 0 && uvs[ca] == atStart) || (uvs[na] >= 0 && uvs[na] == atEnd)) return true;
    }
  }
  return false;
}

// Whether the UV at v is pinched, where v's faces make one fan (the topology's singleFan, its edge i
// between its faces i - 1 and i; around a closed fan, edge 0 between the last face and the first): 1 or 0,
// or -1 when they make no such fan (or one of more corners than it keeps). The groups are then runs of
// corners of one UV, and a UV heads two runs exactly when two run heads hold it, so only the few heads are
// compared. Every corner's UV is written to the heads and kept when it heads a run, so the pass has no
// branch on the UVs.
int pinchedAroundFan(const Topology& t, const int* uvs, int v) {
  if (!t.singleFan[at(v)]) return -1;
  const int first = t.vertexFaceOffsets[at(v)], count = t.vertexFaceOffsets[at(v) + 1] - first;
  constexpr int kMostCorners = 32;
  if (count > kMostCorners) return -1;
  const int* corner = t.vertexCorners.data() + first;
  const bool closed = t.vertexEdgeOffsets[at(v) + 1] - t.vertexEdgeOffsets[at(v)] == count;
  int heads[kMostCorners + 1];
  int before = uvs[corner[closed ? count - 1 : 0]];
  // An open fan's first corner heads a run; around a closed fan of one UV, no corner does.
  heads[0] = before;
  int runs = static_cast<int>(!closed) & static_cast<int>(before >= 0);
  for (int i = closed ? 0 : 1; i < count; ++i) {
    const int here = uvs[corner[i]];
    heads[runs] = here;
    runs += static_cast<int>(here >= 0) & static_cast<int>(here != before);
    before = here;
  }
  for (int a = 1; a < runs; ++a)
    for (int b = 0; b < a; ++b)
      if (heads[a] == heads[b]) return 1;
  return 0;
}

// Whether the UV at v is pinched: a group of corners joins through edges whose two sides share the UV at
// v, and a group holds one UV, so a UV is held by two groups exactly when there are more groups than UVs.
// A vertex whose corners all hold UVs of their own needs no look at its edges.
bool pinchedAt(const Topology& t, const int* uvs, int v, CornerGroups& groups, std::vector<int>& uv) {
  if (const int fan = pinchedAroundFan(t, uvs, v); fan >= 0) return fan != 0;
  const int first = t.vertexFaceOffsets[at(v)], count = t.vertexFaceOffsets[at(v) + 1] - first;
  uv.resize(at(count));
  int mapped = 0, distinct = 0;
  for (int i = 0; i < count; ++i) {
    const int id = uvs[t.vertexCorners[at(first + i)]];
    uv[at(i)] = id;
    if (id < 0) continue;
    ++mapped;
    int k = 0;
    while (k < i && uv[at(k)] != id) ++k;
    distinct += static_cast<int>(k == i);
  }
  if (mapped == distinct) return false;
  groupCornersAround(t, v, [](int) { return false; }, [&](int corner) { return uvs[corner]; }, groups);
  int groupCount = 0;
  for (int i = 0; i < count; ++i) groupCount += static_cast<int>(uv[at(i)] >= 0 && groups.find(i) == i);
  return groupCount > distinct;
}

}  // namespace

UvJoins deriveUvJoins(const Mesh& mesh, int set) {
  UvJoins joins;
  joins.joinedEdges.assign((at(mesh.numEdges()) + 63) / 64, 0);
  joins.pinchedVertices.assign((at(mesh.numVertices()) + 63) / 64, 0);
  const std::vector<int>& ids = mesh.uvSet(set).faceVertexUvs;
  if (ids.empty()) return joins;  // no face is mapped
  const Topology& t = mesh.topology();
  for (int e = 0; e < mesh.numEdges(); ++e)
    if (joinedEdge(mesh, t, ids.data(), e)) setBit(joins.joinedEdges, e, true);
  CornerGroups groups;
  std::vector<int> uv;
  for (int v = 0; v < mesh.numVertices(); ++v)
    if (pinchedAt(t, ids.data(), v, groups, uv)) {
      setBit(joins.pinchedVertices, v, true);
      ++joins.pinched;
    }
  return joins;
}

bool uvJoinedEdge(const Mesh& mesh, int set, int e) {
  const std::vector<int>& ids = mesh.uvSet(set).faceVertexUvs;
  return !ids.empty() && joinedEdge(mesh, mesh.topology(), ids.data(), e);
}

bool uvPinchedAt(const Mesh& mesh, int set, int v) {
  const std::vector<int>& ids = mesh.uvSet(set).faceVertexUvs;
  if (ids.empty()) return false;
  CornerGroups groups;
  std::vector<int> uv;
  return pinchedAt(mesh.topology(), ids.data(), v, groups, uv);
}

UvJoins uvJoinsAfterWriting(const UvJoins& before, const Mesh& mesh, int set, const std::vector<int>& faces) {
  const std::vector<int>& ids = mesh.uvSet(set).faceVertexUvs;
  if (ids.empty()) return deriveUvJoins(mesh, set);
  UvJoins joins = before;
  const Topology& t = mesh.topology();
  // An edge's join reads the ids of its faces only, and a vertex's pinch those of its corners only.
  std::vector<int> vertices;
  for (int f : faces)
    for (int c = mesh.faceOffset(f); c < mesh.faceOffset(f + 1); ++c) {
      const int e = t.faceEdges[at(c)];
      setBit(joins.joinedEdges, e, joinedEdge(mesh, t, ids.data(), e));
      vertices.push_back(mesh.connects()[at(c)]);
    }
  CornerGroups groups;
  std::vector<int> uv;
  for (int v : sortedUniqueBelow(vertices, mesh.numVertices())) {
    const bool now = pinchedAt(t, ids.data(), v, groups, uv);
    joins.pinched += static_cast<int>(now) - static_cast<int>(joins.pinchedAt(v));
    setBit(joins.pinchedVertices, v, now);
  }
  return joins;
}

}  // namespace loom::mesh
