#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh::ops {

struct BevelOptions {
  float offset = 0.2f;            // how far the new edges lie from the old one, measured along the faces
  bool offsetAsFraction = false;  // offset 0..1 as a fraction of half the shortest edge at each vertex
  int segments = 1;               // faces across each bevelled edge, 1..100; more than one round off
  float worldScale = 1.0f;        // world units per object unit, when the offset is meant in world space
  bool mergeVertices = true;      // new vertices closer than the tolerance weld (an offset of 0 undoes all)
  float mergeVertexTolerance = 1e-4f;
  float smoothingAngleDegrees = 30.0f;  // new edges are hard where their faces meet at more than this
};

struct BevelResult {
  std::vector<int> newFaces;  // the faces across the bevelled edges, then those filling the corners
};

// Bevels edges that lie between two faces. Each end of a bevelled edge splits: the faces round it keep
// their corner on new vertices slid along their other edges by the offset (within a face between two
// bevelled edges, a vertex inset from both), and a strip of `segments` faces joins the two sides of the
// edge. Where three or more bevelled edges (or an end on a vertex of four or more edges) leave a hole,
// a polygon fills it. Rounding with several segments follows a parabola through the old edge's corner.
// Slides are clamped to half of the edge they run along. The faces that stay keep their UVs, with new
// UVs at their new corners; the strips take theirs from the faces on either side.
// Refused (mesh unchanged) for an empty or out-of-range list, a border edge or one of three or more faces,
// an end on a vertex whose faces do not make one fan, or options out of range.
bool bevelEdges(Mesh& mesh, const std::vector<int>& edges, const BevelOptions& options,
                BevelResult* result = nullptr, std::string* error = nullptr);

}  // namespace loom::mesh::ops
