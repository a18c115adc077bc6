// ktBuildUVObject and uvEditNode: the node in the mesh's history, driven by the proxy's mesh and its
// transform's own matrix; its pass-through state; vertex tweaks moved into a polyTweak and back; a scene
// saved and opened again keeping the link; deletions under the link; undo and redo of the build leaving
// no node behind, also after a redo that fails part way.

#include <maya/MFnDependencyNode.h>

#include "core/polyHelper.h"
#include "uvproxy_fixture.h"

namespace {

class EditNodeTest : public UvProxyTest {
 protected:
  // A cut cube linked through a uvEditNode; answers the mesh and sets the proxy.
  std::string linkedCube(std::string& proxy) {
    const std::string mesh = cutCube();
    setUp("select -r " + mesh);
    EXPECT_TRUE(run("ktBuildUVObject")) << lastError();
    proxy = proxyOfEditNode("uvEditNode1");
    return mesh;
  }
};

}  // namespace

TEST_F(EditNodeTest, NodeSitsInTheHistoryAndMeshesAreBuiltOnce) {
  std::string proxy;
  const std::string mesh = linkedCube(proxy);
  const std::vector<std::string> history = strings("listHistory " + shapeName(mesh));
  ASSERT_GE(history.size(), 2u);
  EXPECT_EQ(history[1], "uvEditNode1");
  EXPECT_NE(std::find(history.begin(), history.end(), "polyCube1"), history.end());
  EXPECT_TRUE(polyHelper::isDrivenByUVEditNode(pathOf(mesh)));
  EXPECT_FALSE(polyHelper::hasUVProxyLink(pathOf(proxy)));  // the UV brushes take registry proxies only
  EXPECT_TRUE(uvLinkRegistry::records().empty());
  MString uvSet;
  MGlobal::executeCommand("getAttr uvEditNode1.currentUVSet", uvSet);
  EXPECT_EQ(uvSet, "map1");

  // Again, naming the mesh twice: passed over.
  const std::vector<std::string> built = nodes();
  setUp("select -r " + mesh + " " + shapeName(mesh));
  mustRun("ktBuildUVObject");
  EXPECT_EQ(nodes(), built);

  // A cube named twice in one selection gets one node.
  setUp("polyCube -n twice");
  setUp("select -r twice " + shapeName("twice") + " twice.vtx[1]");
  mustRun("ktBuildUVObject");
  EXPECT_EQ(nodes("uvEditNode").size(), 2u);
}

TEST_F(EditNodeTest, NonMeshAndMissingUvsAreRefused) {
  const std::vector<std::string> before = nodes();
  setUp("select -r persp");
  EXPECT_FALSE(run("ktBuildUVObject"));
  EXPECT_EQ(lastError(), "build uv object cmd only works on polygon meshes");
  setUp("select -cl");
  EXPECT_FALSE(run("ktBuildUVObject"));
  EXPECT_EQ(nodes(), before);
}

// The proxy transform's own matrix moves the UVs: ten scene units are one UV unit in either scene unit;
// the UV group above it moves nothing.
TEST_F(EditNodeTest, ProxyTransformMovesTheUvsAndTheGroupDoesNot) {
  for (const char* unit : {"cm", "mm"}) {
    SCOPED_TRACE(unit);
    setUp("file -f -new");
    setUp(std::string("currentUnit -l ") + unit);
    setUp("group -em -n uvGroup_ZENK");
    std::string proxy;
    const std::string mesh = linkedCube(proxy);
    EXPECT_EQ(strings("listRelatives -p " + transformOf(proxy)), std::vector<std::string>{"uvGroup_ZENK"});
    const Uvs before = uvsOf(mesh);
    mustRun("move -r 7 0 -2 uvGroup_ZENK");
    expectUvsSame(uvsOf(mesh), before);
    mustRun("move -r 10 0 0 " + transformOf(proxy));
    const Uvs after = uvsOf(mesh);
    for (std::size_t i = 0; i < before.u.size(); ++i) {
      EXPECT_NEAR(after.u[i], before.u[i] + 1.0, 1e-6) << i;
      EXPECT_NEAR(after.v[i], before.v[i], 1e-6) << i;
    }
  }
}

// Has-no-effect shows the upstream UVs; normal shows the proxy's again. Without its proxy, the node
// passes the upstream UVs through.
TEST_F(EditNodeTest, PassThroughWhenDisabledOrWithoutProxy) {
  std::string proxy;
  const std::string mesh = linkedCube(proxy);
  const Uvs upstream = uvsOf(mesh);
  mustRun("move -r 0 0 3 " + transformOf(proxy));
  const Uvs moved = uvsOf(mesh);
  setUp("setAttr uvEditNode1.nodeState 1");
  expectUvsSame(uvsOf(mesh), upstream);
  setUp("setAttr uvEditNode1.nodeState 0");
  expectUvsSame(uvsOf(mesh), moved);

  mustRun("delete " + transformOf(proxy));
  expectUvsNear(uvsOf(mesh), upstream);
  EXPECT_FALSE(polyHelper::isDrivenByUVEditNode(pathOf(mesh)));
  mustRun("undo");
  expectUvsSame(uvsOf(mesh), moved);
  EXPECT_TRUE(errors().empty()) << lastError();
}

// A mesh with vertex tweaks gets them moved into a polyTweak in front of the node; undo moves them back
// into the shape and deletes that polyTweak, so that undo and redo cycles leave none behind.
TEST_F(EditNodeTest, TweaksMoveIntoAPolyTweakAndBackWithoutPilingUp) {
  const std::string mesh = cutCube();
  setUp("move -r 0 0.5 0 " + mesh + ".vtx[2]");
  MPointArray points;
  MFnMesh(pathOf(mesh)).getPoints(points, MSpace::kObject);
  const std::vector<std::string> before = nodes();
  setUp("select -r " + mesh);
  mustRun("ktBuildUVObject");
  EXPECT_EQ(nodes("polyTweak").size(), 1u);
  for (int cycle = 0; cycle < 3; ++cycle) {
    mustRun("undo");
    EXPECT_EQ(nodes(), before);
    EXPECT_EQ(strings("getAttr " + mesh + ".pnts[2].pnty"), std::vector<std::string>{});
    MPointArray now;
    MFnMesh(pathOf(mesh)).getPoints(now, MSpace::kObject);
    EXPECT_NEAR(now[2].y, points[2].y, 1e-6);
    mustRun("redo");
    EXPECT_EQ(nodes("polyTweak").size(), 1u);
    MFnMesh(pathOf(mesh)).getPoints(now, MSpace::kObject);
    EXPECT_NEAR(now[2].y, points[2].y, 1e-6);
  }
}

// The link is a part of the scene: saved, opened again, and working.
TEST_F(EditNodeTest, SavedSceneKeepsTheLink) {
  std::string proxy;
  const std::string mesh = linkedCube(proxy);
  mustRun("move -r 1 0 1 " + transformOf(proxy));
  const Uvs saved = uvsOf(mesh);
  const std::string file = (std::filesystem::temp_directory_path() / ("uvproxy_" + std::to_string(getpid()) + ".ma")).string();
  setUp("file -rename \"" + file + "\"");
  setUp("file -f -save");
  setUp("file -f -new");
  setUp("file -f -open \"" + file + "\"");
  std::filesystem::remove(file);

  expectUvsNear(uvsOf(mesh), saved);
  const std::string reopened = proxyOfEditNode("uvEditNode1");
  ASSERT_FALSE(reopened.empty());
  mustRun("move -r 0.5 0 0" + vertices(reopened, smallShell(mesh)));
  expectUvsNear(uvsOf(mesh), uvsShownBy(reopened));
  EXPECT_GT(largestDifference(uvsOf(mesh), saved), 0.01);
  EXPECT_TRUE(errors().empty()) << lastError();
}

// Deleting the mesh or the scratch copy under the link, then editing the proxy and undoing it all: no
// error, and the scene as it was before the build.
TEST_F(EditNodeTest, DeletionsUnderTheLinkThenUndo) {
  const std::string mesh = cutCube();
  const std::vector<std::string> before = nodes();
  setUp("select -r " + mesh);
  mustRun("ktBuildUVObject");
  const std::string proxy = proxyOfEditNode("uvEditNode1");
  // The scratch copy: the one intermediate mesh of the scene (the cube has history of its own).
  std::string copy;
  for (const std::string& shape : nodes("mesh"))
    if (MFnMesh(pathOf(shape)).findPlug("intermediateObject", true).asBool()) copy = shape;
  ASSERT_FALSE(copy.empty());
  mustRun("delete " + transformOf(copy));
  mustRun("delete " + mesh);
  mustRun("move -r 1 0 1 " + transformOf(proxy));
  for (int i = 0; i < 4; ++i) mustRun("undo");
  EXPECT_EQ(nodes(), before);
  EXPECT_TRUE(errors().empty()) << lastError();
}

// A redo that fails at its second mesh takes back what it made for the first, and the undo that
// follows finds nothing to do rather than reading past its lists.
TEST_F(EditNodeTest, RedoFailingPartWayLeavesNothing) {
  const std::string mesh = cutCube();
  const std::vector<std::string> history = strings("listHistory " + shapeName(mesh));
  setUp("polyCube -n second");
  setUp("select -r " + mesh + " second");
  mustRun("ktBuildUVObject");
  mustRun("undo");
  setUp("delete second");  // not recorded: the redo finds the mesh gone
  const std::vector<std::string> without = nodes();
  EXPECT_FALSE(run("redo"));
  EXPECT_EQ(nodes(), without);
  EXPECT_EQ(strings("listHistory " + shapeName(mesh)), history);
  run("undo");
  EXPECT_EQ(nodes(), without);
}
