/*
 * Checks that the adjacency a mesh derives from its face arrays follows fixed rules, on the shared
 * test shapes and on meshes built here from raw arrays. The rules are edge ids by first
 * appearance, edge and face lists per element, and each vertex's ring of neighbours, edges and
 * faces in turning order. Rings must turn counter-clockwise about the vertex normal, which
 * expectCounterClockwiseFans checks for several tests. On a border a ring runs from one border
 * edge to the other. Non-manifold input and unused vertices get fixed answers, and the adjacency
 * is cached per topology and shared between copies.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/normals.h"
#include "mesh/topology.h"
#include "mesh/validity.h"
#include "test_shapes.h"

namespace loom::mesh {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::allShapes;
using testing::buildOrDie;
using testing::grid;

// Copies an IndexSpan into a vector so that gmock matchers such as ElementsAre can compare it.
std::vector<int> list(IndexSpan s) { return {s.begin(), s.end()}; }

TEST(Topology, EveryShapeIsValid) {
  for (const auto& shape : allShapes()) {
    std::string why;
    // The shape's name is put before validate's reason, so a failure points to one shape.
    EXPECT_TRUE(validate(shape.make(), &why)) << shape.name << ": " << why;
  }
}

TEST(Topology, EdgeIdsFollowFirstAppearanceCornerByCorner) {
  // In grid(2, 1) vertex (i, j) is j*3+i: the bottom row is 0 1 2 and the top row is 3 4 5.
  const Mesh mesh = grid(2, 1);  // faces (0 1 4 3) and (1 2 5 4)
  ASSERT_EQ(mesh.numEdges(), 7);
  // Face 0's corners 0 1 4 3 give ids 0 to 3. Face 1's corners 1 2 5 4 add 1-2, 2-5 and 5-4 as ids
  // 4 to 6. Each edge keeps the direction it first appeared with, so the shared edge stays (1, 4).
  const int expected[7][2] = {{0, 1}, {1, 4}, {4, 3}, {3, 0}, {1, 2}, {2, 5}, {5, 4}};
  for (int e = 0; e < 7; ++e) {
    EXPECT_EQ(mesh.edgeVertex(e, 0), expected[e][0]) << "edge " << e;
    EXPECT_EQ(mesh.edgeVertex(e, 1), expected[e][1]) << "edge " << e;
  }
  EXPECT_THAT(list(mesh.faceEdges(0)), ElementsAre(0, 1, 2, 3));
  // Face 1's last edge, from vertex 4 back to vertex 1, is the shared one, so its list ends with
  // id 1 rather than a new id.
  EXPECT_THAT(list(mesh.faceEdges(1)), ElementsAre(4, 5, 6, 1)) << "edge k joins corners k and k+1";
  EXPECT_THAT(list(mesh.edgeFaces(1)), ElementsAre(0, 1));
  // findEdge ignores direction: (4, 1) finds edge 1, stored as (1, 4). Vertices 0 and 5 share no
  // edge, which gives -1.
  EXPECT_EQ(mesh.findEdge(4, 1), 1);
  EXPECT_EQ(mesh.findEdge(0, 5), -1);
}

// Two builds from the same arrays must number their edges alike. On the closed cube every vertex
// has three edges and every edge two faces.
TEST(Topology, SameArraysGiveSameIdsAndCubeCountsHold) {
  const Mesh a = testing::cube(), b = testing::cube();
  ASSERT_EQ(a.numEdges(), 12);
  for (int e = 0; e < 12; ++e) {
    EXPECT_EQ(a.edgeVertex(e, 0), b.edgeVertex(e, 0));
    EXPECT_EQ(a.edgeVertex(e, 1), b.edgeVertex(e, 1));
  }
  for (int v = 0; v < a.numVertices(); ++v) {
    EXPECT_EQ(a.vertexEdges(v).size(), 3);
    EXPECT_FALSE(a.isBorderVertex(v));
  }
  for (int e = 0; e < 12; ++e) EXPECT_EQ(a.edgeFaces(e).size(), 2);
}

TEST(Topology, InnerVertexTurnsCounterClockwiseFromItsLowestFace) {
  // grid(2, 2) has vertices 0 to 8 in rows of three, so 4 is at (1, 1) with 3 west, 1 south, 5
  // east and 7 north.
  const Mesh mesh = grid(2, 2);  // vertex 4 is the centre, faces 0 1 / 2 3 from the bottom left
  // The ring starts at 3, the corner after 4 in face 0 (0 1 4 3). West, south, east, north is
  // counter-clockwise seen from +z.
  EXPECT_THAT(list(mesh.vertexNeighbours(4)), ElementsAre(3, 1, 5, 7));
  // Face k lies between neighbours k and k+1: face 0 between 3 and 1, face 1 between 1 and 5, then
  // face 3, then face 2.
  EXPECT_THAT(list(mesh.vertexFaces(4)), ElementsAre(0, 1, 3, 2));
  EXPECT_FALSE(mesh.isBorderVertex(4));
}

TEST(Topology, BorderVertexRunsFromBorderEdgeToBorderEdge) {
  const Mesh mesh = grid(2, 2);
  // Vertex 1 sits on the bottom row. Its open ring starts across border edge 1-2 and ends across
  // border edge 1-0, with one face fewer than neighbours.
  EXPECT_THAT(list(mesh.vertexNeighbours(1)), ElementsAre(2, 4, 0));
  EXPECT_THAT(list(mesh.vertexFaces(1)), ElementsAre(1, 0));
  EXPECT_THAT(list(mesh.vertexNeighbours(0)), ElementsAre(1, 3));
  EXPECT_TRUE(mesh.isBorderVertex(1));
  // The edges are expected in neighbour order, so the first (1-2) and last (1-0) are border edges
  // and the middle one (1-4) is not.
  EXPECT_TRUE(mesh.isBorderEdge(mesh.vertexEdges(1)[0]));
  EXPECT_TRUE(mesh.isBorderEdge(mesh.vertexEdges(1)[2]));
  EXPECT_FALSE(mesh.isBorderEdge(mesh.vertexEdges(1)[1]));
}

// Consecutive neighbours of every vertex must turn counter-clockwise seen from outside (about the vertex
// normal), on any surface wound outwards.
void expectCounterClockwiseFans(const Mesh& mesh, const std::string& name) {
  // The vertex normals serve as each vertex's "up" for the turning test.
  const std::vector<Vec3f> normals = vertexNormals(mesh, NormalWeighting::kMean, false);
  for (int v = 0; v < mesh.numVertices(); ++v) {
    const IndexSpan ns = mesh.vertexNeighbours(v);
    // A border ring is open: n neighbours make n-1 consecutive pairs, because the last-to-first
    // pair spans no face. An inner ring closes through the modulo below.
    const int pairs = mesh.isBorderVertex(v) ? ns.size() - 1 : ns.size();
    const Vec3d o(mesh.point(v));
    for (int i = 0; i < pairs; ++i) {
      const Vec3d a = Vec3d(mesh.point(ns[i])) - o;
      const Vec3d b = Vec3d(mesh.point(ns[(i + 1) % ns.size()])) - o;
      // The cross product of two consecutive spokes points along the normal only when the second
      // lies counter-clockwise of the first. It is computed in double.
      EXPECT_GT(dot(cross(a, b), Vec3d(normals[static_cast<std::size_t>(v)])), 0.0)
          << name << ": vertex " << v << " pair " << i;
    }
  }
}

TEST(Topology, FansTurnCounterClockwiseOnClosedShapes) {
  // Only closed shapes are listed here, so no vertex of them may be a border.
  for (const auto& shape : {testing::NamedShape{"cube", testing::cube}, testing::NamedShape{"sphere", testing::sphere},
                            testing::NamedShape{"cylinder", testing::cylinder},
                            testing::NamedShape{"torus", testing::torus}}) {
    const Mesh mesh = shape.make();
    expectCounterClockwiseFans(mesh, shape.name);
    for (int v = 0; v < mesh.numVertices(); ++v) EXPECT_FALSE(mesh.isBorderVertex(v)) << shape.name;
  }
  const Mesh sphere = testing::sphere();
  // The test takes the sphere's last vertex as its north pole, where eight triangles meet, giving
  // eight edges.
  EXPECT_EQ(sphere.vertexEdges(sphere.numVertices() - 1).size(), 8) << "the north pole";
}

TEST(Topology, RotationDoesNotDependOnNumbering) {
  const Mesh original = grid(4, 3);
  std::vector<int> vertexOrder(static_cast<std::size_t>(original.numVertices()));
  std::vector<int> faceOrder(static_cast<std::size_t>(original.numFaces()));
  std::iota(vertexOrder.begin(), vertexOrder.end(), 0);
  std::iota(faceOrder.begin(), faceOrder.end(), 0);
  // A fixed seed keeps the shuffled numbering, and so any failure, repeatable.
  std::mt19937 random(7);
  std::shuffle(vertexOrder.begin(), vertexOrder.end(), random);
  std::shuffle(faceOrder.begin(), faceOrder.end(), random);

  std::vector<Vec3f> points(original.points().size());
  // vertexOrder maps an old vertex index to its new one, so each point is written to its new slot.
  for (int v = 0; v < original.numVertices(); ++v) points[static_cast<std::size_t>(vertexOrder[static_cast<std::size_t>(v)])] = original.point(v);
  std::vector<int> counts, connects;
  for (int f : faceOrder) {
    counts.push_back(original.faceVertexCount(f));
    // Start each face at another corner too: the winding, not the first corner, decides the order.
    const IndexSpan vs = original.faceVertices(f);
    // Face f starts f corners further on, so for quads face 5 starts at its corner 1. The winding
    // is kept, so the fans must not change.
    for (int k = 0; k < vs.size(); ++k) connects.push_back(vertexOrder[static_cast<std::size_t>(vs[(k + f) % vs.size()])]);
  }
  const Mesh renumbered = buildOrDie(points, counts, connects);
  std::string why;
  ASSERT_TRUE(validate(renumbered, &why)) << why;
  expectCounterClockwiseFans(original, "grid");
  expectCounterClockwiseFans(renumbered, "renumbered grid");
}

// A disc of 64 triangles around hub 0 at the origin; rim vertex 1+i lies at angle 2*pi*i/64.
TEST(Topology, HubOfManyTrianglesIsOrderedAroundItsCentre) {
  const int k = 64;
  std::vector<Vec3f> points{{0, 0, 0}};
  std::vector<int> counts, connects;
  for (int i = 0; i < k; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(k);
    points.push_back({std::cos(angle), std::sin(angle), 0});
    counts.push_back(3);
    // Face i is (0, 1+i, 1+(i+1)%k), so the last face wraps round to vertex 1 and closes the disc.
    connects.insert(connects.end(), {0, 1 + i, 1 + (i + 1) % k});
  }
  const Mesh disc = buildOrDie(points, counts, connects);
  // 64 spokes plus 64 rim edges gives 128 edges.
  EXPECT_EQ(disc.numEdges(), 2 * k);
  EXPECT_FALSE(disc.isBorderVertex(0));
  ASSERT_EQ(disc.vertexNeighbours(0).size(), k);
  EXPECT_EQ(disc.vertexNeighbours(0)[0], 1) << "the hub starts at face 0, leaving along its winding";
  EXPECT_EQ(disc.vertexNeighbours(0)[1], 2);
  expectCounterClockwiseFans(disc, "disc");
  EXPECT_TRUE(validate(disc));
}

// gridWithHole has 16 vertices in rows of four; the hole's corners are (1, 1) = 5, (2, 1) = 6, (1,
// 2) = 9 and (2, 2) = 10.
TEST(Topology, HoleBordersAreFound) {
  const Mesh mesh = testing::gridWithHole();
  int borderEdges = 0;
  for (int e = 0; e < mesh.numEdges(); ++e) borderEdges += mesh.isBorderEdge(e) ? 1 : 0;
  // The 12 outer edges and the 4 round the hole make 16 border edges.
  EXPECT_EQ(borderEdges, 16);
  // A full 3x3 grid has 12 horizontal and 12 vertical edges, and all 24 are still used by the
  // faces around the hole.
  EXPECT_EQ(mesh.numEdges(), 24) << "the hole removes a face, not its edges";
  for (int v : {5, 6, 9, 10}) {  // the hole's corners: three faces each, listed border to border
    EXPECT_TRUE(mesh.isBorderVertex(v));
    EXPECT_EQ(mesh.vertexFaces(v).size(), 3);
    EXPECT_EQ(mesh.vertexEdges(v).size(), 4);
  }
  expectCounterClockwiseFans(mesh, "grid with hole");
}

TEST(Topology, NonManifoldInputHasDefinedAnswers) {
  // Edge 0-1 is used by all three faces, so it is neither a two-face edge nor a border.
  const Mesh fin = testing::fin();  // faces (0 1 2), (1 0 3), (0 1 4)
  const int shared = fin.findEdge(0, 1);
  EXPECT_THAT(list(fin.edgeFaces(shared)), ElementsAre(0, 1, 2));
  EXPECT_FALSE(fin.isBorderEdge(shared)) << "an edge of three faces is not a border";
  // Vertex 0 is still a border vertex, through its edges to 2, 3 and 4, which each have one face.
  EXPECT_TRUE(fin.isBorderVertex(0));
  EXPECT_EQ(fin.vertexEdges(0).size(), 4) << "the shared edge is listed once";
  EXPECT_EQ(fin.vertexFaces(0).size(), 3);

  const Mesh bowtie = testing::bowtie();  // faces (0 1 2) and (0 3 4) touch at vertex 0
  // Vertex 0 has two separate fans, (1, 2) and (3, 4), which are listed one after the other and
  // not merged.
  EXPECT_THAT(list(bowtie.vertexNeighbours(0)), ElementsAre(1, 2, 3, 4)) << "one fan after the other";
  EXPECT_THAT(list(bowtie.vertexFaces(0)), ElementsAre(0, 1));

  const Mesh flipped = testing::flippedPair();  // (0 1 2) and (0 1 3) disagree on edge 0-1
  EXPECT_THAT(list(flipped.vertexNeighbours(0)), ElementsAre(2, 1, 3));
  EXPECT_THAT(list(flipped.vertexFaces(0)), ElementsAre(0, 1));
  // Two faces on an edge keep it off the border, whatever their winding.
  EXPECT_FALSE(flipped.isBorderEdge(flipped.findEdge(0, 1)));
}

TEST(Topology, UnusedVertexHasNoAdjacency) {
  // Vertex 3 is used by no face.
  const Mesh mesh = buildOrDie({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {3}, {0, 1, 2});
  EXPECT_TRUE(mesh.vertexEdges(3).empty());
  EXPECT_TRUE(mesh.vertexFaces(3).empty());
  EXPECT_FALSE(mesh.isBorderVertex(3));
  // validate accepts a vertex that no face uses.
  EXPECT_TRUE(validate(mesh));
}

TEST(Topology, CacheIsKeptUntilTheTopologyChanges) {
  Mesh mesh = grid(2, 2);
  // The topology's address serves as its identity across the steps below.
  const Topology* first = &mesh.topology();
  mesh.setPoint(4, {1, 1, 1});
  EXPECT_EQ(&mesh.topology(), first) << "moving points keeps the adjacency";
  const Mesh copy = mesh;
  EXPECT_EQ(&copy.topology(), first) << "copies share the built adjacency";
  // Assigning another mesh replaces the topology, while the copy still holds grid(2, 2)'s 6
  // horizontal and 6 vertical edges.
  mesh = grid(1, 1);
  EXPECT_NE(&mesh.topology(), first);
  EXPECT_EQ(mesh.numEdges(), 4);
  EXPECT_EQ(copy.numEdges(), 12) << "the copy keeps its own";
}

}  // namespace
}  // namespace loom::mesh
