/*
 * Two edits of one UV set. editUvs transforms chosen UV coordinates in place and keeps every
 * face's ids. unitizeUvs gives chosen faces fresh UVs on the unit square and drops old ones that
 * no face uses any more. Both read the set into working arrays and write them back in one call.
 */
#include "mesh/uvops/uv_edit.h"

#include <cmath>

#include "mesh/mesh.h"
#include "mesh/uvops/uv_arrays.h"

namespace loom::mesh {

using namespace uvops_detail;

bool editUvs(Mesh& mesh, const std::vector<int>& uvs, const UvEdit& edit, const std::string& uvSet,
             std::string* error) {
  const int set = findUvSetOrFail(mesh, uvSet, error);
  if (set < 0) return false;
  if (!checkIds(uvs, mesh.uvSet(set).numUvs(), "UV", error)) return false;
  if (!allFinite({edit.moveU, edit.moveV, edit.pivotU, edit.pivotV, edit.scaleU, edit.scaleV, edit.angleDegrees}))
    return fail(error, "UV edits take finite values only");

  UvArrays arrays = readUvArrays(mesh, set);
  const double angle = edit.angleDegrees * M_PI / 180.0;
  const double c = std::cos(angle), s = std::sin(angle);
  // sortedUnique makes a repeated id move only once. Example: pivot (0,0), scale 1, 90°, u = 1, v
  // = 0 gives su = 1 and sv = 0, so u becomes cos 90° ≈ 0 and v becomes 1.
  for (int id : sortedUnique(uvs)) {
    double& u = arrays.u[at(id)];
    double& v = arrays.v[at(id)];
    const double su = (u - edit.pivotU) * edit.scaleU, sv = (v - edit.pivotV) * edit.scaleV;
    u = edit.pivotU + c * su - s * sv;
    v = edit.pivotV + s * su + c * sv;
    if (edit.relative) {
      u += edit.moveU;
      v += edit.moveV;
    } else {
      // An absolute move overwrites only the flagged coordinate; the other one keeps its scaled
      // and rotated value.
      if (edit.setU) u = edit.moveU;
      if (edit.setV) v = edit.moveV;
    }
  }
  // Only values changed, so the write does not check the ids again.
  arrays.ids = UvArrays::Ids::kAsRead;
  return writeUvArrays(mesh, std::move(arrays), error);
}

namespace {

// Corner k of n on the unit square: its corners for triangles and quads, the inscribed circle beyond.
Vec2d unitCorner(int k, int n) {
  static const Vec2d square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // A triangle's third corner takes the square's fourth corner, (0,1), so (1,1) goes unused.
  if (n == 3) return k == 2 ? square[3] : square[k];
  if (n == 4) return square[k];
  // The circle starts at -135°, toward the lower left, and steps counter-clockwise by 360°/n; for
  // n = 8 and k = 0 the corner is about (0.146, 0.146).
  const double a = -0.75 * M_PI + 2.0 * M_PI * k / n;
  return {0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)};
}

}  // namespace

bool unitizeUvs(Mesh& mesh, const std::vector<int>& faces, const std::string& uvSet, std::string* error) {
  if (!checkIds(faces, mesh.numFaces(), "face", error)) return false;
  // All work is done on a copy, so a refused set or write leaves the caller's mesh as it was; the
  // copy replaces it only at the end.
  Mesh draft = mesh;
  const int set = resolveUvSet(draft, uvSet, true, error);
  if (set < 0) return false;
  UvArrays arrays = readUvArrays(draft, set);
  std::vector<int> old;
  for (int f : sortedUnique(faces)) {
    const int first = draft.faceOffset(f), n = draft.faceVertexCount(f);
    for (int k = 0; k < n; ++k) {
      // The old id is -1 for an unmapped face, and removeOrphanUvs ignores negative candidates.
      // Each corner gets a new UV of its own, shared with no other corner.
      old.push_back(arrays.corners[at(first + k)]);
      const Vec2d p = unitCorner(k, n);
      arrays.corners[at(first + k)] = arrays.addUv(p.x, p.y);
    }
  }
  removeOrphanUvs(arrays, old);
  // ids is still kAny, so every id is checked on the write.
  if (!writeUvArrays(draft, arrays, error)) return false;
  mesh = std::move(draft);
  return true;
}

}  // namespace loom::mesh
