/*
 * Table-driven checks of mathHelper's integer set helpers, smooth falloff, frame matrix and
 * closest point on a line. Each test builds MIntArray, MPoint or MVector inputs, calls one helper
 * per row and compares the result with the expected value, turning arrays into std::vector so
 * gtest can compare and print them. The set rows fix the order rules: sortUnique and
 * subtractIntArrays give ascending unique values, while intersectIntArrays follows the second
 * array.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/mathHelper.h"

namespace {

// Keeps the given order and duplicates, so table rows can be written as braced lists.
MIntArray ints(const std::vector<int>& values) {
  MIntArray array;
  for (int v : values) array.append(v);
  return array;
}

// Copies an MIntArray into a std::vector so that EXPECT_EQ compares whole arrays and prints them
// on failure.
std::vector<int> vec(const MIntArray& array) {
  std::vector<int> out;
  for (unsigned int i = 0; i < array.length(); ++i) out.push_back(array[i]);
  return out;
}

// One row: two inputs, then the expected sortUnique of first, first intersected with second, and
// first minus second.
struct SetCase {
  const char* name;
  std::vector<int> first, second, sorted, intersected, subtracted;
};

}  // namespace

TEST(MathHelperSets, TableOfCases) {
  const std::vector<SetCase> cases = {
      {"empty", {}, {}, {}, {}, {}},
      {"duplicates collapse", {5, 2, 5, 0}, {}, {0, 2, 5}, {}, {0, 2, 5}},
      {"negatives", {-3, 2, -3}, {2}, {-3, 2}, {2}, {-3}},
      {"order and repeats of second", {1, 2, 3}, {3, 7, 1, 3}, {1, 2, 3}, {3, 1, 3}, {2}},
      {"difference ascending", {4, 1, 4, 2}, {2, 9}, {1, 2, 4}, {2}, {1, 4}},
      {"outside first's range ignored", {3, 5}, {-8, 2, 5, 40}, {3, 5}, {5}, {3}},
      {"empty first", {}, {1, 2}, {}, {}, {}},
      // One stray huge id from a scene file must not size a 2 GB table, nor overflow the range.
      {"huge ids", {INT_MAX, 3, INT_MIN, 3}, {INT_MIN, 4, 3}, {INT_MIN, 3, INT_MAX}, {INT_MIN, 3},
       {INT_MAX}},
  };
  // Every call gets fresh arrays built from the row, so sortUnique changing ids in place cannot
  // affect the other two calls.
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    MIntArray ids = ints(c.first);
    mathHelper::sortUnique(ids);
    EXPECT_EQ(vec(ids), c.sorted);
    // {1, 2, 3} with {3, 7, 1, 3} gives {3, 1, 3}: the order and repeats of second, and only
    // values that occur in first.
    EXPECT_EQ(vec(mathHelper::intersectIntArrays(ints(c.first), ints(c.second))), c.intersected);
    EXPECT_EQ(vec(mathHelper::subtractIntArrays(ints(c.first), ints(c.second))), c.subtracted);
  }
}

TEST(MathHelperSets, ValuesNotAboveKeepsOrderAndDuplicates) {
  // Keeps every value at or below the limit, in input order with repeats; a limit below all values
  // gives an empty array.
  EXPECT_EQ(vec(mathHelper::valuesNotAbove(ints({0, 7, 3, 9, 3}), 3)), (std::vector<int>{0, 3, 3}));
  EXPECT_EQ(vec(mathHelper::valuesNotAbove(ints({4, 5}), -1)), std::vector<int>());
}

TEST(MathHelperFalloff, InvertedSmoothstep) {
  // Weight is 1 minus smoothstep of t = (d - inner) / (outer - inner). For d = 0.5 on 0..2, t =
  // 0.25 and 3t² - 2t³ = 0.15625, so the weight is 0.84375; for d = 3 on 1..5, t = 0.5 and the
  // weight is 0.5.
  const struct {
    double d, inner, outer, weight;
  } cases[] = {{0, 0, 2, 1.0}, {1, 0, 2, 0.5}, {2, 0, 2, 0.0}, {0.5, 0, 2, 0.84375}, {3, 1, 5, 0.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(mathHelper::smoothFalloff(c.d, c.inner, c.outer), c.weight) << c.d;
}

TEST(MathHelperFrame, MapsToCoordinatesFromTheOrigin) {
  // Origin (1, 2, 3), axis +Z, side vector +Y; points are multiplied on the left, so the matrix
  // takes world points into the frame.
  const MMatrix m = mathHelper::frameMatrix(MPoint(1, 2, 3), MVector(0, 0, 1), MVector(0, 1, 0));
  const struct {
    MPoint in, out;
  } cases[] = {{MPoint(1, 2, 3), MPoint(0, 0, 0)},
               {MPoint(2, 2, 3), MPoint(-1, 0, 0)},  // X = Z ^ V = -x
               {MPoint(1, 3, 3), MPoint(0, 1, 0)},   // the side vector is +Y
               {MPoint(1, 2, 5), MPoint(0, 0, 2)}};
  for (const auto& c : cases) {
    const MPoint p = c.in * m;
    EXPECT_NEAR(p.x, c.out.x, 1e-12);
    EXPECT_NEAR(p.y, c.out.y, 1e-12);
    EXPECT_NEAR(p.z, c.out.z, 1e-12);
  }
  // The axis is not normalised: its length scales the third coordinate.
  const MPoint scaled = MPoint(1, 2, 4) * mathHelper::frameMatrix(MPoint(1, 2, 3), MVector(0, 0, 3), MVector(0, 1, 0));
  EXPECT_NEAR(scaled.z, 3.0, 1e-12);
}

TEST(MathHelperLine, ClosestPointOnLine) {
  // Row two projects to a negative line parameter, (1, 1, -2), so the line is not clamped at its
  // point; a zero direction returns the query point as it is.
  const struct {
    const char* name;
    MPoint p;
    MVector d;
    MPoint q, expected;
  } cases[] = {
      {"projects", MPoint(0, 0, 0), MVector(2, 0, 0), MPoint(3, 1, 0), MPoint(3, 0, 0)},
      {"behind the line point", MPoint(1, 1, 1), MVector(0, 0, 1), MPoint(4, 5, -2), MPoint(1, 1, -2)},
      // A point on the perpendicular through the line point lands on the line, not where it was.
      {"perpendicular", MPoint(1, 0, 0), MVector(0, 1, 0), MPoint(5, 0, 0), MPoint(1, 0, 0)},
      {"no direction", MPoint(0, 0, 0), MVector(0, 0, 0), MPoint(3, 1, 0), MPoint(3, 1, 0)},
  };
  for (const auto& c : cases) {
    const MPoint r = mathHelper::closestPointOnLine(c.p, c.d, c.q);
    EXPECT_NEAR(r.x, c.expected.x, 1e-6) << c.name;
    EXPECT_NEAR(r.y, c.expected.y, 1e-6) << c.name;
    EXPECT_NEAR(r.z, c.expected.z, 1e-6) << c.name;
  }
}
