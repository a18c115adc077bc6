// ktMakePlanarCmd: a bumpy patch flattened onto its mean plane, and one plane per side of the mirror plane
// when the sides balance, in object and world mirror space.

#include "vertexcmds_fixture.h"

namespace {

// A 2 x 2 grid with its centre raised by 0.5 and its corners by 0.2: the faces lean symmetrically, so their
// mean normal is +y, and the plane passes through the centroid at y = 1.3 / 9.
MeshDesc bumpyPatch() {
  MeshDesc desc = gridDesc(2, 2);
  desc.points[4].y = 0.5;
  for (int corner : {0, 2, 6, 8}) desc.points[static_cast<std::size_t>(corner)].y = 0.2;
  return desc;
}

// A 5 x 1 strip from x = -2.5 (vertices 0-5 at z = 0, 6-11 at z = 1). The negative side (faces 0 and 1) has
// its x = -1.5 column raised by 0.3; the other side (faces 2 to 4, face 2's centre on the plane) its
// x = 1.5 column by 0.9. Each side's faces lean symmetrically, so each side's plane is flat: y = 0.6 / 6 on
// the negative side, 1.8 / 6 on the other, and 2.4 / 12 for the strip as one group.
MeshDesc twoBumpStrip() {
  MeshDesc desc = gridDesc(5, 1, -2.5);
  for (int id : {1, 7}) desc.points[static_cast<std::size_t>(id)].y = 0.3;
  for (int id : {4, 10}) desc.points[static_cast<std::size_t>(id)].y = 0.9;
  return desc;
}

// The object-space points with their y set per vertex, taken to world space.
MPointArray flattened(const MeshDesc& desc, const std::vector<double>& ys, const MMatrix& toWorld) {
  MPointArray points;
  for (std::size_t i = 0; i < desc.points.size(); ++i) {
    MPoint p = desc.points[i];
    p.y = ys[i];
    points.append(p * toWorld);
  }
  return points;
}

}  // namespace

TEST_F(VertexCmdsTest, PlanarizeFlattensABumpyPatchOntoItsMeanPlane) {
  const MeshDesc desc = bumpyPatch();
  const std::string m = makeMesh(desc);
  // Placed, so that the plane is found from world normals and points.
  place(m, MVector(3, -1, 2), MVector(25, 0, -40));
  select(m + ".f[0:3]");
  mustRun("ktMakePlanarCmd");
  expectPointsNear(worldPoints(m), flattened(desc, std::vector<double>(9, 1.3 / 9.0), pathOf(m).inclusiveMatrix()));
}

namespace {

struct PlanarCase {
  const char* name;
  bool window, mirror;
  const char* axisButton;
  const char* spaceButton;
  MVector translate, rotate;
  bool twoPlanes;
};

void PrintTo(const PlanarCase& c, std::ostream* os) { *os << c.name; }

class PlanarizeSidesTest : public VertexCmdsTest, public ::testing::WithParamInterface<PlanarCase> {};

}  // namespace

TEST_P(PlanarizeSidesTest, EachBalancedSideGetsItsOwnPlane) {
  const PlanarCase& c = GetParam();
  const MeshDesc desc = twoBumpStrip();
  const std::string m = makeMesh(desc);
  place(m, c.translate, c.rotate);
  if (c.window) makeMirrorWindow(c.mirror, c.axisButton, c.spaceButton);
  select(m + ".f[0:4]");
  mustRun("ktMakePlanarCmd");
  std::vector<double> ys(12, 0.2);
  if (c.twoPlanes)
    for (std::size_t i = 0; i < 12; ++i) ys[i] = desc.points[i].x < 0.0 ? 0.1 : 0.3;
  expectPointsNear(worldPoints(m), flattened(desc, ys, pathOf(m).inclusiveMatrix()));
}

INSTANTIATE_TEST_SUITE_P(
    Mirror, PlanarizeSidesTest,
    ::testing::Values(PlanarCase{"NoWindow", false, false, "", "", {}, {}, false},
                      PlanarCase{"MirrorOff", true, false, "mirrorX_ZENK_RB", "worldSpace_ZENK_RB", {}, {}, false},
                      PlanarCase{"MirrorWorld", true, true, "mirrorX_ZENK_RB", "worldSpace_ZENK_RB", {}, {}, true},
                      // Moved off the world plane: one side only in world space, both in the object's.
                      PlanarCase{"MovedWorld", true, true, "mirrorX_ZENK_RB", "worldSpace_ZENK_RB", {10, 0, 0}, {}, false},
                      PlanarCase{"MovedAndTurnedObject", true, true, "mirrorX_ZENK_RB", "objectSpace_ZENK_RB", {10, 2, -1},
                                 {30, 70, 0}, true},
                      // A collection that names no button leaves the defaults: no mirror axis, world space.
                      PlanarCase{"NoAxisChosen", true, true, "", "worldSpace_ZENK_RB", {}, {}, false},
                      PlanarCase{"NoSpaceChosenIsWorld", true, true, "mirrorX_ZENK_RB", "", {10, 0, 0}, {}, false}),
    caseName<PlanarCase>);
