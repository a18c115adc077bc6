/*
 * Builds meshes from point, per-face corner-count and corner-index arrays with `Mesh::build`, and
 * checks the counts, the empty and faceless cases, refusal of bad faces, and version counters. A
 * failed build must leave the target mesh and its `topologyVersion` as they were. Versions are
 * compared across builds, copies and point edits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/validity.h"

namespace loom::mesh {
namespace {

// Gives a unit square in the z = 0 plane, corners wound counter-clockwise.
std::vector<Vec3f> squarePoints() { return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}; }

TEST(MeshBuild, AcceptsPolygonsAndKeepsArrays) {
  Mesh mesh;
  std::string error;
  ASSERT_TRUE(Mesh::build(squarePoints(), {4}, {0, 1, 2, 3}, mesh, error)) << error;
  EXPECT_EQ(mesh.numVertices(), 4);
  EXPECT_EQ(mesh.numFaces(), 1);
  EXPECT_EQ(mesh.numFaceVertices(), 4);
  EXPECT_EQ(mesh.numEdges(), 4);
  EXPECT_EQ(mesh.faceVertexCount(0), 4);
  const IndexSpan corners = mesh.faceVertices(0);
  EXPECT_EQ(std::vector<int>(corners.begin(), corners.end()), (std::vector<int>{0, 1, 2, 3}));
}

TEST(MeshBuild, EmptyAndFacelessMeshesWork) {
  const Mesh empty;
  EXPECT_EQ(empty.numEdges(), 0);
  EXPECT_EQ(empty.numTriangles(), 0);
  EXPECT_TRUE(validate(empty));

  Mesh cloud;
  std::string error;
  // A mesh may have points but no faces: it then has no edges, and each vertex's edge list is
  // empty.
  ASSERT_TRUE(Mesh::build(squarePoints(), {}, {}, cloud, error)) << error;
  EXPECT_EQ(cloud.numVertices(), 4);
  EXPECT_EQ(cloud.numEdges(), 0);
  EXPECT_TRUE(cloud.vertexEdges(2).empty());
  EXPECT_TRUE(validate(cloud));
}

struct BadInput {
  const char* name;
  std::vector<int> counts;
  std::vector<int> connects;
  const char* says;
};

TEST(MeshBuild, RefusesBadFacesAndLeavesTheMeshAsItWas) {
  // Each `says` is a fragment that the error message must contain.
  const BadInput cases[] = {
      {"two corners", {2}, {0, 1}, "3 or more"},
      {"id out of range", {3}, {0, 1, 4}, "out of range"},
      {"negative id", {3}, {0, -1, 2}, "out of range"},
      {"repeated vertex", {4}, {0, 1, 0, 2}, "twice"},
      {"short connects", {4}, {0, 1, 2}, "add up"},
      {"long connects", {3}, {0, 1, 2, 3}, "add up"},
  };
  for (const BadInput& c : cases) {
    Mesh mesh;
    std::string error;
    // A valid one-triangle build comes first, so a failed rebuild can be seen to keep that
    // triangle and its version.
    ASSERT_TRUE(Mesh::build(squarePoints(), {3}, {0, 1, 2}, mesh, error));
    const auto version = mesh.topologyVersion();
    EXPECT_FALSE(Mesh::build(squarePoints(), c.counts, c.connects, mesh, error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(mesh.numFaces(), 1) << c.name;
    EXPECT_EQ(mesh.topologyVersion(), version) << c.name;
  }
}

TEST(MeshBuild, VersionsTellChangesApart) {
  Mesh a, b;
  std::string error;
  ASSERT_TRUE(Mesh::build(squarePoints(), {4}, {0, 1, 2, 3}, a, error));
  ASSERT_TRUE(Mesh::build(squarePoints(), {4}, {0, 1, 2, 3}, b, error));
  // Two separate builds of identical arrays still get different topology versions.
  EXPECT_NE(a.topologyVersion(), b.topologyVersion());

  const Mesh copy = a;
  EXPECT_EQ(copy.topologyVersion(), a.topologyVersion());
  EXPECT_EQ(copy.geometryVersion(), a.geometryVersion());

  const auto topology = a.topologyVersion(), geometry = a.geometryVersion();
  // Moving a point changes only the geometry version.
  a.setPoint(2, {2, 2, 0});
  EXPECT_EQ(a.topologyVersion(), topology);
  EXPECT_NE(a.geometryVersion(), geometry);
  EXPECT_EQ(copy.point(2), (Vec3f{1, 1, 0})) << "a copy is a value, not a view";

  // `setPoints` needs exactly one point per vertex; a refused call keeps all 4 vertices.
  EXPECT_FALSE(a.setPoints({{0, 0, 0}})) << "a point array of the wrong length is refused";
  EXPECT_EQ(a.numVertices(), 4);
}

}  // namespace
}  // namespace loom::mesh
