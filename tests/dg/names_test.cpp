/*
 * Tests how nodes get unique names. A taken name gets the next free number, a trailing number or #
 * is counted up, and default names follow the type. Bad names are refused, and deleting nodes
 * frees their names.
 */
#include <maya/MDGModifier.h>
#include <maya/MFnDependencyNode.h>

#include "scene_fixture.h"

using NamesTest = SceneTest;

TEST_F(NamesTest, TakenNamesGetTheNextFreeNumber) {
  struct Case {
    const char* taken[3];
    const char* wanted;
    const char* given;
  } cases[] = {
      {{"foo", nullptr, nullptr}, "foo", "foo1"},
      {{"foo", "foo1", nullptr}, "foo", "foo2"},
      {{"pCube1", nullptr, nullptr}, "pCube1", "pCube2"},
      {{"pCube1", "pCube2", nullptr}, "pCube1", "pCube3"},
      {{"bar", nullptr, nullptr}, "baz", "baz"},
      {{nullptr, nullptr, nullptr}, "loc#", "loc1"},
      {{"loc1", nullptr, nullptr}, "loc#", "loc2"},
  };
  // The scene is reset for every case so names from one case cannot clash with the next. pCube1
  // taken gives pCube2, and loc# gives loc1.
  for (const Case& c : cases) {
    loom::dg::resetScene();
    for (const char* taken : c.taken)
      if (taken) MFnDependencyNode().create("polyTweak", taken);
    MFnDependencyNode fn;
    fn.create("polyTweak", c.wanted);
    EXPECT_EQ(std::string(fn.name().asChar()), c.given) << "wanted " << c.wanted;
  }
}

TEST_F(NamesTest, DefaultNamesFollowTheType) {
  MFnDependencyNode tweak;
  tweak.create("polyTweak");
  EXPECT_EQ(tweak.name(), "polyTweak1");
  MObject transform = MFnDagNode().create("mesh");
  EXPECT_EQ(nameOf(transform), "polySurface1");
  EXPECT_EQ(nameOf(shapeOf(transform)), "polySurfaceShape1");
}

TEST_F(NamesTest, RenameKeepsNamesUniqueAndRefusesBadNames) {
  MFnDependencyNode a, b;
  a.create("polyTweak", "a");
  b.create("polyTweak", "b");
  // setName returns the name actually given: a1, since a is taken. Names with a space or a leading
  // digit fail and keep the old name.
  EXPECT_EQ(b.setName("a"), "a1");
  MStatus status;
  b.setName("bad name", false, &status);
  EXPECT_FALSE(status);
  EXPECT_EQ(b.name(), "a1");
  b.setName("9lives", false, &status);
  EXPECT_FALSE(status);
}

TEST_F(NamesTest, DeletingTheOnlyShapeDeletesItsTransformAndFreesBothNames) {
  MObject first = makeQuad("box");
  MDGModifier modifier;
  // Deleting the transform's only shape deletes the transform too, so box is free again.
  ASSERT_TRUE(modifier.deleteNode(shapeOf(first)));
  ASSERT_TRUE(modifier.doIt());
  EXPECT_EQ(loom::dg::Scene::get().findByName("box"), nullptr);
  MObject second = makeQuad("box");
  EXPECT_EQ(nameOf(second), "box");
}
