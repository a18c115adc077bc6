// The modelling context's strokes through scripted mouse events: a Shift drag smooths, a Ctrl drag grabs,
// on an empty selection. Positions are checked against values worked out by hand on small grids, with the
// settings that change them (strength, pen pressure, push, axis locks, pins, mirror and its plane lock),
// and every stroke undoes and redoes bit for bit as one step.
#include "toolcontext_fixture.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/polygonSelect.h"
#include "core/rayIntersectionData.h"
#include "core/tabletManager.h"
#include "loom/platform/tablet.h"

namespace {

// The vertices of face (1, 1) of the 4 x 4 grid, the face the strokes below work on: x and y in [-1, 0].
const int kFaceCorners[] = {6, 7, 11, 12};
const MPoint kInsideFace(-0.5, -0.5, 0.0);

}  // namespace

class StrokeTest : public ToolContextTest {
 protected:
  // The 4 x 4 grid, its middle vertex (12) raised by `raise`, ready for strokes.
  MDagPath strokeGrid(double raise) {
    MeshDesc desc = gridDesc(4);
    desc.points[12].z = raise;
    const MDagPath grid = makeMesh(desc, "grid");
    hiliteForStrokes("grid");
    context = activate();
    setUp("select -cl");
    return grid;
  }

  modelingContext* context = nullptr;
};

TEST_F(StrokeTest, ASmoothingStepMovesEachVertexTowardsItsNeighboursMeanInAscendingOrder) {
  struct Case {
    const char* what;
    double raise;   // of vertex 12
    int intensity;  // smoothIntensity
    std::optional<unsigned> pressure;  // of 1024
    int push;
    double scale;  // of the grid's transform
    bool lockZ;
    bool pin12;
    // The expected z of vertices 6, 7, 11, 12 for the step's strength s and the push length p.
    double (*z6)(double s, double p);
    double (*z7)(double s, double p);
    double (*z12)(double s, double p);
  };
  // Vertex 6's neighbours are flat; 7 and 11 each have 12 among their four; 12 then sees 7 and 11 already
  // smoothed (one Gauss-Seidel sweep). Every smoothed vertex has neighbours symmetric about it in x and y,
  // so only z moves.
  const auto zero = [](double, double) { return 0.0; };
  const auto quarter = [](double s, double) { return 0.25 * s; };
  const auto middle = [](double s, double) { return 1.0 - (1.0 - (0.25 * s + 0.25 * s) / 4.0) * s; };
  const auto pushed = [](double, double p) { return p; };
  const Case cases[] = {
      {"strength 20, no push", 1.0, 20, std::nullopt, 0, 1.0, false, false, zero, quarter, middle},
      {"pen pressure 0.5 halves it", 1.0, 20, 512u, 0, 1.0, false, false, zero, quarter, middle},
      {"push 100: a hundredth of the diagonal", 0.0, 0, std::nullopt, 100, 1.0, false, false, pushed, pushed, pushed},
      {"pressure does not scale the push", 0.0, 0, 512u, 100, 1.0, false, false, pushed, pushed, pushed},
      {"the push follows the transform's scale", 0.0, 0, std::nullopt, 100, 2.0, false, false, pushed, pushed,
       pushed},
      {"z locked", 1.0, 20, std::nullopt, 0, 1.0, true, false, zero, zero, [](double, double) { return 1.0; }},
      {"pinned vertex stays", 1.0, 20, std::nullopt, 0, 1.0, false, true, zero, quarter,
       [](double, double) { return 1.0; }},
  };
  namespace tablet = loom::platform::tablet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MDagPath grid = strokeGrid(c.raise);
    if (c.scale != 1.0) setUp("setAttr grid.scale " + std::to_string(c.scale) + " " + std::to_string(c.scale) + " 1");
    if (c.pin12) pin(grid, {12});
    toolSettings.smoothIntensity = c.intensity;
    toolSettings.smoothPush = c.push;
    toolSettings.lockZAxis = c.lockZ;
    const MPointArray before = worldPoints(grid);

    const Pixel press = pixelOf(MPoint(-0.5, -0.7, 0) * grid.inclusiveMatrix());
    mouse("press", press, kShift);
    if (c.pressure) {
      tablet::setPressureAxis({0, 1024});
      tabletManager::instance().openAllContexts();
      tablet::Sample sample;
      sample.pressure = *c.pressure;
      ASSERT_NE(tablet::pushPacket(sample), 0u);
    }
    mouse("drag", pixelOf(MPoint(-0.5, -0.3, 0) * grid.inclusiveMatrix()), kShift);
    mouse("release", pixelOf(MPoint(-0.5, -0.3, 0) * grid.inclusiveMatrix()), kShift);

    double s = static_cast<float>(c.intensity * 0.01);
    if (c.pressure) s = static_cast<float>(static_cast<float>(s) * (static_cast<float>(*c.pressure) / 1024.0f));
    const double diagonal = std::sqrt(16.0 + 16.0) * c.scale;
    const double p = c.push * 0.01 * (diagonal * 0.01);
    const MPointArray after = worldPoints(grid);
    const double expected[] = {c.z6(s, p), c.z7(s, p), c.z7(s, p), c.z12(s, p)};
    for (int k = 0; k < 4; ++k) {
      const unsigned v = static_cast<unsigned>(kFaceCorners[k]);
      EXPECT_FLOAT_EQ(static_cast<float>(after[v].z), static_cast<float>(expected[k])) << "vertex " << v;
      EXPECT_FLOAT_EQ(static_cast<float>(after[v].x), static_cast<float>(before[v].x)) << "vertex " << v;
      EXPECT_FLOAT_EQ(static_cast<float>(after[v].y), static_cast<float>(before[v].y)) << "vertex " << v;
    }
    // Nothing else moved.
    for (unsigned v = 0; v < after.length(); ++v) {
      if (std::find(std::begin(kFaceCorners), std::end(kFaceCorners), static_cast<int>(v)) == std::end(kFaceCorners)) {
        EXPECT_EQ(after[v], before[v]) << "vertex " << v;
      }
    }

    tablet::reset();
    tabletManager::instance().openAllContexts();
    freshScene();
  }
}

TEST_F(StrokeTest, AGrabStepMovesThePressTimeVerticesWithTheCursor) {
  struct Case {
    const char* what;
    int intensity;
    bool lockX, lockY;
    bool pin12;
    bool planeLock;  // the mirror-plane lock (x = 0 here)
    bool mirror;
    int mirrorSpace;  // 0 the mesh's own, 1 the world's
    double moveX;     // of the grid's transform: its own mirror plane then lies off the world's
    // The expected offset of each vertex (by id): factors of the drag d's x, y and z, and of its mirror
    // image m (x negated).
    std::vector<std::pair<int, std::vector<double>>> moves;
  };
  // Face (1, 1) holds 6 and 11 (x = -1) and 7 and 12 (x = 0, on the mirror plane); its mirror image, face
  // (2, 1), holds 7, 8, 12, 13. Moved one unit along x and mirrored across the world's plane, its image is
  // face (0, 1): 5, 6, 10, 11. The first row measures the drag d that every row makes.
  const Case cases[] = {
      {"intensity 100: the vertices follow the cursor", 100, false, false, false, false, false, 0, 0.0,
       {{6, {1, 1, 1, 0}}, {7, {1, 1, 1, 0}}, {11, {1, 1, 1, 0}}, {12, {1, 1, 1, 0}}}},
      {"intensity 50: half way", 50, false, false, false, false, false, 0, 0.0,
       {{6, {.5, .5, .5, 0}}, {7, {.5, .5, .5, 0}}, {11, {.5, .5, .5, 0}}, {12, {.5, .5, .5, 0}}}},
      {"x locked", 100, true, false, false, false, false, 0, 0.0,
       {{6, {0, 1, 1, 0}}, {7, {0, 1, 1, 0}}, {11, {0, 1, 1, 0}}, {12, {0, 1, 1, 0}}}},
      {"y locked", 100, false, true, false, false, false, 0, 0.0,
       {{6, {1, 0, 1, 0}}, {7, {1, 0, 1, 0}}, {11, {1, 0, 1, 0}}, {12, {1, 0, 1, 0}}}},
      {"a pinned vertex stays", 100, false, false, true, false, false, 0, 0.0,
       {{6, {1, 1, 1, 0}}, {7, {1, 1, 1, 0}}, {11, {1, 1, 1, 0}}, {12, {0, 0, 0, 0}}}},
      {"the plane lock keeps 7 and 12 on x = 0", 100, false, false, false, true, false, 0, 0.0,
       {{6, {1, 1, 1, 0}}, {7, {0, 1, 1, 0}}, {11, {1, 1, 1, 0}}, {12, {0, 1, 1, 0}}}},
      {"mirror: the image moves mirrored, the shared vertices take both", 100, false, false, false, false, true, 0,
       0.0,
       {{6, {1, 1, 1, 0}}, {11, {1, 1, 1, 0}}, {7, {1, 1, 1, 1}}, {12, {1, 1, 1, 1}}, {8, {0, 0, 0, 1}},
        {13, {0, 0, 0, 1}}}},
      {"mirror with the plane lock: the shared vertices take both and stay on the plane", 100, false, false, false,
       true, true, 0, 0.0,
       {{6, {1, 1, 1, 0}}, {11, {1, 1, 1, 0}}, {7, {0, 2, 2, 0}}, {12, {0, 2, 2, 0}}, {8, {0, 0, 0, 1}},
        {13, {0, 0, 0, 1}}}},
      {"a moved mesh mirrors across its own plane", 100, false, false, false, false, true, 0, 1.0,
       {{6, {1, 1, 1, 0}}, {11, {1, 1, 1, 0}}, {7, {1, 1, 1, 1}}, {12, {1, 1, 1, 1}}, {8, {0, 0, 0, 1}},
        {13, {0, 0, 0, 1}}}},
      {"or across the world's", 100, false, false, false, false, true, 1, 1.0,
       {{7, {1, 1, 1, 0}}, {12, {1, 1, 1, 0}}, {6, {1, 1, 1, 1}}, {11, {1, 1, 1, 1}}, {5, {0, 0, 0, 1}},
        {10, {0, 0, 0, 1}}}},
  };
  MVector d;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MDagPath grid = strokeGrid(0.0);
    if (c.pin12) pin(grid, {12});
    if (c.moveX != 0.0) setUp("move -r " + std::to_string(c.moveX) + " 0 0 grid");
    toolSettings.intensity = c.intensity;
    toolSettings.lockXAxis = c.lockX;
    toolSettings.lockYAxis = c.lockY;
    toolSettings.lockAxis = c.planeLock;
    toolSettings.mirror = c.mirror;
    toolSettings.mirrorAxis = 0;
    toolSettings.mirrorSpace = c.mirrorSpace;
    const MPointArray before = worldPoints(grid);

    const Pixel press = pixelOf(kInsideFace + MVector(c.moveX, 0.0, 0.0));
    const Pixel to = offset(press, 12, 7);
    gesture(kCtrl, press, {offset(press, 5, 3), to});

    const MPointArray after = worldPoints(grid);
    if (&c == &cases[0]) {
      // The grabbed vertices follow the cursor on screen, at their own depth.
      d = after[6] - before[6];
      const Pixel from = pixelOf(before[6]);
      const Pixel moved = pixelOf(after[6]);
      EXPECT_NEAR(moved.x - from.x, 12, 1);
      EXPECT_NEAR(moved.y - from.y, 7, 1);
      EXPECT_NEAR(d.z, 0.0, 0.01);
    }
    const MVector m(-d.x, d.y, d.z);

    std::vector<int> moved;
    for (const auto& [v, f] : c.moves) {
      moved.push_back(v);
      const MPoint want = before[static_cast<unsigned>(v)] + MVector(d.x * f[0], d.y * f[1], d.z * f[2]) + m * f[3];
      EXPECT_NEAR(after[static_cast<unsigned>(v)].x, want.x, 1e-6) << "vertex " << v;
      EXPECT_NEAR(after[static_cast<unsigned>(v)].y, want.y, 1e-6) << "vertex " << v;
      EXPECT_NEAR(after[static_cast<unsigned>(v)].z, want.z, 1e-6) << "vertex " << v;
    }
    for (unsigned v = 0; v < after.length(); ++v) {
      if (std::find(moved.begin(), moved.end(), static_cast<int>(v)) == moved.end()) {
        EXPECT_EQ(after[v], before[v]) << "vertex " << v;
      }
    }

    freshScene();
  }
}

TEST_F(StrokeTest, AGrabMeasuresFromTheStrokeStartSoTheCursorBackAtThePressPutsEveryVertexBack) {
  const MDagPath grid = strokeGrid(0.0);
  toolSettings.brushRadius = 1.5;
  toolSettings.intensity = 100;
  const MPointArray before = worldPoints(grid);
  const Pixel press = pixelOf(kInsideFace);
  mouse("press", press, kCtrl);
  mouse("drag", offset(press, 30, -10), kCtrl);
  const MPointArray out = worldPoints(grid);
  EXPECT_NE(out[6], before[6]);
  // Within 2 pixels of the press a drag is ignored: the mesh stays where the last step left it.
  mouse("drag", offset(press, 1, -2), kCtrl);
  EXPECT_EQ(worldPoints(grid)[6], out[6]);
  // A step with the cursor at the press is measured from the start: every vertex is back, bit for bit.
  context->cursorX = context->pressX;
  context->cursorY = context->pressY;
  context->grabStroke();
  const MPointArray back = worldPoints(grid);
  for (unsigned v = 0; v < back.length(); ++v) EXPECT_EQ(back[v], before[v]) << "vertex " << v;
  mouse("release", press, kCtrl);
}

TEST_F(StrokeTest, EachStrokeIsOneUndoStepThatRestoresEveryVertexBitForBit) {
  struct Case {
    const char* what;
    const char* make;   // MEL that makes the mesh "ball"
    const char* place;  // MEL that moves its transform
  };
  const Case cases[] = {
      {"a sphere with history", "polySphere -r 2 -sx 16 -sy 12 -n ball", ""},
      {"a grid under a rotated, scaled and moved transform", "",
       "xform -t 0.3 -0.2 1 -ro 20 35 -10 -s 1.3 0.7 1.1 ball"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MDagPath ball;
    if (*c.make) {
      setUp(c.make);
      MSelectionList list;
      list.add("ball");
      list.getDagPath(0, ball);
      ball.extendToShape();
    } else {
      ball = makeMesh(gridDesc(6), "ball");
    }
    if (*c.place) setUp(c.place);
    hiliteForStrokes("ball");
    context = activate();
    setUp("select -cl");
    toolSettings.brushRadius = 1.2;
    toolSettings.smoothIntensity = 60;
    const MFloatPointArray start = storedPoints(ball);
    const int steps = queryInt("undoInfo -q");

    // A grab, then a smoothing stroke, each one gesture of several drag events.
    const Pixel centre{100, 100};
    gesture(kCtrl, centre, {offset(centre, 6, 2), offset(centre, 14, 9), offset(centre, 20, 12)});
    const MFloatPointArray grabbed = storedPoints(ball);
    gesture(kShift, centre, {offset(centre, 5, 0), offset(centre, 10, 5), offset(centre, -4, 8)});
    const MFloatPointArray smoothed = storedPoints(ball);
    EXPECT_EQ(queryInt("undoInfo -q"), steps + 2);

    setUp("undo");
    expectSameBits(storedPoints(ball), grabbed, "after undoing the smoothing");
    setUp("undo");
    expectSameBits(storedPoints(ball), start, "after undoing the grab");
    setUp("redo");
    expectSameBits(storedPoints(ball), grabbed, "after redoing the grab");
    setUp("redo");
    expectSameBits(storedPoints(ball), smoothed, "after redoing the smoothing");
    // The selection the stroke's pick made is gone again.
    EXPECT_TRUE(queryStrings("ls -sl").empty());

    freshScene();
  }
}

TEST_F(StrokeTest, TheMirrorSoftSelectionIsGatheredAfreshAtEveryStep) {
  strokeGrid(0.0);
  toolSettings.mirror = true;
  toolSettings.mirrorAxis = 0;
  toolSettings.brushRadius = 0.8;
  const Pixel press = pixelOf(MPoint(1.2, 0.3, 0));
  mouse("press", press, kShift);
  for (int step = 1; step <= 3; ++step) {
    mouse("drag", offset(press, 4 * step, 0), kShift);
    std::vector<int> ids;
    for (unsigned i = 0; i < context->mirrorSoftVertices.length(); ++i) ids.push_back(context->mirrorSoftVertices[i]);
    ASSERT_FALSE(ids.empty());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "a vertex gathered twice at step " << step;
    EXPECT_EQ(context->mirrorSoftWeights.length(), context->mirrorSoftVertices.length()) << "step " << step;
  }
  mouse("release", offset(press, 12, 0), kShift);
}

TEST_F(StrokeTest, OnlyTheSlideCopyAGestureMadeIsDeleted) {
  strokeGrid(0.0);
  // A surface the user loaded earlier, still named when sliding on the stroked mesh itself is switched on.
  const MDagPath ground = makeMesh(gridDesc(2), "ground");
  slideSurfacePath = ground;
  toolSettings.slideOnItself = true;
  toolSettings.enableSlideSoftSelect = true;
  const std::vector<std::string> meshes = queryStrings("ls -type mesh");

  // A radius drag makes no copy: the user's surface stays.
  const Pixel press = pixelOf(kInsideFace);
  gesture(kNone, press, {offset(press, 20, 0)}, "middle");
  EXPECT_EQ(queryStrings("ls ground").size(), 1u);

  // A stroke makes its hidden copy, slides on it, and takes it away at the release.
  mouse("press", press, kCtrl);
  EXPECT_EQ(queryStrings("ls -type mesh").size(), meshes.size() + 1);
  EXPECT_TRUE(slideSurfacePath.isValid());
  EXPECT_TRUE(MFnDagNode(slideSurfacePath).isIntermediateObject());
  mouse("drag", offset(press, 8, 8), kCtrl);
  mouse("release", offset(press, 8, 8), kCtrl);
  EXPECT_EQ(queryStrings("ls -type mesh"), meshes);
  // A later gesture does not delete what the path names now.
  slideSurfacePath = ground;
  gesture(kNone, press, {offset(press, -20, 0)}, "middle");
  EXPECT_EQ(queryStrings("ls ground").size(), 1u);
  EXPECT_TRUE(errors().empty()) << lastError();
}

// A step re-picks among the faces around its last hit before it casts at the whole mesh: the face it finds
// is the one a full cast finds, whether the cursor stays among those faces or leaves them in one jump.
TEST_F(StrokeTest, EachStepRePicksTheFaceUnderTheCursorWhereverItMoves) {
  strokeGrid(0.0);
  struct Step {
    const char* what;
    MPoint at;
  };
  // Radius 0: the soft selection is the hit face's corners, and the faces around it span one face further
  // each way (x, y in [-2, 1] around the pressed face).
  const Step steps[] = {
      {"on a face around the last hit", MPoint(0.5, -0.5, 0)},
      {"off the faces around the last hit", MPoint(-1.5, 1.5, 0)},
      {"back among the faces around the new hit", MPoint(-0.5, 1.5, 0)},
  };
  mouse("press", pixelOf(kInsideFace), kShift);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const Pixel at = pixelOf(s.at);
    mouse("drag", at, kShift);
    std::vector<rayIntersectionData> hits;
    ASSERT_TRUE(polygonSelect::castRayAtHiliteList(context->view, at.x, at.y, hits));
    bool near = true;
    const rayIntersectionData cast = polygonSelect::pickHit(2, context->view, at.x, at.y, hits, near);
    EXPECT_EQ(context->hit.componentType, cast.componentType);
    EXPECT_EQ(context->hit.componentIndex, cast.componentIndex);
    EXPECT_LT(context->hit.hitPoint.distanceTo(cast.hitPoint), 1e-5);
  }
  mouse("release", pixelOf(steps[2].at), kShift);
}
