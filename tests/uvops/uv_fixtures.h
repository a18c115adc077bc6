#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh::testing {

// Primitives built or the test fails.
Mesh cubeMesh();
Mesh planeMesh(int columns, int rows);
Mesh openCylinder(int around, int up);
// Each keeps its primitive map: the sphere's one shell cut along a meridian and open at the poles, the
// torus cut around its tube and around its axis into one disc.
Mesh sphereMesh(int around, int up);
Mesh torusMesh(int around, int up);

std::vector<int> allIds(int count);
const UvSet& currentUvs(const Mesh& mesh);

// Moves every UV by a fixed pseudo-random jumble, so that a solver cannot start from the answer.
void scrambleUvs(Mesh& mesh);

// UV corner partition: true when corners i and j share a UV id in `a` exactly when they do in `b`.
bool sameUvConnectivity(const Mesh& a, const Mesh& b);

struct Box {
  double minU, minV, maxU, maxV;
};
// The bounding box of each UV shell of the current set.
std::vector<Box> shellBoxes(const Mesh& mesh);

}  // namespace loom::mesh::testing
