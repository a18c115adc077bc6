// A plug-in style MPxPolyTweakUVCommand subclass registered with the host: the base syntax plus its own
// flags, parseSyntax, one getTweakedUVs per mesh with its selected UVs, the answers applied as one step.
#include <maya/MArgDatabase.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPxPolyTweakUVCommand.h>

#include "cmd/command_registry.h"
#include "uv_command_fixture.h"

namespace {

// One getTweakedUVs call as the command saw it: the mesh node's name and the UV ids it was handed,
// in order; uvs stays empty for a refused mesh, since the refusal returns before the loop.
struct Call {
  std::string mesh;
  std::vector<int> uvs;
};

// Moves the UVs it is given by -du along U; refuses the mesh named by -refuse; -short answers one position
// too few.
class ShiftUvs : public MPxPolyTweakUVCommand {
 public:
  // Static so a test can read what the host-created instance saw after the command has run; the
  // fixture's SetUp clears both, so nothing carries over from an earlier test.
  static std::vector<Call> calls;
  static double parsedShift;

  static void* creator() { return new ShiftUvs; }
  // Starts from the base syntax so its flags (such as -uvs) and the object arguments still parse,
  // then adds this command's three flags; any other flag, such as -bad, makes the command fail.
  static MSyntax newSyntax() {
    MSyntax syntax = MPxPolyTweakUVCommand::newSyntax();
    syntax.addFlag("du", "deltaU", MSyntax::kDouble);
    syntax.addFlag("rf", "refuse", MSyntax::kString);
    syntax.addFlag("sh", "short", MSyntax::kBoolean);
    return syntax;
  }

  // Each flag is read only when given, so otherwise the member defaults stand: no shift, no mesh
  // refused, a full answer. parsedShift copies the shift out, e.g. "-du 0.25" leaves 0.25 there
  // for the test to check.
  MStatus parseSyntax(MArgDatabase& args) override {
    if (args.isFlagSet("du")) args.getFlagArgument("du", 0, shift_);
    if (args.isFlagSet("rf")) args.getFlagArgument("rf", 0, refuse_);
    if (args.isFlagSet("sh")) args.getFlagArgument("sh", 0, short_);
    parsedShift = shift_;
    return MS::kSuccess;
  }

  // Records the call before anything else, so a refused mesh still counts in calls. For each UV id
  // given, it appends the current U plus the shift and the unchanged V, both read from UV set 0 of
  // the shape's output mesh. With -sh the last id is recorded but gets no position, so map[0:2] is
  // answered with two positions for three UVs.
  MStatus getTweakedUVs(const MObject& meshObj, MIntArray& uvList, MFloatArray& uPos, MFloatArray& vPos) override {
    const std::string name = MFnDependencyNode(meshObj).name().asChar();
    calls.push_back({name, {}});
    if (name == refuse_.asChar()) return MS::kFailure;
    const auto mesh = loom::dg::shapeOutputMesh(*loom::scenecmds::findNode(name));
    for (unsigned i = 0; i < uvList.length(); ++i) {
      calls.back().uvs.push_back(uvList[i]);
      if (short_ && i + 1 == uvList.length()) break;
      const std::size_t id = static_cast<std::size_t>(uvList[i]);
      uPos.append(mesh->uvSet(0).u[id] + static_cast<float>(shift_));
      vPos.append(mesh->uvSet(0).v[id]);
    }
    return MS::kSuccess;
  }

 private:
  double shift_ = 0.0;
  MString refuse_;
  bool short_ = false;
};

std::vector<Call> ShiftUvs::calls;
double ShiftUvs::parsedShift = 0.0;

// Registers shiftUvs before each test and deregisters it after, and clears the static record, so
// every test starts with the command present and an empty log.
class TweakUvCommandTest : public UvCmdTest {
 protected:
  void SetUp() override {
    UvCmdTest::SetUp();
    ASSERT_TRUE(loom::cmd::registerCommand("shiftUvs", ShiftUvs::creator, ShiftUvs::newSyntax));
    ShiftUvs::calls.clear();
    ShiftUvs::parsedShift = 0.0;
  }
  void TearDown() override { loom::cmd::deregisterCommand("shiftUvs"); }
};

// The selection mixes UVs of two meshes with a face; each mesh gets one call with its UV ids in
// ascending order (map[4:5] and map[1] arrive as 1, 4, 5), and the face adds nothing. Both meshes
// get a tweak node, even the one made with -ch 0, and the whole command adds exactly one undo
// step. The later "undo; undo" takes back the height change and then the command.
TEST_F(TweakUvCommandTest, AnswersForEachMeshAreAppliedThroughHistoryAsOneStep) {
  ASSERT_TRUE(run("polyCube; polyCube -ch 0")) << lastError();
  const std::vector<float> before = us("pCubeShape1");
  ASSERT_TRUE(run("select pCube1.map[4:5] pCube1.map[1] pCube2.map[0] pCube2.f[0]")) << lastError();
  const int steps = static_cast<int>(number("undoInfo -q"));
  ASSERT_TRUE(run("shiftUvs -du 0.25")) << lastError();
  EXPECT_EQ(ShiftUvs::parsedShift, 0.25);
  ASSERT_EQ(ShiftUvs::calls.size(), 2u);
  EXPECT_EQ(ShiftUvs::calls[0].mesh, "pCubeShape1");
  EXPECT_EQ(ShiftUvs::calls[0].uvs, (std::vector<int>{1, 4, 5}));
  EXPECT_EQ(ShiftUvs::calls[1].mesh, "pCubeShape2");
  EXPECT_EQ(ShiftUvs::calls[1].uvs, std::vector<int>{0});  // the face item is no UV

  std::vector<float> moved = before;
  for (int id : {1, 4, 5}) moved[static_cast<std::size_t>(id)] += 0.25f;
  EXPECT_EQ(us("pCubeShape1"), moved);
  EXPECT_FLOAT_EQ(us("pCubeShape2")[0], before[0] + 0.25f);
  EXPECT_EQ(strings("ls -type polyTweakUV"), (std::vector<std::string>{"polyTweakUV1", "polyTweakUV2"}));
  EXPECT_EQ(static_cast<int>(number("undoInfo -q")), steps + 1);

  ASSERT_TRUE(run("setAttr polyCube1.height 4")) << lastError();
  EXPECT_EQ(us("pCubeShape1"), moved);
  ASSERT_TRUE(run("undo; undo")) << lastError();
  EXPECT_EQ(us("pCubeShape1"), before);
  EXPECT_EQ(us("pCubeShape2"), before);
  EXPECT_TRUE(strings("ls -type polyTweakUV").empty());
  ASSERT_TRUE(run("redo")) << lastError();
  EXPECT_EQ(us("pCubeShape1"), moved);
  EXPECT_FLOAT_EQ(us("pCubeShape2")[0], before[0] + 0.25f);
}

// With the switch off and no history on the plane, the shift is written straight into the mesh: no
// tweak node appears, and a single undo restores the UVs.
TEST_F(TweakUvCommandTest, NamedObjectsAndTheSwitchOff) {
  ASSERT_TRUE(run("constructionHistory -tgl 0; polyPlane -ch 0 -sx 1 -sy 1")) << lastError();
  const std::vector<float> before = us("pPlaneShape1");
  ASSERT_TRUE(run("shiftUvs -du -1 pPlane1.map[2]")) << lastError();
  EXPECT_FLOAT_EQ(us("pPlaneShape1")[2], before[2] - 1.0f);
  EXPECT_TRUE(strings("ls -type polyTweakUV").empty());
  ASSERT_TRUE(run("undo")) << lastError();
  EXPECT_EQ(us("pPlaneShape1"), before);
}

TEST_F(TweakUvCommandTest, RefusalsChangeNothing) {
  ASSERT_TRUE(run("polyCube; polyCube")) << lastError();
  const std::vector<float> before = us("pCubeShape1");
  const int steps = static_cast<int>(number("undoInfo -q"));
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"shiftUvs -du 1 pCube1", "no UVs are selected"},
      {"shiftUvs -du 1 pCube1.f[0]", "no UVs are selected"},
      {"shiftUvs -du 1 -sh 1 pCube1.map[0:2]", "positions for 3 UVs"},
      {"shiftUvs -du 1 -bad 1 pCube1.map[0]", "bad"},
      {"shiftUvs -du 1 missing.map[0]", "missing"},
      {"shiftUvs -du 1 -uvs other pCube1.map[0]", "other"},
  };
  // Messages are cleared for each case, so lastError can only hold this case's error.
  for (const Case& c : cases) {
    loom::clearMessages();
    EXPECT_FALSE(run(c.text)) << c.text;
    EXPECT_NE(lastError().find(c.error), std::string::npos) << c.text << ": " << lastError();
  }
  // The second mesh refuses after the first answered: neither changes.
  ShiftUvs::calls.clear();
  // Both meshes are asked before anything is applied: the second refuses after the first has
  // answered, the log holds both calls, and neither mesh, the node list nor the undo count
  // changes.
  EXPECT_FALSE(run("shiftUvs -du 1 -rf pCubeShape2 pCube1.map[0] pCube2.map[0]"));
  EXPECT_EQ(ShiftUvs::calls.size(), 2u);
  EXPECT_EQ(us("pCubeShape1"), before);
  EXPECT_EQ(us("pCubeShape2"), before);
  EXPECT_TRUE(strings("ls -type polyTweakUV").empty());
  EXPECT_EQ(static_cast<int>(number("undoInfo -q")), steps);
}

}  // namespace
