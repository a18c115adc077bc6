#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mesh/uvops/conformal_least_area.h"
#include "mesh/uvops/shell_holes.h"

namespace loom::mesh::uvops_detail {
namespace {

// A square of n x n quads (two triangles each) over a saddle, with a slot one quad wide cut into it: from
// the middle of its right side to its centre, then turning up a third of the way. For the crossing its
// sides could be listed with, `upper` and `lower` are a border edge of either side of the slot, a step
// apart near the square's side.
struct BentSlot {
  ShellProblem shell;
  UvEdge upper, lower;
};

BentSlot bentSlot(int n, double saddle) {
  BentSlot out;
  ShellProblem& p = out.shell;
  const int side = n + 1, half = n / 2;
  auto id = [&](int i, int j) { return j * side + i; };
  std::vector<Vec3d> where;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const double x = -1.0 + 2.0 * i / n, y = -1.0 + 2.0 * j / n;
      where.push_back({x, y, saddle * (x * x - y * y)});
    }
  p.numUvs = static_cast<int>(where.size());
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      if ((j == half && i >= half) || (i == half && j >= half - n / 3 && j <= half)) continue;
      const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
      for (const std::array<int, 3>& t : {std::array<int, 3>{a, b, c}, std::array<int, 3>{a, c, d}}) {
        p.triangles.push_back(t);
        p.surface.push_back({where[static_cast<Index>(t[0])], where[static_cast<Index>(t[1])], where[static_cast<Index>(t[2])]});
      }
    }
  p.start.assign(static_cast<Index>(p.numUvs), Vec2d{});
  p.pinned.assign(static_cast<Index>(p.numUvs), 0);
  out.upper = {id(n - 2, half + 1), id(n - 1, half + 1)};
  out.lower = {id(n - 1, half), id(n, half)};
  return out;
}

// The area error of `uv` over the first `triangles` of `shell` (its own, not the virtual ones): the
// surface-weighted mean of |ln(UV area / surface area)| against the shell's own ratio, with every
// triangle upright (false otherwise).
bool areaError(const ShellProblem& shell, Index triangles, const std::vector<Vec2d>& uv, double& error) {
  double surface = 0.0, mapped = 0.0;
  std::vector<double> a3(triangles), a2(triangles);
  for (Index t = 0; t < triangles; ++t) {
    const auto& s = shell.surface[t];
    a3[t] = 0.5 * length(cross(s[1] - s[0], s[2] - s[0]));
    const Vec2d &p = uv[static_cast<Index>(shell.triangles[t][0])], &q = uv[static_cast<Index>(shell.triangles[t][1])],
                &r = uv[static_cast<Index>(shell.triangles[t][2])];
    a2[t] = 0.5 * ((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
    if (!(a2[t] > 0)) return false;
    surface += a3[t], mapped += a2[t];
  }
  error = 0.0;
  for (Index t = 0; t < triangles; ++t) error += a3[t] * std::abs(std::log(a2[t] / a3[t] / (mapped / surface)));
  error /= surface;
  return true;
}

// A pocket the least-area map lays over itself is closed for the map made anew. Closed by a fan around a
// new point at its middle, as a hole is, a bent pocket has that point outside it, and the map of the
// fan turns the shell's own triangles over; zipped side to side from its mouth, it is closed by triangles
// lying within it, and the map keeps every triangle upright, with the area of the saddle spread as it
// must be (its least-area map with the slot open: 0.049 and 0.081).
TEST(ShellHoles, ABentPocketClosedByZippingItsSidesMapsWithEveryTriangleUpright) {
  struct Case {
    double saddle, mostArea;
  };
  for (const Case& c : {Case{0.6, 0.15}, Case{1.2, 0.28}}) {
    SCOPED_TRACE(testing::Message() << "saddle " << c.saddle);
    const BentSlot slot = bentSlot(16, c.saddle);
    for (const bool zip : {true, false}) {
      ShellProblem closed = slot.shell;
      ASSERT_TRUE(fillPockets(closed, {slot.upper, slot.lower}, zip));
      EXPECT_EQ(borderLoops(closed.numUvs, closed.triangles).size(), 1u);
      std::vector<Vec2d> uv;
      ASSERT_TRUE(conformalLeastArea(closed.numUvs, closed.triangles, closed.surface, 1.0, uv));
      double error = 0.0;
      const bool upright = areaError(slot.shell, slot.shell.triangles.size(), uv, error);
      if (zip) {
        EXPECT_TRUE(upright);
        EXPECT_LT(error, c.mostArea);
      } else {
        EXPECT_FALSE(upright);
      }
    }
  }
}

// The triangles of an n x n grid of quads (UV j * (n + 1) + i at column i, row j), each quad split along
// its rising diagonal, counter-clockwise; the quads `skip` names are left out.
template <typename Skip>
std::vector<std::array<int, 3>> gridTriangles(int n, Skip skip) {
  std::vector<std::array<int, 3>> triangles;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      if (skip(i, j)) continue;
      const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      triangles.push_back({a, b, c}), triangles.push_back({a, c, d});
    }
  return triangles;
}

TEST(ShellHoles, BorderLoopsRunWithTheShellOnTheirLeftAndOnlyOverSimpleSurfaces) {
  struct Case {
    const char* name;
    int numUvs;
    std::vector<std::array<int, 3>> triangles;
    std::vector<std::vector<int>> loops;  // none: refused
  };
  const auto whole = gridTriangles(2, [](int, int) { return false; });
  auto with = [&](std::vector<std::array<int, 3>> extra) {
    std::vector<std::array<int, 3>> out = whole;
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
  };
  std::vector<std::array<int, 3>> turned = whole;
  std::swap(turned[0][1], turned[0][2]);
  const Case cases[] = {
      // Each loop from its lowest UV: the outer one counter-clockwise, a hole's clockwise.
      {"a disc", 9, whole, {{0, 1, 2, 5, 8, 7, 6, 3}}},
      {"a disc with a hole", 16, gridTriangles(3, [](int i, int j) { return i == 1 && j == 1; }),
       {{0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4}, {5, 9, 10, 6}}},
      {"two triangles meeting at a corner", 5, {{0, 1, 2}, {2, 3, 4}}, {}},
      {"an edge of three triangles", 10, with({{0, 4, 9}}), {}},
      {"two triangles that disagree on their turn", 9, turned, {}},
      {"a triangle naming a UV twice", 9, with({{0, 1, 1}}), {}},
      {"a UV no triangle uses", 10, whole, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(borderLoops(c.numUvs, c.triangles), c.loops) << c.name;
}

}  // namespace
}  // namespace loom::mesh::uvops_detail
