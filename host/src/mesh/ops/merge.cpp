/*
 * Welds on a copy and moves the copy into place only when mergeVertices reports at least one
 * vertex removed, so a refused call or a weld that finds nothing leaves the mesh as it was. With
 * alwaysMerge and exactly two distinct vertices, both are first moved to their shared midpoint and
 * then welded at distance zero, since they now coincide.
 */
#include "mesh/ops/merge.h"

#include <cmath>

#include "mesh/mesh_edits.h"
#include "mesh/ops/rebuild.h"

namespace loom::mesh::ops {

bool weldVertices(Mesh& mesh, const std::vector<int>* vertices, const MergeOptions& options, int* removed,
                  std::string* error) {
  if (vertices && !checkIds(*vertices, mesh.numVertices(), "vertex", error)) return false;
  if (!std::isfinite(options.distance) || options.distance < 0.0f) {
    sayError(error, "the merge distance must be a finite number of at least 0");
    return false;
  }
  Mesh next = mesh;
  float distance = options.distance;
  if (options.alwaysMerge && vertices && vertices->size() == 2 && (*vertices)[0] != (*vertices)[1]) {
    const Vec3d mid = (Vec3d(next.point((*vertices)[0])) + Vec3d(next.point((*vertices)[1]))) * 0.5;
    next.setPoint((*vertices)[0], toFloat(mid));
    next.setPoint((*vertices)[1], toFloat(mid));
    distance = 0.0f;
  }
  const int count = mergeVertices(next, distance, vertices);
  if (removed) *removed = count;
  if (count > 0) mesh = std::move(next);
  return true;
}

}  // namespace loom::mesh::ops
