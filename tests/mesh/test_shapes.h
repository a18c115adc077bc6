#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh::testing {

// Small meshes built in code, each a case the kernel must handle.
Mesh cube();                       // 8 vertices, 6 quads, wound outwards
Mesh grid(int columns, int rows);  // open plane of quads in z = 0, facing +z; vertex (i, j) is j*(columns+1)+i
Mesh gridWithHole();               // 3x3 grid without its middle quad
Mesh fin();                        // three triangles on one edge (0-1)
Mesh bowtie();                     // two triangles touching at vertex 0 only
Mesh flippedPair();                // two triangles on edge 0-1, wound against each other
Mesh mixedPolygons();              // a triangle, a quad and a concave hexagon in one piece
Mesh sphere();                     // a small UV sphere: quads and two triangle fans (poles of valence 8)
Mesh cylinder();                   // a capped cylinder: two octagon caps on a band of quads
Mesh torus();                      // closed, no border, genus one

struct NamedShape {
  std::string name;
  Mesh (*make)();
};

// Every shape above, for tests that loop over all of them.
std::vector<NamedShape> allShapes();

// Builds or fails the test run; for fixtures whose arrays are known good.
Mesh buildOrDie(std::vector<Vec3f> points, std::vector<int> counts, std::vector<int> connects);

}  // namespace loom::mesh::testing
