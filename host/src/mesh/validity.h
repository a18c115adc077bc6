#pragma once

#include <string>

namespace loom::mesh {

class Mesh;

// Checks that everything a mesh derives or carries agrees with its faces: the face arrays themselves, edge
// ids in order of first appearance, every adjacency table (both directions, the documented orders, border
// flags), the triangulation, and the sizes and ranges of UVs, normals, edge and face data. On failure it
// says what is wrong in *why (when given). Meant for tests, after every edit; it costs a few passes over
// the mesh.
bool validate(const Mesh& mesh, std::string* why = nullptr);

}  // namespace loom::mesh
