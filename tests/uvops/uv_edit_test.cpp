/*
 * Tests that editUvs moves, sets, scales and rotates only the named UVs and refuses bad input with
 * nothing changed, and that unitizeUvs gives each chosen face a unit square of fresh UVs. Each
 * case builds its mesh anew from the shared fixtures, so no case sees another's edits, and
 * validate checks the mesh after every change that is kept.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/uvops/uv_edit.h"
#include "mesh/uv_shells.h"
#include "mesh/validity.h"
#include "uv_fixtures.h"

namespace loom::mesh {
namespace {

using namespace testing;

struct EditCase {
  const char* name;
  UvEdit edit;
  float u, v;  // where UV (0.5, 0.25) ends up
};

TEST(UvEdit, MovesScalesAndRotatesAboutThePivot) {
  UvEdit moveBy;
  moveBy.moveU = 0.25, moveBy.moveV = -0.5;
  UvEdit setU;
  // With relative off and only setU set, u becomes 0.9 and v keeps 0.25, so moveV's 7 must be
  // ignored.
  setU.relative = false, setU.setU = true, setU.moveU = 0.9, setU.moveV = 7;
  UvEdit scale;
  scale.pivotU = 0.5, scale.pivotV = 0.5, scale.scaleU = 2, scale.scaleV = 3;
  UvEdit turn;
  turn.pivotU = 0.5, turn.pivotV = 0.5, turn.angleDegrees = 90;
  UvEdit scaleThenMove = scale;
  scaleThenMove.moveU = 1;
  // Scale then move gives (0.5 + 2 * 0, 0.5 + 3 * -0.25) = (0.5, -0.25) before the move of 1 in u,
  // so 1.5 shows the scale comes first; the quarter turn takes the offset (0, -0.25) from the
  // pivot to (0.25, 0), landing at (0.75, 0.5).
  const EditCase cases[] = {{"relative move", moveBy, 0.75f, -0.25f},
                            {"absolute u only", setU, 0.9f, 0.25f},
                            {"scale about pivot", scale, 0.5f, -0.25f},
                            {"quarter turn about pivot", turn, 0.75f, 0.5f},
                            {"scale then move", scaleThenMove, 1.5f, -0.25f}};
  for (const EditCase& c : cases) {
    Mesh mesh = planeMesh(2, 4);  // UV 4 is column 1 of row 1: (0.5, 0.25)
    ASSERT_FLOAT_EQ(currentUvs(mesh).u[4], 0.5f) << c.name;
    ASSERT_FLOAT_EQ(currentUvs(mesh).v[4], 0.25f) << c.name;
    // A copy taken before the edit, so the untouched UV 3 can be compared with its old value.
    const UvSet before = currentUvs(mesh);
    ASSERT_TRUE(editUvs(mesh, {4, 4}, c.edit)) << c.name;  // a repeated id moves once
    EXPECT_NEAR(currentUvs(mesh).u[4], c.u, 1e-6) << c.name;
    EXPECT_NEAR(currentUvs(mesh).v[4], c.v, 1e-6) << c.name;
    EXPECT_EQ(currentUvs(mesh).u[3], before.u[3]) << c.name << ": others stay";
    EXPECT_TRUE(validate(mesh)) << c.name;
  }
}

TEST(UvEdit, RefusesBadInputAndChangesNothing) {
  Mesh mesh = planeMesh(2, 2);
  const UvSet before = currentUvs(mesh);
  UvEdit nan;
  nan.moveU = std::nan("");
  std::string error;
  // One bad id among good ones refuses the whole edit; the checks at the end show UV 0 was not
  // moved either.
  EXPECT_FALSE(editUvs(mesh, {0, 99}, UvEdit{}, "", &error));
  EXPECT_EQ(error, "UV 99 does not exist");
  EXPECT_FALSE(editUvs(mesh, {0}, nan, "", &error));
  EXPECT_FALSE(editUvs(mesh, {0}, UvEdit{}, "nope", &error));
  EXPECT_EQ(error, "no UV set named \"nope\"");
  EXPECT_EQ(currentUvs(mesh).u, before.u);
  EXPECT_EQ(currentUvs(mesh).v, before.v);
}

TEST(UvUnitize, EachFaceFillsTheUnitSquareOnItsOwn) {
  Mesh mesh = cubeMesh();
  ASSERT_TRUE(unitizeUvs(mesh, allIds(mesh.numFaces())));
  ASSERT_TRUE(validate(mesh));
  const UvSet& uvs = currentUvs(mesh);
  EXPECT_EQ(uvs.numUvs(), 24) << "the cube's old UVs are all gone";
  EXPECT_EQ(uvShells(mesh, 0).count, 6);
  for (int f = 0; f < mesh.numFaces(); ++f) {
    // Corner k of every face gets corner k of the unit square in turn, so the order of a face's
    // corners fixes its layout.
    const float expected[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
      const int id = mesh.faceVertexUv(0, mesh.faceOffset(f) + k);
      EXPECT_EQ(uvs.u[static_cast<std::size_t>(id)], expected[k][0]);
      EXPECT_EQ(uvs.v[static_cast<std::size_t>(id)], expected[k][1]);
    }
  }
}

TEST(UvUnitize, GivesAMeshWithoutUvsTheDefaultSetAndKeepsOtherFaces) {
  Mesh bare;
  std::string error;
  ASSERT_TRUE(Mesh::build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {3, 3}, {0, 1, 2, 1, 3, 2}, bare, error));
  // Only face 1 is unitized; the mesh had no UV set, so one is made, and face 0's corners must
  // stay unmapped.
  ASSERT_TRUE(unitizeUvs(bare, {1}));
  EXPECT_EQ(bare.currentUvSet(), kDefaultUvSet);
  EXPECT_EQ(bare.faceVertexUv(0, 0), -1) << "face 0 stays unmapped";
  EXPECT_TRUE(validate(bare));

  Mesh mesh = cubeMesh();
  const UvSet before = currentUvs(mesh);
  // Face 6 is one past the cube's last face; the refusal must leave every corner's id as it was,
  // face 0's included.
  EXPECT_FALSE(unitizeUvs(mesh, {0, 6}, "", &error));
  EXPECT_EQ(error, "face 6 does not exist");
  EXPECT_EQ(currentUvs(mesh).faceVertexUvs, before.faceVertexUvs);
}

}  // namespace
}  // namespace loom::mesh
