/*
 * Splits faces along new edges between chosen vertices. connectVertices scans every face for
 * chosen corners, cuts each affected face into pieces in a Rebuild draft and appends the extra
 * pieces after all the old faces. connectEdges first subdivides paired edges on a copy, then runs
 * connectVertices on their new middle vertices. Both leave the mesh unchanged when a step fails.
 */
#include "mesh/ops/connect.h"

#include <algorithm>

#include "mesh/ops/rebuild.h"
#include "mesh/ops/subdivide_edge.h"

namespace loom::mesh::ops {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

}  // namespace

bool connectVertices(Mesh& mesh, const std::vector<int>& vertices, std::vector<int>* newFaces, std::string* error) {
  if (!checkIds(vertices, mesh.numVertices(), "vertex", error)) return false;
  std::vector<std::uint8_t> chosen(at(mesh.numVertices()), 0);
  for (int v : vertices) chosen[at(v)] = 1;

  Rebuild draft(mesh);
  struct Piece {
    int face;
    std::vector<int> corners;  // old face-vertices
  };
  std::vector<Piece> extra;
  std::vector<int> split;  // draft ids of the first pieces of split faces
  for (int f = 0; f < mesh.numFaces(); ++f) {
    const int first = mesh.faceOffset(f), n = mesh.faceVertexCount(f);
    std::vector<int> picks;  // positions round the face
    for (int k = 0; k < n; ++k)
      if (chosen[at(mesh.connects()[at(first + k)])]) picks.push_back(k);
    std::vector<std::vector<int>> pieces;
    if (picks.size() >= 2) {
      // The pieces between consecutive picks, then (for three or more) the polygon of the picks.
      for (std::size_t i = 0; i < picks.size(); ++i) {
        // With two picks, an empty list after the first arc means the picks are neighbours going
        // forward; the other arc would be the whole face, so it is skipped.
        if (picks.size() == 2 && i == 1 && pieces.empty()) break;
        // Each arc runs forward from one pick to the next, both included. A pentagon with picks 0,
        // 2 and 4 gives arcs 0-1-2 and 2-3-4, while 4-0 has only two corners and is dropped; the
        // inner polygon 0-2-4 is added below.
        const int from = picks[i], to = picks[(i + 1) % picks.size()];
        std::vector<int> piece;
        for (int k = from;; k = (k + 1) % n) {
          piece.push_back(first + k);
          if (k == to) break;
        }
        if (piece.size() >= 3) pieces.push_back(std::move(piece));
      }
      if (picks.size() >= 3) {
        std::vector<int> inner;
        for (int k : picks) inner.push_back(first + k);
        pieces.push_back(std::move(inner));
      }
      // Two picks that are neighbours cut nothing off.
      if (picks.size() == 2 && pieces.size() < 2) pieces.clear();
      // A single piece would only redraw the face, as when every corner of a triangle is picked.
      if (pieces.size() == 1) pieces.clear();
    }
    if (pieces.empty()) {
      draft.copyFace(f);
      continue;
    }
    // numFaces before beginFace is the id the first piece will get, which stays in the old face
    // order.
    split.push_back(draft.numFaces());
    draft.beginFace(f);
    for (int c : pieces[0]) draft.addCorner(mesh.connects()[at(c)], c);
    for (std::size_t i = 1; i < pieces.size(); ++i) extra.push_back({f, std::move(pieces[i])});
  }
  std::vector<int> made = split;
  for (const Piece& piece : extra) {
    made.push_back(draft.numFaces());
    draft.beginFace(piece.face);
    for (int c : piece.corners) draft.addCorner(mesh.connects()[at(c)], c);
  }
  Mesh next;
  if (!draft.finish(next, error)) return false;
  mesh = std::move(next);
  if (newFaces) *newFaces = std::move(made);
  return true;
}

bool connectEdges(Mesh& mesh, const std::vector<int>& edges, std::vector<int>* newFaces, std::string* error) {
  if (!checkIds(edges, mesh.numEdges(), "edge", error)) return false;
  std::vector<std::uint8_t> chosen(at(mesh.numEdges()), 0);
  for (int e : edges) chosen[at(e)] = 1;
  // Only edges that share a face with another chosen edge are split.
  std::vector<int> paired;
  for (int e : edges) {
    bool partner = false;
    for (int f : mesh.edgeFaces(e))
      for (int other : mesh.faceEdges(f)) partner = partner || (other != e && chosen[at(other)]);
    // The list may repeat an edge; this check keeps each edge once, so it is subdivided once.
    if (partner && std::find(paired.begin(), paired.end(), e) == paired.end()) paired.push_back(e);
  }
  if (paired.empty()) {
    if (newFaces) newFaces->clear();
    return true;
  }
  Mesh next = mesh;
  std::vector<std::vector<int>> middles;
  if (!subdivideEdges(next, paired, SubdivideEdgeOptions{}, &middles, error)) return false;
  std::vector<int> joints;
  for (const auto& chain : middles) joints.push_back(chain.front());
  if (!connectVertices(next, joints, newFaces, error)) return false;
  mesh = std::move(next);
  return true;
}

}  // namespace loom::mesh::ops
