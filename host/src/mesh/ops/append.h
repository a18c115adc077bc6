#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_edits.h"

namespace loom::mesh::ops {

// Appends one polygon made of existing vertices (kept with their ids) and new points (appended as new
// vertices). When the polygon runs along an existing edge in the same direction as that edge's face, it
// is turned round so that the two agree; new vertices are numbered in the order of the polygon's corners
// as appended. Returns the new face id, or -1 with the reason (mesh unchanged): fewer than three corners,
// a vertex id out of range or used twice, a point that is not finite.
int appendPolygon(Mesh& mesh, const std::vector<FaceCorner>& corners, std::string* error = nullptr);

// A new mesh of one polygon through the points (three or more, finite, no two corners equal).
bool createFacet(const std::vector<Vec3f>& points, Mesh& out, std::string* error = nullptr);

}  // namespace loom::mesh::ops
