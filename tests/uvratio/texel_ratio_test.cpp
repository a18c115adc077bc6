// uvRatio on meshes whose UV shells have known world sizes (a cube scaled unevenly, spheres of two sizes,
// a plane in a metre scene, an OBJ without history), in several units, about each shell's own centre or
// the mesh's: every shell's texel ratio the asked one and its UVs the expected rescale; one
// ktModifyUvsNode per mesh, taken out exactly by undo and put back exactly by redo.

#include "uvratio_fixture.h"

namespace {

struct RatioCase {
  const char* name;
  const char* unit;
  std::function<std::vector<std::string>()> meshes;
  std::string flags;
  double ratio;  // in the scene's unit
  bool global;
};

void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }

class TexelRatioTest : public UvRatioTest, public ::testing::WithParamInterface<RatioCase> {};

const std::vector<RatioCase>& ratioCases() {
  static const std::vector<RatioCase> cases = {
      {"ScaledCube", "cm", UvRatioTest::scaledCube, "-uv 0.5", 0.5, false},
      {"ScaledCubeGlobal", "cm", UvRatioTest::scaledCube, "-uv 0.5 -g 1", 0.5, true},
      {"ScaledCubeDefaultRatio", "cm", UvRatioTest::scaledCube, "", 1.0, false},
      {"TwoSpheres", "cm", UvRatioTest::twoSpheres, "-uvRatio 3", 3.0, false},
      {"TwoSpheresGlobalInches", "in", UvRatioTest::twoSpheres, "-uv 1.5 -global true", 1.5, true},
      {"PlaneInMetres", "m", UvRatioTest::cutPlane, "-uv 0.25", 0.25, false},
      {"PlaneInMillimetres", "mm", UvRatioTest::cutPlane, "-uv 40 -g 1", 40.0, true},
      {"ObjWithoutHistory", "cm", UvRatioTest::objFile, "-uv 2", 2.0, false},
  };
  return cases;
}

}  // namespace

TEST_P(TexelRatioTest, EveryShellTakesTheRatioAndUndoRedoAreExact) {
  const RatioCase& c = GetParam();
  setUp(std::string("currentUnit -l ") + c.unit);
  const std::vector<std::string> meshes = c.meshes();
  std::string selection;
  for (const std::string& mesh : meshes) selection += " " + mesh;
  setUp("select -r" + selection);

  std::vector<Uvs> before, expected;
  for (const std::string& mesh : meshes) {
    before.push_back(uvsOf(mesh));
    expected.push_back(rescaled(mesh, c.ratio, c.global));
    // The shells start at different ratios.
    const std::vector<double> ratios = texelRatios(mesh);
    if (meshes.size() == 1) {
      EXPECT_GT(*std::max_element(ratios.begin(), ratios.end()) / *std::min_element(ratios.begin(), ratios.end()), 1.2);
    }
  }
  const std::vector<std::string> nodesBefore = nodes();
  const std::vector<std::vector<std::string>> historyBefore = [&] {
    std::vector<std::vector<std::string>> h;
    for (const std::string& mesh : meshes) h.push_back(strings("listHistory " + shapeName(mesh)));
    return h;
  }();

  mustRun("uvRatio " + c.flags);
  std::vector<Uvs> after;
  for (std::size_t m = 0; m < meshes.size(); ++m) {
    after.push_back(uvsOf(meshes[m]));
    for (double ratio : texelRatios(meshes[m])) EXPECT_NEAR(ratio, c.ratio, 1e-4 * c.ratio) << meshes[m];
    expectUvsClose(after[m], expected[m]);
    EXPECT_EQ(historyNodes(meshes[m], "ktModifyUvsNode"), 1) << meshes[m];
  }
  EXPECT_EQ(strings("ls -type ktModifyUvsNode").size(), meshes.size());
  EXPECT_TRUE(errors().empty()) << lastError();
  EXPECT_TRUE(warnings().empty()) << warnings().front();

  for (int cycle = 0; cycle < 2; ++cycle) {
    mustRun("undo");
    for (std::size_t m = 0; m < meshes.size(); ++m) {
      expectUvsSame(uvsOf(meshes[m]), before[m]);
      EXPECT_EQ(strings("listHistory " + shapeName(meshes[m])), historyBefore[m]);
    }
    EXPECT_EQ(nodes(), nodesBefore);
    mustRun("redo");
    for (std::size_t m = 0; m < meshes.size(); ++m) expectUvsSame(uvsOf(meshes[m]), after[m]);
    EXPECT_EQ(strings("ls -type ktModifyUvsNode").size(), meshes.size());
  }
  EXPECT_TRUE(errors().empty()) << lastError();
}

INSTANTIATE_TEST_SUITE_P(Meshes, TexelRatioTest, ::testing::ValuesIn(ratioCases()), caseName<RatioCase>);

// With -g every shell keeps its own scale but all are scaled about the mean of all the mesh's UVs: the
// shells' centres move apart by the same factors.
TEST_F(UvRatioTest, GlobalScalesAboutTheMeanOfAllUvs) {
  const std::string mesh = cutPlane()[0];
  setUp("select -r " + mesh);
  const std::vector<Shell> before = shellsOf(mesh);
  mustRun("uvRatio -uv 0.5 -g 1");
  const std::vector<Shell> own = shellsOf(mesh);
  mustRun("undo");
  mustRun("uvRatio -uv 0.5");
  const std::vector<Shell> local = shellsOf(mesh);
  ASSERT_EQ(before.size(), 2u);
  for (std::size_t s = 0; s < before.size(); ++s) {
    // Scaled about its own centre, a shell keeps it; about the common mean, it does not.
    EXPECT_NEAR(local[s].sumU / local[s].corners, before[s].sumU / before[s].corners, 1e-6);
    EXPECT_GT(std::fabs(own[s].sumU / own[s].corners - before[s].sumU / before[s].corners), 0.1);
    EXPECT_NEAR(own[s].uv, local[s].uv, 1e-5 * local[s].uv);
  }
}

// Two meshes of different sizes end with UV lengths in the ratio of their world lengths.
TEST_F(UvRatioTest, ShellsOfDifferentSizesEndInTheRatioOfTheirWorldLengths) {
  const std::vector<std::string> meshes = twoSpheres();
  setUp("select -r small big");
  mustRun("uvRatio -uv 2");
  const std::vector<Shell> small = shellsOf("small"), big = shellsOf("big");
  ASSERT_EQ(small.size(), big.size());
  for (std::size_t s = 0; s < small.size(); ++s) {
    EXPECT_NEAR(big[s].world / small[s].world, 3.0, 1e-6);
    EXPECT_NEAR(big[s].uv / small[s].uv, 3.0, 1e-4);
  }
}
