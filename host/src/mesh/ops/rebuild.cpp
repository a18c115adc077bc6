/*
 * Builds a mesh from a draft of faces written over the old mesh's vertices plus appended ones,
 * then carries the old mesh's attributes across. The constructor copies the old points and UV
 * values and reserves room; an operation then adds points, begins faces and adds corners (or
 * copies runs of old faces), each corner remembering the old corner it stands for. finish drops
 * old vertices left without faces, builds and validates the mesh, then applies UVs, user normals,
 * face colours and edge flags in that order, with explicitly set hardness and creases last so they
 * win. Free helpers for id checks, error text, normals and centres are shared with the operations.
 */
#include "mesh/ops/rebuild.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mesh/flat_array.h"

namespace loom::mesh::ops {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

}  // namespace

// A null error pointer means the caller does not want the text; it is then dropped.
void sayError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// An empty list is refused before any range check, and the first bad id ends the check, so only it
// is named: id 5 with count 5 gives "vertex 5 is out of range (the mesh has 5)".
bool checkIds(const std::vector<int>& ids, int count, const char* kind, std::string* error) {
  if (ids.empty()) {
    sayError(error, std::string("no ") + kind + " given");
    return false;
  }
  for (int id : ids) {
    if (id < 0 || id >= count) {
      sayError(error, std::string(kind) + " " + std::to_string(id) + " is out of range (the mesh has " +
                          std::to_string(count) + ")");
      return false;
    }
  }
  return true;
}

// Each edge p to q adds the area its projection sweeps on the three coordinate planes, so the sum
// is twice the vector area and works for non-planar polygons; e.g. the square
// (0,0,0),(1,0,0),(1,1,0),(0,1,0) sums to (0,0,2), normalised to (0,0,1).
Vec3d polygonNormal(const std::vector<Vec3d>& points) {
  Vec3d n;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec3d& p = points[i];
    const Vec3d& q = points[(i + 1) % points.size()];
    n += Vec3d{(p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y)};
  }
  return normalized(n);
}

Vec3d faceNormal(const Mesh& mesh, int f) {
  std::vector<Vec3d> points;
  for (int v : mesh.faceVertices(f)) points.emplace_back(mesh.point(v));
  return polygonNormal(points);
}

// The mean of the corner positions, not the area centroid: corners crowded on one side pull it
// that way.
Vec3d faceCentre(const Mesh& mesh, int f) {
  Vec3d c;
  for (int v : mesh.faceVertices(f)) c += Vec3d(mesh.point(v));
  return c * (1.0 / mesh.faceVertexCount(f));
}

// Corner sources are tracked only for user normals and face sources only for face colours;
// otherwise cornerFrom_ and faceFrom_ stay empty.
Rebuild::Rebuild(const Mesh& old) : old_(old), numOld_(old.numVertices()), trackCorners_(old.hasUserNormals()) {
  // Stops at the first coloured face.
  for (int f = 0; f < old.numFaces() && !trackFaces_; ++f) trackFaces_ = old.hasFaceColor(f);
  // Room for a small edit up front: growing arrays of a million faces costs more than the edit.
  const std::size_t corners = old.connects().size() + 256, faces = old.counts().size() + 64;
  reserveLarge(points_, old.points().size() + 256);
  // The old points come first, so old vertex ids stay valid in the draft and added points get ids
  // from numOld_ on.
  points_.assign(old.points().begin(), old.points().end());
  for (int s = 0; s < old.numUvSets(); ++s) {
    // The u and v arrays of each set are copied alike, so old UV ids stay valid and addUv appends
    // after them.
    for (auto [into, from] : {std::pair(&uvU_, &old.uvSet(s).u), std::pair(&uvV_, &old.uvSet(s).v)}) {
      into->emplace_back();
      reserveLarge(into->back(), from->size() + 256);
      into->back().assign(from->begin(), from->end());
    }
    // The per-corner UV ids start empty; they grow with the draft's corners.
    cornerUvs_.emplace_back();
    reserveLarge(cornerUvs_.back(), corners);
  }
  reserveLarge(counts_, faces);
  reserveLarge(connects_, corners);
  if (trackFaces_) faceFrom_.reserve(faces);
  if (trackCorners_) cornerFrom_.reserve(corners);
}

// Returns the draft id of the new vertex, which is numOld_ for the first one added.
int Rebuild::addPoint(const Vec3f& p) {
  points_.push_back(p);
  return static_cast<int>(points_.size()) - 1;
}

void Rebuild::beginFace(int fromFace) {
  // The count starts at zero and each addCorner raises it; faceFrom_ grows in step only when
  // tracked, so its index is the new face id.
  counts_.push_back(0);
  if (trackFaces_) faceFrom_.push_back(fromFace);
}

// Must follow a beginFace, as it raises counts_.back(). Every UV set gets one entry per corner:
// the old corner's UV id, or -1 for a new corner until setCornerUv replaces it.
void Rebuild::addCorner(int vertex, int fromCorner) {
  connects_.push_back(vertex);
  if (trackCorners_) cornerFrom_.push_back(fromCorner);
  ++counts_.back();
  for (int s = 0; s < numUvSets(); ++s)
    cornerUvs_[at(s)].push_back(fromCorner >= 0 ? old_.faceVertexUv(s, fromCorner) : -1);
}

void Rebuild::copyFace(int f) {
  beginFace(f);
  const int first = old_.faceOffset(f);
  // Goes corner by corner with each old corner as its own source, so UVs and user normals follow.
  for (int k = 0; k < old_.faceVertexCount(f); ++k) addCorner(old_.connects()[at(first + k)], first + k);
}

// Bulk form of copyFace: one insert each for counts, corners and UV ids of the whole range; a set
// with no UV assignment at all gets -1 for every copied corner.
void Rebuild::copyFaces(int first, int end) {
  if (first >= end) return;
  const int from = old_.faceOffset(first), to = old_.faceOffset(end);
  counts_.insert(counts_.end(), old_.counts().begin() + first, old_.counts().begin() + end);
  if (trackFaces_)
    for (int f = first; f < end; ++f) faceFrom_.push_back(f);
  connects_.insert(connects_.end(), old_.connects().begin() + from, old_.connects().begin() + to);
  if (trackCorners_)
    for (int c = from; c < to; ++c) cornerFrom_.push_back(c);
  for (int s = 0; s < numUvSets(); ++s) {
    const std::vector<int>& uvs = old_.uvSet(s).faceVertexUvs;
    std::vector<int>& into = cornerUvs_[at(s)];
    if (uvs.empty()) into.insert(into.end(), static_cast<std::size_t>(to - from), -1);
    else into.insert(into.end(), uvs.begin() + from, uvs.begin() + to);
  }
}

// Returns the new UV's id in that set, after all the old ones.
int Rebuild::addUv(int set, float u, float v) {
  uvU_[at(set)].push_back(u);
  uvV_[at(set)].push_back(v);
  return static_cast<int>(uvU_[at(set)].size()) - 1;
}

// Overwrites the entry addCorner pushed for the newest corner.
void Rebuild::setCornerUv(int set, int uv) { cornerUvs_[at(set)].back() = uv; }

bool Rebuild::oldUv(int set, int corner, float& u, float& v) const {
  // A new corner (-1) and an old corner without a UV in this set both count as unmapped.
  const int id = corner >= 0 ? old_.faceVertexUv(set, corner) : -1;
  if (id < 0) return false;
  u = old_.uvSet(set).u[at(id)];
  v = old_.uvSet(set).v[at(id)];
  return true;
}

// An order-free edge key: the smaller id in the high 32 bits, the larger in the low, so key(7, 3)
// and key(3, 7) are both (3 << 32) | 7.
std::uint64_t Rebuild::key(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// A later call for the same pair replaces the earlier value.
void Rebuild::setHard(int a, int b, bool hard) { hard_[key(a, b)] = hard ? 1 : 0; }
void Rebuild::setCrease(int a, int b, float crease) { crease_[key(a, b)] = crease; }
void Rebuild::inheritEdge(int a, int b, int oldEdge) { inherit_[key(a, b)] = oldEdge; }
void Rebuild::hardenByAngle(int a, int b, double smoothingAngleDegrees) {
  byAngle_[key(a, b)] = smoothingAngleDegrees;
}

bool Rebuild::finish(Mesh& out, std::string* error, std::vector<int>* newVertexIds) {
  // Vertex ids: drop old vertices that lost all their faces.
  FlatArray<std::uint8_t> used(points_.size(), 0);
  // used marks draft vertices some new face refers to; hadFace marks old vertices that had a face
  // before the edit.
  for (int v : connects_) used[at(v)] = 1;
  FlatArray<std::uint8_t> hadFace(at(numOld_), 0);
  for (int v : old_.connects()) hadFace[at(v)] = 1;
  std::vector<int> newId;
  reserveLarge(newId, points_.size());
  newId.assign(points_.size(), -1);
  FlatArray<int> draftOf;
  draftOf.reserve(points_.size());
  for (std::size_t v = 0; v < points_.size(); ++v) {
    // Kept: every used vertex, and old vertices that had no face before; ids are compacted in
    // order, so draft vertices 0..4 with 2 dropped get 0, 1, -1, 2, 3.
    const bool keep = used[v] || (static_cast<int>(v) < numOld_ && !hadFace[v]);
    if (!keep) continue;
    newId[v] = static_cast<int>(draftOf.size());
    draftOf.push_back(static_cast<int>(v));
  }
  std::vector<Vec3f> points;
  std::vector<int> connects;
  // With nothing dropped newId is the identity, so the draft's arrays move across without
  // remapping.
  if (draftOf.size() == points_.size()) {
    // Nothing removed: the draft's arrays are the result's.
    points = std::move(points_);
    connects = std::move(connects_);
  } else {
    reserveLarge(points, draftOf.size());
    for (int v : draftOf) points.push_back(points_[at(v)]);
    connects = std::move(connects_);
    for (int& v : connects) v = newId[at(v)];
  }

  Mesh next;
  std::string why;
  // counts_ and the points and corners are handed to build here, which is why finish can run only
  // once.
  if (!Mesh::build(std::move(points), std::move(counts_), std::move(connects), next, why)) {
    sayError(error, "the result is not a valid mesh: " + why);
    return false;
  }
  // A local edit (faces changed in place or appended) brings the old adjacency up to date instead of
  // deriving it anew; anything else is derived on first use.
  next.deriveTopologyFrom(old_);

  // UV sets, in the old order, the old current set staying current.
  for (int s = 0; s < numUvSets(); ++s) {
    const std::string& name = old_.uvSet(s).name;
    std::vector<int>& uvs = cornerUvs_[at(s)];
    // A face with any unmapped corner in this set is made unmapped at every corner, so no face is
    // left half-mapped.
    for (int f = 0; f < next.numFaces(); ++f) {
      const int first = next.faceOffset(f), n = next.faceVertexCount(f);
      const bool mapped = std::none_of(uvs.begin() + first, uvs.begin() + first + n, [](int id) { return id < 0; });
      if (!mapped) std::fill(uvs.begin() + first, uvs.begin() + first + n, -1);
    }
    // The set and all its UV values are created even when no corner uses them; the assignment is
    // made only when some corner is mapped.
    next.createUvSet(name);
    next.setUvs(name, std::move(uvU_[at(s)]), std::move(uvV_[at(s)]));
    const bool anyMapped = std::any_of(uvs.begin(), uvs.end(), [](int id) { return id >= 0; });
    if (anyMapped) next.assignUvs(name, std::move(uvs));
  }
  // The current set is chosen by name after every set exists.
  if (!old_.currentUvSet().empty()) next.setCurrentUvSet(old_.currentUvSet());

  if (old_.hasUserNormals()) {
    // cornerFrom_ is filled exactly when the old mesh has user normals, so here it holds one
    // source per result corner; only locked normals are copied.
    for (std::size_t c = 0; c < cornerFrom_.size(); ++c) {
      const int from = cornerFrom_[c];
      if (from >= 0 && old_.isFaceVertexNormalLocked(from))
        next.setFaceVertexNormal(static_cast<int>(c), old_.userNormal(from));
    }
  }
  // Empty unless the old mesh had a coloured face.
  for (std::size_t f = 0; f < faceFrom_.size(); ++f) {
    const int from = faceFrom_[f];
    if (from >= 0 && old_.hasFaceColor(from)) next.setFaceColor(static_cast<int>(f), old_.faceColor(from));
  }

  // Edge flags. The old mesh's are looked for only when it has some.
  bool oldFlags = false;
  {
    // Old flags exist when any edge is creased or any edge is hard.
    std::vector<int> ids;
    std::vector<float> values;
    old_.creasedEdges(ids, values);
    oldFlags = !ids.empty();
    for (int e = 0; !oldFlags && e < old_.numEdges(); ++e) oldFlags = !old_.isEdgeSmooth(e);
  }
  // Only non-default values are written: a hard edge and a non-zero crease.
  auto copyFlags = [&](int newEdge, int oldEdge) {
    if (!old_.isEdgeSmooth(oldEdge)) next.setEdgeSmooth(newEdge, false);
    const float crease = old_.edgeCrease(oldEdge);
    if (crease != 0.0f) next.setEdgeCrease(newEdge, crease);
  };
  // Turns a key back into its two draft ids and then into the result's edge; -1 when an id lies
  // past the draft, its vertex was dropped, or the result has no edge between them.
  auto edgeOf = [&](std::uint64_t k) {
    const int a = static_cast<int>(k >> 32), b = static_cast<int>(k & 0xffffffffu);
    if (at(a) >= newId.size() || at(b) >= newId.size() || newId[at(a)] < 0 || newId[at(b)] < 0) return -1;
    return next.findEdge(newId[at(a)], newId[at(b)]);
  };
  if (oldFlags) {
    for (int e = 0; e < next.numEdges(); ++e) {
      // First, every result edge between two old vertices takes the flags of an old edge joining
      // them; draftOf gives the draft id, and draft ids below numOld_ are old ids.
      const int a = draftOf[at(next.edgeVertex(e, 0))], b = draftOf[at(next.edgeVertex(e, 1))];
      if (a >= numOld_ || b >= numOld_) continue;
      const int oe = old_.findEdge(a, b);
      if (oe >= 0) copyFlags(e, oe);
    }
    // Then edges the operation named, so their inherited flags replace ones copied by endpoints.
    for (const auto& entry : inherit_) {
      const int e = edgeOf(entry.first);
      if (e >= 0) copyFlags(e, entry.second);
    }
  }
  // Each face's normal once: the edges of one large face would otherwise cost its size each.
  std::unordered_map<int, Vec3d> normals;
  auto normalOf = [&](int f) {
    auto found = normals.find(f);
    return found != normals.end() ? found->second : normals.emplace(f, faceNormal(next, f)).first->second;
  };
  // Only an edge with exactly two faces, both with non-zero normals, can turn hard; the 1e-9 keeps
  // an angle equal to the threshold soft, e.g. faces meeting at 90 degrees with 30 turn hard,
  // coplanar ones stay soft. Every edge listed is set either way, so this replaces copied
  // hardness.
  for (const auto& entry : byAngle_) {
    const int e = edgeOf(entry.first);
    if (e < 0) continue;
    IndexSpan faces = next.edgeFaces(e);
    bool hard = false;
    if (faces.size() == 2) {
      const Vec3d n0 = normalOf(faces[0]), n1 = normalOf(faces[1]);
      if (dot(n0, n0) > 0.0 && dot(n1, n1) > 0.0) {
        const double angle = std::acos(std::clamp(dot(n0, n1), -1.0, 1.0)) * 180.0 / M_PI;
        hard = angle > entry.second + 1e-9;
      }
    }
    next.setEdgeSmooth(e, !hard);
  }
  // Explicit hardness and creases come last and so override both the copied and the angle-derived
  // flags.
  for (const auto& entry : hard_) {
    const int e = edgeOf(entry.first);
    if (e >= 0) next.setEdgeSmooth(e, entry.second == 0);
  }
  for (const auto& entry : crease_) {
    const int e = edgeOf(entry.first);
    if (e >= 0) next.setEdgeCrease(e, entry.second);
  }

  // Indexed by draft id, so the caller can map every vertex id it used.
  if (newVertexIds) *newVertexIds = std::move(newId);
  out = std::move(next);
  return true;
}

}  // namespace loom::mesh::ops
