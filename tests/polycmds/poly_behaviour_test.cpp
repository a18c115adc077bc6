// What the poly commands do beyond counts: node attributes re-evaluating the mesh, scene units, undo
// chunks, refusals that leave the scene as it was, the selection after each, and the command sequences of
// the modelling tools (weld after a snap, append then weld, creased smoothing, edge paths).
#include <algorithm>
#include <cmath>

#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnMesh.h>
#include <maya/MSelectionList.h>
#include <maya/MUintArray.h>

#include "mesh/ops/rebuild.h"
#include "poly_fixture.h"

namespace {

using loom::mesh::Vec3f;

std::vector<std::string> selection() {
  std::vector<std::string> names;
  MSelectionList list;
  MGlobal::getActiveSelectionList(list);
  MStringArray strings;
  list.getSelectionStrings(strings);
  for (unsigned i = 0; i < strings.length(); ++i) names.push_back(strings[i].asChar());
  return names;
}

float distance(const Vec3f& a, const Vec3f& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The plug-in's press-and-drag extrude: the node's localTranslateZ moves the extruded face along its
// normal each time it is set, and the whole gesture undoes as one step.
TEST_F(PolyTest, ExtrudeNodeMovesTheFacesWhenItsDistanceIsSet) {
  ASSERT_TRUE(run("polyCube")) << lastError();
  const std::vector<Vec3f> cube = pointsOf("pCube1");
  const loom::mesh::Vec3d n = loom::mesh::ops::faceNormal(*meshOf("pCube1"), 0);
  const loom::mesh::Vec3d centre = loom::mesh::ops::faceCentre(*meshOf("pCube1"), 0);
  ASSERT_TRUE(run("select pCube1.f[0]; undoInfo -ock"));
  const std::vector<std::string> made = runStrings(
      "polyExtrudeFacet -constructionHistory 1 -keepFacesTogether 1 -divisions 1 -ltz .1 -twist 0 -taper 1 -off 0 "
      "-smoothingAngle 30");
  ASSERT_EQ(made, std::vector<std::string>{"polyExtrudeFace1"});
  for (double distanceSet : {0.5, 2.0}) {
    ASSERT_TRUE(run("setAttr " + made[0] + ".localTranslateZ " + std::to_string(distanceSet))) << lastError();
    auto m = meshOf("pCube1");
    ASSERT_EQ(m->numVertices(), 12);
    // The extruded face keeps its id and moves along its normal; the walls' base stays where it was.
    const loom::mesh::Vec3d moved = loom::mesh::ops::faceCentre(*m, 0);
    EXPECT_NEAR(moved.x, centre.x + distanceSet * n.x, 1e-5);
    EXPECT_NEAR(moved.y, centre.y + distanceSet * n.y, 1e-5);
    EXPECT_NEAR(moved.z, centre.z + distanceSet * n.z, 1e-5);
    for (int v = 0; v < 8; ++v) {
      const bool stays = std::any_of(cube.begin(), cube.end(), [&](const Vec3f& p) {
        return distance(p, m->point(v)) == 0.0f;
      });
      EXPECT_TRUE(stays) << v;
    }
  }
  ASSERT_TRUE(run("undoInfo -cck"));
  const std::vector<Vec3f> extruded = pointsOf("pCube1");
  ASSERT_TRUE(run("undo")) << lastError();
  EXPECT_EQ(pointsOf("pCube1").size(), 8u);
  EXPECT_FALSE(node("polyExtrudeFace1"));
  ASSERT_TRUE(run("redo")) << lastError();
  const std::vector<Vec3f> again = pointsOf("pCube1");
  ASSERT_EQ(again.size(), extruded.size());
  for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(distance(again[i], extruded[i]), 0.0f) << i;
}

TEST_F(PolyTest, BevelNodeTakesItsOffsetAndSegmentsLive) {
  ASSERT_TRUE(run("polyCube; select pCube1.e[0]")) << lastError();
  const std::vector<std::string> made = runStrings(
      "polyBevel -offset 0.0 -offsetAsFraction 0 -autoFit 1 -segments 1 -worldSpace 1 -uvAssignment 0 -fillNgons 1 "
      "-mergeVertices 1 -mergeVertexTolerance 0.0001 -smoothingAngle 30 -miteringAngle 180 -angleTolerance 180 -ch 1");
  ASSERT_EQ(made.size(), 1u);
  // An offset of nothing welds the bevel's new vertices back: the cube as it was.
  expectCounts("pCube1", 8, 12, 6);
  ASSERT_TRUE(run("setAttr " + made[0] + ".offset 0.1; setAttr " + made[0] + ".segments 1")) << lastError();
  expectCounts("pCube1", 10, 15, 7);
  ASSERT_TRUE(run("setAttr " + made[0] + ".segments 3")) << lastError();
  expectCounts("pCube1", 14, 21, 9);
  // A value the bevel refuses leaves the mesh as its input, and the node says why.
  ASSERT_TRUE(run("setAttr " + made[0] + ".segments 0")) << lastError();
  expectCounts("pCube1", 8, 12, 6);
}

TEST_F(PolyTest, LengthsFollowTheSceneUnit) {
  ASSERT_TRUE(run("currentUnit -l m; polyCube -w 0.01 -h 0.01 -d 0.01")) << lastError();
  const loom::mesh::Vec3d before = loom::mesh::ops::faceCentre(*meshOf("pCube1"), 0);
  const std::vector<std::string> made = runStrings("polyExtrudeFacet -ltz 0.01 pCube1.f[0]");
  ASSERT_EQ(made.size(), 1u);
  // 0.01 m is one centimetre, what the geometry is kept in.
  const loom::mesh::Vec3d after = loom::mesh::ops::faceCentre(*meshOf("pCube1"), 0);
  EXPECT_NEAR(std::fabs(after.x - before.x) + std::fabs(after.y - before.y) + std::fabs(after.z - before.z), 1.0, 1e-5);
  double shown = -1;
  EXPECT_TRUE(MGlobal::executeCommand(MString(("getAttr " + made[0] + ".ltz").c_str()), shown));
  EXPECT_NEAR(shown, 0.01, 1e-9);
}

TEST_F(PolyTest, TweakedVerticesStayWhereTheyWereMoved) {
  ASSERT_TRUE(run("polyCube")) << lastError();
  const float unitY = pointsOf("pCube1")[7].y;  // half the cube's height, up or down
  ASSERT_TRUE(run("move -r 0 1 0 pCube1.vtx[7]")) << lastError();
  const Vec3f moved = pointsOf("pCube1")[7];
  ASSERT_TRUE(run("polyExtrudeFacet -ltz 1 pCube1.f[0]")) << lastError();
  EXPECT_EQ(distance(pointsOf("pCube1")[7], moved), 0.0f);
  EXPECT_TRUE(node("polyTweak1"));
  // History stays live under the tweak: the cube's own height still reaches the result.
  ASSERT_TRUE(run("setAttr polyCube1.height 3")) << lastError();
  EXPECT_NEAR(pointsOf("pCube1")[7].y, 3.0f * unitY + 1.0f, 1e-5f);
}

TEST_F(PolyTest, ConstructionHistoryOffStillMakesANodeOnAMeshWithHistory) {
  ASSERT_TRUE(run("polyCube")) << lastError();
  EXPECT_EQ(runStrings("polyExtrudeFacet -ch 0 -ltz 1 pCube1.f[0]"), std::vector<std::string>{"polyExtrudeFace1"});
}

TEST_F(PolyTest, TheHistorySwitchDecidesWhereNoFlagDoes) {
  // With the host's switch off, a command given no -ch makes no history on a mesh without it; -ch 1 still
  // does, and a mesh with history gets its node whatever either says. The switch on again: history.
  struct Case {
    const char* make;
    const char* command;
    bool node;
  };
  const Case cases[] = {
      {"polyCube -ch 0", "polyExtrudeFacet -ltz 1 pCube1.f[0]", false},
      {"polyCube -ch 0", "polyExtrudeFacet -ch 1 -ltz 1 pCube1.f[0]", true},
      {"polyCube -ch 1", "polyExtrudeFacet -ch 0 -ltz 1 pCube1.f[0]", true},
      {"polyCube", "polyMergeVertex -d 0.0001 -am 1 pCube1.vtx[0:1]", false},
      {"polyCube -ch 0", "polySmooth -dv 1 pCube1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(run("file -f -new; constructionHistory -tgl off")) << lastError();
    ASSERT_TRUE(run(c.make)) << lastError();
    const std::vector<std::string> made = runStrings(c.command);
    EXPECT_EQ(made.empty(), !c.node);
    EXPECT_EQ(runStrings("listHistory -pdo 1 pCubeShape1").empty(), !c.node && std::string(c.make) != "polyCube -ch 1");
  }
  ASSERT_TRUE(run("file -f -new; constructionHistory -tgl on; polyCube")) << lastError();
  EXPECT_EQ(runStrings("listHistory -pdo 1 pCubeShape1"), std::vector<std::string>{"polyCube1"});
  EXPECT_EQ(runStrings("polyExtrudeFacet -ltz 1 pCube1.f[0]"), std::vector<std::string>{"polyExtrudeFace1"});
}

TEST_F(PolyTest, EveryMeshGivenGetsItsOwnNodeAndOneUndoTakesThemAll) {
  ASSERT_TRUE(run("polyCube; polyCube; select pCube1.f[0] pCube2.f[1]")) << lastError();
  EXPECT_EQ(runStrings("polyExtrudeFacet -ltz 1 -n lift"), (std::vector<std::string>{"lift", "polyExtrudeFace1"}));
  expectCounts("pCube1", 12, 20, 10);
  expectCounts("pCube2", 12, 20, 10);
  ASSERT_TRUE(run("undo")) << lastError();
  expectCounts("pCube1", 8, 12, 6);
  expectCounts("pCube2", 8, 12, 6);
}

TEST_F(PolyTest, SelectionAfterEachOperation) {
  ASSERT_TRUE(run("polyCube; select pCube1.f[0]")) << lastError();
  ASSERT_TRUE(run("polyExtrudeFacet -ltz 1")) << lastError();
  // The extruded faces keep their ids, so they stay selected for the next operation.
  EXPECT_EQ(selection(), std::vector<std::string>{"pCube1.f[0]"});
  ASSERT_TRUE(run("polyCube; select pCube2 pCube1.e[0]")) << lastError();
  ASSERT_TRUE(run("polyDelEdge -cv true -ch 1")) << lastError();
  // Ids that name other elements now are dropped; what was selected of other objects stays.
  EXPECT_EQ(selection(), std::vector<std::string>{"pCube2"});
  ASSERT_TRUE(run("undo")) << lastError();
  EXPECT_EQ(selection(), (std::vector<std::string>{"pCube2", "pCube1.e[0]"}));
  ASSERT_TRUE(run("redo")) << lastError();
  EXPECT_EQ(selection(), std::vector<std::string>{"pCube2"});
}

// --- Refusals -------------------------------------------------------------------------------------------

struct BadCase {
  const char* name;
  const char* select;   // MEL run before the command (the selection)
  const char* command;
  const char* says;     // a piece of the error
};

const BadCase kBad[] = {
    {"nothingSelected", "select -cl", "polyExtrudeFacet -ltz 1", "Nothing selected: select faces"},
    {"verticesForExtrude", "select pCube1.vtx[0]", "polyExtrudeFacet -ltz 1", "not vertices"},
    {"missingObject", "", "polyExtrudeFacet noSuchMesh.f[0]", "noSuchMesh"},
    {"notAMesh", "", "polyExtrudeFacet persp", "not a mesh"},
    {"faceOutOfRange", "", "polyExtrudeFacet pCube1.f[99]", "No such component: pCube1.f[99]"},
    {"verticesForBevel", "", "polyBevel pCube1.vtx[0]", "not vertices"},
    {"wholeMeshForDeleteEdge", "", "polyDelEdge -cv 1 pCube1", "not whole objects"},
    {"facesForDeleteEdge", "select pCube1.f[0]", "polyDelEdge", "not faces"},
    {"verticesForCollapse", "select pCube1.vtx[0]", "polyCollapseEdge", "not vertices"},
    {"facesForConnect", "", "polyConnectComponents pCube1.f[0]", "not faces"},
    {"mixedKinds", "select pCube1.e[0] pCube1.f[1]", "polyCollapseEdge", "one kind"},
    {"partOfAMeshForSmooth", "", "polySmooth pCube1.f[0]", "whole meshes"},
    {"smoothTooDeep", "", "polySmooth -dv 9 pCube1", "division"},
    {"negativeMergeDistance", "", "polyMergeVertex -d -1 pCube1", "distance"},
    {"uvsForMerge", "", "polyMergeVertex pCube1.map[0]", "not UVs"},
    {"badNodeName", "", "polyExtrudeFacet -n \"two words\" pCube1.f[0]", "Invalid name"},
    {"appendTooFewCorners", "", "polyAppendVertex -v 0 -v 1 pCube1", "three corners"},
    {"appendVertexOutOfRange", "", "polyAppendVertex -v 0 -v 1 -v 99 pCube1", "99"},
    {"appendToNothing", "select -cl", "polyAppendVertex -p 0 0 0 -p 1 0 0 -p 1 1 0", "Nothing selected"},
    {"facetOfTwoPoints", "", "polyCreateFacet -p 0 0 0 -p 1 0 0", "three"},
    {"pathToNowhere", "", "polySelect -shortestEdgePath 0 99 pCube1", "99"},
    {"selectWithoutAWalk", "", "polySelect pCube1", "-shortestEdgePath"},
};

class RefusalTest : public PolyTest, public ::testing::WithParamInterface<std::tuple<BadCase, bool>> {};

TEST_P(RefusalTest, SaysWhyAndLeavesTheSceneAsItWas) {
  const auto& [c, history] = GetParam();
  ASSERT_TRUE(run(history ? "polyCube" : "polyCube -ch 0")) << lastError();
  if (*c.select) {
    ASSERT_TRUE(run(c.select, false)) << lastError();
  }
  const std::vector<std::string> names = nodeNames();
  const std::vector<Vec3f> points = pointsOf("pCube1");
  const std::vector<std::string> selected = selection();
  loom::clearMessages();
  EXPECT_FALSE(run(c.command)) << c.command;
  EXPECT_NE(lastError().find(c.says), std::string::npos) << lastError();
  EXPECT_EQ(nodeNames(), names);
  EXPECT_EQ(pointsOf("pCube1").size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(distance(pointsOf("pCube1")[i], points[i]), 0.0f);
  EXPECT_EQ(selection(), selected);
  // Nothing was recorded: the next undo takes back the cube itself.
  ASSERT_TRUE(run("undo")) << lastError();
  EXPECT_FALSE(node("pCube1"));
}

INSTANTIATE_TEST_SUITE_P(BadInput, RefusalTest, ::testing::Combine(::testing::ValuesIn(kBad), ::testing::Bool()),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) +
                                  (std::get<1>(param.param) ? "WithHistory" : "WithoutHistory");
                         });

// --- The modelling tools' sequences ---------------------------------------------------------------------

TEST_F(PolyTest, WeldAfterASnapMergesThePairsMadeToMeet) {
  ASSERT_TRUE(run("polyCube")) << lastError();
  // The tool first moves vertex 1 onto vertex 0 and 3 onto 2 (its mirror): the ends of the face's opposite
  // edges 0 and 2. Then it welds them with -am.
  auto snap = [](int from, int to) {
    const Vec3f p = pointsOf("pCube1")[static_cast<std::size_t>(to)];
    return "move -a " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + " pCube1.vtx[" +
           std::to_string(from) + "]; ";
  };
  ASSERT_TRUE(run(snap(1, 0) + snap(3, 2))) << lastError();
  ASSERT_TRUE(run("select pCube1.vtx[0:3]; polyMergeVertex  -d .0001 -am 1 -ch 0")) << lastError();
  // Four vertices and -am: they weld by distance, so the two pairs stay two welds and the face between
  // them goes.
  expectCounts("pCube1", 6, 9, 5);
  // Exactly two vertices and -am weld whatever their distance, at their middle.
  ASSERT_TRUE(run("polyCube")) << lastError();
  const Vec3f a = pointsOf("pCube2")[0], b = pointsOf("pCube2")[7];
  ASSERT_TRUE(run("polyMergeVertex -d 0.0001 -am 1 pCube2.vtx[0] pCube2.vtx[7]")) << lastError();
  EXPECT_EQ(pointsOf("pCube2").size(), 7u);
  EXPECT_LT(distance(pointsOf("pCube2")[0], Vec3f{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}), 1e-6f);
}

TEST_F(PolyTest, CreateFacetThenAppendTheMirrorAndWeldMakesOneMesh) {
  ASSERT_TRUE(run("polyCreateFacet -p 0 0 0 -p 1 0 0 -p 1 1 0 -p 0 1 0 ; "
                  "polyAppendVertex -p 0 0 0 -p 0 1 0 -p -1 1 0 -p -1 0 0 ; polyMergeVertex -d 0.01 ; select -d;"))
      << lastError();
  expectCounts("polySurface1", 6, 7, 2);
  EXPECT_TRUE(selection().empty());
  EXPECT_TRUE(node("polyCreateFace1"));
  ASSERT_TRUE(run("undo; undo")) << lastError();  // the selection, then the weld
  expectCounts("polySurface1", 8, 8, 2);
}

TEST_F(PolyTest, CreateFacetMakesASelectedMeshInTheDefaultShadingGroup) {
  ASSERT_TRUE(run("select -cl")) << lastError();
  EXPECT_EQ(runStrings("polyCreateFacet -p 0 0 0 -p 2 0 0 -p 0 0 2"),
            (std::vector<std::string>{"polySurface1", "polyCreateFace1"}));
  expectCounts("polySurface1", 3, 3, 1);
  EXPECT_EQ(selection(), std::vector<std::string>{"polySurface1"});
  EXPECT_EQ(runStrings("listConnections polySurfaceShape1.message"), std::vector<std::string>{"initialShadingGroup"});
  ASSERT_TRUE(run("undo")) << lastError();
  EXPECT_FALSE(node("polySurface1"));
  EXPECT_TRUE(selection().empty());
  ASSERT_TRUE(run("redo")) << lastError();
  expectCounts("polySurface1", 3, 3, 1);
  EXPECT_EQ(selection(), std::vector<std::string>{"polySurface1"});
  EXPECT_EQ(runStrings("polyCreateFacet -ch 0 -p 0 0 0 -p 2 0 0 -p 0 0 2"), std::vector<std::string>{"polySurface2"});
}

TEST_F(PolyTest, AppendKeepsTheIdsOfExistingVertices) {
  ASSERT_TRUE(run("polyPlane -sx 1 -sy 1")) << lastError();
  const std::vector<Vec3f> plane = pointsOf("pPlane1");
  // The second face's ids were worked out before the first append, as the quad-draw tool does.
  ASSERT_TRUE(run("polyAppendVertex -v 1 -v 0 -p 0 0 2 -p 1 0 2 |pPlane1|pPlaneShape1; "
                  "polyAppendVertex -v 2 -v 3 -p 1 0 -2 -p 0 0 -2 |pPlane1|pPlaneShape1; "))
      << lastError();
  expectCounts("pPlane1", 8, 10, 3);
  const std::vector<Vec3f> points = pointsOf("pPlane1");
  for (std::size_t v = 0; v < plane.size(); ++v) EXPECT_EQ(distance(points[v], plane[v]), 0.0f) << v;
  auto m = meshOf("pPlane1");
  std::vector<int> third(m->faceVertices(2).begin(), m->faceVertices(2).end());
  EXPECT_NE(std::find(third.begin(), third.end(), 2), third.end());
  EXPECT_NE(std::find(third.begin(), third.end(), 3), third.end());
}

TEST_F(PolyTest, SmoothingHonoursCreases) {
  ASSERT_TRUE(run("polyCube -ch 0; polyCube -ch 0")) << lastError();
  // Every edge of the second cube creased fully, as the smooth preview does with hard edges.
  MSelectionList list;
  list.add("pCubeShape2");
  MDagPath path;
  list.getDagPath(0, path);
  MFnMesh fn(path);
  MUintArray ids;
  MDoubleArray values;
  for (unsigned e = 0; e < 12; ++e) {
    ids.append(e);
    values.append(10.0);
  }
  ASSERT_TRUE(fn.setCreaseEdges(ids, values));
  ASSERT_TRUE(run("select pCube1 pCube2; polySmooth -mth 0 -dv 1 -c 1 -kb 1 -ksb 1 -khe 0 -kt 1 -kmb 1 -suv 1 -peh 0 "
                  "-sl 1 -dpe 1 -ps 0.1 -ro 1"))
      << lastError();
  auto corner = [](const std::string& name) {
    float most = 0;
    for (const Vec3f& p : pointsOf(name)) most = std::max(most, std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z));
    return most;
  };
  // The creased cube keeps its corners; the plain one rounds them off.
  EXPECT_FLOAT_EQ(corner("pCube2"), 1.5f);
  EXPECT_LT(corner("pCube1"), 1.2f);
  // The creases carry onto the edges' pieces, one level softer, where the preview reads them back.
  MFnMesh smoothed(path);
  ASSERT_TRUE(smoothed.getCreaseEdges(ids, values));
  EXPECT_EQ(ids.length(), 24u);
  for (unsigned i = 0; i < values.length(); ++i) EXPECT_FLOAT_EQ(static_cast<float>(values[i]), 9.0f);
  EXPECT_EQ(pointsOf("pCube2").size(), 26u);
}

TEST_F(PolyTest, PolySelectWalksPathsLoopsAndRings) {
  // A 4 x 4 plane: rows of five vertices along x.
  ASSERT_TRUE(run("polyPlane -sx 4 -sy 4; select -cl")) << lastError();
  std::vector<int> path;
  {
    MIntArray value;
    ASSERT_TRUE(MGlobal::executeCommand("polySelect -shortestEdgePath 0 4 |pPlane1|pPlaneShape1", value, false, true))
        << lastError();
    for (unsigned i = 0; i < value.length(); ++i) path.push_back(value[i]);
  }
  ASSERT_EQ(path.size(), 4u);
  auto m = meshOf("pPlane1");
  int at = 0;
  for (int e : path) {  // in order from vertex 0, each edge starting where the last ended
    ASSERT_TRUE(m->edgeVertex(e, 0) == at || m->edgeVertex(e, 1) == at) << e;
    at = m->edgeVertex(e, 0) == at ? m->edgeVertex(e, 1) : m->edgeVertex(e, 0);
  }
  EXPECT_EQ(at, 4);
  EXPECT_EQ(runStrings("ls -sl -fl").size(), 4u);
  ASSERT_TRUE(run("undo")) << lastError();
  EXPECT_TRUE(selection().empty());

  // An edge inside the plane, along its second row of vertices (5 to 9).
  const int inner = m->findEdge(6, 7);
  MIntArray loop, ring;
  ASSERT_TRUE(MGlobal::executeCommand(MString(("polySelect -ns -edgeLoop " + std::to_string(inner) + " pPlane1").c_str()),
                                      loop, false, true));
  EXPECT_EQ(loop.length(), 4u);  // along the row from border to border
  EXPECT_TRUE(selection().empty());
  ASSERT_TRUE(MGlobal::executeCommand(MString(("polySelect -edgeRing " + std::to_string(inner) + " pPlane1").c_str()),
                                      ring, false, true));
  EXPECT_EQ(ring.length(), 5u);  // across the four quads of its column
  EXPECT_EQ(runStrings("ls -sl -fl").size(), 5u);
}

TEST_F(PolyTest, DeletingComponentsAfterAnOperationUndoes) {
  ASSERT_TRUE(run("polyCube; polyExtrudeFacet -ltz 1 pCube1.f[0]; select pCube1.f[0]; Delete")) << lastError();
  expectCounts("pCube1", 12, 20, 9);
  ASSERT_TRUE(run("undo")) << lastError();
  expectCounts("pCube1", 12, 20, 10);
  // The history is back too: its node still drives the mesh.
  ASSERT_TRUE(run("setAttr polyExtrudeFace1.ltz 3")) << lastError();
  expectCounts("pCube1", 12, 20, 10);
}

}  // namespace

namespace {

TEST_F(PolyTest, DeletingHistoryKeepsTheMeshAndTakesTheOriginalShapeAlong) {
  ASSERT_TRUE(run("polyCube -ch 0; polyExtrudeFacet -ltz 1 pCube1.f[0]")) << lastError();
  ASSERT_TRUE(node("pCubeShape1Orig"));
  const std::vector<Vec3f> shown = pointsOf("pCube1");
  ASSERT_TRUE(run("delete -ch pCube1")) << lastError();
  EXPECT_FALSE(node("pCubeShape1Orig"));
  EXPECT_FALSE(node("polyExtrudeFace1"));
  EXPECT_EQ(pointsOf("pCube1").size(), shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(distance(pointsOf("pCube1")[i], shown[i]), 0.0f) << i;
  ASSERT_TRUE(run("undo")) << lastError();
  EXPECT_EQ(sourceOf("pCubeShape1", "inMesh"), "polyExtrudeFace1");
  EXPECT_EQ(sourceOf("polyExtrudeFace1", "inputPolymesh"), "pCubeShape1Orig");
}

}  // namespace

namespace {

// The smooth preview's sequence on a copy: two smoothings through history, then the history baked.
TEST_F(PolyTest, SmoothPreviewSequenceOnADuplicate) {
  ASSERT_TRUE(run("polyCube; select pCube1; duplicate")) << lastError();
  const std::string flags = " -c 1 -kb 1 -ksb 1 -khe 0 -kt 1 -kmb 1 -suv 1 -peh 0 -sl 1 -dpe 1 -ps 0.1 -ro 1";
  ASSERT_TRUE(run("polySmooth -mth 0 -dv 2" + flags, false)) << lastError();
  ASSERT_TRUE(run("polySmooth -mth 0 -dv 1" + flags, false)) << lastError();
  ASSERT_TRUE(run("delete -ch ", false)) << lastError();
  expectCounts("pCube2", 386, 768, 384);
  EXPECT_FALSE(loom::dg::shapeHasHistory(*node("pCubeShape2")));
  EXPECT_FALSE(node("polySmoothFace1"));
  expectCounts("pCube1", 8, 12, 6);
}

}  // namespace
