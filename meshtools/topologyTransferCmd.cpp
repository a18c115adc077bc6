#include "meshtools/topologyTransferCmd.h"

#include <maya/MArgDatabase.h>
#include <maya/MFn.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MObject.h>
#include <maya/MSelectionList.h>
#include <maya/MSpace.h>

#include <algorithm>
#include <memory>

namespace {

const char* const kTransferFlag = "tr";
const char* const kMismatch = "objects do not match! \n";

bool writesWorld(const MString& mode) { return mode == "wspace"; }
bool writesObject(const MString& mode) { return mode == "lspace"; }

// The points a mode reads and writes: object space for "lspace", world space otherwise.
MSpace::Space spaceOf(const MString& mode) { return writesObject(mode) ? MSpace::kObject : MSpace::kWorld; }

// The name the user knows a mesh by: its transform's.
MString nameOf(const MDagPath& path) {
  MDagPath transform(path);
  if (transform.node().hasFn(MFn::kMesh)) transform.pop();
  return transform.partialPathName();
}

// The one element of a single-indexed component, or -1 when it holds another number of them.
int onlyElement(const MObject& component) {
  MFnSingleIndexedComponent fn(component);
  if (fn.elementCount() != 1) return -1;
  return fn.element(0);
}

// The face both edges bound (the lowest such id), or -1. Face lists are short and ascending.
int sharedFace(const int* first, int firstCount, const int* second, int secondCount) {
  for (int i = 0; i < firstCount; ++i)
    for (int j = 0; j < secondCount; ++j)
      if (first[i] == second[j]) return first[i];
  return -1;
}

MObject vertexComponent(int vertex) {
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(MFn::kMeshVertComponent);
  fn.addElement(vertex);
  return component;
}

}  // namespace

topologySelectionObject::~topologySelectionObject() = default;

topologyTransferCmd::~topologyTransferCmd() = default;

void* topologyTransferCmd::creator() { return new topologyTransferCmd(); }

MSyntax topologyTransferCmd::newSyntax() {
  MSyntax syntax;
  syntax.addFlag(kTransferFlag, "transfer", MSyntax::kString);
  return syntax;
}

bool topologyTransferCmd::isUndoable() const { return true; }

MStatus topologyTransferCmd::parseTransferFlag(const MSyntax& syntax, const MArgList& args, MString& mode) {
  MStatus status;
  const MArgDatabase db(syntax, args, &status);
  if (!status) return status;
  if (db.isFlagSet(kTransferFlag)) {
    status = db.getFlagArgument(kTransferFlag, 0, mode);
    if (!status) {
      status.perror("could not parse message set");
      return status;
    }
  }
  return MS::kSuccess;
}

// --- The walk --------------------------------------------------------------------------------------------

namespace {

// Every face corner of the mesh, read once in bulk and grouped by vertex: the vertex after it and the one
// before it in its face's winding, and its face.
struct Corner {
  int next;
  int previous;
  int face;
};

class VertexCorners {
 public:
  MStatus read(const MFnMesh& mesh, int vertexCount) {
    MIntArray counts;
    MIntArray connects;
    const MStatus status = mesh.getVertices(counts, connects);
    if (!status) return status;
    offsets_.assign(static_cast<std::size_t>(vertexCount) + 1, 0);
    const unsigned int cornerCount = connects.length();
    for (unsigned int c = 0; c < cornerCount; ++c) ++offsets_[static_cast<std::size_t>(connects[c]) + 1];
    for (std::size_t v = 0; v < static_cast<std::size_t>(vertexCount); ++v) offsets_[v + 1] += offsets_[v];
    std::vector<int> cursor(offsets_.begin(), offsets_.end() - 1);
    corners_.resize(cornerCount);
    unsigned int first = 0;
    for (unsigned int f = 0; f < counts.length(); ++f) {
      const unsigned int n = static_cast<unsigned int>(counts[f]);
      for (unsigned int k = 0; k < n; ++k) {
        const int v = connects[first + k];
        corners_[static_cast<std::size_t>(cursor[static_cast<std::size_t>(v)]++)] = {
            connects[first + (k + 1) % n], connects[first + (k + n - 1) % n], static_cast<int>(f)};
      }
      first += n;
    }
    return MS::kSuccess;
  }

  const Corner* begin(int v) const { return corners_.data() + offsets_[static_cast<std::size_t>(v)]; }
  const Corner* end(int v) const { return corners_.data() + offsets_[static_cast<std::size_t>(v) + 1]; }

 private:
  std::vector<int> offsets_;
  std::vector<Corner> corners_;
};

// A vertex's edges in rotational order, as far ends, and per edge the face between it and the next one
// (the last and the first included), or -1 where they bound none.
struct VertexFan {
  std::vector<int> ends;
  std::vector<int> facesAfter;
  void clear() {
    ends.clear();
    facesAfter.clear();
  }
};

// The fan of a vertex whose faces make one fan, wound alike, each edge bounding at most two of them, worked
// out from its corners: counter-clockwise, a face lies between the edge it leaves by and the edge it
// arrives by. An open fan starts at the border edge it leaves by. Fails (returning false) anywhere else.
bool windFan(const Corner* corners, std::size_t count, std::vector<std::size_t>& chain, VertexFan& fan) {
  fan.clear();
  if (count == 0) return false;
  // Each corner's neighbour across the edge it arrives by: the corner that leaves by that edge.
  std::size_t start = count;
  int lowestFace = corners[0].face;
  for (std::size_t i = 0; i < count; ++i) {
    bool entered = false;  // another corner arrives by the edge this one leaves by
    for (std::size_t j = 0; j < count; ++j) {
      if (j == i) continue;
      if (corners[j].next == corners[i].next || corners[j].previous == corners[i].previous) return false;
      if (corners[j].previous == corners[i].next) entered = true;
    }
    if (!entered) {
      if (start != count) return false;  // two open ends: more than one fan
      start = i;
    }
    if (corners[i].face < lowestFace) lowestFace = corners[i].face;
  }
  const bool open = start != count;
  if (!open) start = 0;
  chain.clear();
  std::size_t at = start;
  for (std::size_t step = 0; step < count; ++step) {
    chain.push_back(at);
    if (step + 1 == count) break;
    std::size_t following = count;
    for (std::size_t j = 0; j < count; ++j)
      if (corners[j].next == corners[at].previous) following = j;
    if (following == count || following == start) return false;  // the fan closes or ends early: more fans
    at = following;
  }
  if (!open && corners[chain.back()].previous != corners[start].next) return false;
  for (std::size_t i : chain) {
    fan.ends.push_back(corners[i].next);
    fan.facesAfter.push_back(corners[i].face);
  }
  if (open) {
    fan.ends.push_back(corners[chain.back()].previous);
    fan.facesAfter.push_back(-1);
  }
  // Two edges bound the same faces both ways round; the lowest stands between them each way.
  if (fan.ends.size() < 3) fan.facesAfter.assign(fan.ends.size(), lowestFace);
  return true;
}

// The fan of any other vertex (several fans, faces wound against each other, edges of three or more
// faces), read from the host's vertex and edge iterators: its edges in their rotational order, and for a
// single run of three or more edges face i between edges i and i + 1; elsewhere the lowest face each pair
// of neighbouring edges bounds.
class HostFan {
 public:
  explicit HostFan(const MDagPath& mesh)
      : vertices_(mesh, MObject::kNullObj, &status_), edges_(mesh, MObject::kNullObj, &status_) {}

  MStatus read(int v, VertexFan& fan) {
    fan.clear();
    if (!status_) return status_;
    int previous = 0;
    MStatus status = vertices_.setIndex(v, previous);
    if (!status) return status;
    vertices_.getConnectedEdges(around_);
    vertices_.getConnectedVertices(farEnds_);
    vertices_.getConnectedFaces(between_);
    const unsigned int n = around_.length();
    const unsigned int faceCount = between_.length();
    if (n >= 3 && farEnds_.length() == n && (faceCount == n || faceCount + 1 == n)) {
      for (unsigned int k = 0; k < n; ++k) {
        fan.ends.push_back(farEnds_[k]);
        fan.facesAfter.push_back(k < faceCount ? between_[k] : -1);
      }
      return MS::kSuccess;
    }
    std::vector<int> offsets{0};
    std::vector<int> ids;
    for (unsigned int k = 0; k < n; ++k) {
      status = edges_.setIndex(around_[k], previous);
      if (!status) return status;
      const int end0 = edges_.index(0);
      fan.ends.push_back(end0 == v ? edges_.index(1) : end0);
      edges_.getConnectedFaces(edgeFaces_);
      for (unsigned int j = 0; j < edgeFaces_.length(); ++j) ids.push_back(edgeFaces_[j]);
      offsets.push_back(static_cast<int>(ids.size()));
    }
    for (unsigned int k = 0; k < n; ++k) {
      const unsigned int next = (k + 1) % n;
      fan.facesAfter.push_back(sharedFace(ids.data() + offsets[k], offsets[k + 1] - offsets[k],
                                          ids.data() + offsets[next], offsets[next + 1] - offsets[next]));
    }
    return MS::kSuccess;
  }

 private:
  MStatus status_;
  MItMeshVertex vertices_;
  MItMeshEdge edges_;
  MIntArray around_;
  MIntArray farEnds_;
  MIntArray between_;
  MIntArray edgeFaces_;
};

}  // namespace

// Depth-first, with last-in-first-out stacks of vertices, edges and faces: each vertex reached for the
// first time pushes its fan turned to start at the edge it was reached by, the last element of each list
// ending on top, so that the next vertex taken is the far end of the edge before the one it was reached by
// in the turning order. Two meshes of the same connectivity walked from corresponding vertices and edges
// therefore take their ids at corresponding places. The vertex and edge stacks always hold as many entries,
// each vertex the far end of the edge beside it, so they are kept as one stack of steps; the face stack is
// popped once per step whatever it holds, and faces left on it at the end are not counted.
// The mesh is read once, in bulk; only vertices that are not one fan of faces wound alike ask the host.
MStatus topologyTransferCmd::walk(const MDagPath& mesh, int startVertex, int startEdge, Walk& result) {
  result = Walk();
  MStatus status;
  const MFnMesh meshFn(mesh, &status);
  if (!status) return status;
  const int vertexCount = meshFn.numVertices();
  const int edgeCount = meshFn.numEdges();
  const int faceCount = meshFn.numPolygons();
  if (startVertex < 0 || startVertex >= vertexCount || startEdge < 0 || startEdge >= edgeCount)
    return MS::kInvalidParameter;
  int2 ends = {0, 0};
  meshFn.getEdgeVertices(startEdge, ends);
  if (ends[0] != startVertex && ends[1] != startVertex) return MS::kInvalidParameter;
  VertexCorners corners;
  status = corners.read(meshFn, vertexCount);
  if (!status) return status;
  HostFan hostFan(mesh);

  std::vector<unsigned char> faceSeen(static_cast<std::size_t>(faceCount), 0);
  result.places.assign(static_cast<std::size_t>(vertexCount), -1);
  struct Step {
    int vertex;
    int from;        // the other end of the edge the vertex is reached by
    int fromPlace;   // where that end stands in the vertex order (-1 for the start)
    int fromParent;  // the vertex that end was reached from
  };
  const int startOther = ends[0] == startVertex ? ends[1] : ends[0];
  std::vector<Step> steps{{startVertex, startOther, -1, -1}};
  std::vector<int> faceStack;
  steps.reserve(static_cast<std::size_t>(vertexCount));
  result.vertexOrder.reserve(static_cast<std::size_t>(vertexCount));
  result.valences.reserve(static_cast<std::size_t>(vertexCount));
  result.edgeEnds.reserve(2 * static_cast<std::size_t>(edgeCount));
  VertexFan fan;
  std::vector<std::size_t> chain;

  int f = -1;
  while (!steps.empty()) {
    const Step top = steps.back();
    steps.pop_back();
    if (!faceStack.empty()) {
      f = faceStack.back();
      faceStack.pop_back();
    }
    // Each edge is pushed once from each end, as that end is reached. Popped with its far end not yet
    // reached, it is new. With its far end reached after its near one, that end pushed it back since, on
    // top of this entry, so it came off before. With its far end reached first, it came off before only if
    // it is the edge the near end was reached by. The start edge came off first of all.
    const int placeReached = result.places[static_cast<std::size_t>(top.vertex)];
    const bool onStartEdge = (top.vertex == startVertex && top.from == startOther) ||
                           (top.vertex == startOther && top.from == startVertex);
    const bool edgeSeen = placeReached != -1 &&
                          (onStartEdge || placeReached > top.fromPlace || top.fromParent == top.vertex);
    if (!edgeSeen) {
      result.edgeEnds.push_back(top.vertex);
      result.edgeEnds.push_back(top.from);
    }
    if (f != -1) {
      unsigned char& faceMark = faceSeen[static_cast<std::size_t>(f)];
      if (!faceMark) {
        faceMark = 1;
        ++result.faceCount;
      }
    }
    if (placeReached != -1) continue;
    const int place = static_cast<int>(result.vertexOrder.size());
    result.places[static_cast<std::size_t>(top.vertex)] = place;
    result.vertexOrder.push_back(top.vertex);

    const Corner* first = corners.begin(top.vertex);
    if (!windFan(first, static_cast<std::size_t>(corners.end(top.vertex) - first), chain, fan)) {
      status = hostFan.read(top.vertex, fan);
      if (!status) return status;
    }
    const std::size_t n = fan.ends.size();
    result.valences.push_back(static_cast<int>(n));
    // The turn starts at the edge the vertex was reached by; the start vertex is reached by one of its own
    // edges, as checked above.
    std::size_t turn = 0;
    for (std::size_t k = 0; k < n; ++k)
      if (fan.ends[k] == top.from) turn = k;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t at = (turn + k) % n;
      steps.push_back({fan.ends[at], top.vertex, place, top.from});
      if (fan.facesAfter[at] != -1) faceStack.push_back(fan.facesAfter[at]);
    }
  }
  return MS::kSuccess;
}

// --- The correspondence without the walk -----------------------------------------------------------------

namespace {

// A face corner seen from its vertex: the vertex after it and the one before it in its face's winding.
struct CornerEnds {
  int next;
  int previous;
};

// Fans of more corners than this are left to the walks.
constexpr int kMostCorners = 32;

// One mesh's corners grouped by vertex over flat arrays, read once in bulk, with the start of a walk on it.
class MeshCorners {
 public:
  // Fails (false) when the mesh cannot be read or the start edge does not end at the start vertex: the
  // walks then report it.
  bool read(const MDagPath& mesh, int startVertex, int startEdge) {
    MStatus status;
    const MFnMesh meshFn(mesh, &status);
    if (!status) return false;
    vertexCount_ = meshFn.numVertices();
    if (startVertex < 0 || startVertex >= vertexCount_ || startEdge < 0 || startEdge >= meshFn.numEdges()) return false;
    int2 ends = {0, 0};
    if (!meshFn.getEdgeVertices(startEdge, ends)) return false;
    if (ends[0] != startVertex && ends[1] != startVertex) return false;
    startVertex_ = startVertex;
    startOther_ = ends[0] == startVertex ? ends[1] : ends[0];
    return bool(meshFn.getVertices(counts_, connects_));
  }

  // Same faces, listed alike, and the same start.
  bool sameAs(const MeshCorners& other) const {
    if (vertexCount_ != other.vertexCount_ || startVertex_ != other.startVertex_ || startOther_ != other.startOther_ ||
        counts_.length() != other.counts_.length() || connects_.length() != other.connects_.length())
      return false;
    for (unsigned int f = 0; f < counts_.length(); ++f)
      if (counts_[f] != other.counts_[f]) return false;
    for (unsigned int c = 0; c < connects_.length(); ++c)
      if (connects_[c] != other.connects_[c]) return false;
    return true;
  }

  int vertexCount() const { return vertexCount_; }
  int startVertex() const { return startVertex_; }
  int startOther() const { return startOther_; }
  const CornerEnds* begin(int v) const { return corners_.get() + first_[static_cast<std::size_t>(v)]; }
  int count(int v) const { return first_[static_cast<std::size_t>(v) + 1] - first_[static_cast<std::size_t>(v)]; }
  void prefetchFirst(int v) const { __builtin_prefetch(first_.get() + v); }
  void prefetchCorners(int v) const { __builtin_prefetch(begin(v)); }

  // Groups the corners by vertex, once: a counting sort, each group's order left as it falls (its fan is
  // ordered by the winding). The corner array is sized exactly and filled once, never cleared first.
  // Fails on a face list out of range.
  bool group() {
    if (!grouped_) grouped_ = groupOnce();
    return grouped_;
  }

 private:
  bool groupOnce() {
    const unsigned int faceCount = counts_.length();
    const unsigned int cornerCount = connects_.length();
    const std::size_t n = static_cast<std::size_t>(vertexCount_);
    first_.reset(new int[n + 1]);
    std::fill(first_.get(), first_.get() + n + 1, 0);
    int* const first = first_.get();
    for (unsigned int c = 0; c < cornerCount; ++c) {
      const unsigned int v = static_cast<unsigned int>(connects_[c]);
      if (v >= n) return false;
      ++first[v];
    }
    // Each group's end; filling each from its end leaves first[v] at the group's start.
    int sum = 0;
    for (std::size_t v = 0; v < n; ++v) first[v] = sum += first[v];
    first[n] = sum;
    corners_.reset(new CornerEnds[cornerCount]);
    CornerEnds* const corners = corners_.get();
    unsigned int start = 0;
    for (unsigned int f = 0; f < faceCount; ++f) {
      const int size = counts_[f];
      if (size < 1 || static_cast<unsigned int>(size) > cornerCount - start) return false;
      const unsigned int last = start + static_cast<unsigned int>(size) - 1;
      int previous = connects_[last];
      int v = connects_[start];
      for (unsigned int c = start; c <= last; ++c) {
        const int next = connects_[c == last ? start : c + 1];
        corners[--first[v]] = {next, previous};
        previous = v;
        v = next;
      }
      start = last + 1;
    }
    return start == cornerCount;
  }

  bool grouped_ = false;
  int vertexCount_ = 0;
  int startVertex_ = -1;
  int startOther_ = -1;
  MIntArray counts_;
  MIntArray connects_;
  std::unique_ptr<int[]> first_;
  std::unique_ptr<CornerEnds[]> corners_;
};

// The far ends of a vertex's edges turning counter-clockwise, when its corners make one fan of faces wound
// alike with each edge bounding at most two of them (the same test as the walk's); an open fan starts at
// the border edge it leaves by and ends at the border edge it arrives by. Returns the number of ends, or 0
// for any other vertex.
int orderFan(const CornerEnds* corners, int count, int* ends, bool& open) {
  if (count < 1 || count > kMostCorners) return 0;
  int following[kMostCorners];  // the corner across the edge each corner arrives by
  bool entered[kMostCorners];   // another corner arrives by the edge it leaves by
  for (int i = 0; i < count; ++i) {
    following[i] = count;
    entered[i] = false;
  }
  // Each pair once, without branches: which way round they join is as likely as not.
  bool clash = false;
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      clash |= (corners[j].next == corners[i].next) | (corners[j].previous == corners[i].previous);
      const bool intoI = corners[j].previous == corners[i].next;
      const bool intoJ = corners[i].previous == corners[j].next;
      following[j] = intoI ? i : following[j];
      following[i] = intoJ ? j : following[i];
      entered[i] |= intoI;
      entered[j] |= intoJ;
    }
  }
  if (clash) return 0;
  int start = count;
  for (int i = 0; i < count; ++i) {
    if (entered[i]) continue;
    if (start != count) return 0;  // two open ends: more than one fan
    start = i;
  }
  open = start != count;
  if (!open) start = 0;
  int at = start;
  for (int step = 0; step < count; ++step) {
    ends[step] = corners[at].next;
    if (step + 1 == count) break;
    at = following[at];
    if (at == count || at == start) return 0;  // the fan closes or ends early: more fans
  }
  if (!open) return corners[at].previous == corners[start].next ? count : 0;
  ends[count] = corners[at].previous;
  return count + 1;
}

// Where a vertex of a fan stands in it, or -1.
int placeIn(const int* ends, int size, int v) {
  for (int k = 0; k < size; ++k)
    if (ends[k] == v) return k;
  return -1;
}

// Spreads the correspondence from the start pair fan by fan, breadth-first. Each pair taken has a
// neighbour pair already matched, which turns the two fans alike; every other neighbour then pairs up
// place by place, and one already matched must pair as before. Any vertex that is not one simple fan on
// either side, fans of other sizes or borders, or a pair that contradicts an earlier one: false.
bool spread(const MeshCorners& source, const MeshCorners& target, std::vector<int>& targetOf) {
  targetOf.assign(static_cast<std::size_t>(source.vertexCount()), -1);
  std::vector<int> sourceOf(static_cast<std::size_t>(target.vertexCount()), -1);
  struct Pair {
    int source;
    int target;
    int sourceFrom;  // a neighbour of each, matched to each other
    int targetFrom;
  };
  std::vector<Pair> queue;
  queue.reserve(static_cast<std::size_t>(source.vertexCount()));
  targetOf[static_cast<std::size_t>(source.startVertex())] = target.startVertex();
  sourceOf[static_cast<std::size_t>(target.startVertex())] = source.startVertex();
  queue.push_back({source.startVertex(), target.startVertex(), source.startOther(), target.startOther()});

  int sourceEnds[2 * (kMostCorners + 1)];
  int targetEnds[2 * (kMostCorners + 1)];
  // The target's ids come at random in a renumbered copy: its corner groups are fetched a few pairs ahead.
  constexpr std::size_t kAhead = 8;
  for (std::size_t at = 0; at < queue.size(); ++at) {
    if (at + kAhead < queue.size()) target.prefetchCorners(queue[at + kAhead].target);
    if (at + 2 * kAhead < queue.size()) target.prefetchFirst(queue[at + 2 * kAhead].target);
    const Pair pair = queue[at];
    const int count = source.count(pair.source);
    if (target.count(pair.target) != count) return false;
    bool sourceOpen = false;
    bool targetOpen = false;
    const int size = orderFan(source.begin(pair.source), count, sourceEnds, sourceOpen);
    // Two edges round a closed fan: which face stands between them is the lower id's, which the walks
    // compare; left to them.
    if (size == 0 || (size < 3 && !sourceOpen)) return false;
    if (orderFan(target.begin(pair.target), count, targetEnds, targetOpen) != size || targetOpen != sourceOpen)
      return false;
    const int sourceTurn = placeIn(sourceEnds, size, pair.sourceFrom);
    const int targetTurn = placeIn(targetEnds, size, pair.targetFrom);
    if (sourceTurn < 0 || targetTurn < 0 || (sourceOpen && sourceTurn != targetTurn)) return false;
    // Both fans turned to start at the matched pair, written out twice over so as to read them straight.
    for (int k = 0; k < size; ++k) {
      sourceEnds[size + k] = sourceEnds[k];
      targetEnds[size + k] = targetEnds[k];
    }
    const int* const sourceTurned = sourceEnds + sourceTurn;
    const int* const targetTurned = targetEnds + targetTurn;
    for (int k = 0; k < size; ++k) {
      const int s = sourceTurned[k];
      const int t = targetTurned[k];
      int& matched = targetOf[static_cast<std::size_t>(s)];
      if (matched == t) continue;
      if (matched != -1 || sourceOf[static_cast<std::size_t>(t)] != -1) return false;
      matched = t;
      sourceOf[static_cast<std::size_t>(t)] = s;
      target.prefetchFirst(t);
      queue.push_back({s, t, pair.source, pair.target});
    }
  }
  return true;
}

// Every vertex the walk from the start reaches: the piece of the mesh joined to it by edges.
void reachFrom(const MeshCorners& mesh, std::vector<int>& same) {
  same.assign(static_cast<std::size_t>(mesh.vertexCount()), -1);
  std::vector<int> queue{mesh.startVertex()};
  same[static_cast<std::size_t>(mesh.startVertex())] = mesh.startVertex();
  const auto reach = [&](int v) {
    if (same[static_cast<std::size_t>(v)] != -1) return;
    same[static_cast<std::size_t>(v)] = v;
    queue.push_back(v);
  };
  for (std::size_t at = 0; at < queue.size(); ++at) {
    const CornerEnds* corners = mesh.begin(queue[at]);
    for (int k = 0, n = mesh.count(queue[at]); k < n; ++k) {
      reach(corners[k].next);
      reach(corners[k].previous);
    }
  }
}

// The correspondence between two read meshes, or false where only the walks can decide it. The same faces
// listed alike and the same start are walked alike whatever the fans: each vertex is its own.
bool correspondence(MeshCorners& source, MeshCorners& target, std::vector<int>& targetOf) {
  if (!source.group()) return false;
  if (source.sameAs(target)) {
    reachFrom(source, targetOf);
    return true;
  }
  return target.group() && spread(source, target, targetOf);
}

}  // namespace

bool topologyTransferCmd::correspond(const MDagPath& source, int sourceVertex, int sourceEdge, const MDagPath& target,
                                     int targetVertex, int targetEdge, std::vector<int>& targetOf) {
  MeshCorners sourceCorners;
  MeshCorners targetCorners;
  return sourceCorners.read(source, sourceVertex, sourceEdge) &&
         targetCorners.read(target, targetVertex, targetEdge) &&
         correspondence(sourceCorners, targetCorners, targetOf);
}

// --- The command ------------------------------------------------------------------------------------------

void topologyTransferCmd::clear() {
  oldPoints_.clear();
  newPoints_.clear();
  records_.clear();
  mode_.clear();
}

MStatus topologyTransferCmd::readSelection() {
  MSelectionList list;
  MGlobal::getActiveSelectionList(list);

  for (MItSelectionList it(list, MFn::kMeshVertComponent); !it.isDone(); it.next()) {
    topologySelectionObject record;
    MObject component;
    it.getDagPath(record.path, component);
    record.vertex = onlyElement(component);
    if (record.vertex < 0) {
      MGlobal::displayError("you must only have 1 vert selected !\n");
      return MS::kFailure;
    }
    records_.push_back(record);
  }

  for (MItSelectionList it(list, MFn::kMeshEdgeComponent); !it.isDone(); it.next()) {
    MDagPath path;
    MObject component;
    it.getDagPath(path, component);
    const int edge = onlyElement(component);
    if (edge < 0) {
      MGlobal::displayError("you must only have 1 edge selected !\n");
      return MS::kFailure;
    }
    topologySelectionObject* owner = nullptr;
    for (topologySelectionObject& record : records_)
      if (record.path.fullPathName() == path.fullPathName()) owner = &record;
    // An edge must start its own mesh's walk: with no vertex selected there it has nowhere to go.
    if (owner == nullptr) {
      MGlobal::displayError("ktTransferTopology: " + nameOf(path) + " has an edge selected but no vertex");
      return MS::kFailure;
    }
    owner->edge = edge;
  }

  if (records_.empty()) {
    MGlobal::displayError("ktTransferTopology: select one vertex and one edge on each mesh, the source first");
    return MS::kFailure;
  }
  for (const topologySelectionObject& record : records_) {
    if (record.edge < 0) {
      MGlobal::displayError("ktTransferTopology: " + nameOf(record.path) + " has a vertex selected but no edge");
      return MS::kFailure;
    }
  }
  return MS::kSuccess;
}

MStatus topologyTransferCmd::matchWalks(const Walk& source, const Walk& target,
                                        const topologySelectionObject& targetRecord) const {
  const topologySelectionObject& sourceRecord = records_.front();
  int sourceVertex = -1;
  int targetVertex = -1;
  bool parted = source.edgeEnds.size() != target.edgeEnds.size() ||
                source.vertexOrder.size() != target.vertexOrder.size() || source.faceCount != target.faceCount;

  // The first place where the valences differ, or where the target's walk ended early.
  for (std::size_t j = 0; j < source.valences.size() && sourceVertex < 0; ++j) {
    if (j >= target.valences.size()) {
      sourceVertex = source.vertexOrder[j - 1];
      targetVertex = target.vertexOrder[j - 1];
    } else if (source.valences[j] != target.valences[j]) {
      sourceVertex = source.vertexOrder[j];
      targetVertex = target.vertexOrder[j];
    }
  }
  parted = parted || sourceVertex >= 0;

  // Equal counts and valences can still hide another connectivity: every edge must join the vertices at
  // the same places of both walks. The first edge that does not shows where the walks part.
  if (!parted) {
    const std::vector<int>& sourcePlace = source.places;
    const std::vector<int>& targetPlace = target.places;
    for (std::size_t i = 0; i < source.edgeEnds.size(); ++i) {
      const int s = source.edgeEnds[i];
      const int t = target.edgeEnds[i];
      if (sourcePlace[static_cast<std::size_t>(s)] != targetPlace[static_cast<std::size_t>(t)]) {
        sourceVertex = s;
        targetVertex = t;
        parted = true;
        break;
      }
    }
  }
  if (!parted) return MS::kSuccess;

  MGlobal::displayError(kMismatch);
  if (sourceVertex < 0) {
    sourceVertex = 0;
    targetVertex = 0;
  }
  MSelectionList place;
  place.add(sourceRecord.path, vertexComponent(sourceVertex));
  place.add(targetRecord.path, vertexComponent(targetVertex));
  MGlobal::setActiveSelectionList(place);
  return MS::kFailure;
}

MStatus topologyTransferCmd::doIt(const MArgList& args) {
  MStatus status = parseTransferFlag(syntax(), args, mode_);
  if (!status) return status;

  MSelectionList list;
  MGlobal::getActiveSelectionList(list);
  if (list.length() == 0) return redoIt();
  if (list.length() == 1) {
    MGlobal::displayError("Must have at least 2 objects selected!");
    clear();
    return MS::kFailure;
  }
  status = readSelection();
  if (!status) {
    clear();
    return MS::kFailure;
  }

  // Each target is first matched over flat arrays without the walk's order; the walks, in their order,
  // decide wherever that cannot (and say where the meshes differ), with the same result where both can.
  const topologySelectionObject& source = records_.front();
  MeshCorners sourceCorners;
  const bool sourceRead = sourceCorners.read(source.path, source.vertex, source.edge);
  Walk sourceWalk;
  bool sourceWalked = false;
  const auto walkSource = [&]() {
    if (!sourceWalked && !walk(source.path, source.vertex, source.edge, sourceWalk)) {
      MGlobal::displayError("ktTransferTopology: edge " + MString() + source.edge + " of " + nameOf(source.path) +
                            " does not leave vertex " + source.vertex);
      return false;
    }
    sourceWalked = true;
    return true;
  };
  if (!sourceRead && !walkSource()) {
    clear();
    return MS::kFailure;
  }
  const bool moves = writesWorld(mode_) || writesObject(mode_);
  const MSpace::Space space = spaceOf(mode_);
  MPointArray sourcePoints;
  if (moves && !MFnMesh(source.path).getPoints(sourcePoints, space)) {
    MGlobal::displayError("could get points!\n");
    clear();
    return MS::kFailure;
  }

  std::vector<int> targetOf;
  for (std::size_t k = 1; k < records_.size(); ++k) {
    const topologySelectionObject& target = records_[k];
    MFnMesh targetFn(target.path);
    MPointArray points;
    if (!targetFn.getPoints(points, space)) {
      MGlobal::displayError("could get points!\n");
      clear();
      return MS::kFailure;
    }
    MeshCorners targetCorners;
    const bool found = sourceRead && targetCorners.read(target.path, target.vertex, target.edge) &&
                       correspondence(sourceCorners, targetCorners, targetOf);
    Walk targetWalk;
    if (!found) {
      if (!walkSource()) {
        clear();
        return MS::kFailure;
      }
      if (!walk(target.path, target.vertex, target.edge, targetWalk)) {
        MGlobal::displayError("ktTransferTopology: edge " + MString() + target.edge + " of " + nameOf(target.path) +
                              " does not leave vertex " + target.vertex);
        clear();
        return MS::kFailure;
      }
      if (!matchWalks(sourceWalk, targetWalk, target)) {
        clear();
        return MS::kFailure;
      }
    }
    MPointArray moved(points);
    if (moves && found) {
      constexpr unsigned int kAhead = 16;  // a renumbered target is written at random
      const unsigned int count = sourcePoints.length();
      for (unsigned int s = 0; s < count; ++s) {
        if (s + kAhead < count && targetOf[s + kAhead] >= 0)
          __builtin_prefetch(&moved[static_cast<unsigned int>(targetOf[s + kAhead])], 1);
        if (targetOf[s] >= 0) moved[static_cast<unsigned int>(targetOf[s])] = sourcePoints[s];
      }
    } else if (moves) {
      for (std::size_t i = 0; i < sourceWalk.vertexOrder.size(); ++i)
        moved[static_cast<unsigned int>(targetWalk.vertexOrder[i])] =
            sourcePoints[static_cast<unsigned int>(sourceWalk.vertexOrder[i])];
    }
    oldPoints_.push_back(std::move(points));
    newPoints_.push_back(std::move(moved));
  }
  return redoIt();
}

// Every target is checked before any is written, so that a target deleted or rebuilt since leaves all of
// them as they are.
MStatus topologyTransferCmd::writePoints(std::vector<MPointArray>& points) const {
  if (!writesWorld(mode_) && !writesObject(mode_)) return MS::kSuccess;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const MDagPath& path = records_[k + 1].path;
    if (!path.isValid() || MFnMesh(path).numVertices() != static_cast<int>(points[k].length())) {
      MGlobal::displayError("ktTransferTopology: " + nameOf(path) + " has changed its vertices since; nothing is moved");
      return MS::kFailure;
    }
  }
  for (std::size_t k = 0; k < points.size(); ++k) {
    MFnMesh meshFn(records_[k + 1].path);
    const MStatus status = meshFn.setPoints(points[k], spaceOf(mode_));
    if (!status) return status;
  }
  return MS::kSuccess;
}

MStatus topologyTransferCmd::redoIt() { return writePoints(newPoints_); }

MStatus topologyTransferCmd::undoIt() { return writePoints(oldPoints_); }
