/*
 * Checks the function-set types that nodes of built-in and registered kinds report, including
 * apiType, its string form, hasFn for each kind they include or exclude, and typeName. It also
 * checks that registerNodeType refuses taken names, taken ids and failing initializers, that
 * deregisterNodeType refuses while a node of the type exists, and that distance attributes convert
 * units.
 */
#include <maya/MDistance.h>
#include <maya/MFnUnitAttribute.h>

#include "scene_fixture.h"
#include "test_nodes.h"

using TypesTest = SceneTest;

TEST_F(TypesTest, NodesAnswerTheFunctionSetTypesOfTheirKind) {
  PinLikeLocator::registerOnce();
  Doubler::registerOnce();
  struct Case {
    const char* type;
    bool dag;
    MFn::Type apiType;
    const char* apiTypeStr;
    std::vector<MFn::Type> alsoHas;
    std::vector<MFn::Type> hasNot;
  } cases[] = {
      {"transform", true, MFn::kTransform, "kTransform", {MFn::kDagNode, MFn::kDependencyNode}, {MFn::kShape}},
      {"mesh", true, MFn::kMesh, "kMesh", {MFn::kShape, MFn::kDagNode}, {MFn::kTransform, MFn::kLocator}},
      {"camera", true, MFn::kCamera, "kCamera", {MFn::kShape}, {MFn::kMesh}},
      {"locator", true, MFn::kLocator, "kLocator", {MFn::kShape}, {MFn::kPluginLocatorNode}},
      {"pinLikeLocator", true, MFn::kPluginLocatorNode, "kPluginLocatorNode", {MFn::kLocator, MFn::kShape}, {MFn::kMesh}},
      {"doubler", false, MFn::kPluginDependNode, "kPluginDependNode", {MFn::kDependencyNode}, {MFn::kDagNode}},
      {"polyTweak", false, MFn::kPolyTweak, "kPolyTweak", {MFn::kDependencyNode}, {MFn::kPolyTweakUV}},
      {"polyTweakUV", false, MFn::kPolyTweakUV, "kPolyTweakUV", {MFn::kDependencyNode}, {MFn::kPolyTweak}},
      {"objectSet", false, MFn::kSet, "kSet", {MFn::kDependencyNode}, {MFn::kDagNode}},
  };
  for (const Case& c : cases) {
    MStatus status;
    // DAG types are made through MFnDagNode with no parent; the others through MFnDependencyNode.
    MObject made = c.dag ? MFnDagNode().create(c.type, MObject::kNullObj, &status)
                         : MFnDependencyNode().create(c.type, &status);
    ASSERT_TRUE(status) << c.type;
    // A shape made with no parent comes back as its new transform.
    MObject node = made.hasFn(MFn::kTransform) && std::string(c.type) != "transform" ? shapeOf(made) : made;
    EXPECT_EQ(node.apiType(), c.apiType) << c.type;
    EXPECT_STREQ(node.apiTypeStr(), c.apiTypeStr);
    // Every node has kBase.
    EXPECT_TRUE(node.hasFn(MFn::kBase));
    for (MFn::Type t : c.alsoHas) EXPECT_TRUE(node.hasFn(t)) << c.type << " " << t;
    for (MFn::Type t : c.hasNot) EXPECT_FALSE(node.hasFn(t)) << c.type << " " << t;
    // typeName gives back the name the type was created by.
    EXPECT_EQ(MFnDependencyNode(node).typeName(), c.type);
  }
  MStatus status;
  MFnDependencyNode().create("transform", &status);  // a DAG type needs MFnDagNode
  EXPECT_FALSE(status);
  MFnDependencyNode().create("noSuchType", &status);
  EXPECT_FALSE(status);
}

namespace {

// goodInit assigns these each time it runs, so registering the type again reuses the same globals.
MObject gInput, gOutput;
// This is a plain MPxNode with no compute of its own.
void* makeNode() { return new MPxNode; }
MStatus goodInit() {
  MFnNumericAttribute fn;
  gInput = fn.create("input", "in", MFnNumericData::kFloat, 0.0);
  gOutput = fn.create("output", "out", MFnNumericData::kFloat, 0.0);
  MPxNode::addAttribute(gInput);
  MPxNode::addAttribute(gOutput);
  // The statuses of both addAttribute calls are ignored; only the attributeAffects result is
  // returned.
  return MPxNode::attributeAffects(gInput, gOutput);
}
MStatus failingInit() { return MS::kFailure; }
MStatus clashingInit() {
  MFnNumericAttribute fn;
  // "message" is every node's own attribute: the name is taken.
  return MPxNode::addAttribute(fn.create("message", "xx", MFnNumericData::kFloat, 0.0));
}

}  // namespace

TEST_F(TypesTest, RegistrationRefusesTakenNamesAndIdsAndFailingInitializers) {
  using loom::dg::deregisterNodeType;
  using loom::dg::registerNodeType;
  const MTypeId id(0x7F0001), other(0x7F0002);
  ASSERT_TRUE(registerNodeType("scratchNode", id, makeNode, goodInit, MPxNode::kDependNode, nullptr));
  // The name is already taken, even with a new id.
  EXPECT_FALSE(registerNodeType("scratchNode", other, makeNode, goodInit, MPxNode::kDependNode, nullptr));
  // The id is already taken, even with a new name.
  EXPECT_FALSE(registerNodeType("otherName", id, makeNode, goodInit, MPxNode::kDependNode, nullptr));
  EXPECT_FALSE(registerNodeType("failing", other, makeNode, failingInit, MPxNode::kDependNode, nullptr));
  EXPECT_FALSE(registerNodeType("clashing", other, makeNode, clashingInit, MPxNode::kDependNode, nullptr));
  // A type whose initializer failed is left unregistered.
  EXPECT_EQ(loom::dg::TypeRegistry::instance().find("failing"), nullptr);
  EXPECT_FALSE(MPxNode::addAttribute(gInput));  // outside an initializer

  {
    // The node is created by type id rather than by name.
    MObject node = MFnDependencyNode().create(id);
    EXPECT_TRUE(MFnDependencyNode(node).hasAttribute("out"));
    EXPECT_FALSE(deregisterNodeType(id));  // a node of it exists
    // Resetting the scene deletes the node, which lets the type be deregistered below.
    loom::dg::resetScene();
  }
  EXPECT_TRUE(deregisterNodeType(id));
  // A second deregistration fails because the id is no longer registered.
  EXPECT_FALSE(deregisterNodeType(id));
  // Registered again (a plug-in reloaded), with the same attribute objects.
  EXPECT_TRUE(registerNodeType("scratchNode", id, makeNode, goodInit, MPxNode::kDependNode, nullptr));
  EXPECT_TRUE(deregisterNodeType(id));
}

TEST_F(TypesTest, DistanceAttributesReadInCentimetres) {
  // polyTweak serves only as a node to hold the dynamic attribute.
  MObject node = MFnDependencyNode().create("polyTweak");
  MFnUnitAttribute unit;
  MObject length = unit.create("reach", "rch", MFnUnitAttribute::kDistance, 1.0);
  ASSERT_TRUE(MFnDependencyNode(node).addAttribute(length));
  MPlug reach = plug(node, "rch");
  MDistance twoMetres(2.0, MDistance::kMeters);
  EXPECT_TRUE(reach.setValue(twoMetres));
  // 2 metres is stored and read as 200 centimetres, and 2000 millimetres.
  EXPECT_DOUBLE_EQ(reach.asDouble(), 200.0);
  EXPECT_DOUBLE_EQ(reach.asMDistance().asMillimeters(), 2000.0);
}
