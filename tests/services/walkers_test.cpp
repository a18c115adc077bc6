// The topology walkers on grids, tubes, a strip ending in a triangle, a subdivided cube with a seam and a
// mesh of two pieces; results compared as sets of edges named by their end vertices.
#include <cmath>
#include <functional>

#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MItMeshVertex.h>

#include "core/polyHelper.h"
#include "services_fixture.h"
#include "shapes.h"

namespace {

// Each helper turns a picked edge or a result list into something the expectations can be written
// against without the host's edge numbering. Picks are named by their end vertices and looked up
// with edgeBetween, and results are compared as EdgeKeys sets.
class WalkersTest : public ServicesTest {
 protected:
  // Builds the pick record the walkers start from: the mesh, the edge id as componentIndex and a
  // componentType of 3. The between-edges and seam cases leave componentType at its default and
  // set only the path and index.
  static rayIntersectionData edgeHit(const MDagPath& mesh, int edge) {
    rayIntersectionData hit;
    hit.meshPath = mesh;
    hit.componentIndex = edge;
    hit.componentType = 3;
    return hit;
  }
  // Sets drop order and repeats, so the cases that must see each edge once also check
  // idsInOrder(...).size().
  static EdgeKeys keys(const MDagPath& mesh, const MSelectionList& list) { return keysOf(mesh, idsOf(list)); }
  // Joins consecutive vertices, so {6, 7, 8, 9, 10, 11, 6} gives the six edges of a closed ring,
  // including 11-6. A list of fewer than two vertices gives an empty set.
  static EdgeKeys chain(std::vector<int> vertices) {
    EdgeKeys out;
    for (std::size_t k = 0; k + 1 < vertices.size(); ++k) out.insert(edgeKey(vertices[k], vertices[k + 1]));
    return out;
  }
  // Each pair is normalised by edgeKey, so {b, a} and {a, b} name the same edge.
  static EdgeKeys pairs(std::vector<EdgeKey> list) {
    EdgeKeys out;
    for (const auto& [a, b] : list) out.insert(edgeKey(a, b));
    return out;
  }
  // The ids are passed on unchecked, so out-of-range ids reach the walkers as given.
  static MSelectionList edgeList(const MDagPath& mesh, const std::vector<int>& edges) {
    return componentList(mesh, MFn::kMeshEdgeComponent, edges);
  }
};

// Vertex numbering of gridSpec(4, 4), with five vertices per row: grid4(2, 1) is 7.
int grid4(int i, int j) { return j * 5 + i; }
// Vertex numbering of tubeSpec(6, ...). k wraps modulo 6, so tube6(6, 0) is 0, matching the tube's
// closing faces.
int tube6(int k, int level) { return level * 6 + (k % 6); }

}  // namespace

// A ring steps across the face opposite each edge. On a 4 by 4 grid, a ring across one row of
// faces has five edges, from border to border.
TEST_F(WalkersTest, RingsCrossQuadsOnly) {
  const MDagPath grid = makeMesh(gridSpec(4, 4));
  const struct {
    const char* name;
    EdgeKey picked;
    EdgeKeys expected;
  } gridCases[] = {
      {"inner edge runs border to border", edgeKey(grid4(2, 1), grid4(2, 2)),
       pairs({{grid4(0, 1), grid4(0, 2)}, {grid4(1, 1), grid4(1, 2)}, {grid4(2, 1), grid4(2, 2)},
              {grid4(3, 1), grid4(3, 2)}, {grid4(4, 1), grid4(4, 2)}})},
      {"border edge runs inward", edgeKey(grid4(0, 3), grid4(0, 4)),
       pairs({{grid4(0, 3), grid4(0, 4)}, {grid4(1, 3), grid4(1, 4)}, {grid4(2, 3), grid4(2, 4)},
              {grid4(3, 3), grid4(3, 4)}, {grid4(4, 3), grid4(4, 4)}})},
  };
  // Each case looks up the picked edge's id, walks its ring and compares the whole ring as a set.
  for (const auto& c : gridCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keys(grid, polyHelper::getEdgeRing(edgeHit(grid, edgeBetween(grid, c.picked.first, c.picked.second)))),
              c.expected);
  }

  // On a closed tube the ring of vertical edges wraps round to where it started.
  const MDagPath tube = makeMesh(tubeSpec(6, 2));
  EdgeKeys around;
  for (int k = 0; k < 6; ++k) around.insert(edgeKey(tube6(k, 0), tube6(k, 1)));
  const MSelectionList ring = polyHelper::getEdgeRing(edgeHit(tube, edgeBetween(tube, tube6(0, 0), tube6(0, 1))));
  EXPECT_EQ(keys(tube, ring), around);
  EXPECT_EQ(idsInOrder(ring).size(), 6u);  // each once

  // Quads 0-1-3-2, 2-3-5-4, 4-5-7-6, then the triangle 6-7-8: the edge before it ends the ring.
  MeshSpec strip;
  // Column i of the strip gives vertices 2i at z = 0 and 2i + 1 at z = 1. Vertex 8 at (4, 0, 0.5)
  // is the apex of the triangle.
  for (int i = 0; i < 4; ++i) {
    strip.points.emplace_back(i, 0, 0);
    strip.points.emplace_back(i, 0, 1);
  }
  strip.points.emplace_back(4, 0, 0.5);
  // Quad i is 2i, 2i+1, 2i+3, 2i+2. Quad 2 ends at edge 6-7, which it shares with the triangle.
  for (int i = 0; i < 3; ++i) strip.faces.push_back({2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2});
  strip.faces.push_back({6, 7, 8});
  const MDagPath stripMesh = makeMesh(strip);
  // From edge 0-1 the ring crosses the three quads and ends at 6-7, because the face beyond is a
  // triangle.
  EXPECT_EQ(keys(stripMesh, polyHelper::getEdgeRing(edgeHit(stripMesh, edgeBetween(stripMesh, 0, 1)))),
            pairs({{0, 1}, {2, 3}, {4, 5}, {6, 7}}));
  // Picked between the last quad and the triangle: across the quad only.
  EXPECT_EQ(keys(stripMesh, polyHelper::getEdgeRing(edgeHit(stripMesh, edgeBetween(stripMesh, 6, 7)))),
            pairs({{0, 1}, {2, 3}, {4, 5}, {6, 7}}));
}

// A loop continues through a vertex with four edges to the edge opposite. At a border vertex,
// which has three edges, it stops.
TEST_F(WalkersTest, LoopsRunStraightThroughFourEdgedVertices) {
  const MDagPath grid = makeMesh(gridSpec(4, 4));
  const struct {
    const char* name;
    EdgeKey picked;
    EdgeKeys expected;
  } cases[] = {
      {"inner edge runs to the border on both sides", edgeKey(grid4(2, 1), grid4(2, 2)),
       chain({grid4(2, 0), grid4(2, 1), grid4(2, 2), grid4(2, 3), grid4(2, 4)})},
      {"border edge alone", edgeKey(grid4(0, 1), grid4(0, 2)), chain({grid4(0, 1), grid4(0, 2)})},
      {"corner edge alone", edgeKey(grid4(0, 0), grid4(1, 0)), chain({grid4(0, 0), grid4(1, 0)})},
  };
  // Interior column 2 runs to both borders. Edges on the border or at a corner meet only
  // three-edged or two-edged vertices, so each stays alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keys(grid, polyHelper::getEdgeLoop(edgeHit(grid, edgeBetween(grid, c.picked.first, c.picked.second)))),
              c.expected);
  }
  // On the tube, level 1 (vertices 6 to 11) is a closed loop. The chain repeats 6, so the closing
  // edge 11-6 is expected too.
  const MDagPath tube = makeMesh(tubeSpec(6, 2));
  const MSelectionList loop = polyHelper::getEdgeLoop(edgeHit(tube, edgeBetween(tube, tube6(0, 1), tube6(1, 1))));
  EXPECT_EQ(keys(tube, loop), chain({6, 7, 8, 9, 10, 11, 6}));
  EXPECT_EQ(idsInOrder(loop).size(), 6u);
}

// Each Between call takes the whole loop or ring first, then keeps the stretch between the two
// edges, both included.
TEST_F(WalkersTest, LoopsAndRingsBetweenTwoEdgesTakeTheShorterWay) {
  const MDagPath grid = makeMesh(gridSpec(4, 4));
  const MDagPath tube = makeMesh(tubeSpec(6, 2));
  const MDagPath triangleTube = makeMesh(tubeSpec(3, 2));
  // The hit carries only the path and index. The full loop is walked from the first edge and then
  // cut to the second.
  const auto loopBetween = [](const MDagPath& mesh, EdgeKey a, EdgeKey b) {
    const int first = edgeBetween(mesh, a.first, a.second);
    rayIntersectionData hit;
    hit.meshPath = mesh;
    hit.componentIndex = first;
    const MSelectionList loop = polyHelper::getEdgeLoop(hit);
    return keysOf(mesh, idsOf(polyHelper::getEdgeLoopBetween(loop, first, edgeBetween(mesh, b.first, b.second))));
  };
  const auto ringBetween = [](const MDagPath& mesh, EdgeKey a, EdgeKey b) {
    const int first = edgeBetween(mesh, a.first, a.second);
    rayIntersectionData hit;
    hit.meshPath = mesh;
    hit.componentIndex = first;
    const MSelectionList ring = polyHelper::getEdgeRing(hit);
    return keysOf(mesh, idsOf(polyHelper::getEdgeRingBetween(ring, first, edgeBetween(mesh, b.first, b.second))));
  };
  // Loops.
  EXPECT_EQ(loopBetween(grid, edgeKey(grid4(2, 1), grid4(2, 2)), edgeKey(grid4(2, 1), grid4(2, 2))),
            chain({grid4(2, 1), grid4(2, 2)}));
  // The two end edges of a border-to-border column give back the whole column.
  EXPECT_EQ(loopBetween(grid, edgeKey(grid4(2, 0), grid4(2, 1)), edgeKey(grid4(2, 3), grid4(2, 4))),
            chain({grid4(2, 0), grid4(2, 1), grid4(2, 2), grid4(2, 3), grid4(2, 4)}));
  EXPECT_EQ(loopBetween(tube, edgeKey(6, 7), edgeKey(8, 9)), chain({6, 7, 8, 9}));
  // From 6-7 to 10-11 forward takes five edges (6-7 to 10-11 through 8 and 9), and backward three
  // (6-7, 11-6, 10-11). The backward way is kept.
  EXPECT_EQ(loopBetween(tube, edgeKey(6, 7), edgeKey(10, 11)), chain({10, 11, 6, 7}));
  // Neighbouring edges, in either direction, give just the two.
  EXPECT_EQ(loopBetween(tube, edgeKey(6, 7), edgeKey(7, 8)), chain({6, 7, 8}));
  EXPECT_EQ(loopBetween(tube, edgeKey(6, 7), edgeKey(11, 6)), chain({11, 6, 7}));
  // On a three-sided tube every pair of level-1 edges is adjacent, so each result has two edges.
  EXPECT_EQ(loopBetween(triangleTube, edgeKey(3, 4), edgeKey(4, 5)), chain({3, 4, 5}));
  EXPECT_EQ(loopBetween(triangleTube, edgeKey(3, 4), edgeKey(5, 3)), chain({5, 3, 4}));
  // Halfway round: four edges, either way.
  EXPECT_EQ(loopBetween(tube, edgeKey(6, 7), edgeKey(9, 10)).size(), 4u);
  // Rings.
  EXPECT_EQ(ringBetween(grid, edgeKey(grid4(0, 1), grid4(0, 2)), edgeKey(grid4(3, 1), grid4(3, 2))),
            pairs({{grid4(0, 1), grid4(0, 2)}, {grid4(1, 1), grid4(1, 2)}, {grid4(2, 1), grid4(2, 2)},
                   {grid4(3, 1), grid4(3, 2)}}));
  // Tube rings run over the vertical edges k-(k+6). From 0-6 to 2-8 the forward way through 1-7 is
  // shorter.
  EXPECT_EQ(ringBetween(tube, edgeKey(0, 6), edgeKey(2, 8)), pairs({{0, 6}, {1, 7}, {2, 8}}));
  // From 0-6 to 4-10 forward takes five edges and backward three (0-6, 5-11, 4-10), so backward
  // wins.
  EXPECT_EQ(ringBetween(tube, edgeKey(0, 6), edgeKey(4, 10)), pairs({{0, 6}, {5, 11}, {4, 10}}));
  EXPECT_EQ(ringBetween(tube, edgeKey(0, 6), edgeKey(5, 11)), pairs({{0, 6}, {5, 11}}));
  EXPECT_EQ(ringBetween(triangleTube, edgeKey(0, 3), edgeKey(2, 5)), pairs({{0, 3}, {2, 5}}));
  // From 0-6 to 3-9 both ways have four edges.
  EXPECT_EQ(ringBetween(tube, edgeKey(0, 6), edgeKey(3, 9)).size(), 4u);
}

// polyCube with width, height and depth 1 is centred at the origin. Every vertex coordinate is
// therefore -0.5, 0 or 0.5, which the classification below relies on.
TEST_F(WalkersTest, SeamsStopLoopsAndBoundFaceFills) {
  run("polyCube -ch 0 -sx 2 -sy 2 -sz 2 -w 1 -h 1 -d 1 -n box");
  const MDagPath box = pathOf("boxShape");
  MFnMesh fn(box);
  MPointArray points;
  fn.getPoints(points);
  // Edges by where their ends lie: the belt at y = 0 is the seam; the loop runs in the plane x = 0.
  std::vector<int> belt, upperLoop, wholeLoop;
  int picked = -1;
  for (int e = 0; e < fn.numEdges(); ++e) {
    int2 ends;
    fn.getEdgeVertices(e, ends);
    const MPoint& a = points[static_cast<unsigned int>(ends[0])];
    const MPoint& b = points[static_cast<unsigned int>(ends[1])];
    // Only the middle belt has both ends at y = 0: two edges on each of the four sides, eight in
    // all.
    if (std::fabs(a.y) < 1e-6 && std::fabs(b.y) < 1e-6) belt.push_back(e);
    // The x = 0 plane cuts a loop of eight edges round the box. Four lie at y >= 0: two on the top
    // and one upper half-edge on each of front and back. The picked edge lies on the top (y = 0.5)
    // and reaches z = 0.5.
    if (std::fabs(a.x) < 1e-6 && std::fabs(b.x) < 1e-6) {
      wholeLoop.push_back(e);
      if (a.y > -1e-6 && b.y > -1e-6) upperLoop.push_back(e);
      if (a.y > 0.4 && b.y > 0.4 && (a.z > 0.4 || b.z > 0.4)) picked = e;
    }
  }
  // These guard the classification, so a changed cube fails here and not in the walker checks.
  ASSERT_EQ(belt.size(), 8u);
  ASSERT_EQ(wholeLoop.size(), 8u);
  ASSERT_EQ(upperLoop.size(), 4u);
  ASSERT_GE(picked, 0);
  const MSelectionList seam = edgeList(box, belt);
  rayIntersectionData hit;
  hit.meshPath = box;
  hit.componentIndex = picked;
  const auto asIdSet = [](const std::vector<int>& v) { return std::set<int>(v.begin(), v.end()); };
  EXPECT_EQ(idsOf(polyHelper::getEdgeLoop(hit)), asIdSet(wholeLoop));
  // The belt crosses the x = 0 loop at the two y = 0 vertices, so the stopped loop keeps only the
  // upper four edges.
  EXPECT_EQ(idsOf(polyHelper::getEdgeLoopStopped(hit, seam)), asIdSet(upperLoop));
  // Along the seam itself the loop is not stopped by it.
  hit.componentIndex = belt[0];
  EXPECT_EQ(idsOf(polyHelper::getEdgeLoopStopped(hit, seam)), asIdSet(belt));
  // A seam touching an end of the picked edge from the side stops the loop at that end.
  const MDagPath grid = makeMesh(gridSpec(4, 4));
  const auto g = [](int i, int j) { return j * 5 + i; };
  hit.meshPath = grid;
  hit.componentIndex = edgeBetween(grid, g(2, 1), g(2, 2));
  EXPECT_EQ(keysOf(grid, idsOf(polyHelper::getEdgeLoopStopped(hit, edgeList(grid, {edgeBetween(grid, g(1, 2), g(2, 2))})))),
            (EdgeKeys{edgeKey(g(2, 0), g(2, 1)), edgeKey(g(2, 1), g(2, 2))}));

  // Face fill from a top face: the upper half, bounded by the seam; with no seam, every face.
  int topFace = -1;
  std::set<int> upperFaces;
  // A face counts as upper when its vertices' y sum is positive: the four top faces plus the two
  // upper faces on each of four sides, twelve in all. topFace is a face whose average y is 0.5;
  // the last such face is kept.
  for (int f = 0; f < fn.numPolygons(); ++f) {
    MIntArray vertices;
    fn.getPolygonVertices(f, vertices);
    double y = 0;
    for (unsigned int k = 0; k < vertices.length(); ++k) y += points[static_cast<unsigned int>(vertices[k])].y;
    if (y > 0) upperFaces.insert(f);
    if (y / vertices.length() > 0.49) topFace = f;
  }
  ASSERT_EQ(upperFaces.size(), 12u);
  // Six sides of four faces each give 24 faces. With no border, the fill covers the whole closed
  // box.
  EXPECT_EQ(idsOf(polyHelper::fillFaces(topFace, box, seam)), upperFaces);
  EXPECT_EQ(idsOf(polyHelper::fillFaces(topFace, box, MSelectionList())).size(), 24u);
  // Every edge of the start face a border: that face alone.
  const MIntArray ownEdges = polyHelper::getFaceEdges(box, topFace);
  EXPECT_EQ(idsOf(polyHelper::fillFaces(topFace, box, edgeList(box, asVector(ownEdges)))), std::set<int>{topFace});
  // Seam ids a scene file made up do not reach outside the mesh's tables.
  EXPECT_EQ(idsOf(polyHelper::fillFaces(topFace, box, edgeList(box, {100000, -7}))).size(), 24u);

  // The border as a flag per edge fills the same faces in the same order, from every start; flags that
  // stop short of the mesh's edges leave the rest no border.
  const auto ordered = [](const MSelectionList& list) {
    MDagPath path;
    MObject component;
    MIntArray ids;
    // Keeps the order fillFaces produced, unlike idsOf, so the flag form must match the visit
    // order and not just the set.
    if (list.length() > 0 && list.getDagPath(0, path, component)) MFnSingleIndexedComponent(component).getElements(ids);
    return asVector(ids);
  };
  // Ids outside 0..size-1 are dropped. The {100000, -7} border therefore leaves every flag 0, as
  // the list form should also behave.
  const auto flagsOf = [&](const std::vector<int>& edges, int size) {
    std::vector<unsigned char> flags(static_cast<std::size_t>(size), 0);
    for (int e : edges)
      if (e >= 0 && e < size) flags[static_cast<std::size_t>(e)] = 1;
    return flags;
  };
  // Borders tried: the seam, none, the start face's own edges, and out-of-range ids. Each is tried
  // from every start face.
  const std::vector<std::vector<int>> borders = {ordered(seam), {}, asVector(ownEdges), {100000, -7}};
  for (const std::vector<int>& border : borders)
    for (int f = 0; f < fn.numPolygons(); ++f)
      EXPECT_EQ(ordered(polyHelper::fillFaces(f, box, flagsOf(border, fn.numEdges()))),
                ordered(polyHelper::fillFaces(f, box, edgeList(box, border))))
          << "start " << f << ", " << border.size() << " border edges";
  // A flag vector of size 0 marks no edge, so the fill reaches all 24 faces.
  EXPECT_EQ(idsOf(polyHelper::fillFaces(topFace, box, flagsOf(ordered(seam), 0))).size(), 24u);
  // A negative start face gives an empty fill.
  EXPECT_TRUE(idsOf(polyHelper::fillFaces(-1, box, flagsOf({}, fn.numEdges()))).empty());
}

// The first piece is a 2 by 2 grid (vertices 0..8, faces 0..3). The second is one quad at x = 10,
// with its vertices shifted by offset = 9 and its face numbered 4.
TEST_F(WalkersTest, IslandsAndFillsStayOnTheirPiece) {
  MeshSpec two = gridSpec(2, 2);
  const MeshSpec second = gridSpec(1, 1, 10.0);
  const int offset = static_cast<int>(two.points.size());
  for (const MPoint& p : second.points) two.points.push_back(p);
  for (auto face : second.faces) {
    for (int& v : face) v += offset;
    two.faces.push_back(face);
  }
  const MDagPath mesh = makeMesh(two);
  // The island starts with the given vertex and never crosses to the other piece.
  const MIntArray island = polyHelper::getVertexIsland(offset + 2, mesh);
  ASSERT_GT(island.length(), 0u);
  EXPECT_EQ(island[0], offset + 2);
  EXPECT_EQ(asSet(island), (std::set<int>{offset, offset + 1, offset + 2, offset + 3}));
  const MIntArray firstIsland = polyHelper::getVertexIsland(4, mesh);
  EXPECT_EQ(firstIsland[0], 4);
  EXPECT_EQ(asSet(firstIsland).size(), 9u);
  // The length equals the set size, so no vertex is listed twice.
  EXPECT_EQ(firstIsland.length(), 9u);
  // With no border the fill still stops where the piece ends: face 4 alone, or faces 0 to 3.
  EXPECT_EQ(idsOf(polyHelper::fillFaces(4, mesh, MSelectionList())), (std::set<int>{4}));
  EXPECT_EQ(idsOf(polyHelper::fillFaces(0, mesh, MSelectionList())), (std::set<int>{0, 1, 2, 3}));
}

// A single island of 90,601 vertices; the count must come out whole.
TEST_F(WalkersTest, IslandOfALargeMeshFitsWithoutRecursion) {
  const MDagPath grid = makeMesh(gridSpec(300, 300));
  EXPECT_EQ(polyHelper::getVertexIsland(0, grid).length(), 301u * 301u);
}

// Walks that visit more than a few elements, in order: the island in depth-first pre-order over each
// vertex's neighbours as the host lists them, and a fill held inside a closed seam.
TEST_F(WalkersTest, LargeWalksKeepTheirOrderAndBounds) {
  const int n = 40;
  const MDagPath grid = makeMesh(gridSpec(n, n));  // face (i, j) is j * n + i
  std::vector<MIntArray> neighbours;
  for (MItMeshVertex it(grid); !it.isDone(); it.next()) {
    MIntArray around;
    it.getConnectedVertices(around);
    neighbours.push_back(around);
  }
  std::vector<int> expected;
  std::vector<bool> seen(neighbours.size(), false);
  // The reference order is a plain recursive depth-first walk over the host's neighbour lists. It
  // is written as std::function so the lambda can call itself.
  const std::function<void(int)> visit = [&](int v) {
    seen[static_cast<std::size_t>(v)] = true;
    expected.push_back(v);
    const MIntArray& around = neighbours[static_cast<std::size_t>(v)];
    for (unsigned int k = 0; k < around.length(); ++k)
      if (!seen[static_cast<std::size_t>(around[k])]) visit(around[k]);
  };
  // With n = 40 the start is 820 = 20 * 41 + 0, the vertex at (0, 20) on the left border.
  visit(n * (n + 1) / 2);
  EXPECT_EQ(asVector(polyHelper::getVertexIsland(n * (n + 1) / 2, grid)), expected);

  // A seam around the block of faces from (10, 10) to (29, 29).
  const auto g = [n](int i, int j) { return j * (n + 1) + i; };
  std::vector<int> seam;
  // Four sides of 20 edges each: 80 seam edges enclosing vertices (10, 10) to (30, 30).
  for (int k = 10; k < 30; ++k) {
    seam.push_back(edgeBetween(grid, g(k, 10), g(k + 1, 10)));
    seam.push_back(edgeBetween(grid, g(k, 30), g(k + 1, 30)));
    seam.push_back(edgeBetween(grid, g(10, k), g(10, k + 1)));
    seam.push_back(edgeBetween(grid, g(30, k), g(30, k + 1)));
  }
  std::set<int> inside;
  // Faces (10..29, 10..29) give 400 faces, numbered j * n + i.
  for (int j = 10; j < 30; ++j)
    for (int i = 10; i < 30; ++i) inside.insert(j * n + i);
  // Face 615 is (15, 15), inside the block.
  EXPECT_EQ(idsOf(polyHelper::fillFaces(15 * n + 15, grid, edgeList(grid, seam))), inside);
  const std::set<int> outside = idsOf(polyHelper::fillFaces(0, grid, edgeList(grid, seam)));
  // A fill from outside covers the other 1,200 faces and never crosses the seam.
  EXPECT_EQ(outside.size(), static_cast<std::size_t>(n * n) - inside.size());
  EXPECT_EQ(outside.count(15 * n + 15), 0u);
}

TEST_F(WalkersTest, BorderEdgesAndBoundaryVertices) {
  const MDagPath grid = makeMesh(gridSpec(3, 3));  // vertex (i, j) is j * 4 + i; face (i, j) is j * 3 + i
  const auto g = [](int i, int j) { return j * 4 + i; };
  EdgeKeys rim;
  for (int k = 0; k < 3; ++k) {
    rim.insert(edgeKey(g(k, 0), g(k + 1, 0)));
    rim.insert(edgeKey(g(k, 3), g(k + 1, 3)));
    rim.insert(edgeKey(g(0, k), g(0, k + 1)));
    rim.insert(edgeKey(g(3, k), g(3, k + 1)));
  }
  // The four edges of face 4, the middle face.
  const EdgeKeys centre = {edgeKey(g(1, 1), g(2, 1)), edgeKey(g(2, 1), g(2, 2)), edgeKey(g(2, 2), g(1, 2)),
                           edgeKey(g(1, 2), g(1, 1))};
  EdgeKeys rimAndHole = rim;
  rimAndHole.insert(centre.begin(), centre.end());
  const struct {
    const char* name;
    std::vector<int> faces;
    EdgeKeys expected;
  } cases[] = {
      {"all faces of an open mesh: its border", {0, 1, 2, 3, 4, 5, 6, 7, 8}, rim},
      {"one inner face: its own edges", {4}, centre},
      {"a set with a hole: both rims", {0, 1, 2, 3, 5, 6, 7, 8}, rimAndHole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MIntArray faces;
    for (int f : c.faces) faces.append(f);
    const MIntArray border = polyHelper::getBorderEdges(faces, grid);
    EXPECT_EQ(keysOf(grid, asSet(border)), c.expected);
    // Equal length and set size show each border edge is listed once.
    EXPECT_EQ(border.length(), c.expected.size());  // each once
  }
  run("polyCube -ch 0 -n box");
  const MDagPath box = pathOf("boxShape");
  MIntArray all;
  for (int f = 0; f < 6; ++f) all.append(f);
  // A closed box has no border.
  EXPECT_EQ(polyHelper::getBorderEdges(all, box).length(), 0u);
  MIntArray one;
  one.append(2);
  // One face of the box is bounded by its own four edges.
  EXPECT_EQ(asSet(polyHelper::getBorderEdges(one, box)), asSet(polyHelper::getFaceEdges(box, 2)));

  MIntArray inner, mixed;
  // The inner four vertices are all interior. In mixed, (0, 0) and (3, 1) lie on the rim while (1,
  // 1) and (2, 2) do not.
  for (int v : {g(1, 1), g(2, 1), g(1, 2), g(2, 2)}) inner.append(v);
  for (int v : {g(1, 1), g(0, 0), g(2, 2), g(3, 1)}) mixed.append(v);
  EXPECT_EQ(polyHelper::getBoundaryVertices(inner, grid).length(), 0u);
  EXPECT_EQ(asSet(polyHelper::getBoundaryVertices(mixed, grid)), (std::set<int>{g(0, 0), g(3, 1)}));
}
