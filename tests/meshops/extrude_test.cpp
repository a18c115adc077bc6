#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fixtures.h"
#include "mesh/ops/extrude.h"

namespace loom::mesh::ops {
namespace {

using testing::cube;
using testing::hasCounts;
using testing::plane;

TEST(Extrude, OneFaceOfACubeMakesFourWalls) {
  Mesh m = cube();
  ExtrudeOptions o;
  o.localTranslateZ = 0.5f;
  ExtrudeResult r;
  ASSERT_TRUE(extrudeFaces(m, {0}, o, &r));
  EXPECT_TRUE(hasCounts(m, {12, 20, 10}));
  EXPECT_EQ(r.sideFaces, (std::vector<int>{6, 7, 8, 9}));
  EXPECT_EQ(r.topFaces, (std::vector<int>{0}));
  EXPECT_TRUE(testing::allFacesMapped(m));
  // The front face moved half a unit along +Z and kept its size.
  for (int v : m.faceVertices(0)) EXPECT_FLOAT_EQ(m.point(v).z, 1.0f);
  // A wall meets the moved face and its neighbour walls at right angles: hard; it lies in the plane of
  // the cube's side it rises from: soft.
  const IndexSpan wall = m.faceEdges(6);
  EXPECT_TRUE(m.isEdgeSmooth(wall[0]));
  for (int k = 1; k < 4; ++k) EXPECT_FALSE(m.isEdgeSmooth(wall[k])) << k;
}

struct ExtrudeCase {
  const char* name;
  std::vector<int> faces;
  bool together;
  int divisions;
  testing::Counts counts;
};

class ExtrudeCounts : public ::testing::TestWithParam<ExtrudeCase> {};

TEST_P(ExtrudeCounts, Topology) {
  const ExtrudeCase& c = GetParam();
  Mesh m = plane(2, 2);  // 9 vertices, 12 edges, 4 faces
  ExtrudeOptions o;
  o.keepFacesTogether = c.together;
  o.divisions = c.divisions;
  o.localTranslateZ = 0.25f;
  ASSERT_TRUE(extrudeFaces(m, c.faces, o));
  EXPECT_TRUE(hasCounts(m, c.counts));
  EXPECT_TRUE(testing::allFacesMapped(m));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtrudeCounts,
    ::testing::Values(
        // Two neighbours together: one wall of 6 quads around the pair; the shared edge has no wall.
        ExtrudeCase{"together", {0, 1}, true, 1, {15, 24, 10}},
        // Apart: each face gets its own 4 walls and its own 4 vertices.
        ExtrudeCase{"apart", {0, 1}, false, 1, {17, 28, 12}},
        // Three rings of walls on one face.
        ExtrudeCase{"divisions", {0}, true, 3, {21, 36, 16}},
        // The whole plane: walls only along the plane's border; the old middle vertex and the inner
        // edges are left with no face and go.
        ExtrudeCase{"whole", {0, 1, 2, 3}, true, 1, {17, 28, 12}}),
    [](const ::testing::TestParamInfo<ExtrudeCase>& p) { return std::string(p.param.name); });

TEST(Extrude, KeptTogetherMovesAlongTheAveragedNormal) {
  Mesh m = cube();
  ExtrudeOptions o;
  o.localTranslateZ = 1.0f;
  // Front (+Z) and top (+Y): they move together along (0, 1, 1) / sqrt 2.
  ASSERT_TRUE(extrudeFaces(m, {0, 1}, o));
  const float step = 1.0f / std::sqrt(2.0f);
  const Vec3f p = m.point(m.faceVertices(0)[2]);  // was the front top right (0.5, 0.5, 0.5)
  EXPECT_NEAR(p.x, 0.5f, 1e-5f);
  EXPECT_NEAR(p.y, 0.5f + step, 1e-5f);
  EXPECT_NEAR(p.z, 0.5f + step, 1e-5f);
}

TEST(Extrude, OffsetTaperAndTwistShapeTheTop) {
  Mesh m = cube();
  ExtrudeOptions o;
  o.localTranslateZ = 1.0f;
  o.taper = 0.5f;
  o.twistDegrees = 90.0f;
  ASSERT_TRUE(extrudeFaces(m, {0}, o));
  // The front face's corner (0.5, 0.5) at half size, turned a quarter counter-clockwise about +Z.
  const Vec3f p = m.point(m.faceVertices(0)[2]);
  EXPECT_NEAR(p.x, -0.25f, 1e-5f);
  EXPECT_NEAR(p.y, 0.25f, 1e-5f);
  EXPECT_NEAR(p.z, 1.5f, 1e-5f);

  Mesh inset = cube();
  ExtrudeOptions io;
  io.offset = 0.1f;
  ASSERT_TRUE(extrudeFaces(inset, {0}, io));
  const Vec3f q = inset.point(inset.faceVertices(0)[2]);
  EXPECT_NEAR(std::hypot(q.x, q.y), std::sqrt(0.5f) - 0.1f, 1e-5f);
}

TEST(Extrude, CarriesColoursCreasesAndUserNormals) {
  Mesh m = cube();
  ASSERT_TRUE(m.setFaceColor(0, {1.0f, 0.0f, 0.0f, 1.0f}));
  const int backTop = m.findEdge(4, 5);  // between the top and the back, away from the front
  ASSERT_TRUE(m.setEdgeCrease(backTop, 2.5f));
  const int corner = m.faceOffset(3);  // a corner of the bottom face
  ASSERT_TRUE(m.setFaceVertexNormal(corner, {0.0f, -1.0f, 0.0f}));
  ExtrudeOptions o;
  o.localTranslateZ = 0.5f;
  ExtrudeResult r;
  ASSERT_TRUE(extrudeFaces(m, {0}, o, &r));
  ASSERT_TRUE(validate(m));
  EXPECT_TRUE(m.hasFaceColor(0));
  for (int f : r.sideFaces) EXPECT_TRUE(m.hasFaceColor(f)) << f;  // walls take the colour of their face
  EXPECT_FALSE(m.hasFaceColor(1));
  EXPECT_FLOAT_EQ(m.edgeCrease(m.findEdge(4, 5)), 2.5f);
  EXPECT_TRUE(m.isFaceVertexNormalLocked(m.faceOffset(3)));
}

// The result brings the input's adjacency up to date when the input has it built, and derives it anew when
// not: both must give the very same mesh, down to edge ids, UVs and edge flags.
TEST(Extrude, SameResultWhetherTheInputsAdjacencyWasBuiltOrNot) {
  struct Case {
    const char* name;
    Mesh (*make)();
    std::vector<int> faces;
    ExtrudeOptions options;
  };
  auto options = [](bool together, int divisions, float offset, float twist) {
    ExtrudeOptions o;
    o.keepFacesTogether = together;
    o.divisions = divisions;
    o.localTranslateZ = 0.4f;
    o.offset = offset;
    o.twistDegrees = twist;
    return o;
  };
  auto flaggedPlane = [] {
    Mesh m = plane(4, 4);
    m.setEdgeSmooth(m.findEdge(6, 7), false);
    m.setEdgeCrease(m.findEdge(7, 12), 1.5f);
    m.setFaceColor(5, {0.0f, 1.0f, 0.0f, 1.0f});
    return m;
  };
  const std::vector<Case> cases = {
      {"one face of a cube", cube, {0}, options(true, 1, 0.0f, 0.0f)},
      {"two faces of a cube apart", cube, {0, 3}, options(false, 2, 0.1f, 10.0f)},
      {"a 2x2 region of a plane, kept together", [] { return plane(4, 4); }, {5, 6, 9, 10}, options(true, 1, 0.0f, 0.0f)},
      {"the same region, faces apart", [] { return plane(4, 4); }, {5, 6, 9, 10}, options(false, 3, 0.05f, 0.0f)},
      {"faces of a plane with flags and colours", +flaggedPlane, {5, 0, 15}, options(true, 2, 0.0f, 30.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh derived = c.make();
    derived.topology();  // built: the result brings it up to date
    Mesh fromScratch, fromEarlier;
    ASSERT_TRUE(extrudeFaces(c.make(), c.faces, c.options, fromScratch));
    ASSERT_TRUE(extrudeFaces(derived, c.faces, c.options, fromEarlier));
    std::string why;
    ASSERT_TRUE(validate(fromEarlier, &why)) << why;
    EXPECT_TRUE(testing::samePoints(fromEarlier, fromScratch));
    ASSERT_EQ(fromEarlier.numEdges(), fromScratch.numEdges());
    for (int e = 0; e < fromEarlier.numEdges(); ++e) {
      EXPECT_EQ(fromEarlier.edgeVertex(e, 0), fromScratch.edgeVertex(e, 0)) << e;
      EXPECT_EQ(fromEarlier.edgeVertex(e, 1), fromScratch.edgeVertex(e, 1)) << e;
      EXPECT_EQ(fromEarlier.isEdgeSmooth(e), fromScratch.isEdgeSmooth(e)) << e;
      EXPECT_EQ(fromEarlier.edgeCrease(e), fromScratch.edgeCrease(e)) << e;
    }
    for (int v = 0; v < fromEarlier.numVertices(); ++v) {
      const IndexSpan a = fromEarlier.vertexEdges(v), b = fromScratch.vertexEdges(v);
      EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << v;
    }
    ASSERT_EQ(fromEarlier.numUvSets(), fromScratch.numUvSets());
    for (int s = 0; s < fromEarlier.numUvSets(); ++s) {
      EXPECT_EQ(fromEarlier.uvSet(s).u, fromScratch.uvSet(s).u);
      EXPECT_EQ(fromEarlier.uvSet(s).v, fromScratch.uvSet(s).v);
      EXPECT_EQ(fromEarlier.uvSet(s).faceVertexUvs, fromScratch.uvSet(s).faceVertexUvs);
    }
    for (int f = 0; f < fromEarlier.numFaces(); ++f) EXPECT_EQ(fromEarlier.hasFaceColor(f), fromScratch.hasFaceColor(f)) << f;
  }
}

TEST(Extrude, RefusesBadInputAndLeavesTheMesh) {
  const Mesh original = cube();
  ExtrudeOptions bad;
  bad.divisions = 0;
  ExtrudeOptions nan;
  nan.taper = std::nanf("");
  struct Case {
    std::vector<int> faces;
    ExtrudeOptions options;
    const char* says;
  };
  for (const Case& c : {Case{{}, {}, "no face"}, Case{{6}, {}, "out of range"}, Case{{-1}, {}, "out of range"},
                        Case{{0}, bad, "divisions"}, Case{{0}, nan, "finite"}}) {
    Mesh m = original;
    std::string error;
    EXPECT_FALSE(extrudeFaces(m, c.faces, c.options, nullptr, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(testing::samePoints(m, original));
  }
}

}  // namespace
}  // namespace loom::mesh::ops
