#include <gtest/gtest.h>

#include "mesh/primitives.h"
#include "mesh/uv_shells.h"
#include "mesh/uvops/uv_distortion.h"
#include "mesh/uvops/uv_edit.h"
#include "mesh/uvops/uv_layout.h"
#include "mesh/uvops/uv_projection.h"
#include "mesh/validity.h"
#include "uv_fixtures.h"

namespace loom::mesh {
namespace {

using namespace testing;

bool overlap(const Box& a, const Box& b) {
  return a.minU < b.maxU && b.minU < a.maxU && a.minV < b.maxV && b.minV < a.maxV;
}

// Every shell inside the unit square and no two shells' boxes overlapping.
void expectPacked(const Mesh& mesh, const std::string& what) {
  const std::vector<Box> boxes = shellBoxes(mesh);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_GE(boxes[i].minU, -1e-6) << what;
    EXPECT_GE(boxes[i].minV, -1e-6) << what;
    EXPECT_LE(boxes[i].maxU, 1 + 1e-6) << what;
    EXPECT_LE(boxes[i].maxV, 1 + 1e-6) << what;
    for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(overlap(boxes[i], boxes[j])) << what << " " << i << " " << j;
  }
}

TEST(UvAutoProjection, CubeGetsOneFlatShellPerSideWithEitherPlaneSet) {
  for (int planes : {3, 6}) {
    Mesh mesh = cubeMesh();
    AutoProjection options;
    options.planes = planes;
    ASSERT_TRUE(autoProjectUvs(mesh, allIds(6), options));
    ASSERT_TRUE(validate(mesh));
    EXPECT_EQ(uvShells(mesh, 0).count, 6) << planes;
    EXPECT_EQ(currentUvs(mesh).numUvs(), 24) << planes;
    const UvDistortion d = measureUvDistortion(mesh);
    EXPECT_EQ(d.flipped, 0) << planes;
    EXPECT_NEAR(d.meanAngleError, 0.0, 1e-3) << planes;
    expectPacked(mesh, "planes " + std::to_string(planes));
  }
}

TEST(UvAutoProjection, TouchesOnlyTheGivenFacesAndRefusesBadInput) {
  Mesh mesh = cubeMesh();
  AutoProjection options;
  ASSERT_TRUE(autoProjectUvs(mesh, {0, 1}, options));
  ASSERT_TRUE(validate(mesh));
  // Front and top make two new shells; left and right, which hung on the front, are left alone, and back
  // and bottom stay one.
  EXPECT_EQ(uvShells(mesh, 0).count, 5);

  const UvSet before = currentUvs(mesh);
  std::string error;
  options.planes = 7;
  EXPECT_FALSE(autoProjectUvs(mesh, {0}, options, "", &error));
  EXPECT_EQ(error, "an automatic projection takes 3, 4, 5, 6, 8 or 12 planes, not 7");
  options.planes = 6;
  EXPECT_FALSE(autoProjectUvs(mesh, {0, -1}, options, "", &error));
  EXPECT_EQ(error, "face -1 does not exist");
  EXPECT_EQ(currentUvs(mesh).u, before.u);
  EXPECT_EQ(currentUvs(mesh).faceVertexUvs, before.faceVertexUvs);
}

TEST(UvAutoProjection, OptimizeLeavesNoLoneFaceOnACurvedSurface) {
  // A sphere's faces near 45 degrees split between planes; with optimize, faces alone among another
  // plane's faces join it.
  Mesh plain, optimized;
  SphereShape shape;
  shape.subdivisionsAxis = 16, shape.subdivisionsHeight = 12;
  ASSERT_TRUE(makeSphere(shape, plain));
  optimized = plain;
  AutoProjection options;
  ASSERT_TRUE(autoProjectUvs(plain, allIds(plain.numFaces()), options));
  options.optimize = true;
  ASSERT_TRUE(autoProjectUvs(optimized, allIds(optimized.numFaces()), options));
  EXPECT_LE(uvShells(optimized, 0).count, uvShells(plain, 0).count);
  EXPECT_EQ(measureUvDistortion(optimized).flipped, 0);
  expectPacked(optimized, "optimized sphere");
}

TEST(UvLayout, PacksShellsInsideTheUnitSquareWithoutOverlap) {
  const UvRotateMode rotations[] = {UvRotateMode::none, UvRotateMode::quarterTurns, UvRotateMode::free};
  for (UvRotateMode rotate : rotations) {
    Mesh mesh = cubeMesh();
    ASSERT_TRUE(unitizeUvs(mesh, allIds(6)));  // six shells stacked on one another
    UvEdit tilt;
    tilt.angleDegrees = 30, tilt.scaleU = 3;
    ASSERT_TRUE(editUvs(mesh, {0, 1, 2, 3}, tilt));  // one shell turned and stretched
    UvEdit mirror;
    mirror.scaleU = -1;
    ASSERT_TRUE(editUvs(mesh, {4, 5, 6, 7}, mirror));  // one shell reversed
    UvLayout layout;
    layout.rotate = rotate;
    layout.percentSpace = 2;
    ASSERT_TRUE(layoutUvs(mesh, allIds(6), layout));
    ASSERT_TRUE(validate(mesh));
    expectPacked(mesh, "rotate mode " + std::to_string(static_cast<int>(rotate)));
    EXPECT_EQ(measureUvDistortion(mesh).flipped, 0) << "reversed shells are flipped back";
  }
}

TEST(UvLayout, ModesFillTheirRegionAndBadSpacingIsRefused) {
  struct Case {
    UvLayoutMode mode;
    UvScaleMode scale;
    double maxU, maxV;  // extent of the result
  };
  const Case cases[] = {{UvLayoutMode::alongU, UvScaleMode::uniform, 1.0, 1.0 / 6},
                        {UvLayoutMode::square, UvScaleMode::stretch, 1.0, 1.0},
                        {UvLayoutMode::tile, UvScaleMode::uniform, 1.0, 2.0 / 3}};
  for (const Case& c : cases) {
    Mesh mesh = cubeMesh();
    ASSERT_TRUE(unitizeUvs(mesh, allIds(6)));
    UvLayout layout;
    layout.mode = c.mode;
    layout.scale = c.scale;
    layout.percentSpace = 0;
    ASSERT_TRUE(layoutUvs(mesh, allIds(6), layout));
    double maxU = 0, maxV = 0;
    for (const Box& b : shellBoxes(mesh)) maxU = std::max(maxU, b.maxU), maxV = std::max(maxV, b.maxV);
    EXPECT_NEAR(maxU, c.maxU, 1e-5) << static_cast<int>(c.mode);
    EXPECT_NEAR(maxV, c.maxV, 1e-5) << static_cast<int>(c.mode);
    expectPacked(mesh, "mode " + std::to_string(static_cast<int>(c.mode)));
  }
  Mesh mesh = cubeMesh();
  const UvSet before = currentUvs(mesh);
  UvLayout layout;
  layout.percentSpace = 50;
  std::string error;
  EXPECT_FALSE(layoutUvs(mesh, {0}, layout, "", &error));
  EXPECT_EQ(error, "the space between shells must be at least 0 and less than 50 percent");
  EXPECT_EQ(currentUvs(mesh).u, before.u);
}

TEST(UvLayout, GivesShellsOneTexelDensity) {
  Mesh mesh = planeMesh(4, 1);
  ASSERT_TRUE(unitizeUvs(mesh, allIds(4)));  // four equal quads, each as large as the whole square
  UvEdit shrink;
  shrink.scaleU = shrink.scaleV = 0.1;
  ASSERT_TRUE(editUvs(mesh, {0, 1, 2, 3}, shrink));
  ASSERT_TRUE(layoutUvs(mesh, allIds(4), UvLayout{}));
  const std::vector<Box> boxes = shellBoxes(mesh);
  ASSERT_EQ(boxes.size(), 4u);
  for (const Box& b : boxes) {
    EXPECT_NEAR(b.maxU - b.minU, boxes[0].maxU - boxes[0].minU, 1e-5);
    EXPECT_NEAR(b.maxV - b.minV, b.maxU - b.minU, 1e-5);
  }
}

}  // namespace
}  // namespace loom::mesh
