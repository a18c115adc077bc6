#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "mesh/uvops/conformal_least_area.h"
#include "mesh/uvops/uv_distortion.h"
#include "mesh/uvops/uv_unfold.h"
#include "mesh/triangulation.h"
#include "uv_fixtures.h"

namespace loom::mesh {
namespace {

using namespace testing;
using uvops_detail::Vec2d;

UnfoldOptions anglesAlone() {
  UnfoldOptions options;
  options.iterations = 1250, options.globalMethodBlend = 0.0;
  return options;
}

// The length of each border edge in UV space over its length on the surface.
std::vector<double> borderStretch(const Mesh& mesh) {
  const UvSet& set = currentUvs(mesh);
  std::map<std::pair<int, int>, std::pair<int, double>> edges;  // uv pair -> (times seen, surface length)
  for (int f = 0; f < mesh.numFaces(); ++f) {
    const int n = mesh.faceVertexCount(f), offset = mesh.faceOffset(f);
    for (int k = 0; k < n; ++k) {
      const int a = offset + k, b = offset + (k + 1) % n;
      const int ua = set.faceVertexUvs[static_cast<std::size_t>(a)], ub = set.faceVertexUvs[static_cast<std::size_t>(b)];
      auto& seen = edges[{std::min(ua, ub), std::max(ua, ub)}];
      ++seen.first;
      seen.second = length(Vec3d(mesh.point(mesh.connects()[static_cast<std::size_t>(a)])) -
                           Vec3d(mesh.point(mesh.connects()[static_cast<std::size_t>(b)])));
    }
  }
  std::vector<double> stretch;
  for (const auto& [uvs, seen] : edges)
    if (seen.first == 1) {
      const auto i = static_cast<std::size_t>(uvs.first), j = static_cast<std::size_t>(uvs.second);
      stretch.push_back(std::hypot(double(set.u[i] - set.u[j]), double(set.v[i] - set.v[j])) / seen.second);
    }
  return stretch;
}

TEST(ConformalLeastArea, AFlatShellComesOutAsItIs) {
  // A plane with its inner points moved about within it: nothing to flatten, so nothing may change but
  // the place, turn and size of the whole.
  Mesh mesh = planeMesh(6, 5);
  Vec3f* points = mesh.editPoints();
  for (int j = 1; j < 5; ++j)
    for (int i = 1; i < 6; ++i) {
      Vec3f& p = points[j * 7 + i];
      p.x += 0.3f * std::sin(float(7 * i + 3 * j)), p.z += 0.3f * std::cos(float(5 * i - 2 * j));
    }
  scrambleUvs(mesh);
  ASSERT_TRUE(unfoldUvs(mesh, allIds(currentUvs(mesh).numUvs()), anglesAlone()));
  const UvDistortion d = measureUvDistortion(mesh);
  EXPECT_EQ(d.flipped, 0);
  EXPECT_LT(d.meanAngleError, 1e-4);
  EXPECT_LT(d.areaError, 1e-5);
}

TEST(ConformalLeastArea, CurvedDiscsKeepTheirBorderLengthsAndSpreadTheStretch) {
  struct Case {
    const char* name;
    Mesh mesh;
    double mostAngle, mostArea;
  };
  // The least-squares conformal map (with a free border) of the same shells: torus 1.52 degrees and 1.20
  // area with a triangle turned over; sphere 2.03 degrees and 0.73.
  Case cases[] = {{"torus cut into a disc", torusMesh(48, 48), 1.4, 0.55},
                  {"sphere cut along a meridian", sphereMesh(32, 24), 2.2, 0.8}};
  for (Case& c : cases) {
    scrambleUvs(c.mesh);
    UnfoldReport report;
    ASSERT_TRUE(unfoldUvs(c.mesh, allIds(currentUvs(c.mesh).numUvs()), anglesAlone(), &report)) << c.name;
    EXPECT_EQ(report.iterations, 0) << c.name << ": one solve, no iterations";
    const UvDistortion d = measureUvDistortion(c.mesh);
    EXPECT_EQ(d.flipped, 0) << c.name;
    EXPECT_LT(d.meanAngleError, c.mostAngle) << c.name;
    EXPECT_LT(d.areaError, c.mostArea) << c.name;
    // Every border edge at one scale, but for the little the border was changed to close.
    const std::vector<double> stretch = borderStretch(c.mesh);
    ASSERT_FALSE(stretch.empty());
    const auto [least, most] = std::minmax_element(stretch.begin(), stretch.end());
    EXPECT_LT(*most / *least, 1.05) << c.name;
  }
}

TEST(ConformalLeastArea, OnlyDiscsAreTaken) {
  // One UV per vertex: a torus with one face taken out has a border but a handle too, the cube no
  // border; a disc with a UV no triangle uses is refused too. Each is left untouched, and unfold falls
  // back to another map. (A plane region with holes, such as an open cylinder, is taken.)
  struct Case {
    const char* name;
    Mesh shape;
    int extraUvs;
    int dropFaces;  // the first faces, left out
  };
  Case cases[] = {{"a handle", torusMesh(8, 6), 0, 1}, {"no border", cubeMesh(), 0, 0},
                  {"a UV no triangle uses", planeMesh(2, 2), 1, 0}};
  for (Case& c : cases) {
    Mesh mesh;
    std::string error;
    const int dropped = c.dropFaces * c.shape.faceVertexCount(0);  // faces of one size
    ASSERT_TRUE(Mesh::build(c.shape.points(), {c.shape.counts().begin() + c.dropFaces, c.shape.counts().end()},
                            {c.shape.connects().begin() + dropped, c.shape.connects().end()}, mesh, error))
        << error;
    const int uvs = mesh.numVertices() + c.extraUvs;
    std::vector<float> u, v;
    for (int i = 0; i < uvs; ++i) u.push_back(0.1f * float(i % 5)), v.push_back(0.1f * float(i / 5));
    ASSERT_TRUE(mesh.setUvs("", u, v));
    ASSERT_TRUE(mesh.assignUvs("", mesh.connects()));
    std::vector<std::array<int, 3>> triangles;
    std::vector<std::array<Vec3d, 3>> surface;
    const Triangulation& tris = mesh.triangulation();
    for (int f = 0; f < mesh.numFaces(); ++f)
      for (int t = tris.faceTriangleOffsets[std::size_t(f)]; t < tris.faceTriangleOffsets[std::size_t(f) + 1]; ++t) {
        std::array<int, 3> tri{};
        std::array<Vec3d, 3> where;
        for (int k = 0; k < 3; ++k) {
          const int vertex = mesh.connects()[std::size_t(mesh.faceOffset(f) + tris.triangleCorners[std::size_t(3 * t + k)])];
          tri[std::size_t(k)] = vertex, where[std::size_t(k)] = Vec3d(mesh.point(vertex));
        }
        triangles.push_back(tri), surface.push_back(where);
      }
    std::vector<Vec2d> uv(2, Vec2d{7, 7});
    EXPECT_FALSE(uvops_detail::conformalLeastArea(uvs, triangles, surface, 1.0, uv)) << c.name;
    EXPECT_EQ(uv.size(), 2u) << c.name;
    EXPECT_TRUE(unfoldUvs(mesh, allIds(uvs), anglesAlone())) << c.name;
    for (float x : currentUvs(mesh).u) EXPECT_TRUE(std::isfinite(x)) << c.name;
  }
}

}  // namespace
}  // namespace loom::mesh
