/*
 * Adds a polygon to an existing mesh, or builds a mesh of one polygon. Both check their input
 * first. Both then work on a copy or a temporary, so the caller's mesh changes only on success.
 * appendPolygon turns the polygon round against existing edges with runsForward before it hands it
 * to appendFace.
 */
#include "mesh/ops/append.h"

#include <algorithm>
#include <cmath>

#include "mesh/ops/rebuild.h"
#include "mesh/topology.h"

namespace loom::mesh::ops {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

bool finite(const Vec3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// True when some face already runs from a to b.
bool runsForward(const Mesh& mesh, int a, int b) {
  const int e = mesh.findEdge(a, b);
  if (e < 0) return false;
  const Topology& t = mesh.topology();
  // Each face on the edge lists one edge corner. When that corner's vertex is a, the face crosses
  // the edge starting at a, that is from a to b.
  for (int i = t.edgeFaceOffsets[at(e)]; i < t.edgeFaceOffsets[at(e) + 1]; ++i)
    if (mesh.connects()[at(t.edgeCorners[at(i)])] == a) return true;
  return false;
}

}  // namespace

int appendPolygon(Mesh& mesh, const std::vector<FaceCorner>& corners, std::string* error) {
  if (corners.size() < 3) {
    sayError(error, "a polygon needs at least three corners");
    return -1;
  }
  std::vector<int> used;
  for (const FaceCorner& c : corners) {
    if (c.vertex >= mesh.numVertices() || c.vertex < -1) {
      sayError(error, "vertex " + std::to_string(c.vertex) + " is out of range (the mesh has " +
                          std::to_string(mesh.numVertices()) + ")");
      return -1;
    }
    if (c.vertex < 0 && !finite(c.point)) {
      sayError(error, "a new point is not finite");
      return -1;
    }
    // New points (vertex -1) are left out of the duplicate check, so one polygon may add several
    // of them.
    if (c.vertex >= 0) used.push_back(c.vertex);
  }
  std::sort(used.begin(), used.end());
  if (std::adjacent_find(used.begin(), used.end()) != used.end()) {
    sayError(error, "the polygon uses a vertex twice");
    return -1;
  }
  std::vector<FaceCorner> ordered = corners;
  const std::size_t n = ordered.size();
  // Only the first shared side decides, and the closing side from the last corner back to the
  // first counts. For example, corners (2, 5, new) where a face already runs 2 to 5 become (new,
  // 5, 2).
  for (std::size_t k = 0; k < n; ++k) {
    const int a = ordered[k].vertex, b = ordered[(k + 1) % n].vertex;
    if (a >= 0 && b >= 0 && runsForward(mesh, a, b)) {
      std::reverse(ordered.begin(), ordered.end());
      break;
    }
  }
  // appendFace works on a copy, so a failure leaves mesh as it was.
  Mesh next = mesh;
  const int face = appendFace(next, ordered, error);
  if (face < 0) return -1;
  mesh = std::move(next);
  return face;
}

bool createFacet(const std::vector<Vec3f>& points, Mesh& out, std::string* error) {
  if (points.size() < 3) {
    sayError(error, "a facet needs at least three points");
    return false;
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!finite(points[i])) {
      sayError(error, "point " + std::to_string(i) + " is not finite");
      return false;
    }
    // Each point is compared with the next one round the polygon, and the last with the first.
    if (points[i] == points[(i + 1) % points.size()]) {
      sayError(error, "points " + std::to_string(i) + " and " + std::to_string((i + 1) % points.size()) +
                          " are the same");
      return false;
    }
  }
  // One face through every point in order: three points give counts {3} and connects {0, 1, 2}.
  std::vector<int> connects(points.size());
  for (std::size_t i = 0; i < connects.size(); ++i) connects[i] = static_cast<int>(i);
  std::string why;
  Mesh made;
  if (!Mesh::build(points, {static_cast<int>(points.size())}, std::move(connects), made, why)) {
    sayError(error, why);
    return false;
  }
  out = std::move(made);
  return true;
}

}  // namespace loom::mesh::ops
