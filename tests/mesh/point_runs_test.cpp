#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/topology.h"
#include "mesh/triangulation.h"
#include "test_shapes.h"

namespace loom::mesh {
namespace {

std::vector<int> runsSince(const Mesh& m, std::uint64_t topology, std::uint64_t since, bool& known) {
  std::vector<int> runs;
  known = m.pointRunsMovedSince(topology, since, runs);
  return runs;
}

// A cache that saw a mesh at some past state learns which runs of 64 points were written since, whatever
// the write; and is told it cannot know for a state the points never went through.
TEST(PointRuns, TellWhichRunsMovedSinceAPastState) {
  Mesh m = testing::grid(40, 40);  // 1,681 vertices: runs 0..26
  const std::uint64_t topology = m.topologyVersion();
  const std::uint64_t built = m.geometryVersion();
  bool known = false;
  EXPECT_EQ(runsSince(m, topology, built, known), std::vector<int>{});
  EXPECT_TRUE(known);

  ASSERT_TRUE(m.setPoint(100, {1, 2, 3}));
  const std::uint64_t one = m.geometryVersion();
  EXPECT_EQ(runsSince(m, topology, built, known), std::vector<int>{1});
  EXPECT_TRUE(known);

  std::vector<Vec3f> points = m.points();
  points[1000].z = 0.5f;
  points[5].x = -1.0f;
  ASSERT_TRUE(m.setPoints(points));
  const std::uint64_t two = m.geometryVersion();
  EXPECT_EQ(runsSince(m, topology, one, known), (std::vector<int>{0, 15}));
  EXPECT_EQ(runsSince(m, topology, built, known), (std::vector<int>{0, 1, 15}));

  // A whole rewrite that changes one point counts one run; one that changes none counts none.
  m.rewritePoints([&](int first, int count, Vec3f* out) {
    for (int i = 0; i < count; ++i) out[i] = points[static_cast<std::size_t>(first + i)];
    if (first <= 1600 && 1600 < first + count) out[1600 - first].z = 2.0f;
  });
  EXPECT_EQ(m.point(1600).z, 2.0f);
  EXPECT_EQ(runsSince(m, topology, two, known), std::vector<int>{25});
  const std::uint64_t three = m.geometryVersion();
  const std::vector<Vec3f> now = m.points();
  m.rewritePoints([&](int first, int count, Vec3f* out) {
    for (int i = 0; i < count; ++i) out[i] = now[static_cast<std::size_t>(first + i)];
  });
  EXPECT_EQ(runsSince(m, topology, three, known), std::vector<int>{});
  EXPECT_TRUE(known);

  // A copy knows its source's past; the two then part, and neither knows the other's states since.
  Mesh copy = m;
  const std::uint64_t parted = m.geometryVersion();
  m.rewritePoints([&](int first, int count, Vec3f* out) {  // shared points: written into a fresh array
    for (int i = 0; i < count; ++i) out[i] = now[static_cast<std::size_t>(first + i)];
    if (first == 128) out[0].y = 9.0f;
  });
  ASSERT_TRUE(copy.setPoint(64, {7, 7, 7}));
  EXPECT_EQ(copy.point(128).y, now[128].y) << "the copy's points are its own";
  EXPECT_EQ(runsSince(copy, topology, parted, known), std::vector<int>{1});
  EXPECT_EQ(runsSince(m, topology, parted, known), std::vector<int>{2});
  runsSince(m, topology, copy.geometryVersion(), known);
  EXPECT_FALSE(known) << "the copy's state is not one of this mesh's";
  runsSince(copy, topology, m.geometryVersion(), known);
  EXPECT_FALSE(known);

  // Points handed out for writing count as moved everywhere; other faces are not comparable.
  const std::uint64_t before = m.geometryVersion();
  m.editPoints()[3].x = 4.0f;
  EXPECT_EQ(runsSince(m, topology, before, known).size(), 27u);
  Mesh other = testing::grid(40, 40);
  runsSince(other, topology, built, known);
  EXPECT_FALSE(known);
}

// With the adjacency at hand, only faces on moved runs are cut again: the result is always what a fresh
// triangulation of the moved mesh gives, on the mesh and on copies written apart.
TEST(PointRuns, TriangulationRecutAroundMovedPointsMatchesAFreshOne) {
  Mesh m = testing::grid(40, 40);
  m.topology();
  m.triangulation();
  const auto vertex = [](int i, int j) { return j * 41 + i; };
  const auto expectFresh = [](const Mesh& mesh, const char* step) {
    const Triangulation fresh = triangulate(mesh);
    EXPECT_EQ(mesh.triangulation().triangleCorners, fresh.triangleCorners) << step;
    EXPECT_EQ(mesh.triangulation().triangleVertices, fresh.triangleVertices) << step;
  };
  // Face (i, j) has corners (i, j), (i+1, j), (i+1, j+1), (i, j+1); pulling (i+1, j) in past the fan's
  // diagonal cuts it along the other one.
  ASSERT_TRUE(m.setPoint(vertex(11, 10), {10.3f, 10.6f, 0.0f}));
  expectFresh(m, "one face made concave");
  ASSERT_TRUE(m.setPoint(vertex(31, 30), {30.3f, 30.6f, 0.0f}));
  ASSERT_TRUE(m.setPoint(vertex(6, 35), {5.3f, 35.6f, 0.0f}));
  expectFresh(m, "two more, with no triangulation asked for between them");
  ASSERT_TRUE(m.setPoint(vertex(11, 10), {11.0f, 10.0f, 0.0f}));
  expectFresh(m, "the first made convex again");

  Mesh copy = m;
  ASSERT_TRUE(copy.setPoint(vertex(21, 20), {20.3f, 20.6f, 0.0f}));
  const std::vector<Vec3f> points = m.points();
  m.rewritePoints([&](int first, int count, Vec3f* out) {
    for (int i = 0; i < count; ++i) out[i] = points[static_cast<std::size_t>(first + i)];
    if (first <= vertex(2, 2) && vertex(2, 2) < first + count) out[vertex(2, 2) - first] = {1.3f, 1.6f, 0.0f};
  });
  expectFresh(copy, "a copy written on its own");
  expectFresh(m, "its source rewritten apart");
}

// Past the runs, the mesh tells which points of a run moved: exactly those a write changed, so that the
// re-cut visits only their faces. Each row starts from a fresh grid whose triangulation and adjacency are
// made, writes one or two times, and reads the moves since the state before its first write and (for two)
// since the state between; each moved point is pulled into its face so that a re-cut that missed one
// would keep a stale cut.
TEST(PointRuns, TellExactlyWhichPointsMoved) {
  using Points = std::set<int>;
  // Grid point v = (v % 41, v / 41), moved in past its face's diagonal (the face on its left, when it has one).
  const auto pulledIn = [](int v) { return Vec3f{static_cast<float>(v % 41) - 0.7f, static_cast<float>(v / 41) + 0.6f, 0.0f}; };
  const auto setPoints = [&](const Points& moved) {
    return [=](Mesh& m) {
      std::vector<Vec3f> points = m.points();
      for (const int v : moved) points[static_cast<std::size_t>(v)] = pulledIn(v);
      ASSERT_TRUE(m.setPoints(points));
    };
  };
  const auto rewrite = [&](const Points& moved) {
    return [=](Mesh& m) {
      const std::vector<Vec3f> points = m.points();
      m.rewritePoints([&](int first, int count, Vec3f* out) {
        for (int i = 0; i < count; ++i)
          out[i] = moved.count(first + i) != 0 ? pulledIn(first + i) : points[static_cast<std::size_t>(first + i)];
      });
    };
  };
  const auto setPoint = [&](int v) { return [=](Mesh& m) { ASSERT_TRUE(m.setPoint(v, pulledIn(v))); }; };
  Points run3;
  for (int v = 192; v < 256; ++v) run3.insert(v);
  Points run3AndMore = run3;
  run3AndMore.insert(300);
  Points run3AndMoreBut200 = run3AndMore;  // 200 written again where it already was
  run3AndMoreBut200.erase(200);

  struct Row {
    const char* name;
    std::function<void(Mesh&)> first, second;  // the second may be empty
    Points sinceFirst, sinceSecond;            // moved since before the first write; since before the second
  };
  const Row rows[] = {
      {"scattered single points in one write", setPoints({5, 100, 1000, 1600}), {}, {5, 100, 1000, 1600}, {}},
      {"a row across a run boundary, rewritten", rewrite({60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70}), {},
       {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70}, {}},
      {"the last, shorter run", setPoint(1680), {}, {1680}, {}},
      {"two writes to one run", setPoint(130), setPoint(135), {130, 135}, {135}},
      {"two writes to one run and one to another", rewrite({130, 300}), setPoints({131, 140}),
       {130, 131, 140, 300}, {131, 140}},
      {"a whole run, then one of its points", rewrite(run3), setPoint(200), run3, {200}},
      {"one point, then its whole run and one more", setPoint(200), setPoints(run3AndMore), run3AndMore,
       run3AndMoreBut200},
      {"a write that moves nothing", rewrite({}), {}, {}, {}},
  };

  const auto movedSince = [](const Mesh& m, std::uint64_t since) {
    std::vector<int> runs;
    std::vector<std::uint64_t> masks;
    EXPECT_TRUE(m.pointRunsMovedSince(m.topologyVersion(), since, runs, &masks));
    EXPECT_EQ(runs.size(), masks.size());
    Points moved;
    for (std::size_t i = 0; i < runs.size() && i < masks.size(); ++i) {
      EXPECT_NE(masks[i], 0u) << "run " << runs[i] << " is listed with no point moved";
      for (int b = 0; b < Mesh::kPointRun; ++b)
        if ((masks[i] >> b & 1u) != 0) moved.insert(runs[i] * Mesh::kPointRun + b);
    }
    return moved;
  };
  for (const Row& row : rows) {
    Mesh m = testing::grid(40, 40);  // 1,681 vertices: runs 0..26, the last holding 1664..1680
    m.topology();
    m.triangulation();
    const std::uint64_t start = m.geometryVersion();
    row.first(m);
    const std::uint64_t between = m.geometryVersion();
    if (row.second) row.second(m);
    EXPECT_EQ(movedSince(m, start), row.sinceFirst) << row.name;
    if (row.second) {
      EXPECT_EQ(movedSince(m, between), row.sinceSecond) << row.name;
    }
    const Triangulation fresh = triangulate(m);
    EXPECT_EQ(m.triangulation().triangleVertices, fresh.triangleVertices) << row.name;
    EXPECT_EQ(m.triangulation().triangleCorners, fresh.triangleCorners) << row.name;
  }

  // A write that moves points all over a larger mesh (over a thousand runs) may mark runs whole, never
  // miss a point.
  Mesh large = testing::grid(260, 260);  // 68,121 vertices: 1,065 runs
  large.topology();
  large.triangulation();
  const std::uint64_t start = large.geometryVersion();
  std::vector<Vec3f> points = large.points();
  for (int v = 0; v < large.numVertices(); v += 3)
    points[static_cast<std::size_t>(v)] = Vec3f{static_cast<float>(v % 261) - 0.7f, static_cast<float>(v / 261) + 0.6f, 0.0f};
  ASSERT_TRUE(large.setPoints(points));
  std::vector<int> runs;
  std::vector<std::uint64_t> masks;
  ASSERT_TRUE(large.pointRunsMovedSince(large.topologyVersion(), start, runs, &masks));
  std::vector<std::uint64_t> maskOfRun(static_cast<std::size_t>(large.numVertices() / Mesh::kPointRun + 1), 0);
  for (std::size_t i = 0; i < runs.size(); ++i) maskOfRun[static_cast<std::size_t>(runs[i])] = masks[i];
  int missed = 0;
  for (int v = 0; v < large.numVertices(); v += 3)
    if ((maskOfRun[static_cast<std::size_t>(v / Mesh::kPointRun)] >> (v % Mesh::kPointRun) & 1u) == 0) ++missed;
  EXPECT_EQ(missed, 0);
  const Triangulation fresh = triangulate(large);
  EXPECT_EQ(large.triangulation().triangleVertices, fresh.triangleVertices);
  EXPECT_EQ(large.triangulation().triangleCorners, fresh.triangleCorners);
}

}  // namespace
}  // namespace loom::mesh
