#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mesh/uv_shells.h"
#include "mesh/uvops/uv_distortion.h"
#include "mesh/uvops/uv_edit.h"
#include "mesh/uvops/uv_layout.h"
#include "mesh/uvops/uv_unfold.h"
#include "mesh/validity.h"
#include "uv_fixtures.h"

namespace loom::mesh {
namespace {

using namespace testing;

void expectFinite(const Mesh& mesh) {
  for (float x : currentUvs(mesh).u) ASSERT_TRUE(std::isfinite(x));
  for (float x : currentUvs(mesh).v) ASSERT_TRUE(std::isfinite(x));
}

// Unfolds every UV of the mesh, starting from jumbled UVs so that nothing of the old map helps.
UnfoldReport unfoldEverything(Mesh& mesh, UnfoldOptions options = UnfoldOptions{}) {
  scrambleUvs(mesh);
  UnfoldReport report;
  EXPECT_TRUE(unfoldUvs(mesh, allIds(currentUvs(mesh).numUvs()), options, &report));
  EXPECT_TRUE(validate(mesh));
  expectFinite(mesh);
  return report;
}

TEST(UvUnfold, CubeCutIntoACrossUnfoldsFlatWithoutDistortion) {
  // The chain's two passes: a blended first pass, then a rigid one.
  UnfoldOptions first;
  first.iterations = 1250, first.globalBlend = 0.1;
  UnfoldOptions second;
  second.globalBlend = 0;
  for (const UnfoldOptions& options : {first, second}) {
    Mesh mesh = cubeMesh();
    const UnfoldReport report = unfoldEverything(mesh, options);
    EXPECT_EQ(report.shells, 1);
    const UvDistortion d = measureUvDistortion(mesh);
    EXPECT_EQ(d.flipped, 0);
    EXPECT_EQ(d.degenerate, 0);
    EXPECT_LT(d.meanAngleError, 0.5);
    EXPECT_LT(d.areaError, 0.01);
  }
}

TEST(UvUnfold, CylinderCutAlongOneEdgeBecomesARectangle) {
  const int around = 24;
  Mesh mesh = openCylinder(around, 4);
  unfoldEverything(mesh);
  const UvDistortion d = measureUvDistortion(mesh);
  EXPECT_EQ(d.flipped, 0);
  EXPECT_LT(d.meanAngleError, 0.5);
  EXPECT_LT(d.areaError, 0.01);
  // The strip's corners (UVs of the seam's two copies at the bottom and top ring) make a rectangle as long
  // as the ring's perimeter and as tall as the cylinder, at one scale.
  const UvSet& uvs = currentUvs(mesh);
  auto at = [&](int ring, int column) {
    const std::size_t id = static_cast<std::size_t>(ring * (around + 1) + column);
    return std::pair<double, double>{static_cast<double>(uvs.u[id]), static_cast<double>(uvs.v[id])};
  };
  auto distance = [](std::pair<double, double> a, std::pair<double, double> b) {
    return std::hypot(a.first - b.first, a.second - b.second);
  };
  const double perimeter = around * 2.0 * std::sin(M_PI / around), height = 2.0;
  const double bottom = distance(at(0, 0), at(0, around)), top = distance(at(4, 0), at(4, around));
  const double left = distance(at(0, 0), at(4, 0)), diagonal = distance(at(0, 0), at(4, around));
  EXPECT_NEAR(bottom / left, perimeter / height, 0.01 * perimeter / height);
  EXPECT_NEAR(top / bottom, 1.0, 0.01);
  EXPECT_NEAR(diagonal, std::hypot(bottom, left), 0.01 * diagonal) << "the corners are square";
}

TEST(UvUnfold, HeldUvsDoNotMoveAtAll) {
  struct Case {
    const char* name;
    bool pinSelected, pinBorder;
  };
  const Case cases[] = {{"unselected held", false, false}, {"selected held", true, false}, {"border held", false, true}};
  for (const Case& c : cases) {
    Mesh mesh = planeMesh(6, 6);
    scrambleUvs(mesh);
    const UvSet before = currentUvs(mesh);
    // The inner UVs of the grid, or (pinning the selection) the four corners.
    std::vector<int> given;
    if (c.pinSelected)
      given = {0, 6, 42, 48};
    else
      for (int j = 1; j < 6; ++j)
        for (int i = 1; i < 6; ++i) given.push_back(j * 7 + i);
    if (c.pinBorder) given = allIds(49);
    UnfoldOptions options;
    options.pinSelected = c.pinSelected;
    options.pinUvBorder = c.pinBorder;
    ASSERT_TRUE(unfoldUvs(mesh, given, options)) << c.name;
    expectFinite(mesh);
    int moved = 0;
    for (int j = 0; j <= 6; ++j)
      for (int i = 0; i <= 6; ++i) {
        const std::size_t id = static_cast<std::size_t>(j * 7 + i);
        const bool border = i == 0 || j == 0 || i == 6 || j == 6;
        const bool corner = (i == 0 || i == 6) && (j == 0 || j == 6);
        const bool held = c.pinSelected ? corner : border;
        if (held) {
          EXPECT_EQ(currentUvs(mesh).u[id], before.u[id]) << c.name << " uv " << id;
          EXPECT_EQ(currentUvs(mesh).v[id], before.v[id]) << c.name << " uv " << id;
        } else {
          moved += currentUvs(mesh).u[id] != before.u[id];
        }
      }
    EXPECT_GT(moved, 0) << c.name;
  }
}

TEST(UvUnfold, SinglePinHoldsAndTheRestUnfoldsAroundIt) {
  Mesh mesh = cubeMesh();
  scrambleUvs(mesh);
  const UvSet before = currentUvs(mesh);
  UnfoldOptions options;
  options.pinSelected = true;
  ASSERT_TRUE(unfoldUvs(mesh, {5}, options));
  expectFinite(mesh);
  EXPECT_EQ(currentUvs(mesh).u[5], before.u[5]);
  EXPECT_EQ(currentUvs(mesh).v[5], before.v[5]);
  const UvDistortion d = measureUvDistortion(mesh);
  EXPECT_EQ(d.flipped, 0);
  EXPECT_LT(d.meanAngleError, 0.5);
}

TEST(UvUnfold, OnlyTheShellsOfTheGivenUvsMove) {
  Mesh mesh = planeMesh(2, 1);
  ASSERT_TRUE(unitizeUvs(mesh, {0, 1}));  // two shells: UVs 0-3 and 4-7
  scrambleUvs(mesh);
  const UvSet before = currentUvs(mesh);
  ASSERT_TRUE(unfoldUvs(mesh, {}, UnfoldOptions{}));
  EXPECT_EQ(currentUvs(mesh).u, before.u) << "no UVs given, nothing moves";
  ASSERT_TRUE(unfoldUvs(mesh, {0, 1, 2, 3}, UnfoldOptions{}));
  for (std::size_t id = 4; id < 8; ++id) EXPECT_EQ(currentUvs(mesh).u[id], before.u[id]);
  EXPECT_NE(currentUvs(mesh).u[0], before.u[0]);
  ASSERT_TRUE(unfoldUvs(mesh, {4, 5, 6, 7}, UnfoldOptions{}));
  EXPECT_EQ(measureUvDistortion(mesh).flipped, 0);
}

// Whole shells given are found in one pass over the faces, other UVs by a walk out from them: a shell
// must come out exactly the same either way. The single faces cut out of the sphere's side leave the
// rest one shell around them, its faces before, between and after theirs.
TEST(UvUnfold, AShellComesOutTheSameGivenWholeOrFoundByAWalk) {
  Mesh mesh = sphereMesh(8, 6);
  ASSERT_TRUE(unitizeUvs(mesh, {17, 18, 25}));
  scrambleUvs(mesh);
  const UvShells shells = uvShells(mesh, 0);
  ASSERT_EQ(shells.count, 4);
  std::vector<std::vector<int>> uvsOf(4);
  for (std::size_t id = 0; id < shells.shellOfUv.size(); ++id)
    uvsOf[static_cast<std::size_t>(shells.shellOfUv[id])].push_back(static_cast<int>(id));
  UnfoldOptions first;
  first.iterations = 1250, first.globalBlend = 0.1;
  for (std::size_t s = 0; s < uvsOf.size(); ++s) {
    Mesh whole = mesh, walked = mesh;
    ASSERT_TRUE(unfoldUvs(whole, uvsOf[s], first));
    std::vector<int> withOneMore = uvsOf[s];
    withOneMore.push_back(uvsOf[(s + 1) % uvsOf.size()].front());
    ASSERT_TRUE(unfoldUvs(walked, withOneMore, first));
    EXPECT_NE(currentUvs(whole).u.get(), currentUvs(mesh).u.get()) << "shell " << s << " moved";
    for (int id : uvsOf[s]) {
      EXPECT_EQ(currentUvs(whole).u[static_cast<std::size_t>(id)], currentUvs(walked).u[static_cast<std::size_t>(id)]) << id;
      EXPECT_EQ(currentUvs(whole).v[static_cast<std::size_t>(id)], currentUvs(walked).v[static_cast<std::size_t>(id)]) << id;
    }
  }
}

TEST(UvUnfold, DegenerateInputGivesNoNan) {
  // A quad strip with a collapsed edge in its middle quad, and a shell with every point in one place; with
  // lengths kept as well as angles, and with angles alone (another map: the one of least area stretch).
  for (double methodBlend : {0.5, 0.0}) {
    SCOPED_TRACE(methodBlend);
    UnfoldOptions free;
    free.globalMethodBlend = methodBlend;
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(Mesh::build({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}},
                            {4, 4, 4}, {0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6}, mesh, error))
        << error;
    ASSERT_TRUE(mesh.setUvs("", std::vector<float>(8, 0.0f), std::vector<float>(8, 0.0f)));
    ASSERT_TRUE(mesh.assignUvs("", mesh.connects()));
    UnfoldReport report;
    ASSERT_TRUE(unfoldUvs(mesh, allIds(8), free, &report));
    expectFinite(mesh);
    EXPECT_EQ(report.shells, 1);
    // The same strip held by one UV on the collapsed quad, and by two in one place.
    UnfoldOptions pinned = free;
    pinned.pinSelected = true;
    for (const std::vector<int>& pins : {std::vector<int>{6}, std::vector<int>{2, 6}}) {
      ASSERT_TRUE(unfoldUvs(mesh, allIds(8), free));
      const UvSet start = currentUvs(mesh);
      ASSERT_TRUE(unfoldUvs(mesh, pins, pinned, &report));
      expectFinite(mesh);
      for (int id : pins) {
        EXPECT_EQ(currentUvs(mesh).u[static_cast<std::size_t>(id)], start.u[static_cast<std::size_t>(id)]);
        EXPECT_EQ(currentUvs(mesh).v[static_cast<std::size_t>(id)], start.v[static_cast<std::size_t>(id)]);
      }
    }

    Mesh point;
    ASSERT_TRUE(Mesh::build({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {3}, {0, 1, 2}, point, error));
    ASSERT_TRUE(point.setUvs("", {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}));
    ASSERT_TRUE(point.assignUvs("", {0, 1, 2}));
    ASSERT_TRUE(unfoldUvs(point, allIds(3), free, &report));
    EXPECT_EQ(report.skipped, 1) << "no area on the surface: left as it was";
    expectFinite(point);
  }
}

double largestMove(const UvSet& a, const UvSet& b) {
  double most = 0;
  for (std::size_t i = 0; i < a.u.size(); ++i)
    most = std::max({most, std::abs(static_cast<double>(a.u[i] - b.u[i])), std::abs(static_cast<double>(a.v[i] - b.v[i]))});
  return most;
}

TEST(UvUnfold, GlobalBlendRunsFromTheShapesToTheConformalMap) {
  auto unfoldSphere = [](double blend, double methodBlend) {
    Mesh mesh = sphereMesh(16, 12);
    UnfoldOptions options;
    options.iterations = 1250, options.globalBlend = blend, options.globalMethodBlend = methodBlend;
    EXPECT_TRUE(unfoldUvs(mesh, allIds(currentUvs(mesh).numUvs()), options));
    expectFinite(mesh);
    return mesh;
  };
  // At 1 the triangles' own shapes no longer count: the result is the conformal map, whatever the method
  // blend says of them.
  const Mesh conformal = unfoldSphere(1.0, 0.5);
  EXPECT_LT(largestMove(currentUvs(conformal), currentUvs(unfoldSphere(1.0, 1.0))), 1e-5);
  const UvDistortion global = measureUvDistortion(conformal);
  EXPECT_EQ(global.flipped, 0);
  EXPECT_GT(global.areaError, 0.5) << "areas free: the poles shrink";
  // At 0 the shapes alone count: areas are kept far better, at a cost in angles; a blend lies between.
  const UvDistortion local = measureUvDistortion(unfoldSphere(0.0, 0.5));
  const UvDistortion between = measureUvDistortion(unfoldSphere(0.5, 0.5));
  EXPECT_EQ(local.flipped, 0);
  EXPECT_LT(local.areaError, 0.6 * global.areaError);
  EXPECT_LT(global.meanAngleError, 0.7 * local.meanAngleError) << "angles kept";
  EXPECT_GT(between.meanAngleError, global.meanAngleError);
  EXPECT_LT(between.meanAngleError, local.meanAngleError);
  EXPECT_LT(between.areaError, global.areaError);
  EXPECT_GT(between.areaError, local.areaError);
}

TEST(UvUnfold, IterationsAreAnUpperBound) {
  // A torus cut into a disc has to stretch: its iterations take a while from any start. (A cylinder cut
  // open lies flat as it starts, from the map that stretches its area least.)
  Mesh mesh = torusMesh(24, 12);
  UnfoldOptions options;
  options.iterations = 5000;
  const UnfoldReport report = unfoldEverything(mesh, options);
  EXPECT_GT(report.iterations, 0);
  EXPECT_LT(report.iterations, 200) << "stops once an iteration gains less than the stopping threshold";
  options.iterations = 3;
  EXPECT_EQ(unfoldEverything(mesh, options).iterations, 3);
}

// The auto unwrap's two passes: every UV, then around held anchors. On a torus cut into a disc (which
// needs much stretch, and where free steps of the second pass turn triangles over) and on a sphere.
struct TwoPasses : ::testing::TestWithParam<bool> {
  void SetUp() override {
    mesh = GetParam() ? torusMesh(64, 64) : sphereMesh(24, 16);
    UnfoldOptions first;
    first.iterations = 1250, first.globalBlend = 0.1;
    ASSERT_TRUE(unfoldUvs(mesh, allIds(currentUvs(mesh).numUvs()), first));
    ASSERT_EQ(measureUvDistortion(mesh).flipped, 0);
    const int count = currentUvs(mesh).numUvs();
    for (int k = 0; k < 8; ++k) anchors.push_back(k * (count / 8));
    second.iterations = 5000, second.pinSelected = true;
  }
  Mesh mesh;
  std::vector<int> anchors;
  UnfoldOptions second;
};

TEST_P(TwoPasses, SecondPassStartsFromTheUvsAsTheyAre) {
  const UvSet before = currentUvs(mesh);
  UnfoldOptions none = second;
  none.iterations = 0;
  ASSERT_TRUE(unfoldUvs(mesh, anchors, none));
  EXPECT_EQ(currentUvs(mesh).u, before.u) << "no iterations, no restart: nothing moves";
  EXPECT_EQ(currentUvs(mesh).v, before.v);

  UnfoldReport report;
  ASSERT_TRUE(unfoldUvs(mesh, anchors, second, &report));
  expectFinite(mesh);
  for (int id : anchors) {
    EXPECT_EQ(currentUvs(mesh).u[static_cast<std::size_t>(id)], before.u[static_cast<std::size_t>(id)]);
    EXPECT_EQ(currentUvs(mesh).v[static_cast<std::size_t>(id)], before.v[static_cast<std::size_t>(id)]);
  }
  EXPECT_EQ(measureUvDistortion(mesh).flipped, 0);
  // The first pass had nearly settled: the second refines it rather than laying the shell out anew.
  EXPECT_LT(largestMove(currentUvs(mesh), before), 0.05 * (shellBoxes(mesh)[0].maxU - shellBoxes(mesh)[0].minU));
}

TEST_P(TwoPasses, TangledUvsAroundPinsStartFromTheConformalMap) {
  scrambleUvs(mesh);
  const UvSet before = currentUvs(mesh);
  second.iterations = 0;
  ASSERT_TRUE(unfoldUvs(mesh, anchors, second));
  expectFinite(mesh);
  for (int id : anchors) EXPECT_EQ(currentUvs(mesh).u[static_cast<std::size_t>(id)], before.u[static_cast<std::size_t>(id)]);
  EXPECT_GT(largestMove(currentUvs(mesh), before), 0.0) << "a jumble is no start: the free UVs are laid out anew";
}

INSTANTIATE_TEST_SUITE_P(Shapes, TwoPasses, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& shape) { return shape.param ? "Torus" : "Sphere"; });

// Keeping angles alone, a torus cut into a disc, whose free-bordered least-squares conformal map shrinks
// its inner side so far that it folds there, comes out with nothing turned over, the same every time.
TEST(UvUnfold, KeepingAnglesATorusCutIntoADiscComesOutUntangled) {
  for (int around : {32, 100}) {
    Mesh mesh = torusMesh(around, around);
    UnfoldOptions angles;
    angles.iterations = 1250, angles.globalMethodBlend = 0.0;
    unfoldEverything(mesh, angles);
    EXPECT_EQ(measureUvDistortion(mesh).flipped, 0) << around;
    const UvSet once = currentUvs(mesh);
    unfoldEverything(mesh, angles);
    EXPECT_EQ(currentUvs(mesh).u, once.u) << "deterministic";
    EXPECT_EQ(currentUvs(mesh).v, once.v);
  }
}

// Keeping lengths only a hair (a method blend of 1e-7), this torus comes out of the iterations with a
// sliver upright in double precision that turns over once its UVs are stored as floats: it is mended.
TEST(UvUnfold, NoSliverTurnsOverWhenTheUvsAreStoredAsFloats) {
  Mesh mesh = torusMesh(48, 48);
  UnfoldOptions options;
  options.iterations = 1250, options.globalMethodBlend = 1e-7;
  unfoldEverything(mesh, options);
  EXPECT_EQ(measureUvDistortion(mesh).flipped, 0);
}

TEST(UvUnfold, KeepingAnglesATorusKeepsItsOnePinExactly) {
  Mesh mesh = torusMesh(32, 32);
  scrambleUvs(mesh);
  const UvSet before = currentUvs(mesh);
  UnfoldOptions angles;
  angles.iterations = 1250, angles.globalMethodBlend = 0.0, angles.pinSelected = true;
  ASSERT_TRUE(unfoldUvs(mesh, {7}, angles));
  EXPECT_EQ(currentUvs(mesh).u[7], before.u[7]);
  EXPECT_EQ(currentUvs(mesh).v[7], before.v[7]);
  EXPECT_EQ(measureUvDistortion(mesh).flipped, 0);
}

TEST(UvUnfold, RefusesBadInputAndChangesNothing) {
  Mesh mesh = cubeMesh();
  const UvSet before = currentUvs(mesh);
  std::string error;
  EXPECT_FALSE(unfoldUvs(mesh, {0, 14}, UnfoldOptions{}, nullptr, "", &error));
  EXPECT_EQ(error, "UV 14 does not exist");
  UnfoldOptions blend;
  blend.globalBlend = 2;
  EXPECT_FALSE(unfoldUvs(mesh, {0}, blend, nullptr, "", &error));
  EXPECT_EQ(error, "the global blend must be between 0 and 1");
  UnfoldOptions scale;
  scale.useScale = true, scale.scale = 0;
  EXPECT_FALSE(unfoldUvs(mesh, {0}, scale, nullptr, "", &error));
  EXPECT_EQ(currentUvs(mesh).u, before.u);
}

// The auto unwrap's first pass on a torus cut into a disc: its free-bordered conformal map, which the
// global blend pulls towards, shrinks the inner side until the border runs over itself. Pulled towards
// that overlap, the iterations stop early where the next step would lay the border over itself; pulled
// towards a sound map they settle far nearer the surface's shape.
TEST(UvUnfold, TheGlobalBlendPullsTowardsASoundMapWhereTheConformalOneOverlaps) {
  Mesh mesh = torusMesh(48, 48);
  UnfoldOptions first;
  first.iterations = 1250, first.stoppingThreshold = 0.001, first.globalBlend = 0.1;
  unfoldEverything(mesh, first);
  const UvDistortion d = measureUvDistortion(mesh);
  EXPECT_EQ(d.flipped, 0);
  EXPECT_EQ(d.crossings, 0);
  EXPECT_LT(d.meanAngleError, 4.0) << "pulled towards the overlap it stopped at 4.7 degrees";
}

// Several meshes as one, each part one or more shells of its own.
Mesh sideBySide(const std::vector<Mesh>& parts) {
  std::vector<Vec3f> points;
  std::vector<int> counts, connects, uvIds;
  std::vector<float> u, v;
  for (const Mesh& part : parts) {
    const int pointBase = static_cast<int>(points.size()), uvBase = static_cast<int>(u.size());
    points.insert(points.end(), part.points().begin(), part.points().end());
    for (int f = 0; f < part.numFaces(); ++f) counts.push_back(part.faceVertexCount(f));
    for (int c : part.connects()) connects.push_back(pointBase + c);
    const UvSet& uvs = currentUvs(part);
    u.insert(u.end(), uvs.u.begin(), uvs.u.end());
    v.insert(v.end(), uvs.v.begin(), uvs.v.end());
    for (int id : uvs.faceVertexUvs) uvIds.push_back(uvBase + id);
  }
  Mesh mesh;
  std::string error;
  EXPECT_TRUE(Mesh::build(std::move(points), std::move(counts), std::move(connects), mesh, error)) << error;
  EXPECT_TRUE(mesh.setUvs("", std::move(u), std::move(v), &error)) << error;
  EXPECT_TRUE(mesh.assignUvs("", std::move(uvIds), &error)) << error;
  return mesh;
}

// Shells are solved several at once when there are enough triangles: each must come out exactly as it
// does unfolded alone, whichever thread took it and whatever else ran beside it.
TEST(UvUnfold, ShellsUnfoldedTogetherComeOutAsEachAlone) {
  const std::vector<Mesh> parts = {torusMesh(48, 48), sphereMesh(40, 20), torusMesh(40, 24), sphereMesh(24, 12)};
  UnfoldOptions first, angles;
  first.iterations = 1250, first.stoppingThreshold = 0.001, first.globalBlend = 0.1;
  angles.iterations = 1250, angles.globalMethodBlend = 0.0;
  for (const UnfoldOptions& options : {first, angles}) {
    Mesh together = sideBySide(parts);
    UnfoldReport report;
    ASSERT_TRUE(unfoldUvs(together, allIds(currentUvs(together).numUvs()), options, &report));
    EXPECT_EQ(report.shells, 4);
    const UvSet& all = currentUvs(together);
    int base = 0;
    for (const Mesh& part : parts) {
      Mesh alone = part;
      ASSERT_TRUE(unfoldUvs(alone, allIds(currentUvs(alone).numUvs()), options));
      const UvSet& one = currentUvs(alone);
      for (int i = 0; i < one.numUvs(); ++i) {
        ASSERT_EQ(all.u[static_cast<std::size_t>(base + i)], one.u[static_cast<std::size_t>(i)]) << base + i;
        ASSERT_EQ(all.v[static_cast<std::size_t>(base + i)], one.v[static_cast<std::size_t>(i)]) << base + i;
      }
      base += one.numUvs();
    }
  }
}

// A strip of eight quads from an organic mesh, bent and mapped as it lies (its UVs its points' x and y).
Mesh bentStrip() {
  std::vector<Vec3f> points = {
      {0.051966272f, -1.075359f, 0.026122408f},   {0.061715156f, -1.0690047f, 0.031040303f},
      {0.063596316f, -1.0689965f, 0.033172935f},  {0.055181704f, -1.069972f, 0.029153256f},
      {0.047703132f, -1.0805292f, 0.024875063f},  {0.060241304f, -1.0664586f, 0.03202784f},
      {0.055034503f, -1.0683429f, 0.02954661f},   {0.06675809f, -1.0713897f, 0.034826748f},
      {0.06978669f, -1.0755324f, 0.035758477f},   {0.066851124f, -1.0703255f, 0.034654543f},
      {0.06339959f, -1.0661311f, 0.03366877f},    {0.07502056f, -1.0869188f, 0.036914546f},
      {0.0760037f, -1.0893788f, 0.037503824f},    {0.07330898f, -1.0828133f, 0.035766773f},
      {0.07229281f, -1.0802437f, 0.034203682f}};
  const std::vector<int> connects = {0, 1, 2,  3, 4, 3,  5,  6,  3,  2, 7, 5,  5,  7, 8,  9,
                                     6, 5, 9, 10, 11, 12, 8, 7, 13, 11, 7, 2, 14, 13, 2, 1};
  std::vector<float> u, v;
  for (const Vec3f& p : points) u.push_back(p.x), v.push_back(p.y);
  Mesh strip;
  std::string error;
  EXPECT_TRUE(Mesh::build(std::move(points), std::vector<int>(8, 4), connects, strip, error)) << error;
  EXPECT_TRUE(strip.setUvs("", std::move(u), std::move(v), &error)) << error;
  EXPECT_TRUE(strip.assignUvs("", connects, &error)) << error;
  return strip;
}

// The strip is bent so that the auto unwrap's first pass presses two of its borders together: the
// iterations, which lay no border over another, used to stop them a hair apart (three millionths of an
// edge). Laid out small in the unit square, as a layout of many shells does, and stored as floats, the
// strip then lay over itself. The iterations now keep borders a little apart.
TEST(UvUnfold, BordersPressedTogetherStayApartWhereverTheShellIsLaidOut) {
  Mesh strip = bentStrip();
  UnfoldOptions first;
  first.iterations = 1250, first.stoppingThreshold = 0.001, first.globalBlend = 0.1;
  unfoldEverything(strip, first);
  ASSERT_EQ(measureUvDistortion(strip).crossings, 0);

  const std::vector<int> all = allIds(currentUvs(strip).numUvs());
  UvLayout alone;
  ASSERT_TRUE(layoutUvs(strip, allIds(strip.numFaces()), alone));
  struct Placement {
    double size, angleDegrees, u, v;
  };
  for (const Placement& at : {Placement{0.005, 0, 0.58, 0.99}, Placement{0.004, 90, 0.93, 0.51},
                              Placement{0.002, 33, 0.71, 0.87}, Placement{0.0008, 0, 0.97, 0.98}}) {
    Mesh placed = strip;
    UvEdit edit;
    edit.scaleU = edit.scaleV = at.size, edit.angleDegrees = at.angleDegrees, edit.moveU = at.u, edit.moveV = at.v;
    ASSERT_TRUE(editUvs(placed, all, edit));
    EXPECT_EQ(measureUvDistortion(placed).crossings, 0) << at.size << " at " << at.u << ", " << at.v;
  }
}

// Keeping angles alone, the strip's least-area map lays its border over itself. Resolved over the whole
// strip, that overlap cost 10.8 degrees and an area error of 0.30; the map is then moved back towards the
// least-area one as far as its borders stay apart.
TEST(UvUnfold, KeepingAnglesAMendedOverlapIsSettledBackTowardsTheLeastAreaMap) {
  Mesh strip = bentStrip();
  UnfoldOptions angles;
  angles.iterations = 1250, angles.stoppingThreshold = 0.001, angles.globalBlend = 0.0, angles.globalMethodBlend = 0.0;
  unfoldEverything(strip, angles);
  const UvDistortion d = measureUvDistortion(strip);
  EXPECT_EQ(d.flipped, 0);
  EXPECT_EQ(d.crossings, 0);
  EXPECT_LT(d.meanAngleError, 4.0);
  EXPECT_LT(d.areaError, 0.15);
}

}  // namespace
}  // namespace loom::mesh
