#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/triangulation.h"
#include "test_shapes.h"

namespace loom::mesh {
namespace {

// A copy shares its source's arrays; a write to either side never shows through the other.
TEST(CopyOnWrite, WritesToACopyLeaveTheSourceAsItWas) {
  Mesh source = testing::cube();
  ASSERT_TRUE(source.setFaceColor(0, {1, 0, 0, 1}));
  ASSERT_TRUE(source.setUvs("", {0, 1, 1}, {0, 0, 1}));
  const std::vector<Vec3f> points = source.points();

  Mesh copy = source;
  EXPECT_TRUE(copy.sharesFacesWith(source));
  ASSERT_TRUE(copy.setPoint(0, {9, 9, 9}));
  ASSERT_TRUE(copy.setFaceColor(1, {0, 1, 0, 1}));
  ASSERT_TRUE(copy.setEdgeSmooth(0, false));
  ASSERT_TRUE(copy.setUvs("", {0, 2, 2}, {0, 0, 2}));
  ASSERT_TRUE(copy.setFaceVertexNormal(0, {0, 0, 1}));
  EXPECT_TRUE(copy.sharesFacesWith(source)) << "attribute and point writes must not copy the faces";

  EXPECT_EQ(source.points(), points);
  EXPECT_FALSE(source.hasFaceColor(1));
  EXPECT_TRUE(source.isEdgeSmooth(0));
  EXPECT_EQ(source.uvSet(0).u[1], 1.0f);
  EXPECT_FALSE(source.hasUserNormals());

  // And the other way round: the source written after the copy was made.
  Mesh second = source;
  ASSERT_TRUE(source.setPoint(1, {5, 5, 5}));
  EXPECT_EQ(second.point(1), points[1]);
}

// What a mesh's UV sets hold, by value.
struct UvSnapshot {
  std::string current;
  std::vector<std::string> names;
  std::vector<std::vector<float>> u, v;
  std::vector<std::vector<int>> ids;
  bool operator==(const UvSnapshot& o) const {
    return current == o.current && names == o.names && u == o.u && v == o.v && ids == o.ids;
  }
};

UvSnapshot uvsOf(const Mesh& m) {
  UvSnapshot s{m.currentUvSet(), {}, {}, {}, {}};
  for (int i = 0; i < m.numUvSets(); ++i) {
    s.names.push_back(m.uvSet(i).name);
    s.u.push_back(m.uvSet(i).u.get());
    s.v.push_back(m.uvSet(i).v.get());
    s.ids.push_back(m.uvSet(i).faceVertexUvs.get());
  }
  return s;
}

// A cube whose faces each use UVs 0..3 of "map1", and a second set "other" with its own UVs, unmapped.
Mesh mappedCube() {
  Mesh m = testing::cube();
  EXPECT_TRUE(m.setUvs("", {0, 1, 1, 0}, {0, 0, 1, 1}));
  std::vector<int> ids;
  for (int f = 0; f < m.numFaces(); ++f)
    for (int k = 0; k < m.faceVertexCount(f); ++k) ids.push_back(k);
  EXPECT_TRUE(m.assignUvs("", ids));
  EXPECT_TRUE(m.createUvSet("other"));
  EXPECT_TRUE(m.setUvs("other", {0.5f}, {0.5f}));
  return m;
}

// Copies of a mesh share its UV arrays; every kind of UV write, to the copy or to the source, leaves the
// other side's UVs exactly as they were, refused writes included.
TEST(CopyOnWrite, UvWritesToEitherSideNeverShowThroughTheOther) {
  const int quad[4] = {3, 2, 1, 0};
  struct Write {
    const char* what;
    std::function<bool(Mesh&)> write;
    bool accepted;
  };
  const Write writes[] = {
      {"UVs moved, as many", [](Mesh& m) { return m.setUvs("map1", {0, 2, 2, 0}, {0, 0, 2, 2}); }, true},
      {"more UVs", [](Mesh& m) { return m.setUvs("map1", {0, 1, 1, 0, 7}, {0, 0, 1, 1, 7}); }, true},
      {"fewer UVs than the faces use", [](Mesh& m) { return m.setUvs("map1", {0, 1}, {0, 0}); }, false},
      {"a UV that is not a number", [](Mesh& m) { return m.setUvs("map1", {0, 1, 1, NAN}, {0, 0, 1, 1}); }, false},
      {"fewer UVs in an unmapped set", [](Mesh& m) { return m.setUvs("other", {}, {}); }, true},
      {"ids assigned anew", [](Mesh& m) { return m.assignUvs("map1", std::vector<int>(24, 0)); }, true},
      {"one face mapped anew", [&](Mesh& m) { return m.assignFaceUvs("map1", 2, quad); }, true},
      {"one face unmapped", [](Mesh& m) { return m.assignFaceUvs("map1", 0, nullptr); }, true},
      {"the other set's first face mapped", [](Mesh& m) {
         const int one[4] = {0, 0, 0, 0};
         return m.assignFaceUvs("other", 0, one);
       }, true},
      {"a set made", [](Mesh& m) { return m.createUvSet("third"); }, true},
      {"a set renamed", [](Mesh& m) { return m.renameUvSet("map1", "renamed"); }, true},
      {"the current set deleted", [](Mesh& m) { return m.deleteUvSet("map1"); }, true},
      {"the current set changed", [](Mesh& m) { return m.setCurrentUvSet("other"); }, true},
  };
  for (const Write& w : writes) {
    for (const bool toCopy : {true, false}) {
      SCOPED_TRACE(std::string(w.what) + (toCopy ? ", written to the copy" : ", written to the source"));
      Mesh source = mappedCube();
      Mesh copy = source;
      const UvSnapshot before = uvsOf(source);
      Mesh& written = toCopy ? copy : source;
      const Mesh& other = toCopy ? source : copy;
      EXPECT_EQ(w.write(written), w.accepted);
      EXPECT_TRUE(uvsOf(other) == before);
      if (!w.accepted) {
        EXPECT_TRUE(uvsOf(written) == before) << "a refused write changes nothing";
      }
    }
  }
}

// Moving the UVs of a copy (as many UVs, or more) copies no ids: the faces' ids and the other sets stay
// shared with the source.
TEST(CopyOnWrite, MovingUvsKeepsTheIdsShared) {
  const Mesh source = mappedCube();
  Mesh copy = source;
  ASSERT_TRUE(copy.setUvs("map1", {0, 3, 3, 0}, {0, 0, 3, 3}));
  ASSERT_TRUE(copy.setUvs("map1", {0, 3, 3, 0, 5}, {0, 0, 3, 3, 5}));
  EXPECT_TRUE(copy.uvSet(0).faceVertexUvs.sharesWith(source.uvSet(0).faceVertexUvs));
  EXPECT_TRUE(copy.uvSet(1).u.sharesWith(source.uvSet(1).u));
  EXPECT_FALSE(copy.uvSet(0).u.sharesWith(source.uvSet(0).u));
  EXPECT_EQ(copy.uvSet(0).u.get(), (std::vector<float>{0, 3, 3, 0, 5}));
  EXPECT_EQ(source.uvSet(0).u.get(), (std::vector<float>{0, 1, 1, 0}));
}

// After point moves the triangulation is reused where it holds and recut where it does not; either way it
// is what a fresh triangulation of the moved mesh gives.
TEST(CopyOnWrite, TriangulationAfterPointMovesMatchesAFreshOne) {
  struct Move {
    const char* what;
    int vertex;
    Vec3f to;
  };
  // Quad 0..3 of a 1x1 grid: vertices (0,0) (1,0) (0,1) (1,1).
  const Move moves[] = {
      {"a convex quad stays convex", 3, {1.2f, 1.1f, 0.0f}},
      {"a corner pushed inside makes the quad concave", 3, {0.2f, 0.2f, 0.0f}},
      {"and back out makes it convex again", 3, {1.0f, 1.0f, 0.0f}},
      {"a concave corner elsewhere", 0, {0.8f, 0.8f, 0.0f}},
  };
  Mesh quad = testing::grid(1, 1);
  const Triangulation* before = &quad.triangulation();
  ASSERT_TRUE(quad.setPoint(3, {1.0f, 1.0f, 0.0f}));
  EXPECT_EQ(&quad.triangulation(), before) << "an unchanged cut is reused, not rebuilt";
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    ASSERT_TRUE(quad.setPoint(m.vertex, m.to));
    const Triangulation fresh = triangulate(quad);
    EXPECT_EQ(quad.triangulation().triangleCorners, fresh.triangleCorners);
    EXPECT_EQ(quad.triangulation().triangleVertices, fresh.triangleVertices);
  }

  // Every face kind at once, moved as a whole: the reused triangulation is the fresh one.
  Mesh mixed = testing::mixedPolygons();
  mixed.triangulation();
  std::vector<Vec3f> moved = mixed.points();
  for (Vec3f& p : moved) p = {p.x * 2.0f + 0.5f, p.y * 0.5f, p.z};
  ASSERT_TRUE(mixed.setPoints(moved));
  EXPECT_EQ(mixed.triangulation().triangleCorners, triangulate(mixed).triangleCorners);
}

// A copy's triangulation follows its own points, not its source's.
TEST(CopyOnWrite, CopiesKeepTheirOwnTriangulation) {
  Mesh source = testing::grid(1, 1);
  const std::vector<int> convex = source.triangulation().triangleCorners;
  Mesh copy = source;
  ASSERT_TRUE(copy.setPoint(3, {0.2f, 0.2f, 0.0f}));
  EXPECT_EQ(copy.triangulation().triangleCorners, triangulate(copy).triangleCorners);
  EXPECT_EQ(source.triangulation().triangleCorners, convex);
}

}  // namespace
}  // namespace loom::mesh
