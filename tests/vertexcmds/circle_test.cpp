// ktCircleVertsCmd: exact positions on a flat ring, the circle's shape on a capped cylinder's ring, the
// mirrored halves, and the outline of selected faces.

#include <algorithm>

#include "vertexcmds_fixture.h"

namespace {

constexpr double kRoot2 = 1.4142135623730951;

struct RingCase {
  const char* name;
  int form;  // 0 vertices, 1 edges, 2 faces
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class FlatRingTest : public VertexCmdsTest, public ::testing::WithParamInterface<RingCase> {};

}  // namespace

// The eight outer vertices of a 2 x 2 grid: the corners lie farthest from the centre (1, 0, 1), so they stay
// and the edge midpoints move out to the same radius, each halfway between its corners.
TEST_P(FlatRingTest, PutsTheOuterRingOfAGridOnACircle) {
  const std::string m = makeMesh(gridDesc(2, 2));
  MPointArray expected = worldPoints(m);
  expected[1] = MPoint(1, 0, 1 - kRoot2);
  expected[3] = MPoint(1 - kRoot2, 0, 1);
  expected[5] = MPoint(1 + kRoot2, 0, 1);
  expected[7] = MPoint(1, 0, 1 + kRoot2);
  switch (GetParam().form) {
    case 0:
      select(vtx(m, {0, 1, 2, 3, 5, 6, 7, 8}));
      break;
    case 1: {
      std::string edges;
      for (auto [a, b] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 5}, {5, 8}, {8, 7}, {7, 6}, {6, 3}, {3, 0}})
        edges += m + ".e[" + std::to_string(edgeBetween(m, a, b)) + "] ";
      select(edges);
      break;
    }
    default:
      // The centre vertex is inside the region: only the outline moves.
      select(m + ".f[0:3]");
  }
  mustRun("ktCircleVertsCmd");
  expectPointsNear(worldPoints(m), expected);
}

INSTANTIATE_TEST_SUITE_P(Selections, FlatRingTest,
                         ::testing::Values(RingCase{"Vertices", 0}, RingCase{"Edges", 1}, RingCase{"FaceRegion", 2}),
                         caseName<RingCase>);

namespace {

// The top ring of a capped eight-sided cylinder turned half a step (no vertex on the x plane), with one
// vertex of the negative side pushed out so that the ring is no circle to begin with.
constexpr int kSides = 8;
constexpr int kTop = kSides;  // first id of the top ring
constexpr int kPushed = kTop + 3;

MeshDesc bulgedCylinder() {
  MeshDesc desc = tubeDesc(kSides, 1, true, 22.5);
  MPoint& p = desc.points[kPushed];
  p = MPoint(p.x * 1.3, p.y, p.z * 1.3);
  return desc;
}

std::vector<int> ring(int first, int count) {
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(first + i);
  return ids;
}

MPoint centroid(const MPointArray& points, const std::vector<int>& ids) {
  MVector sum(0, 0, 0);
  for (int id : ids) sum += MVector(points[static_cast<unsigned int>(id)]);
  return MPoint(sum / static_cast<double>(ids.size()));
}

class CylinderRingTest : public VertexCmdsTest {
 protected:
  // The group lies on the circle about the old centroid through the old farthest vertex (the first of the
  // group in id order on ties), in one plane, its vertices spaced evenly.
  static void expectEvenCircle(const MPointArray& before, const MPointArray& after, const std::vector<int>& ids) {
    const MPoint c = centroid(before, ids);
    double h = 0.0;
    int farthest = ids.front();
    for (int id : ids)
      if (c.distanceTo(before[static_cast<unsigned int>(id)]) > h) {
        h = c.distanceTo(before[static_cast<unsigned int>(id)]);
        farthest = id;
      }
    for (int id : ids) EXPECT_NEAR(c.distanceTo(after[static_cast<unsigned int>(id)]), h, 1e-5) << "vertex " << id;
    const MVector e1 = (after[static_cast<unsigned int>(farthest)] - c).normal();
    MVector normal(0, 0, 0);
    for (int id : ids) {
      const MVector n = e1 ^ (after[static_cast<unsigned int>(id)] - c).normal();
      if (n.length() > normal.length()) normal = n;
    }
    normal.normalize();
    const MVector e2 = normal ^ e1;
    std::vector<double> angles;
    for (int id : ids) {
      const MVector d = after[static_cast<unsigned int>(id)] - c;
      EXPECT_NEAR(d * normal, 0.0, 1e-5) << "vertex " << id << " off the circle's plane";
      angles.push_back(std::atan2(d * e2, d * e1));
    }
    std::sort(angles.begin(), angles.end());
    angles.push_back(angles.front() + 2.0 * kPi);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i)
      EXPECT_NEAR(angles[i + 1] - angles[i], 2.0 * kPi / static_cast<double>(ids.size()), 1e-5);
  }

  static constexpr double kPi = 3.14159265358979323846;
};

}  // namespace

TEST_F(CylinderRingTest, SpreadsACylinderRingEvenly) {
  const std::string m = makeMesh(bulgedCylinder());
  place(m, MVector(1, 2, -3), MVector(10, 30, 0));
  const MPointArray before = worldPoints(m);
  select(m + ".vtx[" + std::to_string(kTop) + ":" + std::to_string(kTop + kSides - 1) + "]");
  mustRun("ktCircleVertsCmd");
  const MPointArray after = worldPoints(m);
  expectEvenCircle(before, after, ring(kTop, kSides));
  for (int id = 0; id < kTop; ++id) expectPointNear(after[static_cast<unsigned int>(id)], before[static_cast<unsigned int>(id)], 1e-6, id);
}

namespace {

struct MirrorCase {
  const char* name;
  MVector translate, rotate;
  const char* spaceButton;
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class CircleMirrorTest : public CylinderRingTest, public ::testing::WithParamInterface<MirrorCase> {};

}  // namespace

// The negative half (angles 112.5 to 247.5) is fitted on its own; each vertex of the other half takes the
// mirror image of its partner (k and 3 - k mirror each other across x), so the result is exactly symmetric
// about the mesh's own plane in object space and about the world's in world space.
TEST_P(CircleMirrorTest, FitsTheNegativeHalfAndMirrorsIt) {
  const MirrorCase& c = GetParam();
  const std::string m = makeMesh(bulgedCylinder());
  place(m, c.translate, c.rotate);
  makeMirrorWindow(true, "mirrorX_ZENK_RB", c.spaceButton);
  const bool objectSpace = std::string(c.spaceButton) == "objectSpace_ZENK_RB";
  const MMatrix toFrame = objectSpace ? pathOf(m).inclusiveMatrixInverse() : MMatrix();
  const MPointArray before = worldPoints(m);
  select(m + ".vtx[" + std::to_string(kTop) + ":" + std::to_string(kTop + kSides - 1) + "]");
  mustRun("ktCircleVertsCmd");
  const MPointArray after = worldPoints(m);

  expectEvenCircle(before, after, {kTop + 2, kTop + 3, kTop + 4, kTop + 5});
  for (int k : {0, 1, 6, 7}) {
    const int partner = kTop + (3 - k + kSides) % kSides;
    MPoint mirrored = after[static_cast<unsigned int>(partner)] * toFrame;
    mirrored.x = -mirrored.x;
    expectPointNear(after[static_cast<unsigned int>(kTop + k)] * toFrame, mirrored, 1e-5, kTop + k);
  }
}

INSTANTIATE_TEST_SUITE_P(Spaces, CircleMirrorTest,
                         ::testing::Values(MirrorCase{"World", {}, {}, "worldSpace_ZENK_RB"},
                                           MirrorCase{"ObjectMovedAndTurned", {4, 1, -2}, {0, 35, 15}, "objectSpace_ZENK_RB"}),
                         caseName<MirrorCase>);

// Moved off the world plane, the world space sees one side only: the ring is fitted as one group.
TEST_F(CylinderRingTest, WorldSpaceWithUnbalancedSidesFitsOneCircle) {
  const std::string m = makeMesh(bulgedCylinder());
  place(m, MVector(5, 0, 0), MVector(0, 0, 0));
  makeMirrorWindow(true, "mirrorX_ZENK_RB", "worldSpace_ZENK_RB");
  const MPointArray before = worldPoints(m);
  select(m + ".vtx[" + std::to_string(kTop) + ":" + std::to_string(kTop + kSides - 1) + "]");
  mustRun("ktCircleVertsCmd");
  expectEvenCircle(before, worldPoints(m), ring(kTop, kSides));
}
