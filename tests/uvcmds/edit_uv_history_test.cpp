// polyEditUV through construction history: the polyTweakUV node it makes or reuses, edits that survive
// the history evaluating again, the history switch, undo and redo, refusals that change nothing.
#include <maya/MDGModifier.h>
#include <maya/MFloatArray.h>
#include <maya/MFnMesh.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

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

namespace {

using Tweaks = std::map<int, std::pair<float, float>>;

// Element `index` of the tweak node's uvTweak, as a plug.
MPlug tweakElement(int index) {
  MSelectionList list;
  list.add(("polyTweakUV1.uvTweak[" + std::to_string(index) + "]").c_str());
  MPlug plug;
  list.getPlug(0, plug);
  return plug;
}

// The tweaks an edit writes are held however the node likes; whatever comes next (an element or a child
// read or written as a plug, a connection from a child, an element removed, another edit over some of
// the same UVs, a scene file) must find exactly the elements and values the edits wrote, the UVs must
// follow them, and undo and redo must take both back and forth.
TEST_F(UvCmdTest, TweaksAnEditWroteReadAndChangeAsElementPlugsWhateverComesNext) {
  const Tweaks first = {{2, {0.5f, 0.0f}}, {3, {0.5f, 0.0f}}, {4, {0.5f, 0.0f}}};
  const std::string file = ::testing::TempDir() + "tweak_elements_scene.loom";
  const struct Case {
    const char* name;
    std::function<bool()> next;
    Tweaks tweaks;
    int undoSteps;  // 0: not undone (a file opened, an API edit)
  } cases[] = {
      {"an edit over some of the same UVs and new ones", [] { return run("polyEditUV -v 0.25 pPlane1.map[3:6]"); },
       {{2, {0.5f, 0.0f}}, {3, {0.5f, 0.25f}}, {4, {0.5f, 0.25f}}, {5, {0.0f, 0.25f}}, {6, {0.0f, 0.25f}}}, 1},
      {"an edit taking a tweak back to nothing", [] { return run("polyEditUV -u -0.5 pPlane1.map[2]"); },
       {{2, {0.0f, 0.0f}}, {3, {0.5f, 0.0f}}, {4, {0.5f, 0.0f}}}, 1},
      {"an edit of lower UVs alone", [] { return run("polyEditUV -u 0.25 pPlane1.map[0]"); },
       {{0, {0.25f, 0.0f}}, {2, {0.5f, 0.0f}}, {3, {0.5f, 0.0f}}, {4, {0.5f, 0.0f}}}, 1},
      {"a child set as a plug, then an edit",
       [] { return run("setAttr polyTweakUV1.uvTweak[3].uvTweakV 0.125; polyEditUV -u 0.25 pPlane1.map[4:5]"); },
       {{2, {0.5f, 0.0f}}, {3, {0.5f, 0.125f}}, {4, {0.75f, 0.0f}}, {5, {0.25f, 0.0f}}}, 2},
      {"an element read as a plug, then an edit",
       [] { return float(number("getAttr polyTweakUV1.uvTweak[3].uvTweakU")) == 0.5f && run("polyEditUV -u 0.25 pPlane1.map[1:3]"); },
       {{1, {0.25f, 0.0f}}, {2, {0.75f, 0.0f}}, {3, {0.75f, 0.0f}}, {4, {0.5f, 0.0f}}}, 1},
      {"a child connected out, then an edit",
       [] {
         return run("createNode transform -n reader; connectAttr polyTweakUV1.uvTweak[4].uvTweakU reader.tx") &&
                number("getAttr reader.tx") == 0.5 && run("polyEditUV -u 0.25 pPlane1.map[4]") &&
                number("getAttr reader.tx") == 0.75;
       },
       {{2, {0.5f, 0.0f}}, {3, {0.5f, 0.0f}}, {4, {0.75f, 0.0f}}}, 3},
      {"an element removed, then an edit",
       [] {
         MDGModifier modifier;
         return modifier.removeMultiInstance(tweakElement(3), false) && modifier.doIt() &&
                run("polyEditUV -v 0.5 pPlane1.map[4]");
       },
       {{2, {0.5f, 0.0f}}, {4, {0.5f, 0.5f}}}, 0},
      {"a scene file saved and opened, then an edit",
       [&file] {
         return run("file -rn \"" + file + "\"; file -s; file -f -new; file -f -o \"" + file + "\"") &&
                run("polyEditUV -u 0.25 pPlane1.map[4:5]");
       },
       {{2, {0.5f, 0.0f}}, {3, {0.5f, 0.0f}}, {4, {0.75f, 0.0f}}, {5, {0.25f, 0.0f}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(run("file -f -new; polyPlane -sx 4 -sy 2")) << lastError();  // UVs in quarters: sums exact
    const Floats beforeU = us("pPlaneShape1"), beforeV = vs("pPlaneShape1");
    auto shown = [&](const Tweaks& tweaks) {
      Floats u = beforeU, v = beforeV;
      for (const auto& [id, uv] : tweaks) {
        u[static_cast<std::size_t>(id)] += uv.first;
        v[static_cast<std::size_t>(id)] += uv.second;
      }
      return std::make_pair(u, v);
    };
    // The UVs; the elements are read as plugs at the end only, as reading them may change how they are held.
    auto expectState = [&](const Tweaks& tweaks, const char* when, bool readElements) {
      SCOPED_TRACE(when);
      EXPECT_EQ(std::make_pair(us("pPlaneShape1"), vs("pPlaneShape1")), shown(tweaks));
      if (!readElements) return;
      EXPECT_EQ(number("getAttr -s polyTweakUV1.uvTweak"), double(tweaks.size()));
      for (const auto& [id, uv] : tweaks) {
        const std::string element = "polyTweakUV1.uvTweak[" + std::to_string(id) + "]";
        EXPECT_FLOAT_EQ(float(number("getAttr " + element + ".uvTweakU")), uv.first) << element;
        EXPECT_FLOAT_EQ(float(number("getAttr " + element + ".uvTweakV")), uv.second) << element;
      }
    };
    ASSERT_TRUE(run("polyEditUV -u 0.5 pPlane1.map[2:4]")) << lastError();
    EXPECT_EQ(std::make_pair(us("pPlaneShape1"), vs("pPlaneShape1")), shown(first));
    ASSERT_TRUE(c.next()) << lastError();
    expectState(c.tweaks, "after what comes next", !c.undoSteps);
    if (!c.undoSteps) continue;
    const auto times = [](const char* word, int count) {
      std::string text;
      for (int k = 0; k < count; ++k) text += std::string(word) + ";";
      return text;
    };
    ASSERT_TRUE(run(times("undo", c.undoSteps))) << lastError();
    expectState(first, "after its undo", false);
    ASSERT_TRUE(run(times("redo", c.undoSteps))) << lastError();
    expectState(c.tweaks, "after its redo", false);
    ASSERT_TRUE(run(times("undo", c.undoSteps + 1))) << lastError();
    EXPECT_FALSE(exists("polyTweakUV1"));
    EXPECT_EQ(std::make_pair(us("pPlaneShape1"), vs("pPlaneShape1")), std::make_pair(beforeU, beforeV));
    ASSERT_TRUE(run(times("redo", c.undoSteps + 1))) << lastError();
    expectState(c.tweaks, "after both are redone", true);
  }
}

}  // namespace
