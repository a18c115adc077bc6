#include "mesh/accelerator.h"

#include "mesh/triangulation.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace loom::mesh {
namespace {

// One Embree device for the process, made on first use. Scenes keep their own reference to it, so the
// order in which statics die does not matter.
struct Device {
  RTCDevice handle = nullptr;
  std::string lastError;

  Device() {
    handle = rtcNewDevice(nullptr);
    if (handle != nullptr) {
      rtcSetDeviceErrorFunction(
          handle,
          [](void* user, RTCError, const char* message) {
            static_cast<Device*>(user)->lastError = message != nullptr ? message : "unknown Embree error";
          },
          this);
    }
  }
  ~Device() {
    if (handle != nullptr) rtcReleaseDevice(handle);
  }
};

Device& device() {
  static Device instance;
  return instance;
}

// Never destroyed, so that an Accelerator that outlives static destruction can still unregister itself.
std::vector<Accelerator*>& registry() {
  static auto* accelerators = new std::vector<Accelerator*>();
  return *accelerators;
}

struct GlobalCounters {
  int builds = 0;
  int refits = 0;
  double milliseconds = 0.0;
};

GlobalCounters& counters() {
  static GlobalCounters instance;
  return instance;
}

// Triangles per block: a refit commits whole blocks again, so they are small, yet large enough that a cast
// meets few of them. Vertices are followed in the mesh's runs.
constexpr int kBlockTriangles = 4096;
// A refit leaves at most this many blocks pending (a stroke's step moves a few; a run of 64 vertices
// along a dense mesh's rows spans several); more, and it commits them all at once, as a build would. It
// bounds what a cast tests directly.
constexpr std::size_t kMostPendingBlocks = 48;
// Pending blocks committed by one cast once the points have rested: a millisecond or so of work.
constexpr std::size_t kBlocksCommittedAtRest = 4;
constexpr std::size_t kRunVertices = Mesh::kPointRun;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool fail(std::string* error, const std::string& what) {
  if (error != nullptr) {
    const std::string& detail = device().lastError;
    *error = detail.empty() ? what : what + ": " + detail;
  }
  device().lastError.clear();
  return false;
}

// Divisions of an automatic grid: about one cell per triangle, shared out in proportion to the extents of
// the bounding box, at least 1 and at most 256 per axis.
void autoGridDivisions(const RTCBounds& box, int numTriangles, int& x, int& y, int& z) {
  const double ex = std::max(1e-9, double{box.upper_x} - double{box.lower_x});
  const double ey = std::max(1e-9, double{box.upper_y} - double{box.lower_y});
  const double ez = std::max(1e-9, double{box.upper_z} - double{box.lower_z});
  const double cellSize = std::cbrt(ex * ey * ez / std::max(1, numTriangles));
  auto divisions = [&](double extent) {
    return std::isfinite(extent) ? static_cast<int>(std::clamp(std::round(extent / cellSize), 1.0, 256.0)) : 1;
  };
  x = divisions(ex);
  y = divisions(ey);
  z = divisions(ez);
}

}  // namespace

Accelerator::Accelerator() { registry().push_back(this); }

Accelerator::~Accelerator() {
  free();
  auto& all = registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool Accelerator::isCurrent(const Mesh& mesh) const {
  return scene_ != nullptr && topologyVersion_ == mesh.topologyVersion() &&
         geometryVersion_ == mesh.geometryVersion();
}

bool Accelerator::prepare(const Mesh& mesh, const AccelParams& params, std::string* error) {
  params_ = params;
  if (isCurrent(mesh)) {  // the common case: keep it cheap, every accelerated cast comes here
    if (pending_.empty() || millisecondsSince(lastMove_) < commitDelayMilliseconds_) return true;
    return commitSomePending(kBlocksCommittedAtRest, mesh.triangulation(), error);
  }
  if (scene_ != nullptr && topologyVersion_ == mesh.topologyVersion() && numVertices_ == mesh.numVertices())
    return refit(mesh, error);
  return build(mesh, error);
}

bool Accelerator::build(const Mesh& mesh, std::string* error) {
  const auto start = Clock::now();
  free();
  RTCDevice dev = device().handle;
  if (dev == nullptr) return fail(error, "cannot create the ray-cast device");

  const Triangulation& triangulation = mesh.triangulation();
  RTCScene scene = rtcNewScene(dev);
  if (scene == nullptr) return fail(error, "cannot create a ray-cast scene");
  // Robust: no shortcuts that lose hits on shared edges. Context filters: face filters and "all hits".
  rtcSetSceneFlags(scene, RTC_SCENE_FLAG_ROBUST | RTC_SCENE_FLAG_DYNAMIC | RTC_SCENE_FLAG_CONTEXT_FILTER_FUNCTION);
  scene_ = scene;
  topologyVersion_ = mesh.topologyVersion();
  geometryVersion_ = mesh.geometryVersion();
  numVertices_ = mesh.numVertices();
  numTriangles_ = static_cast<int>(triangulation.triangleFaces.size());

  // The points padded by one more, as Embree reads a point's coordinates four floats at a time.
  const std::size_t numVertices = static_cast<std::size_t>(numVertices_);
  points_.assign(3 * numVertices + 4, 0.0f);
  if (numVertices > 0) std::memcpy(points_.data(), mesh.points().data(), numVertices * sizeof(Vec3f));
  groupIntoBlocks(mesh);

  const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const auto& corners = triangulation.triangleVertices;
  bool made = true;
  for (std::size_t b = 0; made && b + 1 < blockFirst_.size(); ++b) {
    Block block;
    block.scene = rtcNewScene(dev);
    block.triangles = rtcNewGeometry(dev, RTC_GEOMETRY_TYPE_TRIANGLE);
    block.instance = rtcNewGeometry(dev, RTC_GEOMETRY_TYPE_INSTANCE);
    const std::size_t count = static_cast<std::size_t>(blockFirst_[b + 1] - blockFirst_[b]);
    unsigned* written = nullptr;
    if (block.scene != nullptr && block.triangles != nullptr && block.instance != nullptr) {
      rtcSetSharedGeometryBuffer(block.triangles, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, points_.data(), 0,
                                 sizeof(Vec3f), numVertices);
      written = static_cast<unsigned*>(rtcSetNewGeometryBuffer(block.triangles, RTC_BUFFER_TYPE_INDEX, 0,
                                                               RTC_FORMAT_UINT3, 3 * sizeof(unsigned), count));
    }
    if (written == nullptr) {
      if (block.scene != nullptr) rtcReleaseScene(block.scene);
      if (block.triangles != nullptr) rtcReleaseGeometry(block.triangles);
      if (block.instance != nullptr) rtcReleaseGeometry(block.instance);
      made = false;
      break;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t t = static_cast<std::size_t>(blockTriangles_[static_cast<std::size_t>(blockFirst_[b]) + i]);
      for (std::size_t k = 0; k < 3; ++k) written[3 * i + k] = static_cast<unsigned>(corners[3 * t + k]);
    }
    rtcSetSceneFlags(block.scene, RTC_SCENE_FLAG_ROBUST | RTC_SCENE_FLAG_CONTEXT_FILTER_FUNCTION);
    rtcAttachGeometry(block.scene, block.triangles);
    rtcReleaseGeometry(block.triangles);
    rtcSetGeometryInstancedScene(block.instance, block.scene);
    rtcSetGeometryTransform(block.instance, 0, RTC_FORMAT_FLOAT3X4_COLUMN_MAJOR, identity);
    rtcAttachGeometryByID(scene, block.instance, static_cast<unsigned>(b));
    rtcReleaseGeometry(block.instance);
    blocks_.push_back(block);
    made = commitBlock(b, nullptr);
  }
  if (made) rtcCommitScene(scene);
  if (!made || rtcGetDeviceError(dev) != RTC_ERROR_NONE) {
    free();
    return fail(error, "cannot build the ray-cast accelerator");
  }

  owners_.resize(static_cast<std::size_t>(numTriangles_));
  for (std::size_t t = 0; t < owners_.size(); ++t) {
    const int face = triangulation.triangleFaces[t];
    owners_[t] = {face, static_cast<int>(t) - triangulation.faceTriangleOffsets[static_cast<std::size_t>(face)]};
  }
  lastMilliseconds_ = millisecondsSince(start);
  lastWasRefit_ = false;
  ++builds_;
  ++counters().builds;
  counters().milliseconds += lastMilliseconds_;
  return true;
}

// Faces go to the cell of a grid over the points that their first corner falls in (so that a stroke's
// neighbourhood lies in few blocks), each face whole in one block; cells are taken in order and packed
// into blocks of up to kBlockTriangles, a crowded cell cut into several at face boundaries. Then, for
// each run of kRunVertices vertices, the blocks that have a triangle on one of them.
void Accelerator::groupIntoBlocks(const Mesh& mesh) {
  const Triangulation& triangulation = mesh.triangulation();
  const std::vector<Vec3f>& points = mesh.points();
  const int numFaces = mesh.numFaces();
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (std::size_t v = 0; v < points.size(); ++v) {
    const float c[3] = {points[v].x, points[v].y, points[v].z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = v == 0 ? c[k] : std::min(lo[k], c[k]);
      hi[k] = v == 0 ? c[k] : std::max(hi[k], c[k]);
    }
  }
  // Cells of about one block each, square over the axes that have extent (a flat grid is cut in two axes).
  const double wantedCells = std::max(1.0, static_cast<double>(numTriangles_) / kBlockTriangles);
  double extent[3], largest = 0.0;
  for (int k = 0; k < 3; ++k) {
    extent[k] = std::isfinite(double{hi[k]} - double{lo[k]}) ? double{hi[k]} - double{lo[k]} : 0.0;
    largest = std::max(largest, extent[k]);
  }
  double volume = 1.0;
  int spanned = 0;
  for (double e : extent)
    if (e > largest * 1e-3 && e > 0.0) {
      volume *= e;
      ++spanned;
    }
  int divisions[3] = {1, 1, 1};
  if (spanned > 0) {
    const double cell = std::pow(volume / wantedCells, 1.0 / spanned);
    for (int k = 0; k < 3; ++k)
      if (extent[k] > largest * 1e-3 && extent[k] > 0.0)
        divisions[k] = static_cast<int>(std::clamp(std::round(extent[k] / cell), 1.0, 1024.0));
  }
  const auto cellOf = [&](const Vec3f& p) {
    const float c[3] = {p.x, p.y, p.z};
    int index = 0;
    for (int k = 2; k >= 0; --k) {
      int i = 0;
      if (divisions[k] > 1) {
        const double at = (double{c[k]} - double{lo[k]}) / extent[k] * divisions[k];
        i = std::isfinite(at) ? static_cast<int>(std::clamp(at, 0.0, divisions[k] - 1.0)) : 0;
      }
      index = index * divisions[k] + i;
    }
    return index;
  };

  // Faces sorted by cell, in face order within a cell.
  const std::size_t numCells = static_cast<std::size_t>(divisions[0]) * divisions[1] * divisions[2];
  std::vector<int> faceCell(static_cast<std::size_t>(numFaces));
  std::vector<int> cellFirst(numCells + 1, 0);
  for (int f = 0; f < numFaces; ++f) {
    const int cell = cellOf(points[static_cast<std::size_t>(mesh.faceVertices(f)[0])]);
    faceCell[static_cast<std::size_t>(f)] = cell;
    ++cellFirst[static_cast<std::size_t>(cell) + 1];
  }
  for (std::size_t c = 0; c < numCells; ++c) cellFirst[c + 1] += cellFirst[c];
  std::vector<int> facesByCell(static_cast<std::size_t>(numFaces));
  {
    std::vector<int> next(cellFirst.begin(), cellFirst.end() - 1);
    for (int f = 0; f < numFaces; ++f) facesByCell[static_cast<std::size_t>(next[static_cast<std::size_t>(faceCell[static_cast<std::size_t>(f)])]++)] = f;
  }

  blockFirst_.assign(1, 0);
  blockTriangles_.clear();
  blockTriangles_.reserve(static_cast<std::size_t>(numTriangles_));
  const auto& offsets = triangulation.faceTriangleOffsets;
  for (std::size_t c = 0; c < numCells; ++c) {
    for (int i = cellFirst[c]; i < cellFirst[c + 1]; ++i) {
      const std::size_t f = static_cast<std::size_t>(facesByCell[static_cast<std::size_t>(i)]);
      const int count = offsets[f + 1] - offsets[f];
      const int inBlock = static_cast<int>(blockTriangles_.size()) - blockFirst_.back();
      if (inBlock > 0 && inBlock + count > kBlockTriangles) blockFirst_.push_back(static_cast<int>(blockTriangles_.size()));
      for (int t = offsets[f]; t < offsets[f + 1]; ++t) blockTriangles_.push_back(t);
    }
    // A block closes at the end of a cell once it is half full, so that blocks keep to their place.
    const int inBlock = static_cast<int>(blockTriangles_.size()) - blockFirst_.back();
    if (inBlock >= kBlockTriangles / 2) blockFirst_.push_back(static_cast<int>(blockTriangles_.size()));
  }
  if (static_cast<int>(blockTriangles_.size()) > blockFirst_.back()) blockFirst_.push_back(static_cast<int>(blockTriangles_.size()));

  // Runs of vertices to blocks, both passes visiting blocks in order so that a run lists each block once.
  const std::size_t numRuns = (static_cast<std::size_t>(numVertices_) + kRunVertices - 1) / kRunVertices;
  const auto& corners = triangulation.triangleVertices;
  std::vector<int> lastBlock(numRuns, -1);
  runBlockFirst_.assign(numRuns + 1, 0);
  const auto forEachRunOfBlock = [&](auto&& visit) {
    std::fill(lastBlock.begin(), lastBlock.end(), -1);
    for (std::size_t b = 0; b + 1 < blockFirst_.size(); ++b)
      for (int i = blockFirst_[b]; i < blockFirst_[b + 1]; ++i)
        for (int k = 0; k < 3; ++k) {
          const std::size_t run = static_cast<std::size_t>(corners[3 * static_cast<std::size_t>(blockTriangles_[static_cast<std::size_t>(i)]) + k]) / kRunVertices;
          if (lastBlock[run] == static_cast<int>(b)) continue;
          lastBlock[run] = static_cast<int>(b);
          visit(run, static_cast<int>(b));
        }
  };
  forEachRunOfBlock([&](std::size_t run, int) { ++runBlockFirst_[run + 1]; });
  for (std::size_t r = 0; r < numRuns; ++r) runBlockFirst_[r + 1] += runBlockFirst_[r];
  runBlocks_.assign(static_cast<std::size_t>(runBlockFirst_.back()), 0);
  std::vector<int> next(runBlockFirst_.begin(), runBlockFirst_.end() - 1);
  forEachRunOfBlock([&](std::size_t run, int b) { runBlocks_[static_cast<std::size_t>(next[run]++)] = b; });
}

// Commits block b as its points are now, its corners first written from `triangulation` when given (a
// refit: faces on moved points may have been cut anew), and takes its box from the BVH made.
bool Accelerator::commitBlock(std::size_t b, const Triangulation* triangulation) {
  Block& block = blocks_[b];
  if (triangulation != nullptr) {
    const auto& corners = triangulation->triangleVertices;
    auto* written = static_cast<unsigned*>(rtcGetGeometryBufferData(block.triangles, RTC_BUFFER_TYPE_INDEX, 0));
    bool recut = false;
    for (int i = blockFirst_[b]; i < blockFirst_[b + 1]; ++i) {
      const std::size_t t = static_cast<std::size_t>(blockTriangles_[static_cast<std::size_t>(i)]);
      unsigned* slot = written + 3 * static_cast<std::size_t>(i - blockFirst_[b]);
      for (std::size_t k = 0; k < 3; ++k) {
        const unsigned v = static_cast<unsigned>(corners[3 * t + k]);
        recut = recut || slot[k] != v;
        slot[k] = v;
      }
    }
    if (recut) rtcUpdateGeometryBuffer(block.triangles, RTC_BUFFER_TYPE_INDEX, 0);
  }
  rtcUpdateGeometryBuffer(block.triangles, RTC_BUFFER_TYPE_VERTEX, 0);
  rtcCommitGeometry(block.triangles);
  rtcCommitScene(block.scene);
  rtcCommitGeometry(block.instance);
  RTCBounds box;
  rtcGetSceneBounds(block.scene, &box);
  block.lo[0] = box.lower_x, block.lo[1] = box.lower_y, block.lo[2] = box.lower_z;
  block.hi[0] = box.upper_x, block.hi[1] = box.upper_y, block.hi[2] = box.upper_z;
  block.committed = true;
  return rtcGetDeviceError(device().handle) == RTC_ERROR_NONE;
}

// Commits up to `most` pending blocks; once all are, the scene too, and none is pending any more.
bool Accelerator::commitSomePending(std::size_t most, const Triangulation& triangulation, std::string* error) {
  std::size_t done = 0;
  for (const int b : pending_) {
    Block& block = blocks_[static_cast<std::size_t>(b)];
    if (block.committed) continue;
    if (done == most) return true;
    if (!commitBlock(static_cast<std::size_t>(b), &triangulation)) {
      free();
      return fail(error, "cannot refit the ray-cast accelerator");
    }
    ++done;
  }
  rtcCommitScene(scene_);
  if (rtcGetDeviceError(device().handle) != RTC_ERROR_NONE) {
    free();
    return fail(error, "cannot refit the ray-cast accelerator");
  }
  for (const int b : pending_) blocks_[static_cast<std::size_t>(b)].pending = false;
  pending_.clear();
  return true;
}

bool Accelerator::commitPending(const Mesh& mesh, std::string* error) {
  if (!prepare(mesh, params_, error)) return false;
  return pending_.empty() || commitSomePending(pending_.size(), mesh.triangulation(), error);
}

const float* Accelerator::chunkBoxes(int block, const Mesh& mesh) const {
  const Block& b = blocks_[static_cast<std::size_t>(block)];
  if (b.chunksMade) return b.chunks.data();
  const auto& corners = mesh.triangulation().triangleVertices;
  const Vec3f* points = mesh.points().data();
  const int first = blockFirst_[static_cast<std::size_t>(block)], end = blockFirst_[static_cast<std::size_t>(block) + 1];
  constexpr float kFar = std::numeric_limits<float>::infinity();
  b.chunks.clear();
  for (int chunk = first; chunk < end; chunk += kChunkTriangles) {
    float lo[3] = {kFar, kFar, kFar}, hi[3] = {-kFar, -kFar, -kFar};
    for (int i = chunk; i < std::min(end, chunk + kChunkTriangles); ++i) {
      const std::size_t t = static_cast<std::size_t>(blockTriangles_[static_cast<std::size_t>(i)]);
      for (std::size_t k = 0; k < 3; ++k) {
        const Vec3f& p = points[corners[3 * t + k]];
        lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y), lo[2] = std::min(lo[2], p.z);
        hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y), hi[2] = std::max(hi[2], p.z);
      }
    }
    b.chunks.insert(b.chunks.end(), {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]});
  }
  b.chunksMade = true;
  return b.chunks.data();
}

void Accelerator::pendingBox(int block, float lo[3], float hi[3]) const {
  const Block& b = blocks_[static_cast<std::size_t>(block)];
  for (int k = 0; k < 3; ++k) lo[k] = b.lo[k], hi[k] = b.hi[k];
}

bool Accelerator::refit(const Mesh& mesh, std::string* error) {
  const auto start = Clock::now();
  const Triangulation& triangulation = mesh.triangulation();
  if (static_cast<int>(triangulation.triangleFaces.size()) != numTriangles_) return build(mesh, error);

  // The points that moved, copied into the blocks' points; the blocks on their runs are stale, and their
  // boxes grow to hold the new points (a box need only hold the block). The mesh tells which points were
  // written since this accelerator saw it, a mask per run of them; else every run is compared whole.
  const Vec3f* points = mesh.points().data();
  float* kept = points_.data();
  touched_.assign(blocks_.size(), 0);
  std::vector<std::size_t> stale;
  const std::size_t numVertices = static_cast<std::size_t>(numVertices_);
  const auto follow = [&](std::size_t r, std::uint64_t written) {
    const std::size_t first = r * kRunVertices;
    constexpr float kFar = std::numeric_limits<float>::infinity();
    float lo[3] = {kFar, kFar, kFar}, hi[3] = {-kFar, -kFar, -kFar};
    bool moved = false;
    for (std::uint64_t bits = written; bits != 0; bits &= bits - 1) {
      const std::size_t v = first + static_cast<std::size_t>(__builtin_ctzll(bits));
      if (v >= numVertices) break;
      const float c[3] = {points[v].x, points[v].y, points[v].z};
      if (std::memcmp(kept + 3 * v, c, sizeof c) == 0) continue;
      std::memcpy(kept + 3 * v, c, sizeof c);
      moved = true;
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
    if (!moved) return;
    for (int i = runBlockFirst_[r]; i < runBlockFirst_[r + 1]; ++i) {
      const std::size_t b = static_cast<std::size_t>(runBlocks_[static_cast<std::size_t>(i)]);
      if (touched_[b] == 0) stale.push_back(b);
      touched_[b] = 1;
      Block& block = blocks_[b];
      for (int k = 0; k < 3; ++k) block.lo[k] = std::min(block.lo[k], lo[k]), block.hi[k] = std::max(block.hi[k], hi[k]);
    }
  };
  std::vector<int> movedRuns;
  std::vector<std::uint64_t> movedPoints;
  if (mesh.pointRunsMovedSince(topologyVersion_, geometryVersion_, movedRuns, &movedPoints)) {
    for (std::size_t i = 0; i < movedRuns.size(); ++i) follow(static_cast<std::size_t>(movedRuns[i]), movedPoints[i]);
  } else {
    for (std::size_t r = 0; r * kRunVertices < numVertices; ++r) {
      const std::size_t first = r * kRunVertices;
      const std::size_t count = std::min<std::size_t>(kRunVertices, numVertices - first);
      if (std::memcmp(kept + 3 * first, points + first, count * sizeof(Vec3f)) != 0) follow(r, ~std::uint64_t{0});
    }
  }

  // Only a face whose points moved can be cut anew, and its triangles are all in one stale block: their
  // corners are written when the block is committed (the casts read them from the mesh till then).
  for (const std::size_t b : stale) {
    Block& block = blocks_[b];
    block.committed = false;
    block.chunksMade = false;
    if (!block.pending) pending_.push_back(static_cast<int>(b));
    block.pending = true;
  }
  std::sort(pending_.begin(), pending_.end());
  // Few blocks stay pending for the casts to test directly; the commit waits until the points rest.
  if (pending_.size() > kMostPendingBlocks) {
    if (!commitSomePending(pending_.size(), triangulation, error)) return false;
  } else if (!stale.empty()) {
    lastMove_ = Clock::now();
  }

  geometryVersion_ = mesh.geometryVersion();
  lastRefitBlocks_ = static_cast<int>(stale.size());
  lastMilliseconds_ = millisecondsSince(start);
  lastWasRefit_ = true;
  ++refits_;
  ++counters().refits;
  counters().milliseconds += lastMilliseconds_;
  return true;
}

void Accelerator::free() {
  if (scene_ != nullptr) rtcReleaseScene(scene_);
  for (Block& block : blocks_)
    if (block.scene != nullptr) rtcReleaseScene(block.scene);
  scene_ = nullptr;
  blocks_.clear();
  pending_.clear();
  topologyVersion_ = geometryVersion_ = 0;
  numVertices_ = 0;
  numTriangles_ = 0;
  owners_ = {};
  blockFirst_ = {};
  blockTriangles_ = {};
  runBlockFirst_ = {};
  runBlocks_ = {};
  points_ = {};
  touched_ = {};
}

std::string Accelerator::info() const {
  if (scene_ == nullptr) return {};
  int x = params_.divisionsX, y = params_.divisionsY, z = params_.divisionsZ;
  if (params_.autoGrid) {
    RTCBounds box;
    rtcGetSceneBounds(scene_, &box);
    autoGridDivisions(box, numTriangles_, x, y, z);
  }
  char text[200];
  std::snprintf(text, sizeof text, "Mesh accelerator: grid %dx%dx%d%s, %d triangles, %s in %.3g ms", x, y, z,
                params_.autoGrid ? " (auto)" : "", numTriangles_, lastWasRefit_ ? "refit" : "built",
                lastMilliseconds_);
  return text;
}

std::string globalAcceleratorsInfo() {
  int cached = 0;
  long long triangles = 0;
  for (const Accelerator* a : registry()) {
    if (!a->isCached()) continue;
    ++cached;
    triangles += a->numTriangles();
  }
  const GlobalCounters& c = counters();
  char text[200];
  std::snprintf(text, sizeof text,
                "Mesh accelerators: %d cached, %lld triangles; %d built, %d refit, %.3g ms since last clear",
                cached, triangles, c.builds, c.refits, c.milliseconds);
  return text;
}

void clearGlobalAcceleratorInfo() { counters() = GlobalCounters{}; }

void freeAllAccelerators() {
  for (Accelerator* a : registry()) a->free();
}

}  // namespace loom::mesh
