/*
 * Tests the mesh queries closestIntersection, anyIntersection, allIntersections and closestPoint,
 * and the Accelerator that can serve them. Most behaviours run twice through the RayCastPaths
 * fixture. One run passes null parameters and a null cache, which is the brute-force path. The
 * other passes a 4x4x4 uniform grid and an accelerator owned by the fixture. Further tests compare
 * the accelerated answers ray for ray with brute force on spheres, planes and a concave face. The
 * rest follow an Accelerator through its life: built on the first accelerated cast, refit when
 * points move, rebuilt when faces change, its pending blocks committed later, and counted or freed
 * through the global functions.
 */
#include "mesh/raycast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "mesh/primitives.h"
#include "mesh/triangulation.h"
#include "test_shapes.h"

namespace loom::mesh {
namespace {

// Builds the default cube through makeCube. A build failure is recorded as a test failure with its
// error text, but the mesh is still returned, so the calling test goes on and fails at its own
// checks.
Mesh unitCube() {
  Mesh cube;
  std::string error;
  EXPECT_TRUE(makeCube({}, cube, &error)) << error;
  return cube;
}

// Builds a sphere shape of {1.0f, axis, height} with makeSphere. Like unitCube, it records a build
// failure without stopping the test.
Mesh uvSphere(int axis, int height) {
  Mesh sphere;
  std::string error;
  EXPECT_TRUE(makeSphere({1.0f, axis, height}, sphere, &error)) << error;
  return sphere;
}

// Sets only source and direction. maxParam, bothDirections, the filters and tolerance keep their
// RayQuery defaults, and the tests override them field by field.
RayQuery ray(Vec3f source, Vec3f direction) {
  RayQuery q;
  q.source = source;
  q.direction = direction;
  return q;
}

// The hit's point rebuilt from its face, triangle and barycentrics must be the point itself.
void expectConsistent(const Mesh& mesh, const RayHit& hit) {
  // The hit must name a real face and a triangle inside it, or the corner lookup below would read
  // out of range.
  ASSERT_GE(hit.face, 0);
  ASSERT_LT(hit.triangle, mesh.triangleCount(hit.face));
  int corners[3];
  mesh.triangleVertices(hit.face, hit.triangle, corners);
  // bary1 and bary2 weight corners 0 and 1, and the third weight is what is left over. For
  // example, bary1 0.2 and bary2 0.3 give corner 2 a weight of 0.5. Working in doubles keeps the
  // rebuild from adding float rounding of its own.
  const double w2 = 1.0 - double{hit.bary1} - double{hit.bary2};
  const Vec3d rebuilt = Vec3d(mesh.point(corners[0])) * hit.bary1 + Vec3d(mesh.point(corners[1])) * hit.bary2 +
                        Vec3d(mesh.point(corners[2])) * w2;
  EXPECT_NEAR(rebuilt.x, hit.point.x, 1e-5);
  EXPECT_NEAR(rebuilt.y, hit.point.y, 1e-5);
  EXPECT_NEAR(rebuilt.z, hit.point.z, 1e-5);
  // All three weights must be non-negative within 1e-5. That puts the point inside or on the
  // triangle, not on its plane beyond an edge.
  EXPECT_GE(hit.bary1, -1e-5f);
  EXPECT_GE(hit.bary2, -1e-5f);
  EXPECT_GE(w2, -1e-5);
}

// Every behaviour is checked on both paths: brute force and the accelerator.
class RayCastPaths : public ::testing::TestWithParam<bool> {
 protected:
  // True selects the accelerated path with the grid and the fixture's accelerator. False passes
  // null for both, which the casts treat as brute force.
  const AccelParams* params() const { return GetParam() ? &grid_ : nullptr; }
  Accelerator* cache() { return GetParam() ? &accelerator_ : nullptr; }

  // Within one test, every cast reuses the same accelerator_, so later casts run against a build
  // that is already cached.
  AccelParams grid_ = AccelParams::uniformGrid(4, 4, 4);
  Accelerator accelerator_;
};

// One row of the closestIntersection table: the query fields first, then the expected outcome.
// face, param and point are read only when hits is true.
struct ClosestCase {
  const char* name;
  Vec3f source, direction;
  float maxParam;
  bool bothDirections;
  bool hits;
  int face;  // of the unit cube: 0 front, 1 top, 2 back, 3 bottom, 4 right, 5 left
  // Distance along the ray, in multiples of the direction's length. It is negative when the hit
  // lies behind the source.
  float param;
  Vec3f point;
};

const ClosestCase kClosestCases[] = {
    {"front head-on", {0.1f, 0.2f, 5}, {0, 0, -1}, 1e6f, false, true, 0, 4.5f, {0.1f, 0.2f, 0.5f}},
    {"param in direction lengths", {0.1f, 0.2f, 5}, {0, 0, -2}, 1e6f, false, true, 0, 2.25f, {0.1f, 0.2f, 0.5f}},
    {"pointing away", {0.1f, 0.2f, 5}, {0, 0, 1}, 1e6f, false, false, -1, 0, {}},
    {"behind, both ways", {0.1f, 0.2f, 5}, {0, 0, 1}, 1e6f, true, true, 0, -4.5f, {0.1f, 0.2f, 0.5f}},
    {"short of the mesh", {0.1f, 0.2f, 5}, {0, 0, -1}, 4.0f, false, false, -1, 0, {}},
    {"behind but too far", {0.1f, 0.2f, 5}, {0, 0, 1}, 4.0f, true, false, -1, 0, {}},
    {"beside the mesh", {2, 2, 5}, {0, 0, -1}, 1e6f, false, false, -1, 0, {}},
    {"from inside", {0, 0.1f, 0.2f}, {1, 0, 0}, 1e6f, false, true, 4, 0.5f, {0.5f, 0.1f, 0.2f}},
    {"nearer behind", {0.3f, 0.1f, 0.2f}, {-1, 0, 0}, 1e6f, true, true, 4, -0.2f, {0.5f, 0.1f, 0.2f}},
    {"down onto the top", {0.1f, 3, -0.2f}, {0, -1, 0}, 1e6f, false, true, 1, 2.5f, {0.1f, 0.5f, -0.2f}},
};

// Each row checks the result and an empty error, even on a miss. When the row hits, it also checks
// face, param and point, and rebuilds the point from its barycentrics.
TEST_P(RayCastPaths, ClosestIntersectionCases) {
  const Mesh cube = unitCube();
  for (const ClosestCase& c : kClosestCases) {
    SCOPED_TRACE(c.name);
    RayQuery q = ray(c.source, c.direction);
    q.maxParam = c.maxParam;
    q.bothDirections = c.bothDirections;
    RayHit hit;
    // Starts non-empty, so the check below proves that the call clears the error on a hit and on a
    // miss alike.
    std::string error = "stale";
    EXPECT_EQ(closestIntersection(cube, q, params(), cache(), hit, &error), c.hits);
    EXPECT_EQ(error, "") << "a miss is not an error";
    if (!c.hits) continue;
    EXPECT_EQ(hit.face, c.face);
    EXPECT_NEAR(hit.param, c.param, 1e-5);
    EXPECT_NEAR(hit.point.x, c.point.x, 1e-5);
    EXPECT_NEAR(hit.point.y, c.point.y, 1e-5);
    EXPECT_NEAR(hit.point.z, c.point.z, 1e-5);
    expectConsistent(cube, hit);
  }
}

TEST_P(RayCastPaths, FiltersChooseTheCandidateTriangles) {
  const Mesh cube = unitCube();
  const RayQuery through = ray({0.1f, 0.2f, 5}, {0, 0, -1});  // meets the front (face 0), then the back (2)
  // Casts the front-then-back ray with the given face and triangle filters, where a null filter
  // means no filtering. A ray that is filtered down to nothing must still be a miss, not an error.
  const auto cast = [&](const std::vector<int>* faces, const std::vector<int>* tris, RayHit& hit) {
    RayQuery q = through;
    q.faceIds = faces;
    q.triIds = tris;
    std::string error;
    const bool found = closestIntersection(cube, q, params(), cache(), hit, &error);
    EXPECT_EQ(error, "");
    return found;
  };
  RayHit hit;
  const std::vector<int> notFront{1, 2, 3};
  ASSERT_TRUE(cast(&notFront, nullptr, hit));
  EXPECT_EQ(hit.face, 2);
  // The back face at z -0.5 is 5.5 from the source at z 5.
  EXPECT_NEAR(hit.param, 5.5f, 1e-5);

  const std::vector<int> sides{4, 5};
  // Neither side face lies on the ray, and an empty list selects nothing, so both casts miss.
  EXPECT_FALSE(cast(&sides, nullptr, hit));
  const std::vector<int> none;
  EXPECT_FALSE(cast(&none, nullptr, hit));

  // Alone, triangle ids are the mesh's; with face ids they count within each face.
  const Triangulation& tri = cube.triangulation();
  std::vector<int> backTriangles;
  // faceTriangleOffsets[f] is the first global triangle of face f. So [offsets[2], offsets[3]) is
  // exactly the back face's triangles.
  for (int t = tri.faceTriangleOffsets[2]; t < tri.faceTriangleOffsets[3]; ++t) backTriangles.push_back(t);
  ASSERT_TRUE(cast(nullptr, &backTriangles, hit));
  EXPECT_EQ(hit.face, 2);
  // A wrong "sorted" hint changes nothing.
  const std::vector<int> unsortedBack{backTriangles[1], 11, backTriangles[0]};
  RayQuery hinted = through;
  hinted.triIds = &unsortedBack;
  hinted.idsSorted = true;
  ASSERT_TRUE(closestIntersection(cube, hinted, params(), cache(), hit));
  EXPECT_EQ(hit.face, 2);

  // The pair (face 0, triangle k) for the k that the ray does not meet leaves only the back.
  RayHit front;
  // An unfiltered cast hits the front first, which tells which of its two triangles the ray
  // crosses.
  ASSERT_TRUE(cast(nullptr, nullptr, front));
  // Paired lists are read position by position: (0, other front triangle), (2, 0), (2, 1). With
  // face ids given, triangle ids are local, so 1 - k picks the front triangle the ray misses.
  const std::vector<int> pairFaces{0, 2, 2}, pairTris{1 - front.triangle, 0, 1};
  ASSERT_TRUE(cast(&pairFaces, &pairTris, hit));
  EXPECT_EQ(hit.face, 2);
  const std::vector<int> pairFront{0}, pairFrontTri{front.triangle};
  ASSERT_TRUE(cast(&pairFront, &pairFrontTri, hit));
  EXPECT_EQ(hit.face, 0);
  EXPECT_EQ(hit.triangle, front.triangle);
}

// From just inside the sphere, one direction meets the shell once. Both directions meet it once
// ahead and once behind, so the two params have opposite signs.
TEST_P(RayCastPaths, AllIntersectionsSortedByDistance) {
  const Mesh sphere = uvSphere(12, 8);
  RayQuery q = ray({0.05f, 0.02f, 0.01f}, {0.3f, 0.1f, 1});
  std::vector<RayHit> hits;
  ASSERT_TRUE(allIntersections(sphere, q, true, params(), cache(), hits));
  ASSERT_EQ(hits.size(), 1u) << "one way from inside a closed mesh";

  q.bothDirections = true;
  ASSERT_TRUE(allIntersections(sphere, q, true, params(), cache(), hits));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_LE(std::abs(hits[0].param), std::abs(hits[1].param));
  EXPECT_LT(hits[0].param * hits[1].param, 0.0f) << "one ahead, one behind";
  for (const RayHit& h : hits) expectConsistent(sphere, h);

  // From z -5 along +z, the ray enters near z -1 and leaves near z 1, at params of about 4 and 6.
  // maxParam 4.5 then keeps only the entry.
  q = ray({0.05f, 0.02f, -5}, {0, 0, 1});
  ASSERT_TRUE(allIntersections(sphere, q, true, params(), cache(), hits));
  ASSERT_EQ(hits.size(), 2u) << "in and out";
  EXPECT_LT(hits[0].param, hits[1].param);
  q.maxParam = 4.5f;
  ASSERT_TRUE(allIntersections(sphere, q, false, params(), cache(), hits));
  EXPECT_EQ(hits.size(), 1u);
  // From (3,3) the ray passes beside the sphere. The miss returns false and leaves hits empty, so
  // nothing remains from the previous call.
  q.source = {3, 3, -5};
  EXPECT_FALSE(allIntersections(sphere, q, false, params(), cache(), hits));
  EXPECT_TRUE(hits.empty());
}

TEST_P(RayCastPaths, AnyIntersectionFindsAHitOrNone) {
  const Mesh cube = unitCube();
  RayHit hit;
  // anyIntersection may return either the front or the back, so the test only checks that the hit
  // is one of them and consistent.
  ASSERT_TRUE(anyIntersection(cube, ray({0.1f, 0.2f, 5}, {0, 0, -1}), params(), cache(), hit));
  EXPECT_TRUE(hit.face == 0 || hit.face == 2);
  expectConsistent(cube, hit);
  EXPECT_FALSE(anyIntersection(cube, ray({0.1f, 0.2f, 5}, {0, 0, 1}), params(), cache(), hit));
  RayQuery both = ray({0.1f, 0.2f, 5}, {0, 0, 1});
  both.bothDirections = true;
  EXPECT_TRUE(anyIntersection(cube, both, params(), cache(), hit));
  // With bothDirections, the only hits lie behind the source, so the param is negative.
  EXPECT_LT(hit.param, 0.0f);
}

// Malformed queries and filters must fail with a message from both closestIntersection and
// allIntersections. A miss, by contrast, returns false with an empty error.
TEST_P(RayCastPaths, BadInputIsAnErrorNotAMiss) {
  const Mesh cube = unitCube();
  RayHit hit;
  // Against the cube's 6 faces and 12 triangles: face 6 and global triangle 12 are each one past
  // the end, and local triangle 2 is past a face's two triangles.
  const std::vector<int> badFace{6}, twoFaces{0, 1}, oneTri{0}, badTri{2}, badGlobal{12};
  struct Bad {
    const char* name;
    RayQuery query;
  };
  std::vector<Bad> cases;
  cases.push_back({"zero direction", ray({0, 0, 5}, {0, 0, 0})});
  cases.push_back({"not finite", ray({0, 0, NAN}, {0, 0, -1})});
  RayQuery q = ray({0, 0, 5}, {0, 0, -1});
  q.maxParam = -1.0f;
  cases.push_back({"negative max param", q});
  q = ray({0, 0, 5}, {0, 0, -1});
  q.faceIds = &badFace;
  cases.push_back({"face out of range", q});
  q.faceIds = &twoFaces;
  q.triIds = &oneTri;
  // Two face ids against one triangle id: paired lists must have equal length.
  cases.push_back({"unequal filters", q});
  // faceIds now points at {0}, so the pair is face 0 with local triangle 2.
  q.faceIds = &oneTri;
  q.triIds = &badTri;
  cases.push_back({"triangle out of its face", q});
  q.faceIds = nullptr;
  q.triIds = &badGlobal;
  // With no face filter, triangle ids are global, and 12 is out of range.
  cases.push_back({"triangle out of range", q});
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(closestIntersection(cube, c.query, params(), cache(), hit, &error));
    EXPECT_NE(error, "");
    std::vector<RayHit> hits;
    error.clear();
    EXPECT_FALSE(allIntersections(cube, c.query, true, params(), cache(), hits, &error));
    EXPECT_NE(error, "");
  }
}

// For closestPoint, param holds the distance from the query to the nearest point on the mesh.
TEST_P(RayCastPaths, ClosestPointWithItsFace) {
  const Mesh cube = unitCube();
  struct Case {
    Vec3f query;
    int face;
    Vec3f point;
  };
  const Case cases[] = {
      {{2, 0.1f, 0.2f}, 4, {0.5f, 0.1f, 0.2f}},    // beside the right face
      {{0.1f, -0.3f, -0.4f}, 2, {0.1f, -0.3f, -0.5f}},  // inside, nearest the back
      {{2, 2, 2}, -1, {0.5f, 0.5f, 0.5f}},          // nearest a corner (any of its faces)
  };
  for (const Case& c : cases) {
    RayHit nearest;
    ASSERT_TRUE(closestPoint(cube, c.query, params(), cache(), nearest));
    if (c.face >= 0) {
      EXPECT_EQ(nearest.face, c.face);
    }
    EXPECT_NEAR(nearest.point.x, c.point.x, 1e-6);
    EXPECT_NEAR(nearest.point.y, c.point.y, 1e-6);
    EXPECT_NEAR(nearest.point.z, c.point.z, 1e-6);
    const Vec3d d = Vec3d(c.query) - Vec3d(c.point);
    // For example, from (2,0.1,0.2) to (0.5,0.1,0.2) the param is 1.5.
    EXPECT_NEAR(nearest.param, length(d), 1e-5);
    expectConsistent(cube, nearest);
  }
  RayHit nearest;
  // A mesh with no triangles has no nearest point, so closestPoint returns false.
  EXPECT_FALSE(closestPoint(Mesh{}, {0, 0, 0}, params(), cache(), nearest)) << "nothing to be near";
}

// On an empty mesh every query is a plain miss with an empty error, never a failure.
TEST_P(RayCastPaths, EmptyMeshIsAMiss) {
  const Mesh empty;
  RayHit hit;
  std::vector<RayHit> hits;
  std::string error;
  EXPECT_FALSE(closestIntersection(empty, ray({0, 0, 5}, {0, 0, -1}), params(), cache(), hit, &error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(anyIntersection(empty, ray({0, 0, 5}, {0, 0, -1}), params(), cache(), hit, &error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(allIntersections(empty, ray({0, 0, 5}, {0, 0, -1}), true, params(), cache(), hits, &error));
  EXPECT_EQ(error, "");
}

// Runs each RayCastPaths test with false and with true, named BruteForce and Accelerated.
INSTANTIATE_TEST_SUITE_P(BruteForceAndAccelerated, RayCastPaths, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? std::string("Accelerated") : std::string("BruteForce");
                         });

// The two paths agree ray for ray on a curved mesh (hits away from edges, where they may pick differently).
TEST(RayCast, AcceleratedAgreesWithBruteForce) {
  // A finer sphere with an automatic grid. Seed 7 makes the 300 rays repeatable.
  const Mesh sphere = uvSphere(24, 16);
  Accelerator accelerator;
  const AccelParams grid = AccelParams::autoUniformGrid();
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-1.5f, 1.5f);
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    // Sources spread over x and y in [-1.5,1.5] at z 4. Directions point down -z with a small
    // slant in x and a fixed 0.1 in y.
    const RayQuery q = ray({coordinate(random), coordinate(random), 4}, {coordinate(random) * 0.2f, 0.1f, -1});
    RayHit slow, fast;
    const bool slowHit = closestIntersection(sphere, q, nullptr, nullptr, slow);
    ASSERT_EQ(closestIntersection(sphere, q, &grid, &accelerator, fast), slowHit) << i;
    if (!slowHit) continue;
    ++hits;
    EXPECT_NEAR(fast.param, slow.param, 1e-4) << i;
    // Face, triangle and barycentrics are compared only when all three weights exceed 1e-3. That
    // keeps the hit away from edges and corners, where the two paths may pick neighbouring
    // triangles.
    if (std::min({slow.bary1, slow.bary2, 1.0f - slow.bary1 - slow.bary2}) > 1e-3f) {
      EXPECT_EQ(fast.face, slow.face) << i;
      EXPECT_EQ(fast.triangle, slow.triangle) << i;
      // Embree works in single precision, the brute force in double.
      EXPECT_NEAR(fast.bary1, slow.bary1, 1e-3) << i;
      EXPECT_NEAR(fast.bary2, slow.bary2, 1e-3) << i;
    }
    RayHit nearSlow, nearFast;
    ASSERT_TRUE(closestPoint(sphere, q.source, nullptr, nullptr, nearSlow));
    ASSERT_TRUE(closestPoint(sphere, q.source, &grid, &accelerator, nearFast));
    // The closest-point distance must agree too, and it reuses the same accelerator.
    EXPECT_NEAR(nearFast.param, nearSlow.param, 1e-5) << i;
  }
  EXPECT_GT(hits, 50) << "the rays should mostly hit";
  // All 300 casts and closest-point queries on one unchanged mesh share a single build.
  EXPECT_EQ(accelerator.buildCount(), 1) << "built once, then reused";
}

// Points exactly as near to several triangles (on shared edges and corners, and above them) get the same
// answer with the accelerator as without it: the lowest triangle.
TEST(RayCast, ClosestPointTiesGoToTheLowestTriangleOnBothPaths) {
  const Mesh plane = testing::grid(6, 5);
  Accelerator accelerator;
  const AccelParams params = AccelParams::autoUniformGrid();
  int ties = 0;
  for (int j = 0; j <= 10; ++j)
    for (int i = 0; i <= 12; ++i)
      for (float height : {0.0f, 0.25f}) {
        // Queries lie on a 0.5 lattice over the 6x5 grid, both on the plane and 0.25 above it.
        const Vec3f query{0.5f * static_cast<float>(i), 0.5f * static_cast<float>(j), height};
        RayHit slow, fast;
        ASSERT_TRUE(closestPoint(plane, query, nullptr, nullptr, slow));
        ASSERT_TRUE(closestPoint(plane, query, &params, &accelerator, fast));
        EXPECT_EQ(fast.face, slow.face) << i << " " << j << " " << height;
        EXPECT_EQ(fast.triangle, slow.triangle) << i << " " << j << " " << height;
        // Counts only queries on grid lines, where i or j is even. For example, i 4 and j 3 give
        // (2, 1.5), on the line x 2.
        if (i % 2 == 0 || j % 2 == 0) ++ties;
      }
  // Each height has 13 x 11 = 143 queries. Of those, 6 x 5 = 30 have both i and j odd, leaving 113
  // per height, or 226 ties in all.
  EXPECT_GT(ties, 100);
}

// A concave face is cut by ear clipping; hits report the triangle of the face that they are in.
TEST(RayCast, TriangleWithinAConcaveFace) {
  // An L: (0,0) (2,0) (2,1) (1,1) (1,2) (0,2) in the XY plane.
  Mesh mesh;
  std::string error;
  // Six points and one face of six corners: counts {6}, connects 0..5.
  ASSERT_TRUE(Mesh::build({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, {6}, {0, 1, 2, 3, 4, 5},
                          mesh, error))
      << error;
  // A simple six-corner polygon is cut into 6 - 2 = 4 triangles.
  ASSERT_EQ(mesh.triangleCount(0), 4);
  Accelerator accelerator;
  const AccelParams grid = AccelParams::autoUniformGrid();
  // One point in each arm of the L and one near the inner corner. Each must hit face 0 on both
  // paths.
  const Vec3f inside[] = {{0.3f, 0.2f, 0}, {1.7f, 0.6f, 0}, {0.4f, 1.8f, 0}, {0.8f, 0.9f, 0}};
  for (const Vec3f& p : inside) {
    for (const bool accelerated : {false, true}) {
      RayHit hit;
      ASSERT_TRUE(closestIntersection(mesh, ray({p.x, p.y, 1}, {0, 0, -1}), accelerated ? &grid : nullptr,
                                      accelerated ? &accelerator : nullptr, hit));
      EXPECT_EQ(hit.face, 0);
      expectConsistent(mesh, hit);
    }
  }
  RayHit hit;
  // (1.5,1.5) lies in the cut-away square between (1,1) and (2,2), outside the L, so both paths
  // must miss.
  EXPECT_FALSE(closestIntersection(mesh, ray({1.5f, 1.5f, 1}, {0, 0, -1}), nullptr, nullptr, hit)) << "the notch";
  EXPECT_FALSE(closestIntersection(mesh, ray({1.5f, 1.5f, 1}, {0, 0, -1}), &grid, &accelerator, hit));
}

// The tolerance widens the brute-force test: a ray just outside a triangle's edge still counts.
TEST(RayCast, ToleranceWidensTheBruteForceTest) {
  Mesh triangle;
  std::string error;
  ASSERT_TRUE(Mesh::build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {3}, {0, 1, 2}, triangle, error)) << error;
  // The source at x -0.001 lies 0.001 outside the edge x 0. Tolerance 0.01 covers that gap, and
  // only the brute-force path is tested here.
  RayQuery q = ray({-0.001f, 0.5f, 1}, {0, 0, -1});
  RayHit hit;
  EXPECT_FALSE(closestIntersection(triangle, q, nullptr, nullptr, hit));
  q.tolerance = 0.01f;
  EXPECT_TRUE(closestIntersection(triangle, q, nullptr, nullptr, hit));
}

// ---- the accelerator's life ----

class AcceleratorLife : public ::testing::Test {
 protected:
  void SetUp() override {
    cube_ = unitCube();
    // Resets the global counters, so each test reads globalAcceleratorsInfo counts from its own
    // builds.
    clearGlobalAcceleratorInfo();
  }
  bool castDown(const Mesh& mesh, RayHit& hit, const AccelParams* params) {
    // Casts straight down from y 5 at (0.1, 0.2), meeting the cube's top at y 0.5 with param 4.5.
    // A null params means brute force even when the accelerator is passed.
    return closestIntersection(mesh, ray({0.1f, 5, 0.2f}, {0, -1, 0}), params, &accelerator_, hit);
  }

  Mesh cube_;
  Accelerator accelerator_;
  AccelParams grid_ = AccelParams::uniformGrid(10, 10, 10);
};

TEST_F(AcceleratorLife, BuiltByTheFirstAcceleratedCastAndKept) {
  RayHit hit;
  ASSERT_TRUE(castDown(cube_, hit, nullptr));
  EXPECT_FALSE(accelerator_.isCached()) << "a cast without parameters is brute force";
  EXPECT_EQ(accelerator_.info(), "");

  // The first cast with parameters builds the cache and leaves it current for cube_.
  ASSERT_TRUE(castDown(cube_, hit, &grid_));
  EXPECT_TRUE(accelerator_.isCached());
  EXPECT_TRUE(accelerator_.isCurrent(cube_));
  const std::string info = accelerator_.info();
  // 12 triangles: six quads, two triangles each.
  EXPECT_NE(info.find("Mesh accelerator: grid 10x10x10, 12 triangles, built in"), std::string::npos) << info;

  const Mesh copy = cube_;  // same data, same versions
  ASSERT_TRUE(castDown(copy, hit, &grid_));
  ASSERT_TRUE(castDown(cube_, hit, &grid_));
  // Neither the copy nor a repeat cast rebuilt or refit, because the accelerator counts as current
  // for a mesh with the same data.
  EXPECT_EQ(accelerator_.buildCount(), 1);
  EXPECT_EQ(accelerator_.refitCount(), 0);

  const AccelParams automatic = AccelParams::autoUniformGrid();
  // Switching to automatic parameters reuses the existing build. Only info changes, to report
  // "(auto)".
  ASSERT_TRUE(castDown(cube_, hit, &automatic));
  EXPECT_NE(accelerator_.info().find("(auto)"), std::string::npos) << accelerator_.info();
  EXPECT_EQ(accelerator_.buildCount(), 1) << "other parameters, same tree";
}

TEST_F(AcceleratorLife, MovedPointsRefitAndTheCastSeesThem) {
  RayHit hit;
  ASSERT_TRUE(castDown(cube_, hit, &grid_));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-6);

  // Raising every point by 2 keeps the faces. So the next accelerated cast refits rather than
  // builds, and meets the top at y 2.5.
  std::vector<Vec3f> raised = cube_.points();
  for (Vec3f& p : raised) p.y += 2.0f;
  ASSERT_TRUE(cube_.setPoints(raised));
  // setPoints leaves the cache in place but no longer current. The refit waits for the next cast.
  EXPECT_TRUE(accelerator_.isCached());
  EXPECT_FALSE(accelerator_.isCurrent(cube_)) << "stale after the points moved";

  ASSERT_TRUE(castDown(cube_, hit, &grid_));
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-6);
  EXPECT_EQ(accelerator_.buildCount(), 1);
  EXPECT_EQ(accelerator_.refitCount(), 1);
  EXPECT_NE(accelerator_.info().find("refit"), std::string::npos) << accelerator_.info();

  cube_.setPoint(0, {-0.5f, 2.0f, 0.5f});  // one point is a change too
  ASSERT_TRUE(castDown(cube_, hit, &grid_));
  EXPECT_EQ(accelerator_.refitCount(), 2);
}

TEST_F(AcceleratorLife, NewTopologyRebuilds) {
  RayHit hit;
  ASSERT_TRUE(castDown(cube_, hit, &grid_));
  ASSERT_EQ(hit.face, 1);

  // The same points with the top face gone: the ray now meets the bottom.
  std::vector<int> counts = cube_.counts(), connects = cube_.connects();
  // The top is face 1, and its four corner indices are connects[4..8).
  counts.erase(counts.begin() + 1);
  connects.erase(connects.begin() + 4, connects.begin() + 8);
  Mesh open;
  std::string error;
  // Same points, five faces. The accelerator sees different topology and builds again, and the
  // refit count restarts at 0.
  ASSERT_TRUE(Mesh::build(cube_.points(), counts, connects, open, error)) << error;
  EXPECT_FALSE(accelerator_.isCurrent(open));
  ASSERT_TRUE(castDown(open, hit, &grid_));
  EXPECT_EQ(hit.face, 2) << "the old bottom, face 3, is face 2 now";
  EXPECT_NEAR(hit.point.y, -0.5f, 1e-6);
  EXPECT_EQ(accelerator_.buildCount(), 2);
  EXPECT_EQ(accelerator_.refitCount(), 0);
  // 12 triangles less the top's two leaves 10.
  EXPECT_NE(accelerator_.info().find("10 triangles"), std::string::npos) << accelerator_.info();
}

// Component-wise sum in float.
Vec3f plus(const Vec3f& a, const Vec3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// A kept accelerator brought up to date after each edit answers exactly as one built afresh for the mesh
// as it is: a refit touches only the blocks on moved points, and those must be all that changed. The
// touched blocks stay pending (tested directly by the casts) until the points rest; the answers are the
// same while they are pending, moved again while pending, committed at rest, and committed at once.
TEST(AcceleratorRefit, AnswersAsAFreshBuildAfterEachEdit) {
  Mesh mesh = testing::grid(120, 100);  // 24,000 triangles: several blocks
  std::vector<Vec3f> bent = mesh.points();
  // Bends the grid into a sine-cosine surface, so rays meet it at varied heights. This happens
  // before any accelerated cast, so the first build sees the bent mesh.
  for (Vec3f& p : bent) p.z = 0.3f * std::sin(0.2f * p.x) * std::cos(0.15f * p.y);
  ASSERT_TRUE(mesh.setPoints(bent));
  // A 120x100 grid has 121 vertices per row, so vertex (i,j) is j*121+i. For example, (10,10) is
  // 1220.
  const auto vertex = [](int i, int j) { return j * 121 + i; };
  // Face (i, j) of the grid is i + 120 j, with corners (i, j), (i+1, j), (i+1, j+1), (i, j+1).
  const int concaveFace = 30 + 120 * 70;

  struct Edit {
    const char* name;
    std::function<void(Mesh&)> apply;
    bool local;  // only some blocks are committed again
  };
  const Edit edits[] = {
      {"one point", [&](Mesh& m) { m.setPoint(vertex(10, 10), {10.2f, 10.1f, 1.5f}); }, true},
      {"points in three places",
       [&](Mesh& m) {
         for (const int v : {vertex(60, 5), vertex(61, 5), vertex(3, 90), vertex(115, 95)})
           m.setPoint(v, plus(m.point(v), {0.1f, -0.2f, -0.7f}));
       },
       true},
      {"the first point again, its block still pending",
       [&](Mesh& m) { m.setPoint(vertex(10, 10), {10.3f, 9.9f, -1.0f}); }, true},
      {"a face made concave",  // a corner pulled in past the fan's diagonal: the face is cut the other way
       [&](Mesh& m) { m.setPoint(vertex(31, 70), {30.3f, 70.6f, m.point(vertex(31, 70)).z}); }, true},
      {"every point", [&](Mesh& m) {
         std::vector<Vec3f> moved = m.points();
         for (Vec3f& p : moved) p = plus(p, {0.5f, 0.25f, 0.1f * std::sin(p.x)});
         m.setPoints(moved);
       }, false},
      {"scattered points and a row across a run boundary, in three writes",
       [&](Mesh& m) {
         std::vector<Vec3f> moved = m.points();
         for (int i = 20; i < 36; ++i) moved[vertex(i, 40)].z += 1.2f;  // vertices 4860..4875: runs 75 and 76
         moved[vertex(100, 20)].z -= 1.1f;
         m.setPoints(moved);
         m.setPoint(vertex(90, 80), plus(m.point(vertex(90, 80)), {0.0f, 0.0f, 1.4f}));
         m.setPoint(vertex(40, 40), plus(m.point(vertex(40, 40)), {0.0f, 0.0f, 1.3f}));  // in run 76 again
       },
       true},
  };

  Accelerator kept;
  kept.setCommitDelay(std::numeric_limits<double>::infinity());  // pending until committed below
  const AccelParams params = AccelParams::autoUniformGrid();
  std::mt19937 random(11);
  // Sources cover x in [-2,123] and y in [-2,103], a margin past the 120x100 grid so some rays
  // miss. Directions tilt up to 0.3 in x and y.
  std::uniform_real_distribution<float> across(-2.0f, 123.0f), along(-2.0f, 103.0f), tilt(-0.3f, 0.3f);
  // Compares the kept accelerator with a fresh one built for the mesh as it is now. It casts 400
  // random rays for the closest hit, every eighth also for all hits, and each source for its
  // closest point. Answers must be exactly equal, not just near.
  const auto compare = [&](const Mesh& m, const std::string& step) {
    Accelerator fresh;
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
      const RayQuery q = ray({across(random), along(random), 4.0f}, {tilt(random), tilt(random), -1.0f});
      RayHit a, b;
      const bool hit = closestIntersection(m, q, &params, &kept, a);
      ASSERT_EQ(closestIntersection(m, q, &params, &fresh, b), hit) << step << " ray " << i;
      if (hit) {
        ++hits;
        EXPECT_EQ(a.face, b.face) << step << " ray " << i;
        EXPECT_EQ(a.triangle, b.triangle) << step << " ray " << i;
        EXPECT_EQ(a.param, b.param) << step << " ray " << i;
        EXPECT_EQ(a.bary1, b.bary1) << step << " ray " << i;
        EXPECT_EQ(a.bary2, b.bary2) << step << " ray " << i;
      }
      if (i % 8 == 0) {  // every hit along the ray, with those of pending blocks among them
        std::vector<RayHit> allA, allB;
        allIntersections(m, q, true, &params, &kept, allA);
        allIntersections(m, q, true, &params, &fresh, allB);
        ASSERT_EQ(allA.size(), allB.size()) << step << " ray " << i;
        for (std::size_t h = 0; h < allA.size(); ++h) {
          EXPECT_EQ(allA[h].face, allB[h].face) << step << " ray " << i;
          EXPECT_EQ(allA[h].param, allB[h].param) << step << " ray " << i;
        }
      }
      RayHit nearA, nearB;
      ASSERT_TRUE(closestPoint(m, q.source, &params, &kept, nearA)) << step;
      ASSERT_TRUE(closestPoint(m, q.source, &params, &fresh, nearB)) << step;
      EXPECT_EQ(nearA.face, nearB.face) << step << " point " << i;
      EXPECT_EQ(nearA.triangle, nearB.triangle) << step << " point " << i;
      EXPECT_EQ(nearA.param, nearB.param) << step << " point " << i;
    }
    // At least 200 of the 400 rays must hit, so the comparison covers real hits.
    EXPECT_GT(hits, 200) << step;
    // Straight down onto every moved place of the edits, where a stale block would answer wrongly.
    for (const Vec3f at : {Vec3f{10.1f, 10.05f, 4}, Vec3f{60.5f, 4.9f, 4}, Vec3f{30.2f, 70.6f, 4}, Vec3f{30.8f, 70.9f, 4},
                           Vec3f{27.3f, 40.15f, 4}, Vec3f{35.7f, 39.6f, 4}, Vec3f{100.15f, 20.35f, 4}, Vec3f{90.1f, 80.05f, 4},
                           Vec3f{39.8f, 40.3f, 4}}) {
      RayHit a, b;
      const bool hit = closestIntersection(m, ray(at, {0, 0, -1}), &params, &kept, a);
      ASSERT_EQ(closestIntersection(m, ray(at, {0, 0, -1}), &params, &fresh, b), hit) << step;
      if (hit) {
        EXPECT_EQ(a.face, b.face) << step;
        EXPECT_EQ(a.triangle, b.triangle) << step;
        EXPECT_EQ(a.param, b.param) << step;
      }
    }
  };

  compare(mesh, "as built");
  ASSERT_EQ(kept.buildCount(), 1);
  ASSERT_GT(kept.numBlocks(), 3);
  // A copy of the triangle corner list before any edit, used later to tell whether the concave
  // face was cut differently.
  std::vector<int> cutBefore(mesh.triangulation().triangleVertices.begin(), mesh.triangulation().triangleVertices.end());
  for (const Edit& edit : edits) {
    const int refits = kept.refitCount();
    edit.apply(mesh);
    compare(mesh, edit.name);
    EXPECT_EQ(kept.buildCount(), 1) << edit.name << ": the points moved, the faces stayed";
    // Each edit, however large, costs exactly one refit on the next cast, and the build count
    // stays at 1.
    EXPECT_EQ(kept.refitCount(), refits + 1) << edit.name;
    if (edit.local) {
      EXPECT_GT(kept.lastRefitBlocks(), 0) << edit.name;
      EXPECT_LT(kept.lastRefitBlocks(), kept.numBlocks()) << edit.name;
    } else {
      EXPECT_EQ(kept.lastRefitBlocks(), kept.numBlocks()) << edit.name;
    }
    // Refit blocks stay pending under the infinite delay, so at least as many are pending as the
    // last refit touched.
    EXPECT_GE(static_cast<int>(kept.pendingBlocks().size()), kept.lastRefitBlocks()) << edit.name;
    if (std::string(edit.name) == "a face made concave") {
      const auto& cut = mesh.triangulation();
      // triangleVertices holds three indices per triangle. A quad's two triangles take the 6
      // entries starting at 3 times its first triangle.
      const std::size_t first = 3 * static_cast<std::size_t>(cut.faceTriangleOffsets[concaveFace]);
      EXPECT_FALSE(std::equal(cut.triangleVertices.begin() + static_cast<std::ptrdiff_t>(first),
                              cut.triangleVertices.begin() + static_cast<std::ptrdiff_t>(first + 6),
                              cutBefore.begin() + static_cast<std::ptrdiff_t>(first)))
          << "the face should be cut along its other diagonal now";
    }
  }

  // At rest the casts commit the pending blocks a few at a time, then the scene.
  kept.setCommitDelay(0.0);
  // With no delay, the casts inside compare commit everything pending, and the pending list ends
  // empty.
  compare(mesh, "committed at rest");
  EXPECT_TRUE(kept.pendingBlocks().empty());
  // Moved after that commit, then committed at once.
  kept.setCommitDelay(std::numeric_limits<double>::infinity());
  mesh.setPoint(vertex(60, 5), plus(mesh.point(vertex(60, 5)), {0.0f, 0.3f, 0.8f}));
  compare(mesh, "moved after the commit");
  EXPECT_FALSE(kept.pendingBlocks().empty());
  // commitPending flushes every pending block in one call, with no rebuild.
  ASSERT_TRUE(kept.commitPending(mesh));
  EXPECT_TRUE(kept.pendingBlocks().empty());
  compare(mesh, "committed at once");
  EXPECT_EQ(kept.buildCount(), 1);

  // New faces: built anew, and still the same answers.
  std::vector<int> counts = mesh.counts(), connects = mesh.connects();
  // Removes face 500 and its four connects at 500*4 = 2000..2004. The topology changes, so the
  // next cast builds again.
  counts.erase(counts.begin() + 500);
  connects.erase(connects.begin() + 2000, connects.begin() + 2004);
  Mesh holed;
  std::string error;
  ASSERT_TRUE(Mesh::build(mesh.points(), counts, connects, holed, error)) << error;
  compare(holed, "a face deleted");
  EXPECT_EQ(kept.buildCount(), 2);
}

// A refit that moves more blocks than the casts should test directly commits them at once.
TEST(AcceleratorRefit, ManyMovedBlocksAreCommittedAtOnce) {
  // A 300x300 grid, large enough for over 40 blocks.
  Mesh mesh = testing::grid(300, 300);  // 180,000 triangles: some 45 blocks
  Accelerator kept;
  kept.setCommitDelay(std::numeric_limits<double>::infinity());
  const AccelParams params = AccelParams::autoUniformGrid();
  RayHit a, b;
  // The first cast builds.
  ASSERT_TRUE(closestIntersection(mesh, ray({150.5f, 150.2f, 5}, {0, 0, -1}), &params, &kept, a));
  ASSERT_GT(kept.numBlocks(), 40);

  std::vector<Vec3f> raised = mesh.points();
  // Every point moves, so every block is touched by the refit.
  for (Vec3f& p : raised) p.z += 0.5f * std::sin(0.1f * p.x);
  ASSERT_TRUE(mesh.setPoints(raised));
  for (const Vec3f at : {Vec3f{150.5f, 150.2f, 5}, Vec3f{3.3f, 280.6f, 5}, Vec3f{299.1f, 0.4f, 5}}) {
    Accelerator fresh;
    ASSERT_TRUE(closestIntersection(mesh, ray(at, {0, 0, -1}), &params, &kept, a));
    ASSERT_TRUE(closestIntersection(mesh, ray(at, {0, 0, -1}), &params, &fresh, b));
    EXPECT_EQ(a.face, b.face);
    EXPECT_EQ(a.param, b.param);
  }
  // All blocks were refit, and none stay pending despite the infinite delay, because a refit this
  // wide commits at once.
  EXPECT_EQ(kept.lastRefitBlocks(), kept.numBlocks());
  EXPECT_TRUE(kept.pendingBlocks().empty());
  EXPECT_EQ(kept.buildCount(), 1);
}

TEST_F(AcceleratorLife, FreedAndCountedGlobally) {
  RayHit hit;
  Accelerator other;
  const Mesh sphere = uvSphere(8, 4);
  ASSERT_TRUE(castDown(cube_, hit, &grid_));
  ASSERT_TRUE(closestIntersection(sphere, ray({0.1f, 5, 0.2f}, {0, -1, 0}), &grid_, &other, hit));
  std::string global = globalAcceleratorsInfo();
  // The cube's 12 triangles plus the sphere's 48 make 60, from two builds.
  EXPECT_NE(global.find("2 cached, 60 triangles; 2 built"), std::string::npos) << global;

  accelerator_.free();
  EXPECT_FALSE(accelerator_.isCached());
  EXPECT_EQ(accelerator_.info(), "");
  global = globalAcceleratorsInfo();
  // Freeing the cube's accelerator leaves the sphere's 48 cached, while the build total still
  // counts both builds.
  EXPECT_NE(global.find("1 cached, 48 triangles; 2 built"), std::string::npos) << global;

  clearGlobalAcceleratorInfo();
  global = globalAcceleratorsInfo();
  // Clearing resets the build and refit totals but not what is cached.
  EXPECT_NE(global.find("1 cached, 48 triangles; 0 built, 0 refit"), std::string::npos) << global;

  ASSERT_TRUE(castDown(cube_, hit, &grid_)) << "a freed accelerator builds again";
  EXPECT_EQ(accelerator_.buildCount(), 2);
  // freeAllAccelerators empties every accelerator, including other, which this fixture does not
  // own.
  freeAllAccelerators();
  EXPECT_FALSE(accelerator_.isCached());
  EXPECT_FALSE(other.isCached());
  EXPECT_NE(globalAcceleratorsInfo().find("0 cached"), std::string::npos);
}

TEST_F(AcceleratorLife, ThrowAwayWithoutACache) {
  RayHit hit;
  // Parameters without an accelerator build a structure only for this cast. It counts as built,
  // but nothing stays cached.
  ASSERT_TRUE(closestIntersection(cube_, ray({0.1f, 5, 0.2f}, {0, -1, 0}), &grid_, nullptr, hit));
  EXPECT_EQ(hit.face, 1);
  EXPECT_NE(globalAcceleratorsInfo().find("0 cached, 0 triangles; 1 built"), std::string::npos)
      << globalAcceleratorsInfo();
}

}  // namespace
}  // namespace loom::mesh
