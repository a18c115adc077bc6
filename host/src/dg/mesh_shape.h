#pragma once
// What a mesh function set needs of a mesh shape node: the mesh it outputs now, and ways to change it.
//
// A shape with history (an inMesh connection) shows its input plus its pnts tweaks; one without shows its
// own geometry (cachedInMesh) plus the tweaks. Changing points on a shape with history writes tweaks, as
// the host does, so that the history stays live; on a shape without history it changes the geometry itself.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <maya/MStatus.h>

#include "dg/node.h"
#include "mesh/mesh.h"

namespace loom::dg {

// The mesh the shape outputs now (evaluated), or null when it has none.
std::shared_ptr<const mesh::Mesh> shapeOutputMesh(Node& shape);
bool shapeHasHistory(const Node& shape);
// The history nodes upstream of the shape's inMesh that feed nothing outside that history (an original
// shape kept as an intermediate object among them), nearest first.
std::vector<Node*> historyFeedingOnly(Node& shape);
// Replaces the shape's own geometry and clears its tweaks. Refused for a shape with history.
MStatus setShapeGeometry(Node& shape, std::shared_ptr<const mesh::Mesh> mesh);
// Moves the output's points to `points` (one per vertex of the current output). Without history the points
// become the geometry's as they are (taken by move), and nothing else of the mesh is copied.
MStatus setShapePoints(Node& shape, std::vector<mesh::Vec3f> points);
// Moves every point of the output, `fill(first, count, out)` giving them a run at a time. Without history,
// when nothing but the shape holds its mesh, they are written into the mesh's own array (nothing is copied
// or allocated); runs that come out as they were do not count as moved (mesh.h).
MStatus rewriteShapePoints(Node& shape, const std::function<void(int first, int count, mesh::Vec3f* out)>& fill);
// Moves one point of the output; refused for a vertex id out of range.
MStatus setShapePoint(Node& shape, int vertex, const mesh::Vec3f& point);

}  // namespace loom::dg
