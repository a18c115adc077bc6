#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"

// Opaque Embree handle, so that users of this header need not see Embree's headers.
typedef struct RTCSceneTy* RTCScene;

namespace loom::mesh {

// The parameters a caller passes to ask for an accelerated cast: a uniform grid of given divisions, or one
// sized from the mesh. The accelerator is an Embree BVH whatever the grid; the divisions only show in the
// info text, so that callers that report them see what they asked for.
struct AccelParams {
  bool autoGrid = true;
  int divisionsX = 0, divisionsY = 0, divisionsZ = 0;

  static AccelParams uniformGrid(int x, int y, int z) { return {false, x, y, z}; }
  static AccelParams autoUniformGrid() { return {}; }
};

// A ray-cast accelerator for one mesh: an Embree BVH over the mesh's triangles, plus the tables that turn
// Embree's triangle ids back into (face, triangle within the face).
//
// Ownership: whoever owns the mesh keeps one Accelerator beside it (the mesh shape keeps one per shape,
// for example a std::unique_ptr<Accelerator> member) and hands it to the accelerated casts of raycast.h.
// The Accelerator does not hold the mesh; it remembers the topology and geometry versions it was built
// for. The first accelerated cast builds it; later casts on the same versions reuse it; after the points
// moved (same topology, same triangles) the next cast refits the BVH in place; after a topology change it
// is rebuilt. So a stale accelerator is never used: it is brought up to date first. free() drops it.
//
// Every live Accelerator is listed in a process-wide registry for globalAcceleratorsInfo(). One Embree
// device serves the whole process. Not thread-safe, like the rest of the kernel.
class Accelerator {
 public:
  Accelerator();
  ~Accelerator();
  Accelerator(const Accelerator&) = delete;
  Accelerator& operator=(const Accelerator&) = delete;

  // Makes the BVH current for `mesh`: builds, refits or keeps it. Returns false (and says why) only when
  // Embree fails; the accelerator is then left empty.
  bool prepare(const Mesh& mesh, const AccelParams& params, std::string* error = nullptr);

  bool isCached() const { return scene_ != nullptr; }
  // Whether the cached BVH was made for exactly this mesh state (no refit or rebuild needed).
  bool isCurrent(const Mesh& mesh) const;
  // A one-line description while cached ("Mesh accelerator: grid 10x10x10, 12 triangles, built in 0.1 ms"),
  // empty otherwise.
  std::string info() const;
  void free();

  // For the casts: valid after a successful prepare(). Embree's primitive ids are the mesh's triangle
  // ids (Mesh::triangulation()).
  RTCScene scene() const { return scene_; }
  int numTriangles() const { return numTriangles_; }
  // The face of a triangle and its number within the face, from one table entry: a cast that has just
  // found the triangle pays for one cache miss here, not two.
  void triangleOwner(int triangle, int& face, int& withinFace) const {
    const Owner& o = owners_[static_cast<std::size_t>(triangle)];
    face = o.face;
    withinFace = o.withinFace;
  }

  // How many times this accelerator was built from scratch and refit, for tests and the info text.
  int buildCount() const { return builds_; }
  int refitCount() const { return refits_; }

 private:
  bool build(const Mesh& mesh, std::string* error);
  bool refit(const Mesh& mesh, std::string* error);

  struct Owner {
    int face;
    int withinFace;
  };

  RTCScene scene_ = nullptr;
  std::uint64_t topologyVersion_ = 0;
  std::uint64_t geometryVersion_ = 0;
  int numVertices_ = 0;
  int numTriangles_ = 0;
  std::vector<Owner> owners_;
  AccelParams params_;  // of the last prepare(), for the info text
  double lastMilliseconds_ = 0.0;
  bool lastWasRefit_ = false;
  int builds_ = 0;
  int refits_ = 0;
};

// One line per process: how many accelerators are cached, their triangles, and the builds and refits (with
// their time) since the last clearGlobalAcceleratorInfo().
std::string globalAcceleratorsInfo();
// Resets the build and refit counters of globalAcceleratorsInfo(); cached accelerators stay cached.
void clearGlobalAcceleratorInfo();
// Frees every cached accelerator of the process (a new scene, for example).
void freeAllAccelerators();

}  // namespace loom::mesh
