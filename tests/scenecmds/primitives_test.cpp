// Primitive commands: names, counts, live history, undo; and transform commands on objects and components.
#include "scene_fixture.h"

#include <maya/MObject.h>
#include <maya/MSelectionList.h>

#include "dg/mesh_shape.h"
#include "scenecmds/scene_names.h"

namespace {

using Doubles = std::vector<double>;
using Names = std::vector<std::string>;

// Returns null when no node has the name; callers that dereference the result without checking
// rely on the node existing.
std::shared_ptr<const loom::mesh::Mesh> meshOf(const std::string& name) {
  loom::dg::Node* node = loom::scenecmds::findNode(name);
  return node ? loom::dg::shapeOutputMesh(*node) : nullptr;
}

// A size mismatch stops only this helper, not the calling test; the 1e-5 tolerance covers
// single-precision geometry read back as doubles.
void expectNear(const Doubles& actual, const Doubles& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << i;
}

TEST_F(SceneCmdTest, PrimitivesAnswerTheirNamesAndCounts) {
  struct Case {
    const char* text;
    Names result;
    const char* shape;
    int vertices, faces;
  };
  // Names count up per kind, so the second cube is pCube2 from polyCube2. Counts: -sx 2 -sy 2 -sz
  // 2 is a 3 x 3 x 3 grid less its 1 interior point = 26 vertices and 6 x 4 = 24 faces. The plane
  // is (2+1) x (3+1) = 12 vertices. The sphere has 8 x 3 ring vertices + 2 poles = 26 and 8 x 4 =
  // 32 faces. The cylinder has 6 x 2 = 12 vertices and 6 sides + 2 caps. The torus has 8 x 6 = 48
  // of each. With -ch 0 only the transform is returned.
  const Case cases[] = {
      {"polyCube", {"pCube1", "polyCube1"}, "pCubeShape1", 8, 6},
      {"polyCube -w 2 -h 3 -d 4 -sx 2 -sy 2 -sz 2", {"pCube2", "polyCube2"}, "pCubeShape2", 26, 24},
      {"polyPlane -w 1 -h 1 -sx 2 -sy 3", {"pPlane1", "polyPlane1"}, "pPlaneShape1", 12, 6},
      {"polySphere -r 2 -sx 8 -sy 4", {"pSphere1", "polySphere1"}, "pSphereShape1", 26, 32},
      {"polyCylinder -r 1 -h 2 -sx 6 -sy 1", {"pCylinder1", "polyCylinder1"}, "pCylinderShape1", 12, 8},
      {"polyTorus -r 2 -sr 0.5 -sx 8 -sy 6", {"pTorus1", "polyTorus1"}, "pTorusShape1", 48, 48},
      {"polyCube -n box -ch 0", {"box"}, "boxShape", 8, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runStrings(c.text), c.result) << c.text;
    auto mesh = meshOf(c.shape);
    ASSERT_TRUE(mesh) << c.text;
    EXPECT_EQ(mesh->numVertices(), c.vertices) << c.text;
    EXPECT_EQ(mesh->numFaces(), c.faces) << c.text;
    EXPECT_EQ(mesh->numUvSets(), 1) << c.text;
    // Every new primitive shape is made a member of initialShadingGroup, with or without history.
    EXPECT_EQ(runInt(std::string("sets -ism initialShadingGroup ") + c.shape), 1) << c.text;
  }
  EXPECT_EQ(runStrings("listHistory -pdo 1 pCubeShape1"), Names{"polyCube1"});
  // With -ch 0 the shape has no creation node feeding it.
  EXPECT_TRUE(runStrings("listHistory -pdo 1 boxShape").empty());
  EXPECT_EQ(runString("nodeType polySphere1"), "polySphere");
}

TEST_F(SceneCmdTest, HistoryNodeRebuildsTheMeshAndUndoRemovesEverything) {
  run("polyCube -w 2");
  // Width 2 gives x from -1 to 1; the other sides keep their default size of 1.
  expectNear(runDoubles("xform -q -bb pCube1"), {-1, -0.5, -0.5, 1, 0.5, 0.5});
  run("setAttr polyCube1.subdivisionsWidth 3");
  // 3 width subdivisions give 4 x 2 x 2 = 16 vertices.
  EXPECT_EQ(meshOf("pCubeShape1")->numVertices(), 16);
  run("setAttr polyCube1.width 4");
  expectNear(runDoubles("xform -q -bb pCube1"), {-2, -0.5, -0.5, 2, 0.5, 0.5});
  // Two undos take back the width and then the subdivisions, leaving the 8-vertex cube; the third
  // undoes the creation, removing all three nodes and the selection it made.
  run("undo");
  run("undo");
  EXPECT_EQ(meshOf("pCubeShape1")->numVertices(), 8);
  run("undo");
  for (const char* name : {"pCube1", "pCubeShape1", "polyCube1"}) EXPECT_FALSE(exists(name)) << name;
  EXPECT_TRUE(runStrings("ls -sl").empty());
  // Redo restores the selection as well as the nodes and the connection from polyCube1 into the
  // shape.
  run("redo");
  EXPECT_EQ(runStrings("ls -sl"), Names{"pCube1"});
  EXPECT_EQ(meshOf("pCubeShape1")->numVertices(), 8);
  EXPECT_EQ(runStrings("listConnections -s 1 -d 0 pCubeShape1"), Names{"polyCube1"});
}

TEST_F(SceneCmdTest, BadPrimitiveParametersChangeNothing) {
  const Names before = nodeNames();
  // Each line breaks a different rule: negative size, zero subdivisions, a non-number, a zero
  // axis, an invalid name and an unknown flag; none may leave a node behind.
  for (const char* text : {"polyCube -w -1", "polySphere -sx 0", "polyTorus -sr abc", "polyPlane -ax 0 0 0",
                           "polyCube -n \"bad name\"", "polyCylinder -bogus 1"}) {
    loom::clearMessages();
    EXPECT_FALSE(run(text)) << text;
    EXPECT_FALSE(errors().empty()) << text;
    EXPECT_EQ(nodeNames(), before) << text;
  }
}

TEST_F(SceneCmdTest, DeleteHistoryKeepsTheShownGeometry) {
  run("polyCube");
  run("setAttr pCubeShape1.pnts[0] 0 -1 0");
  run("setAttr polyCube1.height 3");
  // Height 3 puts the faces at y = ±1.5; the tweak lowers vertex 0 by 1 to -2.5, which gives this
  // box.
  const Doubles box{-0.5, -2.5, -0.5, 0.5, 1.5, 0.5};
  expectNear(runDoubles("xform -q -bb pCube1"), box);
  // Deleting history bakes the current shape into the mesh, so the box stays the same after the
  // creation node is gone.
  ASSERT_TRUE(run("delete -ch pCube1"));
  EXPECT_FALSE(exists("polyCube1"));
  expectNear(runDoubles("xform -q -bb pCube1"), box);
  EXPECT_TRUE(runStrings("listHistory -pdo 1 pCubeShape1").empty());
  run("undo");
  EXPECT_TRUE(exists("polyCube1"));
  EXPECT_EQ(runStrings("listHistory -pdo 1 pCubeShape1"), Names{"polyCube1"});
  expectNear(runDoubles("xform -q -bb pCube1"), box);
  run("redo");
  EXPECT_FALSE(exists("polyCube1"));
  EXPECT_TRUE(runStrings("listHistory -pdo 1 pCubeShape1").empty());
  expectNear(runDoubles("xform -q -bb pCube1"), box);
  run("undo");
  EXPECT_EQ(runStrings("listHistory -pdo 1 pCubeShape1"), Names{"polyCube1"});
  // After the undo the tweak again sits on top of a live cube: height 1 puts the faces at ±0.5 and
  // the tweaked vertex at -0.5 - 1 = -1.5.
  run("setAttr polyCube1.height 1");  // the history is live again
  expectNear(runDoubles("xform -q -bb pCube1"), {-0.5, -1.5, -0.5, 0.5, 0.5, 0.5});
}

// Components name their object: Delete History with faces selected (as after a UV command on them) bakes
// the object's history, and delete -ch on a component does the same, undoably, deleting no component.
TEST_F(SceneCmdTest, DeleteHistoryOnComponentsDeletesTheirObjectsHistory) {
  run("polyCube");
  run("polyCube");
  run("select -r pCube1.f[0] pCube1.f[2]");
  // Only pCube1 owns the selected faces, so only its creation node goes; the face count of 6 shows
  // no face was deleted.
  ASSERT_TRUE(run("DeleteHistory")) << lastError();
  EXPECT_FALSE(exists("polyCube1"));
  EXPECT_TRUE(exists("polyCube2")) << "another object's history stays";
  EXPECT_EQ(meshOf("pCubeShape1")->numFaces(), 6);
  // A single vertex is enough to name pCube2 for delete -ch, and the vertex count of 8 shows the
  // vertex stays.
  ASSERT_TRUE(run("delete -ch pCube2.vtx[3]")) << lastError();
  EXPECT_FALSE(exists("polyCube2"));
  EXPECT_EQ(meshOf("pCubeShape2")->numVertices(), 8);
  run("undo");
  EXPECT_TRUE(exists("polyCube2"));
}

// Delete History takes the history of each object selected, whole (by its transform or its shape) or by
// its components; a selected node that is not a mesh loses nothing. Undo gives the history back.
TEST_F(SceneCmdTest, DeleteHistoryTakesTheHistoryOfWhatIsSelected) {
  run("polyCube");
  run("polyCube");
  const struct {
    const char* selection;
    bool firstGoes, secondGoes;
  } kCases[] = {
      {"pCube1", true, false},
      {"pCubeShape2", false, true},
      {"pCube2.f[1] pCube1.vtx[0]", true, true},
      {"polyCube2 pCube1.f[0]", true, false},
  };
  for (const auto& c : kCases) {
    // Each case ends with an undo that restores both creation nodes, so every case starts from the
    // same scene.
    run(std::string("select -r ") + c.selection);
    ASSERT_TRUE(run("DeleteHistory")) << c.selection << ": " << lastError();
    EXPECT_EQ(exists("polyCube1"), !c.firstGoes) << c.selection;
    EXPECT_EQ(exists("polyCube2"), !c.secondGoes) << c.selection;
    EXPECT_EQ(meshOf("pCubeShape1")->numFaces(), 6) << c.selection;
    run("undo");
    EXPECT_TRUE(exists("polyCube1") && exists("polyCube2")) << c.selection;
  }
}

// A plug-in's MGlobal::deleteNode deletes at once, without an undo step: the node, the shapes below it and
// the history that fed only those.
TEST_F(SceneCmdTest, DeleteNodeTakesTheHistoryThatFedOnlyIt) {
  run("polyCube");
  run("polyCube");
  // The undo queue length before and after the deletion shows that deleteNode records no undo
  // step.
  const int steps = runInt("undoInfo -q");
  MSelectionList list;
  list.add("pCube2");
  MObject transform;
  list.getDependNode(0, transform);
  ASSERT_TRUE(MGlobal::deleteNode(transform));
  EXPECT_FALSE(exists("pCube2"));
  EXPECT_FALSE(exists("pCubeShape2"));
  EXPECT_FALSE(exists("polyCube2"));
  EXPECT_TRUE(exists("polyCube1"));
  EXPECT_EQ(runInt("undoInfo -q"), steps);
  // A second delete of the same object fails because the node no longer exists.
  EXPECT_FALSE(MGlobal::deleteNode(transform)) << "gone already";
}

TEST_F(SceneCmdTest, DeleteComponentsThroughTheKernel) {
  run("polyCube");
  // Deleting faces bakes the history first, so polyCube1 is gone and 6 - 2 = 4 faces are left.
  ASSERT_TRUE(run("delete pCube1.f[0:1]")) << lastError();
  EXPECT_EQ(meshOf("pCubeShape1")->numFaces(), 4);
  EXPECT_FALSE(exists("polyCube1"));  // the history went into the geometry
  run("undo");
  EXPECT_EQ(meshOf("pCubeShape1")->numFaces(), 6);
  EXPECT_TRUE(exists("polyCube1"));
  // Deleting a cube corner removes it and the three faces around it: 7 vertices and 3 faces.
  ASSERT_TRUE(run("delete pCube1.vtx[0]"));
  EXPECT_EQ(meshOf("pCubeShape1")->numVertices(), 7);
  EXPECT_EQ(meshOf("pCubeShape1")->numFaces(), 3);
  run("undo");
  // Face ids run 0 to 5, so f[6] is out of range and the mesh is unchanged.
  EXPECT_FALSE(run("delete pCube1.f[6]"));
  EXPECT_NE(lastError().find("out of range"), std::string::npos);
  EXPECT_EQ(meshOf("pCubeShape1")->numFaces(), 6);
  run("select -r pCube1.e[2]");  // the edge between the front and the top: the two faces become one
  ASSERT_TRUE(run("Delete")) << lastError();
  EXPECT_EQ(meshOf("pCubeShape1")->numFaces(), 5);
  run("select -r pCube1.f[0] pCube1.f[2]");
  // DeleteHistory leaves the two faces selected, so the following Delete removes them: 5 - 2 = 3.
  ASSERT_TRUE(run("DeleteHistory"));
  run("Delete");
  EXPECT_EQ(meshOf("pCubeShape1")->numFaces(), 3);
}

TEST_F(SceneCmdTest, MoveRotateScaleObjectsAndComponents) {
  run("polyCube");
  run("move 1 2 3 pCube1");
  expectNear(runDoubles("xform -q -ws -t pCube1"), {1, 2, 3});
  run("move -r 1 0 0 pCube1");
  expectNear(runDoubles("getAttr pCube1.t"), {2, 2, 3});
  run("rotate 0 90 0 pCube1");
  expectNear(runDoubles("xform -q -ro pCube1"), {0, 90, 0});
  run("scale 2 2 2 pCube1");
  expectNear(runDoubles("getAttr pCube1.s"), {2, 2, 2});
  run("undo");
  expectNear(runDoubles("getAttr pCube1.s"), {1, 1, 1});
  // Zeroing translate and rotate puts the cube back at the origin so that the component boxes
  // below start from the unit cube.
  run("xform -t 0 0 0 -ro 0 0 0 pCube1");
  // Components move in world space; a mesh with history keeps the move as tweaks.
  run("move -r 0 1 0 pCube1.f[1]");  // the top face
  expectNear(runDoubles("xform -q -bb pCube1"), {-0.5, -0.5, -0.5, 0.5, 1.5, 0.5});
  EXPECT_TRUE(exists("polyCube1"));
  // Scaling the top face by 2 in x and z widens it from ±0.5 to ±1 while its y stays at 1.5.
  run("scale 2 1 2 pCube1.f[1]");
  expectNear(runDoubles("xform -q -bb pCube1"), {-1, -0.5, -1, 1, 1.5, 1});
  // Two undos take back the scale and the move, so the cube returns to the unit box with its
  // history intact.
  run("undo");
  run("undo");
  expectNear(runDoubles("xform -q -bb pCube1"), {-0.5, -0.5, -0.5, 0.5, 0.5, 0.5});
  run("currentUnit -l mm");
  // 10 mm is 1 cm, so the translate read back in cm is 1.
  run("move -r 0 10 0 pCube1");
  run("currentUnit -l cm");
  expectNear(runDoubles("getAttr pCube1.t"), {0, 1, 0});
  // A move with two values, or on an unknown object, fails and leaves the translate at (0, 1, 0).
  EXPECT_FALSE(run("move 1 2 pCube1"));
  EXPECT_FALSE(run("move 1 2 3 nobody"));
  expectNear(runDoubles("getAttr pCube1.t"), {0, 1, 0});
}

TEST_F(SceneCmdTest, XformMatrixInAndOut) {
  run("createNode transform -n g");
  run("createNode transform -n c -p g");
  run("xform -t 1 2 3 g");
  run("xform -ws -t 5 5 5 c");
  // g is at (1, 2, 3), so a world position of (5, 5, 5) gives c the local translate (4, 3, 2).
  expectNear(runDoubles("getAttr c.t"), {4, 3, 2});
  // The 16 values are read row by row with the translation in elements 12 to 14, so c's local
  // translate becomes (7, 8, 9).
  run("xform -m 1 0 0 0 0 1 0 0 0 0 1 0 7 8 9 1 c");
  expectNear(runDoubles("xform -q -m c"), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1});
  // The world matrix adds g's translate: (7+1, 8+2, 9+3) = (8, 10, 12); with no pivot offset set,
  // the world rotate pivot sits at that same point.
  expectNear(runDoubles("xform -q -ws -m c"), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 8, 10, 12, 1});
  expectNear(runDoubles("xform -q -ws -rp c"), {8, 10, 12});
}

}  // namespace
