#include "mesh/accelerator.h"

#include "mesh/triangulation.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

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
  if (isCurrent(mesh)) return true;  // the common case: keep it cheap, every accelerated cast comes here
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
  // Dynamic: only then does Embree honour the refit quality below (measured: a refit of 1M triangles takes
  // a third of a build with it, as long as a build without).
  rtcSetSceneFlags(scene, RTC_SCENE_FLAG_ROBUST | RTC_SCENE_FLAG_DYNAMIC | RTC_SCENE_FLAG_CONTEXT_FILTER_FUNCTION);

  RTCGeometry geometry = rtcNewGeometry(dev, RTC_GEOMETRY_TYPE_TRIANGLE);
  if (geometry == nullptr) {
    rtcReleaseScene(scene);
    return fail(error, "cannot create the ray-cast geometry");
  }
  // Refit quality: moving points later only updates the boxes instead of rebuilding the tree.
  rtcSetGeometryBuildQuality(geometry, RTC_BUILD_QUALITY_REFIT);
  const std::size_t numVertices = static_cast<std::size_t>(mesh.numVertices());
  const std::size_t numTriangles = triangulation.triangleFaces.size();
  auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0,
                                                               RTC_FORMAT_FLOAT3, sizeof(Vec3f), numVertices));
  auto* triangles = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
      geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), numTriangles));
  if ((vertices == nullptr && numVertices > 0) || (triangles == nullptr && numTriangles > 0)) {
    rtcReleaseGeometry(geometry);
    rtcReleaseScene(scene);
    return fail(error, "cannot allocate the ray-cast buffers");
  }
  if (numVertices > 0) std::memcpy(vertices, mesh.points().data(), numVertices * sizeof(Vec3f));
  if (numTriangles > 0)
    std::memcpy(triangles, triangulation.triangleVertices.data(), numTriangles * 3 * sizeof(unsigned));
  rtcCommitGeometry(geometry);
  rtcAttachGeometry(scene, geometry);
  rtcReleaseGeometry(geometry);
  rtcCommitScene(scene);
  if (rtcGetDeviceError(dev) != RTC_ERROR_NONE) {
    rtcReleaseScene(scene);
    return fail(error, "cannot build the ray-cast accelerator");
  }

  scene_ = scene;
  topologyVersion_ = mesh.topologyVersion();
  geometryVersion_ = mesh.geometryVersion();
  numVertices_ = mesh.numVertices();
  numTriangles_ = static_cast<int>(numTriangles);
  owners_.resize(numTriangles);
  for (std::size_t t = 0; t < numTriangles; ++t) {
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

bool Accelerator::refit(const Mesh& mesh, std::string* error) {
  const auto start = Clock::now();
  // A concave face's triangles may change when its points move; Embree's refit keeps the primitives, so
  // new triangles mean a rebuild.
  const std::vector<int>& corners = mesh.triangulation().triangleVertices;
  RTCGeometry geometry = rtcGetGeometry(scene_, 0);
  const void* triangles = rtcGetGeometryBufferData(geometry, RTC_BUFFER_TYPE_INDEX, 0);
  if (static_cast<int>(corners.size()) != 3 * numTriangles_ ||
      (numTriangles_ > 0 && std::memcmp(triangles, corners.data(), corners.size() * sizeof(int)) != 0))
    return build(mesh, error);

  auto* vertices = static_cast<float*>(rtcGetGeometryBufferData(geometry, RTC_BUFFER_TYPE_VERTEX, 0));
  if (vertices != nullptr && numVertices_ > 0)
    std::memcpy(vertices, mesh.points().data(), static_cast<std::size_t>(numVertices_) * sizeof(Vec3f));
  rtcUpdateGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0);
  rtcCommitGeometry(geometry);
  rtcCommitScene(scene_);
  if (rtcGetDeviceError(device().handle) != RTC_ERROR_NONE) {
    free();
    return fail(error, "cannot refit the ray-cast accelerator");
  }

  geometryVersion_ = mesh.geometryVersion();
  lastMilliseconds_ = millisecondsSince(start);
  lastWasRefit_ = true;
  ++refits_;
  ++counters().refits;
  counters().milliseconds += lastMilliseconds_;
  return true;
}

void Accelerator::free() {
  if (scene_ != nullptr) rtcReleaseScene(scene_);
  scene_ = nullptr;
  topologyVersion_ = geometryVersion_ = 0;
  numVertices_ = 0;
  numTriangles_ = 0;
  owners_ = {};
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
