// ktModifyUvsNode in a mesh's history: its stored arrays drive the mesh's UVs, also when they are changed
// later or the mesh upstream changes; node state 1 and arrays that do not fit pass the mesh through; the
// arrays are saved with the scene; tweaks go into a polyTweak and come back without any piling up.

#include <unistd.h>

#include "uvratio_fixture.h"

namespace {

class ModifyUvsNodeTest : public UvRatioTest {
 protected:
  // The cut plane rescaled by uvRatio; answers its UVs before.
  Uvs rescaledPlane() {
    cutPlane();
    setUp("select -r plane");
    const Uvs before = uvsOf("plane");
    EXPECT_TRUE(run("uvRatio -uv 0.5")) << lastError();
    return before;
  }
  static std::string doubles(const std::vector<double>& values) {
    std::string text = " -type doubleArray " + std::to_string(values.size());
    for (double value : values) text += " " + std::to_string(value);
    return text;
  }
};

}  // namespace

TEST_F(ModifyUvsNodeTest, ArraysChangedLaterAndUpstreamChangesReevaluateTheUvs) {
  rescaledPlane();
  const Uvs stored = uvsOf("plane");
  const int uvCount = static_cast<int>(stored.u.size());

  // The stored u moved by a quarter: the mesh follows at once.
  std::vector<double> shifted = stored.u;
  for (double& u : shifted) u += 0.25;
  mustRun("setAttr ktModifyUvsNode1.uArray" + doubles(shifted));
  Uvs expected = stored;
  expected.u = shifted;
  expectUvsNear(uvsOf("plane"), expected, 1e-6);

  // The plane upstream changes size several times: the UVs stay the stored ones, as many as stored.
  for (int width = 3; width < 6; ++width) {
    mustRun("setAttr polyPlane1.width " + std::to_string(width));
    EXPECT_EQ(MFnMesh(pathOf("plane")).numUVs(), uvCount);
    expectUvsNear(uvsOf("plane"), expected, 1e-6);
  }
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(ModifyUvsNodeTest, NodeStateAndUnfitArraysPassTheMeshThrough) {
  const Uvs upstream = rescaledPlane();
  const Uvs stored = uvsOf("plane");

  mustRun("setAttr ktModifyUvsNode1.nodeState 1");
  expectUvsSame(uvsOf("plane"), upstream);
  mustRun("setAttr ktModifyUvsNode1.nodeState 0");
  expectUvsSame(uvsOf("plane"), stored);
  EXPECT_TRUE(errors().empty()) << lastError();

  // u and v of different lengths cannot be set.
  mustRun("setAttr ktModifyUvsNode1.vArray" + doubles({0.0, 1.0}));
  expectUvsSame(uvsOf("plane"), upstream);
  EXPECT_EQ(lastError(), "cannot set uvs on object " + std::string(MFnDependencyNode(pathOf("plane").node()).name().asChar()));
  mustRun("undo");
  expectUvsSame(uvsOf("plane"), stored);

  // Corner ids past the UVs cannot be assigned.
  loom::clearMessages();
  mustRun("setAttr ktModifyUvsNode1.aUVids -type Int32Array 1 100000");
  expectUvsSame(uvsOf("plane"), upstream);
  EXPECT_EQ(errorsContaining("cannot assign uvs on object "), 1) << lastError();
}

TEST_F(ModifyUvsNodeTest, SavedSceneKeepsTheRescale) {
  rescaledPlane();
  const Uvs stored = uvsOf("plane");
  const std::string file = (std::filesystem::temp_directory_path() / ("uvratio_" + std::to_string(getpid()) + ".ma")).string();
  setUp("file -rename \"" + file + "\"");
  setUp("file -f -save");
  setUp("file -f -new");
  setUp("file -f -open \"" + file + "\"");
  std::filesystem::remove(file);
  expectUvsSame(uvsOf("plane"), stored);
  EXPECT_EQ(historyNodes("plane", "ktModifyUvsNode"), 1);
  EXPECT_TRUE(errors().empty()) << lastError();
}

// A mesh with vertex tweaks: they move into a polyTweak in front of the node and back onto the mesh on
// undo; no polyTweak is left over after any number of undos and redos, and the points never change.
TEST_F(ModifyUvsNodeTest, TweaksMoveIntoAPolyTweakAndBackWithoutPilingUp) {
  cutPlane();
  setUp("move -r 0 0.5 0 plane.vtx[1] plane.vtx[7]");
  MPointArray points;
  MFnMesh(pathOf("plane")).getPoints(points, MSpace::kWorld);
  const std::vector<std::string> before = nodes();
  setUp("select -r plane");
  mustRun("uvRatio -uv 0.5");
  const auto samePoints = [&] {
    MPointArray now;
    MFnMesh(pathOf("plane")).getPoints(now, MSpace::kWorld);
    ASSERT_EQ(now.length(), points.length());
    for (unsigned int i = 0; i < now.length(); ++i) EXPECT_TRUE(now[i].isEquivalent(points[i], 1e-9)) << i;
  };
  for (int cycle = 0; cycle < 3; ++cycle) {
    samePoints();
    EXPECT_EQ(historyNodes("plane", "polyTweak"), 1);
    EXPECT_EQ(strings("ls -type polyTweak").size(), 1u);
    for (double ratio : texelRatios("plane")) EXPECT_NEAR(ratio, 0.5, 5e-5);
    mustRun("undo");
    samePoints();
    EXPECT_EQ(nodes(), before);
    mustRun("redo");
  }
  EXPECT_TRUE(errors().empty()) << lastError();
}
