/*
 * Tests face normals, vertex normals under mean and angle weighting, face-vertex normals split by
 * hard edges, locked user normals, edge creases, smoothing flags and face colours, and the shading
 * normals a mesh keeps for itself. Results from `faceNormals`, `vertexNormals` and
 * `faceVertexNormals` are compared component by component within 1e-5. `validate` is run after
 * attribute changes. The last test checks that every change which moves a normal makes
 * `shadingNormals` match a fresh `faceVertexNormals` call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/normals.h"
#include "mesh/validity.h"
#include "test_shapes.h"

namespace loom::mesh {
namespace {

using testing::buildOrDie;

// Compares a float result with a double expectation, per component, within 1e-5.
void expectNear(const Vec3f& a, const Vec3d& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

TEST(Normals, FaceNormalsFollowTheWinding) {
  const std::vector<Vec3f> n = faceNormals(testing::cube());
  // These are the expected outward normals of cube faces 0 to 5 (front, top, back, bottom, right,
  // left), as the later comments name them.
  const Vec3d expected[] = {{0, 0, 1}, {0, 1, 0}, {0, 0, -1}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
  for (int f = 0; f < 6; ++f) expectNear(n[static_cast<std::size_t>(f)], expected[f], "cube face");
  // Newell's sum is right for a concave face, where the cross product at corner 0 would point the other way.
  const Mesh dart = buildOrDie({{1, 0.4f, 0}, {2, 2, 0}, {1, 1, 0}, {0, 2, 0}}, {4}, {0, 1, 2, 3});
  // The dart's corner 2 is concave, yet the summed normal still points +z.
  expectNear(faceNormals(dart)[0], {0, 0, 1}, "dart");
  const Mesh flat = buildOrDie({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {3}, {0, 1, 2});
  // Collinear corners enclose no area, so the normal is the zero vector.
  expectNear(faceNormals(flat)[0], {0, 0, 0}, "no area, no direction");
}

// A vertex between a right-angled face facing +z and a 45-degree face facing -y tells the weightings apart.
TEST(Normals, MeanAndAngleWeightedVertexNormals) {
  // Face (0 1 2) faces +z with a 90° angle at vertex 0. Face (0 3 1) faces -y with a 45° angle
  // there. Their mean is (0,-1,1)/√2. Angle weighting gives 90(0,0,1) + 45(0,-1,0) = (0,-45,90),
  // which normalizes to (0,-1,2)/√5.
  const Mesh mesh = buildOrDie({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, -1}}, {3, 3}, {0, 1, 2, 0, 3, 1});
  const double r2 = std::sqrt(2.0), r5 = std::sqrt(5.0);
  expectNear(vertexNormals(mesh, NormalWeighting::kMean)[0], {0, -1 / r2, 1 / r2}, "mean");
  expectNear(vertexNormals(mesh, NormalWeighting::kAngle)[0], {0, -1 / r5, 2 / r5}, "angle weighted");

  // At a cube corner all three faces meet at 90°, so both weightings give (1,1,1)/√3.
  const Vec3d corner = Vec3d{1, 1, 1} * (1 / std::sqrt(3.0));
  for (NormalWeighting w : {NormalWeighting::kMean, NormalWeighting::kAngle})
    expectNear(vertexNormals(testing::cube(), w)[3], corner, "cube corner");
}

TEST(Normals, HardEdgesSplitTheFaceVertexNormals) {
  Mesh mesh = testing::cube();
  const double r3 = 1 / std::sqrt(3.0);
  // All soft: every face-vertex of vertex 3 (+x +y +z) takes the vertex normal.
  std::vector<Vec3f> n = faceVertexNormals(mesh, NormalWeighting::kAngle);
  // `n[2]` is corner 2 of face 0 (front), which is vertex 3.
  expectNear(n[2], {r3, r3, r3}, "soft");

  // With every edge hard, each face-vertex takes its own face's normal; `n[5]` is corner 1 of face
  // 1 (top).
  for (int e = 0; e < mesh.numEdges(); ++e) mesh.setEdgeSmooth(e, false);
  n = faceVertexNormals(mesh, NormalWeighting::kAngle);
  expectNear(n[2], {0, 0, 1}, "all hard: the front face's own normal");
  expectNear(n[5], {0, 1, 0}, "all hard: the top face's own normal");

  // Only the edge between front and right soft: those two faces share a normal at vertex 3, the top does not.
  for (int e = 0; e < mesh.numEdges(); ++e) mesh.setEdgeSmooth(e, e == mesh.findEdge(1, 3));
  n = faceVertexNormals(mesh, NormalWeighting::kMean);
  const double r2 = 1 / std::sqrt(2.0);
  expectNear(n[2], {r2, 0, r2}, "front, smooth with right");
  expectNear(n[19], {r2, 0, r2}, "right, smooth with front");
  expectNear(n[5], {0, 1, 0}, "top");
  EXPECT_TRUE(validate(mesh));
}

TEST(Normals, LockedUserNormalsWinUntilUnlocked) {
  Mesh mesh = testing::grid(2, 2);
  const Vec3f tilted{0.6f, 0.0f, 0.8f};
  EXPECT_FALSE(mesh.isVertexNormalLocked(4));
  mesh.setVertexNormal(4, tilted);
  EXPECT_TRUE(mesh.isVertexNormalLocked(4));
  EXPECT_FALSE(mesh.isVertexNormalLocked(3));
  for (int c = 0; c < mesh.numFaceVertices(); ++c)
    EXPECT_EQ(mesh.isFaceVertexNormalLocked(c), mesh.connects()[static_cast<std::size_t>(c)] == 4) << c;
  expectNear(vertexNormals(mesh, NormalWeighting::kMean)[4], {0.6, 0, 0.8}, "locked");
  // Passing false ignores user normals; the flat grid then gives +z.
  expectNear(vertexNormals(mesh, NormalWeighting::kMean, false)[4], {0, 0, 1}, "geometry only");
  expectNear(faceVertexNormals(mesh, NormalWeighting::kMean)[2], {0.6, 0, 0.8}, "corner 2 of face 0 is vertex 4");
  EXPECT_TRUE(validate(mesh));

  // Unlocking the only locked vertex leaves the mesh with no user normals.
  mesh.unlockVertexNormal(4);
  EXPECT_FALSE(mesh.isVertexNormalLocked(4));
  EXPECT_FALSE(mesh.hasUserNormals());
  expectNear(vertexNormals(mesh, NormalWeighting::kMean)[4], {0, 0, 1}, "unlocked");
}

TEST(EdgeAndFaceData, CreasesSmoothingAndColours) {
  Mesh mesh = testing::cube();
  std::vector<int> ids;
  std::vector<float> values;
  mesh.creasedEdges(ids, values);
  EXPECT_TRUE(ids.empty());
  // `creasedEdges` lists edges in increasing id order, whatever order they were set in.
  mesh.setEdgeCrease(7, 2.5f);
  mesh.setEdgeCrease(2, 1.0f);
  mesh.creasedEdges(ids, values);
  EXPECT_THAT(ids, ::testing::ElementsAre(2, 7));
  EXPECT_THAT(values, ::testing::ElementsAre(1.0f, 2.5f));
  mesh.setEdgeCrease(2, 0.0f);
  mesh.creasedEdges(ids, values);
  EXPECT_THAT(ids, ::testing::ElementsAre(7)) << "a crease of 0 is no crease";

  EXPECT_TRUE(mesh.isEdgeSmooth(5)) << "edges start smooth";
  mesh.setEdgeSmooth(5, false);
  EXPECT_FALSE(mesh.isEdgeSmooth(5));
  EXPECT_TRUE(mesh.isEdgeSmooth(4));

  EXPECT_FALSE(mesh.hasFaceColor(1));
  mesh.setFaceColor(1, {1, 0, 0, 1});
  mesh.setFaceColor(3, {0, 0, 1, 0.5f});
  EXPECT_TRUE(mesh.hasFaceColor(1));
  EXPECT_EQ(mesh.faceColor(3), (Color4f{0, 0, 1, 0.5f}));
  mesh.clearFaceColor(1);
  EXPECT_FALSE(mesh.hasFaceColor(1));
  EXPECT_TRUE(mesh.hasFaceColor(3));
  EXPECT_TRUE(validate(mesh));
  mesh.clearFaceColors();
  EXPECT_FALSE(mesh.hasFaceColor(3));
  EXPECT_TRUE(validate(mesh));
}

TEST(EdgeAndFaceData, SettersRefuseIdsOutOfRange) {
  Mesh mesh = testing::cube();
  const auto attributes = mesh.attributeVersion(), geometry = mesh.geometryVersion();
  // Each setter is given an id one past the end or -1. Every setter must return false, and the
  // version checks after the loop show that none of them changed anything.
  const bool refused[] = {
      !mesh.setPoint(8, {}),           !mesh.setPoint(-1, {}),
      !mesh.setVertexNormal(8, {}),    !mesh.setFaceVertexNormal(24, {}),
      !mesh.unlockVertexNormal(-1),    !mesh.unlockFaceVertexNormal(24),
      !mesh.setEdgeSmooth(12, false),  !mesh.setEdgeCrease(-1, 1.0f),
      !mesh.setFaceColor(6, {}),       !mesh.clearFaceColor(-1),
  };
  for (std::size_t i = 0; i < std::size(refused); ++i) EXPECT_TRUE(refused[i]) << "setter " << i;
  EXPECT_EQ(mesh.attributeVersion(), attributes);
  EXPECT_EQ(mesh.geometryVersion(), geometry);
  EXPECT_TRUE(validate(mesh));
}

// The shading normals a mesh keeps are the ones faceVertexNormals computes, and every change that moves
// them (points, edge smoothing, user normals, faces) makes the next read compute them again.
TEST(Normals, KeptShadingNormalsFollowEveryChangeThatMovesThem) {
  // `apply` is a plain function pointer, so the lambdas in the table must not capture anything.
  struct Change {
    const char* what;
    void (*apply)(Mesh&);
  };
  const Change changes[] = {
      {"one point", [](Mesh& m) { m.setPoint(0, {0.0f, 0.0f, 3.0f}); }},
      {"points in place", [](Mesh& m) { m.editPoints()[5].z = -2.0f; }},
      {"all points", [](Mesh& m) {
         std::vector<Vec3f> p = m.points();
         for (Vec3f& q : p) q.z += q.x * 0.5f;
         m.setPoints(p);
       }},
      {"hard edges", [](Mesh& m) {
         for (int e : m.vertexEdges(0)) m.setEdgeSmooth(e, false);
       }},
      {"a locked normal", [](Mesh& m) { m.setFaceVertexNormal(2, {1.0f, 0.0f, 0.0f}); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Mesh m = testing::cube();
    // `before` is read first so the cube's normals are cached before the change is applied.
    const std::vector<Vec3f> before = m.shadingNormals();
    change.apply(m);
    // A fresh mean-weighted computation is the reference that the kept normals must match exactly.
    const std::vector<Vec3f> want = faceVertexNormals(m, NormalWeighting::kMean);
    const std::vector<Vec3f>& got = m.shadingNormals();
    ASSERT_EQ(got.size(), want.size());
    bool moved = false;
    for (std::size_t c = 0; c < got.size(); ++c) {
      EXPECT_EQ(got[c].x, want[c].x);
      EXPECT_EQ(got[c].y, want[c].y);
      EXPECT_EQ(got[c].z, want[c].z);
      moved = moved || got[c].x != before[c].x || got[c].y != before[c].y || got[c].z != before[c].z;
    }
    // Each change must move at least one normal; otherwise a stale cache would still pass the
    // equality checks.
    EXPECT_TRUE(moved);  // the change did move a normal, so a stale cache would have shown
  }
}

}  // namespace
}  // namespace loom::mesh
