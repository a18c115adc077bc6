#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh::ops {

struct MergeOptions {
  float distance = 0.0f;     // vertices at most this far apart weld (transitively), >= 0
  bool alwaysMerge = false;  // two given vertices weld at their middle whatever the distance
};

// Welds vertices: the given ones (all the mesh's when `vertices` is null), each group into its vertex of
// lowest id at the group's mean. Faces keep their UVs; a face that loses all but two corners goes. With
// alwaysMerge, exactly two given vertices always weld; more than two weld by distance, so that two pairs
// made to coincide in one call (a vertex and its mirror image each moved onto another) stay two welds.
// Refused (mesh unchanged) for an empty or out-of-range list or a negative or non-finite distance.
bool weldVertices(Mesh& mesh, const std::vector<int>* vertices, const MergeOptions& options,
                  int* removed = nullptr, std::string* error = nullptr);

}  // namespace loom::mesh::ops
