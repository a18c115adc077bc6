// The tweak brush's relax (Shift) and shell unfold (Shift + Ctrl) against the host's distortion measure,
// with pins and pinned borders held, and the faults of the UV brushes: a shell left over from an earlier
// press, a deleted scratch copy, a rotation with the press or the cursor on the shell's centre, grab
// strokes with sliding on, pins under a shell move.
#include "uvbrush_fixture.h"

#include <maya/MColorArray.h>
#include <maya/MItMeshVertex.h>

namespace {

// The ids whose points differ (in x or z) by more than the tolerance.
std::vector<int> movedIds(const MPointArray& after, const MPointArray& before, double tolerance = 1e-6) {
  std::vector<int> ids;
  for (unsigned i = 0; i < after.length(); ++i)
    if (std::fabs(after[i].x - before[i].x) > tolerance || std::fabs(after[i].z - before[i].z) > tolerance)
      ids.push_back(static_cast<int>(i));
  return ids;
}

bool allFinite(const MPointArray& points) {
  for (unsigned i = 0; i < points.length(); ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z)) return false;
  return true;
}

}  // namespace

class UvRelaxTest : public UvBrushTest {
 protected:
  // A sphere of 16 x 12 with its UVs cut along the equator: two shells of 153 UVs each.
  void SetUp() override {
    UvBrushTest::SetUp();
    mesh = cutSphere(16, 12);
    source = pathOf(mesh);
    proxy = linkProxy(mesh);
    uv = smallestShellUv(source);
    shell = shellOf(source, uv);
    // A vertex inside the shell, away from its border: the one nearest the shell's centre.
    const MPointArray points = worldPoints(proxy);
    centre = centreOf(points, shell);
    inner = shell.front();
    for (int id : shell)
      if (points[static_cast<unsigned>(id)].distanceTo(centre) < points[static_cast<unsigned>(inner)].distanceTo(centre))
        inner = id;
    topView(centre, 12.0);
  }
  // A grab of the tweak brush that crumples the shell round the inner vertex.
  void crumple() {
    toolSettings.intensity = 100;
    const Pixel press = pixelOf(worldPoints(proxy)[static_cast<unsigned>(inner)]);
    gesture(kNone, press, {offset(press, 8, 5), offset(press, 16, 10)});
  }
  std::string mesh;
  MDagPath source, proxy;
  int uv = -1;
  int inner = -1;
  std::vector<int> shell;
  MPoint centre;
};

TEST_F(UvRelaxTest, RelaxStrokesLowerTheShellsDistortionWithoutTurningATriangleOver) {
  toolSettings.uvBrushRadius = 2.0;
  tweakBrush(proxy);
  MColorArray coloursAtFirst;
  MFnMesh(proxy).getColors(coloursAtFirst);
  crumple();
  const loom::mesh::UvDistortion crumpled = distortionOf(source);
  const MPointArray beforeRelax = worldPoints(proxy);
  ASSERT_GT(crumpled.meanAngleError, 0.0);
  const int steps = undoSteps();

  // Scrubbing to and fro over the crumple, as an artist does.
  const Pixel at = pixelOf(worldPoints(proxy)[static_cast<unsigned>(inner)]);
  std::vector<Pixel> scrub;
  for (int pass = 0; pass < 4; ++pass)
    for (int dx : {-12, -6, 0, 6, 12, 6, 0, -6}) scrub.push_back(offset(at, dx + 3, (dx % 12 == 0) ? 3 : -3));
  gesture(kShift, at, scrub);

  const loom::mesh::UvDistortion relaxed = distortionOf(source);
  EXPECT_LT(relaxed.meanAngleError, crumpled.meanAngleError * 0.9);
  EXPECT_LE(relaxed.areaError, crumpled.areaError);
  EXPECT_EQ(relaxed.flipped, 0);
  EXPECT_EQ(undoSteps(), steps + 1) << "one stroke, one step";
  // Only the shell under the brush moved; the mesh's UVs follow the proxy.
  for (int id : movedIds(worldPoints(proxy), beforeRelax)) EXPECT_TRUE(contains(shell, id)) << "vertex " << id;
  expectUvsNear(uvsOf(source), uvsShownBy(proxy));
  // After the strokes the proxy's faces show the UV stretch as it is now.
  MColorArray colours;
  MFnMesh(proxy).getColors(colours);
  ASSERT_EQ(colours.length(), coloursAtFirst.length());
  unsigned recoloured = 0;
  for (unsigned f = 0; f < colours.length(); ++f) recoloured += colours[f] != coloursAtFirst[f];
  EXPECT_GT(recoloured, 0u);

  setUp("undo");
  expectUvPointsNear(worldPoints(proxy), beforeRelax, 0.0);
  EXPECT_EQ(distortionOf(source).meanAngleError, crumpled.meanAngleError);
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(UvRelaxTest, AShiftCtrlDragUnfoldsTheWholeShellUnderThePressAndLeavesTheOthers) {
  toolSettings.uvBrushRadius = 2.0;
  tweakBrush(proxy);
  crumple();
  const loom::mesh::UvDistortion crumpled = distortionOf(source);
  const MPointArray before = worldPoints(proxy);

  const Pixel press = pixelOf(before[static_cast<unsigned>(inner)]);
  gesture(kShiftCtrl, press, {offset(press, 5, 0), offset(press, 10, 0)});

  const loom::mesh::UvDistortion unfolded = distortionOf(source);
  EXPECT_LT(unfolded.meanAngleError, crumpled.meanAngleError * 0.8);
  EXPECT_EQ(unfolded.flipped, 0);
  const MPointArray after = worldPoints(proxy);
  EXPECT_TRUE(allFinite(after));
  EXPECT_GT(movedIds(after, before).size(), shell.size() / 2) << "the whole shell unfolds";
  for (unsigned i = 0; i < after.length(); ++i)
    if (!contains(shell, static_cast<int>(i))) {
      EXPECT_EQ(after[i], before[i]) << "another shell's vertex " << i;
    }
  expectUvsNear(uvsOf(source), uvsShownBy(proxy));
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(UvRelaxTest, PinnedUvsAndWithPinBorderEdgesTheShellBorderStayWhereTheyAreInARelax) {
  struct Case {
    const char* what;
    bool pinBorder;
    bool pinInner;
  };
  const Case cases[] = {{"borders free", false, false}, {"borders pinned", true, false}, {"a pinned UV", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Relaxed where the shell's border runs through the brush.
    int border = -1;
    {
      const MPointArray points = worldPoints(proxy);
      double nearest = 1e30;
      for (MItMeshVertex it(proxy); !it.isDone(); it.next())
        if (it.onBoundary() && contains(shell, it.index()) &&
            points[static_cast<unsigned>(it.index())].distanceTo(centre) < nearest) {
          nearest = points[static_cast<unsigned>(it.index())].distanceTo(centre);
          border = it.index();
        }
    }
    ASSERT_GE(border, 0);
    if (c.pinInner) pin(proxy, {border});
    toolSettings.uvBrushRadius = 2.0;
    tweakBrush(proxy);
    toolSettings.pinBorderEdges = c.pinBorder;
    // A crumple at the border first, so that the relax has something to do there.
    toolSettings.intensity = 100;
    const MPoint borderPoint = worldPoints(proxy)[static_cast<unsigned>(border)];
    Pixel press = pixelOf(inside(borderPoint, centre, 0.05));
    const MPointArray beforeCrumple = worldPoints(proxy);
    gesture(kNone, press, {offset(press, 10, 6)});
    const MPointArray before = worldPoints(proxy);
    press = pixelOf(inside(before[static_cast<unsigned>(border)], centre, 0.05));
    gesture(kShift, press, {offset(press, 4, 0), offset(press, -4, 3), offset(press, 4, -3), offset(press, 0, 4)});
    const MPointArray after = worldPoints(proxy);

    std::vector<int> borderIds;
    for (MItMeshVertex it(proxy); !it.isDone(); it.next())
      if (it.onBoundary()) borderIds.push_back(it.index());
    const std::vector<int> moved = movedIds(after, before, 1e-5);
    EXPECT_FALSE(moved.empty()) << "the relax moved something";
    bool borderMoved = false;
    for (int id : moved) borderMoved = borderMoved || contains(borderIds, id);
    if (!c.pinBorder && !c.pinInner) {
      EXPECT_TRUE(borderMoved) << "free borders are relaxed";
    }
    if (c.pinBorder) {
      EXPECT_FALSE(borderMoved);
    }
    if (c.pinInner) {
      EXPECT_EQ(after[static_cast<unsigned>(border)], beforeCrumple[static_cast<unsigned>(border)]) << "the pinned UV";
    }
    EXPECT_EQ(distortionOf(source).flipped, 0);
    EXPECT_TRUE(errors().empty()) << lastError();
    freshScene();
    SetUp();
  }
}

TEST_F(UvRelaxTest, AShellIsTakenAtItsOwnPressNeverKeptFromAnEarlierOne) {
  // A second, smaller proxy beside this one: an earlier press's shell of the sphere is longer than the
  // cube proxy's points.
  const MDagPath cubeProxy = linkProxy(cutCube());
  setUp("move -r 0 0 20 " + transformName(cubeProxy));
  tweakBrush(proxy);
  // A Ctrl stroke takes the sphere's shell.
  Pixel press = pixelOf(worldPoints(proxy)[static_cast<unsigned>(inner)]);
  gesture(kCtrl, press, {offset(press, 10, 0)});

  struct Case {
    const char* what;
    Keys pressKeys;
    Keys dragKeys;
  };
  const Case cases[] = {{"a plain press, then Ctrl drags", kNone, kCtrl},
                        {"a Shift press, then Ctrl drags", kShift, kCtrl},
                        {"a Ctrl press, then Shift + Ctrl drags", kCtrl, kShiftCtrl},
                        {"a plain press, then Shift + Ctrl drags", kNone, kShiftCtrl}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const MDagPath& stroked : {proxy, cubeProxy}) {
      hiliteForStrokes(transformName(stroked));
      setUp("select -cl");
      const MPointArray points = worldPoints(stroked);
      const MPoint middle = centreOf(points, shellOf(stroked == proxy ? source : pathOf("cube"), 0));
      topView(middle, 20.0);
      const MPointArray sphereBefore = worldPoints(proxy);
      const MPointArray cubeBefore = worldPoints(cubeProxy);
      press = pixelOf(inside(points[0], middle));
      mouse("press", press, c.pressKeys);
      mouse("drag", offset(press, 15, 0), c.dragKeys);
      mouse("drag", offset(press, 30, 5), c.dragKeys);
      mouse("release", offset(press, 30, 5), c.dragKeys);
      EXPECT_TRUE(allFinite(worldPoints(stroked)));
      expectUvPointsNear(worldPoints(proxy), sphereBefore, 0.0);
      expectUvPointsNear(worldPoints(cubeProxy), cubeBefore, 0.0);
    }
  }
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(UvRelaxTest, WithItsScratchCopyDeletedAStrokeSaysSoAndNothingTurnsToNaN) {
  const auto& records = uvLinkRegistry::records();
  ASSERT_FALSE(records.empty());
  MDagPath scratch;
  ASSERT_TRUE(records.back()->scratchCopy(scratch));
  MDagPath scratchTransform = scratch;
  scratchTransform.pop();
  setUp("delete " + std::string(scratchTransform.fullPathName().asChar()));

  toolSettings.uvBrushRadius = 2.0;
  tweakBrush(proxy);
  const MPointArray before = worldPoints(proxy);
  const Pixel press = pixelOf(before[static_cast<unsigned>(inner)]);
  struct Case {
    const char* what;
    Keys keys;
  };
  for (const Case& c : {Case{"relax", kShift}, Case{"shell unfold", kShiftCtrl}}) {
    SCOPED_TRACE(c.what);
    loom::clearMessages();
    gesture(c.keys, press, {offset(press, 6, 0), offset(press, 12, 4)});
    int said = 0;
    for (const std::string& e : errors()) said += e == "not a valid dag path";
    EXPECT_GE(said, 1);
    const MPointArray after = worldPoints(proxy);
    EXPECT_TRUE(allFinite(after));
    expectUvPointsNear(after, before, 0.0);
  }
  // The shell move needs no scratch copy.
  gesture(kCtrl, press, {offset(press, 10, 0)});
  EXPECT_FALSE(movedIds(worldPoints(proxy), before).empty());
  expectUvsNear(uvsOf(source), uvsShownBy(proxy));
}

TEST_F(UvRelaxTest, ARotationWithThePressOrTheCursorOnTheShellsCentreLeavesTheShellAsItWas) {
  // The view placed so that the shell's centre lies exactly on a pixel's centre.
  const double pixel = 12.0 / 200.0;
  topView(centre + MVector(-pixel / 2, 0.0, pixel / 2), 12.0);
  const Pixel onCentre = pixelOf(centre);
  ASSERT_NEAR(onPlaneY(onCentre, centre.y).distanceTo(centre), 0.0, 1e-9);
  shellBrush(proxy);
  const MPointArray before = worldPoints(proxy);
  const Pixel onVertex =
      pixelOf(inside(before[static_cast<unsigned>(inner == shell.front() ? shell.back() : shell.front())], centre));
  struct Case {
    const char* what;
    Keys keys;
    Pixel press;
    std::vector<Pixel> drags;
  };
  const Case cases[] = {
      {"free, pressed on the centre", kCtrl, onCentre, {offset(onCentre, 20, 0), offset(onCentre, 0, 25)}},
      {"free, ending on the centre", kCtrl, onVertex, {offset(onVertex, 9, 9), onCentre}},
      {"stepped, pressed on the centre", kShiftCtrl, onCentre, {offset(onCentre, 20, 0), offset(onCentre, -5, 25)}},
      {"stepped, ending on the centre", kShiftCtrl, onVertex, {offset(onVertex, 9, 9), onCentre}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gesture(c.keys, c.press, c.drags);
    const MPointArray after = worldPoints(proxy);
    EXPECT_TRUE(allFinite(after));
    expectUvPointsNear(after, before, 1e-9);
    expectFiniteUvs(uvsOf(source));
  }
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(UvRelaxTest, AGrabStaysOnTheProxysPlaneWhateverTheSlideSettingsSay) {
  // A tilted plane above the proxy as the slide surface, and the settings that would slide onto it.
  setUp("polyPlane -n slideOn -w 40 -h 40; rotate 30 0 0 slideOn; move 0 -10000 0 slideOn; select -cl");
  slideSurfacePath = pathOf("slideOn");
  for (const bool onItself : {false, true}) {
    SCOPED_TRACE(onItself ? "sliding on the stroked mesh itself" : "sliding on a surface");
    toolSettings.enableSlideSoftSelect = true;
    toolSettings.slideOnItself = onItself;
    toolSettings.lockAxis = true;  // the mirror plane lock of the mesh tools
    toolSettings.uvBrushRadius = 1.0;
    tweakBrush(proxy);
    toolSettings.intensity = 100;
    const MPointArray before = worldPoints(proxy);
    const std::size_t meshes = queryStrings("ls -type mesh").size();
    const Pixel press = pixelOf(before[static_cast<unsigned>(inner)]);
    gesture(kNone, press, {offset(press, 10, 0), offset(press, 20, -10)});
    const MPointArray after = worldPoints(proxy);
    const std::vector<int> moved = movedIds(after, before);
    EXPECT_TRUE(contains(moved, inner));
    for (unsigned i = 0; i < after.length(); ++i) EXPECT_EQ(after[i].y, before[i].y) << "vertex " << i;
    // The hit vertex moves by the whole drag, on the plane.
    const MVector drag = onPlaneY(offset(press, 20, -10), centre.y) - onPlaneY(press, centre.y);
    EXPECT_NEAR(after[static_cast<unsigned>(inner)].x, before[static_cast<unsigned>(inner)].x + drag.x, 2e-5);
    EXPECT_NEAR(after[static_cast<unsigned>(inner)].z, before[static_cast<unsigned>(inner)].z + drag.z, 2e-5);
    EXPECT_EQ(queryStrings("ls -type mesh").size(), meshes) << "no slide copy is left";
    expectUvsNear(uvsOf(source), uvsShownBy(proxy));
    setUp("undo");
    deactivate();
  }
  slideSurfacePath = MDagPath();
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(UvRelaxTest, AShellMoveStartedOnAPinnedUvMovesTheWholeShellPinsIncluded) {
  pin(proxy, {inner});
  for (const bool moveBrush : {false, true}) {
    SCOPED_TRACE(moveBrush ? "move brush" : "tweak brush, Ctrl");
    if (moveBrush)
      shellBrush(proxy);
    else
      tweakBrush(proxy);
    const MPointArray before = worldPoints(proxy);
    const Pixel press = pixelOf(before[static_cast<unsigned>(inner)]);
    gesture(moveBrush ? kNone : kCtrl, press, {offset(press, 20, 10)});
    const MVector moved = onPlaneY(offset(press, 20, 10), centre.y) - onPlaneY(press, centre.y);
    expectUvPointsNear(worldPoints(proxy), mapped(before, shell, [&](const MPoint& p) { return p + moved; }));
    deactivate();
  }
}
