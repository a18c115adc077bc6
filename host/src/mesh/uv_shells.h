#pragma once

#include <cstdint>
#include <vector>

namespace loom::mesh {

class Mesh;

// The shells of a UV set: UVs joined through the faces that use them (the UVs of one face are all in one
// shell). Shells are numbered in order of their lowest UV id; a UV used by no face is a shell of its own.
struct UvShells {
  int count = 0;
  std::vector<int> shellOfUv;    // per UV id of the set
  std::vector<int> shellOfFace;  // per face; -1 for a face the set does not map
};

UvShells uvShells(const Mesh& mesh, int set);

// Who uses each UV of a set: the face of each corner that holds it, listed per UV in the order of the
// corners. A mesh keeps this for its sets (Mesh::uvUses); deriveUvUses makes it anew.
struct UvUses {
  std::vector<int> offsets;  // per UV id, and one past the last: UV i's faces are faces[offsets[i], offsets[i + 1])
  std::vector<int> faces;

  int begin(int uv) const { return offsets[static_cast<std::size_t>(uv)]; }
  int end(int uv) const { return offsets[static_cast<std::size_t>(uv) + 1]; }
};

UvUses deriveUvUses(const Mesh& mesh, int set);

// The shells of some UVs alone, found by walking out from them through the faces that use them (the
// mesh's uvUses): a UV command on one shell of a large mesh then costs that shell, rather than the
// numbering of every shell. Shells are listed in the order the UVs given reach them; lowestUv orders
// them as uvShells numbers them. Each shell's UVs and faces are ascending.
struct UvShellsFound {
  std::vector<int> shellOfUv;  // per UV id of the set; -1 for a UV in none of the shells found
  std::vector<int> lowestUv;   // per shell found
  std::vector<std::vector<int>> uvs, faces;
};

UvShellsFound uvShellsOf(const Mesh& mesh, int set, const std::vector<int>& uvs);

// Map borders of a UV set, one flag per edge: an edge is on a map border when exactly one of its faces is
// mapped, or when two mapped faces give either end of it different UV ids. Edges of unmapped faces only
// are not map borders.
std::vector<std::uint8_t> uvBorderEdges(const Mesh& mesh, int set);

}  // namespace loom::mesh
