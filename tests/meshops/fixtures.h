/*
 * Builds the cube and plane test meshes from the library's primitives and checks results.
 * hasCounts runs validation before comparing counts, and returns gtest assertion results so
 * failures carry a message.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "mesh/mesh.h"
#include "mesh/primitives.h"
#include "mesh/validity.h"

namespace loom::mesh::testing {

inline Mesh cube() {
  Mesh m;
  makeCube(CubeShape{}, m);
  return m;
}

inline Mesh plane(int sx, int sy) {
  Mesh m;
  PlaneShape shape;
  shape.subdivisionsWidth = sx;
  shape.subdivisionsHeight = sy;
  makePlane(shape, m);
  return m;
}

struct Counts {
  int vertices, edges, faces;
};

inline ::testing::AssertionResult hasCounts(const Mesh& m, Counts c) {
  std::string why;
  // Validity comes first, so a broken mesh reports the validator's reason rather than a count
  // mismatch.
  if (!validate(m, &why)) return ::testing::AssertionFailure() << "invalid mesh: " << why;
  if (m.numVertices() != c.vertices || m.numEdges() != c.edges || m.numFaces() != c.faces)
    return ::testing::AssertionFailure() << "got " << m.numVertices() << " vertices, " << m.numEdges() << " edges, "
                                         << m.numFaces() << " faces; wanted " << c.vertices << ", " << c.edges
                                         << ", " << c.faces;
  return ::testing::AssertionSuccess();
}

// Every face of the current UV set is mapped.
inline bool allFacesMapped(const Mesh& m) {
  // With no UV set, the mesh counts as unmapped; a negative face-vertex UV index marks an unmapped
  // corner.
  if (m.numUvSets() == 0) return false;
  const int set = m.findUvSet("");
  for (int c = 0; c < m.numFaceVertices(); ++c)
    if (m.faceVertexUv(set, c) < 0) return false;
  return true;
}

inline bool samePoints(const Mesh& a, const Mesh& b) {
  // Compares exactly, in order; edges, UVs and flags are not compared.
  return a.points() == b.points() && a.counts() == b.counts() && a.connects() == b.connects();
}

}  // namespace loom::mesh::testing
