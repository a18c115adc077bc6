#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh::ops {

// Collapses edges: the ends of each edge, and of edges that touch, become one vertex at their mean, which
// keeps the lowest id. Faces left with fewer than three corners go. Refused (mesh unchanged) for an empty
// or out-of-range list.
bool collapseEdges(Mesh& mesh, const std::vector<int>& edges, std::string* error = nullptr);

// Collapses faces: each face (and faces that touch it) shrinks to one vertex at the mean of its corners.
bool collapseFaces(Mesh& mesh, const std::vector<int>& faces, std::string* error = nullptr);

}  // namespace loom::mesh::ops
