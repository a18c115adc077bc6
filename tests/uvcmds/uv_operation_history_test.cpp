// The UV operations on meshes with construction history: each leaves a node of its type in the history
// that makes the edit again when the history evaluates, with the same result as the edit made in place on
// the mesh the history now gives; undo takes the node out.
#include "mesh/uvops/uv_unfold.h"
#include "uv_command_fixture.h"

namespace {

struct Operation {
  const char* command;  // run on the object named %
  const char* nodeType;
};

std::string on(const char* command, const std::string& object) {
  std::string text = command;
  for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%'))
    text.replace(at, 1, object);
  return text;
}

class OperationHistoryTest : public UvCmdTest, public ::testing::WithParamInterface<Operation> {};

TEST_P(OperationHistoryTest, TheNodeMakesTheEditAgainWhenTheHistoryChanges) {
  const Operation& op = GetParam();
  // The edit made in place on a cube 3 wide.
  ASSERT_TRUE(run("constructionHistory -tgl off; polyCube -ch 0 -w 3 -n direct; move 1 2 3 direct")) << lastError();
  const std::string node = std::string(op.nodeType) + "1";
  ASSERT_TRUE(run(on(op.command, "direct"))) << lastError();
  EXPECT_FALSE(exists(node));
  // The same edit on a cube 1 wide with history, which is then made 3 wide.
  ASSERT_TRUE(run("constructionHistory -tgl on; polyCube -n cube; move 1 2 3 cube")) << lastError();
  const auto plain = meshOf("cubeShape");
  ASSERT_TRUE(run(on(op.command, "cube"))) << lastError();
  EXPECT_EQ(strings("listHistory -pdo 1 cubeShape"), (std::vector<std::string>{node, "polyCube1"}));
  EXPECT_NE(meshOf("cubeShape")->uvSet(0).u.get(), plain->uvSet(0).u.get());
  ASSERT_TRUE(run("setAttr polyCube1.width 3")) << lastError();
  EXPECT_EQ(meshOf("cubeShape")->uvSet(0).u, meshOf("directShape")->uvSet(0).u);
  EXPECT_EQ(meshOf("cubeShape")->uvSet(0).v, meshOf("directShape")->uvSet(0).v);
  EXPECT_EQ(meshOf("cubeShape")->uvSet(0).faceVertexUvs, meshOf("directShape")->uvSet(0).faceVertexUvs);

  ASSERT_TRUE(run("undo; undo")) << lastError();  // the width, the edit
  EXPECT_FALSE(exists(node));
  EXPECT_EQ(meshOf("cubeShape")->uvSet(0).u, plain->uvSet(0).u);
  EXPECT_EQ(meshOf("cubeShape")->uvSet(0).faceVertexUvs, plain->uvSet(0).faceVertexUvs);
  ASSERT_TRUE(run("redo; redo")) << lastError();
  EXPECT_TRUE(exists(node));
  EXPECT_EQ(meshOf("cubeShape")->uvSet(0).u, meshOf("directShape")->uvSet(0).u);
}

INSTANTIATE_TEST_SUITE_P(
    UvCommands, OperationHistoryTest,
    ::testing::Values(Operation{"polyForceUV -unitize %.f[1:2]", "polyForceUV"},
                      Operation{"polyAutoProjection -p 6 -o 1 -ws 1 -ps 0.1 %.f[0:5]", "polyAutoProj"},
                      Operation{"polyMapCut %.e[2] %.e[3]", "polyMapCut"},
                      Operation{"polyMapSewMove %.e[4]", "polyMapSewMove"},
                      Operation{"polyLayoutUV -l 1 -sc 2 -rbf 1 %", "polyLayoutUV"}),
    [](const ::testing::TestParamInfo<Operation>& param) { return std::string(param.param.nodeType); });

TEST_F(UvCmdTest, AProjectionsOwnHistoryFlagOutweighsTheSwitch) {
  ASSERT_TRUE(run("polyCube -ch 0 -n plain")) << lastError();
  ASSERT_TRUE(run("polyAutoProjection -ch 0 -p 6 plain.f[0:5]")) << lastError();
  EXPECT_FALSE(exists("polyAutoProj1")) << "-ch 0 on a mesh without history: in place, though the switch is on";
  ASSERT_TRUE(run("constructionHistory -tgl off; polyAutoProjection -ch 1 -p 6 plain.f[0:5]")) << lastError();
  EXPECT_EQ(strings("listHistory -pdo 1 plainShape").front(), "polyAutoProj1");
}

void expectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << i;
}

// unfold only moves UVs: on a mesh with history its result is kept as UV tweaks, which later unfolds reuse.
TEST_F(UvCmdTest, UnfoldThroughHistoryIsKeptAsUvTweaks) {
  ASSERT_TRUE(run("constructionHistory -tgl off; polyCube -ch 0 -n direct")) << lastError();
  ASSERT_TRUE(run("unfold -i 40 -us 1 -s 0.5 direct.map[0:13]")) << lastError();
  ASSERT_TRUE(run("constructionHistory -tgl on; polyCube -n cube")) << lastError();
  const std::vector<float> plain = us("cubeShape");
  ASSERT_TRUE(run("unfold -i 40 -us 1 -s 0.5 cube.map[0:13]")) << lastError();
  EXPECT_EQ(strings("listHistory -pdo 1 cubeShape"), (std::vector<std::string>{"polyTweakUV1", "polyCube1"}));
  expectNear(us("cubeShape"), us("directShape"));
  expectNear(vs("cubeShape"), vs("directShape"));
  ASSERT_TRUE(run("constructionHistory -tgl off; unfold -i 40 -us 1 -s 0.25 direct.map[0:13]"));
  ASSERT_TRUE(run("constructionHistory -tgl on; unfold -i 40 -us 1 -s 0.25 cube.map[0:13]"));
  EXPECT_FALSE(exists("polyTweakUV2"));
  expectNear(us("cubeShape"), us("directShape"));
  const std::vector<float> unfolded = us("cubeShape");
  ASSERT_TRUE(run("setAttr polyCube1.width 3")) << lastError();
  EXPECT_EQ(us("cubeShape"), unfolded);
  // The width, the cube's second unfold, the direct one's, the cube's first.
  ASSERT_TRUE(run("undo; undo; undo; undo")) << lastError();
  EXPECT_FALSE(exists("polyTweakUV1"));
  EXPECT_EQ(us("cubeShape"), plain);
  ASSERT_TRUE(run("redo; redo; redo")) << lastError();
  EXPECT_EQ(us("cubeShape"), unfolded);
}

// The unfold command gives the shape every UV the unfold moves, and no other: the UVs given, or with -ps
// the rest of their shell, on a mesh with history (as UV tweaks) and without (in place).
TEST_F(UvCmdTest, UnfoldCommandGivesTheShapeEveryUvTheUnfoldMoves) {
  const struct {
    bool pinSelected, history;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pinSelected ? "-ps 1" : "-ps 0") + (c.history ? ", with history" : ""));
    ASSERT_TRUE(run(std::string("file -f -new; constructionHistory -tgl ") + (c.history ? "on" : "off") +
                    "; polyPlane -sx 4 -sy 4")) << lastError();
    // The middle UV pushed aside, so that the unfold has a shape to mend on either side of the UVs given.
    ASSERT_TRUE(run("polyEditUV -u 0.15 -v 0.1 pPlane1.map[12]")) << lastError();
    loom::mesh::Mesh expected = *meshOf("pPlaneShape1");
    loom::mesh::UnfoldOptions options;
    options.iterations = 40;
    options.stoppingThreshold = 0.001;
    options.globalBlend = 0.1;
    options.globalMethodBlend = 0.5;
    options.pinSelected = c.pinSelected;
    ASSERT_TRUE(loom::mesh::unfoldUvs(expected, {0, 1, 2, 3, 4, 5, 6}, options));
    const std::vector<float> start = us("pPlaneShape1");
    ASSERT_TRUE(run(std::string("unfold -i 40 -ss 0.001 -gb 0.1 -gmb 0.5 -pub 0 -pu 0 -us 0 -ps ") +
                    (c.pinSelected ? "1" : "0") + " pPlane1.map[0:6]")) << lastError();
    const std::vector<float> u = us("pPlaneShape1"), v = vs("pPlaneShape1");
    ASSERT_EQ(u.size(), expected.uvSet(0).u.size());
    int givenMoved = 0, restMoved = 0;
    for (std::size_t id = 0; id < u.size(); ++id) {
      EXPECT_NEAR(u[id], expected.uvSet(0).u[id], 1e-6f) << id;
      EXPECT_NEAR(v[id], expected.uvSet(0).v[id], 1e-6f) << id;
      (id <= 6 ? givenMoved : restMoved) += std::abs(u[id] - start[id]) > 1e-4f;
    }
    EXPECT_GT(c.pinSelected ? restMoved : givenMoved, 0);
    EXPECT_EQ(c.pinSelected ? givenMoved : restMoved, 0);
  }
}

TEST_F(UvCmdTest, OperationsStackInHistoryAndMenuFormsWorkOnTheSelection) {
  ASSERT_TRUE(run("polyPlane -sx 4 -sy 2")) << lastError();
  const auto plane = meshOf("pPlaneShape1");
  ASSERT_TRUE(run("select pPlane1.e[" + std::to_string(plane->findEdge(2, 7)) + "] pPlane1.e[" +
                  std::to_string(plane->findEdge(7, 12)) + "]"));
  ASSERT_TRUE(run("polyPerformAction polyMapCut e 0")) << lastError();
  EXPECT_EQ(shells("pPlaneShape1"), 2);
  ASSERT_TRUE(run("performPolyMapSewMove 0")) << lastError();
  EXPECT_EQ(shells("pPlaneShape1"), 1);
  EXPECT_EQ(strings("listHistory -pdo 1 pPlaneShape1"),
            (std::vector<std::string>{"polyMapSewMove1", "polyMapCut1", "polyPlane1"}));
  // A plane of more rows: both edits are made again on the new mesh.
  ASSERT_TRUE(run("setAttr polyPlane1.subdivisionsHeight 3")) << lastError();
  EXPECT_EQ(shells("pPlaneShape1"), 1);
  EXPECT_EQ(meshOf("pPlaneShape1")->uvSet(0).numUvs(), 20);
}

TEST_F(UvCmdTest, ARefusalThroughHistoryTakesBackTheNodesItMade) {
  ASSERT_TRUE(run("polyCube; polyCube -ch 0")) << lastError();
  const std::vector<float> before = us("pCubeShape1");
  const int steps = static_cast<int>(number("undoInfo -q"));
  const char* refused[] = {"polyAutoProjection -p 7 pCube1 pCube2", "polyLayoutUV -ps 60 pCube2 pCube1",
                           "unfold -gb 2 pCube1.map[0]", "polyForceUV pCube1.f[0]", "polyMapCut pCube1.e[99]"};
  for (const char* text : refused) {
    EXPECT_FALSE(run(text)) << text;
    EXPECT_EQ(strings("listHistory -pdo 1 pCubeShape1"), std::vector<std::string>{"polyCube1"}) << text;
    EXPECT_TRUE(strings("listHistory -pdo 1 pCubeShape2").empty()) << text;
    EXPECT_FALSE(exists("pCubeShape2Orig")) << text;
    EXPECT_EQ(us("pCubeShape1"), before) << text;
    EXPECT_EQ(us("pCubeShape2"), before) << text;
  }
  EXPECT_EQ(static_cast<int>(number("undoInfo -q")), steps);
}

// What is not a mesh, named or selected, is refused with its name, before any mesh is changed (a mesh
// listed first is left as it was).
TEST_F(UvCmdTest, WhatIsNotAMeshIsRefusedByNameNamedOrSelected) {
  ASSERT_TRUE(run("polyCube; createNode transform -n loc1")) << lastError();
  const std::vector<float> before = us("pCubeShape1");
  const struct {
    const char* text;
    const char* named;
  } kCases[] = {
      {"polyAutoProjection pCube1 loc1", "loc1"},
      {"select -r pCube1 loc1; polyAutoProjection", "loc1"},
      {"select -r pCube1.f[0] loc1; polyPerformAction polyMapCut e 0", "loc1"},
      {"select -r pCube1.e[0]; select -add pCube1.translateX; performPolyMapSewMove 0", "pCube1.translateX"},
  };
  for (const auto& c : kCases) {
    EXPECT_FALSE(run(c.text)) << c.text;
    EXPECT_NE(lastError().find(std::string("not a mesh or a part of one: ") + c.named), std::string::npos)
        << c.text << ": " << lastError();
    EXPECT_EQ(us("pCubeShape1"), before) << c.text;
    EXPECT_EQ(strings("listHistory -pdo 1 pCubeShape1"), std::vector<std::string>{"polyCube1"}) << c.text;
  }
}

// Ids past the mesh's counts (a selection made before the mesh lost edges) are found wherever they lie in a
// long list (the ids are checked many at a time), and the first of them is named.
TEST_F(UvCmdTest, AnIdPastTheMeshIsRefusedWhereverItLiesInALongList) {
  for (int inRange : {0, 1, 15, 16, 17, 31, 32, 47, 150})
    for (const char* past : {"pPlane1.e[205]", "pPlane1.e[205] pPlane1.e[219]"})
      for (bool reversed : {false, true}) {
        ASSERT_TRUE(run("file -f -new; polyPlane -sx 10 -sy 10")) << lastError();  // 220 edges
        const std::string first = inRange > 0 ? "pPlane1.e[0:" + std::to_string(inRange - 1) + "] " : "";
        // Also the other way round: the list keeps the order the ids were selected in.
        const std::string text = reversed ? past + std::string(" ") + first : first + past;
        ASSERT_TRUE(run("select " + text + "; setAttr polyPlane1.subdivisionsHeight 9")) << lastError();
        const std::vector<float> before = us("pPlaneShape1");
        EXPECT_FALSE(run("polyPerformAction polyMapCut e 0")) << text;
        EXPECT_NE(lastError().find("edge 205 is out of range (the mesh has 199)"), std::string::npos)
            << text << ": " << lastError();
        EXPECT_EQ(us("pPlaneShape1"), before) << text;
      }
  ASSERT_TRUE(run("select pPlane1.e[0:198]")) << lastError();
  EXPECT_TRUE(run("polyPerformAction polyMapCut e 0")) << lastError();
}

}  // namespace

namespace {

// The global blend reaches the solver: on a sphere, which cannot lie flat, the conformal map and the
// shape-keeping one differ.
TEST_F(UvCmdTest, UnfoldPassesTheGlobalBlendOn) {
  ASSERT_TRUE(run("constructionHistory -tgl off; polySphere -ch 0 -sx 8 -sy 6; polySphere -ch 0 -sx 8 -sy 6")) << lastError();
  const std::string all = ".map[0:" + std::to_string(us("pSphereShape1").size() - 1) + "]";
  ASSERT_TRUE(run("unfold -i 200 -gb 0 -gmb 0.5 pSphere1" + all)) << lastError();
  ASSERT_TRUE(run("unfold -i 200 -gb 1 -gmb 0.5 pSphere2" + all)) << lastError();
  const std::vector<float> local = us("pSphereShape1"), global = us("pSphereShape2");
  float largest = 0.0f;
  for (std::size_t i = 0; i < local.size(); ++i) largest = std::max(largest, std::abs(local[i] - global[i]));
  EXPECT_GT(largest, 1e-3f);
}

}  // namespace

namespace {

// A scene file keeps the UV history: the nodes' parameters, components and tweaks come back with it.
TEST_F(UvCmdTest, UvHistorySurvivesASceneFile) {
  const std::string path = ::testing::TempDir() + "uv_history_scene.loom";
  ASSERT_TRUE(run("polyCube -sx 2; polyAutoProjection -p 6 -ps 0.1 pCube1.f[0:9]; polyEditUV -u 0.5 pCube1.map[3]"))
      << lastError();
  const std::vector<float> u = us("pCubeShape1"), v = vs("pCubeShape1");
  ASSERT_TRUE(run("file -rn \"" + path + "\"; file -s")) << lastError();
  ASSERT_TRUE(run("file -f -new; file -f -o \"" + path + "\"")) << lastError();
  EXPECT_EQ(strings("listHistory -pdo 1 pCubeShape1"),
            (std::vector<std::string>{"polyTweakUV1", "polyAutoProj1", "polyCube1"}));
  EXPECT_EQ(us("pCubeShape1"), u);
  EXPECT_EQ(vs("pCubeShape1"), v);
  ASSERT_TRUE(run("setAttr polyCube1.subdivisionsWidth 3")) << lastError();
  EXPECT_EQ(meshOf("pCubeShape1")->numFaces(), 14);
}

}  // namespace
