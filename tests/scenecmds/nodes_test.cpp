// Node commands: creation, names, hierarchy, duplication, deletion, each undone and redone.
#include "scene_fixture.h"

namespace {

using Names = std::vector<std::string>;

// The cameras and the shading group are the nodes a fresh scene starts with, and perspShape sits
// under persp.
TEST_F(SceneCmdTest, NewSceneHasCamerasAndTheShadingGroup) {
  for (const char* name : {"persp", "perspShape", "top", "front", "side", "initialShadingGroup"})
    EXPECT_TRUE(exists(name)) << name;
  EXPECT_EQ(runString("nodeType perspShape"), "camera");
  EXPECT_EQ(runString("nodeType initialShadingGroup"), "shadingEngine");
  EXPECT_EQ(runStrings("listRelatives -p perspShape"), Names{"persp"});
}

TEST_F(SceneCmdTest, CreateNodeNamesParentsAndUndoes) {
  EXPECT_EQ(runString("createNode transform -n grp"), "grp");
  EXPECT_EQ(runString("createNode transform -n grp"), "grp1");  // a taken name gets the next number
  // -p puts the new shape under the existing transform grp instead of making a transform for it.
  EXPECT_EQ(runString("createNode mesh -n blobShape -p grp"), "blobShape");
  EXPECT_EQ(runStrings("listRelatives -c grp"), Names{"blobShape"});
  // A node without a given name is named after its type with the first free number.
  EXPECT_EQ(runString("createNode polyTweak"), "polyTweak1");
  // A shape made without a parent gets a transform.
  EXPECT_EQ(runString("createNode mesh"), "polySurfaceShape1");
  EXPECT_EQ(runStrings("listRelatives -p polySurfaceShape1"), Names{"polySurface1"});
  // One undo removes both the shape and the transform made for it, so createNode with an implied
  // parent is a single undo step.
  ASSERT_TRUE(run("undo"));
  EXPECT_FALSE(exists("polySurfaceShape1"));
  EXPECT_FALSE(exists("polySurface1"));
  ASSERT_TRUE(run("redo"));
  EXPECT_TRUE(exists("polySurfaceShape1"));
  // -api answers the API type name, kMesh, rather than the node type name.
  EXPECT_EQ(runString("nodeType -api blobShape"), "kMesh");
}

TEST_F(SceneCmdTest, BadInputIsAnErrorAndLeavesTheSceneAlone) {
  run("createNode transform -n a");
  const Names before = nodeNames();
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"createNode noSuchType", "createNode: Unknown object type: noSuchType"},
      {"createNode transform -p nowhere", "createNode: No object matches name: nowhere"},
      {"createNode polyTweak -p a", "createNode: A node of type polyTweak cannot have a parent"},
      {"createNode transform -bogus", ""},
      {"rename nowhere b", "rename: No object matches name: nowhere"},
      {"rename a \"1bad\"", "rename: Invalid name: 1bad"},
      {"parent a nowhere", "parent: No object matches name: nowhere"},
      {"delete a nowhere", "delete: No object matches name: nowhere"},
      {"duplicate nowhere", "duplicate: No object matches name: nowhere"},
      {"nodeType nowhere", "nodeType: No object matches name: nowhere"},
      {"group -p nowhere a", "group: No transform matches name: nowhere"},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that errors() and lastError() reflect only this command.
    loom::clearMessages();
    EXPECT_FALSE(run(c.text)) << c.text;
    EXPECT_FALSE(errors().empty()) << c.text;
    // An empty expected text checks only that some error was reported; the unknown-flag case does
    // not pin its wording.
    if (*c.error) {
      EXPECT_NE(lastError().find(c.error), std::string::npos) << c.text << " -> " << lastError();
    }
    // Comparing every node name in creation order catches both a node that was made and one that
    // was removed.
    EXPECT_EQ(nodeNames(), before) << c.text;
  }
}

TEST_F(SceneCmdTest, RenameAndUndo) {
  run("createNode transform -n a");
  run("createNode transform -n b");
  // Renaming to a taken name gets the next number, the same rule createNode uses.
  EXPECT_EQ(runString("rename a b"), "b1");
  EXPECT_TRUE(exists("b1"));
  ASSERT_TRUE(run("undo"));
  EXPECT_TRUE(exists("a"));
  EXPECT_FALSE(exists("b1"));
}

TEST_F(SceneCmdTest, ParentKeepsTheWorldPositionUnlessRelative) {
  run("createNode transform -n g");
  run("setAttr g.translate 1 2 3");
  run("createNode transform -n c");
  run("setAttr c.tx 5");
  // Without -r the world position is kept: c is at world (5, 0, 0) and g at (1, 2, 3), so c's
  // local translate becomes (5-1, 0-2, 0-3) = (4, -2, -3).
  EXPECT_EQ(runStrings("parent c g"), Names{"c"});
  EXPECT_EQ(runStrings("listRelatives -p c"), Names{"g"});
  EXPECT_EQ(runStrings("listRelatives -p -f c"), Names{"|g"});
  EXPECT_EQ(runDoubles("getAttr c.translate"), (std::vector<double>{4, -2, -3}));
  ASSERT_TRUE(run("undo"));
  EXPECT_TRUE(runStrings("listRelatives -p c").empty());
  EXPECT_EQ(runDoubles("getAttr c.translate"), (std::vector<double>{5, 0, 0}));
  // With -r the local values stay (5, 0, 0), so c's world position becomes (6, 2, 3); parent -w
  // then keeps that world position as the new local translate.
  run("parent -r c g");
  EXPECT_EQ(runDoubles("getAttr c.translate"), (std::vector<double>{5, 0, 0}));
  run("parent -w c");
  EXPECT_TRUE(runStrings("listRelatives -p c").empty());
  EXPECT_EQ(runDoubles("getAttr c.translate"), (std::vector<double>{6, 2, 3}));
  run("parent c g");
  // Once c is g's child, parenting g under c would make a cycle and is refused with an error
  // naming the descendant.
  EXPECT_FALSE(run("parent g c"));
  EXPECT_NE(lastError().find("descendant"), std::string::npos);
}

TEST_F(SceneCmdTest, GroupDuplicateAndDeleteUndo) {
  run("createNode transform -n a");
  run("createNode mesh -n aShape -p a");
  EXPECT_EQ(runString("group -n grp a"), "grp");
  EXPECT_EQ(runStrings("listRelatives -p a"), Names{"grp"});
  EXPECT_EQ(runString("group -em"), "group1");
  // -rr duplicates a with its shape, and the copy of aShape gets the next free number.
  EXPECT_EQ(runStrings("duplicate -rr a"), Names{"a1"});
  EXPECT_EQ(runStrings("listRelatives -c a1"), Names{"aShape1"});
  ASSERT_TRUE(run("undo"));
  EXPECT_FALSE(exists("a1"));
  EXPECT_FALSE(exists("aShape1"));
  ASSERT_TRUE(run("redo"));
  EXPECT_TRUE(exists("aShape1"));
  // Deleting grp also deletes the nodes below it; undo restores both the nodes and the grp -> a
  // parenting.
  ASSERT_TRUE(run("delete grp"));
  EXPECT_FALSE(exists("grp"));
  EXPECT_FALSE(exists("aShape"));
  ASSERT_TRUE(run("undo"));
  EXPECT_TRUE(exists("aShape"));
  EXPECT_EQ(runStrings("listRelatives -p a"), Names{"grp"});
  ASSERT_TRUE(run("redo"));
  EXPECT_FALSE(exists("a"));
}

TEST_F(SceneCmdTest, HideAndShowHiddenSetVisibility) {
  run("createNode transform -n a");
  // hide and showHidden set visibility to 0 and 1, and each is undoable; a.v is the short name of
  // the same attribute.
  run("hide a");
  EXPECT_EQ(runInt("getAttr a.visibility"), 0);
  run("showHidden a");
  EXPECT_EQ(runInt("getAttr a.v"), 1);
  run("undo");
  EXPECT_EQ(runInt("getAttr a.v"), 0);
}

}  // namespace
