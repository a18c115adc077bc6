/*
 * Deletes mesh components through the kernel's deleteVertices, deleteEdges and deleteFaces, each
 * run on a copy that replaces the mesh only on success. The edge deletion here can also dissolve
 * vertices left between two edges: their corners are dropped from the faces in a Rebuild draft,
 * and each pair of edges becomes one.
 */
#include "mesh/ops/delete_components.h"

#include <algorithm>

#include "mesh/mesh_edits.h"
#include "mesh/ops/rebuild.h"

namespace loom::mesh::ops {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Drops the corners of the given vertices from every face, keeping a vertex where a face would be left
// with fewer than three corners.
bool dissolveVertices(Mesh& mesh, const std::vector<int>& candidates, std::string* error) {
  std::vector<std::uint8_t> dissolve(at(mesh.numVertices()), 0);
  for (int v : candidates) dissolve[at(v)] = 1;
  for (int f = 0; f < mesh.numFaces(); ++f) {
    int left = 0;
    for (int v : mesh.faceVertices(f)) left += dissolve[at(v)] ? 0 : 1;
    // Unflagging only raises the counts of other faces, so faces already checked keep three or
    // more corners.
    if (left < 3)
      for (int v : mesh.faceVertices(f)) dissolve[at(v)] = 0;
  }
  // With nothing left to dissolve, this returns success and leaves the mesh untouched.
  if (std::none_of(dissolve.begin(), dissolve.end(), [](std::uint8_t d) { return d != 0; })) return true;
  Rebuild draft(mesh);
  for (int f = 0; f < mesh.numFaces(); ++f) {
    draft.beginFace(f);
    const int first = mesh.faceOffset(f);
    for (int k = 0; k < mesh.faceVertexCount(f); ++k) {
      const int v = mesh.connects()[at(first + k)];
      if (!dissolve[at(v)]) draft.addCorner(v, first + k);
    }
  }
  // The two edges of a dissolved vertex become one; it keeps their flags when they agree on one.
  for (int v = 0; v < mesh.numVertices(); ++v) {
    if (!dissolve[at(v)]) continue;
    IndexSpan ns = mesh.vertexNeighbours(v);
    IndexSpan es = mesh.vertexEdges(v);
    // Candidates have exactly two edges and so two neighbours. The merged edge takes es[0] unless
    // it is smooth, so a hard edge wins over a smooth one.
    draft.inheritEdge(ns[0], ns[1], mesh.isEdgeSmooth(es[0]) ? es[1] : es[0]);
  }
  Mesh next;
  if (!draft.finish(next, error)) return false;
  mesh = std::move(next);
  return true;
}

}  // namespace

int componentCount(const Mesh& mesh, Component kind) {
  switch (kind) {
    case Component::Vertex: return mesh.numVertices();
    case Component::Edge: return mesh.numEdges();
    case Component::Face: return mesh.numFaces();
  }
  // Reached only for a value outside the three enumerators.
  return 0;
}

const char* componentName(Component kind) {
  switch (kind) {
    case Component::Vertex: return "vertex";
    case Component::Edge: return "edge";
    case Component::Face: return "face";
  }
  return "component";
}

bool deleteEdges(Mesh& mesh, const std::vector<int>& edges, bool cleanVertices, std::string* error) {
  if (!checkIds(edges, mesh.numEdges(), "edge", error)) return false;
  Mesh next = mesh;
  EditMap map;
  if (!mesh::deleteEdges(next, edges, &map, error)) return false;
  if (cleanVertices) {
    std::vector<int> candidates;
    for (int e : edges) {
      for (int end = 0; end < 2; ++end) {
        // Old edge ids give old vertex ids, which are mapped through the edit map; a negative
        // result means the vertex is gone. A shared end may be added twice, which only flags it
        // again.
        const int v = map.vertices[at(mesh.edgeVertex(e, end))];
        if (v >= 0 && next.vertexEdges(v).size() == 2 && !next.isBorderVertex(v)) candidates.push_back(v);
      }
    }
    if (!dissolveVertices(next, candidates, error)) return false;
  }
  mesh = std::move(next);
  return true;
}

bool deleteComponents(Mesh& mesh, Component kind, const std::vector<int>& ids, std::string* error) {
  if (!checkIds(ids, componentCount(mesh, kind), componentName(kind), error)) return false;
  Mesh next = mesh;
  bool ok = false;
  switch (kind) {
    // No edit map is needed, since nothing runs after the deletion.
    case Component::Vertex: ok = mesh::deleteVertices(next, ids, nullptr, error); break;
    case Component::Edge: ok = mesh::deleteEdges(next, ids, nullptr, error); break;
    case Component::Face: ok = mesh::deleteFaces(next, ids, nullptr, error); break;
  }
  if (!ok) return false;
  mesh = std::move(next);
  return true;
}

}  // namespace loom::mesh::ops
