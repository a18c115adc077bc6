// The sculpt brush through scripted mouse events and pen packets: the displacement of each sample for the
// intensity and the mesh's height, the limit per stroke, mirror halves, pins, the samples spread along a
// fast move, pen pressure on its smoothing strokes, and no NaN from meshes that give no height or no normal.
#include "brush_fixture.h"

#include <cmath>
#include <optional>

namespace {

// The z a vertex reaches after `moves` sculpt moves of `step` (each along +z) under the limit: it stops on
// the limit, and one at the limit moves no more.
double sculptedZ(int moves, double step, double limit) {
  double z = 0.0;
  for (int k = 0; k < moves; ++k) {
    if (std::abs(z) >= limit) break;
    z += step;
    if (std::abs(z) >= limit) z = limit;
  }
  return z;
}

}  // namespace

class SculptTest : public BrushTest {
 protected:
  // Drags that each take one sample: alternately 3 pixels either side of the press, which never lies
  // 40 pixels or more from the last sample.
  static std::vector<Pixel> oneSampleDrags(Pixel press, int count) {
    std::vector<Pixel> drags;
    for (int k = 0; k < count; ++k) drags.push_back(offset(press, k % 2 ? -3 : 3, 0));
    return drags;
  }
};

TEST_F(SculptTest, EachSampleMovesAlongTheMeanNormalByAThirtiethOfTheLimitAndStopsAtTheLimit) {
  struct Case {
    const char* what;
    int intensity;
    double liftY;  // of the grid's transform
    Keys keys;
    int samples;
    bool mirror;
    int pinned;     // or -1
    bool lockZ;
    std::optional<unsigned> pressure;  // of 1024, in a packet before every drag
    double pressX;  // the pressed face's centre: (pressX, -0.5)
    // Vertex and how many moves each sample gives it.
    std::vector<std::pair<int, int>> moves;
  };
  // The 4 x 4 grid spans y from -2 to 2: a height of 4, a limit of intensity % of it. Face (1, 1) holds 6,
  // 7, 11 and 12; with mirror on x its image is face (2, 1): 7, 8, 12, 13, and 7 and 12 take both moves.
  // Face (0, 1) holds 5, 6, 10, 11, its image (3, 1) 8, 9, 13, 14.
  const std::vector<std::pair<int, int>> face11 = {{6, 1}, {7, 1}, {11, 1}, {12, 1}};
  const Case cases[] = {
      {"intensity 60", 60, 0.0, kNone, 3, false, -1, false, std::nullopt, -0.5, face11},
      {"intensity 30", 30, 0.0, kNone, 3, false, -1, false, std::nullopt, -0.5, face11},
      {"the height counts from y = 0", 60, 3.0, kNone, 3, false, -1, false, std::nullopt, -0.5, face11},
      {"Ctrl lowers by as much", 60, 0.0, kCtrl, 3, false, -1, false, std::nullopt, -0.5, face11},
      {"the limit", 60, 0.0, kNone, 34, false, -1, false, std::nullopt, -0.5, face11},
      {"the limit, lowering", 45, 0.0, kCtrl, 45, false, -1, false, std::nullopt, -0.5, face11},
      {"pen pressure does not scale the samples", 60, 0.0, kNone, 3, false, -1, false, 256u, -0.5, face11},
      {"a pinned vertex stays", 60, 0.0, kNone, 3, false, 11, false, std::nullopt, -0.5,
       {{6, 1}, {7, 1}, {12, 1}}},
      {"the per-axis locks do not hold", 60, 0.0, kNone, 3, false, -1, true, std::nullopt, -0.5, face11},
      {"mirror halves", 60, 0.0, kNone, 4, true, -1, false, std::nullopt, -1.5,
       {{5, 1}, {6, 1}, {10, 1}, {11, 1}, {8, 1}, {9, 1}, {13, 1}, {14, 1}}},
      {"mirror halves that share vertices", 60, 0.0, kNone, 4, true, -1, false, std::nullopt, -0.5,
       {{6, 1}, {11, 1}, {7, 2}, {12, 2}, {8, 1}, {13, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MDagPath grid = strokeGrid();
    if (c.pinned >= 0) pin(grid, {c.pinned});
    if (c.liftY != 0.0) setUp("move -r 0 " + std::to_string(c.liftY) + " 0 grid");
    context = sculptBrush();
    toolSettings.intensity = c.intensity;
    toolSettings.lockZAxis = c.lockZ;
    toolSettings.mirror = c.mirror;
    toolSettings.mirrorAxis = 0;
    const MPointArray before = worldPoints(grid);

    const Pixel press = pixelOf(MPoint(c.pressX, -0.5 + c.liftY, 0.0));
    mouse("press", press, c.keys);
    for (const Pixel& p : oneSampleDrags(press, c.samples)) {
      if (c.pressure) penPressure(*c.pressure);
      mouse("drag", p, c.keys);
    }
    mouse("release", press, c.keys);

    const double lo = std::min(0.0, -2.0 + c.liftY);
    const double hi = std::max(0.0, 2.0 + c.liftY);
    const float limit = static_cast<float>(c.intensity * (static_cast<float>(hi - lo) * 0.01f));
    const float step = limit / 30.0f;
    const double sign = c.keys == kCtrl ? -1.0 : 1.0;
    const MPointArray after = worldPoints(grid);
    std::vector<int> moved;
    for (const auto& [v, perSample] : c.moves) {
      moved.push_back(v);
      const unsigned u = static_cast<unsigned>(v);
      // The stored points are single precision.
      const float z = static_cast<float>(sign * sculptedZ(c.samples * perSample, double(step), double(limit)));
      EXPECT_EQ(static_cast<float>(after[u].z), z) << "vertex " << v;
      EXPECT_EQ(after[u].x, before[u].x) << "vertex " << v;
      EXPECT_EQ(after[u].y, before[u].y) << "vertex " << v;
    }
    expectUnchanged(after, before, moved, "outside the samples:");
    EXPECT_TRUE(errors().empty()) << lastError();
    freshScene();
  }
}

TEST_F(SculptTest, TheLimitHoldsPerStrokeInBothDirections) {
  const MDagPath grid = strokeGrid();
  context = sculptBrush();
  toolSettings.intensity = 60;
  const float limit = 60 * (4.0f * 0.01f);
  const Pixel press = pixelOf(MPoint(-0.5, -0.5, 0.0));
  // Up to the limit; then with Ctrl held, in the same stroke, no further either way.
  mouse("press", press, kNone);
  for (const Pixel& p : oneSampleDrags(press, 32)) mouse("drag", p, kNone);
  EXPECT_EQ(static_cast<float>(worldPoints(grid)[12].z), limit);
  for (const Pixel& p : oneSampleDrags(press, 5)) mouse("drag", p, kCtrl);
  EXPECT_EQ(static_cast<float>(worldPoints(grid)[12].z), limit);
  mouse("release", press, kCtrl);
  // The next stroke measures from where this one left the vertices: it may move them the limit again.
  const Pixel raised = pixelOf(worldPoints(grid)[12] + MVector(-0.5, -0.5, 0.0));
  gesture(kNone, raised, oneSampleDrags(raised, 40));
  EXPECT_FLOAT_EQ(static_cast<float>(worldPoints(grid)[12].z), 2.0f * limit);
}

TEST_F(SculptTest, AFastMoveTakesASampleEvery20PixelsAlongTheWay) {
  struct Case {
    const char* what;
    int n;              // the grid's faces a side
    double unitPixels;  // a unit on screen: the camera's distance is set for it
  };
  // With unit faces of 20 pixels each sample lands on the next face, among the faces the last sample
  // gathered around; with 10 pixels it lands two faces on, beyond them.
  const Case cases[] = {{"the next face", 10, 20.0}, {"two faces on", 16, 10.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MDagPath grid = strokeGrid(c.n);
    MFnCamera(camera()).set(MPoint(0, 0, 100.0 / c.unitPixels / std::tan(0.4)), MVector(0, 0, -1), MVector(0, 1, 0),
                            0.8, 1.0);
    context = sculptBrush();
    toolSettings.intensity = 60;
    const MPointArray before = worldPoints(grid);
    // Samples on face row j = n / 2, from column 1: the press on its centre.
    const int row = c.n / 2;
    const double half = c.n / 2.0;
    const Pixel press = pixelOf(MPoint(1.5 - half, row + 0.5 - half, 0.0));
    const Pixel first = offset(press, 3, 0);
    // The first drag takes one sample at the cursor; the next, 100 pixels on, five.
    gesture(kNone, press, {first, offset(first, 100, 0)});

    const int stride = static_cast<int>(20.0 / c.unitPixels);
    std::vector<int> samplesAt(before.length(), 0);
    for (int s = 0; s <= 5; ++s) {
      const int i = 1 + s * stride;
      for (int id : {row * (c.n + 1) + i, row * (c.n + 1) + i + 1, (row + 1) * (c.n + 1) + i,
                     (row + 1) * (c.n + 1) + i + 1})
        ++samplesAt[static_cast<std::size_t>(id)];
    }
    // Height n at intensity 60: a limit of 0.6 n, a thirtieth of it a sample.
    const float step = 60 * (static_cast<float>(c.n) * 0.01f) / 30.0f;
    const MPointArray after = worldPoints(grid);
    for (unsigned v = 0; v < after.length(); ++v) {
      EXPECT_FLOAT_EQ(static_cast<float>(after[v].z - before[v].z), static_cast<float>(samplesAt[v] * double(step)))
          << "vertex " << v;
    }
    freshScene();
  }
}

TEST_F(SculptTest, ItsSmoothingStrokesFollowThePenPressureOfEachStep) {
  // Vertex 12 raised: the first smoothing step pulls its neighbours 7 and 11 up by a quarter of the step's
  // strength (smoothing 40 % times the pen's pressure); a step at zero pressure moves nothing. The pen's
  // packets come with the scripted mouse events, on the default tablet's axis of 0 to 1023.
  const MDagPath grid = strokeGrid(4, 12, 1.0);
  context = sculptBrush();
  toolSettings.smoothIntensity = 40;
  const auto penDrag = [](Pixel at, double pressure) {
    setUp("loomMouse -drag " + std::to_string(at.x) + " " + std::to_string(at.y) + " -shift -pressure " +
          std::to_string(pressure));
  };
  const Pixel press = pixelOf(MPoint(-0.5, -0.7, 0.0));
  mouse("press", press, kShift);
  penDrag(pixelOf(MPoint(-0.5, -0.3, 0.0)), 0.75);
  const MPointArray first = worldPoints(grid);
  const float strength = static_cast<float>(40 * 0.01) * (767.0f / 1023.0f);  // 0.75 of 1023, rounded
  EXPECT_FLOAT_EQ(static_cast<float>(first[7].z), 0.25f * strength);
  EXPECT_FLOAT_EQ(static_cast<float>(first[11].z), 0.25f * strength);
  penDrag(pixelOf(MPoint(-0.4, -0.3, 0.0)), 0.0);
  EXPECT_TRUE(samePoints(worldPoints(grid), first));
  // A pressure outside 0 to 1 is refused, and the event with it.
  EXPECT_FALSE(MGlobal::executeCommand("loomMouse -drag 20 20 -shift -pressure 1.5", false, false));
  EXPECT_TRUE(samePoints(worldPoints(grid), first));
  penDrag(pixelOf(MPoint(-0.5, -0.4, 0.0)), 1.0);
  EXPECT_FALSE(samePoints(worldPoints(grid), first));
  mouse("release", pixelOf(MPoint(-0.5, -0.4, 0.0)), kShift);
}

TEST_F(SculptTest, NoMeshGivesANaN) {
  struct Case {
    const char* what;
    MeshDesc mesh;
    bool fromAbove;        // the camera looks down -y at the mesh
    double radius;
    bool sculptMoves;      // whether a plain drag moves anything
  };
  // Flat on the ground at y = 0: no height, so a limit of 0 and nothing to sculpt.
  MeshDesc ground = gridDesc(4);
  for (MPoint& p : ground.points) p = MPoint(p.x, 0.0, -p.y);
  // A closed sliver, both sides within the radius: the vertex normals cancel out.
  MeshDesc sliver;
  for (double z : {0.02, -0.02})
    for (int j = 0; j <= 1; ++j)
      for (int i = 0; i <= 1; ++i) sliver.points.emplace_back(i * 2.0 - 1.0, j * 2.0 - 1.0, z);
  sliver.faces = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {1, 5, 7, 3}, {3, 7, 6, 2}, {2, 6, 4, 0}};
  // Faces without area, every corner on one point.
  MeshDesc collapsed = gridDesc(2);
  for (int v : {0, 1, 3, 4}) collapsed.points[static_cast<std::size_t>(v)] = MPoint(-0.5, -0.5, 0.0);
  const Case cases[] = {
      {"a grid on the ground", ground, true, 1.5, false},
      {"a closed sliver", sliver, false, 5.0, false},
      {"collapsed faces", collapsed, false, 3.0, true},
      {"a radius of 0", gridDesc(4), false, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MDagPath mesh = makeMesh(c.mesh, "grid");
    hiliteForStrokes("grid");
    if (c.fromAbove) MFnCamera(camera()).set(MPoint(0, 20, 0), MVector(0, -1, 0), MVector(0, 0, -1), 0.8, 1.0);
    context = sculptBrush();
    toolSettings.brushRadius = c.radius;
    toolSettings.intensity = 60;
    toolSettings.smoothIntensity = 50;
    toolSettings.mirror = true;
    const MPointArray before = worldPoints(mesh);
    const Pixel press = pixelOf(MPoint(0.4, 0.3, 0.02));
    for (Keys keys : {kNone, kCtrl, kShift, kShiftCtrl}) {
      gesture(keys, press, oneSampleDrags(press, 6));
      expectFinite(worldPoints(mesh), "after a stroke");
      if (keys == kNone) {
        EXPECT_EQ(!samePoints(worldPoints(mesh), before), c.sculptMoves);
      }
    }
    EXPECT_TRUE(errors().empty()) << lastError();
    freshScene();
  }
}
