// polyEditUV through construction history: the polyTweakUV node it makes or reuses, edits that survive
// the history evaluating again, the history switch, undo and redo, refusals that change nothing.
#include <maya/MFloatArray.h>
#include <maya/MFnMesh.h>
#include <maya/MSelectionList.h>

#include <string>

#include "uv_command_fixture.h"

namespace {

using Floats = std::vector<float>;

Floats plus(Floats values, float d, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) values[i] += d;
  return values;
}

TEST_F(UvCmdTest, EditOnAMeshWithHistoryMakesATweakNodeThatOutlivesItsHistoryEvaluatingAgain) {
  ASSERT_TRUE(run("polyCube")) << lastError();
  const Floats before = us("pCubeShape1");
  const Floats beforeV = vs("pCubeShape1");
  ASSERT_TRUE(run("polyEditUV -r 1 -u 0.5 -v 0.25 pCubeShape1.map[0:3]")) << lastError();
  EXPECT_EQ(strings("listHistory -pdo 1 pCubeShape1"), (std::vector<std::string>{"polyTweakUV1", "polyCube1"}));
  EXPECT_EQ(strings("listConnections -s 1 -d 0 polyTweakUV1.inputPolymesh"), std::vector<std::string>{"polyCube1"});
  EXPECT_FLOAT_EQ(number("getAttr polyTweakUV1.uvTweak[2].uvTweakU"), 0.5f);
  EXPECT_FLOAT_EQ(number("getAttr polyTweakUV1.uvTweak[2].uvTweakV"), 0.25f);
  const Floats moved = plus(before, 0.5f, 4);
  EXPECT_EQ(us("pCubeShape1"), moved);

  // The cube is rebuilt wider; the tweak is applied to the new mesh's UVs.
  ASSERT_TRUE(run("setAttr polyCube1.width 3")) << lastError();
  EXPECT_FLOAT_EQ(meshOf("pCubeShape1")->point(1).x, 1.5f);
  EXPECT_EQ(us("pCubeShape1"), moved);

  // The tweak node's own attribute moves the UVs too.
  ASSERT_TRUE(run("setAttr polyTweakUV1.uvTweak[5] 0.125 -0.5")) << lastError();
  EXPECT_FLOAT_EQ(us("pCubeShape1")[5], before[5] + 0.125f);
  EXPECT_FLOAT_EQ(vs("pCubeShape1")[5], beforeV[5] - 0.5f);
  ASSERT_TRUE(run("undo")) << lastError();  // the setAttr
  ASSERT_TRUE(run("undo")) << lastError();  // the width
  ASSERT_TRUE(run("undo")) << lastError();  // the edit
  EXPECT_FALSE(exists("polyTweakUV1"));
  EXPECT_EQ(strings("listHistory -pdo 1 pCubeShape1"), std::vector<std::string>{"polyCube1"});
  EXPECT_EQ(us("pCubeShape1"), before);
  ASSERT_TRUE(run("redo")) << lastError();
  EXPECT_TRUE(exists("polyTweakUV1"));
  EXPECT_EQ(us("pCubeShape1"), moved);
}

TEST_F(UvCmdTest, ConsecutiveEditsGoIntoOneTweakNodeAndUndoOneByOne) {
  ASSERT_TRUE(run("polyCube")) << lastError();
  const Floats before = us("pCubeShape1");
  ASSERT_TRUE(run("polyEditUV -u 0.5 pCube1.map[0:1]")) << lastError();
  ASSERT_TRUE(run("select pCube1.map[1:2]")) << lastError();
  ASSERT_TRUE(run("polyEditUV -pu 0 -pv 0 -su 2 -sv 1")) << lastError();
  EXPECT_FALSE(exists("polyTweakUV2"));
  EXPECT_FLOAT_EQ(us("pCubeShape1")[0], before[0] + 0.5f);
  EXPECT_FLOAT_EQ(us("pCubeShape1")[1], 2 * (before[1] + 0.5f));
  EXPECT_FLOAT_EQ(us("pCubeShape1")[2], 2 * before[2]);
  EXPECT_FLOAT_EQ(number("getAttr polyTweakUV1.uvTweak[1].uvTweakU"), before[1] + 1.0f);
  ASSERT_TRUE(run("undo")) << lastError();
  EXPECT_EQ(us("pCubeShape1"), plus(before, 0.5f, 2));
  ASSERT_TRUE(run("undo; undo")) << lastError();  // the selection, then the first edit
  EXPECT_EQ(us("pCubeShape1"), before);
  EXPECT_FALSE(exists("polyTweakUV1"));
}

// What the UV proxy link does to find a mesh's tweak node: every UV one unit along U and back.
TEST_F(UvCmdTest, TheRoundTripOfTheTweakSearchLeavesTheUvsAndOneTweakNode) {
  ASSERT_TRUE(run("polyPlane -sx 3 -sy 2")) << lastError();
  const Floats before = us("pPlaneShape1");
  const std::string all = "|pPlane1|pPlaneShape1.map[0:" + std::to_string(before.size() - 1) + "]";
  ASSERT_TRUE(run("polyEditUV -r 1 -u 1 " + all)) << lastError();
  ASSERT_TRUE(run("polyEditUV -r -1 -u -1 " + all)) << lastError();
  const Floats after = us("pPlaneShape1");
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-6f) << i;
  EXPECT_EQ(strings("listHistory -pdo 1 pPlaneShape1").front(), "polyTweakUV1");
  EXPECT_EQ(strings("ls -type polyTweakUV"), std::vector<std::string>{"polyTweakUV1"});
}

TEST_F(UvCmdTest, AMeshWithoutHistoryGetsHistoryWhileTheSwitchIsOn) {
  ASSERT_TRUE(run("polyCube -ch 0")) << lastError();
  EXPECT_EQ(number("constructionHistory -q -tgl"), 1.0);
  const Floats before = us("pCubeShape1");
  ASSERT_TRUE(run("polyEditUV -u 0.25 pCube1.map[3]")) << lastError();
  EXPECT_EQ(strings("listHistory -pdo 1 pCubeShape1"), std::vector<std::string>{"polyTweakUV1"});
  // The geometry moved to an intermediate original shape under the same transform, feeding the tweak.
  EXPECT_EQ(strings("listConnections -s 1 -d 0 polyTweakUV1.inputPolymesh"), std::vector<std::string>{"pCubeShape1Orig"});
  EXPECT_EQ(number("getAttr pCubeShape1Orig.intermediateObject"), 1.0);
  EXPECT_EQ(strings("listRelatives -p pCubeShape1Orig"), std::vector<std::string>{"pCube1"});
  Floats moved = before;
  moved[3] += 0.25f;
  EXPECT_EQ(us("pCubeShape1"), moved);
  ASSERT_TRUE(run("undo")) << lastError();
  EXPECT_FALSE(exists("pCubeShape1Orig"));
  EXPECT_FALSE(exists("polyTweakUV1"));
  EXPECT_TRUE(strings("listHistory -pdo 1 pCubeShape1").empty());
  EXPECT_EQ(us("pCubeShape1"), before);
  ASSERT_TRUE(run("redo")) << lastError();
  EXPECT_EQ(us("pCubeShape1"), moved);
  // The history can be baked away again.
  ASSERT_TRUE(run("delete -ch pCube1")) << lastError();
  EXPECT_FALSE(exists("polyTweakUV1"));
  EXPECT_EQ(us("pCubeShape1"), moved);
}

TEST_F(UvCmdTest, WithTheSwitchOffAMeshWithoutHistoryIsEditedInPlace) {
  ASSERT_TRUE(run("constructionHistory -tgl off")) << lastError();
  EXPECT_EQ(number("constructionHistory -q -tgl"), 0.0);
  ASSERT_TRUE(run("polyCube -ch 0")) << lastError();
  ASSERT_TRUE(run("polyCube -ch 1 -n withHistory")) << lastError();
  const Floats before = us("pCubeShape1");
  ASSERT_TRUE(run("polyEditUV -r 0 -u 0.75 pCube1.map[0] withHistory.map[0]")) << lastError();
  EXPECT_EQ(strings("ls -type polyTweakUV"), std::vector<std::string>{"polyTweakUV1"});  // the one with history
  EXPECT_EQ(strings("listHistory -pdo 1 withHistoryShape").front(), "polyTweakUV1");
  EXPECT_TRUE(strings("listHistory -pdo 1 pCubeShape1").empty());
  EXPECT_EQ(us("pCubeShape1")[0], 0.75f);
  EXPECT_EQ(us("withHistoryShape")[0], 0.75f);
  ASSERT_TRUE(run("undo")) << lastError();
  EXPECT_EQ(us("pCubeShape1"), before);
  EXPECT_EQ(us("withHistoryShape"), before);
}

TEST_F(UvCmdTest, BadEditsAreRefusedWithTheSceneUnchanged) {
  ASSERT_TRUE(run("polyCube; select -cl")) << lastError();
  const Floats before = us("pCubeShape1");
  const int steps = static_cast<int>(number("undoInfo -q"));
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"polyEditUV -u 1", "nothing selected or named"},
      {"polyEditUV -u 1 noSuchMesh.map[0]", "noSuchMesh"},
      {"polyEditUV -bogus 1 pCube1.map[0]", "bogus"},
      {"polyEditUV -u 1 -uvs noSuchSet pCube1.map[0]", "noSuchSet"},
      {"polyEditUV -u 1 pCube1.map[99]", "99"},
      {"polyEditUV -su inf pCube1.map[0]", ""},
      {"polyEditUV -u 1 persp", "persp"},
  };
  for (const Case& c : cases) {
    loom::clearMessages();
    EXPECT_FALSE(run(c.text)) << c.text;
    EXPECT_NE(lastError().find(c.error), std::string::npos) << c.text << ": " << lastError();
    EXPECT_EQ(us("pCubeShape1"), before) << c.text;
    EXPECT_FALSE(exists("polyTweakUV1")) << c.text;
  }
  EXPECT_EQ(static_cast<int>(number("undoInfo -q")), steps);
}

}  // namespace

namespace {

// An API write of UVs on a mesh with history is held in the shape's output only; an edit through the
// tweak node keeps it rather than letting the history evaluate it away, wherever the UV written lies
// among the UVs edited (before them, after them, or the same UV, which takes the edit), and whether the
// tweak node is made by the edit or was there already, its output shown by the shape until the write.
TEST_F(UvCmdTest, AnEditKeepsUvsWrittenThroughTheApiOnAMeshWithHistory) {
  const struct {
    int written, edited;
    bool tweakedBefore;
  } cases[] = {{7, 0, false}, {0, 7, false}, {3, 3, false}, {7, 0, true}, {0, 7, true}, {3, 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("written " + std::to_string(c.written) + ", edited " + std::to_string(c.edited) +
                 (c.tweakedBefore ? ", tweaked before" : ""));
    ASSERT_TRUE(run("file -f -new; polyCube")) << lastError();
    if (c.tweakedBefore) {
      ASSERT_TRUE(run("polyEditUV -u 0.25 pCube1.map[" + std::to_string(c.edited) + "]")) << lastError();
    }
    MSelectionList list;
    list.add("pCubeShape1");
    MDagPath path;
    ASSERT_TRUE(list.getDagPath(0, path));
    MFnMesh fn(path);
    MFloatArray u, v;
    fn.getUVs(u, v);
    const float edited = u[static_cast<unsigned>(c.edited)];
    u[static_cast<unsigned>(c.written)] = 0.9f;
    ASSERT_TRUE(fn.setUVs(u, v));
    ASSERT_TRUE(run("polyEditUV -u 0.5 pCube1.map[" + std::to_string(c.edited) + "]")) << lastError();
    const float editedNow = (c.written == c.edited ? 0.9f : edited) + 0.5f;
    for (const char* when : {"after the edit", "after the history evaluates again"}) {
      SCOPED_TRACE(when);
      if (c.written != c.edited) {
        EXPECT_FLOAT_EQ(us("pCubeShape1")[static_cast<std::size_t>(c.written)], 0.9f);
      }
      EXPECT_FLOAT_EQ(us("pCubeShape1")[static_cast<std::size_t>(c.edited)], editedNow);
      ASSERT_TRUE(run("setAttr polyCube1.depth 2")) << lastError();
    }
  }
}

}  // namespace
