/*
 * Tests MDGModifier and MDagModifier. Queued edits take effect only on doIt, and undoIt takes back
 * everything run so far. A failing edit stops doIt partway, and queued command strings run through
 * the hook set by setCommandHook. count() reads how many nodes the scene holds, which shows
 * whether queued creations have run.
 */
#include <vector>

#include <maya/MFnNumericAttribute.h>

#include "dg/command_hook.h"
#include "scene_fixture.h"
#include "test_nodes.h"

class ModifierTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Doubler::registerOnce();
    PinLikeLocator::registerOnce();
  }
  void TearDown() override {
    // The hook is global, so each test clears it before the scene is torn down.
    loom::dg::setCommandHook(nullptr);
    SceneTest::TearDown();
  }
  static int count() { return static_cast<int>(loom::dg::Scene::get().nodes().size()); }
};

TEST_F(ModifierTest, NodesJoinTheSceneOnDoItAndLeaveOnUndoIt) {
  MDagModifier modifier;
  MStatus status;
  MObject transform = modifier.createNode(MTypeId(PinLikeLocator::kId), MObject::kNullObj, &status);
  ASSERT_TRUE(status);
  EXPECT_TRUE(transform.hasFn(MFn::kTransform));
  EXPECT_FALSE(MObjectHandle(transform).isValid());  // not in the scene yet
  EXPECT_EQ(count(), 0);
  ASSERT_TRUE(modifier.doIt());
  // Two nodes, because a locator type created through MDagModifier brings its transform along.
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(MObjectHandle(transform).isValid());
  ASSERT_TRUE(modifier.undoIt());
  EXPECT_EQ(count(), 0);
  ASSERT_TRUE(modifier.doIt());  // redo
  EXPECT_EQ(count(), 2);
  // Redo restores the same node under the same name instead of numbering a new one.
  EXPECT_EQ(nameOf(transform), "pinLikeLocator1");
}

TEST_F(ModifierTest, DoItRunsOnlyWhatWasQueuedSinceTheLastDoIt) {
  MDGModifier modifier;
  MObject a = modifier.createNode("doubler");
  ASSERT_TRUE(modifier.doIt());
  // Each doIt runs only the edits queued since the previous one. The undoIt below still takes back
  // all three batches, leaving no nodes.
  ASSERT_TRUE(modifier.renameNode(a, "first"));
  ASSERT_TRUE(modifier.doIt());
  EXPECT_EQ(nameOf(a), "first");
  MObject b = modifier.createNode("doubler");
  modifier.renameNode(b, "first");  // taken: gets a number
  ASSERT_TRUE(modifier.doIt());
  EXPECT_EQ(nameOf(b), "first1");
  EXPECT_EQ(count(), 2);
  ASSERT_TRUE(modifier.undoIt());
  EXPECT_EQ(count(), 0);
}

TEST_F(ModifierTest, FailingEditStopsDoItAndUndoItTakesBackWhatRan) {
  MDGModifier modifier;
  MObject a = modifier.createNode("doubler");
  MObject b = modifier.createNode("doubler");
  modifier.connect(plug(a, "out"), plug(b, "in"));
  modifier.connect(plug(a, "out"), plug(b, "in"));  // second input onto b.in: refused when it runs
  // doIt fails at the second connect. The two creations and the first connect that ran before it
  // stay in place until undoIt.
  EXPECT_FALSE(modifier.doIt());
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(plug(b, "in").isConnected());
  ASSERT_TRUE(modifier.undoIt());
  EXPECT_EQ(count(), 0);
}

TEST_F(ModifierTest, PlugValuesAttributesAndReparentingUndo) {
  MObject node = MFnDependencyNode().create("doubler");
  MObject parentA = MFnDagNode().create("transform");
  MObject parentB = MFnDagNode().create("transform");
  MObject child = MFnDagNode().create("transform", parentA);
  plug(node, "in").setValue(2.0);
  MFnNumericAttribute numeric;
  MObject extra = numeric.create("extra", "ex", MFnNumericData::kInt, 3);

  MDagModifier modifier;
  // One doIt applies a plug value, an added attribute and a reparent. Undo must restore 2 with its
  // doubled 4, remove extra and put child back under parentA.
  modifier.newPlugValueDouble(plug(node, "in"), 9.0);
  modifier.addAttribute(node, extra);
  modifier.reparentNode(child, parentB);
  ASSERT_TRUE(modifier.doIt());
  EXPECT_DOUBLE_EQ(plug(node, "in").asDouble(), 9.0);
  EXPECT_DOUBLE_EQ(plug(node, "out").asDouble(), 18.0);
  EXPECT_EQ(plug(node, "ex").asInt(), 3);
  EXPECT_TRUE(MFnDagNode(child).parent(0) == parentB);

  ASSERT_TRUE(modifier.undoIt());
  EXPECT_DOUBLE_EQ(plug(node, "in").asDouble(), 2.0);
  EXPECT_DOUBLE_EQ(plug(node, "out").asDouble(), 4.0);
  EXPECT_FALSE(MFnDependencyNode(node).hasAttribute("extra"));
  EXPECT_TRUE(MFnDagNode(child).parent(0) == parentA);
  ASSERT_TRUE(modifier.doIt());
  EXPECT_TRUE(MFnDependencyNode(node).hasAttribute("extra"));
}

TEST_F(ModifierTest, CommandsRunInQueueOrderThroughTheHook) {
  std::vector<std::string> log;
  MDGModifier modifier;
  // With no hook installed a command succeeds and does nothing.
  modifier.commandToExecute("select -cl");
  ASSERT_TRUE(modifier.doIt());
  loom::dg::setCommandHook([&](const std::string& command) {
    // The hook logs the node count as each command runs: one node at first, two at second. This
    // shows commands interleave with creations in queue order. select -cl ran in an earlier doIt,
    // so it is not logged.
    log.push_back(command + " nodes=" + std::to_string(count()));
    return MStatus(MS::kSuccess);
  });
  modifier.createNode("doubler");
  modifier.commandToExecute("first");
  modifier.createNode("doubler");
  modifier.commandToExecute("second");
  ASSERT_TRUE(modifier.doIt());
  EXPECT_EQ(log, (std::vector<std::string>{"first nodes=1", "second nodes=2"}));
  loom::dg::setCommandHook([](const std::string&) { return MStatus(MS::kFailure); });
  modifier.commandToExecute("broken");
  // A hook that fails makes doIt fail.
  EXPECT_FALSE(modifier.doIt());
}

TEST_F(ModifierTest, DagModifierCreatesDependencyTypesToo) {
  MDagModifier dag;
  MObject tweak = dag.createNode(MTypeId(Doubler::kId));
  MObject locator = dag.createNode(MTypeId(PinLikeLocator::kId));
  ASSERT_TRUE(dag.doIt());
  // MDagModifier creates a dependency type as a plain dependency node, and a locator type together
  // with its transform. MDGModifier refuses the DAG type through the status as soon as it is
  // queued.
  EXPECT_TRUE(tweak.hasFn(MFn::kPluginDependNode));
  EXPECT_TRUE(locator.hasFn(MFn::kTransform));
  // The plain modifier refuses DAG types.
  MDGModifier dg;
  MStatus status;
  dg.createNode(MTypeId(PinLikeLocator::kId), &status);
  EXPECT_FALSE(status);
}

// Removing an array element takes its value with it (it reads as never set), undo puts it back; an element
// never set is no error, a connected one is refused.
TEST_F(ModifierTest, RemoveMultiInstanceDropsAnElementAndUndoBringsItBack) {
  MObject node = MFnDependencyNode().create("doubler");
  MObject source = MFnDependencyNode().create("doubler");
  MFnNumericAttribute numeric;
  MObject list = numeric.create("list", "li", MFnNumericData::kDouble, 0.0);
  numeric.setArray(true);
  ASSERT_TRUE(MFnDependencyNode(node).addAttribute(list));
  MPlug array = plug(node, "list");
  // Elements 0 and 3 hold values and element 5 is connected, so those three indices exist.
  array.elementByLogicalIndex(0).setValue(1.5);
  array.elementByLogicalIndex(3).setValue(-2.25);
  MDGModifier wiring;
  wiring.connect(plug(source, "out"), array.elementByLogicalIndex(5));
  ASSERT_TRUE(wiring.doIt());
  const auto indices = [&array] {
    MIntArray found;
    array.getExistingArrayAttributeIndices(found);
    std::vector<int> out;
    for (unsigned int i = 0; i < found.length(); ++i) out.push_back(found[i]);
    return out;
  };
  ASSERT_EQ(indices(), (std::vector<int>{0, 3, 5}));

  MDGModifier modifier;
  ASSERT_TRUE(modifier.removeMultiInstance(array.elementByLogicalIndex(3), false));
  // Index 7 was never set, which is no error.
  ASSERT_TRUE(modifier.removeMultiInstance(array.elementByLogicalIndex(7), false));
  ASSERT_TRUE(modifier.doIt());
  EXPECT_EQ(indices(), (std::vector<int>{0, 5}));
  ASSERT_TRUE(modifier.undoIt());
  EXPECT_EQ(indices(), (std::vector<int>{0, 3, 5}));
  // Undo brings element 3 back with its old value.
  EXPECT_DOUBLE_EQ(array.elementByLogicalIndex(3).asDouble(), -2.25);

  MDGModifier connected;
  connected.removeMultiInstance(array.elementByLogicalIndex(5), false);
  // The connected element is refused when doIt runs, and nothing is removed.
  EXPECT_FALSE(connected.doIt());
  EXPECT_EQ(indices(), (std::vector<int>{0, 3, 5}));
  EXPECT_FALSE(modifier.removeMultiInstance(plug(node, "list"), false));  // the whole array is no element
}
