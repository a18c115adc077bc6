#include "mesh/topology.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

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

// Whether v's faces make the single fan Topology::singleFan describes; v's lists and its edges' faces are in place.
std::uint8_t makesSingleFan(const Topology& t, int v) {
  const int first = t.vertexFaceOffsets[at(v)], count = t.vertexFaceOffsets[at(v) + 1] - first;
  const int edges = t.vertexEdgeOffsets[at(v)], edgeCount = t.vertexEdgeOffsets[at(v) + 1] - edges;
  const bool closed = edgeCount == count;
  if (count < 2 || (!closed && edgeCount != count + 1)) return 0;
  const auto faceCount = [&](int e) { return t.edgeFaceOffsets[at(e) + 1] - t.edgeFaceOffsets[at(e)]; };
  if (!closed && (faceCount(t.vertexEdges[at(edges)]) != 1 || faceCount(t.vertexEdges[at(edges + count)]) != 1))
    return 0;
  for (int i = closed ? 0 : 1; i < count; ++i) {
    const int e = t.vertexEdges[at(edges + i)];
    if (faceCount(e) != 2) return 0;
    const int a = t.vertexFaces[at(first + (i + count - 1) % count)], b = t.vertexFaces[at(first + i)];
    const int f0 = t.edgeFaces[at(t.edgeFaceOffsets[at(e)])], f1 = t.edgeFaces[at(t.edgeFaceOffsets[at(e)] + 1)];
    if (!((f0 == a && f1 == b) || (f0 == b && f1 == a))) return 0;
  }
  return 1;
}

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
  t.singleFan.resize(at(numVertices));
  for (int v = 0; v < numVertices; ++v) t.singleFan[at(v)] = makesSingleFan(t, v);
}

// An edge whose faces an edit changed: its corners after the edit (ascending), and its id before (-1 for an
// edge the edit made).
struct TouchedEdge {
  int before = -1;
  std::vector<int> corners;
};

class TopologyUpdate {
 public:
  TopologyUpdate(const Topology& before, const std::vector<int>& connectsBefore, int numVertices,
                 const std::vector<int>& counts, const std::vector<int>& connects,
                 const std::vector<int>& faceOffsets, const std::vector<int>& changedFaces)
      : b_(before), connectsBefore_(connectsBefore), numVertices_(numVertices), counts_(counts),
        connects_(connects), faceOffsets_(faceOffsets), changedFaces_(changedFaces),
        cornersBefore_(static_cast<int>(connectsBefore.size())),
        verticesBefore_(static_cast<int>(before.vertexFaceOffsets.size()) - 1),
        ring_{counts, faceOffsets, t_.faceOfCorner} {}

  Topology run() {
    // Every face has corners, so the last corner's face is the last face.
    changed_.assign(b_.faceOfCorner.empty() ? 0 : at(b_.faceOfCorner.back()) + 1, 0);
    for (int f : changedFaces_) changed_[at(f)] = 1;
    listFaceCorners();
    findTouchedEdges();
    numberEdges();
    linkEdges();
    listAroundVertices();
    return std::move(t_);
  }

 private:
  bool dirty(int c) const { return c >= cornersBefore_ || changed_[at(t_.faceOfCorner[at(c)])] != 0; }

  void listFaceCorners() {
    t_.faceOfCorner.reserve(connects_.size());
    t_.faceOfCorner.assign(b_.faceOfCorner.begin(), b_.faceOfCorner.end());
    const int numFaces = static_cast<int>(counts_.size()), facesBefore = static_cast<int>(changed_.size());
    for (int f = facesBefore; f < numFaces; ++f) t_.faceOfCorner.insert(t_.faceOfCorner.end(), at(counts_[at(f)]), f);
    for (int f : changedFaces_)
      for (int c = faceOffsets_[at(f)]; c < faceOffsets_[at(f) + 1]; ++c) dirtyCorners_.push_back(c);
    for (int c = cornersBefore_; c < static_cast<int>(connects_.size()); ++c) dirtyCorners_.push_back(c);
  }

  // The edge ids before of an edge between two vertices that existed before, or -1.
  int edgeBefore(int a, int b) const {
    if (a >= verticesBefore_ || b >= verticesBefore_) return -1;
    for (int i = b_.vertexEdgeOffsets[at(a)]; i < b_.vertexEdgeOffsets[at(a) + 1]; ++i)
      if (b_.vertexNeighbours[at(i)] == b) return b_.vertexEdges[at(i)];
    return -1;
  }

  int touch(int edgeBefore) {
    auto found = touchedBefore_.emplace(edgeBefore, static_cast<int>(touched_.size()));
    if (found.second) {
      TouchedEdge edge;
      edge.before = edgeBefore;
      // Its corners in the faces the edit left alone stay.
      for (int i = b_.edgeFaceOffsets[at(edgeBefore)]; i < b_.edgeFaceOffsets[at(edgeBefore) + 1]; ++i) {
        const int c = b_.edgeCorners[at(i)];
        if (!changed_[at(b_.faceOfCorner[at(c)])]) edge.corners.push_back(c);
      }
      touched_.push_back(std::move(edge));
    }
    return found.first->second;
  }

  // The edges of the changed faces before the edit, and every edge of a changed or appended face after it.
  void findTouchedEdges() {
    for (int f : changedFaces_)
      for (int c = faceOffsets_[at(f)]; c < faceOffsets_[at(f) + 1]; ++c) touch(b_.faceEdges[at(c)]);
    std::unordered_map<std::uint64_t, int> made;  // vertex pair -> touched edge, for edges new to the mesh
    for (int c : dirtyCorners_) {
      const int a = connects_[at(c)], b = connects_[at(ring_.next(c))];
      int index;
      const int old = edgeBefore(a, b);
      if (old >= 0) {
        index = touch(old);
      } else {
        const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32) |
                                  static_cast<std::uint32_t>(std::max(a, b));
        auto found = made.emplace(key, static_cast<int>(touched_.size()));
        if (found.second) touched_.emplace_back();
        index = found.first->second;
      }
      touched_[at(index)].corners.push_back(c);
      cornerEdge_.emplace(c, index);
    }
    for (TouchedEdge& edge : touched_) std::sort(edge.corners.begin(), edge.corners.end());
  }

  // Edge ids are in order of each edge's first corner: the untouched edges keep theirs and their order, and
  // the touched ones that still have a face are merged in by their first corner now.
  void numberEdges() {
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(touched_.size()); ++i)
      if (!touched_[at(i)].corners.empty()) order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](int x, int y) { return touched_[at(x)].corners.front() < touched_[at(y)].corners.front(); });
    const int edgesBefore = b_.numEdges;
    edgeMap_.assign(at(edgesBefore), -1);
    FlatArray<std::uint8_t> isTouched(at(edgesBefore), 0);
    for (const TouchedEdge& edge : touched_)
      if (edge.before >= 0) isTouched[at(edge.before)] = 1;
    touchedId_.assign(touched_.size(), -1);
    t_.edgeVertices.reserve(2 * (at(edgesBefore) + touched_.size()));
    source_.reserve(at(edgesBefore) + touched_.size());
    std::size_t k = 0;
    auto takeTouched = [&] {
      const int i = order[k++];
      const int first = touched_[at(i)].corners.front();
      touchedId_[at(i)] = t_.numEdges++;
      t_.edgeVertices.push_back(connects_[at(first)]);
      t_.edgeVertices.push_back(connects_[at(ring_.next(first))]);
      source_.push_back(-1 - i);
    };
    for (int e = 0; e < edgesBefore; ++e) {
      if (isTouched[at(e)]) continue;
      const int first = b_.edgeCorners[at(b_.edgeFaceOffsets[at(e)])];
      while (k < order.size() && touched_[at(order[k])].corners.front() < first) takeTouched();
      edgeMap_[at(e)] = t_.numEdges++;
      t_.edgeVertices.push_back(b_.edgeVertices[2 * at(e)]);
      t_.edgeVertices.push_back(b_.edgeVertices[2 * at(e) + 1]);
      source_.push_back(e);
    }
    while (k < order.size()) takeTouched();
    for (std::size_t i = 0; i < touched_.size(); ++i)
      if (touched_[i].before >= 0) edgeMap_[at(touched_[i].before)] = touchedId_[i];
  }

  // Face edges, edge faces and borders, the untouched parts copied with their edge ids renumbered.
  void linkEdges() {
    t_.faceEdges.resize(connects_.size());
    for (int c = 0; c < cornersBefore_; ++c) t_.faceEdges[at(c)] = edgeMap_[at(b_.faceEdges[at(c)])];
    for (const auto& [c, index] : cornerEdge_) t_.faceEdges[at(c)] = touchedId_[at(index)];

    t_.edgeFaceOffsets.resize(at(t_.numEdges) + 1);
    t_.edgeFaces.resize(connects_.size());
    t_.edgeCorners.resize(connects_.size());
    t_.borderEdge.resize(at(t_.numEdges));
    int out = 0;
    for (int e = 0; e < t_.numEdges; ++e) {
      t_.edgeFaceOffsets[at(e)] = out;
      const int from = source_[at(e)];
      if (from >= 0) {
        const int begin = b_.edgeFaceOffsets[at(from)], end = b_.edgeFaceOffsets[at(from) + 1];
        std::copy(b_.edgeFaces.begin() + begin, b_.edgeFaces.begin() + end, t_.edgeFaces.begin() + out);
        std::copy(b_.edgeCorners.begin() + begin, b_.edgeCorners.begin() + end, t_.edgeCorners.begin() + out);
        out += end - begin;
      } else {
        for (int c : touched_[at(-1 - from)].corners) {
          t_.edgeFaces[at(out)] = t_.faceOfCorner[at(c)];
          t_.edgeCorners[at(out++)] = c;
        }
      }
      t_.borderEdge[at(e)] = out - t_.edgeFaceOffsets[at(e)] == 1 ? 1 : 0;
    }
    t_.edgeFaceOffsets[at(t_.numEdges)] = out;
  }

  // Vertices of changed and appended faces (before and after) are ordered again by the fan walk; the others
  // keep their lists, with edge ids renumbered.
  void listAroundVertices() {
    // Per vertex: its count of faces and of edges, in the offsets until they are summed up.
    FlatArray<std::uint8_t> affected(at(numVertices_), 0);
    t_.vertexFaceOffsets.assign(at(numVertices_) + 1, 0);
    t_.vertexEdgeOffsets.assign(at(numVertices_) + 1, 0);
    int* faceCount = t_.vertexFaceOffsets.data() + 1;
    int* edgeCount = t_.vertexEdgeOffsets.data() + 1;
    for (int v = 0; v < verticesBefore_; ++v) {
      faceCount[at(v)] = b_.vertexFaceOffsets[at(v) + 1] - b_.vertexFaceOffsets[at(v)];
      edgeCount[at(v)] = b_.vertexEdgeOffsets[at(v) + 1] - b_.vertexEdgeOffsets[at(v)];
    }
    for (int f : changedFaces_) {
      for (int c = faceOffsets_[at(f)]; c < faceOffsets_[at(f) + 1]; ++c) {
        affected[at(connectsBefore_[at(c)])] = 1;
        --faceCount[at(connectsBefore_[at(c)])];
      }
    }
    for (int c : dirtyCorners_) {
      affected[at(connects_[at(c)])] = 1;
      ++faceCount[at(connects_[at(c)])];
    }
    for (std::size_t i = 0; i < touched_.size(); ++i) {
      const TouchedEdge& edge = touched_[i];
      const int change = (edge.corners.empty() ? 0 : 1) - (edge.before >= 0 ? 1 : 0);
      if (change == 0) continue;
      int ends[2];
      if (edge.before >= 0) {
        ends[0] = b_.edgeVertices[2 * at(edge.before)];
        ends[1] = b_.edgeVertices[2 * at(edge.before) + 1];
      } else {
        ends[0] = t_.edgeVertices[2 * at(touchedId_[i])];
        ends[1] = t_.edgeVertices[2 * at(touchedId_[i]) + 1];
      }
      edgeCount[at(ends[0])] += change;
      edgeCount[at(ends[1])] += change;
    }

    accumulate(t_.vertexFaceOffsets);
    accumulate(t_.vertexEdgeOffsets);
    t_.vertexCorners.resize(connects_.size());
    t_.vertexFaces.resize(connects_.size());
    t_.vertexEdges.resize(2 * at(t_.numEdges));
    t_.vertexNeighbours.resize(2 * at(t_.numEdges));
    t_.borderVertex.resize(at(numVertices_));
    t_.singleFan.resize(at(numVertices_));

    // Runs of unaffected vertices are contiguous before and after: copied whole.
    auto copyRun = [&](int first, int end) {
      if (first >= end) return;
      const int fb = b_.vertexFaceOffsets[at(first)], fe = b_.vertexFaceOffsets[at(end)];
      const int fo = t_.vertexFaceOffsets[at(first)];
      std::copy(b_.vertexCorners.begin() + fb, b_.vertexCorners.begin() + fe, t_.vertexCorners.begin() + fo);
      std::copy(b_.vertexFaces.begin() + fb, b_.vertexFaces.begin() + fe, t_.vertexFaces.begin() + fo);
      const int eb = b_.vertexEdgeOffsets[at(first)], ee = b_.vertexEdgeOffsets[at(end)];
      const int eo = t_.vertexEdgeOffsets[at(first)];
      std::copy(b_.vertexNeighbours.begin() + eb, b_.vertexNeighbours.begin() + ee, t_.vertexNeighbours.begin() + eo);
      for (int i = eb; i < ee; ++i) t_.vertexEdges[at(eo + i - eb)] = edgeMap_[at(b_.vertexEdges[at(i)])];
      std::copy(b_.borderVertex.begin() + first, b_.borderVertex.begin() + end, t_.borderVertex.begin() + first);
      std::copy(b_.singleFan.begin() + first, b_.singleFan.begin() + end, t_.singleFan.begin() + first);
    };
    int runStart = 0;
    std::vector<int> reordered;
    for (int v = 0; v <= verticesBefore_; ++v) {
      if (v < verticesBefore_ && !affected[at(v)]) continue;
      copyRun(runStart, v);
      runStart = v + 1;
      if (v < verticesBefore_) reordered.push_back(v);
    }
    for (int v = verticesBefore_; v < numVertices_; ++v) reordered.push_back(v);

    // The corners of each reordered vertex, ascending, as the fan walk wants them.
    std::vector<int> fill(reordered.size());
    for (std::size_t i = 0; i < reordered.size(); ++i) {
      const int v = reordered[i];
      int out = t_.vertexFaceOffsets[at(v)];
      if (v < verticesBefore_) {
        for (int j = b_.vertexFaceOffsets[at(v)]; j < b_.vertexFaceOffsets[at(v) + 1]; ++j) {
          const int c = b_.vertexCorners[at(j)];
          if (!changed_[at(b_.faceOfCorner[at(c)])]) t_.vertexCorners[at(out++)] = c;
        }
      }
      fill[i] = out;
    }
    for (int c : dirtyCorners_) {
      const int v = connects_[at(c)];
      const auto i = static_cast<std::size_t>(std::lower_bound(reordered.begin(), reordered.end(), v) - reordered.begin());
      t_.vertexCorners[at(fill[i]++)] = c;
    }
    FanWalker walker(connects_, ring_, t_);
    for (int v : reordered) {
      std::sort(t_.vertexCorners.begin() + t_.vertexFaceOffsets[at(v)], t_.vertexCorners.begin() + t_.vertexFaceOffsets[at(v) + 1]);
      walker.orderVertex(v);
      std::uint8_t border = 0;
      for (int i = t_.vertexEdgeOffsets[at(v)]; i < t_.vertexEdgeOffsets[at(v) + 1]; ++i)
        border = border || t_.borderEdge[at(t_.vertexEdges[at(i)])];
      t_.borderVertex[at(v)] = border;
      t_.singleFan[at(v)] = makesSingleFan(t_, v);
    }
  }

  const Topology& b_;
  const std::vector<int>& connectsBefore_;
  const int numVertices_;
  const std::vector<int>& counts_;
  const std::vector<int>& connects_;
  const std::vector<int>& faceOffsets_;
  const std::vector<int>& changedFaces_;
  const int cornersBefore_;
  const int verticesBefore_;
  Topology t_;
  const CornerRing ring_;
  std::vector<std::uint8_t> changed_;  // per face before the edit
  std::vector<int> dirtyCorners_;      // the corners of changed and appended faces, ascending
  std::vector<TouchedEdge> touched_;
  std::unordered_map<int, int> touchedBefore_;  // edge id before -> touched edge
  std::unordered_map<int, int> cornerEdge_;     // dirty corner -> touched edge
  std::vector<int> touchedId_;                  // touched edge -> id after (-1: gone)
  FlatArray<int> edgeMap_;                      // id before -> id after (-1: gone)
  FlatArray<int> source_;                       // id after -> id before, or -1 - touched edge
};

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

namespace loom::mesh {

Topology updateTopology(const Topology& before, const std::vector<int>& connectsBefore, int numVertices,
                        const std::vector<int>& counts, const std::vector<int>& connects,
                        const std::vector<int>& faceOffsets, const std::vector<int>& changedFaces) {
  return TopologyUpdate(before, connectsBefore, numVertices, counts, connects, faceOffsets, changedFaces).run();
}

}  // namespace loom::mesh
