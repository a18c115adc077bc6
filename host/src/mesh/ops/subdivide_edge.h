#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh::ops {

struct SubdivideEdgeOptions {
  int divisions = 1;         // new vertices per edge, 1..1000
  float size = 0.0f;         // when > 0: pieces of about this length instead (at least one new vertex)
  float lengthScale = 1.0f;  // what one unit of the mesh measures where `size` is meant (world space)
};

// Cuts edges into equal pieces, inserting the new vertices into every face of each edge. The pieces keep
// their edge's smoothing and crease; faces keep their UVs and get new ones between the corners they split
// (shared by faces that shared both ends' UVs). `newVertices`, when given, gets each edge's new vertices in
// the order of `edges`, each run from the edge's end 0 to its end 1. Refused (mesh unchanged) for an empty
// or out-of-range list or options out of range.
bool subdivideEdges(Mesh& mesh, const std::vector<int>& edges, const SubdivideEdgeOptions& options,
                    std::vector<std::vector<int>>* newVertices = nullptr, std::string* error = nullptr);

}  // namespace loom::mesh::ops
