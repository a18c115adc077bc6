// The whole-shell strokes of both UV brushes: the move (tweak brush Ctrl, move brush plain), the scale and
// the two rotations, each against UVs worked out from where the press and the cursor point on the proxy's
// plane; the mesh's UVs following; one undo step per stroke, undone and redone exactly; the radius swap;
// and the refusal of meshes that are no proxy of the UV link registry.
#include "uvbrush_fixture.h"

TEST_F(UvBrushTest, ActivationSwapsInTheUvRadiusAndLeavingGivesTheOtherToolsTheirsBack) {
  for (const bool moveBrush : {false, true}) {
    SCOPED_TRACE(moveBrush ? "move/rotate/scale brush" : "tweak brush");
    const MDagPath proxy = linkProxy(cutCube());
    topView(MPoint(5.0, -10004.0, 5.0), 20.0);
    toolSettings.brushRadius = 2.0;
    toolSettings.uvBrushRadius = 0.5;
    baseBrushContext* brush = moveBrush ? static_cast<baseBrushContext*>(shellBrush(proxy)) : tweakBrush(proxy);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(toolSettings.brushRadius, 0.5);
    EXPECT_EQ(brush->radiusAtPress, 0.5);
    EXPECT_FALSE(brush->axisLockEnable);
    EXPECT_FALSE(brush->slideEnable);
    EXPECT_EQ(brush->locatorReady, !moveBrush) << "the move brush draws no ring";
    MString icon, title;
    MGlobal::executeCommand(MString("contextInfo -i1 ") + contextName.c_str(), icon, false, false);
    MGlobal::executeCommand(MString("contextInfo -t ") + contextName.c_str(), title, false, false);
    EXPECT_STREQ(icon.asChar(), moveBrush ? "moveUVShellBrushToolContext.bmp" : "unwrapUVBrushToolContext.bmp");
    EXPECT_STREQ(title.asChar(), "Base Brush");

    // A middle drag sets the radius the UV brushes keep.
    const Pixel press = pixelOf(MPoint(5.0, -10004.0, 5.0));
    gesture(kNone, press, {offset(press, 20, 0), offset(press, 40, 0)}, "middle");
    const double dragged = toolSettings.brushRadius;
    EXPECT_NE(dragged, 0.5);
    deactivate();
    EXPECT_EQ(toolSettings.uvBrushRadius, dragged);
    EXPECT_EQ(toolSettings.brushRadius, 2.0);
    // And the next activation starts from it.
    brushOn<baseBrushContext>(proxy, moveBrush ? "moveRotateScaleUVBrushContext" : "tweakUvBrushContext");
    EXPECT_EQ(toolSettings.brushRadius, dragged);
    deactivate();
    EXPECT_EQ(toolSettings.brushRadius, 2.0);
    EXPECT_TRUE(errors().empty()) << lastError();
    freshScene();
  }
}

TEST_F(UvBrushTest, AShellMoveFollowsTheCursorAndTheMeshsUvsFollowTheProxyThroughUndoAndRedo) {
  struct MeshRow {
    const char* name;
    std::function<std::string()> make;
  };
  const MeshRow meshes[] = {{"cut cube", [] { return cutCube(); }}, {"cut sphere", [] { return cutSphere(); }}};
  for (const MeshRow& row : meshes)
    for (const bool moveBrush : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (moveBrush ? ", move brush plain drag" : ", tweak brush Ctrl drag"));
      const std::string mesh = row.make();
      const MDagPath source = pathOf(mesh);
      const MDagPath proxy = linkProxy(mesh);
      const int uv = smallestShellUv(source);
      const std::vector<int> shell = shellOf(source, uv);
      const MPointArray before = worldPoints(proxy);
      const MFloatPointArray storedBefore = storedPoints(proxy);
      const Uvs uvsBefore = uvsOf(source);
      topView(before[static_cast<unsigned>(uv)], 10.0);
      if (moveBrush)
        shellBrush(proxy);
      else
        tweakBrush(proxy);
      const int steps = undoSteps();

      const Pixel press = pixelOf(inside(before[static_cast<unsigned>(uv)], centreOf(before, shell)));
      const Pixel end = offset(press, 30, -20);
      gesture(moveBrush ? kNone : kCtrl, press, {offset(press, 10, -5), end});

      const double y = before[static_cast<unsigned>(uv)].y;
      const MVector moved = onPlaneY(end, y) - onPlaneY(press, y);
      EXPECT_NEAR(moved.length(), std::hypot(30.0, 20.0) * 10.0 / 200.0, 1e-9) << "30 by 20 pixels of 10 units / 200";
      const MPointArray expected = mapped(before, shell, [&](const MPoint& p) { return p + moved; });
      const MPointArray after = worldPoints(proxy);
      expectUvPointsNear(after, expected);
      for (unsigned i = 0; i < after.length(); ++i)
        if (!contains(shell, static_cast<int>(i))) {
          EXPECT_EQ(after[i], before[i]) << "another shell's vertex " << i;
        }
      expectUvsNear(uvsOf(source), uvsShownBy(proxy));
      EXPECT_EQ(undoSteps(), steps + 1);

      const MFloatPointArray storedAfter = storedPoints(proxy);
      const Uvs uvsAfter = uvsOf(source);
      setUp("undo");
      expectSameBits(storedPoints(proxy), storedBefore, "undone");
      expectUvsNear(uvsOf(source), uvsBefore);
      setUp("redo");
      expectSameBits(storedPoints(proxy), storedAfter, "redone");
      expectUvsNear(uvsOf(source), uvsAfter);
      EXPECT_TRUE(errors().empty()) << lastError();
      freshScene();
    }
}

TEST_F(UvBrushTest, AShiftDragOfTheMoveBrushScalesTheShellAboutItsCentroidByHowFarRightOrLeftItWent) {
  struct Case {
    int dx;         // pixels right of the press
    double factor;  // 1 + dx / 200 to the right, 1 - |dx| / 200 to the left, never below 0
  };
  const Case cases[] = {{100, 1.5}, {-100, 0.5}, {-200, 0.0}, {-260, 0.0}, {40, 1.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("dx " + std::to_string(c.dx));
    const std::string mesh = cutCube();
    const MDagPath source = pathOf(mesh);
    const MDagPath proxy = linkProxy(mesh);
    const int uv = smallestShellUv(source);
    const std::vector<int> shell = shellOf(source, uv);
    const MPointArray before = worldPoints(proxy);
    const MPoint centre = centreOf(before, shell);
    // Wide enough that 260 pixels either way stay in the port.
    topView(centre, 10.0);
    shellBrush(proxy);
    // The drag may leave the port: only the cursor's position counts.
    const Pixel press = pixelOf(inside(before[static_cast<unsigned>(uv)], centre));
    gesture(kShift, press, {offset(press, c.dx / 2, 0), offset(press, c.dx, 3)});

    const MPointArray expected =
        mapped(before, shell, [&](const MPoint& p) { return centre + (p - centre) * c.factor; });
    expectUvPointsNear(worldPoints(proxy), expected);
    expectUvsNear(uvsOf(source), uvsShownBy(proxy));
    expectFiniteUvs(uvsOf(source));
    EXPECT_TRUE(errors().empty()) << lastError();
    freshScene();
  }
}

TEST_F(UvBrushTest, SteppedRotationTurnsTheShellByWhole15DegreeStepsTowardsZeroAndSnapsToAHalfTurn) {
  struct Case {
    double degrees;   // the turn of the cursor about the shell's centre, on the proxy's plane
    double expected;  // the shell's turn
  };
  const Case cases[] = {{14, 0}, {16, 15}, {176, 180}, {-176, -165}, {-40, -30}, {100, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE("turned " + std::to_string(c.degrees));
    const std::string mesh = cutCube();
    const MDagPath source = pathOf(mesh);
    const MDagPath proxy = linkProxy(mesh);
    const int uv = smallestShellUv(source);
    const std::vector<int> shell = shellOf(source, uv);
    const MPointArray before = worldPoints(proxy);
    const MPoint centre = centreOf(before, shell);
    // The shell's corners lie about 70 pixels from its centre: a pixel's rounding turns the cursor by
    // well under a degree.
    topView(centre, 5.0);
    shellBrush(proxy);
    const Pixel press = pixelOf(inside(before[static_cast<unsigned>(uv)], centre, 0.1));
    const MPoint pressed = onPlaneY(press, centre.y);
    const MPoint turned = centre + (pressed - centre).rotateBy(MVector::kYaxis, c.degrees * M_PI / 180.0);
    gesture(kShiftCtrl, press, {pixelOf(turned)});

    const double angle = c.expected * M_PI / 180.0;
    const MPointArray expected =
        mapped(before, shell, [&](const MPoint& p) { return centre + (p - centre).rotateBy(MVector::kYaxis, angle); });
    expectUvPointsNear(worldPoints(proxy), expected);
    expectUvsNear(uvsOf(source), uvsShownBy(proxy));
    EXPECT_TRUE(errors().empty()) << lastError();
    freshScene();
  }
}

TEST_F(UvBrushTest, FreeRotationTurnsTheShellRigidlyInItsPlaneInOrthographicAndPerspectiveViews) {
  struct Case {
    const char* what;
    bool perspective;
    std::vector<int> arc;  // degrees the cursor goes round the centre, step by step
  };
  const Case cases[] = {
      {"top view, counter-clockwise on the plane", false, {10, 25, 37}},
      {"top view, the other way", false, {-20, -71}},
      {"perspective view from the side and above", true, {15, 33}},
      {"perspective view, past a half turn", true, {60, 120, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string mesh = cutSphere();
    const MDagPath source = pathOf(mesh);
    const MDagPath proxy = linkProxy(mesh);
    const int uv = smallestShellUv(source);
    const std::vector<int> shell = shellOf(source, uv);
    const MPointArray before = worldPoints(proxy);
    const MPoint centre = centreOf(before, shell);
    if (c.perspective)
      perspectiveView(centre + MVector(6.0, 16.0, 10.0), centre);
    else
      topView(centre, 14.0);
    shellBrush(proxy);
    // Pressed on the vertex farthest from the centre on screen.
    int far = shell.front();
    for (int id : shell)
      if (before[static_cast<unsigned>(id)].distanceTo(centre) > before[static_cast<unsigned>(far)].distanceTo(centre))
        far = id;
    const Pixel press = pixelOf(inside(before[static_cast<unsigned>(far)], centre, 0.1));
    mouse("press", press, kCtrl);
    // The press may move the perspective camera's eye onto the ray through the hit; the cursor goes round
    // the centre as the view now shows it.
    const MPoint pressed = onPlaneY(press, centre.y);
    Pixel last = press;
    for (int degrees : c.arc) {
      last = pixelOf(centre + (pressed - centre).rotateBy(MVector::kYaxis, degrees * M_PI / 180.0));
      mouse("drag", last, kCtrl);
    }
    mouse("release", last, kCtrl);

    // The turn from where the press points on the plane to where the cursor points, about the vertical.
    const MVector a = onPlaneY(press, centre.y) - centre;
    const MVector b = onPlaneY(last, centre.y) - centre;
    double angle = std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z);
    const MPointArray expected =
        mapped(before, shell, [&](const MPoint& p) { return centre + (p - centre).rotateBy(MVector::kYaxis, angle); });
    const MPointArray after = worldPoints(proxy);
    expectUvPointsNear(after, expected);
    // The shape kept: every distance within the shell, on the plane and off it.
    for (int i : shell)
      for (int j : shell) {
        EXPECT_NEAR(after[static_cast<unsigned>(i)].distanceTo(after[static_cast<unsigned>(j)]),
                    before[static_cast<unsigned>(i)].distanceTo(before[static_cast<unsigned>(j)]), 2e-5);
      }
    expectUvsNear(uvsOf(source), uvsShownBy(proxy));
    EXPECT_TRUE(errors().empty()) << lastError();
    freshScene();
  }
}

TEST_F(UvBrushTest, AStrokeOnAMeshThatIsNoLinkedProxyWarnsOncePerPressAndChangesNothing) {
  struct Case {
    const char* what;
    bool buildUvObject;  // a proxy of ktBuildUVObject; otherwise the source mesh itself
  };
  const Case cases[] = {{"the source mesh", false}, {"a proxy of ktBuildUVObject", true}};
  for (const Case& c : cases)
    for (const bool moveBrush : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (moveBrush ? ", move brush" : ", tweak brush"));
      const std::string mesh = cutCube();
      const MDagPath source = pathOf(mesh);
      MDagPath stroked = source;
      if (c.buildUvObject) {
        setUp("select -r " + mesh + "; ktBuildUVObject; select -cl");
        const std::vector<std::string> fed = queryStrings("listConnections -s 1 -d 0 uvEditNode1.inUVPolyMesh");
        ASSERT_EQ(fed.size(), 1u);
        stroked = pathOf(fed[0]);
        topView(MPoint(5.0, -10004.0, 5.0), 10.0);
      } else {
        topView(MPoint(0.0, 1.0, 0.0), 4.0);
      }
      brushOn<baseBrushContext>(stroked, moveBrush ? "moveRotateScaleUVBrushContext" : "tweakUvBrushContext");
      const MFloatPointArray points = storedPoints(stroked);
      const Uvs uvs = uvsOf(source);
      const int steps = undoSteps();
      loom::clearMessages();

      const MPoint target = c.buildUvObject ? MPoint(5.0, -10004.0, 5.0) : MPoint(0.0, 1.0, 0.0);
      const Pixel press = pixelOf(target);
      int presses = 0;
      for (const Keys keys : {kNone, kShift, kCtrl, kShiftCtrl}) {
        gesture(keys, press, {offset(press, 12, 5), offset(press, 30, -8)});
        ++presses;
        EXPECT_EQ(warningsContaining("this brush only works on custom uv polygon objects!"), presses) << "keys " << keys;
      }
      expectSameBits(storedPoints(stroked), points, "the stroked mesh");
      expectUvsNear(uvsOf(source), uvs, 0.0);
      EXPECT_EQ(undoSteps(), steps) << "no stroke is recorded";
      EXPECT_TRUE(errors().empty()) << lastError();
      freshScene();
    }
}
