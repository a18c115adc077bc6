// ktMergeVerts and ktSnapVertsToAxis: where the selected vertices land, by side of the mirror plane and in
// object or world mirror space on a placed transform.

#include "vertexcmds_fixture.h"

namespace {

// A 2 x 1 grid centred on x = 0: vertices 0 1 2 at x = -1 0 1 (z = 0), 3 4 5 the same at z = 1.
MeshDesc centredStrip() { return gridDesc(2, 1, -1.0); }

}  // namespace

TEST_F(VertexCmdsTest, MergeWithoutMirrorPutsEverySelectedVertexOnTheTarget) {
  const std::string m = makeMesh(centredStrip());
  const MPointArray before = worldPoints(m);
  select(vtx(m, {1, 2, 5}));
  mustRun("ktMergeVerts -id 1");
  MPointArray expected = before;
  expected[2] = expected[5] = before[1];
  expectPointsSame(worldPoints(m), expected);
}

struct MergeCase {
  const char* name;
  std::vector<int> selected;
  std::string flags;
  MVector translate, rotate;  // of the transform
  int space;                  // the window's mirror space: 0 object, 1 world
  std::vector<int> toTarget, toMirrorTarget;
  int target, mirrorTarget;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergeMirrorTest : public VertexCmdsTest, public ::testing::WithParamInterface<MergeCase> {};

// Targets are read from the points before the command; a vertex exactly on the plane is non-negative.
TEST_P(MergeMirrorTest, EachSideGoesToItsOwnTarget) {
  const MergeCase& c = GetParam();
  const std::string m = makeMesh(centredStrip());
  place(m, c.translate, c.rotate);
  makeMirrorWindow(true, "mirrorX_ZENK_RB", c.space == 0 ? "objectSpace_ZENK_RB" : "worldSpace_ZENK_RB");
  const MPointArray before = worldPoints(m);
  select(vtx(m, c.selected));
  mustRun("ktMergeVerts " + c.flags);
  MPointArray expected = before;
  for (int id : c.toTarget) expected[static_cast<unsigned int>(id)] = before[static_cast<unsigned int>(c.target)];
  for (int id : c.toMirrorTarget)
    expected[static_cast<unsigned int>(id)] = before[static_cast<unsigned int>(c.mirrorTarget)];
  expectPointsNear(worldPoints(m), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, MergeMirrorTest,
    ::testing::Values(
        MergeCase{"TargetNonNegative", {0, 2, 3, 5}, "-mr 1 -id 2 -mId 0 -ax 0", {}, {}, 0, {2, 5}, {0, 3}, 2, 0},
        // The target on the negative side takes the negative vertices; those on the plane go with the rest.
        MergeCase{"TargetNegativePlaneGoesToMirror", {0, 1, 3}, "-mr 1 -id 3 -mId 4 -ax 0", {}, {}, 0, {0, 3}, {1}, 3, 4},
        // The mirror target lies on the first side and has moved onto the target when the second side reads it.
        MergeCase{"MirrorTargetReadAfterTheFirstSide", {0, 2, 3, 5}, "-mr 1 -id 2 -mId 5 -ax 0", {}, {}, 0, {0, 2, 3, 5}, {}, 2, 0},
        MergeCase{"AxisZWorld", {0, 1, 3, 4}, "-mr 1 -id 4 -mId 0 -ax 2", {0, 0, -0.5}, {}, 1, {3, 4}, {0, 1}, 4, 0},
        // Moved far along +x: in object space the mesh's own plane splits it ...
        MergeCase{"ObjectSpaceMoved", {0, 2, 3, 5}, "-mr 1 -id 2 -mId 0 -ax 0", {5, 0, 0}, {0, 0, 0}, 0, {2, 5}, {0, 3}, 2, 0},
        // ... in world space every vertex lies on the target's side.
        MergeCase{"WorldSpaceMoved", {0, 2, 3, 5}, "-mr 1 -id 2 -mId 0 -ax 0", {5, 0, 0}, {0, 0, 0}, 1, {0, 2, 3, 5}, {}, 2, 0},
        // Turned half round y and moved, the whole mesh lies on the world's positive side.
        MergeCase{"ObjectSpaceTurned", {0, 2, 3, 5}, "-mr 1 -id 2 -mId 0 -ax 0", {1.2, 2, -1}, {0, 180, 0}, 0, {2, 5}, {0, 3}, 2, 0},
        MergeCase{"WorldSpaceTurned", {0, 2, 3, 5}, "-mr 1 -id 2 -mId 0 -ax 0", {1.2, 2, -1}, {0, 180, 0}, 1, {0, 2, 3, 5}, {}, 2, 0}),
    caseName<MergeCase>);

struct SnapCase {
  const char* name;
  int axis;
  MVector translate, rotate;
  int space;
};

void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

class SnapTest : public VertexCmdsTest, public ::testing::WithParamInterface<SnapCase> {};

// Always the world plane through the origin, whatever the mirror space and the transform.
TEST_P(SnapTest, ZeroesTheWorldCoordinateOfTheMirrorAxis) {
  const SnapCase& c = GetParam();
  const std::string m = makeMesh(gridDesc(2, 1, -1.0));
  place(m, c.translate, c.rotate);
  const char* const axes[] = {"mirrorX_ZENK_RB", "mirrorY_ZENK_RB", "mirrorZ_ZENK_RB"};
  makeMirrorWindow(true, axes[c.axis], c.space == 0 ? "objectSpace_ZENK_RB" : "worldSpace_ZENK_RB");
  const MPointArray before = worldPoints(m);
  select(vtx(m, {0, 4, 5}));
  // The window's button hands its settings over and snaps.
  mustRun("snapToMirrorPlane_ZENK_Proc");
  MPointArray expected = before;
  for (unsigned int id : {0u, 4u, 5u}) expected[id][static_cast<unsigned int>(c.axis)] = 0.0;
  expectPointsNear(worldPoints(m), expected);
}

INSTANTIATE_TEST_SUITE_P(Axes, SnapTest,
                         ::testing::Values(SnapCase{"X", 0, {0.3, 0, 0}, {0, 0, 0}, 0},
                                           SnapCase{"YObjectSpaceMoved", 1, {1, 2, 3}, {0, 0, 0}, 0},
                                           SnapCase{"YRotated", 1, {1, 2, 3}, {30, 0, 20}, 0},
                                           SnapCase{"ZWorldRotated", 2, {-1, 0.5, 4}, {0, 45, 10}, 1}),
                         caseName<SnapCase>);
