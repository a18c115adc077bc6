#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh::ops {

// Splits faces between the given vertices: in each face holding two or more of them that are not already
// joined by one of its edges, a new edge joins each one to the next round the face. With three or more
// in a face, the face becomes the polygon of those vertices plus the pieces cut off around it. The first
// piece keeps the face's id; the others follow the old faces. `newFaces`, when given, gets the new ids of
// the split faces' pieces. Refused (mesh unchanged) for an empty or out-of-range list.
bool connectVertices(Mesh& mesh, const std::vector<int>& vertices, std::vector<int>* newFaces = nullptr,
                     std::string* error = nullptr);

// Joins the middles of the given edges across each face holding two or more of them: the edges are split
// at their middle and the new vertices connected as above. An edge with no partner in any of its faces is
// left as it is.
bool connectEdges(Mesh& mesh, const std::vector<int>& edges, std::vector<int>* newFaces = nullptr,
                  std::string* error = nullptr);

}  // namespace loom::mesh::ops
