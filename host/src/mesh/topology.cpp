#include "mesh/topology.h"

#include <algorithm>
#include <cstddef>

namespace loom::mesh {
namespace {

using Index = std::size_t;

Index at(int i) { return static_cast<Index>(i); }

// Turns per-element counts (in offsets[1..n]) into running offsets.
void accumulate(std::vector<int>& offsets) {
  for (Index i = 1; i < offsets.size(); ++i) offsets[i] += offsets[i - 1];
}

struct CornerRing {
  const std::vector<int>& counts;
  const std::vector<int>& faceOffsets;
  const std::vector<int>& faceOfCorner;

  int next(int c) const {
    const int f = faceOfCorner[at(c)];
    return c + 1 < faceOffsets[at(f)] + counts[at(f)] ? c + 1 : faceOffsets[at(f)];
  }
  int prev(int c) const {
    const int f = faceOfCorner[at(c)];
    return c > faceOffsets[at(f)] ? c - 1 : faceOffsets[at(f)] + counts[at(f)] - 1;
  }
};

// Edge ids in order of first appearance. Half-edges are bucketed by their lower vertex; a corner's edge is
// new when it is the first entry of its bucket with the same upper vertex (buckets are filled in corner
// order). Buckets hold a handful of entries, so this is linear and needs no hash table.
void numberEdges(int numVertices, const std::vector<int>& connects, const CornerRing& ring, Topology& t) {
  const int numCorners = static_cast<int>(connects.size());
  std::vector<int> bucketOffsets(at(numVertices) + 1, 0);
  for (int c = 0; c < numCorners; ++c) {
    const int a = connects[at(c)], b = connects[at(ring.next(c))];
    ++bucketOffsets[at(std::min(a, b)) + 1];
  }
  accumulate(bucketOffsets);
  std::vector<int> bucketUpper(at(numCorners)), bucketCorner(at(numCorners));
  std::vector<int> fill(bucketOffsets.begin(), bucketOffsets.end() - 1);
  for (int c = 0; c < numCorners; ++c) {
    const int a = connects[at(c)], b = connects[at(ring.next(c))];
    const int slot = fill[at(std::min(a, b))]++;
    bucketUpper[at(slot)] = std::max(a, b);
    bucketCorner[at(slot)] = c;
  }

  t.faceEdges.assign(at(numCorners), -1);
  t.edgeVertices.clear();
  t.edgeVertices.reserve(at(numCorners));
  for (int c = 0; c < numCorners; ++c) {
    const int a = connects[at(c)], b = connects[at(ring.next(c))];
    const int lo = std::min(a, b), hi = std::max(a, b);
    int first = -1;
    for (int s = bucketOffsets[at(lo)]; first < 0; ++s)
      if (bucketUpper[at(s)] == hi) first = bucketCorner[at(s)];
    if (first == c) {
      t.faceEdges[at(c)] = t.numEdges++;
      t.edgeVertices.push_back(a);
      t.edgeVertices.push_back(b);
    } else {
      t.faceEdges[at(c)] = t.faceEdges[at(first)];
    }
  }
  t.edgeVertices.shrink_to_fit();
}

// Faces of each edge; walking corners in order gives ascending face ids.
void linkEdgeFaces(const Topology& in, Topology& t) {
  const int numCorners = static_cast<int>(in.faceEdges.size());
  t.edgeFaceOffsets.assign(at(t.numEdges) + 1, 0);
  for (int c = 0; c < numCorners; ++c) ++t.edgeFaceOffsets[at(in.faceEdges[at(c)]) + 1];
  accumulate(t.edgeFaceOffsets);
  t.edgeFaces.resize(at(numCorners));
  t.edgeCorners.resize(at(numCorners));
  std::vector<int> fill(t.edgeFaceOffsets.begin(), t.edgeFaceOffsets.end() - 1);
  for (int c = 0; c < numCorners; ++c) {
    const int slot = fill[at(in.faceEdges[at(c)])]++;
    t.edgeFaces[at(slot)] = in.faceOfCorner[at(c)];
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

  void orderVertex(int v, const std::vector<int>& cornersAt, int begin, int end) {
    v_ = v;
    edgeOut_ = t_.vertexEdgeOffsets[at(v)];
    faceOut_ = t_.vertexFaceOffsets[at(v)];
    // Open fans along the winding, then open fans only enterable against it, then closed fans.
    for (int i = begin; i < end; ++i) {
      const int c = cornersAt[at(i)];
      if (!cornerDone_[at(c)] && !isInnerEdge(leaving(c))) walk(c, leaving(c));
    }
    for (int i = begin; i < end; ++i) {
      const int c = cornersAt[at(i)];
      if (!cornerDone_[at(c)] && !isInnerEdge(arriving(c))) walk(c, arriving(c));
    }
    for (int i = begin; i < end; ++i) {
      const int c = cornersAt[at(i)];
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
  std::vector<std::uint8_t> cornerDone_;
  std::vector<int> edgeListedAt_;
  int v_ = -1;
  int edgeOut_ = 0;
  int faceOut_ = 0;
};

void orderAroundVertices(int numVertices, const std::vector<int>& connects, const CornerRing& ring,
                         Topology& t) {
  const int numCorners = static_cast<int>(connects.size());
  t.vertexFaceOffsets.assign(at(numVertices) + 1, 0);
  for (int c = 0; c < numCorners; ++c) ++t.vertexFaceOffsets[at(connects[at(c)]) + 1];
  accumulate(t.vertexFaceOffsets);
  std::vector<int> cornersAt(at(numCorners));
  {
    std::vector<int> fill(t.vertexFaceOffsets.begin(), t.vertexFaceOffsets.end() - 1);
    for (int c = 0; c < numCorners; ++c) cornersAt[at(fill[at(connects[at(c)])]++)] = c;
  }
  t.vertexEdgeOffsets.assign(at(numVertices) + 1, 0);
  for (int e = 0; e < t.numEdges; ++e) {
    ++t.vertexEdgeOffsets[at(t.edgeVertices[2 * at(e)]) + 1];
    ++t.vertexEdgeOffsets[at(t.edgeVertices[2 * at(e) + 1]) + 1];
  }
  accumulate(t.vertexEdgeOffsets);
  t.vertexEdges.resize(2 * at(t.numEdges));
  t.vertexNeighbours.resize(2 * at(t.numEdges));
  t.vertexFaces.resize(at(numCorners));
  t.vertexCorners.resize(at(numCorners));

  FanWalker walker(connects, ring, t);
  for (int v = 0; v < numVertices; ++v)
    walker.orderVertex(v, cornersAt, t.vertexFaceOffsets[at(v)], t.vertexFaceOffsets[at(v) + 1]);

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
  numberEdges(numVertices, connects, ring, t);
  linkEdgeFaces(t, t);
  orderAroundVertices(numVertices, connects, ring, t);
  return t;
}

}  // namespace loom::mesh
