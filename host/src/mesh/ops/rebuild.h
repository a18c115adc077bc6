#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh::ops {

// The modelling operations write their result as a list of new faces over the old vertices plus any new
// ones, saying for each corner which old corner it stands for (if any); `finish` then builds the mesh and
// carries across what the old mesh had:
// - UVs: every UV set keeps all its UVs; a corner copied from an old corner keeps its UV ids, a new corner
//   takes the UV the operation gives it; a face left with an unmapped corner in a set is unmapped there.
// - User normals follow the corners copied from old ones; face colours follow the face an operation names.
// - Edge smoothing and creases follow an edge whose two ends are old vertices joined by an old edge, or
//   whose old edge the operation names (a piece of a split edge); flags set explicitly win over both.
// - Old vertices that no face uses any more are removed (those that had no face before are kept); the
//   others keep their ids, and new vertices follow in the order they were added, which `finish` reports.
// Everything is linear in the size of the mesh.
class Rebuild {
 public:
  explicit Rebuild(const Mesh& old);

  const Mesh& old() const { return old_; }
  int numPoints() const { return static_cast<int>(points_.size()); }
  int addPoint(const Vec3f& p);
  Vec3f& point(int v) { return points_[static_cast<std::size_t>(v)]; }

  // Faces: beginFace, then one addCorner per corner. `fromFace` passes its colour on (-1: none).
  void beginFace(int fromFace);
  // `fromCorner` is the old face-vertex whose UVs and user normal the corner keeps (-1: none).
  void addCorner(int vertex, int fromCorner);
  // Copies old face f, or the old faces [first, end), as they are.
  void copyFace(int f);
  void copyFaces(int first, int end);
  int numFaces() const { return static_cast<int>(counts_.size()); }

  // UVs in set i (the old mesh's order): a new UV, and the UV of the corner last added.
  int numUvSets() const { return static_cast<int>(uvU_.size()); }
  int addUv(int set, float u, float v);
  void setCornerUv(int set, int uv);
  // The value of a UV (old or added) in a set.
  float uvU(int set, int uv) const { return uvU_[static_cast<std::size_t>(set)][static_cast<std::size_t>(uv)]; }
  float uvV(int set, int uv) const { return uvV_[static_cast<std::size_t>(set)][static_cast<std::size_t>(uv)]; }
  // The UV of an old corner in a set, or false when it is unmapped.
  bool oldUv(int set, int corner, float& u, float& v) const;

  // Edge flags between two vertices of the result (in the ids used here).
  void setHard(int a, int b, bool hard);
  void setCrease(int a, int b, float crease);
  void inheritEdge(int a, int b, int oldEdge);
  // Edges between vertices of the result whose hardness follows from the angle between their two faces
  // (in degrees): hard above it. Edges of one face, or between faces without area, are left soft.
  void hardenByAngle(int a, int b, double smoothingAngleDegrees);

  // Builds the result into `out` (untouched on failure, with the reason in *error); once, as it hands the
  // draft's arrays on. `newVertexIds`, when
  // given, gets the final id of every vertex used here (old and new), -1 for removed ones.
  bool finish(Mesh& out, std::string* error, std::vector<int>* newVertexIds = nullptr);

 private:
  static std::uint64_t key(int a, int b);

  const Mesh& old_;
  int numOld_ = 0;
  bool trackCorners_ = false, trackFaces_ = false;  // only a mesh with user normals or colours needs them
  std::vector<Vec3f> points_;
  std::vector<int> counts_, connects_, cornerFrom_, faceFrom_;
  std::vector<std::vector<float>> uvU_, uvV_;
  std::vector<std::vector<int>> cornerUvs_;  // per set, per new corner
  std::unordered_map<std::uint64_t, std::uint8_t> hard_;
  std::unordered_map<std::uint64_t, float> crease_;
  std::unordered_map<std::uint64_t, int> inherit_;
  std::unordered_map<std::uint64_t, double> byAngle_;
};

// Shared input checks: a non-empty list of ids in [0, count), naming the kind in the error.
bool checkIds(const std::vector<int>& ids, int count, const char* kind, std::string* error);
void sayError(std::string* error, std::string text);

// The unit normal of a polygon given by points (Newell's method); zero when it has no area.
Vec3d polygonNormal(const std::vector<Vec3d>& points);
Vec3d faceNormal(const Mesh& mesh, int f);
Vec3d faceCentre(const Mesh& mesh, int f);

}  // namespace loom::mesh::ops
