/*
 * Exercises DAG paths, transform matrices and hierarchy edits on a scene that SetUp builds for
 * each test: a group transform holding the quad transform, which holds the mesh shape quadShape.
 * SetUp stores the path to that shape in shapePath. Tests then edit the scene and check the path's
 * names, matrices and validity against it. Deletion, reparenting and instancing are each followed
 * by undo, so the tests also check that undo restores the same objects and paths.
 */
#include <maya/MDagPathArray.h>
#include <maya/MFnTransform.h>
#include <maya/MItDag.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MObjectHandle.h>

#include "scene_fixture.h"

// group -> quad (transform) -> quadShape (mesh)
class DagTest : public SceneTest {
 protected:
  // The shape is renamed so its name is fixed for the path strings the tests compare. addChild
  // must succeed before getAPathTo runs, otherwise the stored path would start at quad instead of
  // group.
  void SetUp() override {
    SceneTest::SetUp();
    group = MFnTransform().create();
    MFnDependencyNode(group).setName("group");
    quad = makeQuad("quad");
    MFnDependencyNode(shapeOf(quad)).setName("quadShape");
    ASSERT_TRUE(MFnDagNode(group).addChild(quad));
    ASSERT_TRUE(MDagPath::getAPathTo(shapeOf(quad), shapePath));
  }
  // shapePath is taken once in SetUp, so later tests can check whether this one stored path
  // survives or dies with each edit.
  MObject group, quad;
  MDagPath shapePath;
};

TEST_F(DagTest, PathsNameTheChainFromTheWorld) {
  EXPECT_EQ(shapePath.fullPathName(), "|group|quad|quadShape");
  EXPECT_EQ(shapePath.partialPathName(), "quadShape");
  EXPECT_EQ(shapePath.length(), 3u);
  EXPECT_TRUE(shapePath.hasFn(MFn::kMesh));
  EXPECT_EQ(shapePath.apiType(), MFn::kMesh);
  // transform() gives the nearest transform above the shape, which is quad rather than group.
  EXPECT_TRUE(shapePath.transform() == quad);

  MDagPath transformPath;
  MDagPath::getAPathTo(quad, transformPath);
  EXPECT_TRUE(transformPath.hasFn(MFn::kMesh));  // through its shape
  // extendToShape steps from the transform down to its single shape, making the path equal
  // shapePath. The pop and push below undo and redo that step.
  ASSERT_TRUE(transformPath.extendToShape());
  EXPECT_TRUE(transformPath == shapePath);
  transformPath.pop();
  EXPECT_EQ(transformPath.fullPathName(), "|group|quad");
  EXPECT_EQ(transformPath.childCount(), 1u);
  EXPECT_TRUE(transformPath.push(shapeOf(quad)));
  EXPECT_TRUE(transformPath == shapePath);
}

TEST_F(DagTest, MatricesComposeDownThePath) {
  MFnTransform(group).setTranslation(MVector(10, 0, 0), MSpace::kTransform);
  MFnTransform(quad).setTranslation(MVector(0, 2, 0), MSpace::kTransform);
  const double scale[3] = {2, 2, 2};
  MFnTransform(group).setScale(scale);
  // Trace: quad moves (1,0,0) to (1,2,0). The group's scale of 2 makes that (2,4,0), and its x
  // translation of 10 gives (12,4,0).
  const MPoint corner = MPoint(1, 0, 0) * shapePath.inclusiveMatrix();
  EXPECT_TRUE(corner.isEquivalent(MPoint(12, 4, 0))) << corner;
  EXPECT_TRUE((corner * shapePath.inclusiveMatrixInverse()).isEquivalent(MPoint(1, 0, 0)));
  // The quad's world position is its local (0,2,0) scaled by 2, plus the group's (10,0,0).
  EXPECT_TRUE(MFnTransform(quad).getTranslation(MSpace::kWorld).isEquivalent(MVector(10, 4, 0)));
  // The shape's parentMatrix follows its transform.
  MObject pm = plug(shapeOf(quad), "parentMatrix").elementByLogicalIndex(0).asMObject();
  EXPECT_TRUE(MFnMatrixData(pm).matrix().isEquivalent(shapePath.inclusiveMatrix()));
  // World-space set goes through the parents.
  MFnTransform(quad).setTranslation(MVector(0, 0, 0), MSpace::kWorld);
  // A world-space set solves back through the group: x is (0 - 10) / 2 = -5 and y is 0 / 2 = 0.
  EXPECT_TRUE(MFnTransform(quad).getTranslation(MSpace::kTransform).isEquivalent(MVector(-5, 0, 0)));
}

TEST_F(DagTest, PathsDieWithDeletionAndReparentingAndComeBackWithUndo) {
  MObjectHandle handle(quad);
  MDGModifier deletion;
  deletion.deleteNode(quad);
  ASSERT_TRUE(deletion.doIt());
  // Deleting the transform invalidates the path, the handle and the shape below it. Undo must
  // bring back the same objects for the stored path and handle to read valid again.
  EXPECT_FALSE(shapePath.isValid());
  EXPECT_FALSE(handle.isValid());
  EXPECT_FALSE(MObjectHandle(shapeOf(quad)).isValid());
  ASSERT_TRUE(deletion.undoIt());
  EXPECT_TRUE(shapePath.isValid());
  EXPECT_TRUE(handle.isValid());

  MDagModifier move;
  move.reparentNode(quad);  // to the world
  ASSERT_TRUE(move.doIt());
  // Reparenting alone invalidates the stored path, while a path taken afterwards shows the new
  // chain from the world.
  EXPECT_FALSE(shapePath.isValid());
  MDagPath fresh;
  MDagPath::getAPathTo(shapeOf(quad), fresh);
  EXPECT_EQ(fresh.fullPathName(), "|quad|quadShape");
  ASSERT_TRUE(move.undoIt());
  EXPECT_TRUE(shapePath.isValid());
}

TEST_F(DagTest, HierarchyEditsRefuseCyclesAndShapesAtTheWorld) {
  // Adding group under its own child would form a cycle, so it is refused. The counts below show
  // that none of the refused edits changed the hierarchy.
  EXPECT_FALSE(MFnDagNode(quad).addChild(group));
  MObject none;
  EXPECT_FALSE(MFnDagNode(group).removeChild(none));
  MObject shape = shapeOf(quad);
  EXPECT_FALSE(MFnDagNode(quad).removeChild(shape));  // a shape cannot stand at the world
  EXPECT_EQ(MFnDagNode(group).childCount(), 1u);
  EXPECT_EQ(MFnDagNode(quad).parentCount(), 1u);
  EXPECT_TRUE(MFnDagNode(quad).parent(0) == group);
}

TEST_F(DagTest, IteratorsWalkTheSceneWithTypeFilters) {
  // polyTweakUV is a dependency node, so it must appear in the dependency-node iteration but not
  // in the DAG walk.
  MFnDependencyNode().create("polyTweakUV");
  std::vector<std::string> walked;
  for (MItDag it; !it.isDone(); it.next()) walked.push_back(it.fullPathName().asChar());
  // The default MItDag walk is depth-first, so each parent is listed before its children.
  EXPECT_EQ(walked, (std::vector<std::string>{"|group", "|group|quad", "|group|quad|quadShape"}));
  int meshes = 0;
  for (MItDag it(MItDag::kDepthFirst, MFn::kMesh); !it.isDone(); it.next()) ++meshes;
  EXPECT_EQ(meshes, 1);
  MItDependencyNodes tweaks(MFn::kPolyTweakUV);
  ASSERT_FALSE(tweaks.isDone());
  EXPECT_STREQ(tweaks.item().apiTypeStr(), "kPolyTweakUV");
  tweaks.next();
  EXPECT_TRUE(tweaks.isDone());
  int transforms = 0;
  for (MItDependencyNodes it(MFn::kTransform); !it.isDone(); it.next()) ++transforms;
  EXPECT_EQ(transforms, 2);
}

TEST_F(DagTest, DuplicateCopiesTheShapeUnderANewTransform) {
  // Duplicating a shape yields a new transform holding a copy of the shape. The copy keeps the
  // four-vertex quad and its bounds up to (1,1,0) but gets its own name.
  MObject copy = MFnDagNode(shapeOf(quad)).duplicate();
  ASSERT_FALSE(copy.isNull());
  EXPECT_TRUE(copy.hasFn(MFn::kTransform));
  MObject copiedShape = MFnDagNode(copy).child(0);
  EXPECT_TRUE(copiedShape.hasFn(MFn::kMesh));
  EXPECT_NE(nameOf(copiedShape), nameOf(shapeOf(quad)));
  EXPECT_EQ(outputOf(copiedShape)->numVertices(), 4);
  MBoundingBox box = MFnDagNode(copiedShape).boundingBox();
  EXPECT_TRUE(box.max().isEquivalent(MPoint(1, 1, 0)));
}

TEST_F(DagTest, RotationFollowsTheRotateOrderAndWorldMeshCarriesTheWorldMatrix) {
  MFnTransform fn(quad);
  // Rotations of 90 degrees about X and Z do not commute, so applying them in XYZ order and then
  // in ZYX order sends (1,0,0) to different points.
  ASSERT_TRUE(fn.setRotation(MEulerRotation(M_PI / 2, 0, M_PI / 2, MEulerRotation::kXYZ)));
  const MPoint xyz = MPoint(1, 0, 0) * fn.transformationMatrix();
  // With false the stored angles stay as they are under the new order, which changes the
  // orientation. The later call with true recomputes them so the orientation is kept.
  ASSERT_TRUE(fn.setRotationOrder(MTransformationMatrix::kZYX, false));
  const MPoint zyx = MPoint(1, 0, 0) * fn.transformationMatrix();
  EXPECT_FALSE(xyz.isEquivalent(zyx, 1e-9));
  // Reordering keeps the orientation.
  ASSERT_TRUE(fn.setRotationOrder(MTransformationMatrix::kXZY, true));
  EXPECT_TRUE((MPoint(1, 0, 0) * fn.transformationMatrix()).isEquivalent(zyx, 1e-9));

  fn.setTranslation(MVector(0, 0, 5), MSpace::kTransform);
  // The world mesh holds the same mesh object as the shape's output, together with the inclusive
  // matrix that now includes the z move of 5.
  MObject world = plug(shapeOf(quad), "worldMesh").elementByLogicalIndex(0).asMObject();
  auto* data = loom::dg::dataAs<loom::dg::MeshData>(world);
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasWorldMatrix);
  EXPECT_TRUE(data->worldMatrix.isEquivalent(shapePath.inclusiveMatrix()));
  EXPECT_EQ(data->mesh(), outputOf(shapeOf(quad)));
}

TEST_F(DagTest, InstancedShapesHaveOnePathAndOneWorldMatrixPerParent) {
  MObject other = MFnTransform().create();
  MFnTransform(other).setTranslation(MVector(0, 0, 7), MSpace::kTransform);
  MObject shape = shapeOf(quad);
  // The third argument adds the shape as an instance while it keeps its first parent, so it ends
  // up with two parents and two paths.
  ASSERT_TRUE(MFnDagNode(other).addChild(shape, MFnDagNode::kNextPos, true));
  EXPECT_TRUE(MFnDagNode(shape).isInstanced());
  EXPECT_EQ(MFnDagNode(shape).parentCount(), 2u);
  MDagPathArray paths;
  ASSERT_TRUE(MDagPath::getAllPathsTo(shape, paths));
  ASSERT_EQ(paths.length(), 2u);
  EXPECT_EQ(paths[0].fullPathName(), "|group|quad|quadShape");
  EXPECT_EQ(paths[1].fullPathName(), "|transform1|quadShape");
  EXPECT_EQ(paths[1].instanceNumber(), 1u);
  MObject second = plug(shape, "worldMatrix").elementByLogicalIndex(1).asMObject();
  // Element 1 of worldMatrix belongs to the second instance. Row 3, column 2 holds that instance's
  // z translation of 7.
  EXPECT_DOUBLE_EQ(MFnMatrixData(second).matrix()(3, 2), 7.0);
  // Deleting one parent leaves the instance under the other.
  MDGModifier deletion;
  deletion.deleteNode(other);
  ASSERT_TRUE(deletion.doIt());
  // Deleting one parent leaves the shape alive under quad and shrinks worldMatrix to one element.
  // Undo brings the second parent back.
  EXPECT_TRUE(MObjectHandle(shape).isValid());
  EXPECT_EQ(MFnDagNode(shape).parentCount(), 1u);
  EXPECT_EQ(plug(shape, "worldMatrix").numElements(), 1u);
  ASSERT_TRUE(deletion.undoIt());
  EXPECT_EQ(MFnDagNode(shape).parentCount(), 2u);
}
