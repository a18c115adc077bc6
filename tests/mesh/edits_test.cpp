/*
 * Exercises the topology edits (appending faces, deleting faces, vertices or edges, splitting,
 * collapsing and merging) and checks each result by counts, by `validate`, and by the old-to-new
 * id maps that edits fill into an `EditMap`. `decorate` loads a mesh with UVs, a locked normal, a
 * crease, a hard edge and a face colour before an edit runs, so the edits must carry that data
 * along. `expectCounts` always ends with `expectValid`, so any count check also proves the mesh
 * consistent. Refused edits are checked through `topologyVersion`, which must not move when an
 * edit fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_edits.h"
#include "mesh/uv_shells.h"
#include "mesh/validity.h"
#include "test_shapes.h"

namespace loom::mesh {
namespace {

using ::testing::ElementsAre;
using testing::buildOrDie;
using testing::grid;

// Copies the span into a vector so `ElementsAre` and `EXPECT_EQ` can compare it.
std::vector<int> list(IndexSpan s) { return {s.begin(), s.end()}; }

// `validate` writes its reason into `why` on failure; `context` names the shape and the edit so a
// failure points at its case.
void expectValid(const Mesh& mesh, const std::string& context) {
  std::string why;
  EXPECT_TRUE(validate(mesh, &why)) << context << ": " << why;
}

struct Counts {
  int vertices, faces, edges;
};

// Counts first, then validity, so a wrong count and a broken mesh are reported separately.
void expectCounts(const Mesh& mesh, Counts c, const std::string& context) {
  EXPECT_EQ(mesh.numVertices(), c.vertices) << context;
  EXPECT_EQ(mesh.numFaces(), c.faces) << context;
  EXPECT_EQ(mesh.numEdges(), c.edges) << context;
  expectValid(mesh, context);
}

// Gives a mesh one UV per face-vertex, a locked normal at vertex 0, a crease and a hard edge, and a face
// colour, so that every edit has all kinds of data to carry.
void decorate(Mesh& mesh) {
  std::vector<float> u(static_cast<std::size_t>(mesh.numFaceVertices())), v(u.size());
  for (std::size_t i = 0; i < u.size(); ++i) u[i] = v[i] = static_cast<float>(i);
  ASSERT_TRUE(mesh.setUvs("", u, v));
  std::vector<int> ids(u.size());
  std::iota(ids.begin(), ids.end(), 0);
  ASSERT_TRUE(mesh.assignUvs("", ids));
  // The setters' results are ignored: an id a shape lacks is refused without changing anything
  // (see `SettersRefuseIdsOutOfRange`).
  mesh.setVertexNormal(0, {0, 0, 1});
  mesh.setEdgeCrease(0, 1.0f);
  mesh.setEdgeSmooth(1, false);
  mesh.setFaceColor(0, {1, 0, 0, 1});
}

// Every edit on every shape, each refused or leaving a valid mesh with its data consistent.
TEST(Edits, EveryEditOnEveryShapeLeavesAValidMesh) {
  const std::vector<std::pair<std::string, std::function<void(Mesh&)>>> edits = {
      {"append", [](Mesh& m) { appendFace(m, {{0, {}}, {-1, {9, 9, 9}}, {-1, {9, 8, 9}}}); }},
      {"delete face", [](Mesh& m) { deleteFaces(m, {0}); }},
      {"delete vertex", [](Mesh& m) { deleteVertices(m, {1}); }},
      {"delete edge", [](Mesh& m) { deleteEdges(m, {1}); }},
      {"delete border or first edge", [](Mesh& m) { deleteEdges(m, {0}); }},
      {"split", [](Mesh& m) { splitEdge(m, 0, 0.5f); }},
      {"split the hard edge", [](Mesh& m) { splitEdge(m, 1, 0.25f); }},
      {"collapse", [](Mesh& m) { collapseEdge(m, 0); }},
      {"merge everything", [](Mesh& m) { mergeVertices(m, 100.0f); }},
      {"merge nothing", [](Mesh& m) { mergeVertices(m, 0.0f); }},
  };
  for (const auto& shape : testing::allShapes()) {
    for (const auto& edit : edits) {
      Mesh mesh = shape.make();
      decorate(mesh);
      edit.second(mesh);
      expectValid(mesh, shape.name + ", " + edit.first);
      // A second round on the edited mesh catches data left inconsistent by the first.
      if (mesh.numEdges() > 1) {
        // The last edge id exists on any mesh that has edges, whatever the first edit renumbered.
        splitEdge(mesh, mesh.numEdges() - 1, 0.5f);
        expectValid(mesh, shape.name + ", " + edit.first + ", then split");
      }
    }
  }
}

// In `grid(2,1)` the quads are (0 1 4 3) and (1 2 5 4), with 7 edges. The new face (2, new 6, new
// 7, 5) adds edges 2-6, 6-7 and 7-5 and reuses edge 2-5, which gives 8 vertices, 3 faces and 10
// edges.
TEST(Edits, AppendFaceKeepsExistingIds) {
  Mesh mesh = grid(2, 1);
  const Mesh before = mesh;
  std::string error;
  const int face = appendFace(mesh, {{2, {}}, {-1, {3, 0, 0}}, {-1, {3, 1, 0}}, {5, {}}}, &error);
  ASSERT_EQ(face, 2) << error;
  expectCounts(mesh, {8, 3, 10}, "append");
  EXPECT_THAT(list(mesh.faceVertices(2)), ElementsAre(2, 6, 7, 5));
  EXPECT_EQ(mesh.point(7), (Vec3f{3, 1, 0}));
  // Every old edge keeps its endpoints, so appending only adds ids after the existing ones.
  for (int e = 0; e < before.numEdges(); ++e) {
    EXPECT_EQ(mesh.edgeVertex(e, 0), before.edgeVertex(e, 0));
    EXPECT_EQ(mesh.edgeVertex(e, 1), before.edgeVertex(e, 1));
  }
  EXPECT_EQ(mesh.findEdge(2, 5), 5) << "the shared edge keeps its id";
}

TEST(Edits, BadInputChangesNothing) {
  Mesh mesh = testing::fin();
  const auto version = mesh.topologyVersion();
  std::string error;
  struct Case {
    const char* name;
    bool refused;
  } cases[] = {
      {"append two corners", appendFace(mesh, {{0, {}}, {1, {}}}, &error) < 0},
      {"append unknown vertex", appendFace(mesh, {{0, {}}, {1, {}}, {7, {}}}, &error) < 0},
      {"append vertex twice", appendFace(mesh, {{0, {}}, {1, {}}, {0, {}}}, &error) < 0},
      {"delete unknown face", !deleteFaces(mesh, {3}, nullptr, &error)},
      {"delete unknown vertex", !deleteVertices(mesh, {-1}, nullptr, &error)},
      {"delete unknown edge", !deleteEdges(mesh, {99}, nullptr, &error)},
      {"delete an edge of three faces", !deleteEdges(mesh, {mesh.findEdge(0, 1)}, nullptr, &error)},
      {"split unknown edge", splitEdge(mesh, 99, 0.5f, &error) < 0},
      {"split outside the edge", splitEdge(mesh, 0, 1.5f, &error) < 0},
      {"collapse unknown edge", !collapseEdge(mesh, -2, nullptr, &error)},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.refused) << c.name;
  // An unchanged `topologyVersion` shows that no refused edit touched the topology.
  EXPECT_EQ(mesh.topologyVersion(), version);
  // The fin has no vertices within 0.01 of each other, so the merge welds nothing and returns 0.
  EXPECT_EQ(mergeVertices(mesh, 0.01f), 0);
  EXPECT_EQ(mesh.topologyVersion(), version) << "a merge that finds nothing changes nothing";
}

// `grid(2,2)` has 9 vertices, 4 faces and 12 edges. Deleting face 0 also drops vertex 0 and edges
// 0-1 and 0-3, leaving 8, 3 and 10. The maps give -1 for removed ids, and the surviving ids shift
// down.
TEST(Edits, DeleteFacesCompactsAndMaps) {
  Mesh mesh = grid(2, 2);
  mesh.setFaceColor(3, {0, 1, 0, 1});
  EditMap map;
  ASSERT_TRUE(deleteFaces(mesh, {0}, &map));
  expectCounts(mesh, {8, 3, 10}, "grid less a corner face");
  EXPECT_THAT(map.faces, ElementsAre(-1, 0, 1, 2));
  EXPECT_EQ(map.vertices[0], -1) << "vertex 0 was used by the deleted face only";
  EXPECT_EQ(map.vertices[1], 0);
  EXPECT_EQ(map.vertices[8], 7);
  // Old face 3 is new face 2, so its colour must have moved with it.
  EXPECT_TRUE(mesh.hasFaceColor(2)) << "the colour follows its face";
  EXPECT_FALSE(mesh.hasFaceColor(0));
  EXPECT_EQ(map.edges[0], -1) << "edge 0-1 went with its face";
  EXPECT_EQ(map.edges[1], mesh.findEdge(map.vertices[1], map.vertices[4])) << "edge 1-4 stays, under new ids";

  // Deleting a cube face removes no edge, because each edge also borders another face, which
  // leaves 8, 5 and 12. Deleting vertex 0 then takes the two remaining faces that use it, along
  // with the edges and the vertex left unused.
  Mesh cube = testing::cube();
  ASSERT_TRUE(deleteFaces(cube, {0}));
  expectCounts(cube, {8, 5, 12}, "open box");
  ASSERT_TRUE(deleteVertices(cube, {0}));
  expectCounts(cube, {7, 3, 9}, "box less a corner");
}

TEST(Edits, DeleteEdgesMergesFacesOrDropsBorderFaces) {
  Mesh strip = grid(2, 1);
  // Deleting the inner edge 1-4 merges both quads into one hexagon, walked from vertex 0.
  ASSERT_TRUE(deleteEdges(strip, {strip.findEdge(1, 4)}));
  expectCounts(strip, {6, 1, 6}, "two quads into a hexagon");
  EXPECT_THAT(list(strip.faceVertices(0)), ElementsAre(0, 1, 2, 5, 4, 3));

  Mesh border = grid(2, 1);
  // Edge 0 (0-1) has only one face, so deleting it removes that face and the vertices and edges
  // only it used.
  ASSERT_TRUE(deleteEdges(border, {0}));
  expectCounts(border, {4, 1, 4}, "a border edge takes its face");

  // Every edge of the centre of a 2x2 grid: four quads become one octagon and the centre goes.
  Mesh centre = grid(2, 2);
  // These are the four spokes at the centre vertex 4; they are copied to a vector before the edit.
  const IndexSpan spokes = centre.vertexEdges(4);
  EditMap map;
  ASSERT_TRUE(deleteEdges(centre, list(spokes), &map));
  expectCounts(centre, {8, 1, 8}, "dissolved centre");
  EXPECT_EQ(map.vertices[4], -1);
  // All four old faces map to face 0, the octagon.
  EXPECT_THAT(map.faces, ElementsAre(0, 0, 0, 0));

  // The four edges between the cube's side faces would leave a band, not one polygon.
  Mesh cube = testing::cube();
  const auto version = cube.topologyVersion();
  std::string error;
  // These are the four vertical edges between side faces. Deleting them would join the sides into
  // a ring rather than a single polygon, so the edit is refused and the topology is left as it
  // was.
  EXPECT_FALSE(deleteEdges(cube, {cube.findEdge(1, 3), cube.findEdge(5, 7), cube.findEdge(4, 6), cube.findEdge(0, 2)},
                           nullptr, &error));
  EXPECT_NE(error.find("one polygon"), std::string::npos) << error;
  EXPECT_EQ(cube.topologyVersion(), version);
  // Edge 2-3 joins the front and top faces, so deleting it leaves 5 faces and 11 edges.
  ASSERT_TRUE(deleteEdges(cube, {cube.findEdge(2, 3)}));
  expectCounts(cube, {8, 5, 11}, "cube with front and top merged");
}

class SplitStrip : public ::testing::Test {
 protected:
  // Two quads (0 1 4 3) and (1 2 5 4); edge 1 runs 1 -> 4 between them.
  void SetUp() override {
    mesh = grid(2, 1);
    // The UVs are laid out like the vertices, and each face-vertex takes the UV numbered like its
    // vertex, so both faces share UVs 1 and 4 along edge 1.
    ASSERT_TRUE(mesh.setUvs("", {0, 0.5f, 1, 0, 0.5f, 1}, {0, 0, 0, 1, 1, 1}));
    ASSERT_TRUE(mesh.assignUvs("", {0, 1, 4, 3, 1, 2, 5, 4}));
    // The crease and the hard flag on edge 1 must pass to both halves after a split.
    mesh.setEdgeCrease(1, 0.5f);
    mesh.setEdgeSmooth(1, false);
  }
  Mesh mesh;
};

TEST_F(SplitStrip, BothFacesGetTheNewVertexAndOneSharedUv) {
  // The split runs from vertex 1 (1,0,0) towards vertex 4 (1,1,0) at 0.25, so the new vertex 6
  // lands at (1,0.25,0). Edge 1 becomes two edges, so 7 edges become 8.
  const int v = splitEdge(mesh, 1, 0.25f);
  ASSERT_EQ(v, 6);
  expectCounts(mesh, {7, 2, 8}, "split");
  EXPECT_EQ(mesh.point(6), (Vec3f{1, 0.25f, 0}));
  // Vertex 6 is inserted between 1 and 4 in face 0, and between 4 and 1 in face 1, whose winding
  // runs the other way.
  EXPECT_THAT(list(mesh.faceVertices(0)), ElementsAre(0, 1, 6, 4, 3));
  EXPECT_THAT(list(mesh.faceVertices(1)), ElementsAre(1, 2, 5, 4, 6));
  ASSERT_EQ(mesh.uvSet(0).numUvs(), 7) << "faces that shared both ends share the new UV";
  // Face 0 now has corners 0..4, so face-vertex 9 is face 1's last corner. Both corners use the
  // single new UV 6.
  EXPECT_EQ(mesh.faceVertexUv(0, 2), 6);
  EXPECT_EQ(mesh.faceVertexUv(0, 9), 6);
  // The UV's v is interpolated as 0 + 0.25 × (1 − 0) = 0.25.
  EXPECT_FLOAT_EQ(mesh.uvSet(0).v[6], 0.25f);
  EXPECT_EQ(uvShells(mesh, 0).count, 1);
  for (int half : {mesh.findEdge(1, 6), mesh.findEdge(6, 4)}) {
    EXPECT_EQ(mesh.edgeCrease(half), 0.5f);
    EXPECT_FALSE(mesh.isEdgeSmooth(half));
  }
  EXPECT_TRUE(mesh.isEdgeSmooth(mesh.findEdge(0, 1)));
}

TEST_F(SplitStrip, ASeamGetsOneNewUvOnEachSide) {
  // Adds UVs 6 (0.5,0) and 7 (0.5,1) and gives face 1 its own copies along edge 1, which makes
  // that edge a seam between two shells.
  std::vector<float> u = mesh.uvSet(0).u, v = mesh.uvSet(0).v;
  u.insert(u.end(), {0.5f, 0.5f});
  v.insert(v.end(), {0, 1});
  ASSERT_TRUE(mesh.setUvs("", u, v));
  const int right[] = {6, 2, 5, 7};
  ASSERT_TRUE(mesh.assignFaceUvs("", 1, right));
  ASSERT_EQ(uvShells(mesh, 0).count, 2);
  ASSERT_GE(splitEdge(mesh, 1, 0.5f), 0);
  // The split adds one new UV on each side of the seam: 8 + 2 = 10.
  EXPECT_EQ(mesh.uvSet(0).numUvs(), 10);
  EXPECT_EQ(uvShells(mesh, 0).count, 2) << "the seam stays a seam";
  expectValid(mesh, "split seam");
}

TEST(Edits, CollapseEdgeMergesItsEnds) {
  Mesh mesh = grid(2, 2);
  EditMap map;
  // Collapsing 4-5 merges vertex 5 into 4 at the midpoint of (1,1) and (2,1). The two quads on
  // that edge become triangles, so 9, 4 and 12 become 8, 4 and 11, and later vertex ids shift down
  // by one.
  ASSERT_TRUE(collapseEdge(mesh, mesh.findEdge(4, 5), &map));
  expectCounts(mesh, {8, 4, 11}, "collapsed inner edge");
  EXPECT_EQ(mesh.point(4), (Vec3f{1.5f, 1, 0}));
  EXPECT_EQ(map.vertices[5], 4);
  EXPECT_EQ(map.vertices[6], 5);
  EXPECT_THAT(list(mesh.faceVertices(1)), ElementsAre(1, 2, 4)) << "the quad lost a corner";

  Mesh cube = testing::cube();
  // The cube keeps all six faces; the two faces on edge 0-1 lose a corner each.
  ASSERT_TRUE(collapseEdge(cube, cube.findEdge(0, 1)));
  expectCounts(cube, {7, 6, 11}, "cube");

  // Collapsing an edge of a lone triangle degenerates it, so the face and all its vertices and
  // edges are removed.
  Mesh triangle = buildOrDie({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {3}, {0, 1, 2});
  ASSERT_TRUE(collapseEdge(triangle, 0));
  expectCounts(triangle, {0, 0, 0}, "a triangle collapses away");

  // The quad uses both ends of the triangle's edge 0-2 as a diagonal.
  Mesh diagonal = buildOrDie({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}}, {4, 3}, {0, 1, 2, 3, 0, 2, 4});
  std::string error;
  // The quad's diagonal 0-2 is the triangle's edge 0-2, so this collapse is refused, with an error
  // containing "without it".
  EXPECT_FALSE(collapseEdge(diagonal, diagonal.findEdge(0, 2), nullptr, &error));
  EXPECT_NE(error.find("without it"), std::string::npos) << error;
}

TEST(Edits, MergeVerticesWeldsCloseOnes) {
  // Two quads side by side, each with its own copy of the shared edge (one copy off by 1e-5).
  Mesh mesh = buildOrDie({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1.00001f, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}},
                         {4, 4}, {0, 1, 2, 3, 4, 5, 6, 7});
  const std::vector<int> farSide = {0, 3, 5, 6};
  // None of the given vertices lies within 1e-3 of another, so nothing welds.
  EXPECT_EQ(mergeVertices(mesh, 1e-3f, &farSide), 0) << "only the given vertices are considered";
  EditMap map;
  // The return value counts removed vertices: 4 welds onto 1 and 7 onto 2, which gives 2.
  EXPECT_EQ(mergeVertices(mesh, 1e-3f, nullptr, &map), 2);
  expectCounts(mesh, {6, 2, 7}, "welded");
  EXPECT_THAT(map.vertices, ElementsAre(0, 1, 2, 3, 1, 4, 5, 2));
  EXPECT_FALSE(mesh.isBorderEdge(mesh.findEdge(1, 2)));
  // The welded x is the mean, (1 + 1.00001) / 2.
  EXPECT_NEAR(mesh.point(1).x, 1.000005f, 1e-6f) << "merged at the mean";

  Mesh sliver = buildOrDie({{0, 0, 0}, {1, 0, 0}, {1, 0.0001f, 0}, {0, 1, 0}}, {3, 3}, {0, 1, 2, 0, 2, 3});
  // Vertex 2 is within 0.001 of vertex 1. Welding them degenerates triangle 0 1 2, which is
  // removed and leaves one triangle.
  EXPECT_EQ(mergeVertices(sliver, 0.001f), 1);
  expectCounts(sliver, {3, 1, 3}, "the sliver triangle goes");
}

TEST(Edits, DataFollowsThroughDeletes) {
  Mesh mesh = testing::cube();
  mesh.setEdgeCrease(mesh.findEdge(5, 7), 2.0f);
  mesh.setFaceVertexNormal(mesh.faceOffset(2), {0, 0, -1});  // back face, vertex 4
  // The front and top faces go. The back face becomes face 0, and the edge crease and the locked
  // face-vertex normal must follow their elements.
  ASSERT_TRUE(deleteFaces(mesh, {0, 1}));
  expectCounts(mesh, {8, 4, 11}, "cube less front and top");
  EXPECT_EQ(mesh.edgeCrease(mesh.findEdge(5, 7)), 2.0f);
  std::vector<int> ids;
  std::vector<float> values;
  mesh.creasedEdges(ids, values);
  EXPECT_EQ(ids.size(), 1u);
  EXPECT_TRUE(mesh.isFaceVertexNormalLocked(mesh.faceOffset(0))) << "the back face is face 0 now";
  EXPECT_TRUE(mesh.isVertexNormalLocked(4));
  EXPECT_FALSE(mesh.isVertexNormalLocked(5));
}

}  // namespace
}  // namespace loom::mesh
