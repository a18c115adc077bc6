// The feedback node: its attributes, its legacy draw (the GL calls recorded) and its Viewport 2.0 draw
// override (the draw-manager calls), the pixels both leave in the view, and the override's bounds.
#include "picking_fixture.h"

#include <algorithm>

#include <maya/MBoundingBox.h>
#include <maya/MFnAttribute.h>

#include "core/number_format.h"

namespace {

// Copies a brace list into an MPointArray in the given order, so cases can spell out exact points.
MPointArray pointsOf(std::initializer_list<MPoint> list) {
  MPointArray points;
  for (const MPoint& p : list) points.append(p);
  return points;
}

// Returns count points at x = 0, 1, …, count - 1 on height y with z = 0. For example, pointRow(3,
// 1) gives (0,1,0), (1,1,0) and (2,1,0). A count of 0 gives an empty array, which is how the cases
// clear an attribute.
MPointArray pointRow(unsigned count, double y) {
  MPointArray points;
  for (unsigned i = 0; i < count; ++i) points.append(MPoint(i, y, 0));
  return points;
}

// Keeps, in their original order, the lines that begin with prefix. A line shorter than the prefix
// never matches, because compare then sees a shorter substring.
std::vector<std::string> only(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

// Describes only the first recorded override draw. It gives an empty list when the draw manager
// recorded nothing, which lets tests tell "drew nothing" apart from "drew an empty list".
std::vector<std::string> overrideLines() {
  const auto& draws = loom::view::lastOverrideDraws();
  return draws.empty() ? std::vector<std::string>() : draws[0].list.describe();
}

// RGB only; the alpha byte of the view's RGBA buffer is ignored. Equality is exact, and near() is
// the tolerant comparison.
struct Pixel3 {
  int r, g, b;
  bool operator==(const Pixel3& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The colour the last draw left at a world point's pixel.
Pixel3 colourAt(const MPoint& world) {
  short x = 0, y = 0;
  EXPECT_TRUE(M3dView::active3dView().worldToView(world, x, y));
  const loom::view::ViewState& state = loom::view::activeView();
  // The colour buffer is row-major RGBA, four bytes per pixel, with drawnWidth pixels per row. For
  // example, x = 3, y = 2 and width 200 give (2 × 200 + 3) × 4 = 1612. The view y is used as the
  // row directly.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(state.drawnWidth) + x) * 4;
  return {state.color[i], state.color[i + 1], state.color[i + 2]};
}

// A tolerance of 2 per channel absorbs the rounding of blended colours; unblended colours are
// compared exactly with ==.
bool near(const Pixel3& a, const Pixel3& b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace

TEST_F(PickingTest, FeedbackNodeHasItsArraysAndOutput) {
  const MObject node = makeFeedbackNode();
  MFnDependencyNode fn(node);
  EXPECT_EQ(fn.typeName(), MString("drawLocator"));
  // Pairs of long and short attribute names. Each pair must name the same attribute.
  const char* names[][2] = {{"pointArray", "parr"},
                            {"ssRadiusValArray", "ssrparr"},
                            {"radiusPointArray", "rparr"},
                            {"componentPointArray", "cparr"},
                            {"outPosition", "opos"}};
  for (const auto& name : names) {
    MStatus status;
    const MPlug byLong = fn.findPlug(name[0], true, &status);
    EXPECT_TRUE(status) << name[0];
    const MPlug byShort = fn.findPlug(name[1], true, &status);
    EXPECT_TRUE(status) << name[1];
    // Both lookups must resolve to one attribute, not two attributes that happen to share a name.
    EXPECT_TRUE(byLong.attribute() == byShort.attribute()) << name[0];
    EXPECT_FALSE(MFnAttribute(byLong.attribute()).isKeyable()) << name[0];
  }
  // A fresh node reads 1 from outPosition without any input, and that value is not saved with the
  // scene.
  EXPECT_EQ(MPlug(node, drawLocator::outPosition).asInt(), 1);
  EXPECT_FALSE(MFnAttribute(drawLocator::outPosition).isStorable());
}

TEST_F(PickingTest, LegacyDrawOfPointsRingAndVertex) {
  useLegacyRenderer();
  const MObject node = makeFeedbackNode();
  setPoints(node, drawLocator::pointArray, pointsOf({MPoint(1, 0, 0), MPoint(2, 0, 0)}));
  setWeights(node, MDoubleArray(std::vector<double>{1.0, 0.25}.data(), 2));
  setPoints(node, drawLocator::radiusPointArray, pointsOf({MPoint(0, 1, 0), MPoint(1, 1, 0), MPoint(0, 2, 0)}));
  setPoints(node, drawLocator::componentPointArray, pointsOf({MPoint(3, 3, 0)}));
  ASSERT_TRUE(view().refresh(false, true));
  EXPECT_EQ(loom::view::glCalls(),
            (std::vector<std::string>{"beginGL", "glPushAttrib 0xFFFFF", "glPushClientAttrib 0x1", "glPointSize 8",
                                      "glBegin GL_POINTS", "glColor4f 0 1 1 1", "glVertex3f 1 0 0",
                                      "glColor4f 0.75 0.25 0.25 1", "glVertex3f 2 0 0", "glEnd", "glLineWidth 4",
                                      "glBegin GL_LINE_LOOP", "glColor4f 0 1 0 1", "glVertex3f 0 1 0",
                                      "glColor4f 0 1 0 1", "glVertex3f 1 1 0", "glColor4f 0 1 0 1",
                                      "glVertex3f 0 2 0", "glEnd", "glPointSize 8", "glBegin GL_POINTS",
                                      "glColor4f 1 1 0 1", "glVertex3f 3 3 0", "glEnd", "glPopAttrib",
                                      "glPopClientAttrib", "glDisable GL_BLEND", "endGL"}));
  // Under the legacy renderer the override records no draw at all.
  EXPECT_TRUE(loom::view::lastOverrideDraws().empty());
}

// The default renderer goes through the override, so no GL call is made. Weight 0 gives red,
// matching (1 - w, w, w).
TEST_F(PickingTest, OverrideDrawOfPointsRingAndVertex) {
  const MObject node = makeFeedbackNode();
  setPoints(node, drawLocator::pointArray, pointsOf({MPoint(1, 0, 0), MPoint(2, 0, 0)}));
  setWeights(node, MDoubleArray(std::vector<double>{0.0, 0.25}.data(), 2));
  // The 61 ring points become a single closed-line mesh call rather than one call per vertex.
  setPoints(node, drawLocator::radiusPointArray, pointRow(61, 1));
  setPoints(node, drawLocator::componentPointArray, pointsOf({MPoint(3, 3, 0)}));
  ASSERT_TRUE(view().refresh());
  EXPECT_TRUE(loom::view::glCalls().empty());
  EXPECT_EQ(overrideLines(),
            (std::vector<std::string>{"beginDrawable", "setPointSize 8", "setColor 1 0 0 1", "point 1 0 0",
                                      "setColor 0.75 0.25 0.25 1", "point 2 0 0", "setLineWidth 4",
                                      "setColor 0 1 0 1", "mesh kClosedLine 61", "setPointSize 8",
                                      "setColor 1 1 0 1", "point 3 3 0", "endDrawable"}));
}

// What each mix of arrays draws, in both viewports: the primitives and the component's colour.
TEST_F(PickingTest, EachMixOfArraysDrawsItsParts) {
  struct Case {
    const char* what;
    unsigned points, weights, ring, component;
    std::vector<std::string> legacy;    // the glBegin lines
    std::vector<std::string> override;  // the point and mesh lines
  };
  // With 5 points and 4 weights the counts disagree, so no points are drawn. The ring of 3 still
  // draws, and the 2-point component draws as an edge: a second line loop in legacy, kLines in the
  // override. With 0 points, the component's single point at y = 7 still draws. Six component
  // points form a face.
  const Case cases[] = {
      {"5 points with 4 weights: no points", 5, 4, 3, 2,
       {"glBegin GL_LINE_LOOP", "glBegin GL_LINE_LOOP"}, {"mesh kClosedLine 3", "mesh kLines 2"}},
      {"no points, no weights", 0, 0, 3, 0, {"glBegin GL_LINE_LOOP"}, {"mesh kClosedLine 3"}},
      {"weights without points", 0, 3, 0, 1, {"glBegin GL_POINTS"}, {"point 0 7 0"}},
      {"points only", 2, 2, 0, 0, {"glBegin GL_POINTS"}, {"point 0 0 0", "point 1 0 0"}},
      {"a face", 0, 0, 0, 6, {"glBegin GL_POLYGON"}, {"mesh kTriangles 6 indices 6"}},
      {"nothing", 0, 0, 0, 0, {}, {}},
  };
  // Each renderer starts from a fresh scene. Within it one node is reused, and every case rewrites
  // all four arrays, so anything left over from the previous case would show up as an extra line.
  for (bool legacy : {true, false}) {
    freshScene();
    useLegacyRenderer(legacy);
    const MObject node = makeFeedbackNode();
    for (const Case& c : cases) {
      setPoints(node, drawLocator::pointArray, pointRow(c.points, 0));
      // Sets c.weights weights, each 0.5.
      setWeights(node, MDoubleArray(c.weights, 0.5));
      setPoints(node, drawLocator::radiusPointArray, pointRow(c.ring, 1));
      setPoints(node, drawLocator::componentPointArray, pointRow(c.component, 7));
      ASSERT_TRUE(view().refresh());
      if (legacy) {
        EXPECT_EQ(only(loom::view::glCalls(), "glBegin"), c.legacy) << c.what;
        if (c.legacy.empty()) {
          // When nothing is to be drawn the draw must not even open a GL block.
          EXPECT_TRUE(loom::view::glCalls().empty()) << c.what << ": not even beginGL";
        }
      } else {
        std::vector<std::string> drawn = only(overrideLines(), "point");
        // Point lines come first and mesh lines after, which is the order the expected lists use.
        for (const std::string& line : only(overrideLines(), "mesh")) drawn.push_back(line);
        EXPECT_EQ(drawn, c.override) << c.what;
        if (c.override.empty()) {
          EXPECT_TRUE(overrideLines().empty()) << c.what << ": not even beginDrawable";
        }
      }
    }
  }
}

// Component colour depends on the point count: 1 is yellow, 2 is red, and 3 or more is translucent
// blue drawn with a stipple.
TEST_F(PickingTest, ComponentColoursAndTheStippledFace) {
  struct Case {
    unsigned count;
    std::string colour;
  };
  // The colours as GL gets them, in single precision.
  const std::string blue = loom::formatDouble(static_cast<double>(0.2f)) + " " +
                           loom::formatDouble(static_cast<double>(0.2f)) + " 1 " +
                           loom::formatDouble(static_cast<double>(0.8f));
  // The blue is built from float values widened to double, because 0.2f and 0.8f are not exactly
  // 0.2 and 0.8 and format with extra digits.
  const Case cases[] = {{1, "1 1 0 1"}, {2, "1 0 0 1"}, {3, blue}, {4, blue}};
  useLegacyRenderer();
  const MObject node = makeFeedbackNode();
  for (const Case& c : cases) {
    setPoints(node, drawLocator::componentPointArray, pointRow(c.count, 0));
    ASSERT_TRUE(view().refresh());
    EXPECT_EQ(only(loom::view::glCalls(), "glColor4f"), std::vector<std::string>{"glColor4f " + c.colour})
        << c.count;
    // More than two component points are drawn as a face, and only a face enables the stipple.
    const bool face = c.count > 2;
    EXPECT_EQ(only(loom::view::glCalls(), "glEnable GL_POLYGON_STIPPLE").size(), face ? 1u : 0u) << c.count;
    if (face) {
      std::string checkerboard;
      // Sixteen repetitions of one row string make up the single expected glPolygonStipple
      // argument.
      for (int row = 0; row < 16; ++row) checkerboard += "AAAAAAAA55555555";
      EXPECT_EQ(only(loom::view::glCalls(), "glPolygonStipple"),
                std::vector<std::string>{"glPolygonStipple " + checkerboard});
    }
  }
}

// A quad's preselection comes as two triangles; drawn as a strip, its first triangle would be drawn twice.
TEST_F(PickingTest, OverrideFillsAFaceOfTrianglesEvenly) {
  // Six points give two triangles that share the diagonal from (-3,-3) to (3,3).
  const MObject node = makeFeedbackNode();
  setPoints(node, drawLocator::componentPointArray,
            pointsOf({MPoint(-3, -3, 0), MPoint(3, -3, 0), MPoint(3, 3, 0), MPoint(-3, -3, 0), MPoint(3, 3, 0),
                      MPoint(-3, 3, 0)}));
  ASSERT_TRUE(view().refresh());
  // (1.5,-1.5) lies in the first triangle and (-1.5,1.5) in the second. Equal colours show that no
  // triangle was blended twice.
  const Pixel3 first = colourAt(MPoint(1.5, -1.5, 0));
  const Pixel3 second = colourAt(MPoint(-1.5, 1.5, 0));
  // 80% of (0.2, 0.2, 1) over the grey background (0.36).
  EXPECT_TRUE(near(first, {59, 59, 222})) << first.r << " " << first.g << " " << first.b;
  EXPECT_EQ(first, second);
  // Outside the face, the background grey is 0.36 × 255 ≈ 92.
  EXPECT_EQ(colourAt(MPoint(4, 0, 0)), (Pixel3{92, 92, 92}));
}

// Both renderers must leave the same pixels: the weighted points, the ring, the empty inside of
// the ring and the two-point edge.
TEST_F(PickingTest, FeedbackShowsInTheViewInBothViewports) {
  for (bool legacy : {false, true}) {
    freshScene();
    useLegacyRenderer(legacy);
    const MObject node = makeFeedbackNode();
    setPoints(node, drawLocator::pointArray, pointsOf({MPoint(-5, 5, 0), MPoint(-3, 5, 0)}));
    setWeights(node, MDoubleArray(std::vector<double>{1.0, 0.0}.data(), 2));
    MPointArray ring;
    // i runs from 0 to 60, so the 61st point repeats the first. This gives a circle of radius 2
    // centred at (4,-4), and (6,-4) is its i = 0 point.
    for (int i = 0; i <= 60; ++i) {
      const double a = 6.28318530717958647692 * i / 60;
      ring.append(MPoint(4 + 2 * std::cos(a), -4 + 2 * std::sin(a), 0));
    }
    setPoints(node, drawLocator::radiusPointArray, ring);
    setPoints(node, drawLocator::componentPointArray, pointsOf({MPoint(-6, -6, 0), MPoint(-2, -6, 0)}));
    ASSERT_TRUE(view().refresh());
    const char* which = legacy ? "legacy" : "viewport 2.0";
    EXPECT_EQ(colourAt(MPoint(-5, 5, 0)), (Pixel3{0, 255, 255})) << which << ": weight 1 is cyan";
    EXPECT_EQ(colourAt(MPoint(-3, 5, 0)), (Pixel3{255, 0, 0})) << which << ": weight 0 is red";
    EXPECT_EQ(colourAt(MPoint(6, -4, 0)), (Pixel3{0, 255, 0})) << which << ": the ring";
    // The ring is a line, not a filled disc, so its centre shows the background.
    EXPECT_EQ(colourAt(MPoint(4, -4, 0)), (Pixel3{92, 92, 92})) << which << ": inside the ring";
    EXPECT_EQ(colourAt(MPoint(-4, -6, 0)), (Pixel3{255, 0, 0})) << which << ": the edge";
  }
}

TEST_F(PickingTest, LegacyFaceIsStippled) {
  useLegacyRenderer();
  const MObject node = makeFeedbackNode();
  setPoints(node, drawLocator::componentPointArray,
            pointsOf({MPoint(-3, -3, 0), MPoint(3, -3, 0), MPoint(3, 3, 0), MPoint(-3, 3, 0)}));
  ASSERT_TRUE(view().refresh());
  short x = 0, y = 0;
  ASSERT_TRUE(view().worldToView(MPoint(0, 0, 0), x, y));
  const loom::view::ViewState& state = loom::view::activeView();
  // Reads channel 2, the blue byte, of the RGBA pixel at (px, py).
  const auto blue = [&](int px, int py) {
    return state.color[(static_cast<std::size_t>(py) * static_cast<std::size_t>(state.drawnWidth) + px) * 4 + 2];
  };
  // Every other pixel is filled, on rows and columns alike.
  EXPECT_NE(blue(x, y), blue(x + 1, y));
  EXPECT_NE(blue(x, y), blue(x, y + 1));
  EXPECT_EQ(blue(x, y), blue(x + 1, y + 1));
  // Whichever of the two neighbouring pixels is filled has a strong blue.
  EXPECT_GT(std::max(blue(x, y), blue(x + 1, y)), 200);
}

TEST_F(PickingTest, OverrideDataIsKeptAndForeignDataIgnored) {
  const MObject node = makeFeedbackNode();
  MDagPath path = MDagPath::getAPathTo(node);
  // The override is made directly from its creator so that prepareForDraw and addUIDrawables can
  // be called by hand.
  std::unique_ptr<MHWRender::MPxDrawOverride> drawOverride(DrawLocatorDrawOverride::creator(node));
  ASSERT_NE(drawOverride, nullptr);
  EXPECT_EQ(drawOverride->supportedDrawAPIs(), MHWRender::kOpenGL | MHWRender::kDirectX11);
  EXPECT_TRUE(drawOverride->hasUIDrawables());
  setPoints(node, drawLocator::radiusPointArray, pointRow(4, 0));
  MHWRender::MFrameContext frame;
  struct Foreign : MUserData {
    Foreign() : MUserData(false) {}
  };
  Foreign foreign;
  // Given user data of an unrelated class, prepareForDraw returns its own DrawLocatorData instead
  // of reusing what it was handed.
  MUserData* data = drawOverride->prepareForDraw(path, camera(), frame, &foreign);
  auto* own = dynamic_cast<DrawLocatorData*>(data);
  ASSERT_NE(own, nullptr);
  // deleteAfterUse is false, so the caller owns the data; the delete at the end of the test
  // releases it.
  EXPECT_FALSE(own->deleteAfterUse());
  EXPECT_EQ(own->ring.length(), 4u);
  // Only the ring is set, so points stay off.
  EXPECT_FALSE(own->drawPoints);
  // Handed back, the same data is refilled; an array emptied since is empty in it.
  setPoints(node, drawLocator::radiusPointArray, MPointArray());
  // Handed its own data, prepareForDraw returns the same pointer and overwrites every field from
  // the node.
  EXPECT_EQ(drawOverride->prepareForDraw(path, camera(), frame, own), own);
  EXPECT_EQ(own->ring.length(), 0u);
  EXPECT_FALSE(own->drawRing);
  // Data of another class draws nothing.
  MHWRender::MUIDrawManager manager;
  setPoints(node, drawLocator::radiusPointArray, pointRow(4, 0));
  // Foreign data records no draw calls, even though the node now has a ring.
  drawOverride->addUIDrawables(path, manager, frame, &foreign);
  EXPECT_TRUE(manager.loomDrawList().calls.empty());
  // Refilled from the node first, so the ring of 4 is drawn from current data.
  drawOverride->prepareForDraw(path, camera(), frame, own);
  drawOverride->addUIDrawables(path, manager, frame, own);
  EXPECT_FALSE(manager.loomDrawList().calls.empty());
  delete own;
}

// Data handed back from a draw whose points and weights differ in count, then a draw whose node cannot be
// read: nothing of the earlier arrays is drawn, and no weight is read past the end.
TEST_F(PickingTest, OverrideDrawsNothingLeftFromAnEarlierDraw) {
  const MObject node = makeFeedbackNode();
  const MDagPath path = MDagPath::getAPathTo(node);
  std::unique_ptr<MHWRender::MPxDrawOverride> drawOverride(DrawLocatorDrawOverride::creator(node));
  setPoints(node, drawLocator::pointArray, pointRow(5, 0));
  setWeights(node, MDoubleArray(std::vector<double>{1.0, 1.0, 1.0, 1.0}.data(), 4));
  setPoints(node, drawLocator::radiusPointArray, pointRow(4, 1));
  MHWRender::MFrameContext frame;
  auto* data = dynamic_cast<DrawLocatorData*>(drawOverride->prepareForDraw(path, camera(), frame, nullptr));
  ASSERT_NE(data, nullptr);
  // Five points against four weights turns drawPoints off already at prepare time.
  EXPECT_FALSE(data->drawPoints);

  // With an invalid path the node cannot be read, yet the same data object comes back. The draw
  // that follows must not show the earlier ring of 4.
  EXPECT_EQ(drawOverride->prepareForDraw(MDagPath(), camera(), frame, data), data);
  MHWRender::MUIDrawManager manager;
  drawOverride->addUIDrawables(MDagPath(), manager, frame, data);
  EXPECT_TRUE(manager.loomDrawList().calls.empty()) << "drew: " << manager.loomDrawList().describe().size();

  // Data in that state, however it came about, draws no unweighted point.
  data->drawPoints = true;
  data->points = pointRow(5, 0);
  data->weights = MDoubleArray(std::vector<double>{1.0, 1.0, 1.0, 1.0}.data(), 4);
  // Even with drawPoints forced on, the count mismatch stops every point line. addUIDrawables
  // therefore checks the counts itself instead of trusting the flag.
  drawOverride->addUIDrawables(path, manager, frame, data);
  EXPECT_TRUE(only(manager.loomDrawList().describe(), "point").empty());
  delete data;
}

// The feedback is written in world space wherever the tools work; the bounds a culling viewport sees must
// hold it, not just the small box at the node's origin.
TEST_F(PickingTest, OverrideBoundsHoldEveryPointTheNodeDraws) {
  const MObject node = makeFeedbackNode();
  const MDagPath path = MDagPath::getAPathTo(node);
  std::unique_ptr<MHWRender::MPxDrawOverride> drawOverride(DrawLocatorDrawOverride::creator(node));
  ASSERT_TRUE(drawOverride->isBounded(path, camera()));
  MBoundingBox box = drawOverride->boundingBox(path, camera());
  // With all arrays empty, the box is only the node's own shape around its origin.
  EXPECT_TRUE(box.min().isEquivalent(MPoint(-0.17, 0, -0.7)));
  EXPECT_TRUE(box.max().isEquivalent(MPoint(0.17, 0, 0.3)));

  const MPointArray points = pointsOf({MPoint(40, 3, -2), MPoint(41, 3, -2)});
  const MPointArray ring = pointsOf({MPoint(-30, 9, 1), MPoint(-31, 9, 1)});
  const MPointArray component = pointsOf({MPoint(5, -50, 7)});
  setPoints(node, drawLocator::pointArray, points);
  setWeights(node, MDoubleArray(2, 1.0));
  setPoints(node, drawLocator::radiusPointArray, ring);
  setPoints(node, drawLocator::componentPointArray, component);
  // After world-space arrays far from the origin are set, the box must contain every one of their
  // points.
  box = drawOverride->boundingBox(path, camera());
  for (const MPointArray* array : {&points, &ring, &component})
    for (unsigned i = 0; i < array->length(); ++i)
      EXPECT_TRUE(box.contains((*array)[i])) << (*array)[i].x << " " << (*array)[i].y << " " << (*array)[i].z;
  // The original small box must still be inside the grown one.
  EXPECT_TRUE(box.contains(MPoint(0.17, 0, 0.3)));
}
