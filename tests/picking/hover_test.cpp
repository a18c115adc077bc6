// The hover updates as a tool context's timer runs them: ticks fired by hand with the screen cursor moved
// between them, the ring and the preselection read back from the feedback node, the user's selection
// checked after every tick.
#include "picking_fixture.h"

#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MTimerMessage.h>

#include "core/circleCallbackData.h"

namespace {

// What a tool context does on each tick of its hover timer.
struct HoverOwner {
  enum class Kind { Modelling, Brush };
  Kind kind = Kind::Modelling;
  bool surfaceMode = true;
  bool keepWithSelection = false;
  bool pickEnabled = true;
  circleCallbackData hover;
  rayIntersectionData hit;

  static void tick(float /*elapsed*/, float /*last*/, void* clientData) {
    auto* owner = static_cast<HoverOwner*>(clientData);
    circleCallbackData& hover = owner->hover;
    hover.view = M3dView::active3dView();
    POINT cursor;
    if (!polygonSelect::getCursorPosition(cursor, hover.view)) return;
    hover.cursorX = static_cast<short>(cursor.x);
    hover.cursorY = static_cast<short>(cursor.y);
    if (owner->kind == Kind::Brush) {
      hover.updateBrushCircle(hover.view, owner->hit, owner->surfaceMode);
    } else {
      hover.updatePreselection(hover.view, owner->hit, owner->pickEnabled);
      hover.updateCursorCircle(hover.view, owner->hit, owner->surfaceMode, owner->keepWithSelection);
    }
  }
};

class HoverTest : public PickingTest {
 protected:
  void SetUp() override {
    PickingTest::SetUp();
    feedback = makeFeedbackNode();
    owner.hover.setUp(feedback, 2);
    timer = MTimerMessage::addTimerCallback(0.01f, HoverOwner::tick, &owner);
  }

  // Moves the cursor to the pixel and fires the hover timer once.
  void tickAt(int x, int y) {
    moveCursorTo(x, y);
    now += 0.01;
    ASSERT_TRUE(loom::dg::fireTimer(timer, now));
  }
  void tickAt(const MPoint& world) {
    const Pixel p = pixelOf(world);
    tickAt(p.x, p.y);
  }

  MPointArray ring() const { return plugPoints(feedback, drawLocator::radiusPointArray); }
  MPointArray highlight() const { return plugPoints(feedback, drawLocator::componentPointArray); }

  // The mean pixel of the ring's points and their mean pixel distance from it.
  void ringOnScreen(double& cx, double& cy, double& radius) const {
    const MPointArray points = ring();
    cx = cy = radius = 0.0;
    std::vector<Pixel> pixels;
    for (unsigned i = 0; i + 1 < points.length(); ++i) pixels.push_back(pixelOf(points[i]));  // the last repeats
    for (const Pixel& p : pixels) {
      cx += p.x;
      cy += p.y;
    }
    cx /= static_cast<double>(pixels.size());
    cy /= static_cast<double>(pixels.size());
    for (const Pixel& p : pixels) radius += std::hypot(p.x - cx, p.y - cy);
    radius /= static_cast<double>(pixels.size());
  }

  MObject feedback;
  HoverOwner owner;
  MCallbackId timer = 0;
  double now = 0.0;
};

std::vector<MPoint> asPoints(const MPointArray& array) {
  std::vector<MPoint> out;
  for (unsigned i = 0; i < array.length(); ++i) out.push_back(array[i]);
  return out;
}

}  // namespace

TEST_F(HoverTest, PreselectionWritesTheComponentUnderTheCursor) {
  const MDagPath box = makeMesh(boxMesh(MPoint(-2, -2, -2), MPoint(2, 2, 2)), "box");
  hilite({box});
  struct Case {
    const char* what;
    bool legacy;
    int filter;
    MPoint at;
    std::vector<MPoint> expected;  // empty: count only
    unsigned count;
  };
  const Case cases[] = {
      {"vertex", false, 1, MPoint(1.5, 1.6, 2), {MPoint(2, 2, 2)}, 1},
      {"edge", false, 3, MPoint(1.6, 0.2, 2), {MPoint(2, -2, 2), MPoint(2, 2, 2)}, 2},
      {"face in viewport 2.0: two triangles", false, 2, MPoint(0.2, 0.3, 2), {}, 6},
      {"face in the legacy viewport: its corners", true, 2, MPoint(0.2, 0.3, 2),
       {MPoint(-2, -2, 2), MPoint(2, -2, 2), MPoint(2, 2, 2), MPoint(-2, 2, 2)}, 4},
      {"any: the face's middle", false, 0, MPoint(0.1, 0.1, 2), {}, 6},
      {"any: a corner", false, 0, MPoint(-1.9, 1.9, 2), {MPoint(-2, 2, 2)}, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(MGlobal::executeCommand(c.legacy ? "loomView -e -renderer legacy" : "loomView -e -renderer vp2"));
    owner.hover.componentFilter = c.filter;
    tickAt(c.at);
    EXPECT_TRUE(owner.hover.anyHit) << c.what;
    EXPECT_TRUE(owner.hit.meshPath == box) << c.what;
    const MPointArray points = highlight();
    ASSERT_EQ(points.length(), c.count) << c.what;
    if (!c.expected.empty()) {
      EXPECT_EQ(asPoints(points), c.expected) << c.what;
    }
    for (unsigned i = 0; i < points.length(); ++i) EXPECT_NEAR(points[i].z, 2.0, 1e-9) << c.what;
  }
}

TEST_F(HoverTest, PreselectionKeepsTheOldHighlightWhenTheVertexIsTooFar) {
  const MDagPath quad = makeMesh(quadMesh(-5, -5, 5, 5, 0), "quad");
  hilite({quad});
  owner.hover.componentFilter = 1;
  tickAt(MPoint(4.9, 4.9, 0));
  ASSERT_EQ(asPoints(highlight()), std::vector<MPoint>{MPoint(5, 5, 0)});
  const Pixel corner = pixelOf(MPoint(-5, -5, 0));
  tickAt(corner.x + 15, corner.y + 20);  // 25 pixels from the nearest corner
  EXPECT_EQ(asPoints(highlight()), std::vector<MPoint>{MPoint(5, 5, 0)});
  tickAt(corner.x + 12, corner.y + 16);  // 20 pixels
  EXPECT_EQ(asPoints(highlight()), std::vector<MPoint>{MPoint(-5, -5, 0)});
}

TEST_F(HoverTest, RingFollowsTheCursorOnTheSurfaceFacingTheCamera) {
  const MDagPath quad = makeMesh(quadMesh(-6, -6, 6, 6, 0), "quad");
  hilite({quad});
  toolSettings.brushRadius = 1.5;
  // At depth 20 a world unit covers 200 / (2 tan 0.4 x 20) pixels.
  const double pixelsPerUnit = 200.0 / (2.0 * std::tan(0.4) * 20.0);
  for (const MPoint& at : {MPoint(0, 0, 0), MPoint(2, -3, 0), MPoint(-3.5, 1, 0)}) {
    tickAt(at);
    ASSERT_EQ(ring().length(), 61u);
    double cx = 0, cy = 0, radius = 0;
    ringOnScreen(cx, cy, radius);
    const Pixel cursor = pixelOf(at);
    EXPECT_NEAR(cx, cursor.x, 1.0) << at.x << "," << at.y;
    EXPECT_NEAR(cy, cursor.y, 1.0) << at.x << "," << at.y;
    EXPECT_NEAR(radius, 1.5 * pixelsPerUnit, 1.0);
    EXPECT_TRUE(owner.hover.onSurface);
    EXPECT_NEAR(owner.hit.hitPoint.z, 0.0, 1e-5);
  }
  // Each ring point lies at the ring depth from the near plane, along its own pixel's ray.
  M3dView v = view();
  const MPointArray points = ring();
  for (unsigned i = 0; i < points.length(); ++i) {
    const Pixel p = pixelOf(points[i]);
    MPoint nearPoint, farPoint;
    v.viewToWorld(p.x, p.y, nearPoint, farPoint);
    EXPECT_NEAR(nearPoint.distanceTo(points[i]), owner.hover.ringDepth, 0.01);
  }
}

TEST_F(HoverTest, RingIsHiddenOffTheSurface) {
  const MDagPath quad = makeMesh(quadMesh(-3, -3, 3, 3, 0), "quad");
  hilite({quad});
  for (bool legacy : {false, true}) {
    ASSERT_TRUE(MGlobal::executeCommand(legacy ? "loomView -e -renderer legacy" : "loomView -e -renderer vp2"));
    ASSERT_TRUE(view().refresh());
    tickAt(MPoint(0, 0, 0));
    EXPECT_EQ(ring().length(), 61u);
    tickAt(MPoint(6, 6, 0));  // the background
    EXPECT_EQ(ring().length(), 0u) << (legacy ? "legacy" : "viewport 2.0");
    EXPECT_FALSE(owner.hover.onSurface);
  }
}

// The legacy viewport trusts its depth buffer; Viewport 2.0 skips that test and lets the casts decide.
TEST_F(HoverTest, Viewport2DecidesByTheCastsAlone) {
  ASSERT_TRUE(view().refresh());  // drawn before the mesh exists: the depth says nothing is there
  const MDagPath quad = makeMesh(quadMesh(-3, -3, 3, 3, 0), "quad");
  hilite({quad});
  tickAt(MPoint(0, 0, 0));
  EXPECT_EQ(ring().length(), 61u);
  useLegacyRenderer();
  // Still the depth of the draw before the mesh: nothing at the cursor.
  loom::view::activeView().depth.assign(loom::view::activeView().depth.size(), 1.0f);
  tickAt(MPoint(0.5, 0, 0));
  EXPECT_EQ(ring().length(), 0u);
}

TEST_F(HoverTest, WithoutSurfaceModeTheRingCirclesTheCursorOnTheNearPlane) {
  owner.surfaceMode = false;
  toolSettings.brushRadius = 1.0;
  // The near plane 10 units from the eye, where a unit covers 200 / (2 tan 0.4 x 10) pixels.
  MFnCamera(camera()).setNearClippingPlane(10.0);
  const double pixelsPerUnit = 200.0 / (2.0 * std::tan(0.4) * 10.0);
  for (bool legacy : {false, true}) {
    useLegacyRenderer(legacy);
    for (const MPoint& at : {MPoint(0, 0, 0), MPoint(5, 5, 0)}) {  // no surface anywhere
      tickAt(at);
      ASSERT_EQ(ring().length(), 61u);
      double cx = 0, cy = 0, radius = 0;
      ringOnScreen(cx, cy, radius);
      const Pixel cursor = pixelOf(at);
      EXPECT_NEAR(cx, cursor.x, 1.0);
      EXPECT_NEAR(cy, cursor.y, 1.0);
      EXPECT_NEAR(radius, pixelsPerUnit, 1.0);
    }
  }
}

TEST_F(HoverTest, ModellingRingHidesWhileAnythingIsSelected) {
  const MDagPath quad = makeMesh(quadMesh(-3, -3, 3, 3, 0), "quad");
  hilite({quad});
  MSelectionList selection;
  selection.add(quad);
  ASSERT_TRUE(MGlobal::setActiveSelectionList(selection));
  tickAt(MPoint(0, 0, 0));
  EXPECT_EQ(ring().length(), 0u);
  owner.keepWithSelection = true;
  tickAt(MPoint(0, 0, 0));
  EXPECT_EQ(ring().length(), 61u);
}

// Brush hovering picks the object under the cursor from the screen, which goes through the active
// selection; what the user had selected must be there after every tick, over a mesh or over nothing.
TEST_F(HoverTest, BrushHoverLeavesTheUsersSelectionAlone) {
  const MDagPath quad = makeMesh(quadMesh(-3, -3, 3, 3, 0), "quad");
  const MDagPath other = makeMesh(quadMesh(4, 4, 5, 5, 0), "other");
  owner.kind = HoverOwner::Kind::Brush;
  MFnSingleIndexedComponent fn;
  MObject vertices = fn.create(MFn::kMeshVertComponent);
  fn.addElement(1);
  fn.addElement(3);
  MSelectionList user;
  user.add(other);
  user.add(quad, vertices);
  ASSERT_TRUE(MGlobal::setActiveSelectionList(user));
  const std::string before = activeSelection();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(view().refresh());
  struct Step {
    MPoint at;
    bool ring;
  };
  const Step steps[] = {{MPoint(0, 0, 0), true}, {MPoint(1, -1, 0), true}, {MPoint(-7, 7, 0), false},
                        {MPoint(-7, -7, 0), false}, {MPoint(0.5, 0.5, 0), true}};
  for (const Step& s : steps) {
    tickAt(s.at);
    EXPECT_EQ(activeSelection(), before) << s.at.x << "," << s.at.y;
    EXPECT_EQ(ring().length(), s.ring ? 61u : 0u) << s.at.x << "," << s.at.y;
    if (s.ring) {
      MDagPath picked = owner.hit.meshPath;
      picked.extendToShape();
      EXPECT_TRUE(picked.node() == quad.node());
    }
  }
  // With nothing selected, nothing gets selected.
  ASSERT_TRUE(MGlobal::clearSelectionList());
  owner.hit = rayIntersectionData();
  tickAt(MPoint(0, 0, 0));
  EXPECT_EQ(ring().length(), 61u);
  EXPECT_EQ(activeSelection(), "");
}

TEST_F(HoverTest, TicksWithTheCursorOutsideTheViewDoNothing) {
  const MDagPath quad = makeMesh(quadMesh(-3, -3, 3, 3, 0), "quad");
  hilite({quad});
  tickAt(MPoint(0, 0, 0));
  const std::vector<MPoint> ringBefore = asPoints(ring());
  const std::vector<MPoint> highlightBefore = asPoints(highlight());
  tickAt(250, 100);
  tickAt(100, -3);
  EXPECT_EQ(asPoints(ring()), ringBefore);
  EXPECT_EQ(asPoints(highlight()), highlightBefore);
}

// The brush keeps picking on the object it is over; when the cursor leaves it for another, that object's
// accelerator goes and the next one is picked from the screen.
TEST_F(HoverTest, BrushMovesFromObjectToObject) {
  const MDagPath left = makeMesh(quadMesh(-6, -2, -1, 2, 0), "left");
  const MDagPath right = makeMesh(quadMesh(1, -2, 6, 2, 0), "right");
  owner.kind = HoverOwner::Kind::Brush;
  const auto pickedShape = [&] {
    MDagPath picked = owner.hit.meshPath;
    picked.extendToShape();
    return picked;
  };
  tickAt(MPoint(-3, 0, 0));
  ASSERT_EQ(ring().length(), 61u);
  EXPECT_TRUE(pickedShape() == left);
  EXPECT_GT(MFnMesh(left).cachedIntersectionAcceleratorInfo().length(), 0u);
  tickAt(MPoint(-2, 1, 0));
  EXPECT_TRUE(pickedShape() == left);
  tickAt(MPoint(3, 0, 0));
  ASSERT_EQ(ring().length(), 61u);
  EXPECT_TRUE(pickedShape() == right);
  EXPECT_EQ(MFnMesh(left).cachedIntersectionAcceleratorInfo().length(), 0u);
  EXPECT_NEAR(owner.hit.hitPoint.x, 3.0, 0.1);
}

// A record whose owner bound no feedback node: the updates still run, and the writes fail quietly.
TEST_F(HoverTest, UnboundRecordWritesNowhere) {
  makeMesh(quadMesh(-3, -3, 3, 3, 0), "quad");
  circleCallbackData bare;
  rayIntersectionData hit;
  M3dView v = view();
  const Pixel cursor = pixelOf(MPoint(0, 0, 0));
  bare.cursorX = cursor.x;
  bare.cursorY = cursor.y;
  bare.updateCursorCircle(v, hit, true, false);  // nothing hilited
  EXPECT_FALSE(bare.onSurface);
  bare.updatePreselection(v, hit, true);
  EXPECT_FALSE(bare.onSurface);
  bare.updateBrushCircle(v, hit, true);  // the quad is under the cursor, but the ring has no plug to go to
  EXPECT_TRUE(bare.onSurface);
  EXPECT_FALSE(bare.status);
  EXPECT_TRUE(hit.meshPath.isValid());
}
