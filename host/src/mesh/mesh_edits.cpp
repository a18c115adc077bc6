// Edits are written as a draft of the new faces, in terms of the old vertices plus any new ones, with the
// old face-vertex each new face-vertex comes from; one routine then compacts the vertices and carries the
// mesh's UVs, normals, edge data and colours across, so each edit only says what it does to the faces.
#include "mesh/mesh_edits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

#include "mesh/mesh.h"
#include "mesh/topology.h"

namespace loom::mesh {
namespace {

using Index = std::size_t;

// Converts an int id to a vector index with no range check.
Index at(int i) { return static_cast<Index>(i); }

// Stores the message only when the caller passed somewhere to put it.
void say(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// What a new vertex or face-vertex is made from: a copy of old element a (b < 0), a blend of a and b at t,
// or nothing (a < 0).
struct Source {
  // An id in the old mesh: a vertex id in Draft::sources, a face-vertex id in
  // Draft::cornerSources.
  int a = -1;
  int b = -1;
  // The weight of b, so 0 gives a and 1 gives b.
  float t = 0.0f;
};

// Component-wise blend; t = 0 returns p and t = 1 returns q.
Vec3f lerp(const Vec3f& p, const Vec3f& q, float t) {
  return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t};
}

// The new mesh under construction. It reads the old mesh through a reference, so that mesh must
// not change until MeshEditor::apply has finished with it.
struct Draft {
  // Starts with every old vertex mapped to itself and sourced from itself, no vertex removed, no
  // faces, and no old face carried over.
  explicit Draft(const Mesh& mesh) : old(mesh) {
    const int n = mesh.numVertices();
    vertexOf.resize(at(n));
    std::iota(vertexOf.begin(), vertexOf.end(), 0);
    points = mesh.points();
    sources.resize(at(n));
    for (int v = 0; v < n; ++v) sources[at(v)] = {v, -1, 0.0f};
    removed.assign(at(n), 0);
    oldToNewFace.assign(at(mesh.numFaces()), -1);
  }

  // New vertices get draft ids after all old ones, in the order they are added.
  int addVertex(const Vec3f& p, Source source) {
    points.push_back(p);
    sources.push_back(source);
    removed.push_back(0);
    return static_cast<int>(points.size()) - 1;
  }

  // Starts a new face standing for old face `from` (-1 for none); corners follow with addCorner.
  void beginFace(int from) {
    counts.push_back(0);
    faceSources.push_back(from);
    // If the same old face is begun twice, the later new face is the one recorded.
    if (from >= 0) oldToNewFace[at(from)] = static_cast<int>(counts.size()) - 1;
  }
  // Must follow a beginFace, because it grows the last face's count.
  void addCorner(int vertex, Source source) {
    connects.push_back(vertex);
    cornerSources.push_back(source);
    ++counts.back();
  }
  // Corners are redirected through vertexOf, while their sources stay the old face-vertices, so
  // attributes follow the old corners.
  void copyFace(int f) {
    beginFace(f);
    const int first = old.faceOffset(f);
    for (int k = 0; k < old.faceVertexCount(f); ++k)
      addCorner(vertexOf[at(old.connects()[at(first + k)])], {first + k, -1, 0.0f});
  }

  // Copies old face f through vertexOf, folding each run of corners that landed on one vertex into one
  // corner (the survivor's own, when it is in the run). Returns false, adding nothing, when the face is
  // left with fewer than three corners or with a vertex twice.
  bool copyMergedFace(int f) {
    // For example, old vertices [3,7,5,9] with vertexOf[7] = 3 become [3,3,5,9]. Corner 1 is not
    // vertex 3's own corner, so corner 0 stays and the face becomes [3,5,9].
    const int first = old.faceOffset(f), n = old.faceVertexCount(f);
    std::vector<std::pair<int, int>> corners;  // (new vertex, old corner)
    for (int k = 0; k < n; ++k) corners.emplace_back(vertexOf[at(old.connects()[at(first + k)])], first + k);
    // Rotate so that no run wraps around the end.
    int start = 0;
    while (start < n && corners[at(start)].first == corners[at((start + n - 1) % n)].first) ++start;
    if (start == n) return false;
    std::rotate(corners.begin(), corners.begin() + start, corners.end());
    std::vector<std::pair<int, int>> kept;
    for (const auto& corner : corners) {
      // A corner is its vertex's own when the old face already used that vertex there, not just
      // through vertexOf.
      const bool own = old.connects()[at(corner.second)] == corner.first;
      if (!kept.empty() && kept.back().first == corner.first) {
        if (own) kept.back() = corner;
        continue;
      }
      kept.push_back(corner);
    }
    if (kept.size() < 3) return false;
    std::vector<int> vs;
    for (const auto& corner : kept) vs.push_back(corner.first);
    std::sort(vs.begin(), vs.end());
    // A vertex that appears twice but not in a row, such as [1,2,1,3], would make a face that
    // touches itself, so the face is dropped.
    if (std::adjacent_find(vs.begin(), vs.end()) != vs.end()) return false;
    beginFace(f);
    // Keep the face's first surviving corner first, so an untouched face reads as before.
    std::rotate(kept.begin(), std::min_element(kept.begin(), kept.end(), [](const auto& x, const auto& y) {
                  return x.second < y.second;
                }), kept.end());
    for (const auto& corner : kept) addCorner(corner.first, {corner.second, -1, 0.0f});
    return true;
  }

  const Mesh& old;
  std::vector<int> vertexOf;      // old vertex -> draft vertex
  std::vector<Vec3f> points;      // per draft vertex
  std::vector<Source> sources;    // per draft vertex, in old vertex ids
  std::vector<std::uint8_t> removed;  // draft vertices removed even if no face leaves them
  std::vector<int> counts, connects;  // the new faces, in draft vertex ids
  std::vector<Source> cornerSources;  // per new face-vertex, in old face-vertex ids
  std::vector<int> faceSources;       // per new face: the old face it stands for, or -1
  std::vector<int> oldToNewFace;
};

}  // namespace

class MeshEditor {
 public:
  // Steps run in a fixed order. The faces are built and topologyChanged runs before the carry
  // steps, which query next's offsets and edges. The final move comes last because draft.old
  // refers to mesh itself.
  static void apply(Mesh& mesh, Draft& draft, EditMap* map) {
    const Mesh& old = draft.old;
    std::vector<int> newVertex = compactVertices(draft);
    Mesh next;
    for (Index v = 0; v < draft.points.size(); ++v)
      if (newVertex[v] >= 0) next.points_.push_back(draft.points[v]);
    next.counts_ = std::move(draft.counts);
    next.connects_ = std::move(draft.connects);
    for (int& v : next.connects_) v = newVertex[at(v)];
    next.topologyChanged();

    std::vector<int> oldToNewVertex(at(old.numVertices()));
    // Old vertices that were dropped, or merged into a vertex that was dropped, map to -1.
    for (int v = 0; v < old.numVertices(); ++v) oldToNewVertex[at(v)] = newVertex[at(draft.vertexOf[at(v)])];

    carryUvs(old, draft, next);
    carryNormals(old, draft, next);
    carryColours(old, draft, next);
    std::vector<int> edgeMap = carryEdges(old, draft, newVertex, oldToNewVertex, next);
    if (map) {
      map->vertices = std::move(oldToNewVertex);
      map->faces = std::move(draft.oldToNewFace);
      map->edges = std::move(edgeMap);
    }
    mesh = std::move(next);
  }

 private:
  // New ids for the draft vertices that stay: those a face uses, new ones, and old ones that had no face
  // before (an edit does not tidy up what it did not touch).
  static std::vector<int> compactVertices(const Draft& draft) {
    // Ids are handed out in draft order, so kept old vertices keep their relative order and new
    // vertices follow them.
    const Mesh& old = draft.old;
    std::vector<std::uint8_t> keep(draft.points.size(), 0);
    for (int v : draft.connects) keep[at(v)] = 1;
    for (int v = 0; v < old.numVertices(); ++v)
      if (old.vertexFaces(v).empty() && draft.vertexOf[at(v)] == v) keep[at(v)] = 1;
    std::vector<int> newVertex(draft.points.size(), -1);
    int next = 0;
    for (Index v = 0; v < keep.size(); ++v)
      if (keep[v] && !draft.removed[v]) newVertex[v] = next++;
    return newVertex;
  }

  // The UV values are copied whole; blended UVs are appended after them, and the face ids are
  // rebuilt corner by corner from the corner sources.
  static void carryUvs(const Mesh& old, const Draft& draft, Mesh& next) {
    next.uvSets_ = old.uvSets_;
    next.currentUvSet_ = old.currentUvSet_;
    for (UvSet& set : next.uvSets_) {
      // Copied before the clear below, which would otherwise lose the old ids.
      const CowArray<int> before = set.faceVertexUvs;
      set.faceVertexUvs.clear();
      if (before.empty()) continue;
      std::map<std::tuple<int, int, float>, int> made;  // blended UVs, shared by faces that share both ends
      std::vector<int> ids(next.connects_.size(), -1);
      for (Index c = 0; c < ids.size(); ++c) {
        Source s = draft.cornerSources[c];
        // A corner with no source, such as one of a face added by appendFace, is unmapped.
        if (s.a < 0) continue;
        int ua = before[at(s.a)];
        if (s.b < 0 || ua < 0) {
          ids[c] = ua;
          continue;
        }
        int ub = before[at(s.b)];
        // A blend with an unmapped end is unmapped, and a blend between two corners sharing one UV
        // simply reuses it.
        if (ub < 0 || ua == ub) {
          ids[c] = ub < 0 ? -1 : ua;
          continue;
        }
        // Orders the ends so two faces blending the same pair from opposite sides share a key. For
        // instance (7,4) at 0.25 becomes (4,7) at 0.75, matching the neighbour's blend.
        if (ua > ub) {
          std::swap(ua, ub);
          s.t = 1.0f - s.t;
        }
        const auto key = std::make_tuple(ua, ub, s.t);
        auto found = made.find(key);
        if (found == made.end()) {
          set.u.push_back(set.u[at(ua)] + (set.u[at(ub)] - set.u[at(ua)]) * s.t);
          set.v.push_back(set.v[at(ua)] + (set.v[at(ub)] - set.v[at(ua)]) * s.t);
          found = made.emplace(key, set.numUvs() - 1).first;
        }
        ids[c] = found->second;
      }
      bool any = false;
      // Any face with an unmapped corner is unmapped whole, keeping every face mapped on all
      // corners or none.
      for (int f = 0; f < next.numFaces(); ++f) {
        const auto begin = ids.begin() + next.faceOffset(f), end = begin + next.faceVertexCount(f);
        if (std::find(begin, end, -1) != end) std::fill(begin, end, -1);
        any = any || *begin >= 0;
      }
      // If no face stays mapped, the set keeps no ids, though its UV values, including any
      // appended, remain.
      if (any) set.faceVertexUvs = std::move(ids);
    }
  }

  // A plain copy keeps a locked corner's normal. A blended corner is locked only when both ends
  // were, and its normal is blended and then renormalised in double. If nothing stays locked, the
  // arrays are left empty.
  static void carryNormals(const Mesh& old, const Draft& draft, Mesh& next) {
    if (old.normalLocked_.empty()) return;
    next.userNormals_.assign(next.connects_.size(), Vec3f{});
    next.normalLocked_.assign(next.connects_.size(), 0);
    bool any = false;
    for (Index c = 0; c < next.connects_.size(); ++c) {
      const Source& s = draft.cornerSources[c];
      if (s.a < 0 || !old.normalLocked_[at(s.a)]) continue;
      if (s.b >= 0 && !old.normalLocked_[at(s.b)]) continue;
      const Vec3f& n = old.userNormals_[at(s.a)];
      next.userNormals_[c] =
          s.b < 0 ? n : toFloat(normalized(Vec3d(lerp(n, old.userNormals_[at(s.b)], s.t))));
      next.normalLocked_[c] = 1;
      any = true;
    }
    if (!any) {
      next.userNormals_.clear();
      next.normalLocked_.clear();
    }
  }

  // Each new face takes the colour of the old face it stands for. Faces added from nothing get no
  // colour, and the arrays stay empty when no face keeps one.
  static void carryColours(const Mesh& old, const Draft& draft, Mesh& next) {
    if (old.faceHasColor_.empty()) return;
    next.faceColors_.assign(next.counts_.size(), Color4f{});
    next.faceHasColor_.assign(next.counts_.size(), 0);
    for (Index f = 0; f < next.counts_.size(); ++f) {
      const int from = draft.faceSources[f];
      if (from < 0 || !old.faceHasColor_[at(from)]) continue;
      next.faceColors_[f] = old.faceColors_[at(from)];
      next.faceHasColor_[f] = 1;
    }
    if (std::none_of(next.faceHasColor_.begin(), next.faceHasColor_.end(), [](std::uint8_t b) { return b; })) {
      next.faceColors_.clear();
      next.faceHasColor_.clear();
    }
  }

  // Old edges go to the new edge between their ends' new vertices; the two halves of a split edge both
  // come from it. Returns the old-to-new edge map.
  static std::vector<int> carryEdges(const Mesh& old, const Draft& draft, const std::vector<int>& newVertex,
                                     const std::vector<int>& oldToNewVertex, Mesh& next) {
    // A flag is hard if any old edge mapped onto it was hard. A crease takes the largest crease
    // mapped onto it.
    const bool hard = !old.edgeHard_.empty(), creased = !old.edgeCreases_.empty();
    std::vector<std::uint8_t> nextHard(hard ? at(next.numEdges()) : 0, 0);
    std::vector<float> nextCrease(creased ? at(next.numEdges()) : 0, 0.0f);
    auto transfer = [&](int from, int to) {
      if (hard && old.edgeHard_[at(from)]) nextHard[at(to)] = 1;
      if (creased) nextCrease[at(to)] = std::max(nextCrease[at(to)], old.edgeCreases_[at(from)]);
    };
    std::vector<int> edgeMap(at(old.numEdges()), -1);
    for (int e = 0; e < old.numEdges(); ++e) {
      const int x = oldToNewVertex[at(old.edgeVertex(e, 0))], y = oldToNewVertex[at(old.edgeVertex(e, 1))];
      // Skips edges with a dropped end, or whose ends merged into one vertex.
      if (x < 0 || y < 0 || x == y) continue;
      // An edge that no surviving face uses has no new edge and stays -1 in the map.
      edgeMap[at(e)] = next.findEdge(x, y);
      if (edgeMap[at(e)] >= 0) transfer(e, edgeMap[at(e)]);
    }
    // Visits only vertices the draft added. A blend of two old ends that formed an edge splits it:
    // a hard edge a-b with new vertex m gives hard edges a-m and m-b.
    for (int v = old.numVertices(); v < static_cast<int>(draft.sources.size()); ++v) {
      const Source& s = draft.sources[at(v)];
      const int m = newVertex[at(v)];
      if (m < 0 || s.a < 0 || s.b < 0) continue;
      const int e = old.findEdge(s.a, s.b);
      if (e < 0) continue;
      for (int end : {s.a, s.b}) {
        const int x = oldToNewVertex[at(end)];
        const int half = x >= 0 && x != m ? next.findEdge(x, m) : -1;
        if (half >= 0) transfer(e, half);
      }
    }
    if (hard && std::any_of(nextHard.begin(), nextHard.end(), [](std::uint8_t b) { return b; }))
      next.edgeHard_ = std::move(nextHard);
    if (creased && std::any_of(nextCrease.begin(), nextCrease.end(), [](float c) { return c != 0.0f; }))
      next.edgeCreases_ = std::move(nextCrease);
    return edgeMap;
  }
};

namespace {

// Reports the first bad id in the order given.
bool checkIds(const std::vector<int>& ids, int size, const char* what, std::string* error) {
  for (int id : ids) {
    if (id < 0 || id >= size) {
      say(error, std::string(what) + " " + std::to_string(id) + " does not exist");
      return false;
    }
  }
  return true;
}

// The ids must already be in range; a repeated id just marks its slot again.
std::vector<std::uint8_t> flags(const std::vector<int>& ids, int size) {
  std::vector<std::uint8_t> marked(at(size), 0);
  for (int id : ids) marked[at(id)] = 1;
  return marked;
}

// Surviving faces keep their relative order. Vertices listed in removedVertices go even if some
// face left them unused.
void dropFaces(Mesh& mesh, const std::vector<std::uint8_t>& dropped, const std::vector<int>& removedVertices,
               EditMap* map) {
  Draft draft(mesh);
  for (int v : removedVertices) draft.removed[at(v)] = 1;
  for (int f = 0; f < mesh.numFaces(); ++f)
    if (!dropped[at(f)]) draft.copyFace(f);
  MeshEditor::apply(mesh, draft, map);
}

// A union-find over ids. Each group's root is its lowest member, so callers can treat the root as
// the group's representative.
class FaceGroups {
 public:
  explicit FaceGroups(int n) : parent_(at(n)) { std::iota(parent_.begin(), parent_.end(), 0); }
  int find(int i) {
    while (parent_[at(i)] != i) i = parent_[at(i)] = parent_[at(parent_[at(i)])];
    return i;
  }
  void join(int a, int b) {  // the lowest face stays the root
    a = find(a);
    b = find(b);
    if (a != b) parent_[at(std::max(a, b))] = std::min(a, b);
  }

 private:
  std::vector<int> parent_;
};

// The outline of a group of faces merged into one, as the old face-vertices it starts at, in the faces'
// winding. Empty when the outline is not one simple loop.
std::vector<int> mergedOutline(const Mesh& mesh, const std::vector<int>& group, FaceGroups& groups) {
  // The first member is the root, since members are gathered in increasing id order and the lowest
  // id is the root.
  const Topology& t = mesh.topology();
  const int root = group.front();
  std::map<int, int> leaving;  // vertex -> boundary face-vertex leaving it
  int start = -1, total = 0;
  for (int f : group) {
    for (int c = mesh.faceOffset(f); c < mesh.faceOffset(f) + mesh.faceVertexCount(f); ++c) {
      const IndexSpan faces = mesh.edgeFaces(t.faceEdges[at(c)]);
      // An edge is interior only when it has exactly two faces and both are in the group; edges
      // with one or more than two faces lie on the outline.
      const bool inside = faces.size() == 2 && groups.find(faces[0]) == root && groups.find(faces[1]) == root;
      if (inside) continue;
      if (!leaving.emplace(mesh.connects()[at(c)], c).second) return {};  // the outline touches itself
      if (start < 0) start = c;
      ++total;
    }
  }
  if (start < 0) return {};  // no edge of the group is left outside it: a closed region has no outline
  std::vector<int> outline;
  // The walk is capped at total + 1 steps, so a leaving map that cycles without returning to start
  // cannot loop forever.
  for (int c = start; outline.size() <= at(total);) {
    outline.push_back(c);
    const int f = t.faceOfCorner[at(c)];
    const int k = c - mesh.faceOffset(f);
    const int to = mesh.connects()[at(mesh.faceOffset(f) + (k + 1) % mesh.faceVertexCount(f))];
    const auto found = leaving.find(to);
    if (found == leaving.end()) return {};
    c = found->second;
    if (c == start) break;
  }
  // The walk must visit every boundary corner, so a group whose outline is two loops, such as a
  // ring with a hole, fails.
  if (outline.size() != at(total) || total < 3) return {};
  return outline;
}

}  // namespace

// A corner names an existing vertex, or uses -1 for a new vertex at its point. Ids below -1 are
// kept in the check so they fail as missing vertices.
int appendFace(Mesh& mesh, const std::vector<FaceCorner>& corners, std::string* error) {
  if (corners.size() < 3) return say(error, "a face needs 3 or more corners"), -1;
  std::vector<int> existing;
  for (const FaceCorner& c : corners)
    if (c.vertex >= 0 || c.vertex < -1) existing.push_back(c.vertex);
  if (!checkIds(existing, mesh.numVertices(), "vertex", error)) return -1;
  std::sort(existing.begin(), existing.end());
  if (std::adjacent_find(existing.begin(), existing.end()) != existing.end())
    return say(error, "the face uses a vertex twice"), -1;

  Draft draft(mesh);
  // Every old face is copied first, so the new face comes last and its id is the last face id. Its
  // corners have no sources, so it gets no UVs and no locked normals.
  for (int f = 0; f < mesh.numFaces(); ++f) draft.copyFace(f);
  draft.beginFace(-1);
  for (const FaceCorner& c : corners)
    draft.addCorner(c.vertex >= 0 ? c.vertex : draft.addVertex(c.point, {}), {});
  MeshEditor::apply(mesh, draft, nullptr);
  return mesh.numFaces() - 1;
}

// Vertices left without faces are dropped by the compaction, except those that had no faces
// before.
bool deleteFaces(Mesh& mesh, const std::vector<int>& faces, EditMap* map, std::string* error) {
  if (!checkIds(faces, mesh.numFaces(), "face", error)) return false;
  dropFaces(mesh, flags(faces, mesh.numFaces()), {}, map);
  return true;
}

bool deleteVertices(Mesh& mesh, const std::vector<int>& vertices, EditMap* map, std::string* error) {
  if (!checkIds(vertices, mesh.numVertices(), "vertex", error)) return false;
  std::vector<std::uint8_t> dropped(at(mesh.numFaces()), 0);
  for (int v : vertices)
    for (int f : mesh.vertexFaces(v)) dropped[at(f)] = 1;
  dropFaces(mesh, dropped, vertices, map);
  return true;
}

// An edge with one face deletes that face, and an edge with two merges them. An edge with no faces
// does nothing. A merged group that includes a deleted face is deleted whole.
bool deleteEdges(Mesh& mesh, const std::vector<int>& edges, EditMap* map, std::string* error) {
  if (!checkIds(edges, mesh.numEdges(), "edge", error)) return false;
  FaceGroups groups(mesh.numFaces());
  std::vector<std::uint8_t> dropped(at(mesh.numFaces()), 0);
  for (int e : edges) {
    const IndexSpan faces = mesh.edgeFaces(e);
    if (faces.size() > 2) return say(error, "edge " + std::to_string(e) + " has more than two faces"), false;
    if (faces.size() == 1) dropped[at(faces[0])] = 1;
    if (faces.size() == 2) groups.join(faces[0], faces[1]);
  }
  std::vector<std::vector<int>> members(at(mesh.numFaces()));
  for (int f = 0; f < mesh.numFaces(); ++f) members[at(groups.find(f))].push_back(f);
  for (int f = 0; f < mesh.numFaces(); ++f)
    if (dropped[at(f)]) dropped[at(groups.find(f))] = 1;  // a group with a deleted face goes as a whole

  std::map<int, std::vector<int>> outlines;  // group root -> merged outline
  for (int root = 0; root < mesh.numFaces(); ++root) {
    if (members[at(root)].size() < 2 || dropped[at(root)]) continue;
    std::vector<int> outline = mergedOutline(mesh, members[at(root)], groups);
    // Fails before the mesh is touched, so a bad merge leaves the mesh unchanged.
    if (outline.empty()) return say(error, "the faces around the edges do not merge into one polygon"), false;
    outlines.emplace(root, std::move(outline));
  }

  Draft draft(mesh);
  for (int f = 0; f < mesh.numFaces(); ++f) {
    const int root = groups.find(f);
    // Only each group's root writes a face; the other members are covered by the root's merged
    // face.
    if (dropped[at(root)] || (root != f)) continue;
    const auto merged = outlines.find(f);
    if (merged == outlines.end()) {
      draft.copyFace(f);
      continue;
    }
    draft.beginFace(f);
    for (int c : merged->second) draft.addCorner(mesh.connects()[at(c)], {c, -1, 0.0f});
    // Every member of a merged group maps to the one merged face.
    for (int g : members[at(f)]) draft.oldToNewFace[at(g)] = draft.oldToNewFace[at(f)];
  }
  MeshEditor::apply(mesh, draft, map);
  return true;
}

int splitEdge(Mesh& mesh, int edge, float t, std::string* error) {
  if (edge < 0 || edge >= mesh.numEdges()) return say(error, "edge " + std::to_string(edge) + " does not exist"), -1;
  // Written as a negation so that NaN is refused too.
  if (!(t >= 0.0f && t <= 1.0f)) return say(error, "the split parameter must lie between 0 and 1"), -1;
  const int a = mesh.edgeVertex(edge, 0), b = mesh.edgeVertex(edge, 1);
  Draft draft(mesh);
  const int m = draft.addVertex(lerp(mesh.point(a), mesh.point(b), t), {a, b, t});
  const Topology& topo = mesh.topology();
  for (int f = 0; f < mesh.numFaces(); ++f) {
    draft.beginFace(f);
    const int first = mesh.faceOffset(f), n = mesh.faceVertexCount(f);
    for (int k = 0; k < n; ++k) {
      const int c = first + k, d = first + (k + 1) % n;
      draft.addCorner(mesh.connects()[at(c)], {c, -1, 0.0f});
      // In a face that walks b to a, the blend's first end is b, so the weight flips. With t =
      // 0.25, both faces place m a quarter of the way from a.
      if (topo.faceEdges[at(c)] == edge) draft.addCorner(m, {c, d, mesh.connects()[at(c)] == a ? t : 1.0f - t});
    }
  }
  MeshEditor::apply(mesh, draft, nullptr);
  // m is the last draft vertex and compaction keeps draft order, so it gets the last id.
  return mesh.numVertices() - 1;
}

bool collapseEdge(Mesh& mesh, int edge, EditMap* map, std::string* error) {
  if (edge < 0 || edge >= mesh.numEdges()) return say(error, "edge " + std::to_string(edge) + " does not exist"), false;
  const int a = mesh.edgeVertex(edge, 0), b = mesh.edgeVertex(edge, 1);
  // The lower id survives, at the edge's midpoint.
  const int keep = std::min(a, b), gone = std::max(a, b);
  // A face that uses both ends without the edge would fold into a face touching itself, so the
  // collapse is refused. Faces along the edge lose a corner, and triangles on it vanish.
  for (int f : mesh.vertexFaces(gone)) {
    const IndexSpan vs = mesh.faceVertices(f);
    const bool usesBoth = std::find(vs.begin(), vs.end(), keep) != vs.end();
    const IndexSpan es = mesh.faceEdges(f);
    if (usesBoth && std::find(es.begin(), es.end(), edge) == es.end())
      return say(error, "face " + std::to_string(f) + " uses both ends of the edge without it"), false;
  }
  Draft draft(mesh);
  draft.vertexOf[at(gone)] = keep;
  draft.points[at(keep)] = lerp(mesh.point(a), mesh.point(b), 0.5f);
  for (int f = 0; f < mesh.numFaces(); ++f) draft.copyMergedFace(f);
  MeshEditor::apply(mesh, draft, map);
  return true;
}

int mergeVertices(Mesh& mesh, float distance, const std::vector<int>* vertices, EditMap* map) {
  // A negative distance merges nothing. Listed vertices that do not exist are skipped silently.
  if (distance < 0.0f) return 0;
  std::vector<int> candidates;
  if (vertices) {
    for (int v : *vertices)
      if (v >= 0 && v < mesh.numVertices()) candidates.push_back(v);
  } else {
    candidates.resize(at(mesh.numVertices()));
    std::iota(candidates.begin(), candidates.end(), 0);
  }
  // Sweep along x: only pairs within `distance` in x can be close.
  std::sort(candidates.begin(), candidates.end(),
            [&](int p, int q) { return mesh.point(p).x < mesh.point(q).x || (mesh.point(p).x == mesh.point(q).x && p < q); });
  // Merging is transitive: if a is near b and b is near c, all three merge even when a and c are
  // farther apart.
  FaceGroups clusters(mesh.numVertices());
  const double limit = static_cast<double>(distance) * static_cast<double>(distance);
  bool merged = false;
  for (Index i = 0; i < candidates.size(); ++i) {
    const Vec3d p(mesh.point(candidates[i]));
    for (Index j = i + 1; j < candidates.size(); ++j) {
      const Vec3d q(mesh.point(candidates[j]));
      // The list is sorted by x, so once the x gap exceeds the distance, no later vertex can be
      // close.
      if (q.x - p.x > static_cast<double>(distance)) break;
      const Vec3d d = q - p;
      if (dot(d, d) <= limit) {
        clusters.join(candidates[i], candidates[j]);
        merged = true;
      }
    }
  }
  if (!merged) return 0;

  Draft draft(mesh);
  std::vector<Vec3d> sums(at(mesh.numVertices()));
  std::vector<int> sizes(at(mesh.numVertices()), 0);
  for (int v = 0; v < mesh.numVertices(); ++v) {
    const int root = clusters.find(v);
    // Every vertex maps to its cluster's root, the lowest id, and clustered roots move to the mean
    // of their members.
    draft.vertexOf[at(v)] = root;
    sums[at(root)] += Vec3d(mesh.point(v));
    ++sizes[at(root)];
  }
  for (int v = 0; v < mesh.numVertices(); ++v)
    if (sizes[at(v)] > 1) draft.points[at(v)] = toFloat(sums[at(v)] * (1.0 / sizes[at(v)]));
  for (int f = 0; f < mesh.numFaces(); ++f) draft.copyMergedFace(f);
  const int before = mesh.numVertices();
  MeshEditor::apply(mesh, draft, map);
  // Counts every vertex that goes, including any left without faces when folded faces were
  // dropped.
  return before - mesh.numVertices();
}

}  // namespace loom::mesh
