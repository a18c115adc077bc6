#include <functional>
#include <tuple>
#include <vector>

#include <maya/MDGModifier.h>
#include <maya/MEulerRotation.h>
#include <maya/MFnMeshData.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MPlug.h>

#include "api/call_faults.h"
#include "api_fixture.h"
#include "dg/mesh_shape.h"

namespace {

// Compares component by component, each within `tolerance`, so small float rounding in transformed
// points passes.
void expectNear(const MPoint& a, const MPoint& b, double tolerance = 1e-5) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

class MeshFnTest : public ApiTest {
 protected:
  // A mesh with history: a new mesh, `cube`, whose inMesh the mesh `source` feeds, made an intermediate
  // object. False when the connection could not be made.
  static bool feedNewMeshFrom(const MObject& source, MObject& cube) {
    MFnDagNode(shapeOf(source)).setIntermediateObject(true);
    // Creating a mesh with no parent returns its new transform, which is why the helper reaches
    // the shape through shapeOf.
    cube = MFnDagNode().create("mesh");
    MDGModifier modifier;
    modifier.connect(MFnDependencyNode(shapeOf(source)).findPlug("outMesh"),
                     MFnDependencyNode(shapeOf(cube)).findPlug("inMesh"));
    // Fails when the connection cannot be made; the source stays an intermediate object either
    // way.
    return static_cast<bool>(modifier.doIt());
  }
};

TEST_F(MeshFnTest, CreateWithANullParentMakesATransformAndAttachesToTheShape) {
  MFloatPointArray points;
  for (const MFloatPoint& p : {MFloatPoint(0, 0, 0), MFloatPoint(1, 0, 0), MFloatPoint(1, 1, 0), MFloatPoint(0, 1, 0)})
    points.append(p);
  const int counts[] = {4};
  const int connects[] = {0, 1, 2, 3};
  MFnMesh fn;
  MStatus status;
  MObject made = fn.create(4, 1, points, MIntArray(counts, 1), MIntArray(connects, 4), MObject::kNullObj, &status);
  ASSERT_TRUE(status);
  EXPECT_EQ(made.apiType(), MFn::kTransform);
  EXPECT_EQ(fn.object().apiType(), MFn::kMesh);
  EXPECT_EQ(MFnDagNode(made).child(0), fn.object());
  EXPECT_EQ(fn.numVertices(), 4);
  // A single quad has 4 edges, and a mesh made without UV arrays has no UVs.
  EXPECT_EQ(fn.numEdges(), 4);
  EXPECT_EQ(fn.numPolygons(), 1);
  EXPECT_EQ(fn.numFaceVertices(), 4);
  EXPECT_EQ(fn.numUVs(), 0);

  // Under an existing transform the new shape is returned.
  MObject second = fn.create(4, 1, points, MIntArray(counts, 1), MIntArray(connects, 4), made, &status);
  ASSERT_TRUE(status);
  EXPECT_EQ(second.apiType(), MFn::kMesh);
  EXPECT_EQ(MFnDagNode(made).childCount(), 2u);

  // Bad arrays fail and make nothing.
  const std::size_t nodes = loom::dg::Scene::get().nodes().size();
  // Vertex index 9 names no vertex among the 4 given.
  const int badConnects[] = {0, 1, 9, 3};
  fn.create(4, 1, points, MIntArray(counts, 1), MIntArray(badConnects, 4), MObject::kNullObj, &status);
  EXPECT_EQ(status, MS::kInvalidParameter);
  EXPECT_EQ(loom::dg::Scene::get().nodes().size(), nodes);
}

// The UV forms put the UVs into the default set, unassigned; assigning them afterwards maps the faces.
TEST_F(MeshFnTest, CreateWithUvsFillsTheDefaultSet) {
  MFloatPointArray points;
  for (const MFloatPoint& p : {MFloatPoint(0, 0, 0), MFloatPoint(1, 0, 0), MFloatPoint(1, 1, 0), MFloatPoint(0, 1, 0)})
    points.append(p);
  const int counts[] = {4};
  const int connects[] = {0, 1, 2, 3};
  const float us[] = {0.0f, 0.5f, 0.5f, 0.0f}, vs[] = {0.0f, 0.0f, 0.5f, 0.5f};
  MFnMesh fn;
  MStatus status;
  fn.create(4, 1, points, MIntArray(counts, 1), MIntArray(connects, 4), MFloatArray(us, 4), MFloatArray(vs, 4),
            MObject::kNullObj, &status);
  ASSERT_TRUE(status);
  EXPECT_EQ(fn.currentUVSetName(), MString("map1"));
  EXPECT_EQ(fn.numUVs(), 4);
  MIntArray uvCounts, uvIds;
  fn.getAssignedUVs(uvCounts, uvIds);
  // A count of 0 for polygon 0 means it has no UVs assigned yet.
  EXPECT_EQ(uvCounts[0], 0);
  // Using the vertex list as UV ids maps corner k to UV k, so corner 2 gets UV 2 at (0.5, 0.5).
  ASSERT_TRUE(fn.assignUVs(MIntArray(counts, 1), MIntArray(connects, 4)));
  float u = 0.0f, v = 0.0f;
  MObject shape = fn.object();
  MItMeshPolygon face(shape);
  int id = -1;
  face.getUVIndex(2, id, u, v);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(u, 0.5f);
  EXPECT_EQ(v, 0.5f);
}

TEST_F(MeshFnTest, AttachesToShapeTransformPathAndMeshData) {
  MObject cube = makeCube();
  MObject shape = shapeOf(cube);
  MStatus status;
  // Shape, transform and both DAG paths all resolve to the same shape node.
  for (MFnMesh fn : {MFnMesh(shape, &status), MFnMesh(cube), MFnMesh(pathOf(cube)), MFnMesh(pathOf(shape))}) {
    EXPECT_EQ(fn.numVertices(&status), 8);
    EXPECT_TRUE(status);
    EXPECT_EQ(fn.object(), shape);
    EXPECT_EQ(fn.fullPathName(), "|pCube1|pCube1Shape");
  }

  // The shape's output as data: readable, and editable without touching the shape.
  MObject data;
  // Reading outMesh gives a data object; edits through it leave the shape's own vertex 0 at its
  // cube value x -0.5.
  ASSERT_TRUE(MFnDependencyNode(shape).findPlug("outMesh").getValue(data));
  MFnMesh onData(data, &status);
  ASSERT_TRUE(status);
  EXPECT_EQ(onData.numPolygons(), 6);
  ASSERT_TRUE(onData.setPoint(0, MPoint(-5, 0, 0)));
  MPoint p;
  onData.getPoint(0, p);
  EXPECT_EQ(p.x, -5.0);
  MFnMesh(shape).getPoint(0, p);
  EXPECT_EQ(p.x, -0.5);

  // A new data object is filled by create().
  MFnMeshData dataFn;
  MObject owner = dataFn.create();
  MFloatPointArray points;
  MFnMesh(shape).getPoints(points);
  MIntArray counts, connects;
  MFnMesh(shape).getVertices(counts, connects);
  MFnMesh filled;
  // Given a mesh-data owner, create fills that data and returns the owner itself; the cube's 8
  // vertices and 6 quads give 12 edges.
  EXPECT_EQ(filled.create(8, 6, points, counts, connects, owner, &status), owner);
  ASSERT_TRUE(status);
  EXPECT_EQ(MFnMesh(owner).numEdges(), 12);
}

TEST_F(MeshFnTest, ANonMeshObjectFailsWithAStatus) {
  MObject group = MFnDagNode().create("transform");
  MStatus status;
  // A transform with no mesh child cannot be attached; every later call on the set fails with a
  // status.
  MFnMesh fn(group, &status);
  EXPECT_FALSE(status);
  EXPECT_EQ(fn.numVertices(&status), 0);
  EXPECT_FALSE(status);
  MPointArray points;
  EXPECT_FALSE(fn.getPoints(points));
  MFloatPoint hit;
  EXPECT_FALSE(fn.closestIntersection(MFloatPoint(0, 0, 5), MFloatVector(0, 0, -1), nullptr, nullptr, false,
                                      MSpace::kObject, 100, false, nullptr, hit, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, 1e-6f, &status));
  EXPECT_FALSE(status);
  // A null object fails in the same way.
  MFnMesh(MObject(), &status);
  EXPECT_FALSE(status);
}

TEST_F(MeshFnTest, CopyMakesAnIndependentMeshWithItsUvs) {
  MObject cube = makeCube();
  MFnMesh fn;
  MStatus status;
  MObject copy = fn.copy(cube, MObject::kNullObj, &status);
  ASSERT_TRUE(status);
  EXPECT_EQ(copy.apiType(), MFn::kTransform);
  EXPECT_NE(fn.object(), shapeOf(cube));
  EXPECT_EQ(fn.numVertices(), 8);
  // The copy carries the cube's 14 UVs from its default set.
  EXPECT_EQ(fn.numUVs(), 14);
  ASSERT_TRUE(fn.setPoint(0, MPoint(0, -9, 0)));
  MPoint p;
  MFnMesh(cube).getPoint(0, p);
  // The source's vertex 0 keeps y -0.5 after the copy's was moved to -9.
  EXPECT_EQ(p.y, -0.5);
  // A transform with no mesh cannot be copied: the result is null and the status fails.
  EXPECT_EQ(fn.copy(MFnDagNode().create("transform"), MObject::kNullObj, &status), MObject());
  EXPECT_FALSE(status);
}

// A call fault fails exactly the chosen call of its function, once, and makes nothing.
TEST_F(MeshFnTest, CallFaultFailsTheChosenCallOnce) {
  MObject cube = makeCube();
  MFnMesh fn(cube);
  MFloatArray u, v;
  MIntArray counts, ids;
  // A count of 2 fails the second call to getUVs; no count fails the first call to getAssignedUVs.
  loom::api::setCallFault("MFnMesh::getUVs", 2);
  loom::api::setCallFault("MFnMesh::getAssignedUVs");
  // Calls 1, 2 and 3 succeed, fail and succeed: the fault fires once and is then spent.
  EXPECT_TRUE(fn.getUVs(u, v));
  EXPECT_FALSE(fn.getUVs(u, v));
  EXPECT_TRUE(fn.getUVs(u, v));
  EXPECT_FALSE(fn.getAssignedUVs(counts, ids));
  EXPECT_TRUE(fn.getAssignedUVs(counts, ids));
  const std::size_t nodes = loom::dg::Scene::get().nodes().size();
  loom::api::setCallFault("MFnMesh::copy");
  MStatus status;
  // The failed copy returns a null object and adds no node.
  EXPECT_TRUE(MFnMesh().copy(cube, MObject::kNullObj, &status).isNull());
  EXPECT_FALSE(status);
  EXPECT_EQ(loom::dg::Scene::get().nodes().size(), nodes);
  EXPECT_FALSE(MFnMesh().copy(cube).isNull());
  loom::api::setCallFault("MFnMesh::copy", 3);
  // Clearing removes the pending fault on the third copy, so the next copy succeeds.
  loom::api::clearCallFaults();
  EXPECT_FALSE(MFnMesh().copy(cube).isNull());
}

TEST_F(MeshFnTest, WorldSpaceFollowsAMovedRotatedAndScaledTransform) {
  MObject cube = makeCube();
  MFnTransform xform(cube);
  xform.setTranslation(MVector(1, 2, 3), MSpace::kTransform);
  xform.setRotation(MEulerRotation(0.3, 0.7, -0.2));
  const double scale[3] = {2, 0.5, 3};
  xform.setScale(scale);
  // The shape path's inclusive matrix holds translation, rotation and scale; points map to world
  // as point times matrix.
  const MMatrix world = pathOf(shapeOf(cube)).inclusiveMatrix();

  MFnMesh fn(cube);
  MPointArray local, global;
  ASSERT_TRUE(fn.getPoints(local, MSpace::kObject));
  ASSERT_TRUE(fn.getPoints(global, MSpace::kWorld));
  ASSERT_EQ(global.length(), 8u);
  for (unsigned i = 0; i < 8; ++i) expectNear(global[i], local[i] * world);
  MPoint one;
  fn.getPoint(5, one, MSpace::kWorld);
  expectNear(one, local[5] * world);

  // Setting world points stores the object points that land there.
  for (unsigned i = 0; i < 8; ++i) global[i] = global[i] + MVector(0, 1, 0);
  ASSERT_TRUE(fn.setPoints(global, MSpace::kWorld));
  MFloatPointArray back;
  fn.getPoints(back, MSpace::kWorld);
  // Compared within 1e-4, since the stored points are floats after the inverse transform.
  for (unsigned i = 0; i < 8; ++i) expectNear(MPoint(back[i]), global[i], 1e-4);
  ASSERT_TRUE(fn.setPoint(2, MPoint(10, 10, 10), MSpace::kWorld));
  fn.getPoint(2, one, MSpace::kWorld);
  expectNear(one, MPoint(10, 10, 10), 1e-4);

  // A wrong length is refused and changes nothing.
  global.remove(0);
  // Seven points for eight vertices is refused, and vertex 2 keeps the value written just before.
  EXPECT_EQ(fn.setPoints(global, MSpace::kWorld), MS::kInvalidParameter);
  fn.getPoint(2, one, MSpace::kWorld);
  expectNear(one, MPoint(10, 10, 10), 1e-4);
  // Index 8 is past the cube's last vertex, 7.
  EXPECT_EQ(fn.getPoint(8, one), MS::kInvalidParameter);
}

// Point writes on a shape without history overwrite its own points array when the shape alone holds its
// mesh, and copy it when anyone else still does: a mesh handed out before the write never changes.
TEST_F(MeshFnTest, PointWritesGoInPlaceOnlyWhereNothingElseHoldsTheMesh) {
  MObject cube = makeCube();
  // The translation makes world and object space differ, so each write below must convert its
  // points.
  MFnTransform(cube).setTranslation(MVector(0, 1, 0), MSpace::kTransform);
  loom::dg::Node& shape = *loom::dg::nodeOf(shapeOf(cube));
  MFnMesh fn(cube);
  MFnDependencyNode(shapeOf(cube)).findPlug("worldMesh").elementByLogicalIndex(0).asMObject();  // cached too
  // The address of the shape output mesh's point storage: unchanged means written in place,
  // changed means copied.
  auto pointsOf = [&] { return loom::dg::shapeOutputMesh(shape)->points().data(); };
  MPointArray world;
  ASSERT_TRUE(fn.getPoints(world, MSpace::kWorld));

  struct Write {
    const char* what;
    std::function<MStatus(MFnMesh&, MPointArray&)> write;
    MPoint expected;  // vertex 3 in world space after the write
  };
  const std::vector<Write> writes = {
      {"all points, world", [](MFnMesh& f, MPointArray& p) { p[3] = MPoint(7, 8, 9); return f.setPoints(p, MSpace::kWorld); },
       MPoint(7, 8, 9)},
      {"all points, object", [](MFnMesh& f, MPointArray& p) { p[3] = MPoint(1, 2, 3); return f.setPoints(p, MSpace::kObject); },
       MPoint(1, 3, 3)},
      {"one point, world", [](MFnMesh& f, MPointArray&) { return f.setPoint(3, MPoint(4, 5, 6), MSpace::kWorld); },
       MPoint(4, 5, 6)},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.what);
    // Each write starts from the unedited world points.
    MPointArray points = world;
    const loom::mesh::Vec3f* before = pointsOf();
    ASSERT_TRUE(w.write(fn, points));
    EXPECT_EQ(pointsOf(), before);  // written in place
    MPoint p;
    fn.getPoint(3, p, MSpace::kWorld);
    expectNear(p, w.expected, 1e-5);

    // A mesh held elsewhere keeps what it had; the shape gets a new array.
    std::shared_ptr<const loom::mesh::Mesh> held = loom::dg::shapeOutputMesh(shape);
    const loom::mesh::Vec3f kept = held->point(3);
    points = world;
    ASSERT_TRUE(w.write(fn, points));
    // `held` is released at the end of the pass, so the next pass starts with the shape sole owner
    // again.
    EXPECT_NE(pointsOf(), held->points().data());
    EXPECT_EQ(held->point(3).x, kept.x);
    EXPECT_EQ(held->point(3).y, kept.y);
    EXPECT_EQ(held->point(3).z, kept.z);
    fn.getPoint(3, p, MSpace::kWorld);
    expectNear(p, w.expected, 1e-5);
    // The world mesh follows the write.
    MFnMesh worldFn(MFnDependencyNode(shapeOf(cube)).findPlug("worldMesh").elementByLogicalIndex(0).asMObject());
    worldFn.getPoint(3, p, MSpace::kWorld);
    expectNear(p, w.expected, 1e-5);
  }
}

TEST_F(MeshFnTest, SetPointsOnAMeshWithHistoryWritesTweaks) {
  MObject source = makeCube("source");
  MObject cube;
  ASSERT_TRUE(feedNewMeshFrom(source, cube));
  MObject shape = shapeOf(cube);
  MFnTransform(cube).setTranslation(MVector(0, 10, 0), MSpace::kTransform);
  const double scale[3] = {2, 2, 2};
  MFnTransform(cube).setScale(scale);

  MFnMesh fn(cube);
  MPointArray points;
  ASSERT_TRUE(fn.getPoints(points, MSpace::kWorld));
  EXPECT_NEAR(points[0].y, 9.0, 1e-6);  // -0.5 * 2 + 10
  points[0] = MPoint(0, 0, 0);
  ASSERT_TRUE(fn.setPoints(points, MSpace::kWorld));

  // History stays connected: the write went into the shape's tweaks, not a break of the input.
  EXPECT_TRUE(MFnDependencyNode(shape).findPlug("inMesh").isConnected());
  MPlug tweak = MFnDependencyNode(shape).findPlug("pnts").elementByLogicalIndex(0);
  // World (0, 0, 0) is object (0, -5, 0); the input's vertex 0 is (-0.5, -0.5, 0.5).
  EXPECT_NEAR(tweak.child(0).asFloat(), 0.5, 1e-6);
  EXPECT_NEAR(tweak.child(1).asFloat(), -4.5, 1e-6);
  EXPECT_NEAR(tweak.child(2).asFloat(), -0.5, 1e-6);
  MPoint p;
  fn.getPoint(0, p, MSpace::kWorld);
  expectNear(p, MPoint(0, 0, 0));
  fn.getPoint(1, p, MSpace::kObject);
  // Vertex 1 was not moved, so it keeps the input's value.
  expectNear(p, MPoint(0.5, -0.5, 0.5));
  // The source is untouched.
  MFnMesh(shapeOf(source)).getPoint(0, p);
  // Tweaks live on the fed shape only; the source mesh keeps its own points.
  expectNear(p, MPoint(-0.5, -0.5, 0.5));
}

TEST_F(MeshFnTest, OtherEditsOnAMeshWithHistoryHoldUntilTheHistoryEvaluatesAgain) {
  MObject source = makeCube("source");
  MObject cube;
  ASSERT_TRUE(feedNewMeshFrom(source, cube));
  MObject shape = shapeOf(cube);

  MFnMesh fn(shape);
  MColor green(0, 1, 0);
  ASSERT_TRUE(fn.setFaceColor(green, 2));
  MColorArray colors;
  fn.getColors(colors);
  EXPECT_EQ(colors[2], MColor(0, 1, 0));
  MFnMesh(shapeOf(source)).getColors(colors);
  // The colour read for a face with no colour set.
  EXPECT_EQ(colors[2], MColor(-1, -1, -1, -1));  // the history is not touched
  EXPECT_TRUE(MFnDependencyNode(shape).findPlug("inMesh").isConnected());

  // A change upstream evaluates the history again.
  ASSERT_TRUE(MFnMesh(shapeOf(source)).setPoint(0, MPoint(-1, -1, 1)));
  fn.getColors(colors);
  EXPECT_EQ(colors[2], MColor(-1, -1, -1, -1));
  MPoint p;
  fn.getPoint(0, p);
  // The fed shape now shows the source's moved vertex.
  expectNear(p, MPoint(-1, -1, 1));
}

TEST_F(MeshFnTest, WorldMeshDataAnswersInTheWorldSpaceItCarries) {
  MObject cube = makeCube();
  MFnTransform(cube).setTranslation(MVector(0, 0, 7), MSpace::kTransform);
  MObject data;
  ASSERT_TRUE(MFnDependencyNode(shapeOf(cube)).findPlug("worldMesh").elementByLogicalIndex(0).getValue(data));
  MFnMesh fn(data);
  MPoint p;
  ASSERT_TRUE(fn.getPoint(0, p, MSpace::kWorld));
  // The data carries its world placement: object z 0.5 plus the translation 7 gives world z 7.5.
  expectNear(p, MPoint(-0.5, -0.5, 7.5));
  ASSERT_TRUE(fn.getPoint(0, p, MSpace::kObject));
  expectNear(p, MPoint(-0.5, -0.5, 0.5));
}

TEST_F(MeshFnTest, TopologyQueriesAndTheirRangeChecks) {
  MFnMesh fn(makeCube());
  MIntArray vertices;
  ASSERT_TRUE(fn.getPolygonVertices(4, vertices));  // the right side: 1 7 5 3
  ASSERT_EQ(vertices.length(), 4u);
  EXPECT_EQ(vertices[0], 1);
  EXPECT_EQ(vertices[3], 3);
  EXPECT_EQ(fn.polygonVertexCount(5), 4);
  int2 ends;
  ASSERT_TRUE(fn.getEdgeVertices(0, ends));
  EXPECT_EQ(ends[0], 0);
  EXPECT_EQ(ends[1], 1);
  MStatus status;
  // The cube has polygons 0 to 5, so 6 is out of range.
  fn.polygonVertexCount(6, &status);
  EXPECT_EQ(status, MS::kInvalidParameter);
  // Edges run 0 to 11; 12 and -1 are both refused.
  EXPECT_EQ(fn.getEdgeVertices(12, ends), MS::kInvalidParameter);
  EXPECT_EQ(fn.getEdgeVertices(-1, ends), MS::kInvalidParameter);
  EXPECT_EQ(fn.getPolygonVertices(-1, vertices), MS::kInvalidParameter);
}

// The whole mesh's triangles are those the polygon iterator gives polygon by polygon.
TEST_F(MeshFnTest, TrianglesOfTheWholeMeshMatchThePolygonIterator) {
  MObject cube = makeCube();
  MFnMesh fn(cube);
  MIntArray counts, vertices;
  ASSERT_TRUE(fn.getTriangles(counts, vertices));
  ASSERT_EQ(counts.length(), 6u);
  unsigned int at = 0;
  MObject shape = shapeOf(cube);
  for (MItMeshPolygon it(shape); !it.isDone(); it.next()) {
    MPointArray points;
    MIntArray own;
    it.getTriangles(points, own);
    // Counts are triangles per polygon, three vertices each: a quad gives 2 triangles and 6 ids.
    ASSERT_EQ(static_cast<unsigned int>(counts[it.index()]) * 3, own.length());
    for (unsigned int k = 0; k < own.length(); ++k) EXPECT_EQ(vertices[at++], own[k]);
  }
  // Every id was matched, with none left over in the whole-mesh list.
  EXPECT_EQ(at, vertices.length());
}

TEST_F(MeshFnTest, UvSetsAssignmentsAndShells) {
  MFnMesh fn(makeCube());
  EXPECT_EQ(fn.currentUVSetName(), "map1");
  EXPECT_EQ(fn.numUVs(), 14);
  int id = -1;
  ASSERT_TRUE(fn.getPolygonUVid(0, 2, id));
  float u = 0, v = 0;
  ASSERT_TRUE(fn.getPolygonUV(0, 2, u, v));
  EXPECT_FLOAT_EQ(u, 0.625f);
  unsigned shells = 0;
  MIntArray shellIds;
  // The cube's UVs form one shell, and each of its 14 UVs gets a shell id.
  ASSERT_TRUE(fn.getUvShellsIds(shellIds, shells));
  EXPECT_EQ(shells, 1u);
  EXPECT_EQ(shellIds.length(), 14u);

  // A second set: made empty, current once chosen, assigned polygon by polygon.
  MString name("map1");
  ASSERT_TRUE(fn.createUVSet(name));
  EXPECT_EQ(name, "map2");  // the taken name was numbered
  MStringArray names;
  fn.getUVSetNames(names);
  EXPECT_EQ(names.length(), 2u);
  ASSERT_TRUE(fn.setCurrentUVSetName("map2"));
  EXPECT_EQ(fn.numUVs(), 0);
  MFloatArray us, vs;
  for (float x : {0.0f, 1.0f, 1.0f, 0.0f}) us.append(x);
  for (float y : {0.0f, 0.0f, 1.0f, 1.0f}) vs.append(y);
  ASSERT_TRUE(fn.setUVs(us, vs));
  ASSERT_TRUE(fn.assignUV(0, 0, 3));  // maps the whole polygon, each corner to 3 for now
  ASSERT_TRUE(fn.assignUV(0, 1, 2));
  MIntArray counts, ids;
  ASSERT_TRUE(fn.getAssignedUVs(counts, ids));
  // Polygon 0 now has its 4 corners mapped, and polygon 1 has none.
  EXPECT_EQ(counts[0], 4);
  EXPECT_EQ(counts[1], 0);
  ASSERT_EQ(ids.length(), 4u);
  EXPECT_EQ(ids[0], 3);
  EXPECT_EQ(ids[1], 2);
  EXPECT_EQ(fn.getPolygonUVid(1, 0, id), MS::kFailure);  // not mapped
  // UV 99 does not exist in map2, which holds 4.
  EXPECT_EQ(fn.assignUV(0, 0, 99), MS::kInvalidParameter);
  ASSERT_TRUE(fn.setUV(1, 0.5f, 0.25f));
  fn.getUV(1, u, v);
  EXPECT_FLOAT_EQ(v, 0.25f);
  const MString first("map1");
  // With a set name, numUVs asks that set instead of the current one.
  EXPECT_EQ(fn.numUVs(first), 14);
  ASSERT_TRUE(fn.clearUVs());
  EXPECT_EQ(fn.numUVs(), 0);
  // clearUVs empties only the current set, map2.
  EXPECT_EQ(fn.numUVs(first), 14);
  EXPECT_EQ(fn.setCurrentUVSetName("nothing"), MS::kInvalidParameter);
  // The refused name leaves map2 current.
  EXPECT_EQ(fn.currentUVSetName(), "map2");
}

TEST_F(MeshFnTest, AssignUvsRefusesCountsThatDoNotFit) {
  MFnMesh fn(makeCube());
  MIntArray before, beforeIds;
  fn.getAssignedUVs(before, beforeIds);
  // Six quads have 24 corners; 23 ids are one short.
  MIntArray counts(6, 4), ids(23, 0);
  EXPECT_FALSE(fn.assignUVs(counts, ids));
  counts[2] = 3;
  // Counts now sum to 23, but polygon 2 has 4 corners, not 3.
  EXPECT_FALSE(fn.assignUVs(counts, MIntArray(23, 0)));
  MIntArray after, afterIds;
  fn.getAssignedUVs(after, afterIds);
  // Both refused calls leave the assignments exactly as before.
  EXPECT_EQ(after, before);
  EXPECT_EQ(afterIds, beforeIds);
}

TEST_F(MeshFnTest, NormalsInObjectAndWorldSpaceAndLockedNormals) {
  MObject cube = makeCube();
  MFnMesh fn(cube);
  MVector n;
  ASSERT_TRUE(fn.getPolygonNormal(1, n));  // the top
  EXPECT_NEAR(n.y, 1.0, 1e-9);
  MFloatVectorArray all;
  ASSERT_TRUE(fn.getVertexNormals(false, all));
  for (int v = 0; v < 8; ++v) {
    fn.getVertexNormal(v, n);
    // Each single vertex normal matches the same vertex in the whole list.
    EXPECT_NEAR(n.x, all[static_cast<unsigned>(v)].x, 1e-6);
    EXPECT_NEAR(n.y, all[static_cast<unsigned>(v)].y, 1e-6);
    EXPECT_NEAR(n.length(), 1.0, 1e-9);
  }
  fn.getVertexNormal(3, true, n);  // front top right: every corner a right angle
  EXPECT_NEAR(n.x, 1 / std::sqrt(3.0), 1e-6);

  // Under a non-uniform scale world normals are transformed as normals, not as points.
  const double scale[3] = {1, 4, 1};
  MFnTransform(cube).setScale(scale);
  fn.getVertexNormal(3, n, MSpace::kWorld);
  // Normals take the inverse transpose of the scale: (1, 1, 1) scaled by (1, 1/4, 1) gives (1,
  // 0.25, 1), then normalised.
  MVector expected = MVector(1, 0.25, 1).normal();
  EXPECT_NEAR(n.x, expected.x, 1e-6);
  EXPECT_NEAR(n.y, expected.y, 1e-6);

  // Set normals are locked and reported until unlocked.
  MVectorArray normals;
  normals.append(MVector(0, 0, 1));
  MIntArray list;
  list.append(3);
  ASSERT_TRUE(fn.setVertexNormals(normals, list));
  fn.getVertexNormal(3, n);
  EXPECT_NEAR(n.z, 1.0, 1e-9);
  // Every polygon corner at vertex 3 is locked, and only those.
  MIntArray counts, connects;
  fn.getVertices(counts, connects);
  // isNormalLocked takes a face-vertex index, so each corner is checked against the vertex it
  // names.
  for (unsigned c = 0; c < connects.length(); ++c) EXPECT_EQ(fn.isNormalLocked(static_cast<int>(c)), connects[c] == 3);
  ASSERT_TRUE(fn.unlockVertexNormals(list));
  fn.getVertexNormal(3, n);
  // Unlocked, vertex 3 is back to its computed normal (1, 1, 1) over the square root of 3.
  EXPECT_NEAR(n.x, 1 / std::sqrt(3.0), 1e-6);
  list.append(42);
  // Vertex 42 does not exist on the 8-vertex cube, so the whole call fails.
  EXPECT_FALSE(fn.unlockVertexNormals(list));
}

TEST_F(MeshFnTest, CreasesSmoothingAndColoursReadBack) {
  MFnMesh fn(makeGrid(2, 2));
  MUintArray edges;
  MDoubleArray values;
  edges.append(3);
  values.append(1.5);
  ASSERT_TRUE(fn.setCreaseEdges(edges, values));
  MUintArray gotEdges;
  MDoubleArray gotValues;
  fn.getCreaseEdges(gotEdges, gotValues);
  ASSERT_EQ(gotEdges.length(), 1u);
  EXPECT_EQ(gotEdges[0], 3u);
  EXPECT_DOUBLE_EQ(gotValues[0], 1.5);

  // Edges start out smooth.
  EXPECT_TRUE(fn.isEdgeSmooth(2));
  ASSERT_TRUE(fn.setEdgeSmoothing(2, false));
  EXPECT_FALSE(fn.isEdgeSmooth(2));
  MStatus status;
  // A 2 x 2 grid has 12 edges, so 99 is out of range.
  fn.isEdgeSmooth(99, &status);
  EXPECT_EQ(status, MS::kInvalidParameter);

  MColorArray colors;
  colors.append(MColor(1, 0, 0));
  colors.append(MColor(0, 0, 1, 0.5f));
  MIntArray faces;
  faces.append(1);
  faces.append(3);
  ASSERT_TRUE(fn.setFaceColors(colors, faces));
  MColorArray read;
  fn.getColors(read);
  ASSERT_EQ(read.length(), 4u);
  EXPECT_EQ(read[1], MColor(1, 0, 0));
  // Face 0 was given no colour.
  EXPECT_EQ(read[0], MColor(-1, -1, -1, -1));
  fn.getFaceVertexColors(read);
  ASSERT_EQ(read.length(), 16u);
  // Each of the 4 quads has 4 corners, so face-vertex 13 lies in face 3 (corners 12 to 15).
  EXPECT_EQ(read[13], MColor(0, 0, 1, 0.5f));
  faces[1] = 9;
  // Face 9 does not exist on the 4-face grid, so the call fails.
  EXPECT_FALSE(fn.setFaceColors(colors, faces));
  ASSERT_TRUE(fn.clearColors());
  fn.getColors(read);
  // Clearing removes face 1's red.
  EXPECT_EQ(read[1], MColor(-1, -1, -1, -1));
}

// A ray straight down onto a 4 x 4 grid (of width 1) placed by its transform.
class MeshCastTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    grid = makeGrid(4, 4);
    // The grid is 1 wide around its origin; scale 2 and the translation put it at world x 9..11
    // and z -1..1.
    MFnTransform(grid).setTranslation(MVector(10, 0, 0), MSpace::kTransform);
    const double scale[3] = {2, 2, 2};
    MFnTransform(grid).setScale(scale);
  }

  bool cast(MFnMesh& fn, float x, float z, MMeshIsectAccelParams* accel, MFloatPoint& hit, int& face, MStatus& status,
            MSpace::Space space = MSpace::kWorld) {
    float param = 0;
    // The ray starts at height 5 and points straight down, with a maximum distance of 100.
    return fn.closestIntersection(MFloatPoint(x, 5, z), MFloatVector(0, -1, 0), nullptr, nullptr, false, space, 100,
                                  false, accel, hit, &param, &face, nullptr, nullptr, nullptr, 1e-6f, &status);
  }

  MObject grid;
};

TEST_F(MeshCastTest, HitsAndMissesWithAndWithoutTheAccelerator) {
  MFnMesh fn(grid);
  MMeshIsectAccelParams accel = MFnMesh::autoUniformGridParams();
  MMeshIsectAccelParams grid10 = MFnMesh::uniformGridParams(10, 10, 10);
  // A null pointer casts by brute force; the automatic and explicit 10 x 10 x 10 grids must give
  // the same answers.
  for (MMeshIsectAccelParams* params : {static_cast<MMeshIsectAccelParams*>(nullptr), &accel, &grid10}) {
    SCOPED_TRACE(params ? "accelerated" : "brute force");
    MFloatPoint hit;
    int face = -1;
    MStatus status;
    // World x 10.15 is object 0.075, z 0.9 is object 0.45: the front row's third quad.
    ASSERT_TRUE(cast(fn, 10.15f, 0.9f, params, hit, face, status));
    EXPECT_TRUE(status);
    EXPECT_NEAR(hit.x, 10.15, 1e-5);
    EXPECT_NEAR(hit.y, 0.0, 1e-5);
    EXPECT_EQ(face, 2);
    // The grid spans world x 9..11: x 12 misses, and a miss is not an error.
    EXPECT_FALSE(cast(fn, 12.0f, 0.0f, params, hit, face, status));
    EXPECT_TRUE(status);
    // In object space the same numbers mean another place.
    EXPECT_FALSE(cast(fn, 10.15f, 0.9f, params, hit, face, status, MSpace::kObject));
    EXPECT_TRUE(status);
  }
  MFloatPoint hit;
  int face = 0;
  MStatus status;
  // A zero direction is refused as an invalid parameter rather than being a miss.
  EXPECT_FALSE(fn.closestIntersection(MFloatPoint(0, 5, 0), MFloatVector(0, 0, 0), nullptr, nullptr, false,
                                      MSpace::kWorld, 100, false, nullptr, hit, nullptr, &face, nullptr, nullptr,
                                      nullptr, 1e-6f, &status));
  EXPECT_EQ(status, MS::kInvalidParameter);
}

TEST_F(MeshCastTest, TheAcceleratorIsKeptPerMeshFreedOnRequestAndFollowsEdits) {
  MFnMesh fn(grid);
  MFnMesh other(makeGrid(2, 2, "other"));
  // No accelerator is kept before the first accelerated cast.
  EXPECT_EQ(fn.cachedIntersectionAcceleratorInfo(), "");
  MMeshIsectAccelParams accel = MFnMesh::autoUniformGridParams();
  MFloatPoint hit;
  int face = -1;
  MStatus status;
  ASSERT_TRUE(cast(fn, 10.15f, 0.9f, &accel, hit, face, status));
  EXPECT_NE(fn.cachedIntersectionAcceleratorInfo(), "");
  // Another function set on the same path sees it, so the shape, not the function set, keeps it.
  EXPECT_NE(MFnMesh(pathOf(grid)).cachedIntersectionAcceleratorInfo(), "");  // kept by the shape
  EXPECT_EQ(other.cachedIntersectionAcceleratorInfo(), "");
  EXPECT_NE(MFnMesh::globalIntersectionAcceleratorsInfo(), "");

  // Moved points: the next cast sees them.
  MPointArray points;
  fn.getPoints(points, MSpace::kWorld);
  for (unsigned i = 0; i < points.length(); ++i) points[i].y -= 1.0;
  ASSERT_TRUE(fn.setPoints(points, MSpace::kWorld));
  ASSERT_TRUE(cast(fn, 10.15f, 0.9f, &accel, hit, face, status));
  // The cast finds the grid at its new height, so the kept accelerator followed the edit.
  EXPECT_NEAR(hit.y, -1.0, 1e-5);

  fn.freeCachedIntersectionAccelerator(&status);
  EXPECT_TRUE(status);
  EXPECT_EQ(fn.cachedIntersectionAcceleratorInfo(), "");
  // Leaves the global accelerator record empty.
  MFnMesh::clearGlobalIntersectionAcceleratorInfo();
}

// The accelerator kept by the shape, brought up to date after each edit, answers as one made afresh: a few
// points moved, the transform moved, every point written with one of them changed.
TEST_F(MeshCastTest, TheKeptAcceleratorAnswersAsAFreshOneAfterEdits) {
  MObject dense = makeGrid(90, 80, "dense");  // 14,400 triangles: several blocks
  MFnMesh fn(dense);
  MMeshIsectAccelParams accel = MFnMesh::autoUniformGridParams();
  // Pass 0 casts with the kept accelerator and records each answer; pass 1 frees it first so a
  // fresh one is built, and every answer must match exactly.
  const auto compare = [&](const char* step) {
    SCOPED_TRACE(step);
    std::vector<std::tuple<bool, MFloatPoint, int, float>> kept;
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) fn.freeCachedIntersectionAccelerator();
      for (int i = 0; i < 60; ++i) {
        // Sixty rays with x from -0.55 to about 0.553 and z from 0.47 down to about -0.11, so some
        // start near or past the grid's edge.
        const float x = -0.55f + 0.0187f * static_cast<float>(i), z = 0.47f - 0.0161f * static_cast<float>(i % 37);
        MFloatPoint hit;
        float param = 0;
        int face = -1;
        MStatus status;
        // The slanted direction makes rays cross block boundaries of the accelerator.
        const bool found = fn.closestIntersection(MFloatPoint(x + 0.013f, 2, z), MFloatVector(0.05f, -1, 0.02f), nullptr,
                                                  nullptr, false, MSpace::kWorld, 100, false, &accel, hit, &param,
                                                  &face, nullptr, nullptr, nullptr, 1e-6f, &status);
        ASSERT_TRUE(status);
        if (pass == 0) {
          kept.emplace_back(found, hit, face, param);
          continue;
        }
        EXPECT_EQ(std::get<0>(kept[static_cast<std::size_t>(i)]), found) << i;
        if (!found) continue;
        EXPECT_EQ(std::get<1>(kept[static_cast<std::size_t>(i)]), hit) << i;
        EXPECT_EQ(std::get<2>(kept[static_cast<std::size_t>(i)]), face) << i;
        // Compared exactly, not within a tolerance: a kept and a fresh accelerator must give
        // identical results.
        EXPECT_EQ(std::get<3>(kept[static_cast<std::size_t>(i)]), param) << i;
      }
    }
  };
  compare("as made");
  for (int v : {100, 2000, 5050}) {
    MPoint p;
    ASSERT_TRUE(fn.getPoint(v, p, MSpace::kWorld));
    // Small shifts in x and z and a larger one in y change a few triangles inside their blocks.
    ASSERT_TRUE(fn.setPoint(v, p + MVector(0.004, 0.3, -0.002), MSpace::kWorld));
  }
  compare("three points moved");
  // The casts are in world space, so a moved transform must show in the kept accelerator too.
  MFnTransform(dense).setTranslation(MVector(0.1, -0.2, 0.05), MSpace::kTransform);
  compare("the transform moved");
  MPointArray points;
  fn.getPoints(points, MSpace::kWorld);
  points[3000].y += 0.25;
  // Writing all points with one changed exercises the whole-mesh write path.
  ASSERT_TRUE(fn.setPoints(points, MSpace::kWorld));
  compare("every point written, one of them moved");
}

TEST_F(MeshCastTest, AllHitsAndClosestPointInWorldSpace) {
  MFnMesh fn(grid);
  MFloatPointArray hits;
  MIntArray faces;
  // Along the grid from above at a slant, both ways: one hit only, the grid is flat.
  ASSERT_TRUE(fn.allIntersections(MFloatPoint(10.15f, 5, 0.9f), MFloatVector(0, -1, 0), nullptr, nullptr, false,
                                  MSpace::kWorld, 100, true, nullptr, true, hits, nullptr, &faces, nullptr, nullptr,
                                  nullptr));
  // The flat grid is crossed once.
  ASSERT_EQ(hits.length(), 1u);
  EXPECT_EQ(faces[0], 2);

  MPoint closest;
  int polygon = -1;
  ASSERT_TRUE(fn.getClosestPoint(MPoint(10.15, 3, 0.9), closest, MSpace::kWorld, &polygon));
  // From straight above face 2, the closest point drops to the grid's surface at y 0.
  expectNear(closest, MPoint(10.15, 0, 0.9));
  EXPECT_EQ(polygon, 2);
  MVector normal;
  MMeshIsectAccelParams accel = MFnMesh::autoUniformGridParams();
  ASSERT_TRUE(fn.getClosestPointAndNormal(MPoint(20, -3, 0), closest, normal, MSpace::kWorld, &polygon, &accel));
  // A point past the grid's edge at world x 11 gets the nearest point on that edge.
  expectNear(closest, MPoint(11, 0, 0));
  EXPECT_NEAR(normal.y, 1.0, 1e-9);

  MPointArray points;
  EXPECT_TRUE(fn.intersect(MPoint(10.15, 5, 0.9), MVector(0, -1, 0), points, kMFnMeshPointTolerance, MSpace::kWorld));
  ASSERT_EQ(points.length(), 1u);
  // Pointing up, away from the grid, the ray finds nothing.
  EXPECT_FALSE(fn.intersect(MPoint(10.15, 5, 0.9), MVector(0, 1, 0), points, kMFnMeshPointTolerance, MSpace::kWorld));
}
