#include "mesh/uvops/uv_seams.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>

#include "mesh/corner_groups.h"
#include "mesh/mesh.h"
#include "mesh/topology.h"
#include "mesh/uv_joins.h"
#include "mesh/uv_shells.h"
#include "mesh/uvops/uv_arrays.h"

namespace loom::mesh {

using namespace uvops_detail;

namespace {

class DisjointSets {
 public:
  explicit DisjointSets(int n) : parent_(at(n)) { std::iota(parent_.begin(), parent_.end(), 0); }
  int find(int i) {
    while (parent_[at(i)] != i) i = parent_[at(i)] = parent_[at(parent_[at(i)])];
    return i;
  }
  // The lower root wins, so a set's root is its lowest member.
  void join(int a, int b) {
    a = find(a);
    b = find(b);
    if (a != b) parent_[at(std::max(a, b))] = std::min(a, b);
  }

 private:
  std::vector<int> parent_;
};

// The corner of face f at vertex v (faces use a vertex once).
int cornerAt(const Mesh& mesh, int f, int v) {
  for (int c = mesh.faceOffset(f); c < mesh.faceOffset(f + 1); ++c)
    if (mesh.connects()[at(c)] == v) return c;
  return -1;
}

// The small tables of one vertex's split, kept from vertex to vertex so that a cut along many edges
// allocates nothing per vertex: its groups of corners, which group keeps each UV, which ones get copies.
struct SplitScratch : CornerGroups {
  std::vector<std::pair<int, int>> keeper;  // (uv, group root that keeps it)
  std::vector<std::pair<int, int>> copyOf;  // (group root, its new uv)
};

// Whether cutting these edges would leave the UVs as they are. At an end of a cut edge the cut splits the
// corners only where a cut edge joins two of them (its faces share the UV there) or where the UV is pinched
// (uv_joins.h): the mesh keeps both, so each edge is answered in a few instructions, as the auto unwrap
// cuts every seam of the mesh again for each shell. Deriving them costs about a pass over the mesh: a cut
// of a few of its edges, while they are not known, asks at its own edges and ends instead.
bool cutChangesNothing(const Mesh& mesh, int set, const std::vector<int>& edges) {
  if (mesh.uvSet(set).faceVertexUvs.empty()) return true;  // no face is mapped
  // A cut of fewer than 1 in kFewEdges of the mesh's edges: asking at an edge and its ends costs a few
  // times what deriving costs per edge, and what is derived serves the cuts that follow.
  constexpr std::size_t kFewEdges = 64;
  if (!mesh.hasUvJoins(set) && edges.size() * kFewEdges < at(mesh.numEdges())) {
    for (int e : edges)
      if (uvJoinedEdge(mesh, set, e)) return false;
    for (int e : edges)
      if (uvPinchedAt(mesh, set, mesh.edgeVertex(e, 0)) || uvPinchedAt(mesh, set, mesh.edgeVertex(e, 1))) return false;
    return true;
  }
  const UvJoins& joins = mesh.uvJoins(set);
  for (int e : edges)
    if (joins.joined(e)) return false;
  if (joins.pinched == 0) return true;
  const Topology& t = mesh.topology();
  for (int e : edges)
    if (joins.pinchedAt(t.edgeVertices[2 * at(e)]) || joins.pinchedAt(t.edgeVertices[2 * at(e) + 1])) return false;
  return true;
}

// Gives each group of corners around v that uncut edges join a UV of its own, listing the faces whose
// corner it gives a copy in arrays.facesWritten. A vertex has a handful of corners, so its tables are
// searched in place rather than kept in maps.
template <typename IsCut>
void splitAround(const Mesh& mesh, int v, const IsCut& isCut, UvArrays& arrays, SplitScratch& scratch) {
  const Topology& t = mesh.topology();
  groupCornersAround(t, v, isCut, [&](int corner) { return arrays.corners[at(corner)]; }, scratch);
  const int first = t.vertexFaceOffsets[at(v)], count = t.vertexFaceOffsets[at(v) + 1] - first;
  // The first group of each UV keeps it; later groups of the same UV get copies.
  scratch.keeper.clear();
  scratch.copyOf.clear();
  for (int i = 0; i < count; ++i) {
    const int corner = t.vertexCorners[at(first + i)];
    const int uv = arrays.corners[at(corner)];
    if (uv < 0) continue;
    const int root = scratch.find(i);
    const auto kept =
        std::find_if(scratch.keeper.begin(), scratch.keeper.end(), [&](const auto& k) { return k.first == uv; });
    if (kept == scratch.keeper.end()) {
      scratch.keeper.emplace_back(uv, root);
      continue;
    }
    if (kept->second == root) continue;
    auto copy =
        std::find_if(scratch.copyOf.begin(), scratch.copyOf.end(), [&](const auto& c) { return c.first == root; });
    if (copy == scratch.copyOf.end()) {
      scratch.copyOf.emplace_back(root, arrays.addUv(arrays.u[at(uv)], arrays.v[at(uv)]));
      copy = scratch.copyOf.end() - 1;
    }
    arrays.corners[at(corner)] = copy->second;
    arrays.facesWritten.push_back(t.vertexFaces[at(first + i)]);
  }
}

// One sewn edge: the UVs of each end in the first face (a) and the second (b).
struct Stitch {
  int a0, a1, b0, b1;
};

// The stitches of the edges whose sides differ at an end, from the set's ids (`ids`, one per corner).
std::vector<Stitch> stitchesOf(const Mesh& mesh, const std::vector<int>& edges, const std::vector<int>& ids) {
  std::vector<Stitch> stitches;
  if (ids.empty()) return stitches;  // no face is mapped
  stitches.reserve(edges.size());
  for (int e : edges) {
    int mapped[2], count = 0;  // the edge's first two mapped faces, and how many it has
    for (int f : mesh.edgeFaces(e))
      if (ids[at(mesh.faceOffset(f))] >= 0) {
        if (count < 2) mapped[count] = f;
        ++count;
      }
    if (count != 2) continue;
    const int v0 = mesh.edgeVertex(e, 0), v1 = mesh.edgeVertex(e, 1);
    const Stitch s{ids[at(cornerAt(mesh, mapped[0], v0))], ids[at(cornerAt(mesh, mapped[0], v1))],
                   ids[at(cornerAt(mesh, mapped[1], v0))], ids[at(cornerAt(mesh, mapped[1], v1))]};
    if (s.a0 != s.b0 || s.a1 != s.b1) stitches.push_back(s);
  }
  return stitches;
}

using Complex = std::complex<double>;

Complex uvAt(const UvArrays& arrays, int id) { return {arrays.u[at(id)], arrays.v[at(id)]}; }

// Joins shells pairwise along the stitches, moving the smaller piece onto the larger each time.
class ShellJoiner {
 public:
  ShellJoiner(const Mesh& mesh, int set, UvArrays& arrays, const std::vector<Stitch>& stitches) : arrays_(arrays) {
    // Only the shells a stitch touches are ever moved or grown: they alone are found, with their members
    // and areas.
    std::vector<int> ends;
    for (const Stitch& s : stitches) ends.push_back(s.a0), ends.push_back(s.b0);
    UvShellsFound shells = uvShellsOf(mesh, set, ends);
    shellOfUv_ = std::move(shells.shellOfUv);
    lowestUv_ = std::move(shells.lowestUv);
    members_ = std::move(shells.uvs);
    area_.assign(lowestUv_.size(), 0.0);
    for (std::size_t shell = 0; shell < area_.size(); ++shell)
      for (int f : shells.faces[shell]) area_[shell] += faceUvArea2(mesh, arrays, f);
    parent_.resize(lowestUv_.size());
    std::iota(parent_.begin(), parent_.end(), 0);
  }

  void join(const Stitch& s) {
    const int ga = find(shellOfUv_[at(s.a0)]), gb = find(shellOfUv_[at(s.b0)]);
    if (ga == gb) return;
    const bool moveB = std::abs(area_[at(gb)]) < std::abs(area_[at(ga)]) ||
                       (std::abs(area_[at(gb)]) == std::abs(area_[at(ga)]) && lowestUv_[at(gb)] > lowestUv_[at(ga)]);
    const int moved = moveB ? gb : ga, kept = moveB ? ga : gb;
    const Complex x0 = uvAt(arrays_, moveB ? s.b0 : s.a0), x1 = uvAt(arrays_, moveB ? s.b1 : s.a1);
    const Complex y0 = uvAt(arrays_, moveB ? s.a0 : s.b0), y1 = uvAt(arrays_, moveB ? s.a1 : s.b1);
    const bool mirror = (area_[at(moved)] < 0) != (area_[at(kept)] < 0) && area_[at(moved)] != 0 && area_[at(kept)] != 0;
    const Complex from = mirror ? std::conj(x1 - x0) : x1 - x0;
    // An edge of no length on either side gives no direction: the piece is only moved.
    const bool canTurn = std::abs(from) > 1e-12 && std::abs(y1 - y0) > 1e-12;
    const Complex turn = canTurn ? (y1 - y0) / from : Complex(1.0, 0.0);
    for (int id : members_[at(moved)]) {
      const Complex d = uvAt(arrays_, id) - x0;
      const Complex p = y0 + turn * (mirror && canTurn ? std::conj(d) : d);
      arrays_.u[at(id)] = p.real();
      arrays_.v[at(id)] = p.imag();
    }
    const double movedArea = std::abs(area_[at(moved)]) * std::norm(turn);
    area_[at(kept)] = (area_[at(kept)] < 0 ? -1 : 1) * (std::abs(area_[at(kept)]) + movedArea);
    members_[at(kept)].insert(members_[at(kept)].end(), members_[at(moved)].begin(), members_[at(moved)].end());
    members_[at(moved)].clear();
    parent_[at(moved)] = kept;
  }

 private:
  int find(int i) {
    while (parent_[at(i)] != i) i = parent_[at(i)] = parent_[at(parent_[at(i)])];
    return i;
  }

  UvArrays& arrays_;
  std::vector<int> shellOfUv_;
  std::vector<int> lowestUv_;  // orders equal areas as the mesh's shell numbering does
  std::vector<std::vector<int>> members_;
  std::vector<double> area_;
  std::vector<int> parent_;
};

// The uses of the set after each UV of `merged` (ascending) joins its group's root and is dropped, the ids
// above moving down as removeUnusedUvs moves them: a merged UV's faces join its root's, in the order of the
// faces, and every other list is copied a block at a time. The same as a derivation from the sewn ids.
UvUses usesAfterMerging(const UvUses& before, const std::vector<int>& merged, DisjointSets& same) {
  const int count = static_cast<int>(before.offsets.size()) - 1;
  std::vector<std::pair<int, int>> joining;  // (root, face of a merged UV)
  for (int id : merged)
    for (int i = before.begin(id); i < before.end(id); ++i) joining.emplace_back(same.find(id), before.faces[at(i)]);
  std::sort(joining.begin(), joining.end());
  std::vector<int> changed = merged;
  for (const auto& j : joining) changed.push_back(j.first);
  changed = sortedUnique(std::move(changed));

  UvUses after;
  after.offsets.resize(at(count) - merged.size() + 1);
  after.faces.resize(before.faces.size());
  int newId = 0, written = 0, id = 0;
  Index nextJoining = 0;
  const auto copyLists = [&](int from, int to) {  // UVs [from, to), their lists as they were
    const int shift = written - before.offsets[at(from)];
    for (int k = from; k < to; ++k) after.offsets[at(newId++)] = before.offsets[at(k)] + shift;
    std::copy(before.faces.begin() + before.offsets[at(from)], before.faces.begin() + before.offsets[at(to)],
              after.faces.begin() + written);
    written += before.offsets[at(to)] - before.offsets[at(from)];
  };
  for (int uv : changed) {
    copyLists(id, uv);
    id = uv + 1;
    if (std::binary_search(merged.begin(), merged.end(), uv)) continue;
    const int start = written;
    copyLists(uv, uv + 1);
    for (; nextJoining < joining.size() && joining[nextJoining].first == uv; ++nextJoining)
      after.faces[at(written++)] = joining[nextJoining].second;
    std::sort(after.faces.begin() + start, after.faces.begin() + written);
  }
  copyLists(id, count);
  after.offsets[at(newId)] = written;
  return after;
}

}  // namespace

bool cutUvEdges(Mesh& mesh, const std::vector<int>& edges, const std::string& uvSet, std::string* error) {
  const int set = findUvSetOrFail(mesh, uvSet, error);
  if (set < 0) return false;
  if (!checkIds(edges, mesh.numEdges(), "edge", error)) return false;
  if (cutChangesNothing(mesh, set, edges)) return true;
  UvArrays arrays = readUvArrays(mesh, set);
  std::vector<char> cut(at(mesh.numEdges()), 0), end(at(mesh.numVertices()), 0);
  for (int e : edges) {
    cut[at(e)] = 1;
    end[at(mesh.edgeVertex(e, 0))] = end[at(mesh.edgeVertex(e, 1))] = 1;
  }
  const auto isCut = [&](int e) { return cut[at(e)] != 0; };
  const int uvsBefore = arrays.numUvs();
  SplitScratch scratch;
  // The ends in ascending order, so that the copies get their ids in that order.
  for (int v = 0; v < mesh.numVertices(); ++v)
    if (end[at(v)]) splitAround(mesh, v, isCut, arrays, scratch);
  // A corner changes only to a UV added here: none added means the mesh keeps its UVs as they are.
  if (arrays.numUvs() == uvsBefore) return true;
  arrays.ids = UvArrays::Ids::kFacesWritten;
  arrays.facesWritten = sortedUniqueBelow(arrays.facesWritten, mesh.numFaces());
  return writeUvArrays(mesh, std::move(arrays), error);
}

bool sewUvEdges(Mesh& mesh, const std::vector<int>& edges, bool moveShells, const std::string& uvSet,
                std::vector<int>* uvMap, std::string* error) {
  const int set = findUvSetOrFail(mesh, uvSet, error);
  if (set < 0) return false;
  if (!checkIds(edges, mesh.numEdges(), "edge", error)) return false;
  const std::vector<Stitch> stitches = stitchesOf(mesh, sortedUnique(edges), mesh.uvSet(set).faceVertexUvs);
  // Edges whose sides hold the same UVs already: nothing moves or merges, and the set stays as it is
  // (the auto unwrap sews a shell the projection left in one piece).
  if (stitches.empty()) {
    if (uvMap) {
      uvMap->resize(at(mesh.uvSet(set).numUvs()));
      std::iota(uvMap->begin(), uvMap->end(), 0);
    }
    return true;
  }
  UvArrays arrays = readUvArrays(mesh, set);
  if (moveShells && !stitches.empty()) {
    ShellJoiner joiner(mesh, set, arrays, stitches);
    for (const Stitch& s : stitches) joiner.join(s);
  }

  // Only the stitches' UVs merge: each group averages into its lowest id, and every other UV keeps its
  // values. Members are summed in ascending id order, as over the whole set.
  DisjointSets same(arrays.numUvs());
  std::vector<int> stitched;
  stitched.reserve(4 * stitches.size());
  for (const Stitch& s : stitches) {
    same.join(s.a0, s.b0);
    same.join(s.a1, s.b1);
    stitched.insert(stitched.end(), {s.a0, s.b0, s.a1, s.b1});
  }
  stitched = sortedUniqueBelow(stitched, arrays.numUvs());
  // A group's root is one of its stitched members: the sums are kept per stitched UV, not per UV of the set.
  const auto slot = [&](int id) {
    return static_cast<Index>(std::lower_bound(stitched.begin(), stitched.end(), id) - stitched.begin());
  };
  std::vector<double> sumU(stitched.size(), 0.0), sumV(stitched.size(), 0.0);
  std::vector<int> count(stitched.size(), 0);
  std::vector<int> merged;
  for (int id : stitched) {
    const int root = same.find(id);
    const Index r = slot(root);
    sumU[r] += arrays.u[at(id)];
    sumV[r] += arrays.v[at(id)];
    ++count[r];
    if (root != id) merged.push_back(id);
  }
  for (Index i = 0; i < stitched.size(); ++i)
    if (count[i] > 1) {
      arrays.u[at(stitched[i])] = sumU[i] / count[i];
      arrays.v[at(stitched[i])] = sumV[i] / count[i];
    }
  // Only the corners that hold a merged UV change: found through the faces that use it.
  const UvUses* usesBefore = merged.empty() ? nullptr : &mesh.uvUses(set);
  std::vector<int> written;
  for (int id : merged) {
    const int root = same.find(id);
    for (int i = usesBefore->begin(id); i < usesBefore->end(id); ++i) {
      const int f = usesBefore->faces[at(i)];
      written.push_back(f);
      for (int c = mesh.faceOffset(f); c < mesh.faceOffset(f + 1); ++c)
        if (arrays.corners[at(c)] == id) arrays.corners[at(c)] = root;
    }
  }
  // Every other face's ids are the set's own, or renumbered one to one below.
  arrays.ids = merged.empty() ? UvArrays::Ids::kAsRead : UvArrays::Ids::kFacesWritten;
  arrays.facesWritten = sortedUniqueBelow(written, mesh.numFaces());
  std::vector<int> map;
  // No corner holds a merged id any more; merged lists them ascending, as it follows `stitched`.
  removeUnusedUvs(arrays, merged, uvMap ? &map : nullptr);
  // A merged id answers with the id of the UV it became.
  if (uvMap)
    for (int id : merged) map[at(id)] = map[at(same.find(id))];
  // The mesh's UV uses follow the merge, for the UV commands that come next (the sew's own shell walk has
  // them already).
  UvUses uses;
  if (!merged.empty()) uses = usesAfterMerging(*usesBefore, merged, same);
  if (!writeUvArrays(mesh, std::move(arrays), error)) return false;
  if (!merged.empty()) mesh.keepUvUses(set, std::move(uses));
  if (uvMap) *uvMap = std::move(map);
  return true;
}

}  // namespace loom::mesh
