// The brush framework through scripted mouse events: where its hooks run, the gestures that record
// nothing, the base brush's push and pull, the per-axis locks of each drag kind, the neighbour lists after
// a topology edit, picking in object mode, and one undo step per stroke, bit for bit.
#include "brush_fixture.h"

#include <algorithm>

#include <maya/MPxContextCommand.h>

#include "meshtools/baseBrushContextToolCmd.h"
#include "view/contexts.h"

namespace {

// The base brush, telling which of its hooks ran, and whether the feedback node was there at the time.
struct HookBrush : baseBrushContext {
  static std::vector<std::string>& log() {
    static std::vector<std::string> calls;
    return calls;
  }
  void note(const std::string& hook) {
    MStringArray found;
    MGlobal::executeCommand("ls ktLoomWorksDrawSSPointLocator", found, false, false);
    log().push_back(hook + (found.length() != 0 ? "+node" : ""));
  }
  void onSetup() override { note("onSetup"); }
  void onActivate() override { note("onActivate"); }
  void onDeactivate() override { note("onDeactivate"); }
  void onPress(MEvent& event) override {
    note("onPress");
    baseBrushContext::onPress(event);
  }
  void prepareStroke() override {
    note("prepareStroke");
    baseBrushContext::prepareStroke();
  }
  void endStroke() override {
    note("endStroke");
    baseBrushContext::endStroke();
  }
  void afterStroke() override { note("afterStroke"); }
  void drag() override { note("drag"); }
  void dragShift() override { note("dragShift"); }
  void dragCtrl() override { note("dragCtrl"); }
  void dragShiftCtrl() override { note("dragShiftCtrl"); }
};

struct HookBrushCmd : MPxContextCommand {
  MPxContext* makeObj() override { return new HookBrush(); }
  static void* creator() { return new HookBrushCmd(); }
};

// Face (1, 1) of the 4 x 4 grid: x and y in [-1, 0].
const std::vector<int> kFace = {6, 7, 11, 12};
const MPoint kFaceCentre(-0.5, -0.5, 0.0);

}  // namespace

TEST_F(BrushTest, EachHookRunsInItsPlace) {
  ASSERT_TRUE(loom::view::registerContextCommand("hookBrush", HookBrushCmd::creator, "hookBrushCmd",
                                                 baseBrushContextToolCmd::creator));
  strokeGrid();
  auto& log = HookBrush::log();
  log.clear();
  HookBrush* brush = activateContext<HookBrush>("hookBrush");
  ASSERT_NE(brush, nullptr);
  // The setup hook comes before the feedback node, the activation hook after everything.
  EXPECT_EQ(log, (std::vector<std::string>{"onSetup", "onActivate+node"}));

  struct Case {
    const char* what;
    Keys keys;
    const char* button;
    std::vector<Pixel> drags;  // offsets from the press
    bool onMesh;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // The press hook is the press's last step, after the stroke's preparation.
      {"a plain drag grabs", kNone, "left", {{10, 0}}, true,
       {"prepareStroke+node", "onPress+node", "drag+node", "endStroke+node", "afterStroke+node"}},
      {"Shift smooths", kShift, "left", {{10, 0}}, true,
       {"prepareStroke+node", "onPress+node", "dragShift+node", "endStroke+node", "afterStroke+node"}},
      {"Ctrl pushes", kCtrl, "left", {{10, 0}}, true,
       {"prepareStroke+node", "onPress+node", "dragCtrl+node", "endStroke+node", "afterStroke+node"}},
      {"Shift + Ctrl pushes along each normal", kShiftCtrl, "left", {{10, 0}}, true,
       {"prepareStroke+node", "onPress+node", "dragShiftCtrl+node", "endStroke+node", "afterStroke+node"}},
      {"a click prepares but ends without the after-stroke hook", kNone, "left", {}, true,
       {"prepareStroke+node", "onPress+node", "endStroke+node"}},
      {"a drag within 2 pixels is no drag", kNone, "left", {{2, -2}}, true,
       {"prepareStroke+node", "onPress+node", "endStroke+node"}},
      {"a press beside the mesh prepares nothing and its drags reach the hook alone", kNone, "left", {{10, 0}}, false,
       {"onPress+node", "drag+node", "endStroke+node"}},
      {"a radius drag", kNone, "middle", {{10, 0}}, true, {"onPress+node", "endStroke+node"}},
      {"the right button", kNone, "right", {}, true, {"onPress+node", "endStroke+node"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    const Pixel press = c.onMesh ? pixelOf(kFaceCentre) : pixelOf(MPoint(-7.0, 3.0, 0.0));
    std::vector<Pixel> drags;
    for (const Pixel& d : c.drags) drags.push_back(offset(press, d.x, d.y));
    gesture(c.keys, press, drags, c.button);
    EXPECT_EQ(log, c.expected);
  }

  log.clear();
  deactivate();
  // The deactivation hook runs once the feedback node is gone.
  EXPECT_EQ(log, (std::vector<std::string>{"onDeactivate"}));
  contextName.clear();
  EXPECT_TRUE(loom::view::deregisterContextCommand("hookBrush", "hookBrushCmd"));
}

TEST_F(BrushTest, AGestureWithoutAStrokeChangesNoPointAndRecordsNothing) {
  struct Case {
    const char* what;
    Keys keys;
    const char* button;
    std::vector<Pixel> drags;  // offsets from the press
    bool onMesh;
    bool radiusChanges;
  };
  const Case cases[] = {
      {"a click", kNone, "left", {}, true, false},
      {"a drag within 2 pixels", kCtrl, "left", {{2, 2}, {-1, 2}}, true, false},
      {"a drag that starts beside the mesh", kNone, "left", {{40, 0}, {80, 0}}, false, false},
      {"a middle drag sets the radius", kNone, "middle", {{20, 0}}, true, true},
      {"a middle drag with Shift does nothing", kShift, "middle", {{20, 0}}, true, false},
      {"a middle drag with Ctrl does nothing", kCtrl, "middle", {{20, 0}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MDagPath grid = strokeGrid(4, 12, 0.5);
    context = baseBrush();
    toolSettings.brushRadius = 1.0;
    toolSettings.intensity = 100;
    setUp("select -r grid.vtx[3]");
    const int steps = queryInt("undoInfo -q");
    const MFloatPointArray before = storedPoints(grid);

    const Pixel press = c.onMesh ? pixelOf(kFaceCentre) : pixelOf(MPoint(-3.0, 2.5, 0.0));
    std::vector<Pixel> drags;
    for (const Pixel& d : c.drags) drags.push_back(offset(press, d.x, d.y));
    gesture(c.keys, press, drags, c.button);

    expectSameBits(storedPoints(grid), before, "the mesh");
    EXPECT_EQ(queryInt("undoInfo -q"), steps);
    EXPECT_EQ(toolSettings.brushRadius != 1.0, c.radiusChanges) << toolSettings.brushRadius;
    // The press hook lets the selection go.
    EXPECT_TRUE(queryStrings("ls -sl").empty());
    EXPECT_TRUE(errors().empty()) << lastError();
    freshScene();
  }
}

TEST_F(BrushTest, PushAndPullMoveThePressVerticesByTheCursorsDistanceFromThePress) {
  struct Case {
    const char* what;
    Keys keys;              // kCtrl: along the face's normal; kShiftCtrl: along each vertex's own
    std::vector<int> dxs;   // the drags, in pixels right of the press
    int intensity;
    bool lockX;
    int pinned;             // a pinned vertex, or -1
  };
  const Case cases[] = {
      {"right pushes out", kCtrl, {12}, 100, false, -1},
      {"left pulls in", kCtrl, {-12}, 50, false, -1},
      {"only where the cursor is counts, not its way", kCtrl, {30, 40, 9}, 100, false, -1},
      {"each vertex along its own normal", kShiftCtrl, {15}, 80, false, -1},
      {"x locked", kShiftCtrl, {15}, 80, true, -1},
      {"a pinned vertex stays", kShiftCtrl, {-15}, 80, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Vertex 12 raised: the face's corners have normals of their own.
    const MDagPath grid = strokeGrid(4, 12, 0.5);
    if (c.pinned >= 0) pin(grid, {c.pinned});
    context = baseBrush();
    toolSettings.intensity = c.intensity;
    toolSettings.lockXAxis = c.lockX;
    const MPointArray before = worldPoints(grid);
    MFloatVectorArray normals;
    MFnMesh(grid).getVertexNormals(false, normals, MSpace::kWorld);

    // Pressed on the face's centre: the hit is the face, its corners move at full weight.
    const Pixel press = pixelOf(MPoint(-0.5, -0.5, 0.125));
    std::vector<Pixel> drags;
    for (int dx : c.dxs) drags.push_back(offset(press, dx, 0));
    gesture(c.keys, press, drags);

    // The distance is taken at the hit's depth; the camera looks straight down -z at the grid.
    const Pixel last = drags.back();
    const double depth = context->hit.hitPoint.z;
    const auto atDepth = [depth](Pixel p) {
      MPoint origin;
      MVector direction;
      M3dView::active3dView().viewToWorld(p.x, p.y, origin, direction);
      return origin + direction * ((depth - origin.z) / direction.z);
    };
    double a = atDepth(press).distanceTo(atDepth(last));
    if (last.x < press.x) a = -a;
    MVector faceNormal;
    for (int v : kFace) faceNormal += MVector(normals[static_cast<unsigned>(v)]);
    faceNormal.normalize();
    const MPointArray after = worldPoints(grid);
    for (int v : kFace) {
      const unsigned u = static_cast<unsigned>(v);
      MVector n = c.keys == kShiftCtrl ? MVector(normals[u]) : faceNormal;
      if (c.lockX) n.x = 0.0;
      if (v == c.pinned) n = MVector();
      // Along the normal (the stored points are single precision), by the cursor's distance from the press
      // as far as a plane through the hit stands for the depth of the hit.
      const MVector want = n * a * static_cast<float>(c.intensity * 0.01);
      const MVector moved = after[u] - before[u];
      EXPECT_NEAR(moved.x, want.x, 1e-6 + 2e-4 * std::abs(want.x)) << "vertex " << v;
      EXPECT_NEAR(moved.y, want.y, 1e-6 + 2e-4 * std::abs(want.y)) << "vertex " << v;
      EXPECT_NEAR(moved.z, want.z, 1e-6 + 2e-4 * std::abs(want.z)) << "vertex " << v;
      if (want.length() != 0.0) {
        EXPECT_NEAR((moved ^ want).length() / want.length(), 0.0, 1e-6) << "vertex " << v;
      }
    }
    expectUnchanged(after, before, kFace, "beyond the face:");
    freshScene();
  }
}

TEST_F(BrushTest, ThePerAxisLocksHoldForEveryBaseStrokeButNotForTheSculptSamples) {
  struct Case {
    const char* what;
    bool sculpt;
    Keys keys;
    bool locksHold;
  };
  const Case cases[] = {
      {"grab", false, kNone, true},
      {"smooth", false, kShift, true},
      {"push", false, kCtrl, true},
      {"push along each normal", false, kShiftCtrl, true},
      {"the sculpt brush's smoothing", true, kShift, true},
      {"the sculpt brush's push along each normal", true, kShiftCtrl, true},
      {"sculpt raises", true, kNone, false},
      {"sculpt lowers", true, kCtrl, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An uneven grid, so that every stroke has a reason to move vertices along x.
    MeshDesc desc = gridDesc(4);
    desc.points[12].z = 0.6;
    desc.points[7].x += 0.3;
    desc.points[11].y += 0.25;
    const MDagPath grid = makeMesh(desc, "grid");
    hiliteForStrokes("grid");
    context = c.sculpt ? static_cast<baseBrushContext*>(sculptBrush()) : baseBrush();
    toolSettings.brushRadius = 1.5;
    toolSettings.smoothIntensity = 50;
    toolSettings.intensity = 60;
    toolSettings.lockXAxis = true;
    const MPointArray before = worldPoints(grid);
    const Pixel press = pixelOf(kFaceCentre);
    gesture(c.keys, press, {offset(press, 6, -4), offset(press, 14, -9), offset(press, 3, -9)});

    const MPointArray after = worldPoints(grid);
    bool moved = false;
    bool xMoved = false;
    for (unsigned v = 0; v < after.length(); ++v) {
      moved = moved || after[v] != before[v];
      xMoved = xMoved || after[v].x != before[v].x;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(xMoved, !c.locksHold);
    freshScene();
  }
}

TEST_F(BrushTest, AStrokeAfterATopologyEditThatKeepsTheVertexCountUsesTheNewNeighbours) {
  // Two by two quads, each split into two triangles by the diagonal from its lower left corner; the middle
  // vertex (4) raised. Deleting the diagonal 0-4 keeps every vertex but takes 0 and 4 out of each other's
  // neighbours.
  MeshDesc desc;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) desc.points.emplace_back(i - 1.0, j - 1.0, 0.0);
  desc.points[4].z = 0.8;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int a = j * 3 + i;
      desc.faces.push_back({a, a + 1, a + 4});
      desc.faces.push_back({a, a + 4, a + 3});
    }
  const auto smoothOnce = [this](const MDagPath& mesh) {
    // Each stroke turns the camera about where it starts: both strokes compared start from the same view.
    MFnCamera(camera()).set(MPoint(0, 0, 20), MVector(0, 0, -1), MVector(0, 1, 0), 0.8, 1.0);
    toolSettings.brushRadius = 1.6;
    toolSettings.smoothIntensity = 70;
    const Pixel press = pixelOf(MPoint(-0.4, -0.3, 0.0));
    gesture(kShift, press, {offset(press, 4, 1)});
    return storedPoints(mesh);
  };
  const auto diagonal = [](const MDagPath& mesh) {
    MDagPath path = mesh;
    for (MItMeshEdge it(path); !it.isDone(); it.next()) {
      if ((it.index(0) == 0 && it.index(1) == 4) || (it.index(0) == 4 && it.index(1) == 0)) return it.index();
    }
    return -1;
  };

  // The brush that stroked the mesh before the edit, against a brush that never saw the mesh before.
  MFloatPointArray results[2];
  for (int fresh = 0; fresh < 2; ++fresh) {
    SCOPED_TRACE(fresh ? "a fresh brush" : "the brush that stroked before the edit");
    const MDagPath mesh = makeMesh(desc, "tris");
    hiliteForStrokes("tris");
    context = baseBrush();
    const int vertices = MFnMesh(mesh).numVertices();
    if (!fresh) {
      smoothOnce(mesh);
      setUp("undo");
    }
    const int edge = diagonal(mesh);
    ASSERT_GE(edge, 0);
    setUp("polyDelEdge -cv false tris.e[" + std::to_string(edge) + "]");
    hiliteForStrokes("tris");
    ASSERT_EQ(MFnMesh(mesh).numVertices(), vertices);
    if (fresh) context = baseBrush();
    results[fresh] = smoothOnce(mesh);
    freshScene();
  }
  expectSameBits(results[0], results[1], "the stroke after the edit");
}

TEST_F(BrushTest, InObjectModeAPressStrokesTheObjectUnderTheCursorAndSelectsNothing) {
  const MDagPath grid = strokeGrid();
  context = baseBrush();
  setUp("selectMode -object");
  setUp("select -cl");
  toolSettings.intensity = 100;
  const MPointArray before = worldPoints(grid);
  const Pixel press = pixelOf(kFaceCentre);
  gesture(kCtrl, press, {offset(press, 10, 0)});
  const MPointArray after = worldPoints(grid);
  for (int v : kFace) EXPECT_GT(after[static_cast<unsigned>(v)].z, before[static_cast<unsigned>(v)].z) << v;
  expectUnchanged(after, before, kFace, "beyond the face:");
  EXPECT_TRUE(queryStrings("ls -sl").empty());

  // A press on empty space finds no object: nothing moves and nothing is recorded.
  const int steps = queryInt("undoInfo -q");
  const Pixel beside = pixelOf(MPoint(-4.0, 3.0, 0.0));
  gesture(kCtrl, beside, {offset(beside, 10, 0)});
  EXPECT_TRUE(samePoints(worldPoints(grid), after));
  EXPECT_EQ(queryInt("undoInfo -q"), steps);
  EXPECT_TRUE(queryStrings("ls -sl").empty());
}

TEST_F(BrushTest, EachStrokeOfEitherBrushIsOneUndoStepBitForBit) {
  setUp("polySphere -r 2 -sx 16 -sy 12 -n ball");
  setUp("xform -t 0.3 -0.2 1 -ro 20 35 -10 -s 1.3 0.7 1.1 ball");
  MSelectionList list;
  list.add("ball");
  MDagPath ball;
  list.getDagPath(0, ball);
  ball.extendToShape();
  hiliteForStrokes("ball");
  toolSettings.brushRadius = 1.2;
  toolSettings.smoothIntensity = 60;
  toolSettings.intensity = 40;
  toolSettings.mirror = true;

  struct Stroke {
    bool sculpt;
    Keys keys;
  };
  const Stroke strokes[] = {{false, kNone}, {false, kShift}, {false, kCtrl}, {false, kShiftCtrl},
                            {true, kNone},  {true, kCtrl},   {true, kShift}};
  std::vector<MFloatPointArray> states{storedPoints(ball)};
  const int steps = queryInt("undoInfo -q");
  const Pixel centre{112, 104};
  for (const Stroke& s : strokes) {
    context = s.sculpt ? sculptBrush() : baseBrush();
    gesture(s.keys, centre, {offset(centre, 6, 2), offset(centre, 34, 9), offset(centre, -24, 12)});
    states.push_back(storedPoints(ball));
    EXPECT_FALSE(sameBits(states.back(), states[states.size() - 2])) << "the stroke moved nothing";
  }
  const int strokeCount = static_cast<int>(states.size()) - 1;
  EXPECT_EQ(queryInt("undoInfo -q"), steps + strokeCount);
  for (int k = strokeCount - 1; k >= 0; --k) {
    setUp("undo");
    expectSameBits(storedPoints(ball), states[static_cast<std::size_t>(k)], ("undone to " + std::to_string(k)).c_str());
  }
  for (int k = 1; k <= strokeCount; ++k) {
    setUp("redo");
    expectSameBits(storedPoints(ball), states[static_cast<std::size_t>(k)], ("redone to " + std::to_string(k)).c_str());
  }
  EXPECT_TRUE(errors().empty()) << lastError();
}
