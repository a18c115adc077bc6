// The mesh's UVs follow its proxy exactly (within single-precision rounding) after every edit, whichever
// link ties them (the callbacks of addUVNodeMessageCmd or the uvEditNode of ktBuildUVObject): host moves,
// rotations and scalings of a shell's proxy vertices, each operation of ktTweakUVVerts and a move of the
// proxy's transform; through undo and redo of every edit.

#include "uvproxy_fixture.h"

namespace {

struct LinkCase {
  std::string name;
  MeshCase mesh;
  const char* command;  // the command that builds the proxy and its link
};

std::vector<LinkCase> linkCases() {
  std::vector<LinkCase> cases;
  for (const MeshCase& mesh : UvProxyTest::meshCases())
    for (const char* command : {"addUVNodeMessageCmd", "ktBuildUVObject"})
      cases.push_back({std::string(mesh.name) + "_" + command, mesh, command});
  return cases;
}

class LiveLinkTest : public UvProxyTest, public ::testing::WithParamInterface<LinkCase> {
 protected:
  // Builds the case's mesh and its proxy; answers the mesh and sets the proxy.
  std::string build(std::string& proxy) {
    const std::string mesh = GetParam().mesh.make();
    EXPECT_GE(shellCount(mesh), 2);
    setUp("select -r " + mesh);
    EXPECT_TRUE(run(GetParam().command)) << lastError();
    proxy = std::string(GetParam().command) == "ktBuildUVObject" ? proxyOfEditNode("uvEditNode1") : newestLinkedProxy();
    EXPECT_FALSE(proxy.empty());
    return mesh;
  }
};

}  // namespace

TEST_P(LiveLinkTest, UvsFollowEveryEditThroughUndoAndRedo) {
  std::string proxy;
  const std::string mesh = build(proxy);
  ASSERT_FALSE(proxy.empty());
  const std::string shell = vertices(proxy, smallShell(mesh));
  const std::vector<std::string> edits = {
      "move -r 2 0 1" + shell,
      "rotate -r 0 30 0" + shell,
      "scale -r 0.5 1 1.5" + shell,
      "select -r" + shell + "; ktTweakUVVerts -r 90",
      "select -r" + shell + "; ktTweakUVVerts -f \"U\"",
      "select -r" + shell + "; ktTweakUVVerts -s \"fullDown\"",
      "select -r" + shell + "; ktTweakUVVerts -sn \"leftAverage\" -max \"z\" -m 0.25",
      "move -r 5 0 -3 " + transformOf(proxy),
  };
  std::vector<Uvs> states{uvsOf(mesh)};
  expectUvsNear(states.back(), uvsShownBy(proxy));
  for (const std::string& edit : edits) {
    SCOPED_TRACE(edit);
    mustRun(edit);
    const Uvs now = uvsOf(mesh);
    EXPECT_GT(largestDifference(now, states.back()), 0.01) << "the edit moved no UV";
    expectUvsNear(now, uvsShownBy(proxy));
    states.push_back(now);
  }
  // A selection command runs before each tweak: undo takes back the tweak, then the selection.
  for (std::size_t i = edits.size(); i-- > 0;) {
    SCOPED_TRACE("undo " + edits[i]);
    mustRun("undo");
    if (edits[i].rfind("select", 0) == 0) mustRun("undo");
    expectUvsNear(uvsOf(mesh), states[i]);
    expectUvsNear(uvsOf(mesh), uvsShownBy(proxy));
  }
  for (std::size_t i = 0; i < edits.size(); ++i) {
    SCOPED_TRACE("redo " + edits[i]);
    mustRun("redo");
    if (edits[i].rfind("select", 0) == 0) mustRun("redo");
    expectUvsNear(uvsOf(mesh), states[i + 1]);
  }
  EXPECT_TRUE(errors().empty()) << lastError();
}

INSTANTIATE_TEST_SUITE_P(Meshes, LiveLinkTest, ::testing::ValuesIn(linkCases()), caseName<LinkCase>);
