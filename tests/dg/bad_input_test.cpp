/*
 * Checks that failures are reported and leave the scene alone. Function sets built on a null
 * object, an attribute or the wrong node type set a failing status and answer empty. Modifier
 * edits naming a deleted node fail, as do bad callback registrations and creations. Out-of-range
 * child, parent, plug element and path operations fail too. The SceneTest fixture supplies the
 * scene and the plug, makeQuad and shapeOf helpers.
 */
#include <maya/MArrayDataHandle.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTransform.h>
#include <maya/MIntArray.h>
#include <maya/MItDag.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlugArray.h>

#include "scene_fixture.h"

// Function sets attached to nothing, or to the wrong kind of object, answer with failures.
using BadInputTest = SceneTest;

TEST_F(BadInputTest, FunctionSetsOnNothingOrTheWrongKindFail) {
  MObject tweak = MFnDependencyNode().create("polyTweak");
  MFnNumericAttribute numeric;
  MObject attr = numeric.create("value", "val", MFnNumericData::kDouble, 0.0);

  // Each check runs on a null object and on an attribute, and neither of them is a node.
  for (const MObject& object : {MObject(), attr}) {
    MStatus status;
    MFnDependencyNode node(object, &status);
    EXPECT_FALSE(status);
    EXPECT_TRUE(node.findPlug("message").isNull());
    node.name(&status);
    EXPECT_FALSE(status);
    EXPECT_FALSE(node.addAttribute(attr));
    MFnDagNode dag(object, &status);
    EXPECT_FALSE(status);
    EXPECT_EQ(dag.childCount(), 0u);
    MDagPath path;
    EXPECT_FALSE(dag.getPath(path));
    MFnTransform transform(object, &status);
    EXPECT_FALSE(status);
    EXPECT_FALSE(transform.setTranslation(MVector(1, 0, 0), MSpace::kWorld));
    EXPECT_FALSE(MDagPath::getAPathTo(object, path));
  }
  MStatus status;
  // A polyTweak is a node, but not a transform, an attribute or array data.
  MFnTransform notATransform(tweak, &status);
  EXPECT_FALSE(status);
  MFnNumericAttribute notAnAttribute(tweak, &status);
  EXPECT_FALSE(status);
  EXPECT_FALSE(notAnAttribute.setKeyable(true));
  MFnIntArrayData notData(tweak, &status);
  EXPECT_FALSE(status);
  EXPECT_EQ(notData.array(&status).length(), 0u);
  EXPECT_FALSE(status);
}

TEST_F(BadInputTest, GraphEditsOnNodesOutOfTheSceneFailAndChangeNothing) {
  MObject a = MFnDependencyNode().create("polyTweak", "a");
  MObject b = MFnDependencyNode().create("polyTweak", "b");
  MDGModifier deletion;
  // b is deleted first, so the edits below name a node that is no longer in the scene.
  deletion.deleteNode(b);
  ASSERT_TRUE(deletion.doIt());

  MDGModifier connect;
  connect.connect(plug(a, "output"), plug(b, "inputPolymesh"));
  EXPECT_FALSE(connect.doIt());
  // The failed connect also leaves a's output unconnected.
  EXPECT_FALSE(plug(a, "output").isConnected());
  MDGModifier rename;
  // A name with a space is refused as soon as it is queued; renaming the deleted b fails only at
  // doIt.
  EXPECT_FALSE(rename.renameNode(a, "no spaces"));
  rename.renameNode(b, "bee");
  EXPECT_FALSE(rename.doIt());
  MStatus renamed;
  MFnDependencyNode(b).setName("bee", false, &renamed);
  EXPECT_FALSE(renamed);
  EXPECT_EQ(loom::dg::Scene::get().findByName("bee"), nullptr);
  MStatus status;
  // A null callback function is refused.
  MNodeMessage::addNodeDirtyPlugCallback(a, nullptr, nullptr, &status);
  EXPECT_FALSE(status);
  MObject null;
  MNodeMessage::addNodeDestroyedCallback(null, [](void*) {}, nullptr, &status);
  EXPECT_FALSE(status);
  EXPECT_FALSE(MFnDagNode().create("noSuchType", MObject::kNullObj, &status).hasFn(MFn::kBase));
  EXPECT_FALSE(status);
  // A parent must be a DAG node, and a polyTweak is not one.
  EXPECT_FALSE(MFnDagNode().create("mesh", a, &status).hasFn(MFn::kBase));  // a DG node is no parent
  EXPECT_FALSE(status);
  // Only a is left, so none of the failed creations added a node.
  EXPECT_EQ(loom::dg::Scene::get().nodes().size(), 1u);
}

TEST_F(BadInputTest, OutOfRangeIndicesAndHandlesFail) {
  MObject quad = makeQuad();
  MStatus status;
  MFnDagNode(quad).child(5, &status);
  EXPECT_FALSE(status);
  MFnDagNode(quad).parent(0, &status);
  EXPECT_FALSE(status);
  MPlug pnts = plug(shapeOf(quad), "pnts");
  // pnts holds no stored elements, so physical index 0 is out of range.
  pnts.elementByPhysicalIndex(0, &status);
  EXPECT_FALSE(status);
  plug(quad, "tx").elementByLogicalIndex(0, &status);  // not an array
  EXPECT_FALSE(status);
  plug(quad, "tx").child(0, &status);
  EXPECT_FALSE(status);
  EXPECT_FALSE(pnts.child(0).setValue(1.0f));  // a child of the whole array names no element
  MDagPath path;
  // A default path has nothing to pop, is invalid and names nothing.
  EXPECT_FALSE(path.pop(1));
  EXPECT_FALSE(path.isValid());
  EXPECT_EQ(path.fullPathName(&status), "");
  EXPECT_FALSE(status);
  // A default array handle has no elements to jump to or read.
  MArrayDataHandle handle;
  EXPECT_FALSE(handle.jumpToElement(0));
  handle.inputValue(&status);
  EXPECT_FALSE(status);
}
