// The callback link when the user deletes what it ties together, when the plug-in goes, and when the
// mesh keeps its UV edits in its own geometry: nothing is written to a node that is gone, a problem is
// said once and clearly, undo brings the link back to work, and no callback is left pointing into an
// unloaded library. Also the UV tweak array read and written by the UVs' logical indices.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>

#include "uvproxy_fixture.h"
#include "uvtools/addUVNodeMessageCmd.h"
#include "uvtools/uvProxyLink.h"

namespace {

class LinkFaultsTest : public UvProxyTest {
 protected:
  // A cut cube with a callback link; answers the mesh and sets the proxy.
  std::string linkedCube(std::string& proxy) {
    const std::string mesh = cutCube();
    setUp("select -r " + mesh);
    EXPECT_TRUE(run("addUVNodeMessageCmd")) << lastError();
    proxy = newestLinkedProxy();
    return mesh;
  }
  static int linkCallbacks() {
    int count = 0;
    for (const loom::dg::CallbackInfo& c : loom::dg::liveCallbacks())
      count += c.kind == "nodeDirtyPlug" || c.kind == "nodeDestroyed";
    return count;
  }
};

}  // namespace

// With the mesh gone an edit of the proxy writes nothing and says so once (an edit dirties several
// plugs); undoing the deletion brings the mesh back, and the next edit reaches it again.
TEST_F(LinkFaultsTest, DeletedSourceIsNotWrittenAndComesBackWithUndo) {
  std::string proxy;
  const std::string mesh = linkedCube(proxy);
  const Uvs before = uvsOf(mesh);
  mustRun("delete " + mesh);
  mustRun("move -r 1 0 0 " + transformOf(proxy));
  mustRun("move -r 1 0 0 " + transformOf(proxy));
  EXPECT_EQ(errorsContaining("cannot set uvs: the mesh of the uv object"), 1) << lastError();
  EXPECT_EQ(lastError(), std::string("cannot set uvs: the mesh of the uv object ") + pathOf(proxy).partialPathName().asChar() +
                             " no longer exists");

  mustRun("undo");  // the second move
  mustRun("undo");  // the first
  mustRun("undo");  // the deletion
  expectUvsNear(uvsOf(mesh), before);
  mustRun("move -r 0 0 2 " + transformOf(proxy));
  expectUvsNear(uvsOf(mesh), uvsShownBy(proxy));
  EXPECT_GT(largestDifference(uvsOf(mesh), before), 0.1);
  mustRun("undo");
  mustRun("undo");  // the build
  expectUvsNear(uvsOf(mesh), before);
}

// Deleting a proxy ends its own link only; the other proxy keeps writing. Deleting a scratch copy ends
// nothing. Undo of each deletion, then of the build, leaves no error behind.
TEST_F(LinkFaultsTest, DeletedProxyEndsOnlyItsLinkAndScratchCopyNone) {
  const std::string cube = cutCube();
  const std::string ball = cutSphere();
  setUp("select -r " + cube + " " + ball);
  mustRun("addUVNodeMessageCmd");
  ASSERT_EQ(uvLinkRegistry::records().size(), 2u);
  MDagPath cubeProxy, ballProxy, ballCopy;
  uvLinkRegistry::records()[0]->proxy(cubeProxy);
  uvLinkRegistry::records()[1]->proxy(ballProxy);
  uvLinkRegistry::records()[1]->scratchCopy(ballCopy);
  const std::string ballProxyName = ballProxy.fullPathName().asChar();

  mustRun("delete " + transformOf(cubeProxy.fullPathName().asChar()));
  mustRun("delete " + transformOf(ballCopy.fullPathName().asChar()));
  ASSERT_EQ(uvLinkRegistry::records().size(), 1u);
  EXPECT_EQ(linkCallbacks(), 3);
  mustRun("move -r 0 0 -4 " + transformOf(ballProxyName));
  expectUvsNear(uvsOf(ball), uvsShownBy(ballProxyName));

  for (int i = 0; i < 4; ++i) mustRun("undo");
  EXPECT_TRUE(uvLinkRegistry::records().empty());
  EXPECT_TRUE(errors().empty()) << lastError();
}

// The UV tweak node deleted with the mesh's history: the link writes into the mesh itself; undoing the
// deletion puts the node back, and the link writes through it again.
TEST_F(LinkFaultsTest, DeletedTweakNodeIsPassedBy) {
  std::string proxy;
  const std::string mesh = linkedCube(proxy);
  const std::vector<std::string> tweaks = nodes("polyTweakUV");
  ASSERT_EQ(tweaks.size(), 1u);
  mustRun("delete " + tweaks[0]);
  mustRun("move -r 1 0 0" + vertices(proxy, smallShell(mesh)));
  expectUvsNear(uvsOf(mesh), uvsShownBy(proxy));
  mustRun("undo");
  mustRun("undo");
  mustRun("move -r 0 0 1" + vertices(proxy, smallShell(mesh)));
  expectUvsNear(uvsOf(mesh), uvsShownBy(proxy));
  EXPECT_TRUE(errors().empty()) << lastError();
}

// Unloading the plug-in ends every live link: no callback of the library is left, so moving a proxy
// afterwards runs nothing of it and changes no UV.
TEST_F(LinkFaultsTest, UnloadEndsTheLinks) {
  std::string proxy;
  const std::string mesh = linkedCube(proxy);
  ASSERT_EQ(linkCallbacks(), 3);
  mustRun("unloadPlugin Loom_works");
  EXPECT_EQ(linkCallbacks(), 0);
  for (const std::string& w : loom::messageTexts(loom::MessageKind::Warning))
    EXPECT_EQ(w.find("callback"), std::string::npos) << w;
  EXPECT_TRUE(uvLinkRegistry::records().empty());

  const Uvs before = uvsOf(mesh);
  mustRun("move -r 3 0 3 " + transformOf(proxy));
  expectUvsSame(uvsOf(mesh), before);
}

// A mesh whose UV edits go into its own geometry (no history, history off) has no tweak node: the link
// writes the proxy's absolute positions, and the build leaves the UVs exactly as they were.
TEST_F(LinkFaultsTest, MeshWithoutHistoryIsWrittenDirectly) {
  setUp("constructionHistory -tgl off");
  const std::string mesh = importedBox();
  const Uvs before = uvsOf(mesh);
  setUp("select -r " + mesh);
  mustRun("addUVNodeMessageCmd");
  const std::string proxy = newestLinkedProxy();
  EXPECT_TRUE(nodes("polyTweakUV").empty());
  EXPECT_TRUE(strings("listHistory -pdo 1 " + shapeName(mesh)).empty());
  expectUvsSame(uvsOf(mesh), before);

  // One scene unit along x is a tenth of a UV unit.
  const std::vector<int> shell = smallShell(mesh);
  mustRun("move -r 10 0 0" + vertices(proxy, shell));
  const Uvs after = uvsOf(mesh);
  for (int id : shell) EXPECT_NEAR(after.u[static_cast<std::size_t>(id)], before.u[static_cast<std::size_t>(id)] + 1.0, 1e-6);
  expectUvsNear(after, uvsShownBy(proxy));
}

// The UV tweak array is read and written by logical index, also when some elements are missing.
TEST_F(LinkFaultsTest, TweakArrayIsIndexedByUv) {
  const std::string mesh = cutCube();
  setUp("createNode polyTweakUV -n sparseTweak");
  setUp("setAttr sparseTweak.uvTweak[5] 0.25 0.5");
  setUp("setAttr sparseTweak.uvTweak[9] -0.5 0.125");
  MSelectionList list;
  list.add("sparseTweak");
  MObject tweakNode;
  list.getDependNode(0, tweakNode);

  MPointArray points;
  for (int i = 0; i < 12; ++i) points.append(MPoint(i, 0, -i));
  MPointArray base(points);
  addUVNodeMessageCmd::computeBasePoints(tweakNode, base);
  for (unsigned int i = 0; i < 12; ++i) {
    const double du = i == 5 ? 2.5 : i == 9 ? -5.0 : 0.0;
    const double dv = i == 5 ? 5.0 : i == 9 ? 1.25 : 0.0;
    EXPECT_DOUBLE_EQ(base[i].x, points[i].x - du) << i;
    EXPECT_DOUBLE_EQ(base[i].z, points[i].z - dv) << i;
  }

  // A link through that node writes UV i's offset into element i.
  setUp("select -r " + mesh);
  mustRun("addUVNodeMessageCmd");
  uvLinkRecord& record = *uvLinkRegistry::records().back();
  const MObjectHandle ownTweak = record.tweakNode;
  record.tweakNode = tweakNode;
  record.basePoints = MPointArray(static_cast<unsigned int>(uvsOf(mesh).u.size()), MPoint(0, 0, 0));
  MDagPath proxy;
  record.proxy(proxy);
  ASSERT_TRUE(writeProxyUVs(record));
  const Uvs shown = uvsShownBy(proxy.fullPathName().asChar());
  const MPlug tweaks = MFnDependencyNode(tweakNode).findPlug("uvTweak", true);
  for (unsigned int i : {0u, 5u, 9u, 13u}) {
    EXPECT_NEAR(tweaks.elementByLogicalIndex(i).child(0).asFloat(), shown.u[i], 1e-6) << i;
    EXPECT_NEAR(tweaks.elementByLogicalIndex(i).child(1).asFloat(), shown.v[i], 1e-6) << i;
  }
  record.tweakNode = ownTweak;
}

// The link sets the whole tweak array at once: the scene saved after an edit holds the tweaks it wrote,
// and the scene opened from it (its tweaks set element by element) saves to the very same text.
TEST_F(LinkFaultsTest, TweaksWrittenWholeSaveAsTheyOpen) {
  std::string proxy;
  const std::string mesh = linkedCube(proxy);
  const std::vector<int> shell = smallShell(mesh);
  mustRun("move -r 2 0 1" + vertices(proxy, shell));
  const Uvs saved = uvsOf(mesh);
  const std::vector<std::string> tweaks = nodes("polyTweakUV");
  ASSERT_EQ(tweaks.size(), 1u);
  const std::string element = "[" + std::to_string(shell[0]) + "]";
  const std::string file =
      (std::filesystem::temp_directory_path() / ("uvlink_" + std::to_string(getpid()) + ".ma")).string();
  auto saveText = [&] {
    setUp("file -f -save");
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  setUp("file -rename \"" + file + "\"");
  const std::string first = saveText();
  bool tweakSaved = false;
  std::istringstream lines(first);
  for (std::string line; std::getline(lines, line);)
    tweakSaved = tweakSaved || (line.find(tweaks[0] + ".") != std::string::npos && line.find(element) != std::string::npos);
  EXPECT_TRUE(tweakSaved) << "the moved UV's tweak is saved";
  setUp("file -f -new");
  setUp("file -f -open \"" + file + "\"");
  expectUvsNear(uvsOf(mesh), saved);
  // The other nodes' lines may come in another order after an open; the tweak node's are compared.
  auto tweakLines = [&](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.find("\"" + tweaks[0] + ".") != std::string::npos) out.push_back(line);
    return out;
  };
  const std::vector<std::string> written = tweakLines(first);
  EXPECT_GE(written.size(), shell.size());
  EXPECT_EQ(tweakLines(saveText()), written);
  std::filesystem::remove(file);
  EXPECT_TRUE(errors().empty()) << lastError();
}
