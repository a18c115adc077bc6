// Scene files and OBJ files through the file command.
#include "scene_fixture.h"

#include <cstdio>
#include <fstream>

#include <maya/MFnDependencyNode.h>
#include <maya/MSelectionList.h>

#include "dg/mesh_shape.h"
#include "scenecmds/scene_names.h"

namespace {

using Doubles = std::vector<double>;
using Names = std::vector<std::string>;

// Each path sits in the test temp directory and starts with "scenecmds_"; that prefix also shows
// up in imported names, so "cube.obj" imported with prefix "in" becomes in_scenecmds_cube.
std::string tempPath(const std::string& name) { return ::testing::TempDir() + "scenecmds_" + name; }

// The ofstream is a temporary, so it is flushed and closed at the end of this statement and the
// file is complete before any command reads it.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Returns null when no node has the name; callers that dereference the result without checking
// rely on the node existing.
std::shared_ptr<const loom::mesh::Mesh> meshOf(const std::string& name) {
  loom::dg::Node* node = loom::scenecmds::findNode(name);
  return node ? loom::dg::shapeOutputMesh(*node) : nullptr;
}

// The scene covers live history with a tweak, a plane without history, a parent group, string,
// Int32Array and locked long attributes, a doNotWrite node, the selection and the linear unit, and
// each is checked again after reopening.
TEST_F(SceneCmdTest, SaveAndOpenKeepTheSceneAndDropDoNotWriteNodes) {
  const std::string path = tempPath("round.lsc");
  run("polyCube -w 2");
  run("setAttr pCubeShape1.pnts[1] 0 1 0");
  run("polyPlane -ch 0 -sx 2 -sy 2");
  run("group -n grp pPlane1");
  run("move 1 2 3 grp");
  run("addAttr -ln note -dt \"string\" pCube1");
  // MEL turns the escaped quotes into the value kept "here", so the saved file must escape
  // embedded quotes for the read at the getAttr check to match.
  run("setAttr -type \"string\" pCube1.note \"kept \\\"here\\\"\"");
  run("addAttr -ln pinned -dt Int32Array pCubeShape1");
  // The leading 3 is the element count, so the stored array is {0, 4, 7}.
  run("setAttr -type Int32Array pCubeShape1.pinned 3 0 4 7");
  run("addAttr -ln level -at long -min 0 -max 5 pCube1");
  run("setAttr pCube1.level 4");
  run("setAttr -l true pCube1.level");
  run("createNode transform -n scratch");
  MSelectionList list;
  list.add("scratch");
  MObject scratch;
  list.getDependNode(0, scratch);
  // A doNotWrite node is skipped on save, so "scratch" must be absent after the open.
  MFnDependencyNode(scratch).setDoNotWrite(true);
  run("select pPlane1");
  // The unit is mm at save time and is reset to cm before the open, so reading "mm" back proves
  // the file restored it.
  run("currentUnit -l mm");
  run("file -rename \"" + path + "\"");
  ASSERT_TRUE(run("file -save -type \"loomScene\"")) << lastError();
  EXPECT_EQ(runString("file -q -sn"), path);
  // -f discards the unsaved scene without asking; persp still existing shows the new scene gets
  // its default nodes.
  run("file -f -new");
  EXPECT_FALSE(exists("pCube1"));
  EXPECT_TRUE(exists("persp"));
  run("currentUnit -l cm");
  ASSERT_TRUE(run("file -f -open \"" + path + "\"")) << lastError();
  EXPECT_EQ(runString("currentUnit -q -l"), "mm");
  run("currentUnit -l cm");
  EXPECT_FALSE(exists("scratch"));
  EXPECT_EQ(runString("getAttr pCube1.note"), "kept \"here\"");
  EXPECT_EQ(runInts("getAttr pCubeShape1.pinned"), (std::vector<int>{0, 4, 7}));
  EXPECT_EQ(runInt("getAttr pCube1.level"), 4);
  EXPECT_EQ(runInt("getAttr -l pCube1.level"), 1);
  EXPECT_EQ(runStrings("listRelatives -p pPlane1"), Names{"grp"});
  const Doubles t = runDoubles("getAttr grp.t");
  ASSERT_EQ(t.size(), 3u);
  // grp was moved in cm before the switch to mm, and cm is restored before this read, so the y
  // value of 2 survives the save in mm unchanged.
  EXPECT_NEAR(t[1], 2.0, 1e-9);
  // History stays live, with the tweak on top.
  EXPECT_EQ(runStrings("listHistory -pdo 1 pCubeShape1"), Names{"polyCube1"});
  EXPECT_EQ(runDoubles("getAttr pCubeShape1.pnts[1]"), (Doubles{0, 1, 0}));
  // Changing the creation node must still reshape the mesh: a cube with 2 width subdivisions has 3
  // x 2 x 2 = 12 vertices.
  run("setAttr polyCube1.subdivisionsWidth 2");
  EXPECT_EQ(meshOf("pCubeShape1")->numVertices(), 12);
  // The plane made with -sx 2 -sy 2 has a 3 x 3 grid, so 9 vertices and 9 UVs.
  EXPECT_EQ(meshOf("pPlaneShape1")->numVertices(), 9);
  EXPECT_EQ(meshOf("pPlaneShape1")->uvSet(0).numUvs(), 9);
  EXPECT_EQ(runStrings("ls -sl"), Names{"pPlane1"});
  EXPECT_EQ(runInt("sets -ism initialShadingGroup pCubeShape1"), 1);
  std::remove(path.c_str());
}

TEST_F(SceneCmdTest, ADamagedSceneFileLeavesTheOpenSceneAlone) {
  const std::string path = tempPath("damaged.lsc");
  writeText(path, "createNode transform -n \"fromFile\";\nsetAttr \"fromFile.tx\" 2;\nsetAttr \"fromFile.nope\" 1;\n");
  run("polyCube");
  run("select pCube1");
  const Names before = nodeNames();
  // Cleared so that errs[0] is the first error of this open and not one left over from setup.
  loom::clearMessages();
  EXPECT_FALSE(run("file -f -open \"" + path + "\""));
  const Names errs = errors();
  ASSERT_GE(errs.size(), 2u);
  EXPECT_NE(errs[0].find("line 3"), std::string::npos) << errs[0];
  EXPECT_NE(errs[0].find(path), std::string::npos) << errs[0];
  EXPECT_NE(errs.back().find("the scene is unchanged"), std::string::npos);
  EXPECT_EQ(nodeNames(), before);
  EXPECT_FALSE(exists("fromFile"));
  EXPECT_EQ(runStrings("listHistory -pdo 1 pCubeShape1"), Names{"polyCube1"});
  run("setAttr polyCube1.width 3");  // still live
  EXPECT_EQ(runStrings("ls -sl"), Names{"pCube1"});
  // Without -f and with no file at that path, the open fails with its own message and again
  // changes no node.
  EXPECT_FALSE(run("file -open \"" + tempPath("missing.lsc") + "\""));
  EXPECT_NE(lastError().find("no such file"), std::string::npos);
  EXPECT_EQ(nodeNames(), before);
  std::remove(path.c_str());
}

TEST_F(SceneCmdTest, ObjExportAndImportRoundTrip) {
  const std::string path = tempPath("cube.obj");
  // A 2 x 2 x 2 cube moved up by 5 has its bottom at 5 - 1 = 4, the y expected for point 0 below.
  run("polyCube -w 2 -h 2 -d 2");
  run("move 0 5 0 pCube1");
  run("select pCube1");
  ASSERT_TRUE(run("file -es -type \"OBJexport\" -f \"" + path + "\"")) << lastError();
  // The import returns the new top node, named from the prefix and the file's base name.
  EXPECT_EQ(runStrings("file -import -type \"OBJ\" -rpr \"in\" \"" + path + "\""), Names{"in_scenecmds_cube"});
  auto imported = meshOf("in_scenecmds_cubeShape");
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->numVertices(), 8);
  EXPECT_EQ(imported->numFaces(), 6);
  // 14 UVs against 8 vertices: UVs are split along the cube's seams, and export and import keep
  // that split.
  EXPECT_EQ(imported->uvSet(0).numUvs(), 14);
  EXPECT_FLOAT_EQ(imported->point(0).y, 4.0f);  // written in world space
  // The import is one undo step: undo removes the node and redo brings it back.
  run("undo");
  EXPECT_FALSE(exists("in_scenecmds_cube"));
  run("redo");
  EXPECT_TRUE(exists("in_scenecmds_cube"));
  std::remove(path.c_str());
}

TEST_F(SceneCmdTest, ABrokenObjIsAnErrorNamingTheLine) {
  const std::string path = tempPath("broken.obj");
  writeText(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
  const Names before = nodeNames();
  EXPECT_FALSE(run("file -i \"" + path + "\""));
  EXPECT_NE(lastError().find(":4:"), std::string::npos) << lastError();
  EXPECT_EQ(nodeNames(), before);
  // An import type other than OBJ fails too, and leaves the scene as it was.
  EXPECT_FALSE(run("file -import -type \"FBX\" \"" + path + "\""));
  EXPECT_EQ(nodeNames(), before);
  std::remove(path.c_str());
}

}  // namespace
