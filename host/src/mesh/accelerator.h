#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"

// Opaque Embree handles, so that users of this header need not see Embree's headers.
typedef struct RTCSceneTy* RTCScene;
typedef struct RTCGeometryTy* RTCGeometry;

namespace loom::mesh {

struct Triangulation;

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
// Embree's hits back into mesh triangles and those into (face, triangle within the face).
//
// Ownership: whoever owns the mesh keeps one Accelerator beside it (the mesh shape keeps one per shape,
// for example a std::unique_ptr<Accelerator> member) and hands it to the accelerated casts of raycast.h.
// The Accelerator does not hold the mesh; it remembers the topology and geometry versions it was built
// for. The first accelerated cast builds it; later casts on the same versions reuse it; after the points
// moved (same topology, same triangles) the next cast refits it; after a topology change it is rebuilt.
// So a stale accelerator is never used: it is brought up to date first. free() drops it.
//
// The triangles are held in blocks of a few thousand, each a small BVH of its own (an Embree scene
// instanced once, unmoved, in the scene the casts use), gathered by place: the faces whose first corner
// falls in one cell of a grid over the mesh, each face whole in one block. All blocks share one copy of
// the points. A refit compares that copy with the mesh's points a run of vertices at a time and commits
// again only the blocks with a triangle on a moved point: a stroke that moved a few thousand vertices of
// a dense mesh refits a few blocks, not the whole mesh. A face whose points did not move keeps its
// triangles, so only those blocks can have triangles cut anew.
//
// Committing a block costs about as much as building it, too much for the cast right after a stroke's
// step. So a refit that moved few blocks commits none: it marks them pending, with a box that holds
// their triangles wherever the points went. Casts skip the pending blocks in the scene and test the
// triangles of those whose box they meet directly, a chunk of 64 at a time behind its own box
// (raycast.cpp); every ray hit's param and weights are
// worked out from the mesh's points by one routine, wherever the triangle was found, so the answers are
// those of a fresh build. Once the points have rested for a while the pending blocks are committed a few
// at a time, then the scene; a refit that moved many blocks, or leaves too many pending, commits them all
// at once, as a build would.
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

  // For the casts: valid after a successful prepare(). A hit names its block (the instance id) and the
  // triangle within the block; meshTriangle() turns them into the mesh's triangle id
  // (Mesh::triangulation()).
  RTCScene scene() const { return scene_; }
  int numTriangles() const { return numTriangles_; }
  int meshTriangle(unsigned block, unsigned primitive) const {
    return blockTriangles_[static_cast<std::size_t>(blockFirst_[block]) + primitive];
  }
  // The face of a triangle and its number within the face, from one table entry: a cast that has just
  // found the triangle pays for one cache miss here, not two.
  void triangleOwner(int triangle, int& face, int& withinFace) const {
    const Owner& o = owners_[static_cast<std::size_t>(triangle)];
    face = o.face;
    withinFace = o.withinFace;
  }

  // How many times this accelerator was built from scratch and refit, for tests and the info text; and how
  // many blocks the last refit committed again, of how many.
  int buildCount() const { return builds_; }
  int refitCount() const { return refits_; }
  int lastRefitBlocks() const { return lastRefitBlocks_; }
  int numBlocks() const { return static_cast<int>(blocks_.size()); }

  // The blocks whose points moved since they were last committed, ascending; the scene's answers from them
  // are stale. Their mesh triangles are [blockTrianglesBegin(b), blockTrianglesEnd(b)), in the box
  // pendingBox(b) gives.
  const std::vector<int>& pendingBlocks() const { return pending_; }
  bool isPending(unsigned block) const { return blocks_[block].pending; }
  void pendingBox(int block, float lo[3], float hi[3]) const;
  const int* blockTrianglesBegin(int block) const { return blockTriangles_.data() + blockFirst_[static_cast<std::size_t>(block)]; }
  const int* blockTrianglesEnd(int block) const { return blockTriangles_.data() + blockFirst_[static_cast<std::size_t>(block) + 1]; }
  // The boxes of a pending block's triangles, kChunkTriangles at a time in the order blockTriangles gives
  // them (per chunk: lowest x, y, z, then highest), as they lie in `mesh` (the mesh last prepared for).
  // Made on first use after the block moved, so that the casts that follow test few triangles each.
  static constexpr int kChunkTriangles = 64;
  const float* chunkBoxes(int block, const Mesh& mesh) const;
  // Brings the accelerator up to date for `mesh` and commits every pending block and the scene now. False
  // (and the accelerator freed) only when Embree fails.
  bool commitPending(const Mesh& mesh, std::string* error = nullptr);
  // How long the points must rest before pending blocks are committed (by the casts that follow); tests
  // hold blocks pending with an infinite delay.
  void setCommitDelay(double milliseconds) { commitDelayMilliseconds_ = milliseconds; }

 private:
  bool build(const Mesh& mesh, std::string* error);
  bool refit(const Mesh& mesh, std::string* error);
  void groupIntoBlocks(const Mesh& mesh);
  bool commitBlock(std::size_t b, const Triangulation* triangulation);
  bool commitSomePending(std::size_t most, const Triangulation& triangulation, std::string* error);

  struct Owner {
    int face;
    int withinFace;
  };
  struct Block {
    RTCScene scene = nullptr;
    RTCGeometry triangles = nullptr;  // owned by the block's scene
    RTCGeometry instance = nullptr;   // owned by the accelerator's scene
    bool pending = false;             // moved since the scene was last committed with it
    bool committed = true;            // its own BVH holds its triangles as they are
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};  // holds its triangles (once committed, as they are)
    mutable std::vector<float> chunks;           // of a pending block: see chunkBoxes()
    mutable bool chunksMade = false;
  };

  RTCScene scene_ = nullptr;
  std::uint64_t topologyVersion_ = 0;
  std::uint64_t geometryVersion_ = 0;
  int numVertices_ = 0;
  int numTriangles_ = 0;
  std::vector<Owner> owners_;
  std::vector<Block> blocks_;
  std::vector<int> blockFirst_;        // numBlocks + 1: block b holds blockTriangles_[first[b], first[b+1])
  std::vector<int> blockTriangles_;    // the mesh triangles of each block, ascending
  std::vector<int> runBlockFirst_;     // per run of vertices: its blocks are runBlocks_[first[r], first[r+1])
  std::vector<int> runBlocks_;         // the blocks with a triangle on a vertex of the run
  std::vector<float> points_;          // the points as the blocks last saw them, shared by all of them
  std::vector<int> touched_;           // scratch of a refit: the last refit that touched each block
  std::vector<int> pending_;           // the pending blocks, ascending
  std::chrono::steady_clock::time_point lastMove_;  // of the last refit that left blocks pending
  double commitDelayMilliseconds_ = 100.0;
  AccelParams params_;  // of the last prepare(), for the info text
  double lastMilliseconds_ = 0.0;
  bool lastWasRefit_ = false;
  int builds_ = 0;
  int refits_ = 0;
  int lastRefitBlocks_ = 0;
};

// One line per process: how many accelerators are cached, their triangles, and the builds and refits (with
// their time) since the last clearGlobalAcceleratorInfo().
std::string globalAcceleratorsInfo();
// Resets the build and refit counters of globalAcceleratorsInfo(); cached accelerators stay cached.
void clearGlobalAcceleratorInfo();
// Frees every cached accelerator of the process (a new scene, for example).
void freeAllAccelerators();

}  // namespace loom::mesh
