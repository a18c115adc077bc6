#pragma once

#include <string>

namespace loom::mesh {

class Mesh;

// How far a UV map is from the surface it maps, over the triangles of its mapped faces.
struct UvDistortion {
  int triangles = 0;
  int flipped = 0;             // triangles turning clockwise in UV space
  int degenerate = 0;          // triangles of no area in UV space or on the surface (left out of the means)
  int crossings = 0;           // pairs of border edges of one shell that meet in UV space without sharing a
                               // UV: where a shell lies over itself though no triangle is turned over
  double meanAngleError = 0;   // degrees: mean over corners of |angle on the surface - angle in UV|
  double areaError = 0;        // mean over the surface of |ln(UV area / surface area)|, each shell's
                               // ratio taken relative to that shell's own (a uniform scale costs nothing)
};

// Measures a set ("" for the current one); a mesh without it measures as empty.
UvDistortion measureUvDistortion(const Mesh& mesh, const std::string& uvSet = "");

}  // namespace loom::mesh
