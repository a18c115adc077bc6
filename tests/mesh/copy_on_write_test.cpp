#include <gtest/gtest.h>

#include <vector>

#include "mesh/mesh.h"
#include "mesh/triangulation.h"
#include "test_shapes.h"

namespace loom::mesh {
namespace {

// A copy shares its source's arrays; a write to either side never shows through the other.
TEST(CopyOnWrite, WritesToACopyLeaveTheSourceAsItWas) {
  Mesh source = testing::cube();
  ASSERT_TRUE(source.setFaceColor(0, {1, 0, 0, 1}));
  ASSERT_TRUE(source.setUvs("", {0, 1, 1}, {0, 0, 1}));
  const std::vector<Vec3f> points = source.points();

  Mesh copy = source;
  EXPECT_TRUE(copy.sharesFacesWith(source));
  ASSERT_TRUE(copy.setPoint(0, {9, 9, 9}));
  ASSERT_TRUE(copy.setFaceColor(1, {0, 1, 0, 1}));
  ASSERT_TRUE(copy.setEdgeSmooth(0, false));
  ASSERT_TRUE(copy.setUvs("", {0, 2, 2}, {0, 0, 2}));
  ASSERT_TRUE(copy.setFaceVertexNormal(0, {0, 0, 1}));
  EXPECT_TRUE(copy.sharesFacesWith(source)) << "attribute and point writes must not copy the faces";

  EXPECT_EQ(source.points(), points);
  EXPECT_FALSE(source.hasFaceColor(1));
  EXPECT_TRUE(source.isEdgeSmooth(0));
  EXPECT_EQ(source.uvSet(0).u[1], 1.0f);
  EXPECT_FALSE(source.hasUserNormals());

  // And the other way round: the source written after the copy was made.
  Mesh second = source;
  ASSERT_TRUE(source.setPoint(1, {5, 5, 5}));
  EXPECT_EQ(second.point(1), points[1]);
}

// After point moves the triangulation is reused where it holds and recut where it does not; either way it
// is what a fresh triangulation of the moved mesh gives.
TEST(CopyOnWrite, TriangulationAfterPointMovesMatchesAFreshOne) {
  struct Move {
    const char* what;
    int vertex;
    Vec3f to;
  };
  // Quad 0..3 of a 1x1 grid: vertices (0,0) (1,0) (0,1) (1,1).
  const Move moves[] = {
      {"a convex quad stays convex", 3, {1.2f, 1.1f, 0.0f}},
      {"a corner pushed inside makes the quad concave", 3, {0.2f, 0.2f, 0.0f}},
      {"and back out makes it convex again", 3, {1.0f, 1.0f, 0.0f}},
      {"a concave corner elsewhere", 0, {0.8f, 0.8f, 0.0f}},
  };
  Mesh quad = testing::grid(1, 1);
  const Triangulation* before = &quad.triangulation();
  ASSERT_TRUE(quad.setPoint(3, {1.0f, 1.0f, 0.0f}));
  EXPECT_EQ(&quad.triangulation(), before) << "an unchanged cut is reused, not rebuilt";
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    ASSERT_TRUE(quad.setPoint(m.vertex, m.to));
    const Triangulation fresh = triangulate(quad);
    EXPECT_EQ(quad.triangulation().triangleCorners, fresh.triangleCorners);
    EXPECT_EQ(quad.triangulation().triangleVertices, fresh.triangleVertices);
  }

  // Every face kind at once, moved as a whole: the reused triangulation is the fresh one.
  Mesh mixed = testing::mixedPolygons();
  mixed.triangulation();
  std::vector<Vec3f> moved = mixed.points();
  for (Vec3f& p : moved) p = {p.x * 2.0f + 0.5f, p.y * 0.5f, p.z};
  ASSERT_TRUE(mixed.setPoints(moved));
  EXPECT_EQ(mixed.triangulation().triangleCorners, triangulate(mixed).triangleCorners);
}

// A copy's triangulation follows its own points, not its source's.
TEST(CopyOnWrite, CopiesKeepTheirOwnTriangulation) {
  Mesh source = testing::grid(1, 1);
  const std::vector<int> convex = source.triangulation().triangleCorners;
  Mesh copy = source;
  ASSERT_TRUE(copy.setPoint(3, {0.2f, 0.2f, 0.0f}));
  EXPECT_EQ(copy.triangulation().triangleCorners, triangulate(copy).triangleCorners);
  EXPECT_EQ(source.triangulation().triangleCorners, convex);
}

}  // namespace
}  // namespace loom::mesh
