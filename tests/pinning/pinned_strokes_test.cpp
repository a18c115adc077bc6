// Pins made with ktPinVertsCmd hold under the modelling context's strokes (Shift drag smooths, Ctrl drag
// grabs, sliding onto a surface or not), while pins stored but not shown (as a scene file gives them
// back) do not; every stroke undoes as one step.
#include "pinning_fixture.h"

namespace {

class PinnedStrokeTest : public PinningTest {
 protected:
  // The 4 x 4 grid with its middle vertex (12, at the origin) raised, hilited for strokes, and the
  // modelling context active.
  void TearDown() override {
    slideSurfacePath = MDagPath();  // kept across loads: the next case must not slide
    PinningTest::TearDown();
  }
  // With `slide`, moved vertices slide onto a plate half a unit behind the grid.
  std::string strokeGrid(double radius, bool slide) {
    loom::setApplicationState(loom::ApplicationState::Interactive);  // the modelling context works on views
    toolSettings = toolSettingValues();
    toolSettings.mirror = false;
    toolSettings.brushRadius = radius;
    toolSettings.enableSlideSoftSelect = slide;
    slideSurfacePath = MDagPath();
    if (slide) {
      MeshDesc plate = gridDesc(8, 8);
      for (MPoint& p : plate.points) p.z = -0.5;
      slideSurfacePath = pathOf(makeMesh(plate, "plate"));
    }
    MeshDesc desc = gridDesc(4, 4);
    desc.points[12].z = 1.0;
    const std::string grid = makeMesh(desc, "grid");
    setUp("doMenuComponentSelection(\"grid\", \"vertex\"); select -cl");
    MString context;
    EXPECT_TRUE(MGlobal::executeCommand("modelingContext", context, false, false)) << lastError();
    setUp(std::string("setToolTo ") + context.asChar());
    return grid;
  }
  static void pinWithCommand(const std::string& grid, const std::vector<int>& ids) {
    select(vtx(grid, ids));
    mustRun("ktPinVertsCmd -pb 1");
    setUp("select -cl");
  }
  static MPointArray points(const std::string& mesh) {
    MPointArray all;
    MFnMesh(pathOf(mesh)).getPoints(all, MSpace::kWorld);
    return all;
  }
  static void mouse(const char* action, const MPoint& at, const char* modifier) {
    short x = 0, y = 0;
    EXPECT_TRUE(view().worldToView(at, x, y));
    setUp(std::string("loomMouse -") + action + " " + std::to_string(x) + " " + std::to_string(y) + " " + modifier);
  }
  // One stroke from `from` to `to`, dragged in four steps.
  static void stroke(const MPoint& from, const MPoint& to, const char* modifier) {
    mouse("press", from, modifier);
    for (int step = 1; step <= 4; ++step) mouse("drag", from + (to - from) * (step / 4.0), modifier);
    mouse("release", to, modifier);
  }
};

TEST_F(PinnedStrokeTest, ShownPinsHoldUnderSmoothAndGrabStrokes) {
  // Smoothing or grabbing the face whose corners are 6, 7, 11 and 12 moves all four; sliding puts them on
  // the plate.
  struct Case {
    const char* what;
    const char* modifier;
    bool slide;
    MPoint from, to;
  };
  const Case cases[] = {
      {"smooth", "-shift", false, MPoint(-0.5, -0.7, 0), MPoint(-0.5, -0.3, 0)},
      {"grab", "-control", false, MPoint(-0.5, -0.5, 0.25), MPoint(-0.1, 0.1, 0.25)},
      {"grab sliding", "-control", true, MPoint(-0.5, -0.5, 0.25), MPoint(-0.1, 0.1, 0.25)},
  };
  enum Pins { kNone, kShown, kStoredOnly };
  for (const Case& c : cases) {
    for (Pins pins : {kNone, kShown, kStoredOnly}) {
      SCOPED_TRACE(std::string(c.what) + (pins == kNone ? ", no pins" : pins == kShown ? ", pins shown" : ", pins stored"));
      setUp("file -f -new");
      placeCamera();
      const std::string grid = strokeGrid(0.0, c.slide);
      if (pins == kShown) pinWithCommand(grid, {12, 7});
      if (pins == kStoredOnly) storePins(grid, {12, 7});
      setUp("select -cl");
      const MPointArray before = points(grid);
      const int queued = undoQueueLength();

      stroke(c.from, c.to, c.modifier);
      const MPointArray after = points(grid);
      EXPECT_EQ(undoQueueLength(), queued + 1) << "one step";
      for (unsigned int v : {12u, 7u}) {
        if (pins == kShown)
          EXPECT_EQ(after[v], before[v]) << "pinned vertex " << v << " moved";
        else
          EXPECT_NE(after[v], before[v]) << "vertex " << v << " stayed: the stroke did not reach it";
      }
      if (pins == kShown) {
        int moved = 0;
        for (unsigned int v = 0; v < after.length(); ++v) moved += after[v] != before[v];
        EXPECT_GT(moved, 0) << "the stroke moved the vertices that are not pinned";
      }
      mustRun("undo");
      const MPointArray undone = points(grid);
      for (unsigned int v = 0; v < undone.length(); ++v) EXPECT_EQ(undone[v], before[v]) << "vertex " << v;
      setUp("setToolTo selectSuperContext");
    }
  }
  EXPECT_TRUE(errors().empty()) << lastError();
}

}  // namespace
