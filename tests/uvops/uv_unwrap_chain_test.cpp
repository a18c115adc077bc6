// The chain of UV operations an automatic unwrap runs on a mesh with marked seams: projection, a cut
// along the seams, a sew-move of every other edge, an unfold of everything, an unfold around held
// anchors, and a layout.
#include <gtest/gtest.h>

#include "mesh/primitives.h"
#include "mesh/uv_shells.h"
#include "mesh/uvops/uv_distortion.h"
#include "mesh/uvops/uv_layout.h"
#include "mesh/uvops/uv_projection.h"
#include "mesh/uvops/uv_seams.h"
#include "mesh/uvops/uv_unfold.h"
#include "mesh/validity.h"
#include "uv_fixtures.h"

namespace loom::mesh {
namespace {

using namespace testing;

// Runs the chain on every face, with the UVs of set 0 as the anchors' ids; an ASSERT that fails
// returns from this helper at once, so the caller's own checks still run on a half-unwrapped mesh.
void unwrap(Mesh& mesh, const std::vector<int>& seams, const std::vector<int>& anchorVertices) {
  const std::vector<int> faces = allIds(mesh.numFaces());
  AutoProjection projection;
  projection.optimize = true;
  ASSERT_TRUE(autoProjectUvs(mesh, faces, projection));
  ASSERT_TRUE(cutUvEdges(mesh, seams));
  // One flag per edge, so an edge listed twice in seams is still left out of the sew just once.
  std::vector<char> seam(static_cast<std::size_t>(mesh.numEdges()), 0);
  for (int e : seams) seam[static_cast<std::size_t>(e)] = 1;
  std::vector<int> rest;
  for (int e = 0; e < mesh.numEdges(); ++e)
    if (!seam[static_cast<std::size_t>(e)]) rest.push_back(e);
  ASSERT_TRUE(sewUvEdges(mesh, rest, true));
  UnfoldOptions first;
  // The comma operator sets both fields in one statement.
  first.iterations = 1250, first.globalBlend = 0.1;
  ASSERT_TRUE(unfoldUvs(mesh, allIds(currentUvs(mesh).numUvs()), first));
  std::vector<int> anchors;
  // Every face-vertex on an anchor vertex adds its UV id, so a vertex split by a seam gives
  // several anchors and the same id can appear more than once.
  for (int c = 0; c < mesh.numFaceVertices(); ++c)
    for (int v : anchorVertices)
      if (mesh.connects()[static_cast<std::size_t>(c)] == v) anchors.push_back(mesh.faceVertexUv(0, c));
  const UvSet before = currentUvs(mesh);
  UnfoldOptions second;
  second.pinSelected = true;
  ASSERT_TRUE(unfoldUvs(mesh, anchors, second));
  // Only u is compared, and exactly: pinned UVs must not move at all.
  for (int id : anchors) EXPECT_EQ(currentUvs(mesh).u[static_cast<std::size_t>(id)], before.u[static_cast<std::size_t>(id)]);
  UvLayout layout;
  layout.rotate = UvRotateMode::quarterTurns;
  ASSERT_TRUE(layoutUvs(mesh, faces, layout));
  ASSERT_TRUE(validate(mesh));
}

TEST(UvUnwrapChain, CubeWithCrossSeamsBecomesOneFlatCross) {
  Mesh mesh = cubeMesh();
  std::vector<int> seams;
  // The cube's own UV borders in set 0 become the seams, so the cut reproduces its existing
  // layout.
  const std::vector<std::uint8_t> border = uvBorderEdges(mesh, 0);
  for (int e = 0; e < mesh.numEdges(); ++e)
    if (border[static_cast<std::size_t>(e)]) seams.push_back(e);
  // Vertices 0 and 5 are held while the rest is unfolded around them.
  unwrap(mesh, seams, {0, 5});
  EXPECT_EQ(uvShells(mesh, 0).count, 1);
  EXPECT_EQ(currentUvs(mesh).numUvs(), 14);
  const UvDistortion d = measureUvDistortion(mesh);
  EXPECT_EQ(d.flipped, 0);
  EXPECT_LT(d.meanAngleError, 0.5);
  EXPECT_LT(d.areaError, 0.01);
}

TEST(UvUnwrapChain, CappedCylinderBecomesAStripAndTwoDiscs) {
  const int around = 16;
  Mesh mesh;
  CylinderShape shape;
  shape.subdivisionsAxis = around, shape.subdivisionsHeight = 3;
  ASSERT_TRUE(makeCylinder(shape, mesh));
  std::vector<int> seams;
  for (int k = 0; k < around; ++k) {
    // With three height subdivisions there are four rings of around vertices; ring 0 is the bottom
    // rim, ring 3 the top.
    seams.push_back(mesh.findEdge(k, (k + 1) % around));                            // bottom rim
    seams.push_back(mesh.findEdge(3 * around + k, 3 * around + (k + 1) % around));  // top rim
  }
  // One vertical line through vertex column 0 across the three bands opens the side into a strip.
  for (int ring = 0; ring < 3; ++ring) seams.push_back(mesh.findEdge(ring * around, (ring + 1) * around));
  // Both anchors lie on ring 1, half way round from each other: vertices 16 and 24.
  unwrap(mesh, seams, {around, around + around / 2});
  EXPECT_EQ(uvShells(mesh, 0).count, 3);
  const UvDistortion d = measureUvDistortion(mesh);
  EXPECT_EQ(d.flipped, 0);
  EXPECT_LT(d.meanAngleError, 1.0);
  EXPECT_LT(d.areaError, 0.02);
  // Every shell must end up inside the unit square, within 1e-6.
  for (const Box& b : shellBoxes(mesh)) {
    EXPECT_GE(b.minU, -1e-6);
    EXPECT_LE(b.maxU, 1 + 1e-6);
    EXPECT_GE(b.minV, -1e-6);
    EXPECT_LE(b.maxV, 1 + 1e-6);
  }
}

}  // namespace
}  // namespace loom::mesh
