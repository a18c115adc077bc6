// The soft selection gathered around a hit: which vertices, in which order, with which falloff weights.
#include "picking_fixture.h"

#include <cmath>
#include <set>

#include <maya/MItMeshVertex.h>

namespace {

// The mesh's world points and its vertex adjacency as the tools hand them in.
struct MeshArrays {
  MPointArray points;
  std::vector<MIntArray> neighbours;
};

MeshArrays arraysOf(const MDagPath& mesh) {
  MeshArrays arrays;
  MFnMesh(mesh).getPoints(arrays.points, MSpace::kWorld);
  arrays.neighbours.resize(arrays.points.length());
  for (MItMeshVertex it(mesh); !it.isDone(); it.next()) it.getConnectedVertices(arrays.neighbours[it.index()]);
  return arrays;
}

double falloff(double d, double r) {
  const double x = d / r;
  return 1.0 - (3.0 - 2.0 * x) * x * x;
}

rayIntersectionData hitOn(const MDagPath& mesh, int type, int index, const MPoint& at) {
  rayIntersectionData hit;
  hit.meshPath = mesh;
  hit.componentType = type;
  hit.componentIndex = index;
  hit.hitPoint = at;
  return hit;
}

std::vector<int> asVector(const MIntArray& ids) {
  std::vector<int> out;
  for (unsigned i = 0; i < ids.length(); ++i) out.push_back(ids[i]);
  return out;
}

// A strip of 4 x 1 quads in the plane z = 0; vertex (i, j) at (i, j, 0) is j * 5 + i.
FixtureMesh stripMesh() {
  FixtureMesh fixture;
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= 4; ++i) fixture.points.emplace_back(i, j, 0);
  for (int i = 0; i < 4; ++i) fixture.faces.push_back({i, i + 1, i + 6, i + 5});
  return fixture;
}

}  // namespace

TEST_F(PickingTest, SoftSelectionTakesConnectedVerticesInsideTheRadiusDepthFirstWithSmoothFalloff) {
  const MDagPath strip = makeMesh(stripMesh(), "strip");
  // Neighbour lists of our own choosing, so the walk's order is known.
  MPointArray points;
  MFnMesh(strip).getPoints(points, MSpace::kWorld);
  std::vector<MIntArray> neighbours(10);
  const auto link = [&](int v, std::vector<int> ids) {
    for (int id : ids) neighbours[v].append(id);
  };
  link(0, {1, 5});
  link(1, {2, 6, 0});
  link(2, {3, 7, 1});
  link(3, {4, 8, 2});
  link(5, {0, 6});
  link(6, {5, 7, 1});
  link(7, {6, 8, 2});
  toolSettings.brushRadius = 2.5;
  MIntArray ids;
  MDoubleArray weights;
  polygonSelect::getConnectedSoftWeights(hitOn(strip, 1, 0, MPoint(0, 0, 0)), ids, weights, points, neighbours);
  // 0 -> 1 -> 2 (3 is outside) -> 7 (distance sqrt 5) -> 6 -> 5.
  EXPECT_EQ(asVector(ids), (std::vector<int>{0, 1, 2, 7, 6, 5}));
  ASSERT_EQ(weights.length(), ids.length());
  for (unsigned i = 0; i < ids.length(); ++i) {
    const double d = points[ids[i]].distanceTo(MPoint(0, 0, 0));
    EXPECT_NEAR(weights[i], falloff(d, 2.5), 1e-12) << "vertex " << ids[i];
  }
  EXPECT_DOUBLE_EQ(weights[0], 1.0);
  EXPECT_NEAR(weights[1], 1.0 - (3.0 - 0.8) * 0.16, 1e-12);
}

TEST_F(PickingTest, SoftSelectionSeedsFromTheHitComponent) {
  const MDagPath strip = makeMesh(stripMesh(), "strip");
  const MeshArrays arrays = arraysOf(strip);
  struct Case {
    const char* what;
    int type, index;
    MPoint at;
    double radius;
    std::set<int> expected;
  };
  const Case cases[] = {
      // A face hit at its middle: its corners are 0.71 away, the next column 1.58.
      {"face", 2, 1, MPoint(1.5, 0.5, 0), 1.0, {1, 2, 6, 7}},
      {"face, wider", 2, 1, MPoint(1.5, 0.5, 0), 1.6, {0, 1, 2, 3, 5, 6, 7, 8}},
      // A radius short of every corner of the face gives nothing, though the hit lies on the mesh.
      {"face, radius short of its corners", 2, 1, MPoint(1.5, 0.5, 0), 0.7, {}},
      {"vertex", 1, 7, MPoint(2, 1, 0), 1.01, {2, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    toolSettings.brushRadius = c.radius;
    MIntArray ids;
    MDoubleArray weights(3, 9.0);
    polygonSelect::getConnectedSoftWeights(hitOn(strip, c.type, c.index, c.at), ids, weights, arrays.points,
                                           arrays.neighbours);
    const std::vector<int> got = asVector(ids);
    EXPECT_EQ(std::set<int>(got.begin(), got.end()), c.expected) << c.what;
    EXPECT_EQ(got.size(), c.expected.size()) << c.what << ": each vertex once";
    EXPECT_EQ(weights.length(), ids.length()) << c.what;
  }
}

TEST_F(PickingTest, RadiusZeroGivesTheHitComponentAtFullWeight) {
  const MDagPath strip = makeMesh(stripMesh(), "strip");
  const MeshArrays arrays = arraysOf(strip);
  int edge = -1;
  MFnMesh fn(strip);
  for (int e = 0; e < fn.numEdges(); ++e) {
    int2 ends;
    fn.getEdgeVertices(e, ends);
    if (std::set<int>{ends[0], ends[1]} == std::set<int>{2, 7}) edge = e;
  }
  toolSettings.brushRadius = 0.0;
  MIntArray ids;
  MDoubleArray weights;
  polygonSelect::getConnectedSoftWeights(hitOn(strip, 3, edge, MPoint(2, 0.5, 0)), ids, weights, arrays.points,
                                         arrays.neighbours);
  EXPECT_EQ(std::set<int>({ids[0], ids[1]}), std::set<int>({2, 7}));
  ASSERT_EQ(ids.length(), 2u);
  EXPECT_EQ(weights[0], 1.0);
  EXPECT_EQ(weights[1], 1.0);
  // No component: nothing.
  ids.clear();
  polygonSelect::getConnectedSoftWeights(hitOn(strip, 0, 0, MPoint(2, 0.5, 0)), ids, weights, arrays.points,
                                         arrays.neighbours);
  EXPECT_EQ(ids.length(), 0u);
  EXPECT_EQ(weights.length(), 0u);
}

TEST_F(PickingTest, SoftSelectionNeverCrossesAGap) {
  // Two sheets of one mesh, 0.2 apart, not joined by any edge; both lie well inside the radius.
  FixtureMesh fixture;
  fixture.points = {MPoint(0, 0, 0), MPoint(1, 0, 0), MPoint(1, 1, 0), MPoint(0, 1, 0),
                 MPoint(1.2, 0, 0), MPoint(2.2, 0, 0), MPoint(2.2, 1, 0), MPoint(1.2, 1, 0)};
  fixture.faces = {{0, 1, 2, 3}, {4, 5, 6, 7}};
  const MDagPath sheets = makeMesh(fixture, "sheets");
  const MeshArrays arrays = arraysOf(sheets);
  toolSettings.brushRadius = 5.0;
  MIntArray ids;
  MDoubleArray weights;
  polygonSelect::getConnectedSoftWeights(hitOn(sheets, 2, 0, MPoint(0.9, 0.5, 0)), ids, weights, arrays.points,
                                         arrays.neighbours);
  const std::vector<int> got = asVector(ids);
  EXPECT_EQ(std::set<int>(got.begin(), got.end()), (std::set<int>{0, 1, 2, 3}));
}

// A region far deeper than the call stack could hold in nested calls.
TEST_F(PickingTest, SoftSelectionWalksAHugeRegionWithoutRecursion) {
  const int count = 200000;
  MPointArray points;
  std::vector<MIntArray> neighbours(count);
  for (int i = 0; i < count; ++i) {
    points.append(MPoint(i * 1e-6, 0, 0));
    if (i > 0) neighbours[i].append(i - 1);
    if (i + 1 < count) neighbours[i].append(i + 1);
  }
  toolSettings.brushRadius = 1.0;
  rayIntersectionData hit;
  hit.componentType = 1;
  hit.componentIndex = 0;
  MIntArray ids;
  MDoubleArray weights;
  polygonSelect::getConnectedSoftWeights(hit, ids, weights, points, neighbours);
  ASSERT_EQ(ids.length(), static_cast<unsigned>(count));
  EXPECT_EQ(ids[count - 1], count - 1);
  EXPECT_NEAR(weights[count - 1], 1.0 - (3.0 - 0.4) * 0.04, 1e-5);  // at distance 0.2
}
