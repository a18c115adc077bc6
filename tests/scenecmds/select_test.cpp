// Selection commands over the active selection, the hilite list and the select modes.
#include "scene_fixture.h"

#include <algorithm>
#include <set>

#include <maya/MDagPath.h>
#include <maya/MEventMessage.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MSelectionList.h>

namespace {

using Names = std::vector<std::string>;

TEST_F(SceneCmdTest, SelectAdjustsTheActiveSelectionAndUndoes) {
  run("polyCube");
  run("polySphere -sx 4 -sy 3");
  run("select -cl");
  run("select pCube1");
  EXPECT_EQ(runStrings("ls -sl"), Names{"pCube1"});
  // -add appends after what is already selected, and -tgl then removes pCube1, which was selected.
  run("select -add pSphere1");
  EXPECT_EQ(runStrings("ls -sl"), (Names{"pCube1", "pSphere1"}));
  run("select -tgl pCube1");
  EXPECT_EQ(runStrings("ls -sl"), Names{"pSphere1"});
  run("select -d");
  EXPECT_TRUE(runStrings("ls -sl").empty());
  // select -d cleared everything; undoing it brings back pSphere1.
  run("undo");
  EXPECT_EQ(runStrings("ls -sl"), Names{"pSphere1"});
  // -r replaces the selection; the quoted range and the single face together name 4 faces once
  // flattened, and the shape is the object they belong to.
  run("select -r \"pCube1.f[0:2]\" pCube1.f[5]");
  EXPECT_EQ(runStrings("ls -sl -fl").size(), 4u);
  EXPECT_EQ(runStrings("filterExpand -sm 34"),
            (Names{"pCube1.f[0]", "pCube1.f[1]", "pCube1.f[2]", "pCube1.f[5]"}));
  EXPECT_TRUE(runStrings("filterExpand -sm 31").empty());
  EXPECT_EQ(runStrings("ls -sl -o"), Names{"pCubeShape1"});
  const Names before = runStrings("ls -sl");
  EXPECT_FALSE(run("select nobody"));
  // A failed select reports the source line and the missing name, and keeps the previous
  // selection.
  EXPECT_EQ(lastError(), "line 1: select: No object matches name: nobody");
  EXPECT_EQ(runStrings("ls -sl"), before);
}

TEST_F(SceneCmdTest, LsFiltersByTypeAndForm) {
  run("polyCube");
  run("group -n grp pCube1");
  EXPECT_EQ(runStrings("ls -type mesh"), Names{"pCubeShape1"});
  EXPECT_EQ(runStrings("ls -typ polyCube"), Names{"polyCube1"});
  const Names transforms = runStrings("ls -type \"transform\"");
  // Transforms come back in creation order, starting with the default cameras.
  EXPECT_EQ(transforms, (Names{"persp", "top", "front", "side", "pCube1", "grp"}));
  EXPECT_EQ(runStrings("ls -l pCube1"), Names{"|grp|pCube1"});
  // A wildcard matches both the transform and its shape; a name with no match gives an empty
  // result, not an error.
  EXPECT_EQ(runStrings("ls pCu*"), (Names{"pCube1", "pCubeShape1"}));
  EXPECT_TRUE(runStrings("ls nothingHere").empty());
}

// The counter is global so that the plain callback can reach it; it is reset after the callback is
// registered so that only changes made by the commands are counted.
int gSelectTypeEvents = 0;
void countEvent(void*) { ++gSelectTypeEvents; }

TEST_F(SceneCmdTest, SelectModeAndTypeWithTheirEvent) {
  run("polyCube");
  MStatus status;
  const MCallbackId id = MEventMessage::addEventCallback("SelectTypeChanged", countEvent, nullptr, &status);
  gSelectTypeEvents = 0;
  EXPECT_EQ(runInt("selectMode -q -component"), 0);
  run("selectMode -component");
  EXPECT_EQ(runInt("selectMode -q -co"), 1);
  run("selectType -v 0 -eg 1");
  EXPECT_EQ(runInt("selectType -q -eg"), 1);
  EXPECT_EQ(runInt("selectType -q -v"), 0);
  // -alc 0 turns off every type in the -ocm settings, and -fc 1 then turns faces back on, so a
  // -ocm query shows faces on and vertices off.
  run("selectType -ocm -alc 0");
  run("selectType -ocm -fc 1");
  EXPECT_EQ(runInt("selectType -ocm -q -fc"), 1);
  EXPECT_EQ(runInt("selectType -ocm -q -v"), 0);
  EXPECT_EQ(runInt("selectType -ocm -q -alc"), 0);
  EXPECT_GE(gSelectTypeEvents, 2);
  run("selectMode -object");
  // Component selection of a named object switches to component mode, picks the face type and
  // hilites the object; an unknown kind such as "blob" fails.
  run("doMenuComponentSelection(\"pCube1\", \"facet\")");
  EXPECT_EQ(runInt("selectMode -q -component"), 1);
  EXPECT_EQ(runInt("selectType -q -fc"), 1);
  EXPECT_EQ(runStrings("hilite -q"), Names{"pCube1"});
  EXPECT_FALSE(run("doMenuComponentSelection(\"pCube1\", \"blob\")"));
  // Removed so that the callback cannot fire into this test's function after the test ends.
  MMessage::removeCallback(id);
}

TEST_F(SceneCmdTest, ComponentConversionTable) {
  run("polyCube");
  struct Case {
    const char* text;
    Names result;
  };
  // Vertex 0 touches edges 0, 3 and 11 and faces 0, 3 and 5; -in keeps only face 0, whose four
  // vertices are all given. -bo on faces 0 and 1 keeps their 4 + 4 - 1 = 7 edges less the shared
  // edge 2, while -in keeps just that edge. A face's UVs can differ from its vertices' ids because
  // the cube has 14 UVs for 8 vertices.
  const Case cases[] = {
      {"polyListComponentConversion -ff -tv pCube1.f[0]", {"pCube1.vtx[0:3]"}},
      {"polyListComponentConversion -fv -te pCube1.vtx[0]", {"pCube1.e[0]", "pCube1.e[3]", "pCube1.e[11]"}},
      {"polyListComponentConversion -fv -tf pCube1.vtx[0]", {"pCube1.f[0]", "pCube1.f[3]", "pCube1.f[5]"}},
      {"polyListComponentConversion -fv -tf -in pCube1.vtx[0:3]", {"pCube1.f[0]"}},
      {"polyListComponentConversion -ff -te -bo pCube1.f[0:1]", {"pCube1.e[0:1]", "pCube1.e[3:6]"}},  // e2 is shared
      {"polyListComponentConversion -ff -tuv pCube1.f[0]", {"pCube1.map[0:3]"}},
      {"polyListComponentConversion -ff -te -in pCube1.f[0:1]", {"pCube1.e[2]"}},
      {"polyListComponentConversion -ff -tuv pCube1.f[3] pCube1.f[5]",
       {"pCube1.map[0]", "pCube1.map[2]", "pCube1.map[6:9]", "pCube1.map[12:13]"}},
      {"polyListComponentConversion -fv -tuv pCube1.vtx[1] pCube1.vtx[6]",
       {"pCube1.map[1]", "pCube1.map[6]", "pCube1.map[9]", "pCube1.map[12]"}},
      {"polyListComponentConversion -te pCube1", {"pCube1.e[0:11]"}},
  };
  for (const Case& c : cases) EXPECT_EQ(runStrings(c.text), c.result) << c.text;
  run("select pCube1.f[0]");
  // Converting the selection also switches the select type, here to edges.
  run("ConvertSelectionToEdges");
  EXPECT_EQ(runStrings("filterExpand -sm 32").size(), 4u);
  EXPECT_EQ(runInt("selectType -q -eg"), 1);
  run("ConvertSelectionToVertices");
  EXPECT_EQ(runStrings("ls -sl"), Names{"pCube1.vtx[0:3]"});
  run("select pCube1.f[0]");
  run("ConvertSelectionToUVs");
  EXPECT_EQ(runStrings("ls -sl"), Names{"pCube1.map[0:3]"});
  EXPECT_EQ(runInt("polyEvaluate -v pCube1"), 8);
  EXPECT_EQ(runInt("polyEvaluate -e pCube1"), 12);
  EXPECT_EQ(runInt("polyEvaluate -f pCube1"), 6);
  EXPECT_EQ(runInt("polyEvaluate -uv pCube1"), 14);
}

// The ConvertSelectionTo... commands select what the conversion's strings name, for several objects at
// once, one of them under a group.
TEST_F(SceneCmdTest, ConvertedSelectionNamesTheItemsOfTheConversion) {
  run("polyCube");
  run("polyPlane -sx 3 -sy 2");
  run("group -n grp pPlane1");
  const struct {
    const char* source;
    const char* command;
    const char* flag;
  } kCases[] = {
      {"pCube1.f[0] pCube1.f[3] pPlane1.f[1:4]", "ConvertSelectionToEdges", "-te"},
      {"pCube1.f[0] pCube1.f[3] pPlane1.f[1:4]", "ConvertSelectionToUVs", "-tuv"},
      {"pCube1.e[2] pPlane1.e[5:7]", "ConvertSelectionToVertices", "-tv"},
      {"pCube1.vtx[1] pCube1.vtx[6] pPlane1.vtx[0]", "ConvertSelectionToUVs", "-tuv"},
      {"pCube1.map[3:5] pPlane1.map[7]", "ConvertSelectionToFaces", "-tf"},
      {"pCube1 pPlane1.vtx[4]", "ConvertSelectionToEdges", "-te"},
      {"pCube1.e[2] pCube1.vtx[5] pPlane1.f[0]", "ConvertSelectionToFaces", "-tf"},  // two kinds of one object
  };
  // Both lists are flattened and sorted, so ranges and order do not matter in the comparison.
  const auto flat = [&](const Names& names) {
    std::string text = "ls -fl";
    for (const std::string& name : names) text += " " + name;
    Names items = runStrings(text);
    std::sort(items.begin(), items.end());
    return items;
  };
  for (const auto& c : kCases) {
    run(std::string("select -r ") + c.source);
    const Names expected = flat(runStrings(std::string("polyListComponentConversion ") + c.flag + " " + c.source));
    ASSERT_FALSE(expected.empty()) << c.source;
    ASSERT_TRUE(run(c.command)) << lastError();
    Names selected = runStrings("ls -sl -fl");
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, expected) << c.command << " of " << c.source;
    // The conversion keeps both objects, including the plane under grp.
    EXPECT_EQ(runStrings("ls -sl -o"), (Names{"pCubeShape1", "pPlaneShape1"})) << c.command << " of " << c.source;
  }
}

// Converting many elements selects each element they touch once, in ascending order, up to the mesh's last
// ids, as the mesh's own adjacency read face by face gives them.
TEST_F(SceneCmdTest, ConvertingManyElementsSelectsEachTouchedOnceUpToTheLastIds) {
  // A 10 x 10 plane has faces 0 to 99 and vertices 0 to 120, so the ranges reach the last ids.
  run("polyPlane -sx 10 -sy 10");
  MSelectionList named;
  ASSERT_TRUE(named.add("pPlaneShape1"));
  MDagPath plane;
  ASSERT_TRUE(named.getDagPath(0, plane));
  const auto range = [](int first, int last) {
    std::set<int> ids;
    for (int id = first; id <= last; ++id) ids.insert(id);
    return ids;
  };
  enum class To { edges, uvs };
  const struct {
    const char* source;
    const char* command;
    std::set<int> faces, vertices;  // what the source selects
    To to;
  } kCases[] = {
      {"pPlane1.f[20:99]", "ConvertSelectionToEdges", range(20, 99), {}, To::edges},
      {"pPlane1.f[20:99]", "ConvertSelectionToUVs", range(20, 99), {}, To::uvs},
      {"pPlane1.vtx[30:120]", "ConvertSelectionToUVs", {}, range(30, 120), To::uvs},
      {"pPlane1.f[0] pPlane1.f[99]", "ConvertSelectionToEdges", {0, 99}, {}, To::edges},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.command) + " of " + c.source);
    std::set<int> expected;
    // The expected ids are built from the mesh's own adjacency: every edge of a selected face, and
    // the UV of each face-vertex whose face or vertex is selected; the set drops repeats and keeps
    // them in ascending order.
    for (MItMeshPolygon face(plane); !face.isDone(); face.next()) {
      const bool faceIn = c.faces.count(static_cast<int>(face.index())) > 0;
      MIntArray edges;
      face.getEdges(edges);
      for (unsigned k = 0; faceIn && c.to == To::edges && k < edges.length(); ++k) expected.insert(edges[k]);
      for (int k = 0; c.to == To::uvs && k < static_cast<int>(face.polygonVertexCount()); ++k) {
        int uv = -1;
        face.getUVIndex(k, uv);
        if (faceIn || c.vertices.count(static_cast<int>(face.vertexIndex(k)))) expected.insert(uv);
      }
    }
    ASSERT_TRUE(run(std::string("select -r ") + c.source));
    ASSERT_TRUE(run(c.command)) << lastError();
    MSelectionList active;
    MGlobal::getActiveSelectionList(active);
    MDagPath path;
    MObject component;
    // The conversion of one object's components is read as the first selection item, with all its
    // ids in one component.
    ASSERT_TRUE(active.getDagPath(0, path, component));
    MIntArray selected;
    MFnSingleIndexedComponent(component).getElements(selected);
    EXPECT_EQ(selected.loomItems(), std::vector<int>(expected.begin(), expected.end()));
  }
}

TEST_F(SceneCmdTest, DisplaySettingsAreStored) {
  run("polyCube");
  run("polyOptions -colorShadedDisplay true pCubeShape1");
  run("polyOptions -colorMaterialChannel \"none\" pCubeShape1");
  EXPECT_EQ(runInt("polyOptions -q -cs pCubeShape1"), 1);
  // Querying through the transform answers the shape's setting.
  EXPECT_EQ(runStrings("polyOptions -q -cm pCube1"), Names{"none"});
  // Local tumble starts off, and an edit made through the context is what the next query returns.
  EXPECT_EQ(runInt("tumbleCtx -q -localTumble tumbleContext"), 0);
  run("tumbleCtx -e -localTumble 1 tumbleContext");
  EXPECT_EQ(runInt("tumbleCtx -q -lt tumbleContext"), 1);
  EXPECT_EQ(runInt("isolateSelect -q -s modelPanel4"), 0);
  run("isolateSelect -state 1 modelPanel4");
  run("isolateSelect -ado \"pCube1\" modelPanel4");
  EXPECT_EQ(runInt("isolateSelect -q -s modelPanel4"), 1);
  // Adding an unknown object to the isolated set fails.
  EXPECT_FALSE(run("isolateSelect -ado nobody modelPanel4"));
}

TEST_F(SceneCmdTest, ModelPanelsOfTheDefaultLayout) {
  // The default layout has four model panels with modelPanel4, showing persp, in the first pane
  // and in focus.
  EXPECT_EQ(runString("getPanel -wf"), "modelPanel4");
  EXPECT_EQ(runStrings("getPanel -vis"), (Names{"modelPanel1", "modelPanel2", "modelPanel3", "modelPanel4"}));
  EXPECT_EQ(runString("paneLayout -q -pane1 viewPanes"), "modelPanel4");
  EXPECT_EQ(runString("modelPanel -q -cam modelPanel4"), "persp");
  EXPECT_EQ(runString("modelPanel -q -cam modelPanel1"), "top");
  // Setting an unknown camera fails and leaves the panel on persp.
  EXPECT_FALSE(run("modelPanel -e -cam nobody modelPanel4"));
  EXPECT_EQ(runString("modelPanel -q -cam modelPanel4"), "persp");
}

}  // namespace
