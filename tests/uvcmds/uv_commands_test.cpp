// The UV commands through MEL: components named or selected, in-place edits, undo and redo, refusals.
#include "mesh/uvops/uv_distortion.h"
#include "uv_command_fixture.h"

namespace {

// The expected vector adds 1 to every U, so it only matches if map[0:13] names every UV the cube
// has.
TEST_F(UvCmdTest, EditUvMovesNamedUvsAndUndoesAndRedoes) {
  ASSERT_TRUE(run("polyCube -ch 0")) << lastError();
  const std::vector<float> before = us("pCubeShape1");
  ASSERT_TRUE(run("polyEditUV -r 1 -u 1 pCubeShape1.map[0:13]")) << lastError();
  std::vector<float> moved = before;
  for (float& u : moved) u += 1.0f;
  EXPECT_EQ(us("pCubeShape1"), moved);
  ASSERT_TRUE(run("undo"));
  EXPECT_EQ(us("pCubeShape1"), before);
  ASSERT_TRUE(run("redo"));
  EXPECT_EQ(us("pCubeShape1"), moved);
}

// Scaling about the pivot maps u to pu + su * (u - pu); for a U of 0.375 that gives 0.5 + 2 *
// (-0.125) = 0.25. Only UV 2 is selected, so UV 3 keeps its value.
TEST_F(UvCmdTest, EditUvScalesTheSelectedUvsAboutThePivot) {
  ASSERT_TRUE(run("polyCube -ch 0")) << lastError();
  const std::vector<float> before = us("pCubeShape1");
  ASSERT_TRUE(run("select pCubeShape1.map[2]"));
  ASSERT_TRUE(run("polyEditUV -pu 0.5 -pv 0 -su 2 -sv 2")) << lastError();
  EXPECT_FLOAT_EQ(us("pCubeShape1")[2], 0.5f + 2 * (before[2] - 0.5f));
  EXPECT_EQ(us("pCubeShape1")[3], before[3]);
}

// Auto projection gives six shells, one per face. Sewing all twelve edges leaves a single shell
// with eight UVs, and cutting seven edges reopens it as a cross with fourteen UVs. After unfold
// and layout, no face may be flipped, and every U must lie in 0 to 1, with 1e-6 allowed for float
// rounding.
TEST_F(UvCmdTest, TheUnwrapChainOnACube) {
  ASSERT_TRUE(run("polyCube -ch 0")) << lastError();
  ASSERT_TRUE(run("select pCube1.f[0:5]"));
  ASSERT_TRUE(run("polyAutoProjection -lm 0 -pb 0 -ibd 1 -cm 0 -l 2 -sc 1 -o 1 -p 6 -ps 0.2 -ws 1")) << lastError();
  EXPECT_EQ(shells("pCubeShape1"), 6);
  // Sew everything into one piece, then cut the cross's seams: every edge but the five it folds along
  // (front to top, top to back, back to bottom, and the front's two sides).
  ASSERT_TRUE(run("select pCube1.e[0:11]"));
  ASSERT_TRUE(run("polyMapSewMove")) << lastError();
  EXPECT_EQ(shells("pCubeShape1"), 1);
  EXPECT_EQ(meshOf("pCubeShape1")->uvSet(0).numUvs(), 8);
  ASSERT_TRUE(run("polyMapCut pCube1.e[0] pCube1.e[4] pCube1.e[6] pCube1.e[7] pCube1.e[9] pCube1.e[10] pCube1.e[11]"))
      << lastError();
  EXPECT_EQ(meshOf("pCubeShape1")->uvSet(0).numUvs(), 14);
  ASSERT_TRUE(run("unfold -i 1250 -ss 0.001 -gb 0.1 -gmb 0.5 -pub 0 -ps  0 -us off pCube1.map[0:13]")) << lastError();
  ASSERT_TRUE(run("select pCube1"));
  ASSERT_TRUE(run("polyLayoutUV -sc 1 -se 0 -rbf 1 -fr 1 -ps 0.2 -l 2")) << lastError();
  EXPECT_EQ(shells("pCubeShape1"), 1);
  const loom::mesh::UvDistortion d = loom::mesh::measureUvDistortion(*meshOf("pCubeShape1"));
  EXPECT_EQ(d.flipped, 0);
  EXPECT_LT(d.meanAngleError, 0.5);
  for (float u : us("pCubeShape1")) {
    EXPECT_GE(u, -1e-6f);
    EXPECT_LE(u, 1.0f + 1e-6f);
  }
}

// On a 4 by 2 plane, vertices 2, 7 and 12 form a line from border to border, so cutting its two
// edges splits the shell in two. Sewing joins them again with fifteen UVs, one per grid vertex.
// Routing polySmooth through polyPerformAction is refused.
TEST_F(UvCmdTest, MenuFormsOfCutAndSewWorkOnTheSelection) {
  ASSERT_TRUE(run("polyPlane -ch 0 -sx 4 -sy 2")) << lastError();
  EXPECT_EQ(shells("pPlaneShape1"), 1);
  // The edges between columns 1 and 2, from border to border.
  const auto plane = meshOf("pPlaneShape1");
  ASSERT_TRUE(run("select pPlane1.e[" + std::to_string(plane->findEdge(2, 7)) + "] pPlane1.e[" +
                  std::to_string(plane->findEdge(7, 12)) + "]"));
  ASSERT_TRUE(run("polyPerformAction polyMapCut e 0")) << lastError();
  EXPECT_EQ(shells("pPlaneShape1"), 2);
  ASSERT_TRUE(run("performPolyMapSewMove 0")) << lastError();
  EXPECT_EQ(shells("pPlaneShape1"), 1);
  EXPECT_EQ(meshOf("pPlaneShape1")->uvSet(0).numUvs(), 15);
  EXPECT_FALSE(run("polyPerformAction polySmooth f 0"));
}

// Each refused command (no -unitize, a global blend above 1, -p 7, a missing node) must leave the
// UVs untouched. With -unitize, every one of the six faces becomes its own shell.
TEST_F(UvCmdTest, UnitizeAndRefusals) {
  ASSERT_TRUE(run("polyCube -ch 0")) << lastError();
  const std::vector<float> before = us("pCubeShape1");
  EXPECT_FALSE(run("polyForceUV pCube1.f[0]"));
  EXPECT_FALSE(run("unfold -gb 2 pCube1.map[0]"));
  EXPECT_NE(lastError().find("the global blend must be between 0 and 1"), std::string::npos) << lastError();
  EXPECT_FALSE(run("polyAutoProjection -p 7 pCube1"));
  EXPECT_FALSE(run("polyMapCut nothingHere.e[0]"));
  EXPECT_EQ(us("pCubeShape1"), before);
  ASSERT_TRUE(run("polyForceUV -unitize pCube1.f[0:5]")) << lastError();
  EXPECT_EQ(shells("pCubeShape1"), 6);
  ASSERT_TRUE(run("undo"));
  EXPECT_EQ(us("pCubeShape1"), before);
}

}  // namespace

namespace {

// The same unitize runs on a cube that has construction history, and a single undo still restores
// the original UVs.
TEST_F(UvCmdTest, WorksOnAMeshWithHistory) {
  ASSERT_TRUE(run("polyCube")) << lastError();
  const std::vector<float> before = us("pCubeShape1");
  ASSERT_TRUE(run("polyForceUV -unitize pCube1")) << lastError();
  EXPECT_EQ(shells("pCubeShape1"), 6);
  ASSERT_TRUE(run("undo"));
  EXPECT_EQ(us("pCubeShape1"), before);
}

}  // namespace
