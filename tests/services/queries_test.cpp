// Mesh and selection queries: hit refinement and mirroring, pins, the component pick type, ordering by
// angle, and the view-ray helpers against the perspective view.
#include <cmath>

#include <maya/M3dView.h>
#include <maya/MDGModifier.h>
#include <maya/MFnCamera.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPointArray.h>

#include "core/mathHelper.h"
#include "core/polyHelper.h"
#include "services_fixture.h"
#include "shapes.h"

namespace {

// The ASSERTs here end only this helper on failure; the calling test keeps running, with the
// attribute missing or unset.
void addIntArrayAttribute(const MObject& node, const char* longName, const char* shortName, const std::vector<int>& ids) {
  MFnTypedAttribute typed;
  MObject attribute = typed.create(longName, shortName, MFnData::kIntArray);
  MFnDependencyNode fn(node);
  ASSERT_TRUE(fn.addAttribute(attribute));
  MIntArray values;
  for (int id : ids) values.append(id);
  MFnIntArrayData data;
  MObject stored = data.create(values);
  ASSERT_TRUE(fn.findPlug(longName, true).setValue(stored));
}

void expectPoint(const MPoint& actual, const MPoint& expected, double tolerance = 1e-6) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST_F(ServicesTest, ResolveHitMovesOntoTheComponentKeepingTheDepth) {
  const MDagPath grid = makeMesh(gridSpec(2, 2));  // vertex (i, j) at (i, 0, j) is j * 3 + i
  // For a hit at (0.4, 0, 0.3): a vertex hit snaps to vertex 0 at the origin, a face hit stays
  // where it is in face 0, and an edge hit moves to (0.5, 0, 0), the midpoint of edge 0-1, whose
  // id is looked up because -1 marks it.
  const struct {
    int type, index;
    MPoint point;
  } cases[] = {{1, 0, MPoint(0, 0, 0)}, {2, 0, MPoint(0.4, 0, 0.3)}, {3, -1, MPoint(0.5, 0, 0)}};
  for (const auto& c : cases) {
    rayIntersectionData hit;
    hit.meshPath = grid;
    hit.distance = 0.375;
    hit.componentType = c.type;
    hit.hitPoint = MPoint(0.4, 0, 0.3);
    polyHelper::resolveHitComponent(hit);
    const int expected = c.index >= 0 ? c.index : edgeBetween(grid, 0, 1);
    EXPECT_EQ(hit.componentIndex, expected) << c.type;
    expectPoint(hit.hitPoint, c.point);
    EXPECT_EQ(hit.distance, 0.375);
    // One vertex for a vertex hit, a face's four corners, an edge's two ends.
    EXPECT_EQ(polyHelper::getHitVertices(hit).length(), c.type == 1 ? 1u : c.type == 2 ? 4u : 2u);
  }
}

// A stroke resolves its mirrored hit on every step: through the accelerator the picks keep on the mesh,
// with the answers a search of every face gives, also for points exactly between faces (the mirror of a
// hit on the centre line lands there).
TEST_F(ServicesTest, ResolveHitGoesThroughTheAcceleratorWithTheSameAnswers) {
  const MDagPath grid = makeMesh(gridSpec(4, 4, -2.0));  // x from -2 to 2, z from 0 to 4
  MFnMesh mesh(grid);
  // Freeing the accelerator first lets the last check show that resolveHitComponent built one
  // itself.
  mesh.freeCachedIntersectionAccelerator();
  ASSERT_EQ(mesh.cachedIntersectionAcceleratorInfo().length(), 0u);
  // Half-unit steps put many samples on face borders and corners, where several faces are equally
  // close; the face chosen must match getClosestPoint's.
  for (int j = 0; j <= 8; ++j)
    for (int i = 0; i <= 8; ++i) {
      const MPoint point(-2.0 + 0.5 * i, 0.0, 0.5 * j);
      MPoint closest;
      int face = -1;
      ASSERT_TRUE(mesh.getClosestPoint(point, closest, MSpace::kWorld, &face));  // every face tried
      rayIntersectionData hit;
      hit.meshPath = grid;
      hit.componentType = 2;
      hit.hitPoint = point;
      polyHelper::resolveHitComponent(hit);
      EXPECT_EQ(hit.componentIndex, face) << i << " " << j;
      expectPoint(hit.hitPoint, closest);
    }
  EXPECT_NE(mesh.cachedIntersectionAcceleratorInfo().length(), 0u) << "resolved through the accelerator";
}

TEST_F(ServicesTest, MirrorInObjectSpaceFollowsTheMeshsOwnPlane) {
  const MDagPath grid = makeMesh(gridSpec(2, 2, -1.0));  // x from -1 to 1
  // The 90 degree turn about Y makes the mesh's own mirror plane differ from the world's.
  run("setAttr " + std::string(MFnDependencyNode(grid.transform()).name().asChar()) + ".ry 90");
  rayIntersectionData hit;
  hit.meshPath = grid;
  hit.componentType = 1;
  hit.hitPoint = MPoint(0.6, 0, 0.3) * grid.inclusiveMatrix();
  const rayIntersectionData own = polyHelper::mirrorHit(hit, 0, 0);
  const rayIntersectionData world = polyHelper::mirrorHit(hit, 0, 1);
  EXPECT_EQ(own.componentIndex, 0);  // object (-1, 0, 0)
  expectPoint(own.hitPoint, MPoint(-1, 0, 0) * grid.inclusiveMatrix());
  EXPECT_EQ(world.componentIndex, 2);  // object (1, 0, 0)

  const MDagPath flat = makeMesh(gridSpec(2, 2, -1.0));
  const MSelectionList all = componentList(flat, MFn::kMeshEdgeComponent, {});
  MSelectionList whole;
  whole.add(flat);
  // With the whole mesh as the selection, the mirror of edge 2-5 is edge 0-3.
  EXPECT_EQ(polyHelper::getMirrorEdge(whole, edgeBetween(flat, 2, 5), 0, 1), edgeBetween(flat, 0, 3));
  EXPECT_EQ(polyHelper::getMirrorEdge(all, edgeBetween(flat, 2, 5), 0, 1), 0);  // no edges to choose from
}

TEST_F(ServicesTest, PinsCountOnlyWhileConnected) {
  run("polyCube -ch 0 -n box");
  run("createNode transform -n sink");
  MDagPath box = pathOf("boxShape");
  // 99 and -2 lie outside the cube's eight vertex ids.
  addIntArrayAttribute(box.node(), "ktPinnedVertexArray", "ktparr", {1, 6, 99, -2});
  // While the attribute feeds nothing, no pins are counted and the mask stays all zero.
  EXPECT_EQ(polyHelper::getPinnedIds(box).length(), 0u);
  MFnMesh fn(box);
  // With nullptr as the previous mask a new one is returned; the caller frees the last one with
  // delete[].
  unsigned char* mask = polyHelper::getPinnedVertexMask(nullptr, box, fn);
  for (int v = 0; v < 8; ++v) EXPECT_EQ(mask[v], 0) << v;

  addIntArrayAttribute(nodeOf("sink"), "pins", "pins", {});
  MDGModifier link;
  link.connect(plugOf("boxShape", "ktparr"), plugOf("sink", "pins"));
  ASSERT_TRUE(link.doIt());
  // Once the attribute feeds a plug, the ids come back as stored, out-of-range ones included.
  EXPECT_EQ(asVector(polyHelper::getPinnedIds(box)), (std::vector<int>{1, 6, 99, -2}));
  mask = polyHelper::getPinnedVertexMask(mask, box, fn);  // frees the previous mask
  // The mask marks only the in-range ids 1 and 6.
  for (int v = 0; v < 8; ++v) EXPECT_EQ(mask[v], v == 1 || v == 6 ? 1 : 0) << v;
  delete[] mask;

  // The pinned points of the objects the interface script names; a name without pins is reported.
  run("polyCube -ch 0 -n plain");
  // getPinnedPoints takes object names from this global procedure; only box contributes points,
  // its vertices 1 and 6 in world space.
  run("global proc string[] getPinnedObjects_ZENK_Proc() { return {\"box\", \"nothing\", \"plain\"}; }");
  const MPointArray points = polyHelper::getPinnedPoints();
  MPointArray world;
  fn.getPoints(world, MSpace::kWorld);
  ASSERT_EQ(points.length(), 2u);
  expectPoint(points[0], world[1]);
  expectPoint(points[1], world[6]);
  EXPECT_TRUE(logged("cannot find ktparr attribute"));
}

TEST_F(ServicesTest, ComponentSelectTypePrefersEdgesThenFaces) {
  const struct {
    const char* setup;
    int expected;
  } cases[] = {
      {"selectMode -component; selectType -v 1 -eg 1 -fc 0", 1},
      {"selectMode -component; selectType -v 1 -eg 0 -fc 0", 0},
      {"selectMode -component; selectType -v 1 -eg 0 -fc 1", 2},
      {"selectMode -component; selectType -v 0 -eg 0 -fc 0", 3},
      {"selectMode -object; selectType -ocm -v 0 -eg 0 -fc 1", 2},
      {"selectMode -object; selectType -ocm -v 1 -eg 1 -fc 1", 1},
  };
  // Enabled edges win even with vertices on (1); vertices alone give 0, faces without edges 2,
  // nothing enabled 3; in object mode the -ocm mask is read the same way.
  for (const auto& c : cases) {
    run(c.setup);
    EXPECT_EQ(polyHelper::getComponentSelectType(), c.expected) << c.setup;
  }
}

TEST_F(ServicesTest, OrderByAngleSortsPositionsAndAlwaysEnds) {
  const MMatrix identity;
  MIntArray ids;
  MPointArray points;
  for (const MPoint& p : {MPoint(-1, 0, 0), MPoint(0, 1, 0), MPoint(0, -1, 0), MPoint(1, 0, 0)}) {
    ids.append(static_cast<int>(ids.length()) + 10);
    points.append(p);
  }
  // The result holds positions in the input arrays, not the ids 10 to 13: from the start point on
  // +Y it runs +Y, +X, -Y, -X.
  EXPECT_EQ(asVector(polyHelper::orderByAngle(ids, points, MPoint(0, 2, 0), MPoint(0, 0, 0), identity)),
            (std::vector<int>{1, 3, 2, 0}));
  // Equal angles: the later position first. A point at the centre has no angle and must not stall.
  points.append(MPoint(2, 0, 0));
  points.append(MPoint(0, 0, 0));
  ids.append(20);
  ids.append(21);
  const std::vector<int> order =
      asVector(polyHelper::orderByAngle(ids, points, MPoint(0, 2, 0), MPoint(0, 0, 0), identity));
  ASSERT_EQ(order.size(), 6u);
  // Each of the six positions appears exactly once, so the centre point is placed somewhere and
  // the ordering ends.
  EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 6u);
  const auto at = [&order](int position) { return std::find(order.begin(), order.end(), position) - order.begin(); };
  // (2, 0, 0) at position 4 has the same angle as (1, 0, 0) at position 3 and must come first.
  EXPECT_LT(at(4), at(3));
  // The frame of the circle command puts the start point on +Y.
  const MMatrix frame = mathHelper::frameMatrix(MPoint(5, 5, 5), MVector(0, 0, 1), MVector(0, 1, 0));
  MPointArray shifted;
  // The first four points moved by (5, 5) into the plane z = 5, around the centre (5, 5, 5).
  for (unsigned int k = 0; k < 4; ++k) shifted.append(MPoint(points[k].x + 5, points[k].y + 5, 5));
  MIntArray four;
  for (int k = 0; k < 4; ++k) four.append(k);
  EXPECT_EQ(polyHelper::orderByAngle(four, shifted, MPoint(5, 7, 5), MPoint(5, 5, 5), frame).length(), 4u);
  // Mismatched lengths: the ids come back as they were.
  EXPECT_EQ(asVector(polyHelper::orderByAngle(ids, MPointArray(), MPoint(), MPoint(), identity)), asVector(ids));
}

TEST_F(ServicesTest, EdgeListVerticesAndSelectionCentre) {
  const MDagPath grid = makeMesh(gridSpec(2, 2));
  MIntArray edges;
  edges.append(edgeBetween(grid, 4, 5));
  edges.append(edgeBetween(grid, 5, 8));
  // The vertices of edges 4-5 and 5-8, each listed once.
  EXPECT_EQ(asVector(polyHelper::getEdgeListVertices(edges, grid)), (std::vector<int>{4, 5, 8}));
  const MSelectionList faces = componentList(grid, MFn::kMeshPolygonComponent, {0, 3});
  // The expected (1, 0, 1) is the mean of the two face centres.
  expectPoint(polyHelper::getSelectionCenter(faces), MPoint(1, 0, 1));
  const MSelectionList pickedEdges = componentList(grid, MFn::kMeshEdgeComponent, asVector(edges));
  EXPECT_EQ(polyHelper::countSelectedEdges(pickedEdges), 2);
  expectPoint(polyHelper::getSelectionCenter(pickedEdges), MPoint(1.75, 0, 1.25));  // the two midpoints
  // Vertex 4 at (1, 0, 1) is interior, so it has four edges.
  EXPECT_EQ(polyHelper::getVertexEdges(4, grid).length(), 4u);
  EXPECT_EQ(polyHelper::countSelectedEdges(MSelectionList()), 0);
}

TEST_F(ServicesTest, ViewRaysTiePixelsToDepths) {
  M3dView view = M3dView::active3dView();
  MDagPath cameraPath;
  ASSERT_TRUE(view.getCamera(cameraPath));
  MFnCamera camera(cameraPath);
  // Places the camera 20 units above the origin, looking straight down with -Z as up, keeping its
  // field of view and aspect ratio.
  camera.set(MPoint(0, 20, 0), MVector(0, -1, 0), MVector(0, 0, -1), camera.horizontalFieldOfView(),
             camera.aspectRatio());
  // A pixel off the view centre, so its ray is not the camera axis.
  const short x = static_cast<short>(view.portWidth() / 2 + 7);
  const short y = static_cast<short>(view.portHeight() / 2 - 5);
  MPoint nearPoint, farPoint;
  view.viewToWorld(x, y, nearPoint, farPoint);
  // viewDepthRatio is the fraction of the way from the pixel ray's near point to its far point:
  // about 0 just past the near point, 0.25 a quarter of the way along.
  EXPECT_NEAR(polyHelper::viewDepthRatio(view, nearPoint + (farPoint - nearPoint) * 1e-4), 0.0, 1e-3);
  EXPECT_NEAR(polyHelper::viewDepthRatio(view, nearPoint + (farPoint - nearPoint) * 0.25), 0.25, 1e-6);
  EXPECT_NEAR(polyHelper::viewRayPoint(view, x, y).distanceTo(nearPoint), 40.0, 1e-9);
  const MPoint reference = nearPoint + (farPoint - nearPoint) * 0.1;
  // The point seen 30 pixels further right, placed at the same depth ratio as the reference.
  const MPoint moved = polyHelper::viewPointAtDepthOf(view, x + 30, y, reference);
  EXPECT_NEAR(polyHelper::viewDepthRatio(view, moved), 0.1, 1e-3);

  // The edge whose centre projects nearest to the cursor, and the nearer end of an edge.
  const MDagPath grid = makeMesh(gridSpec(2, 2));
  const int target = edgeBetween(grid, 4, 5);
  short cx = 0, cy = 0;
  view.worldToView(MPoint(1.5, 0, 1), cx, cy);
  MSelectionList whole;
  whole.add(grid);
  // The cursor sits on the projected midpoint of edge 4-5, at (1.5, 0, 1).
  EXPECT_EQ(polyHelper::closestSelectedEdgeToCursor(cx, cy, view, whole), target);
  MFnMesh fn(grid);
  EXPECT_EQ(polyHelper::closerEdgeEndToCursor(cx, cy, view, 4, 5, fn), 4);  // halfway: the first end
  view.worldToView(MPoint(1.8, 0, 1), cx, cy);
  // At x = 1.8 the cursor is nearer vertex 5 at (2, 0, 1).
  EXPECT_EQ(polyHelper::closerEdgeEndToCursor(cx, cy, view, 4, 5, fn), 5);

  // Centre of interest: the eye moves onto the target's pixel ray, looking the same way.
  const MPoint targetPoint(1, 0, 1);
  // The target lies below the camera, so the eye moves until the target is on its pixel ray; the
  // view direction stays the same and the centre of interest becomes the eye-to-target distance.
  ASSERT_TRUE(polyHelper::setCenterOfInterest(view, targetPoint));
  const MPoint eye = camera.eyePoint(MSpace::kWorld);
  const MVector direction = camera.viewDirection(MSpace::kWorld);
  expectPoint(MPoint(direction.x, direction.y, direction.z), MPoint(0, -1, 0));
  EXPECT_NEAR(camera.centerOfInterest(), eye.distanceTo(targetPoint), 1e-6);
  EXPECT_FALSE(polyHelper::setCenterOfInterest(view, MPoint(0, 100, 0)));  // behind the camera
  // A refused call leaves the eye where it was.
  expectPoint(camera.eyePoint(MSpace::kWorld), eye);
}
