/*
 * Checks how plugs on doubler nodes are found, named, read, written and connected, and how they
 * behave when the write, the plug or the node is invalid. SceneTest gives each test an empty
 * scene, and SetUp then adds three doubler nodes named a, b and c. The expected plug names such as
 * "a.input" rely on those node names. Connections are always made through an MDGModifier, and the
 * test checks the result of doIt.
 */
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MFnStringData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MIntArray.h>
#include <maya/MPlugArray.h>

#include "scene_fixture.h"
#include "test_nodes.h"

class PlugTest : public SceneTest {
 protected:
  // The base SetUp has to run first because it clears the scene. The doubler type has to be
  // registered before create can build nodes of it.
  void SetUp() override {
    SceneTest::SetUp();
    Doubler::registerOnce();
    a = MFnDependencyNode().create("doubler", "a");
    b = MFnDependencyNode().create("doubler", "b");
    c = MFnDependencyNode().create("doubler", "c");
  }
  MObject a, b, c;
};

TEST_F(PlugTest, FindPlugTakesLongAndShortNames) {
  MFnDependencyNode fn(a);
  // Each long name is followed by its short name. message and nodeState are not declared by
  // Doubler, so they come from every node's own attributes.
  for (const char* name : {"input", "in", "output", "out", "message", "msg", "nodeState", "nds"}) {
    MStatus status;
    MPlug p = fn.findPlug(name, &status);
    EXPECT_TRUE(status) << name;
    EXPECT_FALSE(p.isNull()) << name;
  }
  MStatus status;
  EXPECT_TRUE(fn.findPlug("noSuchAttribute", &status).isNull());
  EXPECT_FALSE(status);
  // partialName with no arguments gives the short attribute name, while name gives the node name
  // and the long attribute name.
  EXPECT_EQ(fn.findPlug("in").partialName(), "in");
  EXPECT_EQ(fn.findPlug("in").name(), "a.input");
}

TEST_F(PlugTest, NamesOfCompoundChildrenLeaveOutTheirParentButKeepElements) {
  MObject transform = MFnDagNode().create("transform", "pCube1");
  MFnDependencyNode fn(transform);
  // A compound child's name is only its own long name, with no "translate." in front of it.
  EXPECT_EQ(fn.findPlug("translate").child(0).name(), "pCube1.translateX");
  EXPECT_EQ(fn.findPlug("tz").name(), "pCube1.translateZ");
  EXPECT_EQ(fn.findPlug("translate").name(), "pCube1.translate");

  MObject shape = MFnDagNode().create("mesh", "shape1", transform);
  // Asking for logical index 3 gives element 3 of pnts even though no element had been written
  // there.
  MPlug element = MFnDependencyNode(shape).findPlug("pnts").elementByLogicalIndex(3);
  EXPECT_EQ(element.name(), "shape1.pnts[3]");
  EXPECT_EQ(element.child(0).name(), "shape1.pnts[3].pntx");
}

TEST_F(PlugTest, ValuesOfEveryKindRoundTrip) {
  MFnDependencyNode fn(a);
  MFnNumericAttribute numeric;
  // A boolean default of 1 reads back as true.
  MObject flag = numeric.create("flag", "fl", MFnNumericData::kBoolean, 1);
  MObject count = numeric.create("count", "cn", MFnNumericData::kInt, 7);
  // A k3Float attribute is a compound with three float children, so it can be read whole as
  // numeric data or one child at a time.
  MObject point = numeric.create("point", "po", MFnNumericData::k3Float, 0.0);
  MFnTypedAttribute typed;
  MObject label = typed.create("label", "lb", MFnData::kString);
  MObject ids = typed.create("ids", "ids", MFnData::kIntArray);
  MFnUnitAttribute unit;
  MObject length = unit.create("length", "len", MFnUnitAttribute::kDistance, 2.5);
  for (const MObject& attr : {flag, count, point, label, ids, length}) ASSERT_TRUE(fn.addAttribute(attr));

  // Defaults first.
  EXPECT_TRUE(fn.findPlug("flag").asBool());
  EXPECT_EQ(fn.findPlug("count").asInt(), 7);
  EXPECT_DOUBLE_EQ(fn.findPlug("len").asDouble(), 2.5);
  // A typed int-array attribute created without a default holds no data. getValue still succeeds,
  // but the object it returns is null.
  MObject never;
  EXPECT_TRUE(fn.findPlug("ids").getValue(never));
  EXPECT_TRUE(never.isNull());

  EXPECT_TRUE(fn.findPlug("flag").setValue(false));
  EXPECT_TRUE(fn.findPlug("count").setValue(-3));
  EXPECT_TRUE(fn.findPlug("label").setValue(MString("hello")));
  MFnNumericData numericData;
  MObject p = numericData.create(MFnNumericData::k3Float);
  numericData.setData(1.0f, 2.0f, 3.0f);
  EXPECT_TRUE(fn.findPlug("point").setValue(p));
  MIntArray values;
  values.append(4);
  values.append(9);
  MObject data = MFnIntArrayData().create(values);
  EXPECT_TRUE(fn.findPlug("ids").setValue(data));

  EXPECT_FALSE(fn.findPlug("flag").asBool());
  EXPECT_EQ(fn.findPlug("count").asInt(), -3);
  EXPECT_EQ(fn.findPlug("label").asString(), "hello");
  float x = 0, y = 0, z = 0;
  EXPECT_TRUE(MFnNumericData(fn.findPlug("point").asMObject()).getData(x, y, z));
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(z, 3.0f);
  // Child 1 is the second component, so it reads 2.0 from the (1, 2, 3) written above.
  EXPECT_EQ(fn.findPlug("point").child(1).asFloat(), 2.0f);
  MFnIntArrayData read(fn.findPlug("ids").asMObject());
  ASSERT_EQ(read.length(), 2u);
  EXPECT_EQ(read[1], 9);
  // The array handed out is a copy: changing it leaves the plug alone.
  read.array()[1] = 100;
  // The plug still holds 9, not the 100 written into the copy.
  EXPECT_EQ(MFnIntArrayData(fn.findPlug("ids").asMObject())[1], 9);
}

TEST_F(PlugTest, WrongKindsNullPlugsAndDeletedNodesFailWithoutChangingAnything) {
  MFnDependencyNode fn(a);
  // input is a numeric double, so a string is refused.
  EXPECT_FALSE(fn.findPlug("in").setValue(MString("text")));
  MObject points = MFnPointArrayData().create();
  EXPECT_FALSE(fn.findPlug("aa").setValue(points));  // accepts int arrays only
  EXPECT_FALSE(fn.findPlug("out").setValue(1.0));  // not writable
  MPlug null;
  EXPECT_FALSE(null.setValue(1.0));
  MStatus status;
  // The double that comes back is ignored; only the status is checked.
  null.asDouble(MDGContext::fsNormal, &status);
  EXPECT_FALSE(status);

  // This plug is taken before the node is deleted and is used again after the undo.
  MPlug in = fn.findPlug("in");
  ASSERT_TRUE(in.setValue(5.0));
  MDGModifier modifier;
  modifier.deleteNode(a);
  ASSERT_TRUE(modifier.doIt());
  // Once the node is deleted, both writes and reads through the old plug fail.
  EXPECT_FALSE(in.setValue(6.0));
  in.asDouble(MDGContext::fsNormal, &status);
  EXPECT_FALSE(status);
  modifier.undoIt();
  // The undo brings the node back with the 5.0 set before deletion, and the refused 6.0 has left
  // nothing behind.
  EXPECT_DOUBLE_EQ(in.asDouble(), 5.0);
}

TEST_F(PlugTest, ConnectionsAreTypeCheckedAndOneInputPerDestination) {
  MDGModifier modifier;
  ASSERT_TRUE(modifier.connect(plug(a, "out"), plug(b, "in")));
  ASSERT_TRUE(modifier.doIt());

  struct Case {
    const char* src;
    const char* dst;
  } refused[] = {
      {"out", "in"},  // b.in already has an input
      {"msg", "in"},  // a message feeds only messages
      {"out", "lk"},
      {"in", "out"},  // b.out is not writable
  };
  for (const Case& r : refused) {
    // Each attempt uses its own modifier, so one refused connection cannot affect the next.
    MDGModifier attempt;
    attempt.connect(plug(c, r.src), plug(b, r.dst));
    EXPECT_FALSE(attempt.doIt()) << r.src << " -> " << r.dst;
  }
  MDGModifier messages;
  // Message to message is the one pairing accepted here: c.msg feeds b.lk.
  messages.connect(plug(c, "msg"), plug(b, "lk"));
  EXPECT_TRUE(messages.doIt());
}

TEST_F(PlugTest, ConnectedToListsTheSourceThenDestinationsInConnectionOrder) {
  MDGModifier modifier;
  modifier.connect(plug(a, "out"), plug(b, "in"));
  modifier.connect(plug(b, "out"), plug(c, "in"));
  // d is created at once, outside the modifier, so it already exists when the queued connections
  // run.
  MObject d = MFnDependencyNode().create("doubler", "d");
  modifier.connect(plug(b, "out"), plug(d, "in"));
  ASSERT_TRUE(modifier.doIt());

  MPlugArray sources;
  // With asDst true and asSrc false, connectedTo gives the plugs that feed b.in.
  EXPECT_TRUE(plug(b, "in").connectedTo(sources, true, false));
  ASSERT_EQ(sources.length(), 1u);
  EXPECT_EQ(sources[0].name(), "a.output");
  MPlugArray destinations;
  plug(b, "out").connectedTo(destinations, false, true);
  ASSERT_EQ(destinations.length(), 2u);
  // c was connected before d, so c comes first.
  EXPECT_EQ(destinations[0].name(), "c.input");
  EXPECT_EQ(destinations[1].name(), "d.input");
  EXPECT_TRUE(plug(b, "in").isConnected());
  // a.out is a source, but that does not make a.in connected.
  EXPECT_FALSE(plug(a, "in").isConnected());
}

TEST_F(PlugTest, GenericSourcesFeedTypedDestinations) {
  MFnTypedAttribute typed;
  MObject ids = typed.create("ids", "ids", MFnData::kIntArray);
  ASSERT_TRUE(MFnDependencyNode(b).addAttribute(ids));
  // This is three elements, each equal to 5, which arrive at b.ids through the generic aa.
  MIntArray values(3, 5);
  MObject data = MFnIntArrayData().create(values);
  ASSERT_TRUE(plug(a, "aa").setValue(data));
  MDGModifier modifier;
  modifier.connect(plug(a, "aa"), plug(b, "ids"));
  ASSERT_TRUE(modifier.doIt());
  EXPECT_EQ(MFnIntArrayData(plug(b, "ids").asMObject()).length(), 3u);
}

TEST_F(PlugTest, DestinationKeepsItsLastValueAfterDisconnection) {
  // While connected, b.in would read 2 × 3 = 6.
  plug(a, "in").setValue(3.0);
  MDGModifier modifier;
  modifier.connect(plug(a, "out"), plug(b, "in"));
  ASSERT_TRUE(modifier.doIt());
  plug(a, "in").setValue(4.0);  // b.in is dirty, never read: disconnecting must still settle it
  MDGModifier undo;
  undo.disconnect(plug(a, "out"), plug(b, "in"));
  ASSERT_TRUE(undo.doIt());
  // a.in was 4 when the connection was broken, so b.in keeps a.out's 2 × 4 = 8.
  EXPECT_DOUBLE_EQ(plug(b, "in").asDouble(), 8.0);
  // Once disconnected, b.in can be written by hand again.
  EXPECT_TRUE(plug(b, "in").setValue(1.0));
}

TEST_F(PlugTest, RemovingADynamicAttributeBreaksItsConnections) {
  MFnTypedAttribute typed;
  MObject ids = typed.create("pinned", "pin", MFnData::kIntArray);
  MFnDependencyNode fn(b);
  ASSERT_TRUE(fn.addAttribute(ids));
  EXPECT_FALSE(fn.addAttribute(ids));  // already held
  MDGModifier modifier;
  modifier.connect(plug(a, "aa"), fn.findPlug("pin"));
  ASSERT_TRUE(modifier.doIt());
  ASSERT_TRUE(plug(a, "aa").isConnected());
  // Removing the attribute also removes the connection that fed it.
  ASSERT_TRUE(fn.removeAttribute(ids));
  EXPECT_FALSE(plug(a, "aa").isConnected());
  EXPECT_FALSE(fn.hasAttribute("pinned"));
}

TEST_F(PlugTest, ArrayElementsHaveLogicalAndPhysicalIndices) {
  MFnNumericAttribute numeric;
  MObject weights = numeric.create("weights", "w", MFnNumericData::kDouble, 0.0);
  numeric.setArray(true);
  MFnDependencyNode fn(a);
  ASSERT_TRUE(fn.addAttribute(weights));
  MPlug array = fn.findPlug("w");
  EXPECT_TRUE(array.isArray());
  // Elements are created at logical indices 7, 2 and 40 with values 10.5, 3 and 60.
  for (unsigned index : {7u, 2u, 40u}) array.elementByLogicalIndex(index).setValue(index * 1.5);
  ASSERT_EQ(array.numElements(), 3u);
  // Physical order follows the sorted logical indices, not the order in which the elements were
  // written.
  const unsigned expected[] = {2, 7, 40};
  for (unsigned i = 0; i < 3; ++i) {
    MPlug element = array.elementByPhysicalIndex(i);
    EXPECT_TRUE(element.isElement());
    EXPECT_EQ(element.logicalIndex(), expected[i]);
    EXPECT_DOUBLE_EQ(element.asDouble(), expected[i] * 1.5);
  }
  MStatus status;
  // With three elements, physical index 3 is one past the end.
  array.elementByPhysicalIndex(3, &status);
  EXPECT_FALSE(status);
  EXPECT_EQ(array.elementByLogicalIndex(7).name(), "a.weights[7]");
}

TEST_F(PlugTest, MatrixAttributesDefaultToIdentity) {
  MObject transform = MFnDagNode().create("transform");
  // worldMatrix is an array, so its element 0 is read.
  MObject value = plug(transform, "worldMatrix").elementByLogicalIndex(0).asMObject();
  EXPECT_TRUE(MFnMatrixData(value).matrix().isEquivalent(MMatrix()));
}
