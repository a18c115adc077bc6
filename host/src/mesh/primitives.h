#pragma once

#include <string>

#include "mesh/mesh.h"

namespace loom::mesh {

// The host's primitive shapes, centred on the origin with Y up, faces wound counter-clockwise seen from
// outside, each with one UV set (kDefaultUvSet). Edges are smooth except the cube's (all hard) and the rims
// of the cylinder's caps. Vertex, face and UV orders are part of the interface: tests and scripts refer to
// ids, so keep them stable. Each make function checks its parameters (sizes positive and finite,
// subdivisions in range) and on failure says why and leaves `out` as it was.

// A box. Vertices: first the rows of a loop that runs around the X axis (up the front face at +Z, back over
// the top, down the back, forward under the bottom), each row w + 1 vertices from -X to +X; then the
// inner vertices of the right (+X) and of the left (-X) side, row by row from the bottom, front to back.
// Faces: the loop's faces (front, top, back, bottom) row by row, then the right side, then the left side.
// The 1x1x1 cube is the familiar one: 8 vertices (0 front bottom left, 1 front bottom right, 2 front top
// left, 3 front top right, 4 and 5 back top, 6 and 7 back bottom), faces front 0 1 3 2, top 2 3 5 4,
// back 4 5 7 6, bottom 6 7 1 0, right 1 7 5 3, left 6 0 2 4.
// UVs: the cross layout. The loop is the vertical strip u 0.375..0.625 (front v 0..0.25, top to 0.5, back to
// 0.75, bottom to 1, the seam's UVs doubled at v 0 and 1), the right side u 0.625..0.875 and the left side
// u 0.125..0.375, both at v 0..0.25 and sharing their edge UVs with the front. 14 UVs for 1x1x1.
struct CubeShape {
  float width = 1.0f, height = 1.0f, depth = 1.0f;
  int subdivisionsWidth = 1, subdivisionsHeight = 1, subdivisionsDepth = 1;
};
bool makeCube(const CubeShape& shape, Mesh& out, std::string* error = nullptr);

// A grid in the XZ plane facing +Y. Vertex (row j, column i) is j * (sx + 1) + i, rows from +Z (front) to
// -Z, columns from -X to +X; faces likewise row by row. UVs share the vertex ids: u = i / sx, v = j / sy.
struct PlaneShape {
  float width = 1.0f, height = 1.0f;
  int subdivisionsWidth = 10, subdivisionsHeight = 10;
};
bool makePlane(const PlaneShape& shape, Mesh& out, std::string* error = nullptr);

// A UV sphere. Vertices: rings from the bottom up (sh - 1 rings of sa vertices, the first of each ring on
// +X, going on towards -Z), then the south pole, then the north pole. Faces: the quads ring by ring, then
// the south fan, then the north fan (triangles). UVs: (sa + 1) per ring (the seam doubled), u = a / sa and
// v = ring / sh, then one UV per fan triangle at each pole (u at the middle of its triangle), south first:
// (sa + 1)(sh - 1) + 2 sa UVs.
struct SphereShape {
  float radius = 1.0f;
  int subdivisionsAxis = 20, subdivisionsHeight = 20;
};
bool makeSphere(const SphereShape& shape, Mesh& out, std::string* error = nullptr);

// A cylinder along Y. Vertices: sh + 1 rings of sa from the bottom up, laid out as the sphere's. Faces: the
// side's quads ring by ring, then (with caps) the bottom cap and the top cap, one polygon each. UVs: the side
// fills u 0..1, v 0.5..1 ((sa + 1)(sh + 1) UVs, the seam doubled); the caps are discs of radius 0.24 centred
// at (0.25, 0.25) for the bottom and (0.75, 0.25) for the top, sa UVs each.
struct CylinderShape {
  float radius = 1.0f, height = 2.0f;
  int subdivisionsAxis = 20, subdivisionsHeight = 1;
  bool caps = true;
};
bool makeCylinder(const CylinderShape& shape, Mesh& out, std::string* error = nullptr);

// A torus around Y. Vertex (section ring k, position a around the axis) is k * sa + a; section rings start
// on the outer equator and go up over the top. Faces: quads in the same order. UVs: (sa + 1)(sh + 1) on a
// grid, u = a / sa, v = k / sh, both seams doubled.
struct TorusShape {
  float radius = 1.0f, sectionRadius = 0.5f;
  int subdivisionsAxis = 20, subdivisionsHeight = 20;
};
bool makeTorus(const TorusShape& shape, Mesh& out, std::string* error = nullptr);

}  // namespace loom::mesh
