#include "mesh/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "mesh/flat_array.h"
#include "mesh/normals.h"
#include "mesh/topology.h"
#include "mesh/triangulation.h"
#include "mesh/uv_joins.h"
#include "mesh/uv_shells.h"

namespace loom::mesh {
namespace {

using Index = std::size_t;

Index at(int i) { return static_cast<Index>(i); }

std::uint64_t nextVersion() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

bool checkFaces(int numVertices, const std::vector<int>& counts, const std::vector<int>& connects,
                std::string& error) {
  std::size_t total = 0;
  for (std::size_t f = 0; f < counts.size(); ++f) {
    if (counts[f] < 3) {
      error = "face " + std::to_string(f) + " has " + std::to_string(counts[f]) + " corners; a face needs 3 or more";
      return false;
    }
    total += static_cast<std::size_t>(counts[f]);
  }
  if (total != connects.size()) {
    error = "the face counts add up to " + std::to_string(total) + " corners but " +
            std::to_string(connects.size()) + " vertex ids were given";
    return false;
  }
  // A vertex repeated within a face is caught by stamping each vertex with the face that last used it.
  FlatArray<int> lastFace(at(numVertices), -1);
  std::size_t c = 0;
  for (std::size_t f = 0; f < counts.size(); ++f) {
    for (int k = 0; k < counts[f]; ++k, ++c) {
      const int v = connects[c];
      if (v < 0 || v >= numVertices) {
        error = "face " + std::to_string(f) + " uses vertex " + std::to_string(v) + ", out of range 0.." +
                std::to_string(numVertices - 1);
        return false;
      }
      if (lastFace[at(v)] == static_cast<int>(f)) {
        error = "face " + std::to_string(f) + " uses vertex " + std::to_string(v) + " twice";
        return false;
      }
      lastFace[at(v)] = static_cast<int>(f);
    }
  }
  return true;
}

}  // namespace

bool Mesh::build(std::vector<Vec3f> points, std::vector<int> counts, std::vector<int> connects, Mesh& out,
                 std::string& error) {
  if (!checkFaces(static_cast<int>(points.size()), counts, connects, error)) return false;
  for (std::size_t v = 0; v < points.size(); ++v) {
    const Vec3f& p = points[v];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      error = "vertex " + std::to_string(v) + " is not a finite number";
      return false;
    }
  }
  Mesh mesh;
  mesh.points_ = std::move(points);
  mesh.counts_ = std::move(counts);
  mesh.connects_ = std::move(connects);
  mesh.topologyChanged();
  out = std::move(mesh);
  return true;
}

namespace {

// How many past geometry versions a mesh remembers: a stroke of this many steps can still be followed by
// the caches that last saw its start.
constexpr std::size_t kRememberedVersions = 4096;

// A run's moved points are one mask, a bit per point.
static_assert(Mesh::kPointRun == 64, "a run is as long as its mask");
constexpr std::uint64_t kWholeRun = ~std::uint64_t{0};

// Past this many moved runs, a write marks the runs it moves whole: one that moves most of a dense mesh
// gains nothing from marks point by point, which would cost a compare of every point it wrote.
constexpr std::size_t kRunsMarkedPointByPoint = 1024;

// Which of `count` (at most a run's) points differ bit for bit between the arrays, a bit per point; or the
// whole run when any does and `pointByPoint` is false.
std::uint64_t movedPoints(const Vec3f* before, const Vec3f* after, std::size_t count, bool pointByPoint) {
  if (std::memcmp(before, after, count * sizeof(Vec3f)) == 0) return 0;
  if (!pointByPoint) return kWholeRun;
  std::uint64_t moved = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (std::memcmp(before + i, after + i, sizeof(Vec3f)) != 0) moved |= std::uint64_t{1} << i;
  return moved;
}

}  // namespace

void Mesh::topologyChanged() {
  const std::vector<int>& counts = counts_.get();
  std::vector<int> offsets;
  reserveLarge(offsets, counts.size() + 1);
  offsets.assign(counts.size() + 1, 0);
  for (std::size_t f = 0; f < counts.size(); ++f) offsets[f + 1] = offsets[f] + counts[f];
  faceOffsets_ = std::move(offsets);
  topology_.reset();
  triangulation_.reset();
  earlierTriangulation_.reset();
  topologyVersion_ = nextVersion();
  pastVersions_.clear();
  runVersions_.assign((points_.size() + kPointRun - 1) / kPointRun, 0);
  runMoves_.assign(runVersions_.size(), RunMoves{});
  geometryChanged(false);
  attributesChanged();
}

void Mesh::geometryChanged(bool everyRun) {
  if (triangulation_) {
    earlierTriangulation_ = std::move(triangulation_);
    earlierTriangulationVersion_ = geometryVersion_;
  }
  triangulation_.reset();
  shadingNormals_.reset();
  geometryVersion_ = nextVersion();
  std::vector<std::uint64_t>& past = pastVersions_.edit();
  if (past.size() >= kRememberedVersions) past.erase(past.begin(), past.begin() + kRememberedVersions / 2);
  past.push_back(geometryVersion_);
  if (everyRun) {
    std::vector<std::uint64_t>& versions = runVersions_.edit();
    std::vector<RunMoves>& records = runMoves_.edit();
    for (std::size_t r = 0; r < versions.size(); ++r) markRun(versions[r], records[r], geometryVersion_, kWholeRun);
  }
}

void Mesh::movedRun(int run, std::uint64_t points) {
  markRun(runVersions_.edit()[at(run)], runMoves_.edit()[at(run)], geometryVersion_, points);
}

void Mesh::movedRuns(const std::vector<std::pair<int, std::uint64_t>>& moved) {
  if (moved.empty()) return;
  std::vector<std::uint64_t>& versions = runVersions_.edit();
  std::vector<RunMoves>& records = runMoves_.edit();
  for (const auto& [run, points] : moved) markRun(versions[at(run)], records[at(run)], geometryVersion_, points);
}

void Mesh::markRun(std::uint64_t& version, RunMoves& r, std::uint64_t now, std::uint64_t points) {
  if (version == now) {  // a second mark of the same write
    r.lastMoved |= points;
    r.moved |= points;
    return;
  }
  r.before = version;
  version = now;
  r.lastMoved = points;
  if ((r.moved | points) == kWholeRun) {  // gathered up to the whole run: nothing left to gain from it
    r.since = r.before;
    r.moved = points;
  } else {
    r.moved |= points;
  }
}

bool Mesh::pointRunsMovedSince(std::uint64_t topology, std::uint64_t since, std::vector<int>& runs,
                               std::vector<std::uint64_t>* moved) const {
  runs.clear();
  if (moved != nullptr) moved->clear();
  if (topology != topologyVersion_) return false;
  const std::vector<std::uint64_t>& past = pastVersions_.get();
  if (!std::binary_search(past.begin(), past.end(), since)) return false;
  const std::vector<std::uint64_t>& versions = runVersions_.get();
  const std::vector<RunMoves>& records = runMoves_.get();
  for (std::size_t r = 0; r < versions.size(); ++r) {
    if (versions[r] <= since) continue;
    const RunMoves& m = records[r];
    runs.push_back(static_cast<int>(r));
    // The last write alone when nothing wrote the run between `since` and it; else what was gathered,
    // when it goes back far enough; else the whole run.
    if (moved != nullptr) moved->push_back(m.before <= since ? m.lastMoved : m.since <= since ? m.moved : kWholeRun);
  }
  return true;
}

struct Mesh::UvUseSlot {
  std::vector<std::shared_ptr<const UvUses>> sets;
  std::vector<std::shared_ptr<const UvJoins>> joins;
};

void Mesh::attributesChanged() {
  uvValuesChanged();
  // A slot no other copy holds is emptied in place; a shared one is left to the copies that share it.
  if (uvUses_ && uvUses_.use_count() == 1) {
    uvUses_->sets.clear();
    uvUses_->joins.clear();
  } else {
    uvUses_ = std::make_shared<UvUseSlot>();
  }
}

void Mesh::uvValuesChanged() {
  shadingNormals_.reset();
  attributeVersion_ = nextVersion();
}

void Mesh::keepUvUses(int set, UvUses uses) {
#ifndef NDEBUG
  const UvUses fresh = deriveUvUses(*this, set);
  if (uses.offsets != fresh.offsets || uses.faces != fresh.faces) std::abort();  // an edit kept them wrong
#endif
  if (!uvUses_ || uvUses_.use_count() > 1) uvUses_ = std::make_shared<UvUseSlot>();
  std::vector<std::shared_ptr<const UvUses>>& sets = uvUses_->sets;
  if (sets.size() < uvSets_.size()) sets.resize(uvSets_.size());
  sets[static_cast<std::size_t>(set)] = std::make_shared<const UvUses>(std::move(uses));
}

const UvUses& Mesh::uvUses(int set) const {
  if (!uvUses_) uvUses_ = std::make_shared<UvUseSlot>();
  std::vector<std::shared_ptr<const UvUses>>& sets = uvUses_->sets;
  if (sets.size() < uvSets_.size()) sets.resize(uvSets_.size());
  std::shared_ptr<const UvUses>& uses = sets[static_cast<std::size_t>(set)];
  if (!uses) uses = std::make_shared<const UvUses>(deriveUvUses(*this, set));
  return *uses;
}

const UvJoins& Mesh::uvJoins(int set) const {
  if (!uvUses_) uvUses_ = std::make_shared<UvUseSlot>();
  std::vector<std::shared_ptr<const UvJoins>>& joins = uvUses_->joins;
  if (joins.size() < uvSets_.size()) joins.resize(uvSets_.size());
  std::shared_ptr<const UvJoins>& kept = joins[static_cast<std::size_t>(set)];
  if (!kept) kept = std::make_shared<const UvJoins>(deriveUvJoins(*this, set));
  return *kept;
}

std::shared_ptr<const UvJoins> Mesh::keptUvJoins(int set) const {
  if (!uvUses_ || uvUses_->joins.size() <= static_cast<std::size_t>(set)) return nullptr;
  return uvUses_->joins[static_cast<std::size_t>(set)];
}

void Mesh::keepUvJoins(int set, std::shared_ptr<const UvJoins> joins) {
#ifndef NDEBUG
  const UvJoins fresh = deriveUvJoins(*this, set);
  if (joins->joinedEdges != fresh.joinedEdges || joins->pinchedVertices != fresh.pinchedVertices ||
      joins->pinched != fresh.pinched)
    std::abort();  // an edit renumbered ids it did not say it wrote
#endif
  if (!uvUses_ || uvUses_.use_count() > 1) uvUses_ = std::make_shared<UvUseSlot>();
  std::vector<std::shared_ptr<const UvJoins>>& kept = uvUses_->joins;
  if (kept.size() < uvSets_.size()) kept.resize(uvSets_.size());
  kept[static_cast<std::size_t>(set)] = std::move(joins);
}

const std::vector<Vec3f>& Mesh::shadingNormals() const {
  if (!shadingNormals_)
    shadingNormals_ = std::make_shared<const std::vector<Vec3f>>(faceVertexNormals(*this, NormalWeighting::kMean));
  return *shadingNormals_;
}

bool Mesh::setPoint(int v, const Vec3f& p) {
  if (v < 0 || v >= numVertices()) return false;
  points_[at(v)] = p;
  geometryChanged(false);
  movedRun(v / kPointRun, std::uint64_t{1} << (v % kPointRun));
  return true;
}

bool Mesh::setPoints(std::vector<Vec3f> points) {
  if (points.size() != points_.size()) return false;
  // Compared run by run first, so that the caches following the points redo only the runs that moved.
  const std::vector<Vec3f>& before = points_.get();
  std::vector<std::pair<int, std::uint64_t>> moved;
  for (std::size_t first = 0; first < points.size(); first += kPointRun) {
    const std::size_t count = std::min<std::size_t>(kPointRun, points.size() - first);
    const bool pointByPoint = moved.size() < kRunsMarkedPointByPoint;
    if (const std::uint64_t bits = movedPoints(before.data() + first, points.data() + first, count, pointByPoint))
      moved.emplace_back(static_cast<int>(first / kPointRun), bits);
  }
  points_ = std::move(points);
  geometryChanged(false);
  movedRuns(moved);
  return true;
}

void Mesh::rewritePoints(const std::function<void(int first, int count, Vec3f* out)>& fill) {
  const int n = numVertices();
  // Written in place when no copy shares the points, else into a fresh array beside the shared one.
  const bool shared = !points_.empty() && !points_.ownedAlone();
  std::vector<Vec3f> fresh;
  if (shared) fresh.resize(points_.size());
  const Vec3f* before = points_.get().data();
  Vec3f* target = shared ? fresh.data() : points_.data();
  std::vector<std::pair<int, std::uint64_t>> moved;
  Vec3f run[kPointRun];
  for (int first = 0; first < n; first += kPointRun) {
    const int count = std::min(kPointRun, n - first);
    fill(first, count, run);
    const bool pointByPoint = moved.size() < kRunsMarkedPointByPoint;
    if (const std::uint64_t bits = movedPoints(before + first, run, static_cast<std::size_t>(count), pointByPoint))
      moved.emplace_back(first / kPointRun, bits);
    std::memcpy(target + first, run, static_cast<std::size_t>(count) * sizeof(Vec3f));
  }
  if (shared) points_ = std::move(fresh);
  geometryChanged(false);
  movedRuns(moved);
}

Vec3f* Mesh::editPoints() {
  geometryChanged();
  return points_.data();
}

const Topology& Mesh::topology() const {
  if (!topology_) topology_ = std::make_shared<const Topology>(buildTopology(numVertices(), counts_, connects_, faceOffsets_));
  return *topology_;
}

bool Mesh::deriveTopologyFrom(const Mesh& earlier) const {
  if (!earlier.topology_ || numVertices() < earlier.numVertices() || numFaces() < earlier.numFaces()) return false;
  if (topology_) return true;
  const std::vector<int>& counts = counts_.get();
  const std::vector<int>& before = earlier.counts_.get();
  if (!std::equal(before.begin(), before.end(), counts.begin())) return false;
  const std::vector<int>& connects = connects_.get();
  const std::vector<int>& connectsBefore = earlier.connects_.get();
  const FlatArray<int>& faceOfCorner = earlier.topology_->faceOfCorner;
  std::vector<int> changed;
  std::size_t dirtyCorners = connects.size() - connectsBefore.size();
  for (std::size_t c = 0; c < connectsBefore.size(); ++c) {
    if (connects[c] == connectsBefore[c]) continue;
    const int f = faceOfCorner[c];
    if (changed.empty() || changed.back() != f) {
      changed.push_back(f);
      dirtyCorners += static_cast<std::size_t>(faceVertexCount(f));
    }
  }
  // Past a quarter of the corners of a sizeable mesh, deriving anew is quicker (small ones are quick either
  // way).
  if (connects.size() >= 4096 && 4 * dirtyCorners > connects.size()) return false;
  topology_ = std::make_shared<const Topology>(
      updateTopology(*earlier.topology_, connectsBefore, numVertices(), counts, connects, faceOffsets_, changed));
  return true;
}

int Mesh::numEdges() const { return topology().numEdges; }

int Mesh::edgeVertex(int e, int end) const { return topology().edgeVertices[2 * at(e) + at(end)]; }

IndexSpan Mesh::faceEdges(int f) const { return {topology().faceEdges.data() + faceOffset(f), faceVertexCount(f)}; }

IndexSpan Mesh::edgeFaces(int e) const {
  const Topology& t = topology();
  const int begin = t.edgeFaceOffsets[at(e)];
  return {t.edgeFaces.data() + begin, t.edgeFaceOffsets[at(e) + 1] - begin};
}

IndexSpan Mesh::vertexEdges(int v) const {
  const Topology& t = topology();
  const int begin = t.vertexEdgeOffsets[at(v)];
  return {t.vertexEdges.data() + begin, t.vertexEdgeOffsets[at(v) + 1] - begin};
}

IndexSpan Mesh::vertexFaces(int v) const {
  const Topology& t = topology();
  const int begin = t.vertexFaceOffsets[at(v)];
  return {t.vertexFaces.data() + begin, t.vertexFaceOffsets[at(v) + 1] - begin};
}

IndexSpan Mesh::vertexNeighbours(int v) const {
  const Topology& t = topology();
  const int begin = t.vertexEdgeOffsets[at(v)];
  return {t.vertexNeighbours.data() + begin, t.vertexEdgeOffsets[at(v) + 1] - begin};
}

bool Mesh::isBorderEdge(int e) const { return topology().borderEdge[at(e)] != 0; }

bool Mesh::isBorderVertex(int v) const { return topology().borderVertex[at(v)] != 0; }

int Mesh::findEdge(int a, int b) const {
  const IndexSpan edges = vertexEdges(a);
  const IndexSpan ends = vertexNeighbours(a);
  for (int i = 0; i < edges.size(); ++i)
    if (ends[i] == b) return edges[i];
  return -1;
}

const Triangulation& Mesh::triangulation() const {
  if (!triangulation_ && earlierTriangulation_) {
    // Only faces on moved points can be cut anew; they are found through the adjacency when it is at hand.
    std::vector<int> runs;
    std::vector<std::uint64_t> moved;
    if (topology_ && pointRunsMovedSince(topologyVersion_, earlierTriangulationVersion_, runs, &moved))
      triangulation_ = retriangulateAround(*this, earlierTriangulation_, runs, moved);
    else
      triangulation_ = retriangulate(*this, earlierTriangulation_);
    earlierTriangulation_.reset();
  }
  // Made writable, so that a re-cut can write it in place when this mesh alone holds it.
  if (!triangulation_) triangulation_ = std::make_shared<Triangulation>(triangulate(*this));
  return *triangulation_;
}

int Mesh::numTriangles() const { return triangulation().faceTriangleOffsets.back(); }

int Mesh::triangleCount(int f) const { return faceVertexCount(f) - 2; }

void Mesh::triangleVertices(int f, int t, int out[3]) const {
  const Triangulation& tri = triangulation();
  const Index base = 3 * at(tri.faceTriangleOffsets[at(f)] + t);
  for (Index k = 0; k < 3; ++k) out[k] = tri.triangleVertices[base + k];
}

}  // namespace loom::mesh
