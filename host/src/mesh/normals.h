#pragma once

#include <vector>

#include "mesh/vec3.h"

namespace loom::mesh {

class Mesh;

// Unit normal of a face by Newell's method, which stays right for concave and slightly non-planar
// polygons; the zero vector for a face with no area.
Vec3d faceNormal(const Mesh& mesh, int f);
std::vector<Vec3f> faceNormals(const Mesh& mesh);

enum class NormalWeighting {
  kMean,   // plain mean of the normals of the faces around the vertex
  kAngle,  // each face weighted by its angle at the vertex
};

// Per-vertex normals from the geometry. With user normals included, a vertex that has locked normals gets
// the mean of its locked ones instead. A vertex with no face (or only degenerate ones) gets the zero vector.
std::vector<Vec3f> vertexNormals(const Mesh& mesh, NormalWeighting weighting, bool includeUserNormals = true);

// The normal of every face-vertex, as the host shades: a locked user normal when there is one; otherwise
// the weighted mean over the faces around the vertex that are reached without crossing a hard edge (so a
// face-vertex between hard edges takes its face's normal).
std::vector<Vec3f> faceVertexNormals(const Mesh& mesh, NormalWeighting weighting);

}  // namespace loom::mesh
