// Attribute commands: values of every kind in and out, units, locks, connections, dynamic attributes.
#include "scene_fixture.h"

#include "dg/mesh_shape.h"
#include "scenecmds/scene_names.h"

namespace {

using Doubles = std::vector<double>;
using Names = std::vector<std::string>;

TEST_F(SceneCmdTest, SetAttrAndGetAttrRoundTripEachKind) {
  run("createNode transform -n t");
  run("addAttr -ln label -dt \"string\" t");
  run("addAttr -ln weights -dt doubleArray t");
  run("addAttr -ln ids -dt Int32Array t");
  run("addAttr -ln pts -dt pointArray t");
  run("addAttr -ln count -at long -dv 4 t");
  run("addAttr -ln flag -at bool t");
  run("addAttr -ln mode -at enum -en \"off:low:high\" t");
  run("addAttr -ln xf -dt matrix t");
  ASSERT_TRUE(errors().empty()) << lastError();
  struct Case {
    const char* set;
    const char* get;
    const char* type;
  };
  const Case cases[] = {
      {"setAttr t.tx 2.5", "getAttr t.tx", "doubleLinear"},
      {"setAttr t.translate 1 2 3", "getAttr t.translate", "double3"},
      {"setAttr -type \"string\" t.label \"a \\\"quoted\\\" word\"", "getAttr t.label", "string"},
      {"setAttr -type doubleArray t.weights 3 0.5 1 1.5", "getAttr t.weights", "doubleArray"},
      {"setAttr -type Int32Array t.ids 2 7 9", "getAttr t.ids", "Int32Array"},
      {"setAttr -type pointArray t.pts 1 1 2 3 1", "getAttr t.pts", "pointArray"},
      {"setAttr t.count 9", "getAttr t.count", "long"},
      {"setAttr t.flag true", "getAttr t.flag", "bool"},
      {"setAttr t.mode high", "getAttr t.mode", "enum"},
      {"setAttr -type \"matrix\" t.xf 1 0 0 0 0 1 0 0 0 0 1 0 4 5 6 1", "getAttr t.xf", "matrix"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(run(c.set)) << c.set << ": " << lastError();
    // `c.get + 8` skips the eight characters of "getAttr " so the type query reuses the plug. For
    // example, "getAttr t.tx" becomes "getAttr -type t.tx".
    EXPECT_EQ(runString(std::string("getAttr -type ") + (c.get + 8)), c.type) << c.get;
  }
  // The values are read only after every case has run, so each expectation sees the last write to
  // its plug.
  EXPECT_DOUBLE_EQ(runDouble("getAttr t.tx"), 1.0);  // the later double3 set wins
  EXPECT_EQ(runDoubles("getAttr t.translate"), (Doubles{1, 2, 3}));
  EXPECT_EQ(runString("getAttr t.label"), "a \"quoted\" word");
  EXPECT_EQ(runDoubles("getAttr t.weights"), (Doubles{0.5, 1, 1.5}));
  EXPECT_EQ(runInt("getAttr t.count"), 9);
  EXPECT_EQ(runInt("getAttr t.flag"), 1);
  // An enum reads back as the index of its name in "off:low:high", so "high" gives 2.
  EXPECT_EQ(runInt("getAttr t.mode"), 2);
  // The set gives a count of 1 and then a single point of four numbers, but the read returns only
  // its first three.
  EXPECT_EQ(runDoubles("getAttr t.pts"), (Doubles{1, 2, 3}));
  // Element 12 of the flattened sixteen is the first of the last row, "4 5 6 1".
  EXPECT_EQ(runDoubles("getAttr t.xf")[12], 4.0);
  EXPECT_DOUBLE_EQ(runDouble("getAttr t.rx"), 0.0);
  run("setAttr t.rx 90");  // degrees in, radians stored, degrees out
  EXPECT_NEAR(runDouble("getAttr t.rx"), 90.0, 1e-9);
}

// A plug holds a linear value in centimetres, and the scene's current unit only changes how values
// are typed in and printed.
TEST_F(SceneCmdTest, LinearValuesFollowTheSceneUnit) {
  run("createNode transform -n t");
  EXPECT_EQ(runString("currentUnit -q -l"), "cm");
  run("currentUnit -l mm");
  EXPECT_EQ(runString("currentUnit -q -l"), "mm");
  EXPECT_EQ(runString("currentUnit -q -l -f"), "millimeter");
  run("setAttr t.tx 10");
  EXPECT_DOUBLE_EQ(runDouble("getAttr t.tx"), 10.0);
  run("currentUnit -l cm");
  // 10 mm set earlier is 1 cm once the unit is back to centimetres.
  EXPECT_DOUBLE_EQ(runDouble("getAttr t.tx"), 1.0);  // stored in centimetres
  run("currentUnit -l m");
  run("createNode mesh -n mShape");
  run("setAttr mShape.pnts[3] 1 2 3");  // point offsets are lengths too
  EXPECT_EQ(runDoubles("getAttr mShape.pnts[3]"), (Doubles{1, 2, 3}));
  run("currentUnit -l cm");
  // 1 2 3 typed while the unit was metres reads back as 100 200 300 in centimetres.
  EXPECT_EQ(runDoubles("getAttr mShape.pnts[3]"), (Doubles{100, 200, 300}));
  EXPECT_FALSE(run("currentUnit -l parsec"));
  EXPECT_EQ(lastError(), "line 1: currentUnit: Unknown linear unit: parsec");
}

// Element writes on a multi attribute, each undone one command at a time, and ranges that set
// several elements from one list of values.
TEST_F(SceneCmdTest, SetAttrUndoRedoAndElements) {
  run("createNode polyTweak -n tw");
  run("setAttr tw.tweak[2] 0.5 0 -1");
  // Setting only the child .tx changes one component and leaves the others of element 2 as they
  // were.
  run("setAttr tw.tweak[2].tx 4");
  EXPECT_EQ(runDoubles("getAttr tw.tweak[2]"), (Doubles{4, 0, -1}));
  EXPECT_EQ(runInt("getAttr -s tw.tweak"), 1);
  run("undo");
  EXPECT_EQ(runDoubles("getAttr tw.tweak[2]"), (Doubles{0.5, 0, -1}));
  // The second undo takes back the first setAttr, which created element 2, so the multi has no
  // elements again.
  run("undo");
  EXPECT_EQ(runInt("getAttr -s tw.tweak"), 0);
  run("redo");
  EXPECT_EQ(runDoubles("getAttr tw.tweak[2]"), (Doubles{0.5, 0, -1}));
  // Several elements in one line.
  ASSERT_TRUE(run("setAttr tw.tweak[4:5] 1 2 3 4 5 6")) << lastError();
  EXPECT_EQ(runDoubles("getAttr tw.tweak[5]"), (Doubles{4, 5, 6}));
  // Reading the whole multi flattens the existing elements in index order (2, 4, 5), three numbers
  // each.
  EXPECT_EQ(runDoubles("getAttr tw.tweak"), (Doubles{0.5, 0, -1, 1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(run("setAttr tw.tweak[7:8] 1 2 3 4"));
  EXPECT_FALSE(run("setAttr tw.tweak[7:8] 1 2 3 a b c"));
  EXPECT_EQ(runInt("getAttr -s tw.tweak"), 3);
  // A single undo goes from 3 elements back to 1, so the range set is one undo step and the failed
  // commands added none.
  run("undo");
  EXPECT_EQ(runInt("getAttr -s tw.tweak"), 1);
}

// Each bad command must fail with a message containing the given text, and t.tx must still read 3
// after it.
TEST_F(SceneCmdTest, BadValuesAreErrorsAndChangeNothing) {
  run("createNode transform -n t");
  run("setAttr t.tx 3");
  run("addAttr -ln label -dt \"string\" t");
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"setAttr t.tx abc", "setAttr: Invalid value for translateX: abc"},
      {"setAttr t.tx 1 2", "setAttr: Too many values for t.translateX"},
      {"setAttr t.translate 1 2", "setAttr: t.translate takes 3 values"},
      {"setAttr t.nope 1", "setAttr: No attribute 'nope' on node 't'"},
      {"setAttr nobody.tx 1", "setAttr: No object matches name: nobody"},
      {"setAttr t.tx", "setAttr: No value given for t.tx"},
      {"setAttr -type doubleArray t.label 1 2", "does not take doubleArray data"},
      {"setAttr -type doubleArray t.label 3 1", "Not enough values"},
      {"getAttr t.nope", "getAttr: No attribute 'nope' on node 't'"},
      {"connectAttr t.tx nobody.tx", "connectAttr: No object matches name: nobody"},
      {"addAttr -ln tx t", "already has an attribute named tx"},
      {"addAttr -ln q -at nonsense t", "Unknown attribute type: nonsense"},
      {"deleteAttr t.tx", "is not a dynamic attribute"},
  };
  for (const Case& c : cases) {
    // Cleared before each case so that lastError belongs to this command and not to the one before
    // it.
    loom::clearMessages();
    EXPECT_FALSE(run(c.text)) << c.text;
    EXPECT_NE(lastError().find(c.error), std::string::npos) << c.text << " -> " << lastError();
    EXPECT_DOUBLE_EQ(runDouble("getAttr t.tx"), 3.0) << c.text;
  }
}

TEST_F(SceneCmdTest, LockedAndConnectedPlugsRefuseValues) {
  run("createNode transform -n a");
  run("createNode transform -n b");
  run("setAttr -l true a.tx");
  EXPECT_EQ(runInt("getAttr -l a.tx"), 1);
  EXPECT_FALSE(run("setAttr a.tx 4"));
  EXPECT_NE(lastError().find("locked"), std::string::npos);
  // Unlocking and setting the value happen in the same command.
  run("setAttr -l false a.tx 4");
  EXPECT_DOUBLE_EQ(runDouble("getAttr a.tx"), 4.0);
  ASSERT_TRUE(run("connectAttr a.tx b.ty"));
  EXPECT_DOUBLE_EQ(runDouble("getAttr b.ty"), 4.0);
  // A plug fed by a connection takes its value from the source, so setAttr on it fails.
  EXPECT_FALSE(run("setAttr b.ty 1"));
  EXPECT_FALSE(run("connectAttr a.tz b.ty"));  // taken without -f
  ASSERT_TRUE(run("connectAttr -f a.tz b.ty"));
  EXPECT_EQ(runStrings("listConnections -p 1 b.ty"), Names{"a.translateZ"});
  // Undoing the forced connection brings back the link from a.tx that -f replaced, as the listing
  // on the next line shows.
  run("undo");
  // With -c 1 each connection is listed as this node's plug followed by the plug at the other end.
  EXPECT_EQ(runStrings("listConnections -p 1 -c 1 b"), (Names{"b.translateY", "a.translateX"}));
  ASSERT_TRUE(run("disconnectAttr a.tx b.ty"));
  EXPECT_TRUE(runStrings("listConnections b").empty());
  EXPECT_DOUBLE_EQ(runDouble("getAttr b.ty"), 4.0);  // a destination keeps its last value
  run("undo");
  // Sources only and without -p, so the node name is listed instead of a plug.
  EXPECT_EQ(runStrings("listConnections -s 1 -d 0 b"), Names{"a"});
}

TEST_F(SceneCmdTest, DynamicAttributesComeAndGoWithUndo) {
  run("createNode transform -n t");
  // Short name "off", a range of 0 to 10, a default of 2, and keyable.
  ASSERT_TRUE(run("addAttr -ln offset -sn off -at double -min 0 -max 10 -dv 2 -k true t"));
  EXPECT_EQ(runInt("attributeQuery -n t -ex offset"), 1);
  EXPECT_EQ(runString("attributeQuery -n t -sn offset"), "off");
  EXPECT_DOUBLE_EQ(runDouble("getAttr t.off"), 2.0);
  run("setAttr t.offset 20");  // clamped to the maximum
  EXPECT_DOUBLE_EQ(runDouble("getAttr t.offset"), 10.0);
  ASSERT_TRUE(run("addAttr -ln pos -at double3 t"));
  ASSERT_TRUE(run("addAttr -ln posX -at double -p pos t"));
  ASSERT_TRUE(run("addAttr -ln posY -at double -p pos t"));
  EXPECT_EQ(runInt("attributeQuery -n t -ex pos"), 0);  // waits for its last child
  ASSERT_TRUE(run("addAttr -ln posZ -at double -p pos t"));
  EXPECT_EQ(runInt("attributeQuery -n t -ex pos"), 1);
  run("setAttr t.pos 1 2 3");
  EXPECT_EQ(runDoubles("getAttr t.pos"), (Doubles{1, 2, 3}));
  ASSERT_TRUE(run("addAttr -ln list -at long -m t"));
  EXPECT_EQ(runInt("attributeQuery -n t -m list"), 1);
  ASSERT_TRUE(run("deleteAttr t.offset"));
  EXPECT_EQ(runInt("attributeQuery -n t -ex offset"), 0);
  // Undoing deleteAttr brings the attribute back with its last value, 10, not with its default of
  // 2.
  run("undo");
  EXPECT_EQ(runInt("attributeQuery -n t -ex offset"), 1);
  EXPECT_DOUBLE_EQ(runDouble("getAttr t.offset"), 10.0);
  run("undo");  // the multi
  EXPECT_EQ(runInt("attributeQuery -n t -ex list"), 0);
}

TEST_F(SceneCmdTest, MeshDataReadsBackThroughSetAttr) {
  run("createNode mesh -n mShape");
  // Whatever else it holds, this data must yield the counts checked below: 4 vertices, one face,
  // and 4 UVs in set 0.
  ASSERT_TRUE(run("setAttr -type mesh mShape.cachedInMesh 4 0 0 0 1 0 0 1 0 1 0 0 1 1 4 0 1 3 2 "
                  "4 map1 0 0 1 0 1 1 0 1 0 1 2 3"))
      << lastError();
  auto mesh = loom::dg::shapeOutputMesh(*loom::scenecmds::findNode("mShape"));
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->numVertices(), 4);
  EXPECT_EQ(mesh->numFaces(), 1);
  EXPECT_EQ(mesh->uvSet(0).numUvs(), 4);
  // This variant of the same data is rejected, and the mesh keeps the 4 vertices from the previous
  // set.
  EXPECT_FALSE(run("setAttr -type mesh mShape.cachedInMesh 4 0 0 0 1 0 0 1 0 1 0 0 1 1 4 0 1 3 9 0"));
  EXPECT_EQ(loom::dg::shapeOutputMesh(*loom::scenecmds::findNode("mShape"))->numVertices(), 4);
}

TEST_F(SceneCmdTest, SetsAddForceAndRemove) {
  run("createNode transform -n a");
  run("createNode mesh -n aShape -p a");
  // When creating an empty set, sets returns the new set's name.
  EXPECT_EQ(runString("sets -em -n bag"), "bag");
  ASSERT_TRUE(run("sets -add bag a"));
  EXPECT_EQ(runStrings("sets -q bag"), Names{"a"});
  EXPECT_EQ(runInt("sets -ism bag a"), 1);
  ASSERT_TRUE(run("sets -e -fe initialShadingGroup aShape"));
  EXPECT_EQ(runStrings("sets -q initialShadingGroup"), Names{"aShape"});
  run("undo");
  EXPECT_TRUE(runStrings("sets -q initialShadingGroup").empty());
  ASSERT_TRUE(run("sets -rm bag a"));
  EXPECT_TRUE(runStrings("sets -q bag").empty());
  // Removing from a set that is not there warns and goes on.
  loom::clearMessages();
  EXPECT_TRUE(run("sets -rm \"noSuchSet\" a; sets -add bag a"));
  EXPECT_EQ(loom::messageTexts(loom::MessageKind::Warning), Names{"line 1: sets: No set matches name: noSuchSet"});
  EXPECT_EQ(runStrings("sets -q bag"), Names{"a"});
  // Adding to a missing set is an error, unlike removing from one.
  EXPECT_FALSE(run("sets -add noSuchSet a"));
}

}  // namespace
