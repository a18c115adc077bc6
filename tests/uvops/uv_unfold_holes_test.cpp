// Unfolding shells that are not plain discs: a ring, a curved sheet with several holes, and a sheet slit
// from its middle to its border. Each hole must stay open and inside the shell: no triangle turned over
// and no border laid over another, however the unfold is set, with the angles and area kept within a bound.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "mesh/uv_shells.h"
#include "mesh/uvops/uv_distortion.h"
#include "mesh/uvops/uv_unfold.h"
#include "mesh/validity.h"
#include "uv_fixtures.h"

namespace loom::mesh {
namespace {

using namespace testing;

struct Flat {
  double x, y;
};

// A grid of quads over `point(column, row)`, `columns` by `rows`, without the faces `cut` leaves out; one UV
// per vertex (so one shell, its holes where the faces are missing), laid out by `uv(column, row)`.
template <typename Point, typename Cut, typename Uv>
Mesh gridMesh(int columns, int rows, bool closedAround, Point point, Cut cut, Uv uv) {
  const int across = closedAround ? columns : columns + 1;
  std::vector<Vec3f> points;
  std::vector<float> u, v;
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c < across; ++c) {
      const Vec3d p = point(c, r);
      points.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
      const Flat q = uv(c, r);
      u.push_back(static_cast<float>(q.x));
      v.push_back(static_cast<float>(q.y));
    }
  std::vector<int> counts, connects;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (cut(c, r)) continue;
      const int c1 = (c + 1) % across;
      counts.push_back(4);
      for (int k : {r * across + c, r * across + c1, (r + 1) * across + c1, (r + 1) * across + c}) connects.push_back(k);
    }
  // Vertices no face uses (inside a hole wider than a face) are left out.
  std::vector<int> renumber(points.size(), -1);
  std::vector<Vec3f> usedPoints;
  std::vector<float> usedU, usedV;
  for (int& k : connects) {
    const auto i = static_cast<std::size_t>(k);
    if (renumber[i] < 0) {
      renumber[i] = static_cast<int>(usedPoints.size());
      usedPoints.push_back(points[i]), usedU.push_back(u[i]), usedV.push_back(v[i]);
    }
    k = renumber[i];
  }
  Mesh mesh;
  std::string error;
  EXPECT_TRUE(Mesh::build(std::move(usedPoints), std::move(counts), connects, mesh, error)) << error;
  EXPECT_TRUE(mesh.setUvs("", std::move(usedU), std::move(usedV), &error)) << error;
  EXPECT_TRUE(mesh.assignUvs("", connects, &error)) << error;
  return mesh;
}

// A ring of 150 quads: a band round a barrel, wider at its middle than at its ends.
Mesh barrelRing() {
  return gridMesh(
      25, 6, true,
      [](int c, int r) {
        const double angle = 2.0 * M_PI * c / 25.0, height = r / 6.0;
        const double radius = 1.0 + 0.35 * std::sin(M_PI * height);
        return Vec3d{radius * std::cos(angle), radius * std::sin(angle), 1.6 * height};
      },
      [](int, int) { return false; }, [](int c, int r) { return Flat{c / 25.0, r / 6.0}; });
}

// Both are shells on which an unfold that takes no account of holes lays a hole's border out over the shell.

// A sheet of 24 by 16 quads bent over a saddle with a bump, with five holes of several shapes and sizes
// (one face, a square, an L, a long slot, a wide square) left in it.
Mesh holedSaddle() {
  const std::set<std::pair<int, int>> holes = {
      {3, 3},                                                       // one face
      {9, 3},  {10, 3}, {9, 4},   {10, 4},                          // a square
      {17, 2}, {17, 3}, {17, 4},  {18, 4},  {19, 4},                // an L
      {4, 10}, {5, 10}, {6, 10},  {7, 10},  {8, 10},  {9, 10},      // a slot
      {15, 9}, {16, 9}, {17, 9},  {15, 10}, {16, 10}, {17, 10}, {15, 11}, {16, 11}, {17, 11}};  // wide
  return gridMesh(
      24, 16, false,
      [](int c, int r) {
        const double x = (c - 12) / 8.0, y = (r - 8) / 8.0;
        return Vec3d{x, y, (x * x - y * y) + std::exp(-4.0 * ((x - 0.5) * (x - 0.5) + y * y))};
      },
      [&](int c, int r) { return holes.count({c, r}) > 0; }, [](int c, int r) { return Flat{c / 24.0, r / 16.0}; });
}

int borderLoopsOfShell(Mesh mesh) {
  // A shell's border loops, counted as V - E + F = 2 - loops over its triangles' UVs.
  const UvSet& uvs = currentUvs(mesh);
  std::set<std::pair<int, int>> edges;
  const int faces = mesh.numFaces();
  for (int f = 0; f < faces; ++f) {
    const int first = mesh.faceOffset(f), n = mesh.faceVertexCount(f);
    for (int k = 0; k < n; ++k) {
      const int a = uvs.faceVertexUvs[static_cast<std::size_t>(first + k)];
      const int b = uvs.faceVertexUvs[static_cast<std::size_t>(first + (k + 1) % n)];
      edges.insert({std::min(a, b), std::max(a, b)});
    }
  }
  return 2 - (uvs.numUvs() - static_cast<int>(edges.size()) + faces);
}

TEST(UvUnfoldHoles, FixturesAreOneShellWithTheirLoops) {
  EXPECT_EQ(borderLoopsOfShell(barrelRing()), 2);
  EXPECT_EQ(borderLoopsOfShell(holedSaddle()), 6);
  EXPECT_EQ(uvShells(holedSaddle(), 0).count, 1);
}

struct Setting {
  const char* name;
  double globalBlend, methodBlend;
  int iterations;
};
// Keeping angles alone, the auto unwrap's first pass, and the unfold's defaults.
const Setting kSettings[] = {{"angles", 0.0, 0.0, 1250}, {"autoUnwrap", 0.1, 0.5, 1250}, {"defaults", 0.0, 0.5, 5000}};

struct Shape {
  const char* name;
  Mesh (*make)();
  // The bounds on the mean angle error (degrees) and the area error, keeping angles alone: Blender's
  // angle-based unwrap of the same shell, as our measure finds it (barrel 5.04 and 0.815, saddle 1.81 and
  // 0.228), rounded up.
  double angleBound, areaBound;
};
const Shape kShapes[] = {{"barrelRing", barrelRing, 5.1, 0.82}, {"holedSaddle", holedSaddle, 1.85, 0.23}};

class HoledShells : public ::testing::TestWithParam<std::tuple<Shape, Setting>> {};

TEST_P(HoledShells, UnfoldWithEveryHoleOpenAndInside) {
  const auto& [shape, setting] = GetParam();
  Mesh mesh = shape.make();
  scrambleUvs(mesh);
  UnfoldOptions options;
  options.globalBlend = setting.globalBlend, options.globalMethodBlend = setting.methodBlend;
  options.iterations = setting.iterations;
  UnfoldReport report;
  ASSERT_TRUE(unfoldUvs(mesh, allIds(currentUvs(mesh).numUvs()), options, &report));
  EXPECT_TRUE(validate(mesh));
  EXPECT_EQ(report.shells, 1);
  const UvDistortion d = measureUvDistortion(mesh);
  EXPECT_EQ(d.flipped, 0);
  EXPECT_EQ(d.crossings, 0);
  EXPECT_TRUE(std::isfinite(d.meanAngleError) && std::isfinite(d.areaError));
  if (setting.methodBlend == 0.0) {
    EXPECT_LT(d.meanAngleError, shape.angleBound);
    EXPECT_LT(d.areaError, shape.areaBound);
  }
}

INSTANTIATE_TEST_SUITE_P(Shells, HoledShells, ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::ValuesIn(kSettings)),
                         [](const ::testing::TestParamInfo<std::tuple<Shape, Setting>>& which) {
                           return std::string(std::get<0>(which.param).name) + "_" + std::get<1>(which.param).name;
                         });

// A sheet of n by n quads over `point(column, row)`, laid out by `uv(column, row)`, without the faces `hole`
// leaves out, slit along the grid vertices (row, column) `slit` names: the faces above a slit keep the
// grid's UVs along it and the faces below get UVs of their own in the same places, so that the slit's
// sides may part. Where a slit ends inside the sheet, its tip is left out of `slit`: one UV is shared there.
template <typename Point, typename Uv, typename Hole>
Mesh slitSheet(int n, Point point, Uv uv, const std::set<std::pair<int, int>>& slit, Hole hole) {
  std::vector<Vec3f> points;
  std::vector<float> u, v;
  for (int r = 0; r <= n; ++r)
    for (int c = 0; c <= n; ++c) {
      const Vec3d p = point(c, r);
      points.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
      const Flat q = uv(c, r);
      u.push_back(static_cast<float>(q.x)), v.push_back(static_cast<float>(q.y));
    }
  std::map<std::pair<int, int>, int> below;
  for (const auto& [row, column] : slit) {
    below[{row, column}] = static_cast<int>(u.size());
    const Flat q = uv(column, row);
    u.push_back(static_cast<float>(q.x)), v.push_back(static_cast<float>(q.y));
  }
  std::vector<int> counts, connects, uvIds;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      if (hole(c, r)) continue;
      counts.push_back(4);
      for (const auto& [cc, rr] : {std::pair<int, int>{c, r}, {c + 1, r}, {c + 1, r + 1}, {c, r + 1}}) {
        connects.push_back(rr * (n + 1) + cc);
        const auto split = below.find({rr, cc});
        uvIds.push_back(split != below.end() && rr == r + 1 ? split->second : rr * (n + 1) + cc);
      }
    }
  Mesh mesh;
  std::string error;
  EXPECT_TRUE(Mesh::build(std::move(points), std::move(counts), connects, mesh, error)) << error;
  EXPECT_TRUE(mesh.setUvs("", std::move(u), std::move(v), &error)) << error;
  EXPECT_TRUE(mesh.assignUvs("", uvIds, &error)) << error;
  return mesh;
}

// A sheet of 12 by 12 quads over the monkey saddle z = k (x^3 - 3 x y^2), slit along its middle row from
// the centre to the border: one disc whose surface turns well past a full turn around the slit's tip, so
// that laid flat the slit's sides would overlap.
Mesh slitMonkeySaddle(double k) {
  constexpr int n = 12, middle = n / 2;
  std::set<std::pair<int, int>> slit;
  for (int c = middle + 1; c <= n; ++c) slit.insert({middle, c});
  const auto at = [](int i) { return -1.0 + 2.0 * i / n; };
  return slitSheet(
      n, [&](int c, int r) { return Vec3d{at(c), at(r), k * (at(c) * at(c) * at(c) - 3.0 * at(c) * at(r) * at(r))}; },
      [&](int c, int r) { return Flat{at(c), at(r)}; }, slit, [](int, int) { return false; });
}

// Keeping angles alone, where neither the least-area map nor the conformal map lies flat without
// overlapping and the unfold falls back on a layout that cannot fold (the border on a circle, which opens
// the slit wide): the iterations from there must still close in on the shell's shape. The bounds are
// half as much again as Blender's angle-based unwrap of the same sheet, as our measure finds it (angle
// 1.96, 3.72 and 5.38 degrees; area 0.218, 0.398 and 0.636, the last with 2 triangles turned over).
TEST(UvUnfoldHoles, ASlitSaddleKeepingAnglesAloneClosesInOnItsShape) {
  struct Case {
    double k, blenderAngle, blenderArea;
  };
  for (const Case& c : {Case{0.5, 1.959, 0.218}, Case{1.0, 3.720, 0.398}, Case{2.0, 5.382, 0.636}}) {
    SCOPED_TRACE(c.k);
    Mesh mesh = slitMonkeySaddle(c.k);
    ASSERT_EQ(borderLoopsOfShell(mesh), 1);
    scrambleUvs(mesh);
    UnfoldOptions options;
    options.globalBlend = 0.0, options.globalMethodBlend = 0.0, options.iterations = 1250;
    ASSERT_TRUE(unfoldUvs(mesh, allIds(currentUvs(mesh).numUvs()), options));
    const UvDistortion d = measureUvDistortion(mesh);
    EXPECT_EQ(d.flipped, 0);
    EXPECT_EQ(d.crossings, 0);
    EXPECT_LT(d.meanAngleError, 1.5 * c.blenderAngle);
    EXPECT_LT(d.areaError, 1.5 * c.blenderArea);
  }
}

// A sheet of 16 by 16 quads bent into a lopsided bowl, z = bulge (x^2 + y^2 + 0.3 x^3), with eight
// one-face holes when `holed`: curved all over, so that the conformal maps of it differ in how they spread
// the change of scale, and its holes small enough that none of those maps folds.
Mesh bowl(double bulge, bool holed) {
  const std::set<std::pair<int, int>> holes = {{4, 4}, {11, 4}, {4, 11}, {11, 11}, {7, 7}, {8, 7}, {7, 8}, {8, 8}};
  return gridMesh(
      16, 16, false,
      [bulge](int c, int r) {
        const double x = (c - 8) / 8.0, y = (r - 8) / 8.0;
        return Vec3d{x, y, bulge * (x * x + y * y + 0.3 * x * x * x)};
      },
      [&](int c, int r) { return holed && holes.count({c, r}) > 0; }, [](int c, int r) { return Flat{c / 16.0, r / 16.0}; });
}

// With no UV held, the global solution the blend pulls towards is the map that keeps angles and spreads
// the change of scale as evenly as the surface allows: the whole blend gives that map, as keeping angles
// alone does, whatever the rigidity. (The least-squares conformal map held by two UVs keeps angles too,
// but lets the scale run unevenly; pulled towards it, the auto unwrap's first pass kept some of that, as
// area error.)
TEST(UvUnfoldHoles, TheWholeGlobalBlendGivesTheMapThatKeepsAnglesAlone) {
  struct Case {
    const char* name;
    Mesh (*make)();
  };
  const Case cases[] = {{"bowl", [] { return bowl(1.0, false); }},
                        {"shallowBowl", [] { return bowl(0.5, false); }},
                        {"holedBowl", [] { return bowl(1.0, true); }},
                        {"sphere", [] { return sphereMesh(24, 16); }},
                        {"holedSaddle", holedSaddle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UvDistortion d[2];
    for (const bool anglesAlone : {false, true}) {
      Mesh mesh = c.make();
      scrambleUvs(mesh);
      UnfoldOptions options;
      options.globalBlend = anglesAlone ? 0.0 : 1.0, options.globalMethodBlend = anglesAlone ? 0.0 : 0.5;
      ASSERT_TRUE(unfoldUvs(mesh, allIds(currentUvs(mesh).numUvs()), options));
      d[anglesAlone] = measureUvDistortion(mesh);
      EXPECT_EQ(d[anglesAlone].flipped, 0);
      EXPECT_EQ(d[anglesAlone].crossings, 0);
    }
    EXPECT_NEAR(d[0].meanAngleError, d[1].meanAngleError, 0.01 * d[1].meanAngleError);
    EXPECT_NEAR(d[0].areaError, d[1].areaError, 0.01 * d[1].areaError);
  }
}

// A sheet of 40 by 40 quads over gentle waves, z = a sin(f x) sin(f y), slit from its left border to its
// middle along `slits` evenly spaced rows, with a hole of two faces on its right. Its least-area map lays
// the slits' sides over one another and does not come apart from where it is: made sound, its pockets are
// closed.
Mesh slitWavySheet(int slits, double amplitude, double frequency) {
  constexpr int n = 40;
  std::set<std::pair<int, int>> slit;
  for (int k = 1; k <= slits; ++k)
    for (int c = 0; c < n / 2; ++c) slit.insert({k * n / (slits + 1), c});
  const auto at = [](int i) { return -1.0 + 2.0 * i / n; };
  return slitSheet(
      n, [&](int c, int r) { return Vec3d{at(c), at(r), amplitude * std::sin(frequency * at(c)) * std::sin(frequency * at(r))}; },
      [](int c, int r) { return Flat{static_cast<float>(c) / n, static_cast<float>(r) / n}; }, slit,
      [](int c, int r) { return r == n / 2 && (c == 3 * n / 4 || c == 3 * n / 4 + 1); });
}

// The auto unwrap's first pass keeps area as well as angles, so it must keep area at least as well as an
// unfold keeping angles alone. On these sheets the iterations from the least-area map with its pockets
// fanned stall soon, where a border would come over another: they must not end there when the map made
// for a shell's result (its pockets zipped) takes them lower.
TEST(UvUnfoldHoles, AFirstPassOnASheetWithFoldingSlitsKeepsAreaAsWellAsKeepingAnglesAlone) {
  struct Case {
    int slits;
    double amplitude, frequency;
  };
  for (const Case& c : {Case{1, 0.2, 5.0}, Case{3, 0.2, 5.0}, Case{5, 0.3, 4.0}}) {
    SCOPED_TRACE(c.slits);
    UvDistortion result[2];
    for (const bool anglesAlone : {false, true}) {
      Mesh mesh = slitWavySheet(c.slits, c.amplitude, c.frequency);
      ASSERT_EQ(borderLoopsOfShell(mesh), 2);
      scrambleUvs(mesh);
      UnfoldOptions options;  // the auto unwrap's first pass: -i 1250 -ss 0.001 -gb 0.1 -gmb 0.5
      options.iterations = 1250, options.stoppingThreshold = 0.001, options.globalBlend = 0.1;
      options.globalMethodBlend = 0.5;
      if (anglesAlone) options.globalBlend = 0.0, options.globalMethodBlend = 0.0;
      ASSERT_TRUE(unfoldUvs(mesh, allIds(currentUvs(mesh).numUvs()), options));
      result[anglesAlone] = measureUvDistortion(mesh);
      EXPECT_EQ(result[anglesAlone].flipped, 0);
      EXPECT_EQ(result[anglesAlone].crossings, 0);
    }
    EXPECT_LE(result[0].areaError, 1.001 * result[1].areaError);
  }
}

// The measure itself: a strip laid along an arc, every triangle upright, lies over itself once the arc
// runs past a full turn; its borders then cross, and only then.
TEST(UvUnfoldHoles, TheMeasureCountsBordersLaidOverOneAnother) {
  for (const double turns : {0.8, 1.25}) {
    Mesh strip = gridMesh(
        40, 2, false, [](int c, int r) { return Vec3d{c * 0.1, r * 0.1, 0.0}; }, [](int, int) { return false; },
        [turns](int c, int r) {
          const double angle = 2.0 * M_PI * turns * c / 40.0, radius = 1.2 - 0.1 * r;
          return Flat{radius * std::cos(angle), radius * std::sin(angle)};
        });
    const UvDistortion d = measureUvDistortion(strip);
    EXPECT_EQ(d.flipped, 0) << turns;
    if (turns < 1.0)
      EXPECT_EQ(d.crossings, 0);
    else
      EXPECT_GT(d.crossings, 0);
  }
}

}  // namespace
}  // namespace loom::mesh
