#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "fixtures.h"
#include "mesh/ops/bevel.h"

namespace loom::mesh::ops {
namespace {

using testing::cube;
using testing::hasCounts;
using testing::plane;

// Cube edges: 2 joins vertices 2 and 3 (front top), between the front and top faces.
struct BevelCase {
  const char* name;
  std::function<Mesh()> fixture;
  std::vector<int> edges;
  int segments;
  testing::Counts counts;
  int newFaces;
};

class BevelCounts : public ::testing::TestWithParam<BevelCase> {};

TEST_P(BevelCounts, Topology) {
  const BevelCase& c = GetParam();
  Mesh m = c.fixture();
  BevelOptions o;
  o.offset = 0.1f;
  o.segments = c.segments;
  BevelResult r;
  std::string error;
  ASSERT_TRUE(bevelEdges(m, c.edges, o, &r, &error)) << error;
  EXPECT_TRUE(hasCounts(m, c.counts));
  EXPECT_EQ(static_cast<int>(r.newFaces.size()), c.newFaces);
  EXPECT_TRUE(testing::allFacesMapped(m));
}

// The three edges at the cube's vertex 3 (front top right): 2 (2-3), 1 (1-3) and the top's 3-5.
std::vector<int> cornerEdges() {
  const Mesh m = cube();
  return {m.findEdge(2, 3), m.findEdge(1, 3), m.findEdge(3, 5)};
}

// Plane 3x3: vertex (i, j) is 4j + i; the edge from (1, 1) to (2, 1) has inner ends of four edges.
int gridInnerEdge() { return plane(3, 3).findEdge(5, 6); }

std::vector<int> allEdges() {
  std::vector<int> all(12);
  for (int e = 0; e < 12; ++e) all[static_cast<std::size_t>(e)] = e;
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BevelCounts,
    ::testing::Values(
        // One edge: its ends split in two, one new face.
        BevelCase{"oneEdge", cube, {2}, 1, {10, 15, 7}, 1},
        // Two segments: one more vertex at each end and one more face across.
        BevelCase{"twoSegments", cube, {2}, 2, {12, 18, 8}, 2},
        // Three edges at a corner: three strips and a triangle filling the corner.
        BevelCase{"corner", cube, cornerEdges(), 1, {13, 21, 10}, 4},
        // Two segments round a corner: the faces beyond the ends take the profiles' middle vertices, and
        // the corner's hole is a hexagon.
        BevelCase{"cornerTwoSegments", cube, cornerEdges(), 2, {19, 30, 13}, 7},
        // Every edge: 12 strips and 8 corner triangles.
        BevelCase{"allEdges", cube, allEdges(), 1, {24, 48, 26}, 20},
        // An inner edge of a grid whose ends have four edges: the ends stay, two triangles close them.
        BevelCase{"gridEdge", [] { return plane(3, 3); }, {gridInnerEdge()}, 1, {20, 31, 12}, 3}),
    [](const ::testing::TestParamInfo<BevelCase>& p) { return std::string(p.param.name); });

TEST(Bevel, ChamferPlacesTheNewEdgesOnTheFaces) {
  Mesh m = cube();
  BevelOptions o;
  o.offset = 0.1f;
  ASSERT_TRUE(bevelEdges(m, {2}, o));
  // The old edge at y = z = 0.5 is gone; the new ones lie 0.1 down the front and 0.1 back along the top.
  int onFront = 0, onTop = 0;
  for (const Vec3f& p : m.points()) {
    EXPECT_FALSE(p.y == 0.5f && p.z == 0.5f);
    if (std::fabs(p.y - 0.4f) < 1e-6f && p.z == 0.5f) ++onFront;
    if (p.y == 0.5f && std::fabs(p.z - 0.4f) < 1e-6f) ++onTop;
  }
  EXPECT_EQ(onFront, 2);
  EXPECT_EQ(onTop, 2);
  // The strip meets both faces at 45 degrees, more than the smoothing angle: hard.
  for (int e : m.faceEdges(6)) EXPECT_FALSE(m.isEdgeSmooth(e));
}

TEST(Bevel, OffsetZeroLeavesTheShape) {
  Mesh m = cube();
  BevelOptions o;
  o.offset = 0.0f;
  ASSERT_TRUE(bevelEdges(m, cornerEdges(), o));
  EXPECT_TRUE(hasCounts(m, {8, 12, 6}));
  std::vector<Vec3f> got = m.points(), want = cube().points();
  auto less = [](const Vec3f& a, const Vec3f& b) {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
  };
  std::sort(got.begin(), got.end(), less);
  std::sort(want.begin(), want.end(), less);
  EXPECT_EQ(got, want);
}

TEST(Bevel, FractionAndRounding) {
  Mesh m = cube();
  BevelOptions o;
  o.offset = 1.0f;
  o.offsetAsFraction = true;  // half the shortest edge: the new edges reach the faces' middles
  o.segments = 2;
  ASSERT_TRUE(bevelEdges(m, {2}, o));
  // The profile's middle vertex at x = -0.5 rounds towards the old corner: the parabola from (y, z) =
  // (0, 0.5) to (0.5, 0) through the control (0.5, 0.5) passes (0.375, 0.375).
  bool found = false;
  for (const Vec3f& p : m.points())
    found = found || (p.x == -0.5f && std::fabs(p.y - 0.375f) < 1e-6f && std::fabs(p.z - 0.375f) < 1e-6f);
  EXPECT_TRUE(found);
  EXPECT_TRUE(validate(m));
}

TEST(Bevel, RefusesBadInputAndLeavesTheMesh) {
  const Mesh original = cube();
  BevelOptions negative;
  negative.offset = -1.0f;
  BevelOptions noSegments;
  noSegments.segments = 0;
  struct Case {
    std::vector<int> edges;
    BevelOptions options;
    const char* says;
  };
  for (const Case& c : {Case{{}, {}, "no edge"}, Case{{12}, {}, "out of range"}, Case{{0}, negative, "offset"},
                        Case{{0}, noSegments, "segments"}}) {
    Mesh m = original;
    std::string error;
    EXPECT_FALSE(bevelEdges(m, c.edges, c.options, nullptr, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(testing::samePoints(m, original));
  }
  Mesh flat = plane(1, 1);
  std::string error;
  EXPECT_FALSE(bevelEdges(flat, {0}, BevelOptions{}, nullptr, &error));
  EXPECT_NE(error.find("between two faces"), std::string::npos);
  EXPECT_EQ(flat.numFaces(), 1);
}

}  // namespace
}  // namespace loom::mesh::ops
