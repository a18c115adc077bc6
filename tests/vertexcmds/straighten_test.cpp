// ktStraightenCmd: the line through the two farthest vertices, the kept world coordinates, and one line
// per side of the mirror plane when the sides balance.

#include "vertexcmds_fixture.h"

namespace {

// A bent row along the diagonal y = x, z = 0: the ends lie on the line, the middle three off it.
const std::vector<MPoint> kBentRow = {{0, 0, 0}, {1, 1.5, 0}, {2, 2, 0.5}, {3, 2.5, 0}, {4, 4, 0}};

struct KeepCase {
  const char* name;
  std::string flags;
  std::vector<MPoint> middle;  // expected points of vertices 1, 2, 3
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class StraightenKeepTest : public VertexCmdsTest, public ::testing::WithParamInterface<KeepCase> {};

}  // namespace

TEST_P(StraightenKeepTest, ProjectsOntoTheLineThroughTheEndsKeepingTheNamedAxes) {
  const KeepCase& c = GetParam();
  const std::string m = makeMesh(stripDesc(kBentRow));
  MPointArray expected = worldPoints(m);
  for (unsigned int i = 0; i < 3; ++i) expected[i + 1] = c.middle[i];
  select(vtx(m, {0, 1, 2, 3, 4}));
  mustRun("ktStraightenCmd " + c.flags);
  expectPointsNear(worldPoints(m), expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Kept, StraightenKeepTest,
    ::testing::Values(KeepCase{"NoFlags", "", {{1.25, 1.25, 0}, {2, 2, 0}, {2.75, 2.75, 0}}},
                      KeepCase{"All", "-ax all", {{1.25, 1.25, 0}, {2, 2, 0}, {2.75, 2.75, 0}}},
                      KeepCase{"X", "-ax x", {{1, 1.25, 0}, {2, 2, 0}, {3, 2.75, 0}}},
                      KeepCase{"Y", "-ax y", {{1.25, 1.5, 0}, {2, 2, 0}, {2.75, 2.5, 0}}},
                      KeepCase{"Z", "-ax z", {{1.25, 1.25, 0}, {2, 2, 0.5}, {2.75, 2.75, 0}}},
                      KeepCase{"XY", "-ax xy", {{1, 1.5, 0}, {2, 2, 0}, {3, 2.5, 0}}},
                      KeepCase{"XZ", "-ax xz", {{1, 1.25, 0}, {2, 2, 0.5}, {3, 2.75, 0}}},
                      KeepCase{"YZ", "-ax yz", {{1.25, 1.5, 0}, {2, 2, 0.5}, {2.75, 2.5, 0}}},
                      // The average flag changes nothing.
                      KeepCase{"Average", "-ax all -av 1", {{1.25, 1.25, 0}, {2, 2, 0}, {2.75, 2.75, 0}}}),
    caseName<KeepCase>);

TEST_F(VertexCmdsTest, StraightenTakesTheEndsOfSelectedEdges) {
  const std::string m = makeMesh(stripDesc(kBentRow));
  MPointArray expected = worldPoints(m);
  expected[1] = MPoint(1.25, 1.25, 0);
  expected[2] = MPoint(2, 2, 0);
  expected[3] = MPoint(2.75, 2.75, 0);
  // Vertex 2 is the end of two of them and counts once.
  select(m + ".e[" + std::to_string(edgeBetween(m, 0, 1)) + "] " + m + ".e[" + std::to_string(edgeBetween(m, 1, 2)) +
         "] " + m + ".e[" + std::to_string(edgeBetween(m, 2, 3)) + "] " + m + ".e[" + std::to_string(edgeBetween(m, 3, 4)) + "]");
  mustRun("ktStraightenCmd");
  expectPointsNear(worldPoints(m), expected, 1e-6);
}

namespace {

// Three vertices each side of x = 0, bent: the negative side about y = 0, the other about y = 1.
const std::vector<MPoint> kTwoSides = {{-3, 0, 0}, {-2, 0.5, 0}, {-1, 0, 0}, {1, 1, 0}, {2, 0.5, 0}, {3, 1, 0}};

bool collinear(const MPointArray& points, const std::vector<int>& ids) {
  const MPoint& a = points[static_cast<unsigned int>(ids.front())];
  const MVector along = points[static_cast<unsigned int>(ids.back())] - a;
  for (int id : ids)
    if (((points[static_cast<unsigned int>(id)] - a) ^ along).length() > 1e-5) return false;
  return true;
}

struct SidesCase {
  const char* name;
  std::vector<int> selected;
  std::string mirrorFlag;
  MVector translate;
  const char* spaceButton;  // the window's space, or none for no window
  bool twoLines;
};

void PrintTo(const SidesCase& c, std::ostream* os) { *os << c.name; }

class StraightenSidesTest : public VertexCmdsTest, public ::testing::WithParamInterface<SidesCase> {};

}  // namespace

TEST_P(StraightenSidesTest, EachBalancedSideGetsItsOwnLine) {
  const SidesCase& c = GetParam();
  const std::string m = makeMesh(stripDesc(kTwoSides));
  place(m, c.translate, MVector(0, 0, 0));
  if (c.spaceButton) makeMirrorWindow(true, "mirrorX_ZENK_RB", c.spaceButton);
  const MPointArray before = worldPoints(m);
  select(vtx(m, c.selected));
  mustRun("ktStraightenCmd " + c.mirrorFlag);
  const MPointArray after = worldPoints(m);

  if (c.twoLines) {
    // Each side's ends stay and its middle moves onto the line between them.
    MPointArray expected = before;
    expected[1] = before[1] - MVector(0, 0.5, 0);
    expected[4] = before[4] + MVector(0, 0.5, 0);
    expectPointsNear(after, expected);
  } else {
    // One line through the group's two extremes, the first and last selected vertex.
    EXPECT_TRUE(collinear(after, c.selected));
    const unsigned int first = static_cast<unsigned int>(c.selected.front());
    const unsigned int last = static_cast<unsigned int>(c.selected.back());
    expectPointNear(after[first], before[first], 1e-5, c.selected.front());
    expectPointNear(after[last], before[last], 1e-5, c.selected.back());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mirror, StraightenSidesTest,
    ::testing::Values(
        SidesCase{"BalancedWorld", {0, 1, 2, 3, 4, 5}, "-axm x", {}, nullptr, true},
        SidesCase{"NoMirrorAxis", {0, 1, 2, 3, 4, 5}, "-axm all", {}, nullptr, false},
        // Five vertices cannot balance: one line through all of them.
        SidesCase{"OddCount", {0, 1, 2, 3, 4}, "-axm x", {}, nullptr, false},
        // Moved along +x, the world plane sees one side only; the object's own plane still splits it.
        SidesCase{"MovedWithoutWindowIsWorld", {0, 1, 2, 3, 4, 5}, "-axm x", {10, 0, 0}, nullptr, false},
        SidesCase{"MovedWorldSpace", {0, 1, 2, 3, 4, 5}, "-axm x", {10, 0, 0}, "worldSpace_ZENK_RB", false},
        SidesCase{"MovedObjectSpace", {0, 1, 2, 3, 4, 5}, "-axm x", {10, 0, 0}, "objectSpace_ZENK_RB", true}),
    caseName<SidesCase>);

// A rotated and moved transform: the object's plane splits, and the lines are fitted in world space.
TEST_F(VertexCmdsTest, StraightenSplitsByTheObjectPlaneOfARotatedMesh) {
  const std::string m = makeMesh(stripDesc(kTwoSides));
  place(m, MVector(2, -1, 3), MVector(20, 60, -15));
  makeMirrorWindow(true, "mirrorX_ZENK_RB", "objectSpace_ZENK_RB");
  select(vtx(m, {0, 1, 2, 3, 4, 5}));
  mustRun("ktStraightenCmd -axm x");
  const MMatrix toWorld = pathOf(m).inclusiveMatrix();
  MPointArray expected = worldPoints(m);
  expected[1] = MPoint(-2, 0, 0) * toWorld;
  expected[4] = MPoint(2, 1, 0) * toWorld;
  expectPointsNear(worldPoints(m), expected);
}
