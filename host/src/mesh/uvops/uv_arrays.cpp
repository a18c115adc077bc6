#include "mesh/uvops/uv_arrays.h"

#include <algorithm>
#include <cmath>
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

// Writes the arrays, the UV ids taken from `ids` when given (moved) or else copied.
bool writeArrays(Mesh& mesh, const UvArrays& arrays, std::vector<int>* ids, std::string* error) {
  const std::string name = mesh.uvSet(arrays.set).name;
  std::vector<float> u(arrays.u.size()), v(arrays.v.size());
  convertEach(arrays.u.data(), u.data(), u.size());
  convertEach(arrays.v.data(), v.data(), v.size());
  // Ids the set holds already are not checked and stored again (an operation that moves UVs only).
  const UvSet& current = mesh.uvSet(arrays.set);
  if (arrays.numUvs() == current.numUvs() && !current.faceVertexUvs.empty() && arrays.corners == current.faceVertexUvs)
    return mesh.setUvs(name, std::move(u), std::move(v), error);
  return mesh.replaceUvs(name, std::move(u), std::move(v), ids ? std::move(*ids) : arrays.corners, error);
}

}  // namespace

bool writeUvArrays(Mesh& mesh, const UvArrays& arrays, std::string* error) {
  return writeArrays(mesh, arrays, nullptr, error);
}

bool writeUvArrays(Mesh& mesh, UvArrays&& arrays, std::string* error) {
  return writeArrays(mesh, arrays, &arrays.corners, error);
}

namespace {

// Drops the UVs flagged in `dropped` (indexed by id + 1), the lowest of them `lowest`: only ids above it
// move, so nothing else is copied (operations on one shell drop a few ids each).
void dropUvs(UvArrays& arrays, const std::vector<char>& dropped, int lowest, std::vector<int>* map) {
  const int count = arrays.numUvs();
  // The new id of each id, -1 for a removed one: every corner is renumbered by one look-up, without
  // branching on where its id lies.
  std::vector<int> newId(at(count) + 1, -1);
  std::iota(newId.begin() + 1, newId.begin() + 1 + lowest, 0);
  int next = lowest;
  for (int id = lowest; id < count; ++id) {
    if (dropped[at(id) + 1]) continue;
    newId[at(id) + 1] = next;
    arrays.u[at(next)] = arrays.u[at(id)];
    arrays.v[at(next)] = arrays.v[at(id)];
    ++next;
  }
  arrays.u.resize(at(next));
  arrays.v.resize(at(next));
  for (int& id : arrays.corners) id = newId[at(id + 1)];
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
  std::vector<char> dropped(at(count) + 1, 0);
  for (int id : candidates)
    if (id >= 0 && id < count) dropped[at(id) + 1] = 1;
  for (int id : arrays.corners) dropped[at(id + 1)] = 0;
  const auto first = std::find(dropped.begin() + 1, dropped.end(), 1);
  const int lowest = static_cast<int>(first - dropped.begin()) - 1;
  if (lowest == count) return keepEveryUv(arrays, map);
  dropUvs(arrays, dropped, lowest, map);
}

void removeUnusedUvs(UvArrays& arrays, const std::vector<int>& unused, std::vector<int>* map) {
  if (unused.empty()) return keepEveryUv(arrays, map);
  std::vector<char> dropped(at(arrays.numUvs()) + 1, 0);
  for (int id : unused) dropped[at(id) + 1] = 1;
  dropUvs(arrays, dropped, unused.front(), map);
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
    const int a = arrays.corners[at(first + k)], b = arrays.corners[at(first + (k + 1) % n)];
    if (a < 0 || b < 0) return 0.0;
    sum += arrays.u[at(a)] * arrays.v[at(b)] - arrays.u[at(b)] * arrays.v[at(a)];
  }
  return sum;
}

Vec3d faceNormal(const Mesh& mesh, int f) {
  const IndexSpan corners = mesh.faceVertices(f);
  Vec3d n;
  for (int k = 0; k < corners.size(); ++k) {
    const Vec3d a(mesh.point(corners[k])), b(mesh.point(corners[(k + 1) % corners.size()]));
    n += cross(a, b);
  }
  return n * 0.5;
}

}  // namespace loom::mesh::uvops_detail
