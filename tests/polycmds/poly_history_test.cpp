// Inserting a modifier into a mesh's history: with and without earlier history, with and without tweaks;
// what the shape shows, the links made, and undo and redo putting back the exact mesh.
#include "dg/poly_history.h"

#include <cstdio>
#include <fstream>

#include "poly_fixture.h"

namespace {

using loom::mesh::Vec3f;

struct HistoryCase {
  const char* name;
  bool history;
  bool tweaks;
};

class InsertionTest : public PolyTest, public ::testing::WithParamInterface<HistoryCase> {};

// A polyTweak as the modifier: it moves vertex 0 up by 5 once its tweak is set.
loom::dg::HistoryInsertion insertTweak(const std::string& shapeName) {
  loom::dg::HistoryInsertion record;
  std::string why;
  EXPECT_TRUE(loom::dg::insertModifier(*PolyTest::node(shapeName), loom::dg::ModifierSpec("polyTweak"), record, &why)) << why;
  loom::dg::Node& modifier = *record.modifier();
  const double up[3] = {0, 5, 0};
  loom::dg::writeNumbers(modifier, loom::dg::elementPath(loom::dg::builtins().tweak, 0), up, 3);
  return record;
}

TEST_P(InsertionTest, ChainsTheModifierAboveTheShapeAndUndoesExactly) {
  const HistoryCase c = GetParam();
  ASSERT_TRUE(run(std::string("polyCube -ch ") + (c.history ? "1" : "0"))) << lastError();
  if (c.tweaks) {
    ASSERT_TRUE(run("setAttr pCubeShape1.pnts[2] 0 1 0")) << lastError();
  }
  const std::vector<Vec3f> before = pointsOf("pCubeShape1");
  const std::vector<std::string> namesBefore = nodeNames();

  loom::dg::HistoryInsertion record = insertTweak("pCubeShape1");
  const std::string modifier = record.modifier()->name;
  std::vector<Vec3f> expected = before;
  expected[0].y += 5;
  EXPECT_EQ(pointsOf("pCubeShape1"), expected);
  EXPECT_EQ(sourceOf("pCubeShape1", "inMesh"), modifier);
  const std::string upstream = c.history ? "polyCube1" : "pCubeShape1Orig";
  // The modifier here is a polyTweak too: the one holding the shape's tweaks is the record's other node.
  ASSERT_EQ(record.tweakNode != nullptr, c.tweaks);
  const std::string tweak = c.tweaks ? record.tweakNode->node->name : "";
  EXPECT_EQ(sourceOf(modifier, "inputPolymesh"), c.tweaks ? tweak : upstream);
  if (c.tweaks) {
    EXPECT_EQ(sourceOf(tweak, "inputPolymesh"), upstream);
  }
  EXPECT_EQ(node("pCubeShape1Orig") != nullptr, !c.history);
  if (!c.history) {
    loom::dg::Node& orig = *node("pCubeShape1Orig");
    EXPECT_EQ(orig.parents.front()->name, "pCube1");
    EXPECT_EQ(loom::dg::numberOf(loom::dg::evaluate(orig, loom::dg::pathOf(loom::dg::builtins().intermediateObject)),
                                 *loom::dg::builtins().intermediateObject),
              1.0);
    // The transform still answers for the shape, not its hidden original.
    EXPECT_EQ(loom::scenecmds::shapeOf(*node("pCube1"), MFn::kMesh)->name, "pCubeShape1");
  }
  EXPECT_TRUE(node("pCubeShape1")->states[loom::dg::builtins().pnts].data.elements.empty());

  loom::dg::undoInsertion(record);
  EXPECT_EQ(pointsOf("pCubeShape1"), before);
  EXPECT_EQ(nodeNames(), namesBefore);
  EXPECT_EQ(sourceOf("pCubeShape1", "inMesh"), c.history ? "polyCube1" : "");
  loom::dg::redoInsertion(record);
  EXPECT_EQ(pointsOf("pCubeShape1"), expected);
  EXPECT_EQ(sourceOf("pCubeShape1", "inMesh"), modifier);
  // The live link: the modifier's attribute changes what the shape shows.
  const double down[3] = {0, -5, 0};
  loom::dg::writeNumbers(*record.modifier(), loom::dg::elementPath(loom::dg::builtins().tweak, 0), down, 3);
  expected[0].y -= 10;
  EXPECT_EQ(pointsOf("pCubeShape1"), expected);
  loom::dg::undoInsertion(record);
  EXPECT_EQ(pointsOf("pCubeShape1"), before);
  // Points set after the undo go to the shape's own geometry or tweaks as before the insertion.
  ASSERT_TRUE(run("move -r 0 0 1 pCube1.vtx[3]")) << lastError();
  EXPECT_FLOAT_EQ(pointsOf("pCubeShape1")[3].z, before[3].z + 1);
}

INSTANTIATE_TEST_SUITE_P(HistoryAndTweaks, InsertionTest,
                         ::testing::Values(HistoryCase{"plain", false, false}, HistoryCase{"tweaked", false, true},
                                           HistoryCase{"history", true, false},
                                           HistoryCase{"historyTweaked", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// A mesh given history keeps its own geometry in a hidden ...Orig shape: exporting everything writes the
// mesh once, as it stands, and not its hidden input beside it.
TEST_F(PolyTest, ExportAllLeavesOutHiddenHistoryInputs) {
  const std::string path = ::testing::TempDir() + "polycmds_history.obj";
  run("polyCube -ch 0 -n box");
  ASSERT_TRUE(run("polySmooth -dv 1 box")) << lastError();
  ASSERT_NE(node("boxShapeOrig"), nullptr);
  ASSERT_TRUE(run("file -ea -type \"OBJexport\" -f \"" + path + "\"")) << lastError();
  std::ifstream in(path);
  int vertices = 0, faces = 0;
  for (std::string line; std::getline(in, line);) {
    vertices += line.rfind("v ", 0) == 0;
    faces += line.rfind("f ", 0) == 0;
  }
  // The smoothed cube alone, without the plain cube beneath it.
  EXPECT_EQ(vertices, 26);
  EXPECT_EQ(faces, 24);
  std::remove(path.c_str());
}

TEST_F(PolyTest, AnInsertionThatCannotBeMadeLeavesTheSceneAsItWas) {
  ASSERT_TRUE(run("polyCube -ch 0")) << lastError();
  const std::vector<std::string> names = nodeNames();
  const std::vector<Vec3f> points = pointsOf("pCube1");
  struct Bad {
    const char* shape;
    loom::dg::ModifierSpec modifier;
  };
  const Bad cases[] = {{"pCubeShape1", loom::dg::ModifierSpec("noSuchType")},
                       {"pCubeShape1", loom::dg::ModifierSpec("transform")},  // a DAG type
                       {"pCubeShape1", loom::dg::ModifierSpec("objectSet")},  // no mesh attributes
                       {"pCubeShape1", loom::dg::ModifierSpec("polyTweak", "inputPolymesh", "noOutput")},
                       {"pCube1", loom::dg::ModifierSpec("polyTweak")}};  // a transform, not a shape
  for (const Bad& bad : cases) {
    loom::dg::HistoryInsertion record;
    std::string why;
    EXPECT_FALSE(loom::dg::insertModifier(*node(bad.shape), bad.modifier, record, &why)) << bad.modifier.type;
    EXPECT_FALSE(why.empty()) << bad.modifier.type;
    EXPECT_EQ(nodeNames(), names) << bad.modifier.type;
    EXPECT_EQ(pointsOf("pCube1"), points) << bad.modifier.type;
  }
}

}  // namespace
