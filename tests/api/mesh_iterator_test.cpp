/*
 * Exercises the mesh iterators over vertices, edges, polygons and face-vertices on cubes and grids
 * built through the fixture, checking which elements a component restricts them to, the order they
 * visit them in, and the geometry and topology each one reports. A small helper builds
 * single-indexed components from id lists. Another drains a vertex iterator into a vector so a
 * whole visiting order compares at once. The fixture's makeCube, makeGrid and pathOf supply the
 * meshes and the paths handed to each iterator.
 */
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItMeshFaceVertex.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItMeshVertex.h>

#include "api_fixture.h"

namespace {

// Adds the ids in the order given; an empty list still yields an empty component object, not a
// null one, and the iterators treat the two differently.
MObject component(MFn::Type type, std::initializer_list<int> ids) {
  MFnSingleIndexedComponent fn;
  MObject made = fn.create(type);
  for (int id : ids) fn.addElement(id);
  return made;
}

// Walks from the iterator's current position to the end, so after one call it is done; callers
// reset it before walking again.
std::vector<int> visited(MItMeshVertex& it) {
  std::vector<int> ids;
  for (; !it.isDone(); it.next()) ids.push_back(it.index());
  return ids;
}

// Copies the array into a std::vector so whole arrays compare with EXPECT_EQ and std::find can
// search them.
std::vector<int> items(const MIntArray& a) { return a.loomItems(); }

}  // namespace

using MeshIteratorTest = ApiTest;

// A null component visits every vertex in index order and an empty one visits none. A partial one
// is visited in the order its ids were added, not sorted. Ids past the mesh's vertices are
// dropped, and count() reports only what will be visited.
TEST_F(MeshIteratorTest, NullComponentVisitsAllEmptyVisitsNonePartialKeepsItsOrder) {
  MObject cube = makeCube();
  struct Case {
    const char* name;
    MObject component;
    std::vector<int> expected;
  };
  Case cases[] = {
      {"null", MObject::kNullObj, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"empty", component(MFn::kMeshVertComponent, {}), {}},
      {"partial", component(MFn::kMeshVertComponent, {6, 2, 4}), {6, 2, 4}},
      {"out of range ids skipped", component(MFn::kMeshVertComponent, {3, 99}), {3}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    MStatus status;
    MItMeshVertex it(pathOf(cube), c.component, &status);  // a transform's path: its shape
    ASSERT_TRUE(status);
    EXPECT_EQ(it.count(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(visited(it), c.expected);
    // reset() must restore the same restricted sequence, not fall back to the whole mesh.
    ASSERT_TRUE(it.reset());
    EXPECT_EQ(visited(it), c.expected);
  }
}

// A vertex iterator given an edge component, and polygon and edge iterators given a plain
// transform, report failure through status and start out done; queries on them then fail rather
// than return data.
TEST_F(MeshIteratorTest, WrongComponentsAndNonMeshesFail) {
  MObject cube = makeCube();
  MStatus status;
  MObject edgeComponent = component(MFn::kMeshEdgeComponent, {1});
  MItMeshVertex onEdges(pathOf(cube), edgeComponent, &status);
  EXPECT_EQ(status, MS::kInvalidParameter);
  EXPECT_TRUE(onEdges.isDone());
  EXPECT_FALSE(onEdges.position(MSpace::kObject, &status) == MPoint(1, 1, 1));
  EXPECT_FALSE(status);

  MObject group = MFnDagNode().create("transform");
  MItMeshPolygon polygons(pathOf(group), MObject::kNullObj, &status);
  EXPECT_FALSE(status);
  EXPECT_TRUE(polygons.isDone());
  MIntArray vertices;
  EXPECT_FALSE(polygons.getVertices(vertices));
  // This edge iterator is built from the transform object itself rather than a path, and fails the
  // same way.
  MItMeshEdge edges(group, &status);
  EXPECT_FALSE(status);
  EXPECT_FALSE(edges.onBoundary(&status));
  EXPECT_FALSE(status);
}

// Around an inner vertex of a grid facing +Y, edges and faces run counter-clockwise seen from above, face i
// between edges i and i + 1; a border vertex starts at its border edge.
TEST_F(MeshIteratorTest, ConnectedEdgesAndFacesComeInRotationalOrder) {
  MObject grid = makeGrid(3, 3);
  MFnMesh fn(grid);
  MItMeshVertex it(pathOf(grid));
  // setIndex writes the index the iterator stood on before the jump into its second argument, so
  // after the last jump (from 0 to 3) previous holds 0.
  int previous = -1;
  for (int v : {5, 10, 0, 3}) {  // inner, inner, corner, border
    SCOPED_TRACE(v);
    ASSERT_TRUE(it.setIndex(v, previous));
    MIntArray edges, faces, neighbours;
    it.getConnectedEdges(edges);
    it.getConnectedFaces(faces);
    it.getConnectedVertices(neighbours);
    const MPoint centre = it.position();
    // Edges and neighbours come back aligned: entry i of each describes the same spoke, which the
    // loop checks against the mesh's own edge-to-vertex table.
    ASSERT_EQ(edges.length(), neighbours.length());
    for (unsigned i = 0; i < edges.length(); ++i) {
      int2 ends;
      fn.getEdgeVertices(edges[i], ends);
      EXPECT_TRUE(ends[0] == v || ends[1] == v);
      EXPECT_EQ(ends[0] == v ? ends[1] : ends[0], neighbours[i]);
    }
    const bool border = it.onBoundary();
    // An inner vertex has one face per spoke; a border vertex's fan is open, so it has one face
    // fewer than edges.
    EXPECT_EQ(faces.length(), border ? edges.length() - 1 : edges.length());
    for (unsigned i = 0; i < faces.length(); ++i) {
      // Face i holds edges i and i + 1, and turning from one to the next goes counter-clockwise about +Y.
      MIntArray faceEdges;
      MItMeshPolygon polygon(pathOf(grid));
      int unused = 0;
      // setIndex needs an int out-parameter for the previous index, which this test ignores.
      polygon.setIndex(faces[i], unused);
      polygon.getEdges(faceEdges);
      const std::vector<int> own = items(faceEdges);
      const int a = edges[i];
      // The % wrap closes the fan of an inner vertex; for a border vertex the faces stop one
      // short, so i + 1 never wraps.
      const int b = edges[(i + 1) % edges.length()];
      EXPECT_NE(std::find(own.begin(), own.end(), a), own.end());
      EXPECT_NE(std::find(own.begin(), own.end(), b), own.end());
      MPoint pa, pb;
      fn.getPoint(neighbours[i], pa);
      fn.getPoint(neighbours[(i + 1) % neighbours.length()], pb);
      // The y of the cross product of the two spokes is positive only when turning from a to b
      // runs counter-clockwise seen from +Y.
      EXPECT_GT(((pa - centre) ^ (pb - centre)).y, 0.0);
    }
    if (border) {
      MObject firstEdge = component(MFn::kMeshEdgeComponent, {edges[0]});
      // The edge is checked through a separate edge iterator restricted to that one edge.
      MItMeshEdge first(pathOf(grid), firstEdge);
      EXPECT_TRUE(first.onBoundary());
    }
  }
  EXPECT_EQ(previous, 0);
}

// Moving the transform up by 5 shifts world positions but not the stored object-space points, so a
// world-space setPosition must take that offset off before writing.
TEST_F(MeshIteratorTest, VertexPositionsNormalsAndEditsInWorldSpace) {
  MObject cube = makeCube();
  MFnTransform(cube).setTranslation(MVector(0, 5, 0), MSpace::kTransform);
  MObject vertex = component(MFn::kMeshVertComponent, {3});
  MItMeshVertex it(pathOf(cube), vertex);
  MPoint p = it.position(MSpace::kWorld);
  // Vertex 3 sits at object y 0.5, so its world y is 5 + 0.5.
  EXPECT_DOUBLE_EQ(p.y, 5.5);
  MVector n;
  ASSERT_TRUE(it.getNormal(n, MSpace::kWorld));
  EXPECT_NEAR(n.length(), 1.0, 1e-9);
  int count = 0;
  it.numConnectedEdges(count);
  // A cube corner meets three edges.
  EXPECT_EQ(count, 3);
  ASSERT_TRUE(it.setPosition(MPoint(1, 6, 1), MSpace::kWorld));
  // World (1, 6, 1) minus the 5 in y gives object (1, 1, 1), and the mesh's stored point changes
  // with it.
  EXPECT_EQ(it.position(MSpace::kObject), MPoint(1, 1, 1));
  MPoint stored;
  MFnMesh(cube).getPoint(3, stored);
  EXPECT_EQ(stored, MPoint(1, 1, 1));
  MFloatArray u, v;
  MIntArray faces;
  ASSERT_TRUE(it.getUVs(u, v, faces));
  EXPECT_EQ(u.length(), 3u);  // mapped in each of its three faces
  EXPECT_TRUE(it.hasUVs());
}

TEST_F(MeshIteratorTest, EdgeEndsFacesBoundaryAndSmoothing) {
  // Two quads sharing one edge: seven edges, six on the border and one inner.
  MObject grid = makeGrid(2, 1);
  MItMeshEdge it(pathOf(grid));
  int boundary = 0;
  for (; !it.isDone(); it.next()) {
    MIntArray faces;
    // getConnectedFaces returns the count as well as filling the array; only the shared edge has
    // two faces, and those come in ascending order.
    const int n = it.getConnectedFaces(faces);
    EXPECT_EQ(it.onBoundary(), n == 1);
    if (n == 2) {
      EXPECT_LT(faces[0], faces[1]);
    }
    boundary += it.onBoundary() ? 1 : 0;
  }
  EXPECT_EQ(it.count(), 7);
  EXPECT_EQ(boundary, 6);

  // Edge 1 of the first quad is the inner edge.
  MObject innerEdge = component(MFn::kMeshEdgeComponent, {1});
  MItMeshEdge inner(pathOf(grid), innerEdge);
  EXPECT_FALSE(inner.onBoundary());
  int2 ends;
  MFnMesh(grid).getEdgeVertices(1, ends);
  // index(0) and index(1) give the edge's ends in the same order as the mesh's edge table.
  EXPECT_EQ(inner.index(0), ends[0]);
  EXPECT_EQ(inner.index(1), ends[1]);
  MPoint mid = inner.center();
  EXPECT_NEAR(mid.x, (inner.point(0).x + inner.point(1).x) / 2, 1e-12);
  // Edges start smooth, and setSmoothing writes through to the mesh, as a separate MFnMesh shows.
  EXPECT_TRUE(inner.isSmooth());
  ASSERT_TRUE(inner.setSmoothing(false));
  EXPECT_FALSE(inner.isSmooth());
  EXPECT_FALSE(MFnMesh(grid).isEdgeSmooth(1));
  MIntArray others;
  // Each end of the inner edge is a border vertex touching two other edges, four in all.
  EXPECT_EQ(inner.getConnectedEdges(others), 4);
}

TEST_F(MeshIteratorTest, PolygonCornersTrianglesAreaAndUvs) {
  MObject cube = makeCube();
  const double scale[3] = {2, 2, 2};
  // With a scale of 2 on the transform, world lengths double and world areas quadruple, so the
  // face's object area of 1 becomes 4.
  MFnTransform(cube).setScale(scale);
  MObject top = component(MFn::kMeshPolygonComponent, {1});  // 2 3 5 4
  MItMeshPolygon it(pathOf(cube), top);
  ASSERT_FALSE(it.isDone());
  MIntArray vertices, edges;
  it.getVertices(vertices);
  EXPECT_EQ(items(vertices), (std::vector<int>{2, 3, 5, 4}));
  it.getEdges(edges);
  MFnMesh fn(cube);
  // Edge k joins corner k to corner k + 1, wrapping to corner 0, in either direction.
  for (unsigned k = 0; k < 4; ++k) {
    int2 ends;
    fn.getEdgeVertices(edges[k], ends);
    const int a = vertices[k], b = vertices[(k + 1) % 4];
    EXPECT_TRUE((ends[0] == a && ends[1] == b) || (ends[0] == b && ends[1] == a));
  }
  MPointArray points;
  MIntArray triangleVertices;
  ASSERT_TRUE(it.getTriangles(points, triangleVertices, MSpace::kWorld));
  EXPECT_EQ(items(triangleVertices), (std::vector<int>{2, 3, 5, 2, 5, 4}));  // a fan from corner 0
  // Triangle points are in world space, so the top face's object y of 0.5 doubles to 1.
  EXPECT_DOUBLE_EQ(points[0].y, 1.0);
  int triangles = 0;
  it.numTriangles(triangles);
  EXPECT_EQ(triangles, 2);
  double area = 0;
  it.getArea(area, MSpace::kObject);
  EXPECT_NEAR(area, 1.0, 1e-12);
  it.getArea(area, MSpace::kWorld);
  EXPECT_NEAR(area, 4.0, 1e-12);
  EXPECT_NEAR(it.center(MSpace::kWorld).y, 1.0, 1e-12);
  MVector n;
  it.getNormal(n, MSpace::kWorld);
  EXPECT_NEAR(n.y, 1.0, 1e-12);
  EXPECT_FALSE(it.isHoled());
  EXPECT_TRUE(it.hasUVs());
  int uv = -1;
  ASSERT_TRUE(it.getUVIndex(0, uv));
  EXPECT_EQ(it.polygonVertexCount(), 4u);
  EXPECT_EQ(it.vertexIndex(2), 5);
  MStatus status;
  // Corner 4 is past the face's four corners, so vertexIndex fails with kInvalidParameter.
  it.vertexIndex(4, &status);
  EXPECT_EQ(status, MS::kInvalidParameter);
  MIntArray neighbours;
  it.getConnectedFaces(neighbours);
  // The top face shares an edge with each of the four side faces.
  EXPECT_EQ(neighbours.length(), 4u);
}

TEST_F(MeshIteratorTest, FaceVerticesFollowPolygonsCorners) {
  MObject cube = makeCube();
  MObject faces = component(MFn::kMeshPolygonComponent, {4, 0});
  // Face-vertices come face by face in the component's order, 4 then 0, each face's corners in its
  // own winding.
  MItMeshFaceVertex it(pathOf(cube), faces);
  std::vector<std::pair<int, int>> seen;
  for (; !it.isDone(); it.next()) {
    seen.emplace_back(it.faceId(), it.vertId());
    // On a mesh of quads only, the flat face-vertex number equals faceId * 4 plus the corner
    // within the face.
    EXPECT_EQ(it.faceVertex(), it.faceId() * 4 + it.faceVertId());
  }
  const std::vector<std::pair<int, int>> expected = {{4, 1}, {4, 7}, {4, 5}, {4, 3}, {0, 0}, {0, 1}, {0, 3}, {0, 2}};
  EXPECT_EQ(seen, expected);
  int count = 0;
  // Built from the cube with no component, the iterator covers all 6 faces times 4 corners.
  for (MItMeshFaceVertex all(cube); !all.isDone(); all.next()) ++count;
  EXPECT_EQ(count, 24);
}
