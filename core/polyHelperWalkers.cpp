// The topology walkers: each walk keeps its ids on a last-in-first-out stack and its marks in sets made and
// freed inside the call, which cost what the walk visits rather than the size of the mesh.
#include <optional>
#include <unordered_set>
#include <utility>

#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItMeshVertex.h>

#include "core/polyHelper.h"

namespace {

// Marks over the ids of one kind of element (ids from 0 to size - 1). A walk on a dense mesh often visits a
// handful of them, and is called per drag event or per UV shell: the marks are a hash set while few are
// set, and become a byte table over every id once filling the set costs about what clearing the table
// does (a set entry some hundred times a table byte). On a small mesh the table costs less than a few
// set entries from the start.
class Marks {
 public:
  explicit Marks(int size) : size_(static_cast<std::size_t>(size > 0 ? size : 0)) {
    if (size_ <= kSmall) table_.assign(size_, 0);
  }

  bool has(int id) const {
    if (!table_.empty()) return table_[static_cast<std::size_t>(id)] != 0;
    return !few_.empty() && few_.count(id) != 0;  // most sets asked are empty (a fill without seams)
  }
  void set(int id) {
    if (!table_.empty()) {
      table_[static_cast<std::size_t>(id)] = 1;
      return;
    }
    few_.insert(id);
    if (few_.size() > size_ / 256 + 64) {
      table_.assign(size_, 0);
      for (int marked : few_) table_[static_cast<std::size_t>(marked)] = 1;
      few_.clear();
    }
  }

 private:
  static constexpr std::size_t kSmall = 16384;

  std::size_t size_;
  std::unordered_set<int> few_;
  std::vector<unsigned char> table_;
};

// The mesh's adjacency read through the host's iterators, one element at a time. Each iterator is made when
// the walk first needs it: a walk over faces and edges (the auto unwrap's, once per shell) never reads a
// vertex, and making an iterator looks the mesh up.
class MeshWalk {
 public:
  explicit MeshWalk(const MDagPath& mesh) : path_(mesh), fn_(mesh) {}

  int numVertices() const { return fn_.numVertices(); }
  int numEdges() const { return fn_.numEdges(); }
  int numFaces() const { return fn_.numPolygons(); }
  bool validEdge(int e) const { return e >= 0 && e < numEdges(); }

  MIntArray vertexEdges(int v) {
    int previous;
    MIntArray edges;
    if (vertices().setIndex(v, previous)) vertices().getConnectedEdges(edges);
    return edges;
  }
  MIntArray vertexNeighbours(int v) {
    int previous;
    MIntArray neighbours;
    if (vertices().setIndex(v, previous)) vertices().getConnectedVertices(neighbours);
    return neighbours;
  }
  MIntArray edgeFaces(int e) {
    MIntArray faces;
    edgeFaces(e, faces);
    return faces;
  }
  // Into an array the caller keeps, so that a walk over many edges reuses one.
  void edgeFaces(int e, MIntArray& faces) {
    int previous;
    faces.clear();
    if (edges().setIndex(e, previous)) edges().getConnectedFaces(faces);
  }
  bool edgeOnBoundary(int e) {
    int previous;
    return edges().setIndex(e, previous) && edges().onBoundary();
  }
  MIntArray faceEdges(int f) {
    MIntArray edges;
    faceEdges(f, edges);
    return edges;
  }
  void faceEdges(int f, MIntArray& edges) {
    int previous;
    edges.clear();
    if (faces().setIndex(f, previous)) faces().getEdges(edges);
  }
  void ends(int e, int& end0, int& end1) const {
    int2 ends = {0, 0};
    fn_.getEdgeVertices(e, ends);
    end0 = ends[0];
    end1 = ends[1];
  }
  // The edge opposite e in quad f, or -1 when f is not a quad.
  int opposite(int f, int e) {
    const MIntArray edges = faceEdges(f);
    if (edges.length() != 4) return -1;
    int position = 0;
    for (unsigned int k = 0; k < 4; ++k)
      if (edges[k] == e) position = static_cast<int>(k);  // the last, should e occur twice
    return edges[static_cast<unsigned int>((position + 2) % 4)];
  }
  // Marks over the edges named by a list's first item; ids outside the mesh are dropped (stored seam ids
  // come from scene files).
  Marks edgeMarks(const MSelectionList& list) {
    const int count = numEdges();  // asked once: each asking looks the mesh up
    Marks marks(count);
    const MIntArray ids = listedEdges(list);
    for (unsigned int k = 0; k < ids.length(); ++k)
      if (ids[k] >= 0 && ids[k] < count) marks.set(ids[k]);
    return marks;
  }

  // The edges of a list's first item. An edge component's ids are read as they are (the auto unwrap
  // passes every seam of the mesh for each of its shells); a whole object is walked for its edges.
  static MIntArray listedEdges(const MSelectionList& list) {
    MDagPath path;
    MObject component;
    MIntArray ids;
    if (list.length() > 0 && list.getDagPath(0, path, component) && component.hasFn(MFn::kMeshEdgeComponent))
      MFnSingleIndexedComponent(component).getElements(ids);
    else if (list.length() > 0)
      ids = polyHelper::getSelectedEdges(list);
    return ids;
  }

  // By value (addElements takes a non-const array): a walk hands over the list it has finished with.
  MSelectionList result(MFn::Type kind, MIntArray elements) const {
    MFnSingleIndexedComponent component;
    MObject object = component.create(kind);
    component.addElements(elements);
    MSelectionList list;
    list.add(path_, object, false);
    return list;
  }

 private:
  MItMeshVertex& vertices() {
    if (!vertices_) vertices_.emplace(path_);
    return *vertices_;
  }
  MItMeshEdge& edges() {
    if (!edges_) edges_.emplace(path_);
    return *edges_;
  }
  MItMeshPolygon& faces() {
    if (!faces_) faces_.emplace(path_);
    return *faces_;
  }

  MDagPath path_;
  MFnMesh fn_;
  std::optional<MItMeshVertex> vertices_;
  std::optional<MItMeshEdge> edges_;
  std::optional<MItMeshPolygon> faces_;
};

bool marked(const Marks& marks, int id) { return marks.has(id); }
void mark(Marks& marks, int id) { marks.set(id); }

int pop(std::vector<int>& stack) {
  const int top = stack.back();
  stack.pop_back();
  return top;
}

// Position of the first edge of `edges` that is marked, 0 when none is.
unsigned int firstMarked(const MIntArray& edges, const Marks& marks) {
  for (unsigned int k = 0; k < edges.length(); ++k)
    if (marked(marks, edges[k])) return k;
  return 0;
}

MDagPath firstPath(const MSelectionList& list) {
  MDagPath path;
  if (list.length() > 0) list.getDagPath(0, path);
  return path;
}

// The loop through h, optionally ended where a stop edge crosses it.
MSelectionList walkLoop(const rayIntersectionData& hit, const Marks* stops, MeshWalk& walk) {
  const int h = hit.componentIndex;
  MIntArray loop;
  if (!walk.validEdge(h)) return MSelectionList();
  Marks inLoop(walk.numEdges());
  Marks visited(walk.numVertices());
  loop.append(h);
  mark(inLoop, h);
  int end0, end1;
  walk.ends(h, end0, end1);
  std::vector<int> stack = {end0, end1};
  while (!stack.empty()) {
    const int v = pop(stack);
    if (marked(visited, v)) continue;
    mark(visited, v);
    const MIntArray edges = walk.vertexEdges(v);
    if (edges.length() != 4) continue;
    const unsigned int i = firstMarked(edges, inLoop);
    if (stops && (marked(*stops, edges[(i + 1) % 4]) || marked(*stops, edges[(i + 3) % 4]))) continue;
    const int c = edges[(i + 2) % 4];
    if (!marked(inLoop, c)) {
      loop.append(c);
      mark(inLoop, c);
    }
    walk.ends(c, end0, end1);
    stack.push_back(end0);
    stack.push_back(end1);
  }
  return walk.result(MFn::kMeshEdgeComponent, loop);
}

// Picks the shorter of the two sides' paths (side 0 on equal lengths); an empty path is no way.
const MIntArray& shorterSide(const MIntArray& side0, const MIntArray& side1) {
  const bool takeSide1 = side1.length() > 0 && (side0.length() == 0 || side0.length() > side1.length());
  return takeSide1 ? side1 : side0;
}

MIntArray withFirst(int first, const MIntArray& path) {
  MIntArray ids;
  ids.append(first);
  for (unsigned int k = 0; k < path.length(); ++k) ids.append(path[k]);
  return ids;
}

}  // namespace

MIntArray polyHelper::getFaceEdges(const MDagPath& mesh, int faceId) { return MeshWalk(mesh).faceEdges(faceId); }

MIntArray polyHelper::getEdgeFaces(const MDagPath& mesh, int edgeId) { return MeshWalk(mesh).edgeFaces(edgeId); }

bool polyHelper::getOppositeEdges(const MDagPath& mesh, int edgeId, int& first, int& second) {
  MeshWalk walk(mesh);
  const MIntArray faces = walk.edgeFaces(edgeId);
  if (faces.length() >= 3) return false;
  if (faces.length() > 0 && walk.opposite(faces[0], edgeId) >= 0) first = walk.opposite(faces[0], edgeId);
  if (faces.length() > 1 && walk.opposite(faces[1], edgeId) >= 0) second = walk.opposite(faces[1], edgeId);
  return true;
}

MSelectionList polyHelper::getEdgeRing(const rayIntersectionData& hit) {
  MeshWalk walk(hit.meshPath);
  const int h = hit.componentIndex;
  if (!walk.validEdge(h)) return MSelectionList();
  Marks visited(walk.numEdges());
  Marks inRing(walk.numEdges());
  MIntArray ring;
  ring.append(h);
  mark(inRing, h);
  std::vector<int> stack = {h};
  while (!stack.empty()) {
    const int e = pop(stack);
    if (marked(visited, e)) continue;
    mark(visited, e);
    const MIntArray faces = walk.edgeFaces(e);
    if (faces.length() >= 3) continue;  // taken, but the ring does not pass through it
    for (unsigned int k = 0; k < faces.length(); ++k) {
      const int o = walk.opposite(faces[k], e);
      if (o < 0 || marked(visited, o)) continue;
      if (!marked(inRing, o)) {  // a closed ring meets an edge still on the stack from its other side
        ring.append(o);
        mark(inRing, o);
      }
      stack.push_back(o);
    }
  }
  return walk.result(MFn::kMeshEdgeComponent, ring);
}

MSelectionList polyHelper::getEdgeLoop(const rayIntersectionData& hit) {
  MeshWalk walk(hit.meshPath);
  return walkLoop(hit, nullptr, walk);
}

MSelectionList polyHelper::getEdgeLoopStopped(const rayIntersectionData& hit, const MSelectionList& stops) {
  MeshWalk walk(hit.meshPath);
  const Marks stopMarks = walk.edgeMarks(stops);
  return walkLoop(hit, &stopMarks, walk);
}

MSelectionList polyHelper::getEdgeLoopBetween(const MSelectionList& list, int firstEdge, int secondEdge) {
  MeshWalk walk(firstPath(list));
  if (!walk.validEdge(firstEdge) || !walk.validEdge(secondEdge)) return MSelectionList();
  MIntArray single;
  single.append(firstEdge);
  if (firstEdge == secondEdge) return walk.result(MFn::kMeshEdgeComponent, single);

  Marks taken(walk.numEdges());
  Marks visited(walk.numVertices());
  mark(taken, firstEdge);
  int ends[2];
  walk.ends(firstEdge, ends[0], ends[1]);
  MIntArray paths[2];
  for (int side = 0; side < 2; ++side) {
    MIntArray& path = paths[side];
    bool reached = false;
    std::vector<int> stack = {ends[side]};
    while (!stack.empty() && !reached) {
      const int v = pop(stack);
      if (marked(visited, v)) continue;
      mark(visited, v);
      const MIntArray edges = walk.vertexEdges(v);
      if (edges.length() != 4) break;
      const int c = edges[(firstMarked(edges, taken) + 2) % 4];
      path.append(c);
      if (c == secondEdge) {
        reached = true;
        break;
      }
      mark(taken, c);
      int c0, c1;
      walk.ends(c, c0, c1);
      stack.push_back(c0);
      stack.push_back(c1);
    }
    if (!reached) path.clear();  // a side that never gets to the second edge is no way to it
  }
  return walk.result(MFn::kMeshEdgeComponent, withFirst(firstEdge, shorterSide(paths[0], paths[1])));
}

MSelectionList polyHelper::getEdgeRingBetween(const MSelectionList& list, int firstEdge, int secondEdge) {
  const MDagPath mesh = firstPath(list);
  MeshWalk walk(mesh);
  if (!walk.validEdge(firstEdge) || !walk.validEdge(secondEdge)) return MSelectionList();
  MIntArray single;
  single.append(firstEdge);
  if (firstEdge == secondEdge) return walk.result(MFn::kMeshEdgeComponent, single);
  int starts[2] = {-1, -1};
  if (!getOppositeEdges(mesh, firstEdge, starts[0], starts[1])) return MSelectionList();

  Marks visited(walk.numEdges());
  mark(visited, firstEdge);
  MIntArray paths[2];
  for (int side = 0; side < 2; ++side) {
    if (starts[side] < 0) continue;
    MIntArray& path = paths[side];
    path.append(starts[side]);
    bool reached = starts[side] == secondEdge;
    bool failed = false;
    std::vector<int> stack;
    if (!reached) stack.push_back(starts[side]);
    while (!stack.empty() && !reached && !failed) {
      const int e = pop(stack);
      if (marked(visited, e)) continue;
      mark(visited, e);
      const MIntArray faces = walk.edgeFaces(e);
      if (faces.length() != 2) {
        failed = true;
        break;
      }
      for (unsigned int k = 0; k < faces.length() && !reached; ++k) {
        const int o = walk.opposite(faces[k], e);
        if (o < 0) {
          failed = true;
          break;
        }
        if (marked(visited, o)) continue;
        path.append(o);
        if (o == secondEdge)
          reached = true;
        else
          stack.push_back(o);
      }
    }
    if (!reached) path.clear();
  }
  return walk.result(MFn::kMeshEdgeComponent, withFirst(firstEdge, shorterSide(paths[0], paths[1])));
}

namespace {

// The start face and every face reachable from it across edges that are not `border(e)`.
template <typename Border>
MSelectionList fillFrom(int startFace, MeshWalk& walk, const Border& border) {
  Marks visited(walk.numEdges());
  Marks inRegion(walk.numFaces());
  MIntArray region;
  region.append(startFace);
  mark(inRegion, startFace);
  std::vector<int> stack;
  stack.reserve(256);  // a shell's walk pushes each edge about twice
  const MIntArray startEdges = walk.faceEdges(startFace);
  for (unsigned int k = 0; k < startEdges.length(); ++k) stack.push_back(startEdges[k]);
  MIntArray faces, edges;  // reused from edge to edge
  while (!stack.empty()) {
    const int e = pop(stack);
    if (marked(visited, e)) continue;
    mark(visited, e);
    if (border(e)) continue;
    walk.edgeFaces(e, faces);
    for (unsigned int k = 0; k < faces.length(); ++k) {
      if (!marked(inRegion, faces[k])) {
        region.append(faces[k]);
        mark(inRegion, faces[k]);
      }
      walk.faceEdges(faces[k], edges);
      for (unsigned int j = 0; j < edges.length(); ++j)
        if (!marked(visited, edges[j])) stack.push_back(edges[j]);
    }
  }
  return walk.result(MFn::kMeshPolygonComponent, std::move(region));
}

}  // namespace

MSelectionList polyHelper::fillFaces(int startFace, const MDagPath& mesh, const MSelectionList& border) {
  MeshWalk walk(mesh);
  if (startFace < 0 || startFace >= walk.numFaces()) return MSelectionList();
  const Marks borderMarks = walk.edgeMarks(border);
  return fillFrom(startFace, walk, [&](int e) { return marked(borderMarks, e); });
}

MSelectionList polyHelper::fillFaces(int startFace, const MDagPath& mesh, const std::vector<unsigned char>& border) {
  MeshWalk walk(mesh);
  if (startFace < 0 || startFace >= walk.numFaces()) return MSelectionList();
  return fillFrom(startFace, walk, [&](int e) { return static_cast<std::size_t>(e) < border.size() && border[static_cast<std::size_t>(e)] != 0; });
}

MIntArray polyHelper::getBoundaryVertices(const MIntArray& vertexIds, const MDagPath& mesh) {
  MIntArray boundary;
  const int count = MFnMesh(mesh).numVertices();
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(MFn::kMeshVertComponent);
  for (unsigned int k = 0; k < vertexIds.length(); ++k)
    if (vertexIds[k] >= 0 && vertexIds[k] < count) fn.addElement(vertexIds[k]);
  if (fn.elementCount() == 0) return boundary;  // an empty component would mean none, not all
  for (MItMeshVertex it(mesh, component); !it.isDone(); it.next())
    if (it.onBoundary()) boundary.append(it.index());
  return boundary;
}

void polyHelper::collectIsland(int vertexId, const MDagPath& mesh, MIntArray& island) {
  // Depth-first pre-order with an explicit stack, so that an island of any size fits. A vertex's
  // neighbours are read when the walk reaches it and kept, in the order the host lists them, in one pool
  // that grows with the walk; a stack entry is the range of its vertex's neighbours still to look at.
  MeshWalk walk(mesh);
  const int count = walk.numVertices();
  Marks marks(count);
  std::vector<int> pool;
  std::vector<std::pair<std::size_t, std::size_t>> stack;  // (next, end) in pool
  const auto visit = [&](int v) {
    marks.set(v);
    island.append(v);
    const MIntArray around = walk.vertexNeighbours(v);
    const std::size_t begin = pool.size();
    for (unsigned int k = 0; k < around.length(); ++k) pool.push_back(around[k]);
    stack.emplace_back(begin, pool.size());
  };
  visit(vertexId);
  while (!stack.empty()) {
    auto& [next, end] = stack.back();
    if (next == end) {
      stack.pop_back();
      continue;
    }
    const int n = pool[next++];
    if (n < 0 || n >= count || marks.has(n)) continue;
    visit(n);
  }
}

MIntArray polyHelper::getVertexIsland(int vertexId, const MDagPath& mesh) {
  MIntArray island;
  if (vertexId < 0 || vertexId >= MFnMesh(mesh).numVertices()) return island;
  collectIsland(vertexId, mesh, island);
  return island;
}

MIntArray polyHelper::getBorderEdges(const MIntArray& faceIds, const MDagPath& mesh) {
  MeshWalk walk(mesh);
  const int faceCount = walk.numFaces();
  Marks member(faceCount);
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(MFn::kMeshPolygonComponent);
  for (unsigned int k = 0; k < faceIds.length(); ++k)
    if (faceIds[k] >= 0 && faceIds[k] < faceCount) {
      mark(member, faceIds[k]);
      fn.addElement(faceIds[k]);
    }
  MIntArray border;
  if (fn.elementCount() == 0) return border;
  Marks taken(walk.numEdges());
  for (MItMeshPolygon it(mesh, component); !it.isDone(); it.next()) {
    MIntArray edges;
    it.getEdges(edges);
    for (unsigned int k = 0; k < edges.length(); ++k) {
      const int e = edges[k];
      if (marked(taken, e)) continue;  // an edge of three faces would come up twice
      bool outer = walk.edgeOnBoundary(e);
      const MIntArray faces = walk.edgeFaces(e);
      for (unsigned int j = 0; j < faces.length() && !outer; ++j) outer = !marked(member, faces[j]);
      if (outer) {
        border.append(e);
        mark(taken, e);
      }
    }
  }
  return border;
}
