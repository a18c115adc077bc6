// The quad draw tool driven by scripted mouse events: free points placed on a dense surface, moved and
// removed, the quad proposed under the cursor, committed into a new mesh and then appended to it (with its
// mirror), each gesture one undo step; the hover; and the tool's node with its two draws.
#include "toolcontext_fixture.h"

#include <algorithm>

#include <maya/MBoundingBox.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MFnPointArrayData.h>

#include "meshtools/quadDrawContext.h"
#include "meshtools/quadDrawLocator.h"
#include "view/gl_recorder.h"
#include "view/renderer.h"

namespace {

const char* const kNode = "ktLoomWorksDrawQuadLocator";

MPointArray pointsOf(std::initializer_list<MPoint> list) {
  MPointArray points;
  for (const MPoint& p : list) points.append(p);
  return points;
}

}  // namespace

class QuadDrawTest : public ToolContextTest {
 protected:
  quadDrawContext* activateQuadDraw() {
    MString name;
    EXPECT_TRUE(MGlobal::executeCommand("quadDrawContext", name, false, false)) << lastError();
    contextName = name.asChar();
    setUp("setToolTo " + contextName);
    auto* context = dynamic_cast<quadDrawContext*>(loom::view::findContext(contextName));
    EXPECT_NE(context, nullptr);
    return context;
  }
  static MObject node() {
    MSelectionList list;
    list.add(kNode);
    MDagPath path;
    list.getDagPath(0, path);
    path.extendToShape();
    return path.node();
  }
  static MPointArray freePoints() { return plugPoints(node(), quadDrawLocator::pointArray); }
  static MPointArray proposedQuad() { return plugPoints(node(), quadDrawLocator::geoPointArray); }
  static void setFreePoints(const MPointArray& points) {
    MFnPointArrayData data;
    MObject value = data.create(points);
    MPlug(node(), quadDrawLocator::pointArray).setValue(value);
  }
  static void clearHilite() {
    setUp("select -cl");
    MGlobal::setHiliteList(MSelectionList());
  }
  static int undoSteps() {
    return queryInt("undoInfo -q");
  }
  // A dense sphere of radius 5 about the origin (200 000 faces), the surface the points slide onto.
  static MDagPath denseSphere() {
    setUp("polySphere -r 5 -sx 500 -sy 400 -n scan");
    MSelectionList list;
    list.add("scan");
    MDagPath path;
    list.getDagPath(0, path);
    path.extendToShape();
    setUp("select -cl");
    return path;
  }
  // Where the cursor's ray at the pixel first meets the surface.
  static bool surfaceUnder(const MDagPath& surface, Pixel at, MPoint& hit) {
    MPoint nearPoint;
    MVector direction;
    M3dView::active3dView().viewToWorld(at.x, at.y, nearPoint, direction);
    MFloatPoint point;
    const bool found = MFnMesh(surface).closestIntersection(MFloatPoint(nearPoint), MFloatVector(direction), nullptr,
                                                            nullptr, false, MSpace::kWorld, 1e6f, false, nullptr, point,
                                                            nullptr, nullptr, nullptr, nullptr, nullptr);
    hit = MPoint(point);
    return found;
  }
  static double distanceToSurface(const MDagPath& surface, const MPoint& p) {
    MPoint closest;
    MFnMesh(surface).getClosestPoint(p, closest, MSpace::kWorld);
    return p.distanceTo(closest);
  }
  static MDagPath meshNamed(const std::string& name) {
    MSelectionList list;
    list.add(name.c_str());
    MDagPath path;
    list.getDagPath(0, path);
    path.extendToShape();
    return path;
  }
  // Places a free point by a click at the world point's pixel.
  static void click(const MPoint& at, Keys keys = kNone) { gesture(keys, pixelOf(at), {}); }
};

// --- The node ----------------------------------------------------------------------------------------------

TEST_F(QuadDrawTest, SetupTakesUpTheNodeByNameAndCleanupLeavesItWithItsPoints) {
  quadDrawContext* context = activateQuadDraw();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(queryStrings("ls -type quadDrawLocator").size(), 1u);
  EXPECT_EQ(queryStrings("ls ktLoomWorksDrawQuadLocator").size(), 1u);
  EXPECT_EQ(context->title(), MString("QuadDraw Tool"));
  EXPECT_EQ(context->timerId != 0, true);
  EXPECT_EQ(context->cameraCallbackId, 0u);
  EXPECT_EQ(context->selectTypeCallbackId, 0u);
  const MPointArray points = pointsOf({MPoint(1, 2, 3), MPoint(-1, 0, 2)});
  setFreePoints(points);
  deactivate();
  EXPECT_EQ(context->timerId, 0u);
  EXPECT_EQ(freePoints(), points);
  activateQuadDraw();
  EXPECT_EQ(queryStrings("ls -type quadDrawLocator").size(), 1u);
  EXPECT_EQ(freePoints(), points);
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(QuadDrawTest, TheFreePointsAreSavedWithTheSceneAndTakenUpAfterOpening) {
  activateQuadDraw();
  const MPointArray points = pointsOf({MPoint(1.25, -2, 3), MPoint(0.1, 0.2, -0.3)});
  setFreePoints(points);
  deactivate();
  const std::string path = (std::filesystem::temp_directory_path() / "quad_draw_points.ma").string();
  setUp("file -rename \"" + path + "\"");
  setUp("file -save -type \"loomScene\"");
  setUp("file -f -new");
  EXPECT_TRUE(queryStrings("ls -type quadDrawLocator").empty());
  setUp("file -f -open \"" + path + "\"");
  activateQuadDraw();
  EXPECT_EQ(queryStrings("ls -type quadDrawLocator").size(), 1u);
  EXPECT_EQ(freePoints(), points);
  std::filesystem::remove(path);
}

TEST_F(QuadDrawTest, AnObjectOfTheNodesNameThatIsNoQuadNodeIsReportedNotReplaced) {
  setUp("createNode transform -n ktLoomWorksDrawQuadLocator");
  quadDrawContext* context = activateQuadDraw();
  EXPECT_FALSE(context->locatorReady);
  EXPECT_TRUE(queryStrings("ls -type quadDrawLocator").empty());
  // A click finds no free-point list: no point and no undo step.
  setUp("flushUndo");
  click(MPoint(0, 0, 0));
  EXPECT_EQ(undoSteps(), 0);
}

TEST_F(QuadDrawTest, LegacyDrawPushesWhatItChangesAndDrawsAQuadOnlyFromFourPoints) {
  activateQuadDraw();
  setUp("loomView -e -renderer legacy");
  struct Case {
    const char* what;
    unsigned points, quad;
    std::vector<std::string> begins;
  };
  const Case cases[] = {
      {"nothing: no GL call", 0, 0, {}},
      {"three points", 3, 0, {"glBegin GL_POINTS"}},
      {"a quad", 0, 4, {"glBegin GL_POLYGON"}},
      {"points and a quad", 2, 4, {"glBegin GL_POINTS", "glBegin GL_POLYGON"}},
      {"three quad points make no face", 0, 3, {}},
  };
  for (const Case& c : cases) {
    MPointArray points, quad;
    for (unsigned i = 0; i < c.points; ++i) points.append(MPoint(i, 0, 0));
    for (unsigned i = 0; i < c.quad; ++i) quad.append(MPoint(i % 2, i / 2, 0));
    setFreePoints(points);
    MFnPointArrayData data;
    MObject value = data.create(quad);
    MPlug(node(), quadDrawLocator::geoPointArray).setValue(value);
    ASSERT_TRUE(M3dView::active3dView().refresh(false, true));
    std::vector<std::string> calls;
    for (const std::string& line : loom::view::glCalls())
      if (line.rfind("glBegin", 0) == 0) calls.push_back(line);
    EXPECT_EQ(calls, c.begins) << c.what;
    if (c.begins.empty()) {
      EXPECT_TRUE(loom::view::glCalls().empty()) << c.what;
      continue;
    }
    const std::vector<std::string> all = loom::view::glCalls();
    // Current, point, enable and stipple state are pushed, so blending and stippling end as they were.
    EXPECT_NE(std::find(all.begin(), all.end(), "glPushAttrib 0x2013"), all.end()) << c.what;
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[all.size() - 3], "glPopAttrib") << c.what;
  }
}

TEST_F(QuadDrawTest, OverrideDrawsTheQuadAsTwoTrianglesAndBoundsHoldEveryPoint) {
  activateQuadDraw();
  struct Case {
    const char* what;
    unsigned quad;
    std::vector<std::string> meshes;
  };
  const Case cases[] = {{"four corners", 4, {"mesh kTriangles 6"}},
                        {"one corner draws no face", 1, {}},
                        {"three corners draw no face", 3, {}}};
  for (const Case& c : cases) {
    MPointArray quad;
    for (unsigned i = 0; i < c.quad; ++i) quad.append(MPoint(20 + i, 30, -40));
    setFreePoints(pointsOf({MPoint(0, 0, 0)}));
    MFnPointArrayData data;
    MObject value = data.create(quad);
    MPlug(node(), quadDrawLocator::geoPointArray).setValue(value);
    ASSERT_TRUE(M3dView::active3dView().refresh(false, true));
    const auto& draws = loom::view::lastOverrideDraws();
    std::vector<std::string> meshes;
    std::vector<std::string> points;
    for (const auto& draw : draws)
      for (const std::string& line : draw.list.describe()) {
        if (line.rfind("mesh", 0) == 0) meshes.push_back(line);
        if (line.rfind("point", 0) == 0) points.push_back(line);
      }
    EXPECT_EQ(meshes, c.meshes) << c.what;
    EXPECT_EQ(points, std::vector<std::string>{"point 0 0 0"}) << c.what;
  }
}

// --- Placing, moving and removing free points --------------------------------------------------------------

TEST_F(QuadDrawTest, ClicksPlacePointsOnTheSlideSurfaceEachOneUndoStep) {
  const MDagPath surface = denseSphere();
  slideSurfacePath = surface;
  toolSettings.enableSlideSoftSelect = true;
  activateQuadDraw();
  setUp("flushUndo");
  const MPoint targets[] = {MPoint(0.5, 0.5, 5), MPoint(-2, 1, 4), MPoint(1.5, -2.5, 3.5)};
  for (unsigned i = 0; i < 3; ++i) {
    const Pixel at = pixelOf(targets[i]);
    MPoint expected;
    ASSERT_TRUE(surfaceUnder(surface, at, expected));
    gesture(kNone, at, {});
    const MPointArray points = freePoints();
    ASSERT_EQ(points.length(), i + 1);
    // On the surface under the cursor: the very hit of the cursor's ray.
    EXPECT_LT(points[i].distanceTo(expected), 1e-5) << i;
    EXPECT_LT(distanceToSurface(surface, points[i]), 1e-5) << i;
    EXPECT_EQ(undoSteps(), static_cast<int>(i + 1));
  }
  const MPointArray placed = freePoints();
  setUp("undo");
  EXPECT_EQ(freePoints().length(), 2u);
  setUp("redo");
  EXPECT_EQ(freePoints(), placed);
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(QuadDrawTest, WithoutASurfaceAPointGoesToTheDepthOfTheNearestCandidate) {
  activateQuadDraw();
  clearHilite();
  // No candidate: 40 units along the cursor's ray.
  const Pixel first{100, 100};
  gesture(kNone, first, {});
  MPoint nearPoint;
  MVector direction;
  ASSERT_EQ(freePoints().length(), 1u);
  const MPoint p0 = freePoints()[0];
  M3dView::active3dView().viewToWorld(first.x, first.y, nearPoint, direction);
  EXPECT_NEAR(p0.distanceTo(nearPoint), 40.0, 1e-6);
  // Next to it: at its depth.
  setFreePoints(pointsOf({MPoint(0, 0, 0)}));
  gesture(kNone, offset(pixelOf(MPoint(0, 0, 0)), 30, 0), {});
  ASSERT_EQ(freePoints().length(), 2u);
  EXPECT_NEAR(freePoints()[1].z, 0.0, 0.2);
}

TEST_F(QuadDrawTest, CtrlMovesShiftCtrlDeletesAndNothingElseChangesThePoints) {
  activateQuadDraw();
  clearHilite();
  const MPointArray start = pointsOf({MPoint(-2, 0, 0), MPoint(2, 0, 0), MPoint(0, 2, 0)});
  struct Case {
    const char* what;
    Keys keys;
    MPoint press;  // world point whose pixel (plus dx) is pressed
    int dx;
    std::vector<Pixel> drags;  // offsets from the press
    const char* button;
    int removed;  // index of the point gone from its place, -1 none
    bool moved;   // it came back at the release's place
  };
  const Case cases[] = {
      {"Ctrl drag moves the nearest point", kCtrl, MPoint(2, 0, 0), 5, {{0, 10}, {0, 30}}, "left", 1, true},
      {"Ctrl click leaves it where it was", kCtrl, MPoint(2, 0, 0), 5, {}, "left", -1, false},
      {"Ctrl press farther than 20 pixels", kCtrl, MPoint(2, 0, 0), 25, {{0, 30}}, "left", -1, false},
      {"Shift+Ctrl click deletes", kShiftCtrl, MPoint(0, 2, 0), 3, {}, "left", 2, false},
      {"Shift+Ctrl drag deletes only", kShiftCtrl, MPoint(-2, 0, 0), 0, {{10, 10}}, "left", 0, false},
      {"middle button", kNone, MPoint(2, 0, 0), 0, {{10, 10}}, "middle", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setFreePoints(start);
    setUp("flushUndo");
    const Pixel press = offset(pixelOf(c.press), c.dx, 0);
    std::vector<Pixel> drags;
    for (const Pixel& d : c.drags) drags.push_back(offset(press, d.x, d.y));
    gesture(c.keys, press, drags, c.button);
    const MPointArray after = freePoints();
    const bool changed = c.removed >= 0;
    EXPECT_EQ(undoSteps(), changed ? 1 : 0);
    if (!changed) {
      EXPECT_EQ(after, start);
      continue;
    }
    ASSERT_EQ(after.length(), c.moved ? 3u : 2u);
    MPointArray kept = start;
    kept.remove(static_cast<unsigned>(c.removed));
    for (unsigned i = 0; i < kept.length(); ++i) EXPECT_EQ(after[i], kept[i]);
    if (c.moved) {
      // At the release's pixel, at the depth of the nearest candidate (all lie at z = 0).
      const Pixel landed = pixelOf(after[2]);
      EXPECT_LE(std::abs(landed.x - drags.back().x), 1);
      EXPECT_LE(std::abs(landed.y - drags.back().y), 1);
      EXPECT_NEAR(after[2].z, 0.0, 0.2);
    }
    setUp("undo");
    EXPECT_EQ(freePoints(), start);
    setUp("redo");
    EXPECT_EQ(freePoints(), after);
  }
}

// --- The proposed quad -------------------------------------------------------------------------------------

TEST_F(QuadDrawTest, ShiftProposesTheFourNearestCandidatesCounterClockwiseFromTheNearest) {
  activateQuadDraw();
  clearHilite();
  const MPoint a(-2, -2, 0), b(2, -2, 0), c(2, 2, 0), d(-2, 2, 0), far(8, 8, 0);
  struct Case {
    const char* what;
    MPointArray points;
    MPoint near;  // the cursor goes a little inside of it
    MPointArray quad;
  };
  const Case cases[] = {
      {"from a", pointsOf({a, b, c, d}), a, pointsOf({a, b, c, d})},
      {"from c, listed in another order", pointsOf({d, c, a, b}), c, pointsOf({c, d, a, b})},
      {"a fifth point far away is left out", pointsOf({far, b, d, a, c}), b, pointsOf({b, c, d, a})},
      {"three candidates propose nothing", pointsOf({a, b, c}), a, MPointArray()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    clearHilite();  // a commit made the last quad a mesh and hilited it
    setFreePoints(k.points);
    const Pixel at = pixelOf(MPoint(k.near.x * 0.8, k.near.y * 0.8, 0));
    mouse("press", at, kShift);
    EXPECT_EQ(proposedQuad(), k.quad);
    // The release clears it: with no hilited mesh and no quad, nothing is committed.
    mouse("release", at, kShift);
    EXPECT_EQ(proposedQuad().length(), 0u);
  }
}

// --- The commit --------------------------------------------------------------------------------------------

// The core road: four points on the surface become a new mesh, the next two and two of its border vertices
// a second quad appended to it, each commit one undo step that also gives the points back.
TEST_F(QuadDrawTest, QuadsOnTheSurfaceMakeANewMeshAndAreAppendedToIt) {
  const MDagPath surface = denseSphere();
  slideSurfacePath = surface;
  toolSettings.enableSlideSoftSelect = true;
  activateQuadDraw();
  clearHilite();
  for (const MPoint& p : {MPoint(-1, -1, 5), MPoint(1, -1, 5), MPoint(1, 1, 5), MPoint(-1, 1, 5)}) click(p);
  ASSERT_EQ(freePoints().length(), 4u);
  const MPointArray corners = freePoints();
  setUp("flushUndo");
  const Pixel centre = pixelOf(MPoint(-0.8, -0.8, 5));
  gesture(kShift, centre, {});
  EXPECT_EQ(undoSteps(), 1);
  EXPECT_EQ(freePoints().length(), 0u);
  const std::vector<std::string> hilited = queryStrings("ls -hl");
  ASSERT_EQ(hilited.size(), 1u);
  const MDagPath retopo = meshNamed(hilited[0]);
  MFnMesh mesh(retopo);
  ASSERT_EQ(mesh.numPolygons(), 1);
  ASSERT_EQ(mesh.numVertices(), 4);
  // The corners are the free points, in the proposed order: each on the surface.
  const MPointArray made = worldPoints(retopo);
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_LT(distanceToSurface(surface, made[i]), 1e-5) << i;
    EXPECT_TRUE(std::any_of(&corners[0], &corners[0] + 4,
                            [&](const MPoint& c) { return c.distanceTo(made[i]) < 1e-5; }))
        << i;
  }

  // Two more points to the right: the quad takes the mesh's two right border vertices.
  for (const MPoint& p : {MPoint(3, -1, 4), MPoint(3, 1, 4)}) click(p);
  ASSERT_EQ(freePoints().length(), 2u);
  setUp("flushUndo");
  gesture(kShift, pixelOf(MPoint(2, 0, 4.5)), {});
  EXPECT_EQ(undoSteps(), 1);
  ASSERT_EQ(mesh.numPolygons(), 2);
  EXPECT_EQ(mesh.numVertices(), 6);  // no vertex doubled: two corners were the border's
  EXPECT_EQ(mesh.numEdges(), 7);
  EXPECT_EQ(freePoints().length(), 0u);
  const MPointArray all = worldPoints(retopo);
  for (unsigned i = 0; i < all.length(); ++i) EXPECT_LT(distanceToSurface(surface, all[i]), 1e-5) << i;

  setUp("undo");
  EXPECT_EQ(mesh.numPolygons(), 1);
  EXPECT_EQ(freePoints().length(), 2u);
  setUp("redo");
  EXPECT_EQ(mesh.numPolygons(), 2);
  EXPECT_EQ(freePoints().length(), 0u);
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(QuadDrawTest, AShiftReleaseWithNoQuadOrAFailedCommandKeepsThePoints) {
  activateQuadDraw();
  clearHilite();
  setFreePoints(pointsOf({MPoint(-2, -2, 0), MPoint(2, -2, 0), MPoint(2, 2, 0)}));
  setUp("flushUndo");
  const Pixel at = pixelOf(MPoint(0, 0, 0));
  gesture(kShift, at, {});
  EXPECT_EQ(freePoints().length(), 3u);
  EXPECT_EQ(undoSteps(), 0);
  EXPECT_TRUE(queryStrings("ls -type mesh").empty());
  EXPECT_TRUE(errors().empty()) << lastError();

  // A hilited object that is no mesh: the append fails, the points stay, no step is recorded.
  setUp("createNode transform -n notAMesh");
  setFreePoints(pointsOf({MPoint(-2, -2, 0), MPoint(2, -2, 0), MPoint(2, 2, 0), MPoint(-2, 2, 0)}));
  MSelectionList notMesh;
  notMesh.add("notAMesh");
  MGlobal::setHiliteList(notMesh);
  gesture(kShift, at, {});
  EXPECT_EQ(freePoints().length(), 4u);
  EXPECT_EQ(undoSteps(), 0);
}

TEST_F(QuadDrawTest, MirroredQuadsEndAsOneMeshWithExactHalves) {
  activateQuadDraw();
  clearHilite();
  toolSettings.mirror = true;
  toolSettings.mirrorAxis = 0;
  toolSettings.mirrorSpace = 0;
  // A quad touching the mirror plane: its mirror half welds to it along x = 0.
  setFreePoints(pointsOf({MPoint(0, -1, 0), MPoint(2, -1, 0), MPoint(2, 1, 0), MPoint(0, 1, 0)}));
  gesture(kShift, pixelOf(MPoint(1.8, 0.8, 0)), {});
  const std::vector<std::string> hilited = queryStrings("ls -hl");
  ASSERT_EQ(hilited.size(), 1u);
  const MDagPath retopo = meshNamed(hilited[0]);
  MFnMesh mesh(retopo);
  EXPECT_EQ(mesh.numPolygons(), 2);
  EXPECT_EQ(mesh.numVertices(), 6);

  // Appended with the mirror: two free points and the right border; the left face lands on the left border.
  setFreePoints(pointsOf({MPoint(4, -1, 0), MPoint(4, 1, 0)}));
  setUp("flushUndo");
  gesture(kShift, pixelOf(MPoint(3, 0.2, 0)), {});
  EXPECT_EQ(undoSteps(), 1);
  EXPECT_EQ(mesh.numPolygons(), 4);
  EXPECT_EQ(mesh.numVertices(), 10);
  const MPointArray all = worldPoints(retopo);
  // Every vertex has its exact mirror among them.
  for (unsigned i = 0; i < all.length(); ++i) {
    const MPoint mirrored(-all[i].x, all[i].y, all[i].z);
    EXPECT_TRUE(std::any_of(&all[0], &all[0] + all.length(), [&](const MPoint& p) { return p == mirrored; })) << i;
  }
  setUp("undo");
  EXPECT_EQ(mesh.numPolygons(), 2);
  EXPECT_EQ(freePoints().length(), 2u);
}

TEST_F(QuadDrawTest, SceneUnitsGiveTheSameWorldQuad) {
  const MPointArray corners = pointsOf({MPoint(-1, -1, 0), MPoint(1, -1, 0), MPoint(1, 1, 0), MPoint(-1, 1, 0)});
  std::vector<MPointArray> results;
  for (const char* unit : {"cm", "m", "mm"}) {
    SCOPED_TRACE(unit);
    freshScene();
    activateQuadDraw();
    clearHilite();
    setUp(std::string("currentUnit -l ") + unit);
    // A first quad makes the mesh, a second is appended to it.
    setFreePoints(corners);
    gesture(kShift, pixelOf(MPoint(-0.8, -0.8, 0)), {});
    setFreePoints(pointsOf({MPoint(3, -1, 0), MPoint(3, 1, 0)}));
    gesture(kShift, pixelOf(MPoint(2, 0, 0)), {});
    const std::vector<std::string> hilited = queryStrings("ls -hl");
    ASSERT_EQ(hilited.size(), 1u);
    const MDagPath retopo = meshNamed(hilited[0]);
    EXPECT_EQ(MFnMesh(retopo).numPolygons(), 2);
    results.push_back(worldPoints(retopo));
    setUp("currentUnit -l cm");
  }
  ASSERT_EQ(results.size(), 3u);
  for (unsigned r = 1; r < 3; ++r) {
    ASSERT_EQ(results[r].length(), results[0].length());
    for (unsigned i = 0; i < results[0].length(); ++i) EXPECT_LT(results[r][i].distanceTo(results[0][i]), 1e-5);
  }
}

// --- Candidates from the hilited mesh, and the hover -------------------------------------------------------

TEST_F(QuadDrawTest, AQuadRepeatingAFaceOfTheMeshIsNotProposed) {
  makeMesh(gridDesc(1), "quad");  // one face, corners at +-0.5
  activateQuadDraw();
  hiliteForStrokes("quad");
  toolSettings.ignoreQuadDrawBackface = false;
  struct Case {
    const char* what;
    MPointArray points;
    MPoint cursor;
    bool proposed;
  };
  const Case cases[] = {
      // The four corners of the face under the cursor: the face is there already.
      {"the face under the cursor", MPointArray(), MPoint(0.2, 0.2, 0), false},
      // Two of its corners and two free points outside: a new quad.
      {"beside it", pointsOf({MPoint(1.5, -0.5, 0), MPoint(1.5, 0.5, 0)}), MPoint(0.8, 0, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setFreePoints(c.points);
    const Pixel at = pixelOf(c.cursor);
    mouse("press", at, kShift);
    EXPECT_EQ(proposedQuad().length(), c.proposed ? 4u : 0u);
    mouse("release", at, kShift);
  }
}

TEST_F(QuadDrawTest, TheBackFaceFilterDropsBorderVerticesFacingAway) {
  // A grid whose normals face away from the camera (its faces wound the other way round).
  MeshDesc desc = gridDesc(2);
  for (auto& face : desc.faces) std::reverse(face.begin(), face.end());
  makeMesh(desc, "back");
  quadDrawContext* context = activateQuadDraw();
  hiliteForStrokes("back");
  setFreePoints(pointsOf({MPoint(5, 5, 0)}));
  // Filtered first: with one candidate nothing is committed that would change the border.
  for (bool ignore : {true, false}) {
    toolSettings.ignoreQuadDrawBackface = ignore;
    mouse("press", pixelOf(MPoint(0.5, 0.5, 0)), kShift);
    EXPECT_EQ(context->getCandidates().length(), ignore ? 1u : 9u) << ignore;
    mouse("release", pixelOf(MPoint(0.5, 0.5, 0)), kShift);
  }
}

TEST_F(QuadDrawTest, HoverProposesAQuadWhileAMeshIsHilitedAndFollowsItsChanges) {
  const MDagPath grid = makeMesh(gridDesc(2), "grid");
  quadDrawContext* context = activateQuadDraw();
  toolSettings.ignoreQuadDrawBackface = false;
  setFreePoints(pointsOf({MPoint(2, 0, 0), MPoint(2, 1, 0)}));
  clearHilite();
  hoverAt(*context, pixelOf(MPoint(1.2, 0.6, 0)));
  EXPECT_EQ(proposedQuad().length(), 0u);  // nothing hilited: only Shift proposes

  hiliteForStrokes("grid");
  hoverAt(*context, pixelOf(MPoint(1.2, 0.6, 0)));
  const MPointArray quad = proposedQuad();
  ASSERT_EQ(quad.length(), 4u);
  EXPECT_TRUE(std::any_of(&quad[0], &quad[0] + 4, [](const MPoint& p) { return p == MPoint(1, 1, 0); }));

  // The mesh's corner moves: the next tick proposes the quad on its new place.
  MFnMesh(grid).setPoint(8, MPoint(1, 1.5, 0), MSpace::kWorld);
  hoverAt(*context, pixelOf(MPoint(1.2, 0.6, 0)));
  const MPointArray moved = proposedQuad();
  ASSERT_EQ(moved.length(), 4u);
  EXPECT_TRUE(std::any_of(&moved[0], &moved[0] + 4, [](const MPoint& p) { return p == MPoint(1, 1.5, 0); }));

  // So does the whole mesh, moved by its transform.
  setUp("move -r 0 0 1 grid");
  hoverAt(*context, pixelOf(MPoint(1.2, 0.6, 1)));
  const MPointArray lifted = proposedQuad();
  ASSERT_EQ(lifted.length(), 4u);
  EXPECT_TRUE(std::any_of(&lifted[0], &lifted[0] + 4, [](const MPoint& p) { return p == MPoint(1, 1.5, 1); }));
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(QuadDrawTest, UndoAfterTheNodeWasDeletedChangesNothing) {
  activateQuadDraw();
  clearHilite();
  setUp("flushUndo");
  click(MPoint(0, 0, 0));
  ASSERT_EQ(undoSteps(), 1);
  ASSERT_TRUE(MGlobal::executeCommand("delete ktLoomWorksDrawQuadLocator", false, false));
  EXPECT_TRUE(MGlobal::executeCommand("undo", false, false)) << lastError();
  EXPECT_TRUE(queryStrings("ls -type quadDrawLocator").empty());
}

// Over a long list of candidates only those the view's matrices put near the cursor are measured through
// the view: the four found must be those a search through every candidate finds, also when the camera
// has moved since the view's last draw (its matrices then being stale).
TEST_F(QuadDrawTest, TheNearestFourOfManyCandidatesAreThoseOfAFullSearch) {
  makeMesh(gridDesc(16), "grid");  // 64 border vertices, all in the view
  quadDrawContext* context = activateQuadDraw();
  hiliteForStrokes("grid");
  MPointArray scattered;  // and free points between them, some in front of the grid, some behind
  for (int i = 0; i < 20; ++i) scattered.append(MPoint((i * 7 % 15) - 7.2, (i * 11 % 13) - 6.1, (i % 5) - 2.0));
  setFreePoints(scattered);
  toolSettings.ignoreQuadDrawBackface = false;
  const Pixel cursors[] = {{100, 100}, {30, 170}, {160, 45}, {5, 5}, {199, 120}};
  for (const char* camera : {"as drawn", "moved since the last draw"}) {
    SCOPED_TRACE(camera);
    if (std::string(camera) != "as drawn") {
      M3dView::active3dView().refresh(false, true);
      setUp("move -r 0.7 -0.4 3 persp");
    }
    for (const Pixel& at : cursors) {
      SCOPED_TRACE(std::to_string(at.x) + " " + std::to_string(at.y));
      context->view = M3dView::active3dView();
      context->beginGesture();
      context->cursorX = at.x;
      context->cursorY = at.y;
      const MPointArray candidates = context->getCandidates();
      ASSERT_EQ(candidates.length(), 84u);
      // Every candidate through the view: the four smallest distances, the earlier first on ties.
      std::vector<std::pair<float, unsigned>> measured;
      for (unsigned i = 0; i < candidates.length(); ++i) {
        short x = 0, y = 0;
        if (!M3dView::active3dView().worldToView(candidates[i], x, y)) continue;
        const int dx = x - at.x, dy = y - at.y;
        measured.emplace_back(std::sqrt(static_cast<float>(dx * dx + dy * dy)), i);
      }
      std::stable_sort(measured.begin(), measured.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      MPointArray four;
      short px[4], py[4];
      ASSERT_TRUE(context->nearestFour(candidates, four, px, py));
      for (unsigned s = 0; s < 4; ++s) EXPECT_EQ(four[s], candidates[measured[s].second]) << s;
    }
  }
}
