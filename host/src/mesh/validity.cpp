/*
 * Checks that a mesh's face lists, derived topology, triangulation and attribute arrays agree with
 * one another, and reports the first disagreement found. `Checker` runs its stages in a fixed
 * order, and each stage returns through `fail`, which streams a message and stops the run. Later
 * stages index through data that earlier stages have already vouched for: corner offsets, vertex
 * ids and edge ids. `validate` wraps a `Checker` and hands out its message only when the mesh
 * fails.
 */
#include "mesh/validity.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/topology.h"
#include "mesh/triangulation.h"

namespace loom::mesh {

// Reaches the sizes of the data a mesh keeps only once it is set.
class MeshAttributeSizes {
 public:
  // An optional per-corner, per-edge or per-face array may be empty, meaning absent, or else must
  // match its element count. Each value array and its flag array must always be the same size,
  // even when both are empty. The result is a fixed message, or null when all sizes agree.
  static const char* check(const Mesh& m) {
    const std::size_t corners = m.connects_.size(), faces = m.counts_.size();
    const std::size_t edges = static_cast<std::size_t>(m.numEdges());
    if (m.userNormals_.size() != m.normalLocked_.size()) return "user normals and their locks differ in size";
    if (!m.normalLocked_.empty() && m.normalLocked_.size() != corners) return "user normals are not one per face-vertex";
    if (!m.edgeHard_.empty() && m.edgeHard_.size() != edges) return "edge smoothing flags are not one per edge";
    if (!m.edgeCreases_.empty() && m.edgeCreases_.size() != edges) return "edge creases are not one per edge";
    if (m.faceColors_.size() != m.faceHasColor_.size()) return "face colours and their flags differ in size";
    if (!m.faceHasColor_.empty() && m.faceHasColor_.size() != faces) return "face colours are not one per face";
    return nullptr;
  }
};

namespace {

using Index = std::size_t;

Index at(int i) { return static_cast<Index>(i); }

// Collects the first failure; each check returns false once one is found so the rest is skipped.
class Checker {
 public:
  explicit Checker(const Mesh& mesh) : m_(mesh) {}

  // The `&&` chain stops at the first failing stage, so later stages may assume what earlier ones
  // proved. For example, `edges()` reads `connects()` at offsets that `faces()` has already
  // bounded, and `rotation()` relies on the vertex lists checked in `vertexLists()`.
  bool run() {
    return faces() && edges() && edgeFaces() && vertexLists() && rotation() && borders() && triangles() &&
           attributes();
  }
  std::string message() const { return message_.str(); }

 private:
  // Streams every part into the one message and returns false, so a check can write `return
  // fail(...)`. Because the run stops there, the message describes a single failure.
  template <typename... Parts>
  bool fail(const Parts&... parts) {
    (message_ << ... << parts);
    return false;
  }

  // Gives the corner after k in face f, wrapping at the end. For a quad at offset 8, k = 3 gives 8
  // + 0 = 8.
  int next(int f, int k) const { return m_.faceOffset(f) + (k + 1) % m_.faceVertexCount(f); }

  bool faces() {
    // The offsets must end exactly at the corner count, otherwise `faceVertices` of the last face
    // would reach past `connects()`.
    if (static_cast<int>(m_.connects().size()) != m_.faceOffset(m_.numFaces()))
      return fail("face offsets do not end at the number of face-vertices");
    for (int f = 0; f < m_.numFaces(); ++f) {
      const IndexSpan vs = m_.faceVertices(f);
      if (vs.size() < 3) return fail("face ", f, " has fewer than 3 corners");
      for (int k = 0; k < vs.size(); ++k) {
        if (vs[k] < 0 || vs[k] >= m_.numVertices()) return fail("face ", f, " uses vertex ", vs[k], ", out of range");
        for (int j = 0; j < k; ++j)
          if (vs[j] == vs[k]) return fail("face ", f, " uses vertex ", vs[k], " twice");
      }
    }
    return true;
  }

  bool edges() {
    const Topology& t = m_.topology();
    if (t.faceEdges.size() != m_.connects().size()) return fail("face edges are not one per face-vertex");
    if (t.edgeVertices.size() != 2 * at(t.numEdges)) return fail("edge vertices are not two per edge");
    // Edge ids must follow first appearance in face-then-corner order, so a corner may name only
    // an id already seen or exactly the next one. For example, a first triangle yields edges 0, 1
    // and 2, and the next face may reuse those or introduce 3.
    int seen = 0;
    for (int f = 0; f < m_.numFaces(); ++f) {
      for (int k = 0; k < m_.faceVertexCount(f); ++k) {
        const int c = m_.faceOffset(f) + k;
        const int e = t.faceEdges[at(c)];
        if (t.faceOfCorner[at(c)] != f) return fail("face-vertex ", c, " is not marked as of face ", f);
        if (e < 0 || e > seen || e >= t.numEdges) return fail("edge ", e, " of face ", f, " breaks first-appearance order");
        const int a = m_.connects()[at(c)], b = m_.connects()[at(next(f, k))];
        const int e0 = m_.edgeVertex(e, 0), e1 = m_.edgeVertex(e, 1);
        if (!((e0 == a && e1 == b) || (e0 == b && e1 == a)))
          return fail("edge ", e, " (", e0, "-", e1, ") is not edge ", k, " of face ", f);
        if (e == seen) {
          // Where an edge first appears, it must be stored running from that corner's vertex to
          // the next one.
          if (e0 != a || e1 != b) return fail("edge ", e, " is not oriented as where it first appears");
          ++seen;
        }
      }
    }
    if (seen != t.numEdges) return fail("edge count ", t.numEdges, " but faces use ", seen);
    return true;
  }

  bool edgeFaces() {
    const Topology& t = m_.topology();
    // The size test runs first and guarantees at least one entry, so `back()` is never taken on an
    // empty vector.
    if (t.edgeFaceOffsets.size() != at(t.numEdges) + 1 || t.edgeFaceOffsets.back() != m_.numFaceVertices())
      return fail("edge face offsets are malformed");
    for (int e = 0; e < t.numEdges; ++e) {
      const IndexSpan fs = m_.edgeFaces(e);
      if (fs.empty()) return fail("edge ", e, " has no face");
      for (int i = 0; i < fs.size(); ++i) {
        // Strictly ascending order also rules out the same face being listed twice for one edge.
        if (i > 0 && fs[i - 1] >= fs[i]) return fail("faces of edge ", e, " are not in ascending order");
        const int c = t.edgeCorners[at(t.edgeFaceOffsets[at(e)] + i)];
        if (t.faceOfCorner[at(c)] != fs[i] || t.faceEdges[at(c)] != e)
          return fail("edge ", e, " lists face ", fs[i], " at the wrong face-vertex");
      }
    }
    return true;
  }

  bool vertexLists() {
    const Topology& t = m_.topology();
    // Reference lists are rebuilt from the edges and corners alone. Filling in ascending edge and
    // corner order leaves them sorted, and since `faces()` forbade a repeated vertex within a
    // face, each face appears at most once per vertex.
    std::vector<std::vector<int>> edgesAt(at(m_.numVertices())), facesAt(at(m_.numVertices()));
    for (int e = 0; e < t.numEdges; ++e)
      for (int end = 0; end < 2; ++end) edgesAt[at(m_.edgeVertex(e, end))].push_back(e);
    for (int c = 0; c < m_.numFaceVertices(); ++c) facesAt[at(m_.connects()[at(c)])].push_back(t.faceOfCorner[at(c)]);
    for (int v = 0; v < m_.numVertices(); ++v) {
      const IndexSpan es = m_.vertexEdges(v), ns = m_.vertexNeighbours(v), fs = m_.vertexFaces(v);
      std::vector<int> listed(es.begin(), es.end());
      std::sort(listed.begin(), listed.end());
      if (listed != edgesAt[at(v)]) return fail("vertex ", v, " does not list exactly its edges");
      // The neighbour list runs parallel to the edge list: `ns[i]` must be the far end of `es[i]`.
      for (int i = 0; i < es.size(); ++i) {
        const int far = m_.edgeVertex(es[i], 0) == v ? m_.edgeVertex(es[i], 1) : m_.edgeVertex(es[i], 0);
        if (ns[i] != far) return fail("neighbour ", i, " of vertex ", v, " is not the far end of its edge");
      }
      std::vector<int> faces(fs.begin(), fs.end());
      std::sort(faces.begin(), faces.end());
      if (faces != facesAt[at(v)]) return fail("vertex ", v, " does not list exactly its faces");
      for (int i = 0; i < fs.size(); ++i) {
        const int c = t.vertexCorners[at(t.vertexFaceOffsets[at(v)] + i)];
        if (m_.connects()[at(c)] != v || t.faceOfCorner[at(c)] != fs[i])
          return fail("vertex ", v, " lists face ", fs[i], " at the wrong face-vertex");
      }
    }
    return true;
  }

  bool faceHasEdge(int f, int e) const {
    const IndexSpan es = m_.faceEdges(f);
    return std::find(es.begin(), es.end(), e) != es.end();
  }

  // True when the faces around v make one fan: joined through edges of exactly two faces, with no edge of
  // more. Worked out apart from the walk in topology.cpp, so the walk is checked, not restated.
  bool isManifold(int v) const {
    // Runs a union-find over the slots of v's faces. An edge with more than two faces fails at
    // once, and each two-face edge joins its faces, while border edges join nothing. Two fans that
    // touch only at v leave two roots, so v counts as not manifold.
    const IndexSpan fs = m_.vertexFaces(v);
    std::vector<int> parent(at(fs.size()));
    for (int i = 0; i < fs.size(); ++i) parent[at(i)] = i;
    auto find = [&](int i) {
      while (parent[at(i)] != i) i = parent[at(i)];
      return i;
    };
    auto slot = [&](int f) { return static_cast<int>(std::find(fs.begin(), fs.end(), f) - fs.begin()); };
    for (int e : m_.vertexEdges(v)) {
      const IndexSpan ef = m_.edgeFaces(e);
      if (ef.size() > 2) return false;
      if (ef.size() == 2) parent[at(find(slot(ef[0])))] = find(slot(ef[1]));
    }
    int roots = 0;
    for (int i = 0; i < fs.size(); ++i) roots += find(i) == i ? 1 : 0;
    return roots == 1;
  }

  // At a manifold vertex face i lies between edges i and i+1, and a border fan runs from border edge to
  // border edge.
  bool rotation() {
    // Isolated and non-manifold vertices are skipped. An interior fan has as many edges as faces,
    // and a border fan has one more. For example, 3 faces at a border vertex need 4 edges, with
    // face i between `es[i]` and `es[i+1]`; the modulo wrap only comes into play for an interior
    // fan closing back onto `es[0]`.
    for (int v = 0; v < m_.numVertices(); ++v) {
      const IndexSpan es = m_.vertexEdges(v), fs = m_.vertexFaces(v);
      if (fs.empty() || !isManifold(v)) continue;
      const bool open = m_.isBorderVertex(v);
      if (es.size() != fs.size() + (open ? 1 : 0)) return fail("vertex ", v, " has ", es.size(), " edges for ", fs.size(), " faces");
      for (int i = 0; i < fs.size(); ++i) {
        const int before = es[i], after = es[(i + 1) % es.size()];
        if (!faceHasEdge(fs[i], before) || !faceHasEdge(fs[i], after))
          return fail("face ", fs[i], " around vertex ", v, " is not between edges ", before, " and ", after);
      }
      if (open && (!m_.isBorderEdge(es[0]) || !m_.isBorderEdge(es[es.size() - 1])))
        return fail("the edges of border vertex ", v, " do not run from border to border");
      // The direction of the ring is checked only where the surrounding faces are consistently
      // wound; otherwise no single leaving direction exists to compare against.
      if (!windingAgrees(v)) continue;
      const Topology& t = m_.topology();
      for (int i = 0; i < fs.size(); ++i)
        if (t.faceEdges[at(t.vertexCorners[at(t.vertexFaceOffsets[at(v)] + i)])] != es[i])
          return fail("around vertex ", v, " edge ", es[i], " does not leave along the winding of face ", fs[i]);
    }
    return true;
  }

  // The faces around v run along each of their shared edges in opposite directions.
  bool windingAgrees(int v) const {
    // Two consistently wound faces run along a shared edge in opposite directions, so the corners
    // that start the edge in each face sit at different vertices. If they sit at the same vertex,
    // one face is flipped.
    const Topology& t = m_.topology();
    for (int e : m_.vertexEdges(v)) {
      if (m_.edgeFaces(e).size() != 2) continue;
      const int first = t.edgeFaceOffsets[at(e)];
      const int a = t.edgeCorners[at(first)], b = t.edgeCorners[at(first) + 1];
      if (m_.connects()[at(a)] == m_.connects()[at(b)]) return false;
    }
    return true;
  }

  bool borders() {
    // An edge is a border edge exactly when it has one face, and a vertex is a border vertex
    // exactly when any of its edges is.
    for (int e = 0; e < m_.numEdges(); ++e)
      if (m_.isBorderEdge(e) != (m_.edgeFaces(e).size() == 1)) return fail("border flag of edge ", e, " is wrong");
    for (int v = 0; v < m_.numVertices(); ++v) {
      bool border = false;
      for (int e : m_.vertexEdges(v)) border = border || m_.isBorderEdge(e);
      if (m_.isBorderVertex(v) != border) return fail("border flag of vertex ", v, " is wrong");
    }
    return true;
  }

  bool triangles() {
    const Triangulation& tr = m_.triangulation();
    // A face of n corners must have n − 2 triangles, whose corners are face-local indices in [0,
    // n), with every corner used at least once. For example, a quad has 2 triangles, and their 6
    // corner uses must cover all 4 corners.
    if (tr.faceTriangleOffsets.size() != at(m_.numFaces()) + 1) return fail("triangle offsets are malformed");
    for (int f = 0; f < m_.numFaces(); ++f) {
      const int first = tr.faceTriangleOffsets[at(f)], count = tr.faceTriangleOffsets[at(f) + 1] - first;
      if (count != m_.faceVertexCount(f) - 2) return fail("face ", f, " has ", count, " triangles");
      std::vector<int> uses(at(m_.faceVertexCount(f)), 0);
      for (int tri = first; tri < first + count; ++tri) {
        if (tr.triangleFaces[at(tri)] != f) return fail("triangle ", tri, " is not marked as of face ", f);
        for (int k = 0; k < 3; ++k) {
          const int corner = tr.triangleCorners[3 * at(tri) + at(k)];
          if (corner < 0 || corner >= m_.faceVertexCount(f)) return fail("triangle ", tri, " has a bad corner");
          if (tr.triangleVertices[3 * at(tri) + at(k)] != m_.faceVertices(f)[corner])
            return fail("triangle ", tri, " vertex does not match its corner");
          ++uses[at(corner)];
        }
      }
      for (int k = 0; k < m_.faceVertexCount(f); ++k)
        if (uses[at(k)] == 0) return fail("triangles of face ", f, " miss corner ", k);
    }
    return true;
  }

  // An empty corner list marks a set with no mapping. Otherwise there is one id per corner, and
  // each face is either fully mapped or fully −1, as decided by its first corner. For example, ids
  // {3, −1, 5} fail at the −1.
  bool attributes() {
    for (int s = 0; s < m_.numUvSets(); ++s) {
      const UvSet& set = m_.uvSet(s);
      if (set.u.size() != set.v.size()) return fail("UV set ", set.name, " has u and v of different lengths");
      if (set.faceVertexUvs.empty()) continue;
      if (set.faceVertexUvs.size() != m_.connects().size()) return fail("UV set ", set.name, " is not one id per face-vertex");
      for (int f = 0; f < m_.numFaces(); ++f) {
        const bool mapped = set.faceVertexUvs[at(m_.faceOffset(f))] >= 0;
        for (int k = 0; k < m_.faceVertexCount(f); ++k) {
          const int id = set.faceVertexUvs[at(m_.faceOffset(f) + k)];
          if (id >= set.numUvs() || id < -1 || (id >= 0) != mapped)
            return fail("UV set ", set.name, ": face ", f, " has a bad UV id ", id);
        }
      }
    }
    // `findUvSet("")` resolves the current set; whenever any set exists, it must resolve to one of
    // them.
    if (m_.numUvSets() > 0 && m_.findUvSet("") < 0) return fail("the current UV set does not exist");
    if (const char* wrong = MeshAttributeSizes::check(m_)) return fail(wrong);
    return true;
  }

  const Mesh& m_;
  std::ostringstream message_;
};

}  // namespace

// `why` is written only on failure and is otherwise left untouched.
bool validate(const Mesh& mesh, std::string* why) {
  Checker checker(mesh);
  if (checker.run()) return true;
  if (why) *why = checker.message();
  return false;
}

}  // namespace loom::mesh
