#include "mesh/uvops/uv_arrays.h"

#include "mesh/finite_floats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace loom::mesh::uvops_detail {

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

int findUvSetOrFail(const Mesh& mesh, const std::string& name, std::string* error) {
  const int set = mesh.findUvSet(name);
  if (set < 0) fail(error, name.empty() ? "the mesh has no UV set" : "no UV set named \"" + name + "\"");
  return set;
}

int resolveUvSet(Mesh& mesh, const std::string& name, bool create, std::string* error) {
  if (create && name.empty() && mesh.numUvSets() == 0) mesh.createUvSet(kDefaultUvSet);
  return findUvSetOrFail(mesh, name, error);
}

namespace {

// Every UV edit reads and writes its whole set: converted in blocks of a fixed size, which the compiler
// turns into vector code. The values are those of a conversion one by one.
template <typename From, typename To>
void convertEach(const From* from, To* to, std::size_t n) {
  constexpr std::size_t kBlock = 16;
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (std::size_t k = 0; k < kBlock; ++k) to[i + k] = static_cast<To>(from[i + k]);
  for (; i < n; ++i) to[i] = static_cast<To>(from[i]);
}

}  // namespace

UvArrays readUvArrays(const Mesh& mesh, int set) {
  const UvSet& s = mesh.uvSet(set);
  UvArrays arrays;
  arrays.set = set;
  arrays.u.resize(s.u.size());
  arrays.v.resize(s.v.size());
  convertEach(s.u.data(), arrays.u.data(), s.u.size());
  convertEach(s.v.data(), arrays.v.data(), s.v.size());
  arrays.corners = s.faceVertexUvs;
  if (arrays.corners.empty()) arrays.corners.assign(at(mesh.numFaceVertices()), -1);
  return arrays;
}

namespace {

// Converts x[0, n) to y and tells whether every value came out finite (a value out of a float's range too
// is refused), in the same pass.
bool convertChecked(const double* x, float* y, std::size_t n) {
  constexpr std::size_t kBlock = 16;
  std::uint32_t bad = 0;
  const auto put = [&](std::size_t i) {
    y[i] = static_cast<float>(x[i]);
    bad |= notFinite(y[i]);
  };
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (std::size_t k = 0; k < kBlock; ++k) put(i + k);
  for (; i < n; ++i) put(i);
  return bad == 0;
}

// Converts the working values back to the set's precision, and tells whether every one came out finite.
// The set's own values go in first: they are copied where a resize would have zero-filled.
bool convertBack(const std::vector<double, LeftUnset<double>>& from, const CowArray<float>& own,
                 std::vector<float>& to) {
  const std::size_t n = from.size();
  to.reserve(n);
  to.assign(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(std::min(n, own.size())));
  to.resize(n);
  return convertChecked(from.data(), to.data(), n);
}

// Writes the values u and v (`finite`: whether every one is) and the arrays' ids, taken from `ids` when given
// (moved) or else copied. Finite values, and ids the operation says it left or only renumbered, are not
// checked a second time; anything else goes through the mesh's own checks, which say what is wrong.
bool writeValues(Mesh& mesh, const UvArrays& arrays, std::vector<float> u, std::vector<float> v, bool finite,
                 std::vector<int>* ids, std::string* error) {
  const UvSet& current = mesh.uvSet(arrays.set);
  const std::string name = current.name;
  // (A set with no face mapped yet is read as ids of -1, which a write stores.)
  if (finite && arrays.ids == UvArrays::Ids::kAsRead && u.size() >= current.u.size() &&
      !current.faceVertexUvs.empty())
    return mesh.writeEditedUvs(arrays.set, std::move(u), std::move(v), nullptr, {}, error);
  if (finite && arrays.ids == UvArrays::Ids::kFacesWritten) {
    std::vector<int> copied;
    if (!ids) copied = arrays.corners;
    return mesh.writeEditedUvs(arrays.set, std::move(u), std::move(v), ids ? ids : &copied, arrays.facesWritten,
                               error);
  }
  // Ids the set holds already are not checked and stored again (an operation that moves UVs only).
  if (u.size() == current.u.size() && !current.faceVertexUvs.empty() && arrays.corners == current.faceVertexUvs)
    return mesh.setUvs(name, std::move(u), std::move(v), error);
  return mesh.replaceUvs(name, std::move(u), std::move(v), ids ? std::move(*ids) : arrays.corners, error);
}

bool writeArrays(Mesh& mesh, const UvArrays& arrays, std::vector<int>* ids, std::string* error) {
  const UvSet& current = mesh.uvSet(arrays.set);
  std::vector<float> u, v;
  const bool finiteU = convertBack(arrays.u, current.u, u);
  const bool finite = convertBack(arrays.v, current.v, v) && finiteU;
  return writeValues(mesh, arrays, std::move(u), std::move(v), finite, ids, error);
}

}  // namespace

bool writeUvArrays(Mesh& mesh, const UvArrays& arrays, std::string* error) {
  return writeArrays(mesh, arrays, nullptr, error);
}

bool writeUvArrays(Mesh& mesh, UvArrays&& arrays, std::string* error) {
  return writeArrays(mesh, arrays, &arrays.corners, error);
}

bool writeUvArrays(Mesh& mesh, UvArrays&& arrays, std::vector<float> u, std::vector<float> v, bool finite,
                   std::string* error) {
  return writeValues(mesh, arrays, std::move(u), std::move(v), finite, &arrays.corners, error);
}

namespace {

// Numbers out[first, last) from `start` up, in blocks of a fixed size that the compiler turns into vector code.
void numberRun(int* out, int first, int last, int start) {
  constexpr int kBlock = 16;
  int i = first;
  for (; i + kBlock <= last; i += kBlock)
    for (int k = 0; k < kBlock; ++k) out[i + k] = start + (i + k - first);
  for (; i < last; ++i) out[i] = start + (i - first);
}

// Drops the UVs `dropped` (ascending and distinct): the UVs between two dropped ones move down as a block,
// and every corner is renumbered in one pass through the table of new ids. A corner whose id was dropped
// marks the ids for a full check.
void dropUvs(UvArrays& arrays, const std::vector<int>& dropped, std::vector<int>* map) {
  const int count = arrays.numUvs();
  const std::vector<int, LeftUnset<int>> newId = idsAfterDropping(count, dropped);
  int next = dropped.front(), from = next;
  const auto moveRun = [&](int to) {  // the UVs [from, to) kept, to their new ids
    std::copy(arrays.u.begin() + from, arrays.u.begin() + to, arrays.u.begin() + next);
    std::copy(arrays.v.begin() + from, arrays.v.begin() + to, arrays.v.begin() + next);
    next += to - from;
  };
  for (int id : dropped) {
    moveRun(id);
    from = id + 1;
  }
  moveRun(count);
  arrays.u.resize(at(next));
  arrays.v.resize(at(next));
  int* corners = arrays.corners.data();
  const int n = static_cast<int>(arrays.corners.size());
  if (renumberIds(corners, corners, 0, n, newId.data() + 1, dropped.front()) < 0)
    arrays.ids = UvArrays::Ids::kAny;
  if (map) map->assign(newId.begin() + 1, newId.end());
}

void keepEveryUv(const UvArrays& arrays, std::vector<int>* map) {
  if (!map) return;
  map->resize(at(arrays.numUvs()));
  std::iota(map->begin(), map->end(), 0);
}

}  // namespace

void removeOrphanUvs(UvArrays& arrays, const std::vector<int>& candidates, std::vector<int>* map) {
  const int count = arrays.numUvs();
  // Candidates first, then the corners clear those still used. The table is indexed by id + 1, so that an
  // unmapped corner (-1) needs no branch of its own.
  std::vector<char> orphan(at(count) + 1, 0);
  for (int id : candidates)
    if (id >= 0 && id < count) orphan[at(id) + 1] = 1;
  for (int id : arrays.corners) orphan[at(id + 1)] = 0;
  std::vector<int> dropped;
  for (int id = 0; id < count; ++id)
    if (orphan[at(id) + 1]) dropped.push_back(id);
  if (dropped.empty()) return keepEveryUv(arrays, map);
  dropUvs(arrays, dropped, map);
}

void removeUnusedUvs(UvArrays& arrays, const std::vector<int>& unused, std::vector<int>* map) {
  if (unused.empty()) return keepEveryUv(arrays, map);
  dropUvs(arrays, unused, map);
}

std::vector<int, LeftUnset<int>> idsAfterDropping(int count, const std::vector<int>& dropped) {
  // Every entry is written once: the runs of kept ids numbered, each dropped one -1.
  std::vector<int, LeftUnset<int>> newId;
  newId.reserve(at(count) + 1);
  newId.push_back(-1);  // the entry for -1
  newId.resize(at(count) + 1);
  int* table = newId.data() + 1;
  int next = 0, from = 0;
  for (int id : dropped) {
    numberRun(table, from, id, next);
    next += id - from;
    table[id] = -1;
    from = id + 1;
  }
  numberRun(table, from, count, next);
  return newId;
}

int renumberIds(const int* from, int* to, int first, int last, const int* newId, int lowestDropped) {
  // Ids below the lowest dropped one stay: a block of corners holding none at or above it is passed over
  // after a test in vector code (a sew drops the few newest UVs, whose corners are few among the set's).
  // With id 0 dropped, every mapped corner moves.
  int lost = 0;  // negative once a used id met a dropped one
  const auto renumber = [&](int c) {
    const int id = from[c], renumbered = newId[id];
    lost |= ~id & renumbered;
    to[c] = renumbered;
  };
  constexpr int kBlock = 16;
  int c = first;
  for (; lowestDropped > 0 && c + kBlock <= last; c += kBlock) {
    int above = 0;  // negative once an id is at or above the lowest dropped one
    for (int k = 0; k < kBlock; ++k) above |= (lowestDropped - 1) - from[c + k];
    if (above < 0)
      for (int k = 0; k < kBlock; ++k) renumber(c + k);
    else if (from != to)
      std::copy(from + c, from + c + kBlock, to + c);
  }
  for (; c < last; ++c) renumber(c);
  return lost;
}

bool valuesAfterDropping(const CowArray<float>& own, const std::vector<int>& dropped,
                         const std::vector<double, LeftUnset<double>>& added, std::size_t firstAdded,
                         std::vector<float>& out) {
  const std::size_t kept = own.size() - dropped.size(), made = added.size() - firstAdded;
  out.clear();
  out.reserve(kept + made);
  std::size_t from = 0;
  for (int id : dropped) {
    out.insert(out.end(), own.begin() + static_cast<std::ptrdiff_t>(from), own.begin() + id);
    from = at(id) + 1;
  }
  out.insert(out.end(), own.begin() + static_cast<std::ptrdiff_t>(from), own.end());
  out.resize(kept + made);
  const bool keptFinite = mesh::allFinite(out.data(), kept);
  return convertChecked(added.data() + firstAdded, out.data() + kept, made) && keptFinite;
}

bool checkIds(const std::vector<int>& ids, int count, const char* what, std::string* error) {
  for (int id : ids)
    if (id < 0 || id >= count) return fail(error, std::string(what) + " " + std::to_string(id) + " does not exist");
  return true;
}

bool allFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); });
}

std::vector<int> sortedUnique(std::vector<int> ids) {
  // Ids from a component are usually in order already (the auto unwrap passes every seam on each call).
  if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

double faceUvArea2(const Mesh& mesh, const UvArrays& arrays, int f) {
  const int first = mesh.faceOffset(f), n = mesh.faceVertexCount(f);
  double sum = 0.0;
  for (int k = 0; k < n; ++k) {
    const int a = arrays.corners[at(first + k)], b = arrays.corners[at(first + (k + 1 < n ? k + 1 : 0))];
    if (a < 0 || b < 0) return 0.0;
    sum += arrays.u[at(a)] * arrays.v[at(b)] - arrays.u[at(b)] * arrays.v[at(a)];
  }
  return sum;
}

Vec3d faceNormal(const Mesh& mesh, int f) {
  const IndexSpan corners = mesh.faceVertices(f);
  Vec3d n;
  for (int k = 0; k < corners.size(); ++k) {
    const Vec3d a(mesh.point(corners[k])), b(mesh.point(corners[k + 1 < corners.size() ? k + 1 : 0]));
    n += cross(a, b);
  }
  return n * 0.5;
}

}  // namespace loom::mesh::uvops_detail
