// The poly commands through MEL on small fixtures: exact counts and a valid mesh after each, the history
// node each makes (or none without history), and undo and redo giving back the exact meshes.
#include <maya/MSelectionList.h>

#include "poly_fixture.h"

namespace {

using loom::mesh::Mesh;

struct OpCase {
  const char* name;
  const char* setup;    // MEL run first; `-ch 1` in it is replaced by `-ch 0` for the cases without history
  const char* command;  // on the selection or named components; `-ch 0` is appended without history
  const char* object;   // the mesh to count
  int vertices, edges, faces;
  const char* nodeType;  // the history node made ("" for none)
};

// A picture of a mesh exact enough for "the same mesh": topology and every point.
struct MeshPicture {
  std::vector<int> counts, connects;
  std::vector<loom::mesh::Vec3f> points;
  bool operator==(const MeshPicture& o) const {
    if (counts != o.counts || connects != o.connects || points.size() != o.points.size()) return false;
    for (std::size_t i = 0; i < points.size(); ++i)
      if (points[i].x != o.points[i].x || points[i].y != o.points[i].y || points[i].z != o.points[i].z) return false;
    return true;
  }
};

MeshPicture pictureOf(const std::string& name) {
  auto m = PolyTest::meshOf(name);
  if (!m) return {};
  return {m->counts(), m->connects(), m->points()};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

const OpCase kCases[] = {
    // A face of the default cube (vertices 0 1 3 2; edges 0 1 2 3 round it, 0 and 2 across from each other).
    {"extrudeOneFace", "polyCube -ch 1", "polyExtrudeFacet -ltz 1 pCube1.f[0]", "pCube1", 12, 20, 10, "polyExtrudeFace"},
    {"extrudeTwoDivisions", "polyCube -ch 1", "polyExtrudeFacet -d 2 -ltz 1 pCube1.f[0]", "pCube1", 16, 28, 14,
     "polyExtrudeFace"},
    {"extrudeApart", "polyCube -ch 1; select pCube1.f[0:1]", "polyExtrudeFacet -kft 0 -ltz 1", "pCube1", 16, 28, 14,
     "polyExtrudeFace"},
    {"extrudeTogether", "polyCube -ch 1; select pCube1.f[0:1]", "polyExtrudeFacet -keepFacesTogether 1 -ltz 1",
     "pCube1", 14, 24, 12, "polyExtrudeFace"},
    {"bevelOneEdge", "polyCube -ch 1; select pCube1.e[0]", "polyBevel -offset 0.1", "pCube1", 10, 15, 7, "polyBevel3"},
    {"bevelTwoSegments", "polyCube -ch 1", "polyBevel -o 0.1 -sg 2 pCube1.e[0]", "pCube1", 12, 18, 8, "polyBevel3"},
    {"mergeAnEdgesEnds", "polyCube -ch 1", "polyMergeVertex -d 0.0001 -am 1 pCube1.vtx[0:1]", "pCube1", 7, 11, 6,
     "polyMergeVert"},
    {"mergeFarApartNeedsDistance", "polyCube -ch 1", "polyMergeVertex -d 0.0001 -am 1 pCube1.vtx[0:2]", "pCube1", 8, 12,
     6, "polyMergeVert"},
    // A flat box: each top corner welds to the one below it, and the sides, left with two corners, go.
    {"mergeWholeMeshWithinDistance", "polyCube -h 0.0001 -ch 1", "polyMergeVertex -distance 0.001 pCube1", "pCube1", 4,
     4, 2, "polyMergeVert"},
    {"deleteEdge", "polyCube -ch 1; select pCube1.e[0]", "polyDelEdge -cv false", "pCube1", 8, 11, 5, "polyDelEdge"},
    {"deleteEdgeCleaningVertices", "polyCube -ch 1; select pCube1.e[0]", "polyDelEdge -cv true", "pCube1", 6, 9, 5,
     "polyDelEdge"},
    {"subdivideEdge", "polyCube -ch 1; select pCube1.e[0]", "polySubdivideEdge -ws 0 -s 0 -dv 1", "pCube1", 9, 13, 6,
     "polySubdEdge"},
    {"subdivideEdgeThrice", "polyCube -ch 1", "polySubdivideEdge -divisions 3 pCube1.e[0]", "pCube1", 11, 15, 6,
     "polySubdEdge"},
    // Pieces of a given length: a unit edge under a transform scaled by 2 is 2 long in world space.
    {"subdivideBySizeInWorldSpace", "polyCube -ch 1; scale 2 2 2", "polySubdivideEdge -s 0.5 -ws 1 pCube1.e[0]",
     "pCube1", 11, 15, 6, "polySubdEdge"},
    {"subdivideBySizeInObjectSpace", "polyCube -ch 1; scale 2 2 2", "polySubdivideEdge -s 0.5 -ws 0 pCube1.e[0]",
     "pCube1", 9, 13, 6, "polySubdEdge"},
    {"connectOppositeEdges", "polyCube -ch 1; select pCube1.e[0] pCube1.e[2]", "polyConnectComponents", "pCube1", 10,
     15, 7, "polyConnectComponents"},
    {"connectDiagonalVertices", "polyCube -ch 1; select pCube1.vtx[0] pCube1.vtx[3]", "polyConnectComponents",
     "pCube1", 8, 13, 7, "polyConnectComponents"},
    {"collapseEdge", "polyCube -ch 1; select pCube1.e[0]", "polyCollapseEdge", "pCube1", 7, 11, 6, "polyCollapseEdge"},
    {"collapseFace", "polyCube -ch 1; select pCube1.f[0]", "polyCollapseEdge", "pCube1", 5, 8, 5, "polyCollapseEdge"},
    {"smoothOnce", "polyCube -ch 1", "polySmooth -mth 0 -dv 1 -c 1 -kb 1 -ksb 1 -khe 0 -kt 1 -kmb 1 -suv 1 -peh 0 -sl 1 "
     "-dpe 1 -ps 0.1 -ro 1 pCube1", "pCube1", 26, 48, 24, "polySmoothFace"},
    {"smoothTwiceAllFaces", "polyCube -ch 1; select pCube1.f[0:5]", "polySmooth -dv 2", "pCube1", 98, 192, 96,
     "polySmoothFace"},
    {"smoothLinear", "polyCube -ch 1", "polySmooth -mth 1 -sl 1 pCube1", "pCube1", 26, 48, 24, "polySmoothFace"},
    {"appendOldAndNewCorners", "polyPlane -sx 1 -sy 1 -ch 1", "polyAppendVertex -v 1 -v 0 -p 0 0 2 -p 1 0 2 pPlane1",
     "pPlane1", 6, 7, 2, "polyAppendVertex"},
    {"appendOnTheSelection", "polyPlane -sx 1 -sy 1 -ch 1; select pPlane1", "polyAppendVertex -v 3 -v 2 -v 0",
     "pPlane1", 4, 5, 2, "polyAppendVertex"},
};

class OpTableTest : public PolyTest, public ::testing::WithParamInterface<std::tuple<OpCase, bool>> {};

TEST_P(OpTableTest, CountsNodeUndoAndRedo) {
  const auto& [c, history] = GetParam();
  const std::string setup = history ? c.setup : replaced(c.setup, "-ch 1", "-ch 0");
  ASSERT_TRUE(run(setup)) << lastError();
  const MeshPicture before = pictureOf(c.object);
  const std::vector<std::string> namesBefore = nodeNames();
  const std::vector<std::string> result = runStrings(std::string(c.command) + (history ? "" : " -ch 0"));
  SCOPED_TRACE(c.command);
  expectCounts(c.object, c.vertices, c.edges, c.faces);
  if (history) {
    ASSERT_EQ(result.size(), 1u);
    ASSERT_TRUE(node(result[0]));
    EXPECT_EQ(node(result[0])->type->name, c.nodeType);
  } else {
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(nodeNames(), namesBefore);
    EXPECT_FALSE(loom::dg::shapeHasHistory(*loom::scenecmds::shapeOf(*node(c.object), MFn::kMesh)));
  }
  const MeshPicture after = pictureOf(c.object);
  ASSERT_TRUE(run("undo")) << lastError();
  EXPECT_TRUE(pictureOf(c.object) == before);
  EXPECT_EQ(nodeNames(), namesBefore);
  ASSERT_TRUE(run("redo")) << lastError();
  EXPECT_TRUE(pictureOf(c.object) == after);
  ASSERT_TRUE(run("undo")) << lastError();
  EXPECT_TRUE(pictureOf(c.object) == before);
}

INSTANTIATE_TEST_SUITE_P(Operations, OpTableTest, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) +
                                  (std::get<1>(param.param) ? "WithHistory" : "WithoutHistory");
                         });

}  // namespace
