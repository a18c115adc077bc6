/*
 * Tests mesh history. The fixture turns a quad shape into an intermediate source feeding a second,
 * visible mesh shape through outMesh to inMesh. Tests then put polyTweak or polyTweakUV nodes
 * between them, edit tweak values, delete or undo, and read the shape's output mesh. Checks cover
 * both computed point and UV values and whether meshes are passed on unchanged rather than copied.
 */
#include "scene_fixture.h"

// A mesh with history: an intermediate source shape feeding, through a polyTweak, the visible shape.
class HistoryTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    source = shapeOf(makeQuad("source"));
    MFnDagNode(source).setIntermediateObject(true);
    MObject transform = MFnDagNode().create("mesh");
    shape = shapeOf(transform);
    MDGModifier modifier;
    modifier.connect(plug(source, "outMesh"), plug(shape, "inMesh"));
    ASSERT_TRUE(modifier.doIt());
  }

  // Puts a polyTweak between the source and the shape, as a modelling command does.
  MObject insertTweak(MDGModifier& modifier) {
    // Only queues the edits, so nothing changes until the caller runs doIt. undoIt on the same
    // modifier removes the tweak and restores the direct connection.
    MObject tweak = modifier.createNode("polyTweak");
    modifier.disconnect(plug(source, "outMesh"), plug(shape, "inMesh"));
    modifier.connect(plug(source, "outMesh"), plug(tweak, "inputPolymesh"));
    modifier.connect(plug(tweak, "output"), plug(shape, "inMesh"));
    return tweak;
  }

  MObject source, shape;
};

TEST_F(HistoryTest, InsertedTweakChangesTheOutputAndUndoRestoresIt) {
  const auto before = outputOf(shape);
  ASSERT_TRUE(before);
  // Point 2 of the quad starts at y 1.
  EXPECT_FLOAT_EQ(before->point(2).y, 1.0f);

  MDGModifier modifier;
  MObject tweak = insertTweak(modifier);
  ASSERT_TRUE(modifier.doIt());
  MPlug offset = plug(tweak, "tweak").elementByLogicalIndex(2);
  ASSERT_TRUE(offset.child(1).setValue(0.5f));
  // The tweak offsets point 2 by 0.5 in y, giving 1.5, and leaves point 1 at 0.
  EXPECT_FLOAT_EQ(outputOf(shape)->point(2).y, 1.5f);
  EXPECT_FLOAT_EQ(outputOf(shape)->point(1).y, 0.0f);

  ASSERT_TRUE(modifier.undoIt());
  EXPECT_FALSE(MObjectHandle(tweak).isValid());
  EXPECT_FLOAT_EQ(outputOf(shape)->point(2).y, 1.0f);
  // Undo brings back the direct source-to-shape connection.
  EXPECT_TRUE(plug(shape, "inMesh").isConnected());
}

TEST_F(HistoryTest, PntsTweaksOnTheShapeAddToItsInput) {
  MPlug pnt = plug(shape, "pnts").elementByLogicalIndex(3);
  // pnts offsets add to the incoming points, so point 3 moves from x 0 to -1.
  ASSERT_TRUE(pnt.child(0).setValue(-1.0f));
  EXPECT_FLOAT_EQ(outputOf(shape)->point(3).x, -1.0f);
  // Moving points on a shape with history writes tweaks and keeps the history.
  std::vector<loom::mesh::Vec3f> points = outputOf(shape)->points();
  points[0].z = 4.0f;
  // Setting points on a shape with history keeps the inMesh connection and stores the change as
  // pnts[0].z of 4.
  ASSERT_TRUE(loom::dg::setShapePoints(*loom::dg::nodeOf(shape), points));
  EXPECT_TRUE(plug(shape, "inMesh").isConnected());
  EXPECT_FLOAT_EQ(outputOf(shape)->point(0).z, 4.0f);
  EXPECT_FLOAT_EQ(plug(shape, "pnts").elementByLogicalIndex(0).child(2).asFloat(), 4.0f);
}

TEST_F(HistoryTest, PullingThroughNodesThatChangeNothingCopiesNoMesh) {
  MDGModifier modifier;
  insertTweak(modifier);
  ASSERT_TRUE(modifier.doIt());
  const auto copiesBefore = loom::dg::meshCopyCount();
  const auto out = outputOf(shape);
  // A tweak with no offsets passes its input through, so the shape's output is the source's own
  // mesh object and the copy counter stays put.
  EXPECT_EQ(out, outputOf(source));
  EXPECT_EQ(loom::dg::meshCopyCount(), copiesBefore);
}

TEST_F(HistoryTest, DeletingTheTweakNodeLeavesTheShapeWithItsLastGeometry) {
  MDGModifier modifier;
  MObject tweak = insertTweak(modifier);
  ASSERT_TRUE(modifier.doIt());
  plug(tweak, "tweak").elementByLogicalIndex(0).child(0).setValue(2.0f);
  EXPECT_FLOAT_EQ(outputOf(shape)->point(0).x, 2.0f);
  MDGModifier deletion;
  deletion.deleteNode(tweak);
  ASSERT_TRUE(deletion.doIt());
  // Deleting the tweak breaks the connection, yet the shape keeps x 2 from its last evaluation.
  // Undo reconnects it.
  EXPECT_FALSE(plug(shape, "inMesh").isConnected());
  EXPECT_FLOAT_EQ(outputOf(shape)->point(0).x, 2.0f);
  ASSERT_TRUE(deletion.undoIt());
  EXPECT_TRUE(plug(shape, "inMesh").isConnected());
}

TEST_F(HistoryTest, PolyTweakUVMovesTheUVsOfItsSet) {
  auto mapped = std::make_shared<loom::mesh::Mesh>(*outputOf(source));
  // Gives the source four UVs, u {0,1,1,0} and v {0,0,1,1}, assigned in order.
  ASSERT_TRUE(mapped->setUvs("", {0.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 1.0f}));
  ASSERT_TRUE(mapped->assignUvs("", {0, 1, 2, 3}));
  ASSERT_TRUE(loom::dg::setShapeGeometry(*loom::dg::nodeOf(source), mapped));

  MDGModifier modifier;
  MObject tweak = modifier.createNode("polyTweakUV");
  modifier.disconnect(plug(source, "outMesh"), plug(shape, "inMesh"));
  modifier.connect(plug(source, "outMesh"), plug(tweak, "inputPolymesh"));
  modifier.connect(plug(tweak, "output"), plug(shape, "inMesh"));
  ASSERT_TRUE(modifier.doIt());
  EXPECT_EQ(outputOf(shape), mapped);  // no tweak yet: the same mesh

  MPlug uv = plug(tweak, "uvTweak").elementByLogicalIndex(2);
  ASSERT_EQ(uv.numChildren(), 2u);
  ASSERT_TRUE(uv.child(0).setValue(0.25f));
  const loom::mesh::UvSet& uvs = outputOf(shape)->uvSet(0);
  // A uvTweak[2] u of 0.25 moves UV 2 from 1 to 1.25. Its v and UV 1 stay as they were.
  EXPECT_FLOAT_EQ(uvs.u[2], 1.25f);
  EXPECT_FLOAT_EQ(uvs.v[2], 1.0f);
  EXPECT_FLOAT_EQ(uvs.u[1], 1.0f);
  // Naming a set that does not exist leaves the tweak nothing to move, so u[2] reads 1 again.
  ASSERT_TRUE(plug(tweak, "uvSetName").setValue(MString("noSuchSet")));
  EXPECT_FLOAT_EQ(outputOf(shape)->uvSet(0).u[2], 1.0f);
}

TEST_F(HistoryTest, WorldMeshFollowsAnEditStoredIntoOutMesh) {
  // What a mesh function set does to a shape with history: the edit is held in outMesh.
  auto edited = std::make_shared<loom::mesh::Mesh>(*outputOf(shape));
  edited->setPoint(0, {0.0f, 0.0f, 9.0f});
  loom::dg::Node& node = *loom::dg::nodeOf(shape);
  const loom::dg::PlugPath out = plug(shape, "outMesh").loomPath();
  // Evaluating first leaves outMesh clean, so the value stored next is read as it is. plugChanged
  // then dirties what depends on outMesh, and worldMesh must return the edited mesh itself.
  loom::dg::evaluate(node, out);
  auto data = std::make_shared<loom::dg::MeshData>();
  data->setMesh(edited);
  node.storage(out, true)->value.data = data;
  loom::dg::plugChanged(node, out);
  EXPECT_EQ(meshIn(plug(shape, "worldMesh").elementByLogicalIndex(0).asMObject()), edited);
}
