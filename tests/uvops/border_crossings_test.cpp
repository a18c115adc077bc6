#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "mesh/uvops/border_crossings.h"

namespace loom::mesh::uvops_detail {
namespace {

// The star polygon {n/s}: n points on a circle, each joined to the one s places on. Its edges cross n (s - 1)
// times, each pair once and no three at one point.
void starPolygon(int n, int s, std::vector<Vec2d>& uv, std::vector<UvEdge>& border) {
  uv.clear(), border.clear();
  for (int k = 0; k < n; ++k) {
    const double angle = 2.0 * M_PI * k / n;
    uv.push_back({std::cos(angle), std::sin(angle)});
    border.push_back({k, (k + s) % n});
  }
}

// A short border is counted pair by pair and a long one through a grid, while a caller that lists the
// pairs met always takes the grid: each way must find the same pairs, up to any limit and with clearance.
TEST(BorderCrossings, ShortAndLongBordersCountTheSamePairsListedOrNot) {
  struct Case {
    int n, s;
    double clearance;
  };
  for (const Case& c : {Case{5, 2, 0.0}, Case{13, 3, 0.0}, Case{40, 3, 0.0}, Case{48, 5, 0.0}, Case{49, 5, 0.0},
                        Case{90, 7, 0.0}, Case{128, 5, 0.0}, Case{129, 5, 0.0}, Case{30, 1, 0.0}, Case{30, 1, 3.0},
                        Case{45, 4, 2.0}, Case{70, 4, 2.0}, Case{128, 4, 2.0}, Case{129, 4, 2.0}}) {
    SCOPED_TRACE(testing::Message() << "{" << c.n << "/" << c.s << "} clearance " << c.clearance);
    std::vector<Vec2d> uv;
    std::vector<UvEdge> border;
    starPolygon(c.n, c.s, uv, border);
    std::vector<UvEdge> met;
    const int listed = countBorderCrossings(uv, border, INT_MAX, &met, c.clearance);
    EXPECT_EQ(met.size(), 2u * static_cast<unsigned>(listed));
    EXPECT_EQ(countBorderCrossings(uv, border, INT_MAX, nullptr, c.clearance), listed);
    if (c.clearance == 0.0) {
      EXPECT_EQ(listed, c.n * (c.s - 1));
    } else {
      EXPECT_GT(listed, countBorderCrossings(uv, border));
    }
    for (const int limit : {1, listed / 2 + 1, listed}) {
      if (limit > 0) {
        EXPECT_EQ(countBorderCrossings(uv, border, limit, nullptr, c.clearance), std::min(limit, listed));
      }
    }
  }
}

// A border with a UV not yet placed (not finite) has no crossings to count, short or long.
TEST(BorderCrossings, ABorderNotFiniteCountsNone) {
  for (const int n : {7, 70}) {
    std::vector<Vec2d> uv;
    std::vector<UvEdge> border;
    starPolygon(n, 3, uv, border);
    ASSERT_GT(countBorderCrossings(uv, border), 0);
    uv[at(n / 2)].x = NAN;
    EXPECT_EQ(countBorderCrossings(uv, border), 0) << n;
  }
}

}  // namespace
}  // namespace loom::mesh::uvops_detail
