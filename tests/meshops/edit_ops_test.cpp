// The topology-changing operations on small fixtures: exact counts, a valid mesh after each, UVs kept,
// and bad input refused with the mesh as it was.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures.h"
#include "mesh/ops/append.h"
#include "mesh/ops/collapse.h"
#include "mesh/ops/connect.h"
#include "mesh/ops/delete_components.h"
#include "mesh/ops/merge.h"
#include "mesh/ops/subdivide_edge.h"

namespace loom::mesh::ops {
namespace {

using testing::cube;
using testing::hasCounts;
using testing::plane;

struct OpCase {
  const char* name;
  std::function<Mesh()> fixture;
  std::function<bool(Mesh&, std::string*)> op;
  testing::Counts counts;
  bool mapped;  // every face still has UVs
};

class EditOps : public ::testing::TestWithParam<OpCase> {};

TEST_P(EditOps, CountsAndValidity) {
  const OpCase& c = GetParam();
  Mesh m = c.fixture();
  std::string error;
  ASSERT_TRUE(c.op(m, &error)) << error;
  EXPECT_TRUE(hasCounts(m, c.counts));
  EXPECT_EQ(testing::allFacesMapped(m), c.mapped);
}

// Plane 2x2: vertices 0 1 2 / 3 4 5 / 6 7 8, faces 0 1 / 2 3; 9 vertices, 12 edges, 4 faces.
// Plane edge ids: face 0 is 0-1-4-3: edges 0 (0-1), 1 (1-4), 2 (4-3), 3 (3-0); face 1 adds 4 (1-2), 5 (2-5),
// 6 (5-4); face 2 adds 7 (4-7), 8 (7-6), 9 (6-3); face 3 adds 10 (5-8), 11 (8-7).
INSTANTIATE_TEST_SUITE_P(
    Cases, EditOps,
    ::testing::Values(
        OpCase{"deleteInnerEdge", [] { return plane(2, 2); },
               [](Mesh& m, std::string* e) { return deleteEdges(m, {1}, false, e); }, {9, 11, 3}, true},
        // Without the edge between faces 0 and 1, vertex 1 (on the border) keeps its two edges.
        OpCase{"deleteEdgeCleanKeepsBorder", [] { return plane(2, 2); },
               [](Mesh& m, std::string* e) { return deleteEdges(m, {1}, true, e); }, {9, 11, 3}, true},
        // A cube's edge: vertices 2 and 3 (front top) drop to two edges each and are dissolved.
        OpCase{"deleteCubeEdgeClean", cube,
               [](Mesh& m, std::string* e) { return deleteEdges(m, {2}, true, e); }, {6, 9, 5}, true},
        OpCase{"deleteFaces", [] { return plane(2, 2); },
               [](Mesh& m, std::string* e) { return deleteComponents(m, Component::Face, {0, 3}, e); },
               {7, 8, 2}, true},
        OpCase{"deleteVertex", [] { return plane(2, 2); },
               [](Mesh& m, std::string* e) { return deleteComponents(m, Component::Vertex, {0}, e); },
               {8, 10, 3}, true},
        OpCase{"subdivideOne", cube,
               [](Mesh& m, std::string* e) { return subdivideEdges(m, {0}, {}, nullptr, e); }, {9, 13, 6}, true},
        OpCase{"subdivideThree", cube,
               [](Mesh& m, std::string* e) {
                 SubdivideEdgeOptions o;
                 o.divisions = 3;
                 return subdivideEdges(m, {0, 2}, o, nullptr, e);
               },
               {14, 18, 6}, true},
        // Size 0.3 on edges of length 1: three pieces, two new vertices.
        OpCase{"subdivideBySize", cube,
               [](Mesh& m, std::string* e) {
                 SubdivideEdgeOptions o;
                 o.size = 0.3f;
                 return subdivideEdges(m, {0}, o, nullptr, e);
               },
               {10, 14, 6}, true},
        // Opposite edges of the cube's front face: one new edge across it.
        OpCase{"connectEdges", cube,
               [](Mesh& m, std::string* e) { return connectEdges(m, {0, 2}, nullptr, e); }, {10, 15, 7}, true},
        // An edge ring round the cube (front, top, back, bottom): a loop of four new edges.
        OpCase{"connectEdgeRing", cube,
               [](Mesh& m, std::string* e) { return connectEdges(m, {0, 2, 5, 8}, nullptr, e); }, {12, 20, 10},
               true},
        // A lone edge has no partner: nothing changes.
        OpCase{"connectLoneEdge", cube,
               [](Mesh& m, std::string* e) { return connectEdges(m, {0}, nullptr, e); }, {8, 12, 6}, true},
        // Opposite corners of face 0 of the plane: a diagonal.
        OpCase{"connectVertices", [] { return plane(2, 2); },
               [](Mesh& m, std::string* e) { return connectVertices(m, {0, 4}, nullptr, e); }, {9, 13, 5}, true},
        // Neighbouring corners are already joined: nothing to cut.
        OpCase{"connectNeighbours", [] { return plane(2, 2); },
               [](Mesh& m, std::string* e) { return connectVertices(m, {0, 1}, nullptr, e); }, {9, 12, 4}, true},
        OpCase{"collapseEdge", cube, [](Mesh& m, std::string* e) { return collapseEdges(m, {0}, e); }, {7, 11, 6},
               true},
        // The front face to a point: its four neighbours become triangles.
        OpCase{"collapseFace", cube, [](Mesh& m, std::string* e) { return collapseFaces(m, {0}, e); }, {5, 8, 5},
               true},
        // Vertex 1 moved onto vertex 0: face 0 becomes a triangle, the others keep their corners.
        OpCase{"mergeWithin", [] { return plane(2, 2); },
               [](Mesh& m, std::string* e) {
                 m.setPoint(1, m.point(0));
                 return weldVertices(m, nullptr, MergeOptions{0.001f, false}, nullptr, e);
               },
               {8, 11, 4}, true},
        OpCase{"mergeAlwaysTwo", [] { return plane(2, 2); },
               [](Mesh& m, std::string* e) {
                 const std::vector<int> two{2, 5};
                 return weldVertices(m, &two, MergeOptions{0.0001f, true}, nullptr, e);
               },
               {8, 11, 4}, true},
        OpCase{"appendMixed", [] { return plane(2, 2); },
               [](Mesh& m, std::string* e) {
                 return appendPolygon(m, {{2, {}}, {1, {}}, {-1, {0.0f, 0.0f, -1.0f}}}, e) == 4;
               },
               {10, 14, 5}, false}),
    [](const ::testing::TestParamInfo<OpCase>& p) { return std::string(p.param.name); });

TEST(Subdivide, NewUvsAreSharedAndPiecesKeepHardness) {
  Mesh m = cube();  // all edges hard; edge 2 (front top) lies between the front and top faces
  std::vector<std::vector<int>> made;
  ASSERT_TRUE(subdivideEdges(m, {2}, {}, &made));
  ASSERT_EQ(made.size(), 1u);
  const int mid = made[0][0];
  EXPECT_EQ(mid, 8);
  EXPECT_FLOAT_EQ(m.point(mid).y, 0.5f);
  EXPECT_FLOAT_EQ(m.point(mid).x, 0.0f);
  // Front and top share the edge's UVs in the cross layout, so they share the new one.
  const int set = m.findUvSet("");
  std::vector<int> uvs;
  for (int c = 0; c < m.numFaceVertices(); ++c)
    if (m.connects()[static_cast<std::size_t>(c)] == mid) uvs.push_back(m.faceVertexUv(set, c));
  ASSERT_EQ(uvs.size(), 2u);
  EXPECT_EQ(uvs[0], uvs[1]);
  for (int e : m.vertexEdges(mid)) EXPECT_FALSE(m.isEdgeSmooth(e));
}

TEST(Append, TurnsRoundToAgreeWithItsNeighbour) {
  Mesh m = plane(1, 1);  // face 0 is 0 1 3 2, facing +Y
  // Given along the face's own direction 0 -> 1: appended as 1 -> 0.
  const int f = appendPolygon(m, {{0, {}}, {1, {}}, {-1, {0.0f, 0.0f, 1.0f}}});
  ASSERT_EQ(f, 1);
  EXPECT_TRUE(validate(m));
  const IndexSpan vs = m.faceVertices(f);
  EXPECT_EQ(std::vector<int>(vs.begin(), vs.end()), (std::vector<int>{4, 1, 0}));
  // The shared edge is now crossed in opposite directions: a manifold edge of two faces.
  EXPECT_EQ(m.edgeFaces(m.findEdge(0, 1)).size(), 2);
}

TEST(CreateFacet, MakesAMeshOfOnePolygon) {
  Mesh m;
  ASSERT_TRUE(createFacet({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, m));
  EXPECT_TRUE(hasCounts(m, {4, 4, 1}));
  std::string error;
  Mesh untouched = cube();
  EXPECT_FALSE(createFacet({{0, 0, 0}, {1, 0, 0}}, untouched, &error));
  EXPECT_NE(error.find("three"), std::string::npos);
  EXPECT_FALSE(createFacet({{0, 0, 0}, {0, 0, 0}, {1, 1, 0}}, untouched, &error));
  EXPECT_EQ(untouched.numFaces(), 6);
}

struct RefusalCase {
  const char* name;
  std::function<bool(Mesh&, std::string*)> op;
  const char* says;
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, LeaveTheMeshAsItWas) {
  const Mesh original = cube();
  Mesh m = original;
  std::string error;
  EXPECT_FALSE(GetParam().op(m, &error));
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
  EXPECT_TRUE(testing::samePoints(m, original));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        RefusalCase{"deleteNoEdges", [](Mesh& m, std::string* e) { return deleteEdges(m, {}, true, e); }, "no edge"},
        RefusalCase{"deleteEdgeOutOfRange", [](Mesh& m, std::string* e) { return deleteEdges(m, {12}, true, e); },
                    "edge 12 is out of range"},
        RefusalCase{"deleteFaceAsVertex",
                    [](Mesh& m, std::string* e) { return deleteComponents(m, Component::Face, {7}, e); },
                    "face 7 is out of range"},
        RefusalCase{"subdivideNegative", [](Mesh& m, std::string* e) { return subdivideEdges(m, {-1}, {}, nullptr, e); },
                    "out of range"},
        RefusalCase{"subdivideZeroDivisions",
                    [](Mesh& m, std::string* e) {
                      SubdivideEdgeOptions o;
                      o.divisions = 0;
                      return subdivideEdges(m, {0}, o, nullptr, e);
                    },
                    "divisions"},
        RefusalCase{"connectNoVertices", [](Mesh& m, std::string* e) { return connectVertices(m, {}, nullptr, e); },
                    "no vertex"},
        RefusalCase{"connectEdgeOutOfRange",
                    [](Mesh& m, std::string* e) { return connectEdges(m, {0, 99}, nullptr, e); }, "out of range"},
        RefusalCase{"collapseNoFaces", [](Mesh& m, std::string* e) { return collapseFaces(m, {}, e); }, "no face"},
        RefusalCase{"collapseEdgeOutOfRange", [](Mesh& m, std::string* e) { return collapseEdges(m, {40}, e); },
                    "out of range"},
        RefusalCase{"mergeNegative",
                    [](Mesh& m, std::string* e) { return weldVertices(m, nullptr, {-1.0f, false}, nullptr, e); },
                    "distance"},
        RefusalCase{"mergeOutOfRange",
                    [](Mesh& m, std::string* e) {
                      const std::vector<int> bad{8};
                      return weldVertices(m, &bad, {}, nullptr, e);
                    },
                    "vertex 8 is out of range"},
        RefusalCase{"appendTooFew",
                    [](Mesh& m, std::string* e) { return appendPolygon(m, {{0, {}}, {1, {}}}, e) >= 0; }, "three"},
        RefusalCase{"appendTwice",
                    [](Mesh& m, std::string* e) { return appendPolygon(m, {{0, {}}, {1, {}}, {0, {}}}, e) >= 0; },
                    "twice"},
        RefusalCase{"appendOutOfRange",
                    [](Mesh& m, std::string* e) { return appendPolygon(m, {{0, {}}, {1, {}}, {8, {}}}, e) >= 0; },
                    "vertex 8 is out of range"}),
    [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace loom::mesh::ops
