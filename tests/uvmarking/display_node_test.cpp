// The UV marking display node: what it draws (the draw-manager record in Viewport 2.0, the GL record in
// the legacy viewport, and the pixels of a snapshot), at the mesh's current world positions, hidden with
// the mesh's transform, nothing for empty arrays, and marks past the mesh's current counts skipped.
#include "uvmarking_fixture.h"

#include <maya/MBoundingBox.h>
#include <maya/MFrameContext.h>
#include <maya/MUIDrawManager.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPxLocatorNode.h>

#include "core/number_format.h"
#include "dg/node_type.h"
#include "uvtools/UVLocatorDrawOverride.h"
#include "uvtools/uvMarkingSetup.h"
#include "view/gl_recorder.h"
#include "view/renderer.h"
#include "view/views.h"

namespace {

std::vector<std::string> only(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

std::string coords(const MPoint& p) {
  return loom::formatDouble(static_cast<double>(static_cast<float>(p.x))) + " " +
         loom::formatDouble(static_cast<double>(static_cast<float>(p.y))) + " " +
         loom::formatDouble(static_cast<double>(static_cast<float>(p.z)));
}

}  // namespace

class DisplayNodeTest : public UvMarkingTest {
 protected:
  // A box 8 units on a side, centred at the origin, moved by (1, 2, 0): its front face (z = 4) faces the
  // camera. Two seams meet at its front top-right corner, one anchor sits at the front bottom-left corner,
  // and the stored selection holds the front bottom edge and the front top-left vertex.
  void SetUp() override {
    UvMarkingTest::SetUp();
    setUp("polyCube -n box -w 8 -h 8 -d 8");
    setUp("move 1 2 0 box");
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    const auto corner = [&](double x, double y, double z) {
      return verticesWhere("box", [&](const MPoint& p) { return near(p.x, x) && near(p.y, y) && near(p.z, z); })[0];
    };
    topRight = corner(4, 4, 4);
    topLeft = corner(-4, 4, 4);
    bottomLeft = corner(-4, -4, 4);
    bottomRight = corner(4, -4, 4);
    const auto edge = [&](int a, int b) {
      const MFnMesh fn(pathOf("box"));
      for (int e = 0; e < fn.numEdges(); ++e) {
        int2 ends;
        fn.getEdgeVertices(e, ends);
        if ((ends[0] == a && ends[1] == b) || (ends[0] == b && ends[1] == a)) return e;
      }
      return -1;
    };
    topEdge = edge(topLeft, topRight);
    rightEdge = edge(topRight, bottomRight);
    bottomEdge = edge(bottomLeft, bottomRight);
    markSeams("box", {topEdge, rightEdge});
    markAnchors("box", {bottomLeft});
    setIds("box", "ktEdgeSelectionArray", {bottomEdge});
    setIds("box", "ktVertSelectionArray", {topLeft});
  }

  static MPoint world(int vertex) {
    MPoint p;
    MFnMesh(pathOf("box")).getPoint(vertex, p, MSpace::kWorld);
    return p;
  }
  // The two ends of an edge in the mesh's own order, in world space.
  static std::vector<MPoint> ends(int edge) {
    int2 v;
    MFnMesh(pathOf("box")).getEdgeVertices(edge, v);
    return {world(v[0]), world(v[1])};
  }
  static std::vector<std::string> overrideLines() {
    for (const loom::view::OverrideDraw& draw : loom::view::lastOverrideDraws())
      if (draw.path.find("ktUVSelectLocator") != std::string::npos) return draw.list.describe();
    return {};
  }
  static void useLegacyRenderer(bool legacy) {
    setUp(std::string("loomView -e -renderer ") + (legacy ? "legacy" : "vp2"));
  }
  static void refresh() { ASSERT_TRUE(M3dView::active3dView().refresh(false, true)); }

  struct Rgb {
    int r, g, b;
  };
  static Rgb colourAt(const MPoint& world) {
    short x = 0, y = 0;
    EXPECT_TRUE(M3dView::active3dView().worldToView(world, x, y));
    const loom::view::ViewState& view = loom::view::activeView();
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(view.drawnWidth) + static_cast<std::size_t>(x)) * 4;
    return {view.color[i], view.color[i + 1], view.color[i + 2]};
  }

  int topRight = -1, topLeft = -1, bottomLeft = -1, bottomRight = -1;
  int topEdge = -1, rightEdge = -1, bottomEdge = -1;
};

// Viewport 2.0: anchors, then the stored vertices, then the seams as separate segments (two seams meeting
// at a corner are four points), then the stored edges; sizes and colours as the legacy draw has them.
TEST_F(DisplayNodeTest, OverrideDrawsTheFourElementsInOrder) {
  refresh();
  std::vector<std::string> expected{"beginDrawable", "setPointSize 14", "setColor 0 1 0 1",
                                    "point " + coords(world(bottomLeft)), "setPointSize 6", "setColor 0 0 1 1",
                                    "point " + coords(world(topLeft)), "setLineWidth 9", "setColor 1 1 1 1",
                                    "mesh kLines 4", "setLineWidth 4", "setColor 0 1 0 1", "mesh kLines 2",
                                    "endDrawable"};
  EXPECT_EQ(overrideLines(), expected);
}

// The legacy draw: the same elements, sizes and colours, each vertex in world space in the edge's own
// order, inside one GL block that leaves the drawing state as it found it.
TEST_F(DisplayNodeTest, LegacyDrawMatchesTheOverride) {
  useLegacyRenderer(true);
  refresh();
  std::vector<std::string> expected{"beginGL", "glPushAttrib 0xFFFFF", "glPushClientAttrib 0x1", "glEnable GL_POINT_SMOOTH",
                                    "glPointSize 14", "glBegin GL_POINTS", "glColor4f 0 1 0 1",
                                    "glVertex3f " + coords(world(bottomLeft)), "glEnd", "glPointSize 6",
                                    "glBegin GL_POINTS", "glColor4f 0 0 1 1", "glVertex3f " + coords(world(topLeft)),
                                    "glEnd", "glLineWidth 9", "glBegin GL_LINES"};
  for (int e : {std::min(topEdge, rightEdge), std::max(topEdge, rightEdge)})  // the array is ascending
    for (const MPoint& p : ends(e)) {
      expected.push_back("glColor4f 1 1 1 1");
      expected.push_back("glVertex3f " + coords(p));
    }
  expected.insert(expected.end(), {"glEnd", "glLineWidth 4", "glBegin GL_LINES"});
  for (const MPoint& p : ends(bottomEdge)) {
    expected.push_back("glColor4f 0 1 0 1");
    expected.push_back("glVertex3f " + coords(p));
  }
  expected.insert(expected.end(), {"glEnd", "glPopAttrib", "glPopClientAttrib", "endGL"});
  EXPECT_EQ(loom::view::glCalls(), expected);
  EXPECT_TRUE(overrideLines().empty());
}

// A snapshot shows the marks on the mesh in both viewports: the seams white, the anchor and the stored
// edge green, a stored vertex blue (drawn smaller over the anchor it is selected on); a plain part of the
// face is the mesh's own grey.
TEST_F(DisplayNodeTest, SnapshotPixelsShowTheMarks) {
  setIds("box", "ktVertSelectionArray", {bottomLeft});
  const std::string file = ::testing::TempDir() + "/marks.png";
  for (bool legacy : {false, true}) {
    useLegacyRenderer(legacy);
    setUp("loomSnapshot -f \"" + file + "\"");
    const auto midpoint = [](const std::vector<MPoint>& e) { return (e[0] + e[1]) / 2.0; };
    const Rgb seam = colourAt(midpoint(ends(rightEdge)) + MVector(0, 1, 0));
    const Rgb anchor = colourAt(world(bottomLeft) + MVector(0.3, 0.3, 0));
    const Rgb storedEdge = colourAt(midpoint(ends(bottomEdge)));
    const Rgb storedVertex = colourAt(world(bottomLeft) + MVector(0.12, 0.12, 0));
    const Rgb face = colourAt(MPoint(1, 2, 4));
    // One pixel in from the face's left border, which is no seam: the mesh's one-pixel black edge does not
    // reach it, whatever widths the marks were drawn with in the draw before.
    const Rgb besideEdge = colourAt(MPoint(-3 + 0.09, 2, 4));
    const char* which = legacy ? "legacy" : "vp2";
    EXPECT_TRUE(seam.r == 255 && seam.g == 255 && seam.b == 255) << which << " " << seam.r << " " << seam.g << " " << seam.b;
    EXPECT_TRUE(anchor.r == 0 && anchor.g == 255 && anchor.b == 0) << which << " " << anchor.r << " " << anchor.g << " " << anchor.b;
    EXPECT_TRUE(storedEdge.r == 0 && storedEdge.g == 255 && storedEdge.b == 0) << which;
    EXPECT_TRUE(storedVertex.r == 0 && storedVertex.g == 0 && storedVertex.b == 255)
        << which << " " << storedVertex.r << " " << storedVertex.g << " " << storedVertex.b;
    EXPECT_TRUE(face.r == face.g && face.g == face.b && face.r > 60 && face.r < 255) << which << " " << face.r;
    EXPECT_TRUE(besideEdge.r == besideEdge.g && besideEdge.r > 60) << which << " " << besideEdge.r;
  }
}

// Hiding the mesh's transform hides every mark in both viewports; showing it brings them back. A mesh
// whose arrays are all empty draws nothing at all, not even an empty block.
TEST_F(DisplayNodeTest, HiddenTransformOrEmptyArraysDrawNothing) {
  for (bool legacy : {false, true}) {
    useLegacyRenderer(legacy);
    setUp("setAttr box.visibility 0");
    refresh();
    EXPECT_TRUE(overrideLines().empty()) << legacy;
    EXPECT_TRUE(loom::view::glCalls().empty()) << legacy;
    setUp("setAttr box.visibility 1");
    refresh();
    EXPECT_EQ(only(legacy ? loom::view::glCalls() : overrideLines(), legacy ? "glBegin" : "beginDrawable").size(),
              legacy ? 4u : 1u);
  }
  for (const char* array : {"ktUvMarkedEdgeArray", "ktUvAncorPointArray", "ktEdgeSelectionArray", "ktVertSelectionArray"})
    setIds("box", array, {});
  for (bool legacy : {false, true}) {
    useLegacyRenderer(legacy);
    refresh();
    EXPECT_TRUE(overrideLines().empty()) << legacy;
    EXPECT_TRUE(loom::view::glCalls().empty()) << legacy;
  }
}

// Marks follow the mesh: moved and deformed, the drawn points are its current points in world space.
TEST_F(DisplayNodeTest, MarksFollowTheMovedAndDeformedMesh) {
  setUp("move -r 0 0 -3 box");
  setUp("move -r 0 1 0 box.vtx[" + std::to_string(bottomLeft) + "]");
  for (bool legacy : {false, true}) {
    useLegacyRenderer(legacy);
    refresh();
    const std::string anchor = coords(world(bottomLeft));
    if (legacy)
      EXPECT_EQ(only(loom::view::glCalls(), "glVertex3f")[0], "glVertex3f " + anchor);
    else
      EXPECT_EQ(only(overrideLines(), "point")[0], "point " + anchor);
  }
}

// Marks left from before a topology edit that are past the mesh's current counts are skipped, in both
// viewports; those still in range are drawn.
TEST_F(DisplayNodeTest, MarksPastTheCurrentCountsAreSkipped) {
  setIds("box", "ktUvMarkedEdgeArray", {topEdge, 11, 40, -2});
  setIds("box", "ktUvAncorPointArray", {bottomLeft, 7, 99});
  setUp("delete box.f[0:3]");  // six faces to two: fewer vertices and edges
  const MFnMesh fn(pathOf("box"));
  ASSERT_LT(fn.numEdges(), 11);
  int seamsInRange = 0, anchorsInRange = 0;
  for (int e : {topEdge, 11, 40, -2}) seamsInRange += e >= 0 && e < fn.numEdges();
  for (int v : {bottomLeft, 7, 99}) anchorsInRange += v >= 0 && v < fn.numVertices();
  for (bool legacy : {false, true}) {
    useLegacyRenderer(legacy);
    refresh();
    if (legacy) {
      // The anchors, the stored vertex, the seams' and the stored edge's ends.
      const std::size_t storedVertex = topLeft < fn.numVertices(), storedEdge = bottomEdge < fn.numEdges();
      EXPECT_EQ(only(loom::view::glCalls(), "glVertex3f").size(),
                static_cast<std::size_t>(anchorsInRange) + storedVertex + 2 * (static_cast<std::size_t>(seamsInRange) + storedEdge));
    } else {
      EXPECT_EQ(only(overrideLines(), "point").size() >= static_cast<std::size_t>(anchorsInRange), true);
      const std::vector<std::string> seams = only(overrideLines(), "mesh kLines");
      ASSERT_FALSE(seams.empty());
      EXPECT_EQ(seams[0], "mesh kLines " + std::to_string(2 * seamsInRange));
    }
  }
}

// The override's bounds take in every mark, wherever the mesh is, so that culling by bounds never drops
// them (the frame's own box lies at the node's origin).
TEST_F(DisplayNodeTest, OverrideBoundsTakeInTheMarks) {
  setUp("move 30 -20 5 box");
  MDagPath locator = pathOf("ktUVSelectLocator");
  MHWRender::MPxDrawOverride* override = UVLocatorDrawOverride::creator(locator.node());
  const MBoundingBox box = override->boundingBox(locator, MDagPath());
  delete override;
  for (int v : {bottomLeft, topLeft, topRight, bottomRight}) EXPECT_TRUE(box.contains(world(v))) << v;
}

// Data handed back for a path whose node cannot be had draws nothing: not the marks of an earlier draw.
TEST_F(DisplayNodeTest, OverrideDrawsNothingStale) {
  MDagPath locator = pathOf("ktUVSelectLocator");
  MHWRender::MPxDrawOverride* override = UVLocatorDrawOverride::creator(locator.node());
  MHWRender::MFrameContext frame;
  MUserData* data = override->prepareForDraw(locator, MDagPath(), frame, nullptr);
  MHWRender::MUIDrawManager drawn;
  override->addUIDrawables(locator, drawn, frame, data);
  EXPECT_FALSE(drawn.loomDrawList().describe().empty());
  data = override->prepareForDraw(MDagPath(), MDagPath(), frame, data);
  MHWRender::MUIDrawManager again;
  override->addUIDrawables(locator, again, frame, data);
  EXPECT_TRUE(again.loomDrawList().describe().empty());
  delete data;
  delete override;
}

// Once the views have drawn the node through the plug-in's override, the plug-in still unloads (with the
// scene emptied): the views let go of the overrides whose creator is deregistered.
TEST_F(DisplayNodeTest, PluginUnloadsAfterItsOverrideDrew) {
  refresh();
  ASSERT_FALSE(overrideLines().empty());
  loom::scenecmds::newScene();
  EXPECT_TRUE(MGlobal::executeCommand("unloadPlugin Loom_works", false, false)) << lastError();
  EXPECT_TRUE(MGlobal::executeCommand("loadPlugin Loom_works", false, false)) << lastError();
}

// A display node whose type lacks one of the plugs the wiring needs is not left behind unwired (no mesh
// could ever find it again): the setup reports the missing plug and deletes the node it made.
TEST(DisplayNodeSetup, NodeThatCannotBeWiredIsNotLeftBehind) {
  loom::scenecmds::ensureSceneCommands();
  loom::resetHostState();
  loom::scenecmds::newScene();
  loom::clearMessages();
  // A stand-in of the node type with its mesh input only.
  struct Partial : MPxLocatorNode {
    static void* creator() { return new Partial; }
    static MStatus initialize() {
      MFnTypedAttribute typed;
      return addAttribute(typed.create("mInMesh", "mIm", MFnData::kMesh));
    }
  };
  ASSERT_TRUE(loom::dg::registerNodeType("uvSelectionLocator", uvSelectLocator::id, Partial::creator,
                                         Partial::initialize, MPxNode::kLocatorNode, &uvSelectLocator::drawDbClassification));
  ASSERT_TRUE(MGlobal::executeCommand("polyCube -n box"));
  MSelectionList list;
  list.add("box");
  MDagPath box;
  list.getDagPath(0, box);
  uvMarkingSetup::addMarkingAttributes(box, markingAttributePresence{});
  EXPECT_FALSE(uvMarkingSetup::createSelectLocator(box));
  const std::vector<std::string> errors = loom::messageTexts(loom::MessageKind::Error);
  EXPECT_EQ(errors, std::vector<std::string>{"cannot find the mInWorldMatrix attribute"});
  MStringArray left;
  MGlobal::executeCommand("ls -type uvSelectionLocator", left);
  EXPECT_EQ(left.length(), 0u);
  MGlobal::executeCommand("ls \"ktUVSelectLocator*\"", left);
  EXPECT_EQ(left.length(), 0u);
  loom::scenecmds::newScene();
  EXPECT_TRUE(loom::dg::deregisterNodeType(uvSelectLocator::id));
}
