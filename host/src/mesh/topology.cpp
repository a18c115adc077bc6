#include "mesh/topology.h"

#include <algorithm>
#include <cstddef>

namespace loom::mesh {
namespace {

using Index = std::size_t;

Index at(int i) { return static_cast<Index>(i); }

// Turns per-element counts (in offsets[1..n]) into running offsets.
void accumulate(FlatArray<int>& offsets) {
  for (Index i = 1; i < offsets.size(); ++i) offsets[i] += offsets[i - 1];
}

struct CornerRing {
  const std::vector<int>& counts;
  const std::vector<int>& faceOffsets;
  const FlatArray<int>& faceOfCorner;

  int next(int c) const {
    const int f = faceOfCorner[at(c)];
    return c + 1 < faceOffsets[at(f)] + counts[at(f)] ? c + 1 : faceOffsets[at(f)];
  }
  int prev(int c) const {
    const int f = faceOfCorner[at(c)];
    return c > faceOffsets[at(f)] ? c - 1 : faceOffsets[at(f)] + counts[at(f)] - 1;
  }
};

// Edge ids in order of first appearance. Corners are walked in order; a corner's edge already has an id when
// an earlier corner leaves one of its ends towards the other, or arrives at one from the other. Only the
// corners of the end with fewer faces are searched, so a hub of many faces costs its valence once, not for
// each of its corners: linear time, no hash table.
void numberEdges(const std::vector<int>& connects, const CornerRing& ring, Topology& t) {
  const int numCorners = static_cast<int>(connects.size());
  t.faceEdges.assign(at(numCorners), -1);  // -1: not reached yet
  t.edgeVertices.clear();
  t.edgeVertices.reserve(at(numCorners));  // untouched capacity costs no memory
  auto valence = [&](int v) { return t.vertexFaceOffsets[at(v) + 1] - t.vertexFaceOffsets[at(v)]; };
  for (int c = 0; c < numCorners; ++c) {
    const int a = connects[at(c)], b = connects[at(ring.next(c))];
    const int near = valence(b) < valence(a) ? b : a, far = near == a ? b : a;
    int edge = -1;
    const int end = t.vertexFaceOffsets[at(near) + 1];
    for (int i = t.vertexFaceOffsets[at(near)]; i < end && edge < 0; ++i) {
      const int other = t.vertexCorners[at(i)];
      if (connects[at(ring.next(other))] == far) {
        edge = t.faceEdges[at(other)];
      } else {
        const int before = ring.prev(other);
        if (connects[at(before)] == far) edge = t.faceEdges[at(before)];
      }
    }
    if (edge < 0) {
      edge = t.numEdges++;
      t.edgeVertices.push_back(a);
      t.edgeVertices.push_back(b);
    }
    t.faceEdges[at(c)] = edge;
  }
}

// Faces of each edge; walking corners in order gives ascending face ids.
void linkEdgeFaces(Topology& t) {
  const int numCorners = static_cast<int>(t.faceEdges.size());
  t.edgeFaceOffsets.assign(at(t.numEdges) + 1, 0);
  for (int c = 0; c < numCorners; ++c) ++t.edgeFaceOffsets[at(t.faceEdges[at(c)]) + 1];
  accumulate(t.edgeFaceOffsets);
  t.edgeFaces.resize(at(numCorners));
  t.edgeCorners.resize(at(numCorners));
  FlatArray<int> fill(t.edgeFaceOffsets.begin(), t.edgeFaceOffsets.end() - 1);
  for (int c = 0; c < numCorners; ++c) {
    const int slot = fill[at(t.faceEdges[at(c)])]++;
    t.edgeFaces[at(slot)] = t.faceOfCorner[at(c)];
    t.edgeCorners[at(slot)] = c;
  }
  t.borderEdge.assign(at(t.numEdges), 0);
  for (int e = 0; e < t.numEdges; ++e)
    t.borderEdge[at(e)] = t.edgeFaceOffsets[at(e) + 1] - t.edgeFaceOffsets[at(e)] == 1 ? 1 : 0;
}

// Orders the faces and edges around every vertex by walking fans: enter a face through one of its two
// edges at the vertex, leave through the other, and cross to the next face while that edge has exactly two.
class FanWalker {
 public:
  FanWalker(const std::vector<int>& connects, const CornerRing& ring, Topology& t)
      : connects_(connects), ring_(ring), t_(t), cornerDone_(connects.size(), 0),
        edgeListedAt_(at(t.numEdges), -1) {}

  // Rewrites the vertex's corners (ascending on entry) and faces in rotational order.
  void orderVertex(int v) {
    v_ = v;
    const int begin = t_.vertexFaceOffsets[at(v)], end = t_.vertexFaceOffsets[at(v) + 1];
    ascending_.assign(t_.vertexCorners.begin() + begin, t_.vertexCorners.begin() + end);
    edgeOut_ = t_.vertexEdgeOffsets[at(v)];
    faceOut_ = t_.vertexFaceOffsets[at(v)];
    // Open fans along the winding, then open fans only enterable against it, then closed fans.
    for (int c : ascending_) {
      if (!cornerDone_[at(c)] && !isInnerEdge(leaving(c))) walk(c, leaving(c));
    }
    for (int c : ascending_) {
      if (!cornerDone_[at(c)] && !isInnerEdge(arriving(c))) walk(c, arriving(c));
    }
    for (int c : ascending_) {
      if (!cornerDone_[at(c)]) walk(c, leaving(c));
    }
  }

 private:
  int leaving(int c) const { return t_.faceEdges[at(c)]; }
  int arriving(int c) const { return t_.faceEdges[at(ring_.prev(c))]; }
  bool isInnerEdge(int e) const { return t_.edgeFaceOffsets[at(e) + 1] - t_.edgeFaceOffsets[at(e)] == 2; }

  void listEdge(int e) {
    if (edgeListedAt_[at(e)] == v_) return;
    edgeListedAt_[at(e)] = v_;
    t_.vertexEdges[at(edgeOut_)] = e;
    const int a = t_.edgeVertices[2 * at(e)], b = t_.edgeVertices[2 * at(e) + 1];
    t_.vertexNeighbours[at(edgeOut_)] = a == v_ ? b : a;
    ++edgeOut_;
  }

  void walk(int corner, int entry) {
    listEdge(entry);
    for (;;) {
      cornerDone_[at(corner)] = 1;
      t_.vertexFaces[at(faceOut_)] = t_.faceOfCorner[at(corner)];
      t_.vertexCorners[at(faceOut_)] = corner;
      ++faceOut_;
      const int exit = leaving(corner) == entry ? arriving(corner) : leaving(corner);
      listEdge(exit);
      if (!isInnerEdge(exit)) return;
      const int next = acrossEdge(exit, corner);
      if (cornerDone_[at(next)]) return;
      corner = next;
      entry = exit;
    }
  }

  // The corner at this vertex of the other face of an inner edge.
  int acrossEdge(int e, int corner) const {
    const int s = t_.edgeFaceOffsets[at(e)];
    const int face = t_.faceOfCorner[at(corner)];
    const int start = t_.edgeFaces[at(s)] != face ? t_.edgeCorners[at(s)] : t_.edgeCorners[at(s) + 1];
    return connects_[at(start)] == v_ ? start : ring_.next(start);
  }

  const std::vector<int>& connects_;
  const CornerRing& ring_;
  Topology& t_;
  std::vector<int> ascending_;
  FlatArray<std::uint8_t> cornerDone_;
  FlatArray<int> edgeListedAt_;
  int v_ = -1;
  int edgeOut_ = 0;
  int faceOut_ = 0;
};

void listCornersOfVertices(int numVertices, const std::vector<int>& connects, Topology& t) {
  const int numCorners = static_cast<int>(connects.size());
  t.vertexFaceOffsets.assign(at(numVertices) + 1, 0);
  for (int c = 0; c < numCorners; ++c) ++t.vertexFaceOffsets[at(connects[at(c)]) + 1];
  accumulate(t.vertexFaceOffsets);
  t.vertexCorners.resize(at(numCorners));
  FlatArray<int> fill(t.vertexFaceOffsets.begin(), t.vertexFaceOffsets.end() - 1);
  for (int c = 0; c < numCorners; ++c) t.vertexCorners[at(fill[at(connects[at(c)])]++)] = c;
}

void orderAroundVertices(int numVertices, const std::vector<int>& connects, const CornerRing& ring,
                         Topology& t) {
  const int numCorners = static_cast<int>(connects.size());
  t.vertexEdgeOffsets.assign(at(numVertices) + 1, 0);
  for (int e = 0; e < t.numEdges; ++e) {
    ++t.vertexEdgeOffsets[at(t.edgeVertices[2 * at(e)]) + 1];
    ++t.vertexEdgeOffsets[at(t.edgeVertices[2 * at(e) + 1]) + 1];
  }
  accumulate(t.vertexEdgeOffsets);
  t.vertexEdges.resize(2 * at(t.numEdges));
  t.vertexNeighbours.resize(2 * at(t.numEdges));
  t.vertexFaces.resize(at(numCorners));

  FanWalker walker(connects, ring, t);
  for (int v = 0; v < numVertices; ++v) walker.orderVertex(v);

  t.borderVertex.assign(at(numVertices), 0);
  for (int e = 0; e < t.numEdges; ++e) {
    if (!t.borderEdge[at(e)]) continue;
    t.borderVertex[at(t.edgeVertices[2 * at(e)])] = 1;
    t.borderVertex[at(t.edgeVertices[2 * at(e) + 1])] = 1;
  }
}

}  // namespace

Topology buildTopology(int numVertices, const std::vector<int>& counts, const std::vector<int>& connects,
                       const std::vector<int>& faceOffsets) {
  Topology t;
  t.faceOfCorner.resize(connects.size());
  for (int f = 0; f < static_cast<int>(counts.size()); ++f)
    std::fill_n(t.faceOfCorner.begin() + faceOffsets[at(f)], counts[at(f)], f);
  const CornerRing ring{counts, faceOffsets, t.faceOfCorner};
  listCornersOfVertices(numVertices, connects, t);
  numberEdges(connects, ring, t);
  linkEdgeFaces(t);
  orderAroundVertices(numVertices, connects, ring, t);
  return t;
}

}  // namespace loom::mesh
