#pragma once

// Internal to the UV operations: the packing behind layoutUvs, which the automatic projection also uses
// for the shells it makes.

#include <vector>

#include "mesh/uvops/uv_arrays.h"
#include "mesh/uvops/uv_layout.h"

namespace loom::mesh::uvops_detail {

// Each entry is the faces of one shell; they must not share UVs with another entry.
void packShells(const Mesh& mesh, UvArrays& arrays, const std::vector<std::vector<int>>& shellFaces,
                const UvLayout& layout);

}  // namespace loom::mesh::uvops_detail
