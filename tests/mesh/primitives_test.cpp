/*
 * Checks the primitive builders, each of which fills a Mesh with points, faces and one default UV
 * set from a parameter struct, or returns false with a message. A table of ShapeCase rows drives
 * one loop that validates each built mesh and checks its vertex, edge, face, UV and border-edge
 * counts. Three per-face helpers (twice the signed UV area, a Newell normal and a centroid) are
 * used to check that UVs turn the right way and that faces are wound outwards. Further tests pin
 * down the unit cube's exact ids and UVs, hard and smooth edges, point placement and face order. A
 * last test checks that bad parameters are refused and leave the given mesh as it was.
 */
#include "mesh/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "mesh/validity.h"

namespace loom::mesh {
namespace {

struct ShapeCase {
  std::string name;
  std::function<bool(Mesh&, std::string*)> make;
  // uvs is the number of UV values, which can exceed vertices where a seam splits them.
  int vertices, edges, faces, uvs;
  int borderEdges;
  // Zero marks a shape that is not a torus, and FacesWoundOutwards uses it to pick the torus
  // branch.
  int torusAxis = 0;  // subdivisions around the axis, for a torus
};

std::vector<ShapeCase> shapeCases() {
  // Sphere vertices are the subdivisions around times one fewer than the height subdivisions, plus
  // two poles: 20 × 19 + 2 = 382, and 3 × 1 + 2 = 5. The open 6x3 cylinder has 6 × 4 vertices and
  // two rims of 6 border edges. The 20x1 cylinder has 20 side faces plus 2 caps.
  return {
      {"cube 1x1x1", [](Mesh& m, std::string* e) { return makeCube({}, m, e); }, 8, 12, 6, 14, 0},
      // 2(3 + 4) loop rows of 3 vertices and 2 sides of (3 - 1)(4 - 1) inner ones; 15 UV rows of 3 and 2
      // sides of 4 x 4.
      {"cube 2x3x4", [](Mesh& m, std::string* e) { return makeCube({2, 3, 4, 2, 3, 4}, m, e); }, 54, 104, 52, 77, 0},
      {"plane 10x10", [](Mesh& m, std::string* e) { return makePlane({}, m, e); }, 121, 220, 100, 121, 40},
      {"plane 3x1", [](Mesh& m, std::string* e) { return makePlane({2, 1, 3, 1}, m, e); }, 8, 10, 3, 8, 8},
      {"sphere 20x20", [](Mesh& m, std::string* e) { return makeSphere({}, m, e); }, 382, 780, 400, 439, 0},
      {"sphere 3x2", [](Mesh& m, std::string* e) { return makeSphere({1, 3, 2}, m, e); }, 5, 9, 6, 10, 0},
      {"cylinder 20x1", [](Mesh& m, std::string* e) { return makeCylinder({}, m, e); }, 40, 60, 22, 82, 0},
      {"cylinder 6x3 open",
       [](Mesh& m, std::string* e) { return makeCylinder({1, 2, 6, 3, false}, m, e); }, 24, 42, 18, 28, 12},
      {"torus 20x20", [](Mesh& m, std::string* e) { return makeTorus({}, m, e); }, 400, 800, 400, 441, 0, 20},
      {"torus 3x3", [](Mesh& m, std::string* e) { return makeTorus({1, 0.25f, 3, 3}, m, e); }, 9, 18, 9, 16, 0, 3},
  };
}

// Twice the signed area of a face's UV polygon.
double uvArea(const Mesh& mesh, int f) {
  const UvSet& set = mesh.uvSet(mesh.findUvSet(""));
  const int n = mesh.faceVertexCount(f);
  double area = 0.0;
  for (int k = 0; k < n; ++k) {
    // faceVertexUv takes UV set 0 and a flat corner index, which is the face offset plus the
    // corner.
    const int a = mesh.faceVertexUv(0, mesh.faceOffset(f) + k);
    const int b = mesh.faceVertexUv(0, mesh.faceOffset(f) + (k + 1) % n);
    // A shoelace term. For the unit square (0,0), (1,0), (1,1), (0,1) the terms sum to 2, and the
    // sum is positive when the UVs run anticlockwise.
    area += double{set.u[static_cast<std::size_t>(a)]} * double{set.v[static_cast<std::size_t>(b)]} -
            double{set.u[static_cast<std::size_t>(b)]} * double{set.v[static_cast<std::size_t>(a)]};
  }
  return area;
}

// Summing over the edges gives an area-weighted normal that stays sensible for non-planar faces.
// It is not normalised, and only its sign against a direction is used.
Vec3d newellNormal(const Mesh& mesh, int f) {
  const IndexSpan corners = mesh.faceVertices(f);
  Vec3d n;
  for (int k = 0; k < corners.size(); ++k) {
    const Vec3d a(mesh.point(corners[k])), b(mesh.point(corners[(k + 1) % corners.size()]));
    n += Vec3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  return n;
}

Vec3d centroid(const Mesh& mesh, int f) {
  Vec3d c;
  for (const int v : mesh.faceVertices(f)) c += Vec3d(mesh.point(v));
  // The plain average of the corner points.
  return c * (1.0 / mesh.faceVertexCount(f));
}

TEST(Primitives, CountsValidityAndUvs) {
  for (const ShapeCase& c : shapeCases()) {
    SCOPED_TRACE(c.name);
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(c.make(mesh, &error)) << error;
    std::string why;
    EXPECT_TRUE(validate(mesh, &why)) << why;
    EXPECT_EQ(mesh.numVertices(), c.vertices);
    EXPECT_EQ(mesh.numEdges(), c.edges);
    EXPECT_EQ(mesh.numFaces(), c.faces);
    ASSERT_EQ(mesh.numUvSets(), 1);
    EXPECT_EQ(mesh.uvSet(0).name, kDefaultUvSet);
    EXPECT_EQ(mesh.uvSet(0).numUvs(), c.uvs);
    int border = 0;
    for (int e = 0; e < mesh.numEdges(); ++e) border += mesh.isBorderEdge(e) ? 1 : 0;
    EXPECT_EQ(border, c.borderEdges);

    // Every face is mapped, within the unit square, and its UVs turn the way its corners do.
    for (int f = 0; f < mesh.numFaces(); ++f) {
      for (int k = 0; k < mesh.faceVertexCount(f); ++k) {
        const int uv = mesh.faceVertexUv(0, mesh.faceOffset(f) + k);
        ASSERT_GE(uv, 0) << "face " << f;
        EXPECT_GE(mesh.uvSet(0).u[static_cast<std::size_t>(uv)], 0.0f);
        EXPECT_LE(mesh.uvSet(0).u[static_cast<std::size_t>(uv)], 1.0f);
        EXPECT_GE(mesh.uvSet(0).v[static_cast<std::size_t>(uv)], 0.0f);
        EXPECT_LE(mesh.uvSet(0).v[static_cast<std::size_t>(uv)], 1.0f);
      }
      EXPECT_GT(uvArea(mesh, f), 0.0) << "face " << f;
    }
  }
}

// Faces look outwards: away from the centre for the convex shapes, away from the tube's core for the torus
// (the core of the faces: a polygon of the axis subdivisions, radius 1), up for the plane.
TEST(Primitives, FacesWoundOutwards) {
  for (const ShapeCase& c : shapeCases()) {
    SCOPED_TRACE(c.name);
    Mesh mesh;
    ASSERT_TRUE(c.make(mesh, nullptr));
    // A prefix test: rfind at position 0 matches only names that begin with "plane".
    const bool plane = c.name.rfind("plane", 0) == 0;
    for (int f = 0; f < mesh.numFaces(); ++f) {
      const Vec3d n = newellNormal(mesh, f);
      Vec3d outwards = centroid(mesh, f);
      if (plane) {
        outwards = {0, 1, 0};
      } else if (c.torusAxis > 0) {
        // The centroid's distance from the Y axis in XZ.
        const double ring = std::sqrt(outwards.x * outwards.x + outwards.z * outwards.z);
        // The midpoint of an edge of a regular N-gon of radius 1 lies cos(π/N) from its centre.
        // With 3 subdivisions, a centroid at ring 1.2 gives core 0.5 / 1.2, so the core point sits
        // at distance 0.5 in XZ.
        const double core = std::cos(3.14159265358979 / c.torusAxis) / ring;
        // This leaves the vector from the core point to the centroid, keeping the centroid's
        // height.
        outwards = outwards - Vec3d(outwards.x * core, 0, outwards.z * core);
      }
      EXPECT_GT(dot(n, outwards), 0.0) << "face " << f;
    }
  }
}

// The unit cube's ids are the familiar ones, and so is its cross of UVs.
TEST(Primitives, UnitCubeLayout) {
  Mesh cube;
  ASSERT_TRUE(makeCube({}, cube, nullptr));
  const std::vector<Vec3f> points{{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},
                                  {0.5f, 0.5f, 0.5f},   {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                  {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}};
  EXPECT_EQ(cube.points(), points);
  // Each group of four is one face. The first, 0 1 3 2, holds the four points with z = 0.5.
  EXPECT_EQ(cube.connects(), (std::vector<int>{0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 1, 0, 1, 7, 5, 3, 6, 0, 2, 4}));
  const UvSet& uvs = cube.uvSet(0);
  EXPECT_EQ(uvs.faceVertexUvs,
            (std::vector<int>{0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 9, 8, 1, 10, 11, 3, 12, 0, 2, 13}));
  // u values of 0.375 and 0.625 make the cross's column, and 0.875 and 0.125 its two arms.
  EXPECT_EQ(uvs.u, (std::vector<float>{0.375f, 0.625f, 0.375f, 0.625f, 0.375f, 0.625f, 0.375f, 0.625f, 0.375f,
                                       0.625f, 0.875f, 0.875f, 0.125f, 0.125f}));
  EXPECT_EQ(uvs.v, (std::vector<float>{0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1, 1, 0, 0.25f, 0, 0.25f}));
}

// A cube is faceted; a cylinder is smooth around its side and sharp at the rims of its caps.
TEST(Primitives, HardEdges) {
  Mesh cube, cylinder, sphere;
  ASSERT_TRUE(makeCube({1, 1, 1, 2, 2, 2}, cube, nullptr));
  for (int e = 0; e < cube.numEdges(); ++e) EXPECT_FALSE(cube.isEdgeSmooth(e)) << e;
  ASSERT_TRUE(makeCylinder({1, 2, 6, 2}, cylinder, nullptr));
  int hard = 0;
  for (int e = 0; e < cylinder.numEdges(); ++e) {
    // A rim edge has both ends at |y| = 1, half of height 2. Two rims of 6 edges give 12 hard
    // edges.
    const bool onRim = std::abs(std::abs(cylinder.point(cylinder.edgeVertex(e, 0)).y) - 1.0f) < 1e-6f &&
                       std::abs(std::abs(cylinder.point(cylinder.edgeVertex(e, 1)).y) - 1.0f) < 1e-6f;
    EXPECT_EQ(cylinder.isEdgeSmooth(e), !onRim) << e;
    hard += onRim ? 1 : 0;
  }
  EXPECT_EQ(hard, 12);
  ASSERT_TRUE(makeSphere({}, sphere, nullptr));
  for (int e = 0; e < sphere.numEdges(); ++e) EXPECT_TRUE(sphere.isEdgeSmooth(e)) << e;
}

TEST(Primitives, SizesAndOrders) {
  Mesh plane;
  ASSERT_TRUE(makePlane({4, 2, 2, 1}, plane, nullptr));
  // Width 4 and depth 2 put x from -2 to 2 and z from 1 down to -1, with 3 vertices per row for 2
  // × 1 faces.
  EXPECT_EQ(plane.point(0), (Vec3f{-2, 0, 1}));
  EXPECT_EQ(plane.point(2), (Vec3f{2, 0, 1}));
  EXPECT_EQ(plane.point(5), (Vec3f{2, 0, -1}));
  EXPECT_EQ(plane.connects(), (std::vector<int>{0, 1, 4, 3, 1, 2, 5, 4}));

  Mesh sphere;
  ASSERT_TRUE(makeSphere({2, 4, 3}, sphere, nullptr));
  // With 4 around and 2 rings, the ring vertices are ids 0..7, so the poles take 8 and 9.
  EXPECT_EQ(sphere.point(8), (Vec3f{0, -2, 0})) << "south pole after the rings";
  EXPECT_EQ(sphere.point(9), (Vec3f{0, 2, 0}));
  for (const Vec3f& p : sphere.points()) EXPECT_NEAR(length(Vec3d(p)), 2.0, 1e-6);
  EXPECT_EQ(sphere.faceVertexCount(0), 4);
  // One row of 4 quads takes faces 0..3, so face 4 is the first fan triangle.
  EXPECT_EQ(sphere.faceVertexCount(4), 3) << "the fans come after the quads";

  Mesh cylinder;
  ASSERT_TRUE(makeCylinder({0.5f, 3, 5, 2}, cylinder, nullptr));
  // Height 3 spans y from -1.5 to 1.5. With 5 around and 3 rows there are 15 vertices, so 14 is
  // the last one on top.
  EXPECT_NEAR(cylinder.point(0).y, -1.5f, 1e-6);
  EXPECT_NEAR(cylinder.point(14).y, 1.5f, 1e-6);
  // The 5 × 2 side faces come first, so faces 10 and 11 are the five-sided caps, starting at
  // vertices 0 and 10.
  EXPECT_EQ(cylinder.faceVertexCount(10), 5);
  EXPECT_EQ(cylinder.faceVertices(10)[0], 0);
  EXPECT_EQ(cylinder.faceVertices(11)[0], 10);

  Mesh cube;
  ASSERT_TRUE(makeCube({2, 4, 6, 1, 2, 3}, cube, nullptr));
  for (const Vec3f& p : cube.points()) {
    // Exact equality holds because surface points take the half sizes exactly.
    const bool onSurface = std::abs(p.x) == 1.0f || std::abs(p.y) == 2.0f || std::abs(p.z) == 3.0f;
    EXPECT_TRUE(onSurface) << p.x << " " << p.y << " " << p.z;
  }
}

TEST(Primitives, BadParametersAreRefused) {
  // A one-face plane is the starting state that each refused call must leave alone.
  const Mesh before = [] {
    Mesh m;
    makePlane({1, 1, 1, 1}, m, nullptr);
    return m;
  }();
  // In turn: a zero size, a zero subdivision, a NaN size, a 100000 × 100000 grid, a sphere with 2
  // around, a negative radius, a cylinder with 0 height subdivisions, and a torus with 2.
  const std::function<bool(Mesh&, std::string*)> bad[] = {
      [](Mesh& m, std::string* e) { return makeCube({0, 1, 1, 1, 1, 1}, m, e); },
      [](Mesh& m, std::string* e) { return makeCube({1, 1, 1, 1, 0, 1}, m, e); },
      [](Mesh& m, std::string* e) { return makePlane({1, NAN, 2, 2}, m, e); },
      [](Mesh& m, std::string* e) { return makePlane({1, 1, 100000, 100000}, m, e); },
      [](Mesh& m, std::string* e) { return makeSphere({1, 2, 5}, m, e); },
      [](Mesh& m, std::string* e) { return makeSphere({-1, 8, 5}, m, e); },
      [](Mesh& m, std::string* e) { return makeCylinder({1, 2, 8, 0}, m, e); },
      [](Mesh& m, std::string* e) { return makeTorus({1, 0.5f, 8, 2}, m, e); },
  };
  for (const auto& make : bad) {
    Mesh mesh = before;
    std::string error;
    EXPECT_FALSE(make(mesh, &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(mesh.numFaces(), 1) << "left as it was";
  }
}

}  // namespace
}  // namespace loom::mesh
