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

// Map borders of a UV set, one flag per edge: an edge is on a map border when exactly one of its faces is
// mapped, or when two mapped faces give either end of it different UV ids. Edges of unmapped faces only
// are not map borders.
std::vector<std::uint8_t> uvBorderEdges(const Mesh& mesh, int set);

}  // namespace loom::mesh
