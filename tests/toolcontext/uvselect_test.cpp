// The UV select tool driven by scripted mouse events on a sphere and a cylinder: clicks on edges, faces and
// vertices, the loop-segment and shortest-path drags, marking and unmarking through the middle button,
// the stored selection its display nodes draw, and one undo step per gesture. Expected selections are
// worked out from the meshes' geometry (which edges lie on the equator, in front, and so on), not from ids.
#include "toolcontext_fixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <maya/MFnIntArrayData.h>

#include "uvtools/uvSelectContext.h"

namespace {

using Ids = std::set<int>;
using EdgeTest = std::function<bool(const MPoint&, const MPoint&)>;

bool near(double a, double b) { return std::fabs(a - b) < 1e-4; }

}  // namespace

class UvSelectTest : public ToolContextTest {
 protected:
  void SetUp() override {
    ToolContextTest::SetUp();
    toolSettings.dragSelectTypeNormal = true;
  }
  // The display nodes go with the scene first: the host keeps a plug-in whose nodes are in use.
  void TearDown() override {
    if (!contextName.empty()) MGlobal::executeCommand("setToolTo selectSuperContext", false, false);
    loom::scenecmds::newScene();
    ToolContextTest::TearDown();
  }
  // A sphere of radius 6 at the origin, its poles on y, 12 around and 8 high: the equator is a ring of
  // 12 edges at y = 0 with vertices at x = +-6; loaded for marking so that it has the stored selections.
  MDagPath sphere(const std::string& name = "ball", double x = 0.0, double radius = 6.0) {
    setUp("polySphere -n " + name + " -r " + std::to_string(radius) + " -sx 12 -sy 8");
    setUp("move " + std::to_string(x) + " 0 0 " + name);
    return loaded(name);
  }
  // A capped cylinder of radius 5 and height 8 on y, 12 around and 2 high.
  MDagPath cylinder() {
    setUp("polyCylinder -n tube -r 5 -h 8 -sx 12 -sy 2");
    return loaded("tube");
  }
  static MDagPath loaded(const std::string& name) {
    // Marking a mesh sets it up for marking: one mark made and taken back.
    setUp("select -r " + name + ".e[0]; ktMarkUVInformation -me 1; select -r " + name + ".e[0]; ktMarkUVInformation -ume 1");
    setUp("select -cl");
    MSelectionList list;
    list.add(name.c_str());
    MDagPath path;
    list.getDagPath(0, path);
    path.extendToShape();
    return path;
  }
  uvSelectContext* activateUv(const std::string& hilite) {
    setUp("select -r " + hilite);
    MString name;
    EXPECT_TRUE(MGlobal::executeCommand("uvSelectContext", name, false, false)) << lastError();
    contextName = name.asChar();
    setUp("setToolTo " + contextName);
    setUp("select -cl");
    auto* context = dynamic_cast<uvSelectContext*>(loom::view::findContext(contextName));
    EXPECT_NE(context, nullptr);
    return context;
  }
  // The test's camera again: a press turns it about the picked point.
  static void resetCamera() {
    MFnCamera(camera()).set(MPoint(0, 0, 20), MVector(0, 0, -1), MVector(0, 1, 0), 0.8, 1.0);
  }

  // --- Geometry -----------------------------------------------------------------------------------------
  static void edgeEnds(const MDagPath& mesh, int edge, MPoint& a, MPoint& b) {
    MFnMesh fn(mesh);
    int2 ends;
    fn.getEdgeVertices(edge, ends);
    fn.getPoint(ends[0], a, MSpace::kWorld);
    fn.getPoint(ends[1], b, MSpace::kWorld);
  }
  static Ids edgesWhere(const MDagPath& mesh, const EdgeTest& test) {
    Ids ids;
    for (int e = 0; e < MFnMesh(mesh).numEdges(); ++e) {
      MPoint a, b;
      edgeEnds(mesh, e, a, b);
      if (test(a, b)) ids.insert(e);
    }
    return ids;
  }
  // The edge whose midpoint lies nearest the point.
  static int edgeNear(const MDagPath& mesh, const MPoint& target) {
    int best = -1;
    double bestDistance = 1e30;
    for (int e = 0; e < MFnMesh(mesh).numEdges(); ++e) {
      MPoint a, b;
      edgeEnds(mesh, e, a, b);
      const double d = (a + (b - a) * 0.5).distanceTo(target);
      if (d < bestDistance) bestDistance = d, best = e;
    }
    return best;
  }
  // The pixel a fraction of the way along the edge (0.5: its middle).
  static Pixel onEdge(const MDagPath& mesh, int edge, double along = 0.5) {
    MPoint a, b;
    edgeEnds(mesh, edge, a, b);
    return pixelOf(a + (b - a) * along);
  }
  static Pixel onFace(const MDagPath& mesh, int face) {
    MIntArray vertices;
    MFnMesh(mesh).getPolygonVertices(face, vertices);
    MPoint centre(0, 0, 0);
    for (unsigned k = 0; k < vertices.length(); ++k) {
      MPoint p;
      MFnMesh(mesh).getPoint(vertices[k], p, MSpace::kWorld);
      centre += MVector(p) / vertices.length();
    }
    return pixelOf(centre);
  }
  static int faceNear(const MDagPath& mesh, const MPoint& target) {
    int face = -1;
    MPoint closest;
    MFnMesh(mesh).getClosestPoint(target, closest, MSpace::kWorld, &face);
    return face;
  }

  // --- Selection and marks ------------------------------------------------------------------------------
  // The selected ids of one kind ("e", "vtx", "f") on the named transform (or its shape).
  static Ids selected(const std::string& kind, const std::string& object = "") {
    Ids ids;
    for (const std::string& item : queryStrings("ls -sl -fl")) {
      const size_t dot = item.find('.');
      const size_t open = item.find('[');
      if (dot == std::string::npos || open == std::string::npos) continue;
      if (item.substr(dot + 1, open - dot - 1) != kind) continue;
      if (!object.empty() && item.compare(0, object.size(), object) != 0) continue;
      ids.insert(std::stoi(item.substr(open + 1)));
    }
    return ids;
  }
  static Ids intArray(const MDagPath& mesh, const char* attribute) {
    MObject data;
    MFnDependencyNode(mesh.node()).findPlug(attribute, true).getValue(data);
    Ids ids;
    if (data.isNull()) return ids;
    const MIntArray values = MFnIntArrayData(data).array();
    for (unsigned k = 0; k < values.length(); ++k) ids.insert(values[k]);
    return ids;
  }
  static Ids unite(Ids a, const Ids& b) {
    a.insert(b.begin(), b.end());
    return a;
  }
  static int undoSteps() { return queryInt("undoInfo -q"); }
};

TEST_F(UvSelectTest, ClicksOnEdgesAddTheirLoopStoppedAtSeamsRemoveItOrAddTheRingOneUndoStepEach) {
  const MDagPath ball = sphere();
  // Seams across the equator at its two sides (x = +-6): the upright edges that meet it there.
  const Ids sideSeams = edgesWhere(ball, [](const MPoint& a, const MPoint& b) {
    return !near(a.y, b.y) && (near(a.y, 0) || near(b.y, 0)) && near(a.z, 0) && near(b.z, 0) && std::fabs(a.x) > 1;
  });
  ASSERT_EQ(sideSeams.size(), 4u);
  const auto onEquator = [](const MPoint& a, const MPoint& b) { return near(a.y, 0) && near(b.y, 0); };
  const Ids equator = edgesWhere(ball, onEquator);
  ASSERT_EQ(equator.size(), 12u);
  const Ids frontEquator =
      edgesWhere(ball, [&](const MPoint& a, const MPoint& b) { return onEquator(a, b) && a.z + b.z > 0; });
  ASSERT_EQ(frontEquator.size(), 6u);
  const int front = edgeNear(ball, MPoint(1.5, 0, 5.6));
  const int upright = edgeNear(ball, MPoint(0, 1.15, 5.8));  // front, from the equator up to the next ring
  const Ids ring = edgesWhere(ball, [](const MPoint& a, const MPoint& b) {
    return !near(a.y, b.y) && std::min(a.y, b.y) > -1e-4 && std::max(a.y, b.y) < 2.3 && !near(std::hypot(a.x, a.z), 0);
  });
  ASSERT_EQ(ring.size(), 12u);

  uvSelectContext* context = activateUv("ball");
  ASSERT_NE(context, nullptr);
  setUp("select -cl");
  struct Step {
    const char* what;
    bool seams;
    Keys keys;
    int edge;
    Ids expected;
  };
  const Step steps[] = {
      {"a plain click takes the whole loop", false, kNone, front, equator},
      {"with seams it stops at them", true, kNone, front, frontEquator},
      {"Shift+Ctrl adds the ring", true, kShiftCtrl, upright, unite(frontEquator, ring)},
      {"Ctrl takes the stopped loop away", true, kCtrl, front, ring},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.seams && intArray(ball, "ktUvMarkedEdgeArray").empty()) {
      std::string items;
      for (int e : sideSeams) items += " ball.e[" + std::to_string(e) + "]";
      setUp("select -r" + items + "; ktMarkUVInformation -me 1");
    }
    resetCamera();
    const Ids before = selected("e");
    const int stepsBefore = undoSteps();
    gesture(step.keys, onEdge(ball, step.edge), {});
    EXPECT_EQ(selected("e"), step.expected);
    // The display node draws what is selected.
    EXPECT_EQ(intArray(ball, "ktEdgeSelectionArray"), step.expected);
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
    setUp("undo");
    EXPECT_EQ(selected("e"), before);
    setUp("redo");
    EXPECT_EQ(selected("e"), step.expected);
  }
  EXPECT_TRUE(errors().empty()) << lastError();

  // Leaving the tool empties the stored selection.
  deactivate();
  EXPECT_TRUE(intArray(ball, "ktEdgeSelectionArray").empty());
}

TEST_F(UvSelectTest, MiddleClicksMarkAndUnmarkWhatWasPickedEachAsTheMarkingCommandsOwnUndoStep) {
  const MDagPath ball = sphere();
  const Ids equator = edgesWhere(ball, [](const MPoint& a, const MPoint& b) { return near(a.y, 0) && near(b.y, 0); });
  const Ids upperFaces = [&] {
    Ids faces;
    for (int f = 0; f < MFnMesh(ball).numPolygons(); ++f) {
      MPoint centre;
      MIntArray vertices;
      MFnMesh(ball).getPolygonVertices(f, vertices);
      double y = 0;
      for (unsigned k = 0; k < vertices.length(); ++k) {
        MFnMesh(ball).getPoint(vertices[k], centre, MSpace::kWorld);
        y += centre.y;
      }
      if (y > 0) faces.insert(f);
    }
    return faces;
  }();
  ASSERT_EQ(upperFaces.size(), 48u);
  const int frontEdge = edgeNear(ball, MPoint(1.5, 0, 5.6));
  uvSelectContext* context = activateUv("ball");
  ASSERT_NE(context, nullptr);

  // Edges: a click takes the equator, a middle click marks it; the selection is then empty.
  resetCamera();
  gesture(kNone, onEdge(ball, frontEdge), {});
  ASSERT_EQ(selected("e"), equator);
  int steps = undoSteps();
  gesture(kNone, onEdge(ball, frontEdge), {}, "middle");
  EXPECT_EQ(intArray(ball, "ktUvMarkedEdgeArray"), equator);
  EXPECT_TRUE(selected("e").empty());
  EXPECT_EQ(undoSteps(), steps + 1);
  setUp("undo");
  EXPECT_TRUE(intArray(ball, "ktUvMarkedEdgeArray").empty());
  setUp("redo");
  ASSERT_EQ(intArray(ball, "ktUvMarkedEdgeArray"), equator);

  // Faces: a click fills the hemisphere the marked equator bounds; a middle click selects its border, a
  // second one marks it (here: the equator again, so nothing new), Ctrl+middle after a face does nothing.
  setUp("selectType -fc 1 -eg 0");
  resetCamera();
  const int upperFace = faceNear(ball, MPoint(0, 3, 5));
  steps = undoSteps();
  gesture(kNone, onFace(ball, upperFace), {});
  EXPECT_EQ(selected("f"), upperFaces);
  EXPECT_EQ(undoSteps(), steps + 1);
  steps = undoSteps();
  gesture(kCtrl, onFace(ball, upperFace), {}, "middle");
  EXPECT_EQ(selected("f"), upperFaces);
  EXPECT_EQ(undoSteps(), steps);
  gesture(kNone, onFace(ball, upperFace), {}, "middle");
  EXPECT_EQ(selected("e"), equator);
  EXPECT_EQ(undoSteps(), steps + 1);

  // Unmarking with Ctrl+middle: the border edges are an edge pick now.
  gesture(kCtrl, onFace(ball, upperFace), {}, "middle");
  EXPECT_TRUE(intArray(ball, "ktUvMarkedEdgeArray").empty());
  EXPECT_EQ(undoSteps(), steps + 2);

  // Vertices: anchors.
  setUp("select -cl; selectType -fc 0 -v 1");
  resetCamera();
  int2 ends;
  MFnMesh(ball).getEdgeVertices(frontEdge, ends);
  MPoint corner;
  MFnMesh(ball).getPoint(ends[0], corner, MSpace::kWorld);
  gesture(kNone, pixelOf(corner), {});
  ASSERT_EQ(selected("vtx"), Ids{ends[0]});
  EXPECT_EQ(intArray(ball, "ktVertSelectionArray"), Ids{ends[0]});
  gesture(kNone, pixelOf(corner), {}, "middle");
  EXPECT_EQ(intArray(ball, "ktUvAncorPointArray"), Ids{ends[0]});
  setUp("select -r ball.vtx[" + std::to_string(ends[0]) + "]");
  gesture(kCtrl, pixelOf(corner), {}, "middle");
  EXPECT_TRUE(intArray(ball, "ktUvAncorPointArray").empty());
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(UvSelectTest, EdgeDragsSelectALoopSegmentOrTheShortestPathFromThePressEdge) {
  const MDagPath ball = sphere();
  // From the front edge of the equator (0 to 30 degrees round from +z) to its neighbour (30 to 60): the
  // two, along the loop or as the shortest path alike.
  const int press = edgeNear(ball, MPoint(1.5, 0, 5.6));
  const int side = edgeNear(ball, MPoint(4.1, 0, 4.1));
  const Ids frontRight = {press, side};
  // Up to the upright edge 60 degrees round, near its upper end: the path climbs at once (the ring above
  // the equator is the shorter way round) from the press edge's end at 30 degrees, then runs along that
  // ring; the upright edge under the cursor joins it.
  const int climb = edgeNear(ball, MPoint(2.885, 1.148, 4.998));
  const int along = edgeNear(ball, MPoint(3.785, 2.296, 3.785));
  const int target = edgeNear(ball, MPoint(4.998, 1.148, 2.885));
  MPoint ta, tb;
  edgeEnds(ball, target, ta, tb);
  const double towardUpper = ta.y > tb.y ? 0.2 : 0.8;
  uvSelectContext* context = activateUv("ball");
  ASSERT_NE(context, nullptr);

  struct Case {
    const char* what;
    bool loopSegments;
    int target;
    double along;
    Ids expected;
  };
  const Case cases[] = {
      {"loop segment to the side", true, side, 0.5, frontRight},
      {"shortest path to the side", false, side, 0.5, frontRight},
      {"shortest path up and along the ring above", false, target, towardUpper, Ids{press, climb, along, target}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    toolSettings.dragSelectTypeNormal = c.loopSegments;
    setUp("select -cl");
    resetCamera();
    const int steps = undoSteps();
    const Pixel start = onEdge(ball, press);
    mouse("press", start, kNone);
    // A move within two pixels is no drag.
    mouse("drag", offset(start, 2, -2), kNone);
    EXPECT_EQ(selected("e"), Ids{press});
    const Pixel end = onEdge(ball, c.target, c.along);
    mouse("drag", end, kNone);
    mouse("release", end, kNone);
    EXPECT_EQ(selected("e"), c.expected);
    EXPECT_EQ(intArray(ball, "ktEdgeSelectionArray"), c.expected);
    EXPECT_EQ(undoSteps(), steps + 1);
    setUp("undo");
    EXPECT_TRUE(selected("e").empty());
  }
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(UvSelectTest, ASetUpToolPreviewsEdgesBeforeItsFirstPress) {
  const MDagPath ball = sphere();
  const int front = edgeNear(ball, MPoint(1.5, 0, 5.6));
  // Set up from vertex mode: the tool puts the mesh into edge mode and previews edges at once.
  hiliteForStrokes("ball");
  uvSelectContext* context = activateUv("ball");
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->componentType, 3);
  EXPECT_TRUE(context->locatorReady);
  hoverAt(*context, onEdge(ball, front));
  MPoint a, b;
  edgeEnds(ball, front, a, b);
  const MPointArray preview = plugPoints(context->drawLocator, drawLocator::componentPointArray);
  ASSERT_EQ(preview.length(), 2u);
  EXPECT_TRUE((preview[0].distanceTo(a) < 1e-9 && preview[1].distanceTo(b) < 1e-9) ||
              (preview[0].distanceTo(b) < 1e-9 && preview[1].distanceTo(a) < 1e-9));
  // No ring is drawn.
  EXPECT_EQ(plugPoints(context->drawLocator, drawLocator::radiusPointArray).length(), 0u);
}

TEST_F(UvSelectTest, AShortestPathDragNeverSelectsOnAnotherHilitedMesh) {
  const MDagPath left = sphere("left", -4, 3);
  sphere("right", 4, 3);
  toolSettings.dragSelectTypeNormal = false;
  const int press = edgeNear(left, MPoint(-4 + 0.75, 0, 2.8));
  const int further = edgeNear(left, MPoint(-4 + 2.05, 0, 2.05));
  const Ids pressToFurther = {press, further};
  uvSelectContext* context = activateUv("left");
  ASSERT_NE(context, nullptr);
  setUp("hilite right; select -cl");
  ASSERT_EQ(queryStrings("ls -hl").size(), 2u);
  resetCamera();
  const int steps = undoSteps();
  mouse("press", onEdge(left, press), kNone);
  // Over the other sphere's front edge: as over empty space, nothing is selected on either mesh.
  mouse("drag", pixelOf(MPoint(4, 0, 3)), kNone);
  EXPECT_TRUE(selected("e").empty());
  // Back over the pressed mesh the path is there again.
  const Pixel back = onEdge(left, further);
  mouse("drag", back, kNone);
  mouse("release", back, kNone);
  EXPECT_EQ(selected("e", "left"), pressToFurther);
  EXPECT_TRUE(selected("e", "right").empty());
  EXPECT_EQ(undoSteps(), steps + 1);
}

// A modifier click into empty space after a plain click keeps the selection; a plain click there empties
// it as one undo step. The same in the modelling context and the UV select tool.
TEST_F(UvSelectTest, OnlyAPlainClickIntoEmptySpaceClearsTheSelectionAndItIsUndoable) {
  for (const bool uvTool : {false, true}) {
    SCOPED_TRACE(uvTool ? "uv select tool" : "modelling context");
    freshScene();
    const MDagPath ball = sphere();
    if (uvTool) {
      ASSERT_NE(activateUv("ball"), nullptr);
    } else {
      hiliteForStrokes("ball");
      ASSERT_NE(activate(), nullptr);
    }
    resetCamera();
    MPoint a, b;
    edgeEnds(ball, edgeNear(ball, MPoint(1.5, 0, 5.6)), a, b);
    gesture(kNone, pixelOf(a), {});
    const std::vector<std::string> picked = queryStrings("ls -sl -fl");
    ASSERT_FALSE(picked.empty());
    const Pixel empty{5, 5};
    for (const Keys keys : {kShift, kCtrl, kShiftCtrl}) {
      SCOPED_TRACE(keys);
      const int steps = undoSteps();
      gesture(keys, empty, {});
      EXPECT_EQ(queryStrings("ls -sl -fl"), picked);
      EXPECT_EQ(undoSteps(), steps);
    }
    const int steps = undoSteps();
    gesture(kNone, empty, {});
    EXPECT_TRUE(queryStrings("ls -sl").empty());
    EXPECT_EQ(undoSteps(), steps + 1);
    setUp("undo");
    EXPECT_EQ(queryStrings("ls -sl -fl"), picked);
  }
}

TEST_F(UvSelectTest, OnACylinderAClickTakesTheUprightLoopUpToTheRimsAndFaceDragsPaint) {
  const MDagPath tube = cylinder();
  const Ids frontUprights = edgesWhere(tube, [](const MPoint& a, const MPoint& b) {
    return near(a.x, 0) && near(b.x, 0) && a.z > 0 && b.z > 0 && !near(a.y, b.y);
  });
  ASSERT_EQ(frontUprights.size(), 2u);
  const auto around = [](double degrees) {
    const double t = degrees * M_PI / 180.0;
    return MPoint(5 * std::cos(t), 2, 5 * std::sin(t));
  };
  const int left = faceNear(tube, around(105));
  const int middle = faceNear(tube, around(75));
  const int right = faceNear(tube, around(45));
  ASSERT_EQ(Ids({left, middle, right}).size(), 3u);
  uvSelectContext* context = activateUv("tube");
  ASSERT_NE(context, nullptr);

  resetCamera();
  int steps = undoSteps();
  gesture(kNone, onEdge(tube, edgeNear(tube, MPoint(0, 2, 5))), {});
  EXPECT_EQ(selected("e"), frontUprights);
  EXPECT_EQ(undoSteps(), steps + 1);

  // Faces: a plain drag paints each face it passes over; Shift+Ctrl toggles what it passes over.
  setUp("select -cl; selectType -eg 0 -fc 1");
  resetCamera();
  steps = undoSteps();
  mouse("press", onFace(tube, left), kNone);
  mouse("drag", onFace(tube, middle), kNone);
  mouse("drag", onFace(tube, right), kNone);
  mouse("release", onFace(tube, right), kNone);
  EXPECT_EQ(selected("f"), Ids({left, middle, right}));
  EXPECT_EQ(intArray(tube, "ktEdgeSelectionArray"), Ids{});
  EXPECT_EQ(undoSteps(), steps + 1);
  resetCamera();
  gesture(kShiftCtrl, offset(onFace(tube, middle), 0, 8), {onFace(tube, middle)});
  EXPECT_EQ(selected("f"), Ids({left, right}));
  EXPECT_EQ(undoSteps(), steps + 2);
  setUp("undo");
  EXPECT_EQ(selected("f"), Ids({left, middle, right}));
  setUp("undo");
  EXPECT_TRUE(selected("f").empty());
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(UvSelectTest, WithMirrorAClickAlsoTakesTheMirroredLoopEvenWhenThePressReplacesTheSelection) {
  const MDagPath ball = sphere();
  const auto onMeridian = [](const MPoint& p, double degrees) {
    return std::hypot(p.x, p.z) < 1e-4 || near(std::atan2(p.z, p.x), degrees * M_PI / 180.0);
  };
  const Ids meridians = edgesWhere(ball, [&](const MPoint& a, const MPoint& b) {
    return !near(a.y, b.y) && ((onMeridian(a, 60) && onMeridian(b, 60)) || (onMeridian(a, 120) && onMeridian(b, 120)));
  });
  ASSERT_EQ(meridians.size(), 16u);
  uvSelectContext* context = activateUv("ball");
  ASSERT_NE(context, nullptr);
  toolSettings.mirror = true;
  toolSettings.mirrorAxis = 0;
  toolSettings.mirrorSpace = 0;
  // Something else selected first: the plain press replaces it, and the mirror pick joins.
  setUp("select -r ball.e[0]");
  resetCamera();
  const int steps = undoSteps();
  gesture(kNone, onEdge(ball, edgeNear(ball, MPoint(2.885, 1.148, 4.998))), {});
  EXPECT_EQ(selected("e"), meridians);
  EXPECT_EQ(undoSteps(), steps + 1);
  setUp("undo");
  EXPECT_EQ(selected("e"), Ids{0});
}
