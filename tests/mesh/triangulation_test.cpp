/*
 * Checks how faces are split into triangles. A polygon built as a one-face mesh must give n-2
 * triangles, each wound like the face and together covering its outline's area. The cube's convex
 * faces fan from corner 0 in face order. Moving a point so that a quad turns concave must change
 * its triangles, and a face of collinear points still gets its n-2 triangles.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "mesh/mesh.h"
#include "mesh/triangulation.h"
#include "test_shapes.h"

namespace loom::mesh {
namespace {

using testing::buildOrDie;

struct Polygon {
  const char* name;
  std::vector<Vec3f> points;  // one face, wound counter-clockwise seen from `up`
  // The direction from which the outline is wound counter-clockwise; the cases use +z, +y and +x.
  Vec3d up;
};

double signedArea(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3d& up) {
  // Half the cross product of the two edges from a, dotted with up: positive when a, b, c turn
  // counter-clockwise seen from up.
  return 0.5 * dot(cross(Vec3d(b) - Vec3d(a), Vec3d(c) - Vec3d(a)), up);
}

double polygonArea(const std::vector<Vec3f>& p, const Vec3d& up) {
  double area = 0.0;
  // Fans from p[0]. Triangles wound the wrong way over concave dents subtract, so the sum is the
  // outline's exact area.
  for (std::size_t k = 1; k + 1 < p.size(); ++k) area += signedArea(p[0], p[k], p[k + 1], up);
  return area;
}

// Triangles of a good triangulation keep the face's winding and tile it exactly.
TEST(Triangulation, TilesConvexAndConcavePolygons) {
  const Polygon cases[] = {
      {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1}},
      {"L shape", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, {0, 0, 1}},
      {"dart, reflex at corner 0", {{1, 0.4f, 0}, {2, 2, 0}, {1, 1, 0}, {0, 2, 0}}, {0, 0, 1}},
      {"comb facing +y", {{0, 0, 0}, {0, 0, 3}, {1, 0, 3}, {1, 0, 1}, {2, 0, 1}, {2, 0, 3}, {3, 0, 3}, {3, 0, 0}},
       {0, 1, 0}},
      {"pentagon facing +x", {{0, 0, 0}, {0, 1, 0}, {0, 1.5f, 1}, {0, 0.5f, 1.5f}, {0, -0.5f, 1}}, {1, 0, 0}},
  };
  for (const Polygon& p : cases) {
    std::vector<int> connects(p.points.size());
    for (std::size_t k = 0; k < connects.size(); ++k) connects[k] = static_cast<int>(k);
    const Mesh mesh = buildOrDie(p.points, {static_cast<int>(p.points.size())}, connects);
    // A face of n corners must give n-2 triangles.
    ASSERT_EQ(mesh.triangleCount(0), static_cast<int>(p.points.size()) - 2) << p.name;

    // The shoelace area of the outline: a fan of signed areas is exact even for concave outlines.
    const double outline = polygonArea(p.points, p.up);
    ASSERT_GT(outline, 0.0) << p.name << " is wound against `up`";
    double tiled = 0.0;
    for (int t = 0; t < mesh.triangleCount(0); ++t) {
      int v[3];
      mesh.triangleVertices(0, t, v);
      const double area = signedArea(mesh.point(v[0]), mesh.point(v[1]), mesh.point(v[2]), p.up);
      EXPECT_GT(area, 0.0) << p.name << " triangle " << t;
      tiled += area;
    }
    // Triangles that all keep the winding and sum to the outline's area cannot overlap or leave
    // gaps.
    EXPECT_NEAR(tiled, outline, 1e-6) << p.name;
  }
}

TEST(Triangulation, ConvexFacesFanFromCornerZeroInStableOrder) {
  const Mesh mesh = testing::cube();
  EXPECT_EQ(mesh.numTriangles(), 12);
  const Triangulation& t = mesh.triangulation();
  // Indices are corners within the face: (0 1 2) and (0 2 3), a fan from corner 0.
  EXPECT_THAT(std::vector<int>(t.triangleCorners.begin(), t.triangleCorners.begin() + 6),
              ::testing::ElementsAre(0, 1, 2, 0, 2, 3));
  EXPECT_THAT(std::vector<int>(t.triangleFaces.begin(), t.triangleFaces.begin() + 4),
              ::testing::ElementsAre(0, 0, 1, 1));
  int v[3];
  // Face 1's second triangle uses its corners 0, 2 and 3, which the test expects to be vertices 2,
  // 5 and 4.
  mesh.triangleVertices(1, 1, v);
  EXPECT_THAT(v, ::testing::ElementsAre(2, 5, 4));
}

TEST(Triangulation, FollowsTheGeometry) {
  Mesh mesh = buildOrDie({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {4}, {0, 1, 2, 3});
  EXPECT_THAT(mesh.triangulation().triangleCorners, ::testing::ElementsAre(0, 1, 2, 0, 2, 3));
  // Pulling corner 1 inside past the diagonal 0-2 makes the quad concave at 1: the fan from 0 would fold.
  mesh.setPoint(1, {0.4f, 0.6f, 0});
  const std::vector<int>& corners = mesh.triangulation().triangleCorners;
  // The quad still gives two triangles, but not the fan from corner 0, which would fold over.
  ASSERT_EQ(corners.size(), 6u);
  EXPECT_THAT(corners, ::testing::Not(::testing::ElementsAre(0, 1, 2, 0, 2, 3)));
}

TEST(Triangulation, DegenerateFacesStillGetTheirTriangles) {
  const Mesh mesh = buildOrDie({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {5}, {0, 1, 2, 3, 4});
  // Five collinear points enclose no area, yet 3 triangles (9 corners) are still expected.
  EXPECT_EQ(mesh.triangulation().triangleCorners.size(), 9u);
}

}  // namespace
}  // namespace loom::mesh
