#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh::ops {

// The edges of a shortest path (by edge length) from one vertex to another, in order from `from`. Empty
// when from == to. False with the reason for an id out of range or no path between them.
bool shortestEdgePath(const Mesh& mesh, int from, int to, std::vector<int>& edges, std::string* error = nullptr);

// The edge loop through an edge: at each inner vertex of four edges the loop goes on through the edge
// across from the one it came in by; it stops at any other vertex and at the border. The edges are in
// order along the loop (a closed loop starts at the given edge; an open one at one of its ends).
bool edgeLoop(const Mesh& mesh, int edge, std::vector<int>& edges, std::string* error = nullptr);

// The edge ring through an edge: across each quad to its opposite edge, on to the quad beyond; it stops
// at a face that is not a quad and at the border. In order across the ring, as for the loop.
bool edgeRing(const Mesh& mesh, int edge, std::vector<int>& edges, std::string* error = nullptr);

}  // namespace loom::mesh::ops
