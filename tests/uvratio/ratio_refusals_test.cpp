// The texel ratio commands' refusals and the faults they guard against: bad ratios, meshes with a face
// without UVs and empty selections refused with a message and nothing changed; shells without length in UV
// or world space left as they are, with a warning, and never given non-finite UVs; a mesh named twice
// rescaled once; a run failing part way leaving no node behind. And uvRatioCmd, which answers the host
// the rescaled positions of the selected UVs only.

#include <maya/MFnDependencyNode.h>

#include "uvratio_fixture.h"

namespace {

class RatioRefusalTest : public UvRatioTest {
 protected:
  // Two quads in one mesh, each its own UV shell; the second one's corners then moved to one point.
  static std::string meshWithPointFace() {
    MFloatPointArray points;
    for (const auto& p : {MFloatPoint(0.0f, 0.0f, 0.0f), MFloatPoint(2.0f, 0.0f, 0.0f), MFloatPoint(2.0f, 0.0f, 1.0f),
                          MFloatPoint(0.0f, 0.0f, 1.0f)}) points.append(p);
    for (const auto& p : {MFloatPoint(5.0f, 5.0f, 5.0f), MFloatPoint(6.0f, 5.0f, 5.0f), MFloatPoint(6.0f, 5.0f, 6.0f),
                          MFloatPoint(5.0f, 5.0f, 6.0f)})
      points.append(p);
    const int countsIn[] = {4, 4}, connectsIn[] = {0, 3, 2, 1, 4, 7, 6, 5};
    MIntArray counts(countsIn, 2), connects(connectsIn, 8);
    MFloatArray u, v;
    for (float x : {0.0f, 0.4f, 0.4f, 0.0f, 0.6f, 0.9f, 0.9f, 0.6f}) u.append(x);
    for (float y : {0.0f, 0.0f, 0.2f, 0.2f, 0.5f, 0.5f, 0.8f, 0.8f}) v.append(y);
    MFnMesh fn;
    MStatus status;
    const MObject transform = fn.create(8, 2, points, counts, connects, MObject::kNullObj, &status);
    EXPECT_TRUE(status);
    EXPECT_TRUE(fn.setUVs(u, v));
    EXPECT_TRUE(fn.assignUVs(counts, connects));
    MFnDependencyNode(transform).setName("pointy");
    MPointArray moved;
    fn.getPoints(moved);
    for (unsigned int i = 5; i < 8; ++i) moved[i] = moved[4];
    EXPECT_TRUE(fn.setPoints(moved));
    return "pointy";
  }

  // Every UV of every listed mesh, and the scene's nodes and undo queue.
  struct Snapshot {
    std::vector<Uvs> uvs;
    std::vector<std::string> nodes;
    int undoSteps;
  };
  static Snapshot snapshot(const std::vector<std::string>& meshes) {
    Snapshot s{{}, nodes(), undoSteps()};
    for (const std::string& mesh : meshes) s.uvs.push_back(uvsOf(mesh));
    return s;
  }
  static void expectUnchanged(const Snapshot& before, const std::vector<std::string>& meshes) {
    for (std::size_t m = 0; m < meshes.size(); ++m) expectUvsSame(uvsOf(meshes[m]), before.uvs[m]);
    EXPECT_EQ(nodes(), before.nodes);
    EXPECT_EQ(undoSteps(), before.undoSteps);
  }
};

struct RefusalCase {
  const char* name;
  std::string selection;  // "<bare>" stands for the plane with a bare face
  std::string command;
  std::string error;  // the last error; empty: any error
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RatioRefusalCases : public RatioRefusalTest, public ::testing::WithParamInterface<RefusalCase> {};

const std::string kNoUvs = "At least one of the faces on a selected mesh does not have uvs! this will break!";

const std::vector<RefusalCase>& refusalCases() {
  static const std::vector<RefusalCase> cases = {
      {"ZeroRatio", "plane", "uvRatio -uv 0", "the uv ratio must be a length above 0, not 0"},
      {"NegativeRatio", "plane", "uvRatio -uv -2", "the uv ratio must be a length above 0, not -2"},
      {"RatioNotANumber", "plane", "uvRatio -uv many", ""},
      {"NothingSelected", "", "uvRatio -uv 1", "uvRatio: select the polygon meshes whose uv shells are to be rescaled"},
      {"FaceWithoutUvs", "plane <bare>", "uvRatio -uv 1", kNoUvs},
      {"TweakZeroRatio", "plane.map[0:5]", "uvRatioCmd -uv 0", "the uv ratio must be a length above 0, not 0"},
      {"TweakNegativeRatio", "plane.map[0:5]", "uvRatioCmd -uvRatio -0.5", "the uv ratio must be a length above 0, not -0.5"},
      {"TweakFaceWithoutUvs", "plane.map[0:5] <bare>.map[0:3]", "uvRatioCmd -uv 1", kNoUvs},
  };
  return cases;
}

}  // namespace

TEST_P(RatioRefusalCases, RefusedWithAMessageAndNothingChanged) {
  const RefusalCase& c = GetParam();
  cutPlane();
  const std::string bare = planeWithBareFace();
  std::string selection = c.selection;
  for (std::size_t at = selection.find("<bare>"); at != std::string::npos; at = selection.find("<bare>"))
    selection.replace(at, 6, bare);
  setUp(selection.empty() ? "select -cl" : "select -r " + selection);
  const Snapshot before = snapshot({"plane", bare});
  loom::clearMessages();

  EXPECT_FALSE(run(c.command));
  ASSERT_FALSE(errors().empty());
  if (!c.error.empty()) {
    EXPECT_EQ(errorsContaining(c.error), 1) << lastError();
  }
  expectUnchanged(before, {"plane", bare});
}

INSTANTIATE_TEST_SUITE_P(Inputs, RatioRefusalCases, ::testing::ValuesIn(refusalCases()), caseName<RefusalCase>);

// A shell collapsed to a point in UV space, and one whose faces have no size in the world, keep their
// UVs (no infinite or not-a-number value is written) and are named in a warning; the others are rescaled.
TEST_F(RatioRefusalTest, ShellsWithoutLengthAreLeftAsTheyAre) {
  cutPlane();
  MIntArray shellOfUv;
  unsigned int shellCount = 0;
  MFnMesh(pathOf("plane")).getUvShellsIds(shellOfUv, shellCount);
  ASSERT_EQ(shellCount, 2u);
  std::string collapsed;
  for (unsigned int j = 0; j < shellOfUv.length(); ++j)
    if (shellOfUv[j] == 1) collapsed += " plane.map[" + std::to_string(j) + "]";
  setUp("polyEditUV -pu 0.7 -pv 0.3 -su 0 -sv 0" + collapsed);
  const std::string pointy = meshWithPointFace();
  const Uvs planeBefore = uvsOf("plane"), pointyBefore = uvsOf(pointy);

  setUp("select -r plane " + pointy);
  mustRun("uvRatio -uv 0.5");
  const std::string planeName = pathOf("plane").partialPathName().asChar();
  const std::string pointyName = pathOf(pointy).partialPathName().asChar();
  EXPECT_EQ(warnings(), (std::vector<std::string>{
                            "uv shell 1 of " + planeName + " has no length in uv space: its uvs are left as they are",
                            "uv shell 1 of " + pointyName + " has no length in world space: its uvs are left as they are"}));
  EXPECT_TRUE(errors().empty()) << lastError();

  const Uvs planeAfter = uvsOf("plane"), pointyAfter = uvsOf(pointy);
  for (std::size_t j = 0; j < planeAfter.u.size(); ++j) {
    ASSERT_TRUE(std::isfinite(planeAfter.u[j]) && std::isfinite(planeAfter.v[j])) << j;
    if (shellOfUv[static_cast<unsigned int>(j)] == 1) {
      EXPECT_EQ(planeAfter.u[j], planeBefore.u[j]) << j;
      EXPECT_EQ(planeAfter.v[j], planeBefore.v[j]) << j;
    }
  }
  for (std::size_t j = 4; j < 8; ++j) {
    EXPECT_EQ(pointyAfter.u[j], pointyBefore.u[j]) << j;
    EXPECT_EQ(pointyAfter.v[j], pointyBefore.v[j]) << j;
  }
  EXPECT_NEAR(texelRatios("plane")[0], 0.5, 5e-5);
  EXPECT_NEAR(texelRatios(pointy)[0], 0.5, 5e-5);
}

// A mesh named twice (transform and shape; selected faces and the hilited object) gets one node, which
// undo takes out again.
TEST_F(RatioRefusalTest, MeshNamedTwiceIsRescaledOnce) {
  for (const std::string selection : {"select -r plane planeShape", "select -r plane.f[0:1]; hilite plane"}) {
    SCOPED_TRACE(selection);
    setUp("file -f -new");
    cutPlane();
    const Uvs before = uvsOf("plane");
    const std::vector<std::string> nodesBefore = nodes(), history = strings("listHistory planeShape");
    setUp(selection);
    mustRun("uvRatio -uv 0.5");
    EXPECT_EQ(strings("ls -type ktModifyUvsNode").size(), 1u);
    for (double ratio : texelRatios("plane")) EXPECT_NEAR(ratio, 0.5, 5e-5);
    mustRun("undo");
    expectUvsSame(uvsOf("plane"), before);
    EXPECT_EQ(nodes(), nodesBefore);
    EXPECT_EQ(strings("listHistory planeShape"), history);
  }
}

// A run that fails at its second mesh takes back the node it put into the first: the command is not
// kept, so that node could never be undone.
TEST_F(RatioRefusalTest, RunFailingPartWayLeavesNothing) {
  cutPlane();
  setUp("polyCube -n second");
  setUp("move -r 0 1 0 second.vtx[0]");
  const Snapshot before = snapshot({"plane", "second"});
  const std::vector<std::string> history = strings("listHistory planeShape");
  // A locked shape cannot give its tweaks up to a tweak node.
  ASSERT_TRUE(MFnDependencyNode(pathOf("second").node()).setLocked(true));
  setUp("select -r plane second");
  EXPECT_FALSE(run("uvRatio -uv 0.5"));
  EXPECT_FALSE(errors().empty());
  MFnDependencyNode(pathOf("second").node()).setLocked(false);
  expectUnchanged(before, {"plane", "second"});
  EXPECT_EQ(strings("listHistory planeShape"), history);
}

// uvRatioCmd: the selected UVs go where uvRatio would put them, the others stay; one undo step, undone
// and redone exactly.
TEST_F(RatioRefusalTest, TweakCommandMovesTheSelectedUvsOnly) {
  setUp("currentUnit -l m");
  cutPlane();
  const Uvs before = uvsOf("plane");
  const Uvs expected = rescaled("plane", 0.25, false);
  const std::vector<int> selected = {0, 1, 2, 7, 8};
  std::string items;
  for (int id : selected) items += " plane.map[" + std::to_string(id) + "]";
  setUp("select -r" + items);
  const int steps = undoSteps();
  mustRun("uvRatioCmd -uv 0.25");
  EXPECT_EQ(undoSteps(), steps + 1);
  const Uvs after = uvsOf("plane");
  for (std::size_t j = 0; j < before.u.size(); ++j) {
    const bool moved = std::find(selected.begin(), selected.end(), static_cast<int>(j)) != selected.end();
    EXPECT_NEAR(after.u[j], moved ? expected.u[j] : before.u[j], 1e-6) << j;
    EXPECT_NEAR(after.v[j], moved ? expected.v[j] : before.v[j], 1e-6) << j;
  }
  mustRun("undo");
  expectUvsSame(uvsOf("plane"), before);
  mustRun("redo");
  expectUvsSame(uvsOf("plane"), after);
  EXPECT_TRUE(errors().empty()) << lastError();
}
