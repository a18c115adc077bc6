/*
 * Merges groups of vertices into single points. collapseEdges and collapseFaces turn each selected
 * edge or face into a set of vertex ids, and collapseGroups joins sets that overlap, moves every
 * member to its group's mean and welds the points that coincide. The work happens on a copy that
 * replaces the mesh at the end.
 */
#include "mesh/ops/collapse.h"

#include <numeric>
#include <unordered_map>

#include "mesh/mesh_edits.h"
#include "mesh/ops/rebuild.h"

namespace loom::mesh::ops {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Each group of vertices (a union of the given vertex sets) moves to its mean and welds there.
void collapseGroups(Mesh& mesh, const std::vector<std::vector<int>>& sets) {
  std::vector<int> parent(at(mesh.numVertices()));
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&](int v) {
    while (parent[at(v)] != v) v = parent[at(v)] = parent[at(parent[at(v)])];
    return v;
  };
  std::vector<int> involved;
  for (const auto& set : sets) {
    for (int v : set) {
      involved.push_back(v);
      // Sets that share a vertex join, so edges (1,2) and (2,3) form one group {1,2,3} that moves
      // to a single mean.
      parent[at(find(v))] = find(set.front());
    }
  }
  std::unordered_map<int, std::pair<Vec3d, int>> mean;
  for (int v : involved) {
    auto& m = mean[find(v)];
    m.first += Vec3d(mesh.point(v));
    m.second += 1;
  }
  Mesh next = mesh;
  for (int v : involved) {
    const auto& m = mean[find(v)];
    next.setPoint(v, toFloat(m.first * (1.0 / m.second)));
  }
  // Distinct groups never share a vertex; two whose means coincide exactly would weld too.
  mergeVertices(next, 0.0f, &involved);
  mesh = std::move(next);
}

}  // namespace

bool collapseEdges(Mesh& mesh, const std::vector<int>& edges, std::string* error) {
  if (!checkIds(edges, mesh.numEdges(), "edge", error)) return false;
  std::vector<std::vector<int>> sets;
  // A lone edge gives a set of two vertices, which collapses to its midpoint.
  for (int e : edges) sets.push_back({mesh.edgeVertex(e, 0), mesh.edgeVertex(e, 1)});
  collapseGroups(mesh, sets);
  return true;
}

bool collapseFaces(Mesh& mesh, const std::vector<int>& faces, std::string* error) {
  if (!checkIds(faces, mesh.numFaces(), "face", error)) return false;
  std::vector<std::vector<int>> sets;
  for (int f : faces) {
    IndexSpan vs = mesh.faceVertices(f);
    sets.emplace_back(vs.begin(), vs.end());
  }
  collapseGroups(mesh, sets);
  return true;
}

}  // namespace loom::mesh::ops
