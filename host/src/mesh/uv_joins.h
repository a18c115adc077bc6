#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace loom::mesh {

class Mesh;

// Where a UV set holds faces together, in the terms of a cut along edges: a cut changes the UVs at an end
// of an edge it cuts only where two faces of a cut edge share the UV there, or where the vertex's UV is
// pinched (two groups of its corners that no edge joins through a UV hold one UV, as an earlier edit may
// leave them), which the cut mends. Both depend on the faces and the set's ids alone, not on the edges
// cut, so a mesh keeps this for its sets (Mesh::uvJoins) and a cut of edges already cut is answered per
// edge in a few instructions: the auto unwrap cuts every seam of the mesh again for each shell.
struct UvJoins {
  std::vector<std::uint64_t> joinedEdges;      // bit e: two faces of edge e hold one UV at an end of it
  std::vector<std::uint64_t> pinchedVertices;  // bit v: the UV at vertex v is pinched
  int pinched = 0;                             // how many vertices are

  bool joined(int e) const { return bit(joinedEdges, e); }
  bool pinchedAt(int v) const { return bit(pinchedVertices, v); }

 private:
  static bool bit(const std::vector<std::uint64_t>& bits, int i) {
    return (bits[static_cast<std::size_t>(i) / 64] >> (i % 64)) & 1u;
  }
};

UvJoins deriveUvJoins(const Mesh& mesh, int set);

// The same two facts for one edge and one vertex, read from the set's ids: a cut of a few edges of a large
// mesh asks them at its own edges and ends rather than derive the whole.
bool uvJoinedEdge(const Mesh& mesh, int set, int e);
bool uvPinchedAt(const Mesh& mesh, int set, int v);

// The joins after an edit gave the faces `faces` (ascending) other ids, every other face keeping its
// ids or having them renumbered one to one (ids that were equal stay equal, different ones different):
// only the vertices of those faces and the edges around them are looked at again.
UvJoins uvJoinsAfterWriting(const UvJoins& before, const Mesh& mesh, int set, const std::vector<int>& faces);

}  // namespace loom::mesh
