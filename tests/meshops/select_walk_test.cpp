#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures.h"
#include "mesh/ops/select_walk.h"

namespace loom::mesh::ops {
namespace {

using testing::plane;

// Plane 4x4: vertex (row j, column i) is 5j + i.
int vertexAt(int i, int j) { return 5 * j + i; }

std::vector<int> sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(Walk, ShortestPathFollowsEdgesInOrder) {
  const Mesh m = plane(4, 4);
  std::vector<int> path;
  ASSERT_TRUE(shortestEdgePath(m, vertexAt(0, 0), vertexAt(3, 0), path));
  ASSERT_EQ(path.size(), 3u);
  // Consecutive edges share a vertex, starting at the start.
  int at = vertexAt(0, 0);
  for (int e : path) {
    ASSERT_TRUE(m.edgeVertex(e, 0) == at || m.edgeVertex(e, 1) == at);
    at = m.edgeVertex(e, 0) == at ? m.edgeVertex(e, 1) : m.edgeVertex(e, 0);
  }
  EXPECT_EQ(at, vertexAt(3, 0));
  // A diagonal of a grid needs as many steps as the two sides.
  ASSERT_TRUE(shortestEdgePath(m, vertexAt(0, 0), vertexAt(2, 2), path));
  EXPECT_EQ(path.size(), 4u);
  ASSERT_TRUE(shortestEdgePath(m, 3, 3, path));
  EXPECT_TRUE(path.empty());
}

TEST(Walk, ShortestPathRefusals) {
  Mesh m;
  std::string error;
  ASSERT_TRUE(Mesh::build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, {3, 3},
                          {0, 1, 2, 3, 4, 5}, m, error));
  std::vector<int> path;
  EXPECT_FALSE(shortestEdgePath(m, 0, 4, path, &error));
  EXPECT_NE(error.find("no path"), std::string::npos);
  EXPECT_FALSE(shortestEdgePath(m, 0, 6, path, &error));
  EXPECT_NE(error.find("out of range"), std::string::npos);
}

TEST(Walk, LoopRunsAcrossTheGridAndStopsAtTheBorder) {
  const Mesh m = plane(4, 4);
  // The edge from (1,2) to (2,2) lies on the inner row 2: its loop is the row's four edges.
  std::vector<int> loop;
  ASSERT_TRUE(edgeLoop(m, m.findEdge(vertexAt(1, 2), vertexAt(2, 2)), loop));
  std::vector<int> row;
  for (int i = 0; i < 4; ++i) row.push_back(m.findEdge(vertexAt(i, 2), vertexAt(i + 1, 2)));
  EXPECT_EQ(sorted(loop), sorted(row));
  // In order: each edge shares a vertex with the next.
  for (std::size_t k = 0; k + 1 < loop.size(); ++k) {
    const int a0 = m.edgeVertex(loop[k], 0), a1 = m.edgeVertex(loop[k], 1);
    const int b0 = m.edgeVertex(loop[k + 1], 0), b1 = m.edgeVertex(loop[k + 1], 1);
    EXPECT_TRUE(a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1);
  }
  // A border edge: its ends are border vertices, the loop is the edge alone.
  ASSERT_TRUE(edgeLoop(m, 0, loop));
  EXPECT_EQ(loop, (std::vector<int>{0}));
}

TEST(Walk, ClosedLoopAndRingRoundATorus) {
  Mesh m;
  TorusShape shape;
  shape.subdivisionsAxis = 8;
  shape.subdivisionsHeight = 6;
  ASSERT_TRUE(makeTorus(shape, m));
  std::vector<int> loop, ring;
  ASSERT_TRUE(edgeLoop(m, 0, loop));
  EXPECT_EQ(loop.size(), 8u);  // once round the axis
  EXPECT_EQ(loop.front(), 0);
  ASSERT_TRUE(edgeRing(m, 0, ring));
  EXPECT_EQ(ring.size(), 6u);  // once round the section
  EXPECT_EQ(ring.front(), 0);
}

TEST(Walk, RingStopsAtTheBorderAndAtTriangles) {
  const Mesh m = plane(4, 4);
  std::vector<int> ring;
  // The edge between rows 0 and 1 on column line 2: the ring crosses the row's four quads, five edges.
  ASSERT_TRUE(edgeRing(m, m.findEdge(vertexAt(2, 0), vertexAt(2, 1)), ring));
  EXPECT_EQ(ring.size(), 5u);

  Mesh fan;
  SphereShape shape;
  shape.subdivisionsAxis = 6;
  shape.subdivisionsHeight = 4;
  ASSERT_TRUE(makeSphere(shape, fan));
  // A vertical edge of the sphere's quads: the ring goes round the quads of its band only.
  const int vertical = fan.findEdge(0, 6);
  ASSERT_GE(vertical, 0);
  ASSERT_TRUE(edgeRing(fan, vertical, ring));
  EXPECT_EQ(ring.size(), 6u);
  std::string error;
  EXPECT_FALSE(edgeRing(fan, fan.numEdges(), ring, &error));
  EXPECT_NE(error.find("out of range"), std::string::npos);
}

}  // namespace
}  // namespace loom::mesh::ops
