// The interface script's procedures that lean on the scene commands, run as the plug-in runs them.
#include "scene_fixture.h"

#include <cstdlib>

namespace {

using Names = std::vector<std::string>;

std::string scriptPath() {
  const char* root = std::getenv("LOOM_SOURCE_DIR");
  return std::string(root ? root : LOOM_SOURCE_TREE) + "/scripts/kt_loom_work_ui.mel";
}

class ScriptProcsTest : public SceneCmdTest {
 protected:
  void SetUp() override {
    SceneCmdTest::SetUp();
    ASSERT_TRUE(MGlobal::sourceFile(MString(scriptPath().c_str()))) << lastError();
  }
};

TEST_F(ScriptProcsTest, BorderEdgesOfSelectedFaces) {
  run("polyPlane -sx 3 -sy 1");
  run("select -r pPlane1.f[0:1]");
  ASSERT_TRUE(run("selectBorderEdgesFromFace_ZENK_Proc")) << lastError();
  const Names edges = runStrings("ls -sl -fl");
  EXPECT_EQ(edges.size(), 6u);  // two quads' seven edges less the one between them
  EXPECT_EQ(runStrings("filterExpand -sm 32").size(), 6u);
  run("select -cl");
  loom::clearMessages();
  ASSERT_TRUE(run("selectBorderEdgesFromFace_ZENK_Proc"));
  EXPECT_EQ(loom::messageTexts(loom::MessageKind::Warning).size(), 1u);
}

TEST_F(ScriptProcsTest, PinnedObjectsAreTheShapesWithThePinAttribute) {
  run("polyCube");
  run("polyPlane");
  run("addAttr -ln ktPinnedVertexArray -dt Int32Array pPlaneShape1");
  EXPECT_EQ(runStrings("getPinnedObjects_ZENK_Proc"), Names{"|pPlane1|pPlaneShape1"});
}

}  // namespace
