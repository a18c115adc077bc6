// The per-element data a mesh carries besides its shape: UV sets, user normals, edge flags and creases,
// face colours.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "mesh/finite_floats.h"
#include "mesh/mesh.h"
#include "mesh/topology.h"
#include "mesh/uv_joins.h"

namespace loom::mesh {
namespace {

using Index = std::size_t;

// Converts an int id to a vector index with no range check, so every caller passes an id it has
// already checked or that the mesh's own arrays produced.
Index at(int i) { return static_cast<Index>(i); }

// Stores the message only when the caller passed somewhere to put it; callers return through the
// comma operator, so one line both reports and fails.
void say(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// These checks run over a whole UV set on every UV edit, so they are written as flat passes without a branch
// per element, in blocks of a fixed size that the compiler turns into vector code.
constexpr std::size_t kBlock = kFiniteBlock;

// Hands the vector's storage and length to the block-wise check from finite_floats.h.
bool allFinite(const std::vector<float>& values) { return mesh::allFinite(values.data(), values.size()); }

// Whether every id is a UV of the set or -1 and every face is mapped on all its corners or on none. A face
// mapped on some corners only is where the ids' sign changes inside a face: the changes between neighbouring
// corners, counted over all corners, then equal those at the faces' first corners exactly when there is none.
bool idsFit(const std::vector<int>& ids, int numUvs, const std::vector<int>& faceOffsets) {
  // Reading the ids through a raw pointer keeps the inner block loops free of per-element bounds
  // logic.
  const int* id = ids.data();
  const std::size_t n = ids.size();
  // Adding one maps -1 to 0 and each valid id 0..numUvs-1 to 1..numUvs, while -2 and below wrap to
  // huge unsigned values; so with numUvs 4, the ids -1 and 3 pass and the ids 4 and -2 are
  // flagged.
  const auto outside = [numUvs](int x) {
    return static_cast<std::uint32_t>(static_cast<unsigned>(x) + 1u > static_cast<unsigned>(numUvs));
  };
  // Compares the two sign bits, giving 1 exactly when one id is -1 or lower and the other is zero
  // or more.
  const auto signChange = [](int a, int b) {
    return (static_cast<std::uint32_t>(a) ^ static_cast<std::uint32_t>(b)) >> 31;
  };
  // bad ORs every flag, so one pass needs no early exit; changes counts sign flips between each
  // corner and the one before it, across face borders too.
  std::uint32_t bad = 0, changes = 0;
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (std::size_t k = 0; k < kBlock; ++k) bad |= outside(id[i + k]);
  for (; i < n; ++i) bad |= outside(id[i]);
  // Starts at 1 because each corner is compared with its predecessor; an empty or one-element
  // array skips both loops.
  for (i = 1; i + kBlock <= n; i += kBlock)
    for (std::size_t k = 0; k < kBlock; ++k) changes += signChange(id[i + k], id[i + k - 1]);
  for (; i < n; ++i) changes += signChange(id[i], id[i - 1]);
  std::uint32_t atFirstCorners = 0;
  // Only interior borders are counted: faceOffsets holds one entry per face plus an end entry, so
  // f runs over the first corner of every face but the first. With faces of three corners and ids
  // [0,1,2,-1,-1,-1], both counts are 1 and the ids fit; [0,-1,2,...] adds a change inside the
  // first face.
  for (std::size_t f = 1; f + 1 < faceOffsets.size(); ++f)
    atFirstCorners += signChange(id[at(faceOffsets[f])], id[at(faceOffsets[f] - 1)]);
  // The border changes are a subset of all changes, so equality means no face flips sign inside
  // itself. This relies on ids having exactly as many entries as faceOffsets spans, which
  // idsFitFaces checks first.
  return bad == 0 && changes == atFirstCorners;
}

// Whether every UV is finite; says which one is not.
bool finiteUvs(const std::vector<float>& u, const std::vector<float>& v, std::string* error) {
  // The block-wise test settles the usual all-finite case; the scan below runs only to name the
  // culprit. It relies on u and v having equal length, which every caller checks first.
  if (allFinite(u) && allFinite(v)) return true;
  for (std::size_t i = 0; i < u.size(); ++i)
    if (!std::isfinite(u[i]) || !std::isfinite(v[i]))
      return say(error, "UV " + std::to_string(i) + " is not a finite number"), false;
  return true;
}

// Whether every id names a UV of the set; says which does not.
bool checkUvIds(const std::vector<int>& ids, int numUvs, std::string* error) {
  // Reports the first bad id in the order given, not the smallest.
  for (int id : ids)
    if (id < 0 || id >= numUvs) return say(error, "UV " + std::to_string(id) + " does not exist"), false;
  return true;
}

}  // namespace

// An empty name means the current set. If there is no current set, the check inside the loop makes
// the lookup fail instead of matching an unnamed set. Names are unique, so the first match is the
// only one.
int Mesh::findUvSet(const std::string& name) const {
  const std::string& wanted = name.empty() ? currentUvSet_ : name;
  for (int i = 0; i < numUvSets(); ++i)
    if (!wanted.empty() && uvSets_[at(i)].name == wanted) return i;
  return -1;
}

// The returned pointer points into uvSets_, so it is good only until a set is added or deleted.
UvSet* Mesh::uvSetNamed(const std::string& name, std::string* error) {
  const int i = findUvSet(name);
  if (i < 0) {
    say(error, name.empty() ? "the mesh has no UV set" : "no UV set named \"" + name + "\"");
    return nullptr;
  }
  return &uvSets_[at(i)];
}

// The first set made becomes current; later ones leave the current set alone.
bool Mesh::createUvSet(const std::string& name, std::string* error) {
  if (name.empty()) return say(error, "a UV set needs a name"), false;
  for (const UvSet& set : uvSets_)
    if (set.name == name) return say(error, "a UV set named \"" + name + "\" exists already"), false;
  uvSets_.push_back(UvSet{name, {}, {}, {}});
  if (currentUvSet_.empty()) currentUvSet_ = name;
  attributesChanged();
  return true;
}

// Deleting the current set moves "current" to the first set left, or to no set once none remain.
bool Mesh::deleteUvSet(const std::string& name, std::string* error) {
  const int i = findUvSet(name);
  if (i < 0) return say(error, "no UV set named \"" + name + "\""), false;
  const bool wasCurrent = uvSets_[at(i)].name == currentUvSet_;
  uvSets_.erase(uvSets_.begin() + i);
  if (wasCurrent) currentUvSet_ = uvSets_.empty() ? std::string() : uvSets_.front().name;
  attributesChanged();
  return true;
}

bool Mesh::renameUvSet(const std::string& from, const std::string& to, std::string* error) {
  UvSet* set = uvSetNamed(from, error);
  if (!set) return false;
  if (to.empty()) return say(error, "a UV set needs a name"), false;
  // Renaming a set to its own name is allowed; only a clash with another set fails.
  if (findUvSet(to) >= 0 && to != set->name) return say(error, "a UV set named \"" + to + "\" exists already"), false;
  // Checked before the rename, since the comparison needs the old name.
  if (currentUvSet_ == set->name) currentUvSet_ = to;
  set->name = to;
  attributesChanged();
  return true;
}

bool Mesh::setCurrentUvSet(const std::string& name, std::string* error) {
  UvSet* set = uvSetNamed(name, error);
  if (!set) return false;
  // The change is signalled only when the current set really changes. An empty name resolves to
  // the current set, so it changes nothing.
  if (currentUvSet_ != set->name) attributesChanged();
  currentUvSet_ = set->name;
  return true;
}

bool Mesh::setUvs(const std::string& name, std::vector<float> u, std::vector<float> v, std::string* error) {
  if (u.size() != v.size()) return say(error, "the u and v arrays differ in length"), false;
  // Lets a write to "the current set" work on a mesh with no sets by making the default one first.
  if (name.empty() && uvSets_.empty()) createUvSet(kDefaultUvSet);
  UvSet* set = uvSetNamed(name, error);
  if (!set) return false;
  // Every id is below the set's UV count already, so only fewer UVs can leave one out of range.
  if (u.size() < set->u.size())
    for (int id : set->faceVertexUvs.get())
      if (id >= static_cast<int>(u.size()))
        return say(error, "UV " + std::to_string(id) + " is still used by a face"), false;
  if (!finiteUvs(u, v, error)) return false;
  // Taken before the moves below, which empty the incoming vectors.
  const bool sameCount = u.size() == set->u.size();
  set->u = std::move(u);
  set->v = std::move(v);
  // As many UVs as before: the ids, and who uses each UV, are as they were.
  if (sameCount)
    uvValuesChanged();
  else
    attributesChanged();
  return true;
}

bool Mesh::moveUvs(const std::string& name, const std::vector<int>& ids, const std::vector<float>& u,
                   const std::vector<float>& v, std::string* error) {
  if (u.size() != ids.size() || v.size() != ids.size())
    return say(error, "expected one u and one v per UV id"), false;
  UvSet* set = uvSetNamed(name, error);
  if (!set) return false;
  // Ids are checked before values, so an out-of-range id is reported even when its value is not
  // finite.
  if (!checkUvIds(ids, set->numUvs(), error)) return false;
  if (!allFinite(u) || !allFinite(v)) {
    // Said of the lowest such UV, as a write of the whole set would.
    int lowest = set->numUvs();
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (!std::isfinite(u[i]) || !std::isfinite(v[i])) lowest = std::min(lowest, ids[i]);
    return say(error, "UV " + std::to_string(lowest) + " is not a finite number"), false;
  }
  std::vector<float>& us = set->u.edit();
  std::vector<float>& vs = set->v.edit();
  // When an id repeats, the later value wins.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    us[at(ids[i])] = u[i];
    vs[at(ids[i])] = v[i];
  }
  uvValuesChanged();
  return true;
}

bool Mesh::assignUvs(const std::string& name, std::vector<int> faceVertexUvs, std::string* error) {
  UvSet* set = uvSetNamed(name, error);
  if (!set) return false;
  // The ids are checked against the set's present UV count, since only the ids change.
  if (!idsFitFaces(faceVertexUvs, set->numUvs(), error)) return false;
  set->faceVertexUvs = std::move(faceVertexUvs);
  attributesChanged();
  return true;
}

bool Mesh::replaceUvs(const std::string& name, std::vector<float> u, std::vector<float> v,
                      std::vector<int> faceVertexUvs, std::string* error) {
  if (u.size() != v.size()) return say(error, "the u and v arrays differ in length"), false;
  UvSet* set = uvSetNamed(name, error);
  if (!set) return false;
  // The ids are checked against the new UV count. All checks run before anything is moved, so a
  // failed call leaves the set untouched.
  if (!finiteUvs(u, v, error) || !idsFitFaces(faceVertexUvs, static_cast<int>(u.size()), error)) return false;
  set->u = std::move(u);
  set->v = std::move(v);
  set->faceVertexUvs = std::move(faceVertexUvs);
  attributesChanged();
  return true;
}

// Here i is a set index and not a name, and a null ids keeps the set's face ids. Only the faces in
// written are checked; the rest must already fit, as the debug asserts below require.
bool Mesh::writeEditedUvs(int i, std::vector<float> u, std::vector<float> v, std::vector<int>* ids,
                          const std::vector<int>& written, std::string* error) {
  if (u.size() != v.size()) return say(error, "the u and v arrays differ in length"), false;
  if (i < 0 || i >= numUvSets()) return say(error, "the mesh has no UV set"), false;
  const UvSet& current = uvSets_[at(i)];
  const int count = static_cast<int>(u.size());
  // Fewer UVs with unchanged ids can strand an id, so this case goes through setUvs, which checks
  // the old ids against the new count.
  if (!ids && count < current.numUvs()) return setUvs(current.name, std::move(u), std::move(v), error);
  if (ids && !idsFitFacesAt(*ids, count, written, error)) return false;
  assert(allFinite(u) && allFinite(v));
  assert(!ids || idsFitFaces(*ids, count, nullptr));
  // Only the values change when the count and the ids are both unchanged.
  const bool sameIds = !ids && count == current.numUvs();
  // Where the UVs join follows from which ids are equal: the faces written are looked at again, the
  // others' ids are as they were or renumbered one to one.
  const std::shared_ptr<const UvJoins> joinsBefore = sameIds ? nullptr : keptUvJoins(i);
  UvSet& set = uvSets_[at(i)];
  set.u = std::move(u);
  set.v = std::move(v);
  if (ids) set.faceVertexUvs = std::move(*ids);
  // As many UVs and the same ids: who uses each UV is as it was.
  if (sameIds) {
    uvValuesChanged();
    return true;
  }
  // When new ids are given, the joins are rebuilt from the earlier ones around the written faces;
  // when only the count changed, the earlier joins are stored again as they were.
  attributesChanged();
  if (joinsBefore)
    keepUvJoins(i, ids ? std::make_shared<const UvJoins>(uvJoinsAfterWriting(*joinsBefore, *this, i, written))
                       : joinsBefore);
  return true;
}

// Whether the ids suit this mesh's faces and a set of numUvs UVs; says why not.
bool Mesh::idsFitFaces(const std::vector<int>& faceVertexUvs, int numUvs, std::string* error) const {
  // The size is checked first because idsFit reads the ids at the faces' offsets.
  if (faceVertexUvs.size() != connects_.size())
    return say(error, "expected one UV id per face-vertex (" + std::to_string(connects_.size()) + ")"), false;
  if (idsFit(faceVertexUvs, numUvs, faceOffsets_.get())) return true;
  // The faces are walked only to say which one is wrong.
  for (int f = 0; f < numFaces(); ++f) {
    const int first = faceOffset(f);
    const bool mapped = faceVertexUvs[at(first)] >= 0;
    for (int c = first; c < first + faceVertexCount(f); ++c) {
      const int id = faceVertexUvs[at(c)];
      // The corners are checked in order, so whichever problem comes first in the face is the one
      // reported.
      if (id >= numUvs || id < -1) return say(error, "UV id " + std::to_string(id) + " is out of range"), false;
      if ((id >= 0) != mapped)
        return say(error, "face " + std::to_string(f) + " is mapped on some corners only"), false;
    }
  }
  return true;
}

// Cheaper than idsFitFaces when an edit touched few faces. The face ids in faces must exist, since
// faceOffset(f + 1) is read without a check.
bool Mesh::idsFitFacesAt(const std::vector<int>& faceVertexUvs, int numUvs, const std::vector<int>& faces,
                         std::string* error) const {
  if (faceVertexUvs.size() != connects_.size())
    return say(error, "expected one UV id per face-vertex (" + std::to_string(connects_.size()) + ")"), false;
  for (int f : faces) {
    const int first = faceOffset(f), last = faceOffset(f + 1);
    const bool mapped = faceVertexUvs[at(first)] >= 0;
    for (int c = first; c < last; ++c) {
      const int id = faceVertexUvs[at(c)];
      // Said as a check of every face says it.
      if (id >= numUvs || id < -1 || (id >= 0) != mapped) return idsFitFaces(faceVertexUvs, numUvs, error);
    }
  }
  return true;
}

// A null uvIds unmaps the face. Otherwise uvIds must hold one id per corner, each naming an
// existing UV; -1 is refused here.
bool Mesh::assignFaceUvs(const std::string& name, int f, const int* uvIds, std::string* error) {
  UvSet* set = uvSetNamed(name, error);
  if (!set) return false;
  if (f < 0 || f >= numFaces()) return say(error, "face " + std::to_string(f) + " does not exist"), false;
  const int first = faceOffset(f), count = faceVertexCount(f);
  if (uvIds)
    for (int k = 0; k < count; ++k)
      if (uvIds[k] < 0 || uvIds[k] >= set->numUvs())
        return say(error, "UV id " + std::to_string(uvIds[k]) + " is out of range"), false;
  // A set that maps no face gets -1 on every corner first, so the faces left alone stay unmapped.
  if (set->faceVertexUvs.empty()) set->faceVertexUvs.assign(connects_.size(), -1);
  for (int k = 0; k < count; ++k) set->faceVertexUvs[at(first + k)] = uvIds ? uvIds[k] : -1;
  attributesChanged();
  return true;
}

// Does no range check on either argument. An empty id array means no face is mapped.
int Mesh::faceVertexUv(int set, int faceVertex) const {
  const UvSet& s = uvSets_[at(set)];
  return s.faceVertexUvs.empty() ? -1 : s.faceVertexUvs[at(faceVertex)];
}

bool Mesh::setFaceVertexNormal(int faceVertex, const Vec3f& n) {
  if (faceVertex < 0 || faceVertex >= numFaceVertices()) return false;
  // Both arrays are allocated together and sized to the face-vertices, so they are either both
  // empty or both full size.
  if (normalLocked_.empty()) {
    normalLocked_.assign(connects_.size(), 0);
    userNormals_.assign(connects_.size(), Vec3f{});
  }
  userNormals_[at(faceVertex)] = n;
  normalLocked_[at(faceVertex)] = 1;
  attributesChanged();
  return true;
}

// Locks the normal on every corner around v; each corner signals its own change. A vertex with no
// faces succeeds and changes nothing.
bool Mesh::setVertexNormal(int v, const Vec3f& n) {
  if (v < 0 || v >= numVertices()) return false;
  const Topology& t = topology();
  for (int i = t.vertexFaceOffsets[at(v)]; i < t.vertexFaceOffsets[at(v) + 1]; ++i)
    setFaceVertexNormal(t.vertexCorners[at(i)], n);
  return true;
}

// Succeeds even if the corner was not locked, and still signals a change when some other corner is
// locked.
bool Mesh::unlockFaceVertexNormal(int faceVertex) {
  if (faceVertex < 0 || faceVertex >= numFaceVertices()) return false;
  if (normalLocked_.empty()) return true;
  normalLocked_[at(faceVertex)] = 0;
  userNormals_[at(faceVertex)] = Vec3f{};
  // Once no corner is locked, both arrays are freed, which keeps "empty" meaning "nothing locked".
  if (std::none_of(normalLocked_.begin(), normalLocked_.end(), [](std::uint8_t b) { return b != 0; })) {
    normalLocked_.clear();
    userNormals_.clear();
  }
  attributesChanged();
  return true;
}

// Each corner is unlocked in turn, and the arrays may be freed partway through. After that, the
// later calls return early at the emptiness check.
bool Mesh::unlockVertexNormal(int v) {
  if (v < 0 || v >= numVertices()) return false;
  if (normalLocked_.empty()) return true;
  const Topology& t = topology();
  for (int i = t.vertexFaceOffsets[at(v)]; i < t.vertexFaceOffsets[at(v) + 1]; ++i)
    unlockFaceVertexNormal(t.vertexCorners[at(i)]);
  return true;
}

bool Mesh::isFaceVertexNormalLocked(int faceVertex) const {
  return !normalLocked_.empty() && normalLocked_[at(faceVertex)] != 0;
}

// A vertex counts as locked when any one of its corners is.
bool Mesh::isVertexNormalLocked(int v) const {
  if (normalLocked_.empty()) return false;
  const Topology& t = topology();
  for (int i = t.vertexFaceOffsets[at(v)]; i < t.vertexFaceOffsets[at(v) + 1]; ++i)
    if (normalLocked_[at(t.vertexCorners[at(i)])]) return true;
  return false;
}

// An empty array means every edge is smooth.
bool Mesh::isEdgeSmooth(int e) const { return edgeHard_.empty() || edgeHard_[at(e)] == 0; }

// Making an edge smooth on a mesh with no hard edges allocates nothing and signals no change.
bool Mesh::setEdgeSmooth(int e, bool smooth) {
  if (e < 0 || e >= numEdges()) return false;
  if (edgeHard_.empty()) {
    if (smooth) return true;
    edgeHard_.assign(at(numEdges()), 0);
  }
  edgeHard_[at(e)] = smooth ? 0 : 1;
  attributesChanged();
  return true;
}

float Mesh::edgeCrease(int e) const { return edgeCreases_.empty() ? 0.0f : edgeCreases_[at(e)]; }

// A zero crease on a mesh with no creases is a no-op that allocates nothing and signals no change.
bool Mesh::setEdgeCrease(int e, float value) {
  if (e < 0 || e >= numEdges()) return false;
  if (edgeCreases_.empty()) {
    if (value == 0.0f) return true;
    edgeCreases_.assign(at(numEdges()), 0.0f);
  }
  edgeCreases_[at(e)] = value;
  attributesChanged();
  return true;
}

// Fills two parallel arrays with the non-zero creases in edge order; both come back empty when
// there are none.
void Mesh::creasedEdges(std::vector<int>& ids, std::vector<float>& values) const {
  ids.clear();
  values.clear();
  for (int e = 0; e < static_cast<int>(edgeCreases_.size()); ++e) {
    if (edgeCreases_[at(e)] == 0.0f) continue;
    ids.push_back(e);
    values.push_back(edgeCreases_[at(e)]);
  }
}

bool Mesh::hasFaceColor(int f) const { return !faceHasColor_.empty() && faceHasColor_[at(f)] != 0; }

// The static default stands in when the mesh has no colours at all. An uncoloured face in a mesh
// that has some colours returns its stored Color4f{}.
const Color4f& Mesh::faceColor(int f) const {
  static const Color4f none;
  return faceColors_.empty() ? none : faceColors_[at(f)];
}

// Both arrays are sized to the face count, taken from counts_, and allocated on the first colour.
bool Mesh::setFaceColor(int f, const Color4f& c) {
  if (f < 0 || f >= numFaces()) return false;
  if (faceHasColor_.empty()) {
    faceHasColor_.assign(counts_.size(), 0);
    faceColors_.assign(counts_.size(), Color4f{});
  }
  faceColors_[at(f)] = c;
  faceHasColor_[at(f)] = 1;
  attributesChanged();
  return true;
}

bool Mesh::clearFaceColor(int f) {
  if (f < 0 || f >= numFaces()) return false;
  if (faceHasColor_.empty()) return true;
  faceHasColor_[at(f)] = 0;
  faceColors_[at(f)] = Color4f{};
  attributesChanged();
  return true;
}

// Frees both arrays and signals a change even if no face had a colour.
void Mesh::clearFaceColors() {
  faceHasColor_.clear();
  faceColors_.clear();
  attributesChanged();
}

}  // namespace loom::mesh
