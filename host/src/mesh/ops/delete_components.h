#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh::ops {

enum class Component { Vertex, Edge, Face };

// Deletes edges, merging the faces on both sides. With cleanVertices, an inner vertex left with only two
// edges is dissolved too (its two edges become one), as long as its faces keep three corners.
// Refused (mesh unchanged) as the kernel's deleteEdges refuses, or for an empty or out-of-range list.
bool deleteEdges(Mesh& mesh, const std::vector<int>& edges, bool cleanVertices, std::string* error = nullptr);

// Deletes components of one kind: faces; edges (as above, without cleaning); vertices with their faces.
bool deleteComponents(Mesh& mesh, Component kind, const std::vector<int>& ids, std::string* error = nullptr);

// The number of elements of a kind in the mesh.
int componentCount(const Mesh& mesh, Component kind);
const char* componentName(Component kind);

}  // namespace loom::mesh::ops
