#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/span.h"
#include "mesh/vec3.h"

namespace loom::mesh {

class Mesh;

// Every face cut into triangles, for ray casts and drawing. A face of n corners gives n - 2 triangles, in
// a stable order: a fan from corner 0 when the face is convex, ear clipping (ears taken in corner order)
// when it is not. Triangles keep the winding of their face. Corners are stored as the face's local corner
// numbers (0..n-1) so per-face-vertex data (UVs, normals) can be looked up; vertex ids are stored too.
struct Triangulation {
  std::vector<int> faceTriangleOffsets;  // numFaces + 1: triangles of face f are [offsets[f], offsets[f+1])
  std::vector<int> triangleFaces;        // the face of each triangle
  std::vector<int> triangleCorners;      // 3 per triangle: local corner numbers in the face
  std::vector<int> triangleVertices;     // 3 per triangle: vertex ids
};

Triangulation triangulate(const Mesh& mesh);

// The triangulation of `mesh` after its points moved, given the one from before (same faces). Point moves
// cannot change a triangle, nor the number of triangles of any face; a face of four or more corners is cut
// again and compared with its old triangles (a convex face that stays convex gives the same fan). Returns
// `earlier` itself when no face changed (one pass, nothing allocated), else a copy with the changed faces
// rewritten.
std::shared_ptr<const Triangulation> retriangulate(const Mesh& mesh, const std::shared_ptr<const Triangulation>& earlier);

// The same, when only the given points moved, as Mesh::pointRunsMovedSince tells them: the runs
// (ascending) and, per run, a bit per moved point. Only the faces of four or more corners on those points
// are cut again. Needs the mesh's adjacency.
std::shared_ptr<const Triangulation> retriangulateAround(const Mesh& mesh,
                                                         const std::shared_ptr<const Triangulation>& earlier,
                                                         const std::vector<int>& runs,
                                                         const std::vector<std::uint64_t>& moved);

// The triangles of one polygon as local corner numbers, appended to `out` (3 per triangle).
void triangulatePolygon(Span<Vec3f> points, const int* corners, int count, std::vector<int>& out);

}  // namespace loom::mesh
