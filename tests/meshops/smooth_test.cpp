#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "mesh/ops/smooth.h"

namespace loom::mesh::ops {
namespace {

using testing::cube;
using testing::hasCounts;

struct SmoothCase {
  const char* name;
  SmoothOptions::Method method;
  int divisions;
  testing::Counts counts;
};

class SmoothCounts : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(SmoothCounts, CubeTopology) {
  Mesh m = cube();
  SmoothOptions o;
  o.method = GetParam().method;
  o.divisions = GetParam().divisions;
  ASSERT_TRUE(smoothMesh(m, o));
  EXPECT_TRUE(hasCounts(m, GetParam().counts));
  EXPECT_TRUE(testing::allFacesMapped(m));
}

INSTANTIATE_TEST_SUITE_P(Cases, SmoothCounts,
                         ::testing::Values(SmoothCase{"level1", SmoothOptions::Method::CatmullClark, 1, {26, 48, 24}},
                                           SmoothCase{"level2", SmoothOptions::Method::CatmullClark, 2, {98, 192, 96}},
                                           SmoothCase{"linear", SmoothOptions::Method::Linear, 1, {26, 48, 24}}),
                         [](const ::testing::TestParamInfo<SmoothCase>& p) { return std::string(p.param.name); });

TEST(Smooth, CatmullClarkPointsOfACube) {
  Mesh m = cube();
  ASSERT_TRUE(smoothMesh(m, SmoothOptions{}));
  // A corner of the unit cube (valence 3) goes to 5/18 of the way in: (n-3)/n of itself plus the
  // averages of its face and edge points, 5/9 * 0.5 = 0.2778.
  EXPECT_NEAR(std::fabs(m.point(0).x), 5.0f / 18.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(m.point(0).y), 5.0f / 18.0f, 1e-5f);
  // The linear mode with no push keeps the corners where they were.
  Mesh linear = cube();
  SmoothOptions o;
  o.method = SmoothOptions::Method::Linear;
  o.pushStrength = 0.0f;
  ASSERT_TRUE(smoothMesh(linear, o));
  EXPECT_FLOAT_EQ(std::fabs(linear.point(0).x), 0.5f);
}

TEST(Smooth, HardEdgesAsCreasesAndCreasesCarriedOn) {
  Mesh m = cube();  // every edge hard
  SmoothOptions o;
  o.keepHardEdge = true;
  ASSERT_TRUE(smoothMesh(m, o));
  // Infinitely sharp everywhere: the corners stay put and the edges' pieces stay hard.
  EXPECT_NEAR(std::fabs(m.point(0).x), 0.5f, 1e-6f);
  int hard = 0;
  for (int e = 0; e < m.numEdges(); ++e) hard += m.isEdgeSmooth(e) ? 0 : 1;
  EXPECT_EQ(hard, 24);

  Mesh creased = cube();
  ASSERT_TRUE(creased.setEdgeCrease(0, 2.0f));
  SmoothOptions levels;
  levels.divisions = 2;
  ASSERT_TRUE(smoothMesh(creased, levels));
  std::vector<int> ids;
  std::vector<float> values;
  creased.creasedEdges(ids, values);
  // The edge's four pieces after two levels, each with 2 - 2 = 0 left: none.
  EXPECT_TRUE(ids.empty());
  Mesh once = cube();
  ASSERT_TRUE(once.setEdgeCrease(0, 2.0f));
  ASSERT_TRUE(smoothMesh(once, SmoothOptions{}));
  once.creasedEdges(ids, values);
  EXPECT_EQ(values, (std::vector<float>{1.0f, 1.0f}));
}

TEST(Smooth, UvsRefinedFaceVaryingWithTheirSeams) {
  Mesh m = cube();
  ASSERT_TRUE(smoothMesh(m, SmoothOptions{}));
  // The front face (UVs 0.375..0.625 x 0..0.25) splits into four; its face point's UV is the face's UV
  // centre, whatever the seams elsewhere do.
  const int set = m.findUvSet("");
  bool centre = false;
  for (int c = 0; c < m.numFaceVertices(); ++c) {
    const int uv = m.faceVertexUv(set, c);
    centre = centre || (std::fabs(m.uvSet(set).u[static_cast<std::size_t>(uv)] - 0.5f) < 1e-6f &&
                        std::fabs(m.uvSet(set).v[static_cast<std::size_t>(uv)] - 0.125f) < 1e-6f);
  }
  EXPECT_TRUE(centre);
  // A face without UVs stays without them.
  Mesh partly = cube();
  ASSERT_TRUE(partly.assignFaceUvs("", 0, nullptr));
  ASSERT_TRUE(smoothMesh(partly, SmoothOptions{}));
  int unmapped = 0;
  for (int f = 0; f < partly.numFaces(); ++f) unmapped += partly.faceVertexUv(set, partly.faceOffset(f)) < 0 ? 1 : 0;
  EXPECT_EQ(unmapped, 4);
}

TEST(Smooth, RefusesBadInput) {
  const Mesh original = cube();
  Mesh m = original;
  SmoothOptions o;
  o.divisions = 5;
  std::string error;
  EXPECT_FALSE(smoothMesh(m, o, &error));
  EXPECT_NE(error.find("divisions"), std::string::npos);
  EXPECT_TRUE(testing::samePoints(m, original));
  Mesh empty;
  EXPECT_FALSE(smoothMesh(empty, SmoothOptions{}, &error));
  EXPECT_NE(error.find("no faces"), std::string::npos);
}

}  // namespace
}  // namespace loom::mesh::ops
