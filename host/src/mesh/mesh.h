#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mesh/span.h"
#include "mesh/vec3.h"

namespace loom::mesh {

struct Topology;
struct Triangulation;

// A polygon mesh as the host models it: single-precision vertex positions, and faces given as a count of
// corners per face plus the flat list of each face's vertex ids ("connects"). Any polygon of three or more
// corners is allowed. Edges are not stored: their ids are derived from the faces in a stable order (see
// topology.h), so the same arrays always give the same edge ids.
//
// Mesh is a plain value type. Adjacency and triangulation are derived on first use and cached; the caches
// are shared between copies (they are immutable once built) and rebuilt only when the topology (or, for the
// triangulation, the geometry) changes. Not thread-safe: the host runs on one thread.
class Mesh {
 public:
  Mesh() = default;

  // Makes `out` a mesh of these arrays, or leaves it untouched and says why in `error`. Rejected: a face of
  // fewer than three corners, a vertex id out of range, a vertex used twice by one face, connects whose
  // length is not the sum of the counts.
  static bool build(std::vector<Vec3f> points, std::vector<int> counts, std::vector<int> connects, Mesh& out,
                    std::string& error);

  int numVertices() const { return static_cast<int>(points_.size()); }
  int numFaces() const { return static_cast<int>(counts_.size()); }
  int numFaceVertices() const { return static_cast<int>(connects_.size()); }
  int numEdges() const;

  // Vertices. The setters change the geometry only; a setPoints of the wrong length is refused.
  const Vec3f& point(int v) const { return points_[static_cast<std::size_t>(v)]; }
  const std::vector<Vec3f>& points() const { return points_; }
  void setPoint(int v, const Vec3f& p);
  bool setPoints(std::vector<Vec3f> points);

  // Faces. Face-vertex (corner) k of face f is connects()[faceOffset(f) + k].
  const std::vector<int>& counts() const { return counts_; }
  const std::vector<int>& connects() const { return connects_; }
  int faceVertexCount(int f) const { return counts_[static_cast<std::size_t>(f)]; }
  int faceOffset(int f) const { return faceOffsets_[static_cast<std::size_t>(f)]; }
  IndexSpan faceVertices(int f) const { return {connects_.data() + faceOffset(f), faceVertexCount(f)}; }

  // Adjacency, derived on first use; the orders are documented in topology.h.
  const Topology& topology() const;
  int edgeVertex(int e, int end) const;
  IndexSpan faceEdges(int f) const;
  IndexSpan edgeFaces(int e) const;
  IndexSpan vertexEdges(int v) const;
  IndexSpan vertexFaces(int v) const;
  IndexSpan vertexNeighbours(int v) const;
  bool isBorderEdge(int e) const;
  bool isBorderVertex(int v) const;
  int findEdge(int a, int b) const;  // the edge joining a and b, or -1

  // Triangles of each face, derived on first use (triangulation.h).
  const Triangulation& triangulation() const;
  int numTriangles() const;
  int triangleCount(int f) const;
  void triangleVertices(int f, int t, int out[3]) const;

  // Change counters for caches kept outside the mesh. Every change takes a number never used before by any
  // mesh of the process, so a cache keyed by a version never mistakes one mesh for another; copies keep
  // their source's numbers since they hold the same data. A topology change also changes the geometry
  // version.
  std::uint64_t topologyVersion() const { return topologyVersion_; }
  std::uint64_t geometryVersion() const { return geometryVersion_; }

 private:
  void topologyChanged();
  void geometryChanged();

  std::vector<Vec3f> points_;
  std::vector<int> counts_;
  std::vector<int> connects_;
  std::vector<int> faceOffsets_{0};  // numFaces() + 1 entries

  std::uint64_t topologyVersion_ = 0;
  std::uint64_t geometryVersion_ = 0;

  mutable std::shared_ptr<const Topology> topology_;
  mutable std::shared_ptr<const Triangulation> triangulation_;
};

}  // namespace loom::mesh
