#pragma once

#include <cstdint>
#include <vector>

#include "mesh/flat_array.h"

namespace loom::mesh {

// The adjacency of a mesh, derived from its counts and connects, in flat arrays with offsets (CSR): the
// entries of element i are [offsets[i], offsets[i + 1]).
//
// Orders, which the host's callers rely on:
// - Edge ids: in order of first appearance, walking the faces in order and each face corner by corner;
//   edge k of a face joins its corners k and k + 1 (mod n). End 0 and end 1 of an edge are corner k and
//   k + 1 of the face where it first appears.
// - Face edges: in corner order, aligned with the connects (faceEdges[faceOffset(f) + k] is edge k of f).
// - Edge faces: ascending face id.
// - Vertex edges and faces: rotational order around the vertex, following the winding of the faces
//   (counter-clockwise seen from the side the faces face). Face i of the list lies between edges i and i+1.
//   At a border vertex the list starts at the border edge that leaves the vertex along its face's winding
//   and ends at the other border edge; an inner vertex starts with the face of lowest id. The cyclic order
//   does not depend on the numbering.
// - Vertex neighbours: the far end of each vertex edge, in the same order.
//
// Non-manifold input is tolerated. The faces around a vertex are split into fans, joined through edges of
// exactly two faces; a vertex lists its fans one after the other: first the open fans, each from its end
// edge that leaves along the winding, in ascending corner order; then open fans that can only be entered
// against the winding (neighbours of opposite winding); then closed fans, each from its face of lowest id.
// An edge shared by several fans is listed once, at its first appearance, so "face i between edges i and
// i+1" holds only at manifold vertices. Faces whose windings disagree are still walked across; the order
// then follows the first face of the fan. A border edge has exactly one face; an edge of three or more faces
// is not a border edge but ends every fan through it. A border vertex touches a border edge. A vertex used by
// no face has no edges, faces or neighbours.
struct Topology {
  int numEdges = 0;
  FlatArray<int> edgeVertices;       // 2 per edge: end 0, end 1
  FlatArray<int> faceEdges;          // one per face-vertex, aligned with the connects
  FlatArray<int> faceOfCorner;       // the face of each face-vertex
  FlatArray<int> edgeFaceOffsets;    // numEdges + 1
  FlatArray<int> edgeFaces;          // ascending face id
  FlatArray<int> edgeCorners;        // aligned with edgeFaces: the face-vertex where the edge starts in it
  FlatArray<int> vertexEdgeOffsets;  // numVertices + 1
  FlatArray<int> vertexEdges;        // rotational
  FlatArray<int> vertexNeighbours;   // aligned with vertexEdges
  FlatArray<int> vertexFaceOffsets;  // numVertices + 1
  FlatArray<int> vertexFaces;        // rotational
  FlatArray<int> vertexCorners;      // aligned with vertexFaces: the face-vertex of the vertex in that face
  FlatArray<std::uint8_t> borderEdge;
  FlatArray<std::uint8_t> borderVertex;
  // 1 where a vertex's faces (two or more) make a single fan through edges of exactly two faces, closed or
  // open at two border edges, face i between edges i and i + 1 (around a closed fan, edge 0 between the last
  // face and the first): a UV cut asks this at every seam end of the mesh each time, so it is kept here.
  FlatArray<std::uint8_t> singleFan;
};

// Derives the adjacency of faces given as counts and connects; faceOffsets has numFaces + 1 entries. The
// arrays are assumed valid (as Mesh::build checks them).
Topology buildTopology(int numVertices, const std::vector<int>& counts, const std::vector<int>& connects,
                       const std::vector<int>& faceOffsets);

// The adjacency after a local edit, derived from the adjacency before it: equal, array for array, to
// buildTopology of the new faces. The edit may give some faces other vertices (keeping their corner
// counts: `changedFaces`, ascending), append faces and append vertices; every other face is as it was.
// Only the vertices and edges of changed and appended faces are worked out again; the rest of the tables
// is copied, with edge ids renumbered, so it costs about a copy of the tables instead of a rebuild.
Topology updateTopology(const Topology& before, const std::vector<int>& connectsBefore, int numVertices,
                        const std::vector<int>& counts, const std::vector<int>& connects,
                        const std::vector<int>& faceOffsets, const std::vector<int>& changedFaces);

}  // namespace loom::mesh
