#pragma once

// Internal to the UV operations: the conformal flattening of a disc-like shell (or one with holes) that
// stretches its area least.

#include <Eigen/SparseCore>
#include <array>
#include <atomic>
#include <vector>

#include "mesh/uvops/uv_arrays.h"

namespace loom::mesh::uvops_detail {

// Among the maps of a shell that keep its angles, the one whose change of scale is least: each border edge
// keeps its surface length (times `scale`) and the scale inside grows or shrinks only as far as the
// surface's curvature makes it. The border is laid out first, turning at each border UV by what the
// flattened surface needs there, and closed with the least change of its lengths; the inside follows as
// the harmonic extension of the border. A free-bordered least-squares conformal map, by contrast, lets
// the scale run wherever the discretisation takes it, which on a shell that must open up a lot (a torus
// cut into a disc) shrinks one side of it several times over.
//
// A shell with holes (a plane region: simple border loops and V - E + F = 2 - loops) is taken too: its
// longest loop on the surface is the outer border, laid out as above; each hole's border takes the least
// change of scale that lets it close up flat, and the inside and the holes' borders follow as the
// least-squares conformal map held by the outer border.
//
// Only for such shells: every UV used by a triangle, simple border loops, and V - E + F = 2 - loops.
// False, with `uv` untouched, for anything else or when a border cannot be closed with positive lengths;
// the caller then falls back to another map. The result may still have triangles turned over or a border
// over another (a border that crosses itself, or cotangent weights of obtuse triangles); the caller checks.
// False too, soon after, once `stop` is set (the map is no longer wanted).
//
// A caller that has the shell laid out already passes what it has, and it is not found again: the
// cotangent Laplacian (edgeLaplacian of the triangles' cotangent weights), and each triangle laid flat in
// its own plane (corner 0 at the origin, corner 1 on +x, corner 2 above), whose corner angles need two
// arc tangents where the surface's need three and the lengths of six vectors.
struct LaidOutShell {
  const Eigen::SparseMatrix<double>* laplacian = nullptr;
  const std::vector<std::array<Vec2d, 3>>* flat = nullptr;
};
bool conformalLeastArea(int numUvs, const std::vector<std::array<int, 3>>& triangles,
                        const std::vector<std::array<Vec3d, 3>>& surface, double scale, std::vector<Vec2d>& uv,
                        const std::atomic<bool>* stop = nullptr, const LaidOutShell& known = {});

}  // namespace loom::mesh::uvops_detail
