// projectMeshOnMeshCmd: the first mesh's vertices drop along the axis onto the second mesh, each keeping its
// height above the lowest of them; a vertex whose ray misses keeps that height above the axis' zero plane.
// Undo and redo write the stored points; bad input is refused before anything moves.

#include "meshcmds_fixture.h"

namespace {

constexpr double kRadius = 5.0;
// A sphere of 64 x 64 segments lies within this of the true sphere (its faces' depth).
constexpr double kFacetDepth = kRadius * (1.0 - 0.9987954562);

// A 4 x 4 grid of squares of 0.5 over x and z from -1 to 1 at height y; vertex (i, j) is j * 5 + i, and
// every odd vertex is raised by 0.25.
MeshDesc bumpyPlate(double y) {
  MeshDesc desc = gridDesc(4, 4);
  for (std::size_t k = 0; k < desc.points.size(); ++k) {
    MPoint& p = desc.points[k];
    p = MPoint(p.x * 0.5 - 1.0, y + (k % 2 == 1 ? 0.25 : 0.0), p.z * 0.5 - 1.0);
  }
  return desc;
}

class ProjectMeshTest : public MeshCmdsTest {
 protected:
  void SetUp() override {
    MeshCmdsTest::SetUp();
    setUp("polySphere -r 5 -sx 64 -sy 64 -n ball");
  }
  // The vertex lies on the ball, within its facets, directly below or above where it was (its other two
  // coordinates kept), lifted by its height along the axis.
  static void expectOnBall(const MPoint& landed, const MPoint& from, int axis, double height, int id) {
    MPoint onSurface = landed;
    (axis == 0 ? onSurface.x : axis == 1 ? onSurface.y : onSurface.z) -= height;
    const double r = MVector(onSurface).length();
    EXPECT_LE(r, kRadius + 1e-5) << "vertex " << id;
    EXPECT_GE(r, kRadius - kFacetDepth - 1e-5) << "vertex " << id;
    const auto coordinate = [](const MPoint& p, int c) { return c == 0 ? p.x : c == 1 ? p.y : p.z; };
    for (int c = 0; c < 3; ++c) {
      if (c == axis) continue;
      EXPECT_NEAR(coordinate(landed, c), coordinate(from, c), 1e-5) << "vertex " << id << " axis " << c;
    }
  }
};

}  // namespace

// Along world y from above the ball: the lowest vertices land on it, the raised ones 0.25 above the ball
// point below them. Undo and redo write the stored points.
TEST_F(ProjectMeshTest, APlateDropsOntoTheBallKeepingItsHeights) {
  const std::string plate = makeMesh(bumpyPlate(8.0));
  const MPointArray before = worldPoints(plate);
  select(plate + " ball");
  mustRun("projectMeshOnMeshCmd -wd y");
  const MPointArray after = worldPoints(plate);
  for (unsigned int i = 0; i < after.length(); ++i)
    expectOnBall(after[i], before[i], 1, i % 2 == 1 ? 0.25 : 0.0, static_cast<int>(i));

  mustRun("undo");
  expectPointsSame(worldPoints(plate), before);
  mustRun("redo");
  expectPointsSame(worldPoints(plate), after);
}

// Along world x, only the selected vertices, and one of them past the ball: the two that hit land on it
// (the lowest of the three measured along x), the one that misses ends its own height above x = 0; the
// others stay.
TEST_F(ProjectMeshTest, SelectedVerticesOnlyAndAMissKeepsItsHeightAboveZero) {
  MeshDesc strip = stripDesc({{9, 0, 0}, {9.5, 1, 0}, {10, 9, 0}});
  const std::string m = makeMesh(strip);
  const MPointArray before = worldPoints(m);
  select(m + ".vtx[0:2] ball");
  mustRun("projectMeshOnMeshCmd -wd x");
  const MPointArray after = worldPoints(m);
  expectOnBall(after[0], before[0], 0, 0.0, 0);
  expectOnBall(after[1], before[1], 0, 0.5, 1);
  expectPointNear(after[2], MPoint(1.0, 9.0, 0.0), 1e-6, 2);
  for (unsigned int i = 3; i < after.length(); ++i) expectPointNear(after[i], before[i], 0.0, static_cast<int>(i));
}

// objectYRotation follows the object's own y axis: a plate turned so that its y axis points along world x
// and placed beside the ball drops sideways onto it. The ball is not touched.
TEST_F(ProjectMeshTest, ObjectYRotationFollowsTheObjectsOwnAxis) {
  const std::string plate = makeMesh(bumpyPlate(0.0));
  setUp("xform -ro 0 0 -90 -t 8 0 0 " + plate);  // own y now along world +x, the plate at x = 8
  const MPointArray before = worldPoints(plate);
  const MPointArray ball = worldPoints("ball");
  select(plate + " ball");
  mustRun("projectMeshOnMeshCmd -wd objectYRotation");
  const MPointArray after = worldPoints(plate);
  for (unsigned int i = 0; i < after.length(); ++i)
    expectOnBall(after[i], before[i], 0, i % 2 == 1 ? 0.25 : 0.0, static_cast<int>(i));
  expectPointsSame(worldPoints("ball"), ball);
  mustRun("undo");
  expectPointsSame(worldPoints(plate), before);
}

namespace {

struct ProjectRefusal {
  const char* name;
  std::string selection;  // <P> the plate
  std::string command;
  std::string error;  // the last error shown
};
void PrintTo(const ProjectRefusal& c, std::ostream* os) { *os << c.name; }

class ProjectRefusalTest : public ProjectMeshTest, public ::testing::WithParamInterface<ProjectRefusal> {};

}  // namespace

TEST_P(ProjectRefusalTest, ChangesNothing) {
  const ProjectRefusal& c = GetParam();
  const std::string plate = makeMesh(bumpyPlate(8.0));
  setUp("group -em -n empty");
  select(named(c.selection, {{"<P>", plate}}));
  const MPointArray before = worldPoints(plate);
  const MPointArray ball = worldPoints("ball");
  const int queued = undoQueueLength();
  EXPECT_FALSE(run(c.command));
  EXPECT_EQ(lastError(), named(c.error, {{"<P>", plate}}));
  expectPointsSame(worldPoints(plate), before);
  expectPointsSame(worldPoints("ball"), ball);
  EXPECT_EQ(undoQueueLength(), queued);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ProjectRefusalTest,
    ::testing::Values(
        ProjectRefusal{"OneItem", "<P>", "projectMeshOnMeshCmd -wd y", "this function only works with 2 objects selected"},
        ProjectRefusal{"ThreeItems", "<P> ball empty", "projectMeshOnMeshCmd -wd y",
                       "this function only works with 2 objects selected"},
        ProjectRefusal{"NoDirection", "<P> ball", "projectMeshOnMeshCmd",
                       "line 1: projectMeshOnMeshCmd: the command failed"},
        ProjectRefusal{"UnknownDirection", "<P> ball", "projectMeshOnMeshCmd -wd down",
                       "projectMeshOnMeshCmd: -wd \"down\" is not a direction; use x, y, z or objectYRotation"},
        ProjectRefusal{"FirstIsNoMesh", "empty ball", "projectMeshOnMeshCmd -wd y",
                       "projectMeshOnMeshCmd: empty is not a mesh"},
        ProjectRefusal{"SurfaceIsNoMesh", "<P> empty", "projectMeshOnMeshCmd -wd y",
                       "projectMeshOnMeshCmd: empty is not a mesh"},
        ProjectRefusal{"FacesInsteadOfVertices", "<P>.f[0:3] ball", "projectMeshOnMeshCmd -wd y",
                       "projectMeshOnMeshCmd: select the vertices of <P> to project, or the object"}),
    caseName<ProjectRefusal>);
