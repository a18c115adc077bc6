/*
 * Checks lazy dependency-graph evaluation. Reading an output runs compute only while it is dirty,
 * and writes spread dirt through connections and attribute affects. Dirty-plug callbacks see that
 * dirt as it spreads. The fixture registers the test node types and zeroes their static counters
 * before each test, so the compute counts below start from zero. Doubler and Relay chains give
 * simple numbers to trace, and PinLikeLocator shows a locator driving a mesh's visibility.
 * SelfWiring checks when postConstructor runs relative to a modifier's doIt.
 */
#include <maya/MFnIntArrayData.h>
#include <maya/MIntArray.h>
#include <maya/MNodeMessage.h>

#include <functional>

#include "scene_fixture.h"
#include "test_nodes.h"

class EvaluationTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    PinLikeLocator::registerOnce();
    Doubler::registerOnce();
    // The counters and the status compute returns are static, so they would carry over between
    // tests without this reset.
    PinLikeLocator::computes = 0;
    PinLikeLocator::answer = MS::kSuccess;
    Doubler::computes = 0;
  }
};

TEST_F(EvaluationTest, ReadingAMeshVisibilityRunsTheLocatorDrivingIt) {
  MObject quad = makeQuad();
  MObject shape = shapeOf(quad);
  MDagModifier modifier;
  MObject locatorTransform = modifier.createNode(MTypeId(PinLikeLocator::kId), MObject::kNullObj);
  ASSERT_TRUE(modifier.doIt());
  MObject locator = shapeOf(locatorTransform);
  ASSERT_TRUE(locator.hasFn(MFn::kPluginLocatorNode));
  ASSERT_TRUE(locator.hasFn(MFn::kLocator));
  EXPECT_EQ(nameOf(locatorTransform), "pinLikeLocator1");
  EXPECT_EQ(nameOf(locator), "pinLikeLocatorShape1");

  MDGModifier wiring;
  // The locator reads the mesh and its first world matrix and drives the mesh's visibility, so
  // reading visibility pulls on the locator.
  wiring.connect(plug(shape, "outMesh"), plug(locator, "mIm"));
  wiring.connect(plug(shape, "worldMatrix").elementByLogicalIndex(0), plug(locator, "mIwmtx"));
  wiring.connect(plug(locator, "mOpos"), plug(shape, "visibility"));
  ASSERT_TRUE(wiring.doIt());

  EXPECT_TRUE(plug(shape, "visibility").asBool());  // the output was never written: it keeps its default
  // This was the first read, so exactly one compute ran, and with parr never set the locator saw
  // no ids.
  EXPECT_EQ(PinLikeLocator::computes, 1);
  EXPECT_EQ(PinLikeLocator::lastIdCount, 0);
  plug(shape, "visibility").asBool();
  EXPECT_EQ(PinLikeLocator::computes, 1);  // clean: no second compute

  MIntArray ids;
  ids.append(3);
  ids.append(1);
  MObject idData = MFnIntArrayData().create(ids);
  // Writing parr dirties the locator's output, so the next visibility read computes again and sees
  // the two ids 3 and 1.
  ASSERT_TRUE(plug(locator, "parr").setValue(idData));
  plug(shape, "visibility").asBool();
  EXPECT_EQ(PinLikeLocator::computes, 2);
  EXPECT_EQ(PinLikeLocator::lastIdCount, 2);

  // Moving the mesh's transform reaches the locator through worldMatrix.
  ASSERT_TRUE(plug(quad, "tx").setValue(2.0));
  plug(shape, "visibility").asBool();
  // The third compute shows the tx change travelled from the transform through worldMatrix into
  // mIwmtx.
  EXPECT_EQ(PinLikeLocator::computes, 3);
}

TEST_F(EvaluationTest, UnknownParameterKeepsTheStoredValue) {
  MDagModifier modifier;
  MObject transform = modifier.createNode(MTypeId(PinLikeLocator::kId), MObject::kNullObj);
  ASSERT_TRUE(modifier.doIt());
  MObject locator = shapeOf(transform);
  // mOpos is set by hand. When compute answers kUnknownParameter the graph keeps this stored 0
  // instead of replacing it, although compute still ran once.
  ASSERT_TRUE(plug(locator, "mOpos").setValue(0));
  PinLikeLocator::answer = MS::kUnknownParameter;
  MIntArray ids(1, 0);
  MObject idData = MFnIntArrayData().create(ids);
  plug(locator, "parr").setValue(idData);
  EXPECT_EQ(plug(locator, "mOpos").asInt(), 0);
  EXPECT_EQ(PinLikeLocator::computes, 1);
}

TEST_F(EvaluationTest, DirtinessFlowsThroughConnectionsAndAffects) {
  MObject a = MFnDependencyNode().create("doubler", "a");
  MObject b = MFnDependencyNode().create("doubler", "b");
  MDGModifier modifier;
  modifier.connect(plug(a, "out"), plug(b, "in"));
  ASSERT_TRUE(modifier.doIt());
  // Trace: a.in 1.5 doubles to a.out 3, which feeds b.in and doubles to b.out 6. That is one
  // compute per node, 2 in all. The second read finds both clean.
  plug(a, "in").setValue(1.5);
  EXPECT_DOUBLE_EQ(plug(b, "out").asDouble(), 6.0);
  EXPECT_EQ(Doubler::computes, 2);
  EXPECT_DOUBLE_EQ(plug(b, "out").asDouble(), 6.0);
  EXPECT_EQ(Doubler::computes, 2);
  plug(a, "in").setValue(-1.0);
  // -1 gives -2 and then -4, two more computes for 4 in all.
  EXPECT_DOUBLE_EQ(plug(b, "out").asDouble(), -4.0);
  EXPECT_EQ(Doubler::computes, 4);
}

// Dirt stops at a plug that is dirty already only while nothing below it has been cleaned since it spread
// from there: each case ends by reading what its last write must reach.
TEST_F(EvaluationTest, DirtStopsAtDirtyPlugsOnlyWhileEverythingBelowStaysDirty) {
  // The expected values follow from each relay outputting its input plus one. With a.in at its
  // default the chain reads 3 at c.out, and a.in 2 gives 3, 4, 5.
  Relay::registerOnce();
  struct Chain {
    MObject a, b, c;
    int dirtyOnC = 0;
    double readInCallback = -1.0;
  };
  // An ASSERT inside this void lambda ends only the lambda, not the test.
  auto set = [](const MObject& node, const char* name, double v) { ASSERT_TRUE(plug(node, name).setValue(v)); };
  auto value = [](const MObject& node, const char* name) { return plug(node, name).asDouble(); };
  struct Case {
    const char* name;
    std::function<double(Chain&)> run;
    double expected;
  };
  const Case cases[] = {
      {"writes in a row, then one read",
       [&](Chain& k) {
         set(k.a, "in", 1.0);
         set(k.a, "in", 2.0);
         return value(k.c, "out");
       },
       5.0},
      {"a read between two writes",
       [&](Chain& k) {
         set(k.a, "in", 1.0);
         // The read cleans the chain at 4, so the next write must spread dirt again instead of
         // stopping at plugs that were dirty earlier.
         EXPECT_EQ(value(k.c, "out"), 4.0);
         set(k.a, "in", 2.0);
         return value(k.c, "out");
       },
       5.0},
      {"an output below dirty plugs set by hand, then its input changed",
       [&](Chain& k) {
         set(k.a, "in", 1.0);
         set(k.b, "out", 100.0);
         set(k.a, "in", 2.0);
         // Setting b.out by hand stores 100 below plugs that are still dirty. The later write to
         // a.in must still reach through it to give 5.
         return value(k.c, "out");
       },
       5.0},
      {"a dirty callback that reads while the dirt spreads",
       [&](Chain& k) {
         // The callback reads c.out while dirt from the second write is still spreading, and it
         // must already get that write's 5.
         MNodeMessage::addNodeDirtyPlugCallback(
             k.c,
             [](MObject& node, MPlug&, void* self) {
               static_cast<Chain*>(self)->readInCallback = plug(node, "out").asDouble();
             },
             &k);
         set(k.a, "in", 1.0);
         set(k.a, "in", 2.0);
         EXPECT_EQ(k.readInCallback, 5.0);
         return value(k.c, "out");
       },
       5.0},
      {"a connection made after the dirt spread",
       [&](Chain& k) {
         set(k.a, "in", 1.0);
         // d is wired after the first write dirtied the chain. The second write must still reach
         // it, so d.out is c.out 5 plus one, 6.
         MObject d = MFnDependencyNode().create("relay", "d");
         MDGModifier wiring;
         wiring.connect(plug(k.c, "out"), plug(d, "in"));
         EXPECT_TRUE(wiring.doIt());
         set(k.a, "in", 2.0);
         return value(d, "out");
       },
       6.0},
      {"a cycle back into the written node",
       [&](Chain& k) {
         MDGModifier wiring;
         // The loop runs from c.out back into a.in. Writing a.out 10 gives b.out 11 and c.out 12,
         // which feeds a.in.
         wiring.connect(plug(k.c, "out"), plug(k.a, "in"));
         EXPECT_TRUE(wiring.doIt());
         set(k.a, "out", 1.0);
         set(k.a, "out", 10.0);
         EXPECT_EQ(value(k.c, "out"), 12.0);
         EXPECT_EQ(value(k.a, "in"), 12.0);
         return value(k.a, "out");  // written, and not dirtied by the dirt it sent round
       },
       10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from an empty scene with no callbacks, so a callback added in one case
    // cannot fire in the next.
    loom::dg::resetScene();
    loom::dg::removeAllCallbacks();
    Chain k;
    k.a = MFnDependencyNode().create("relay", "a");
    k.b = MFnDependencyNode().create("relay", "b");
    k.c = MFnDependencyNode().create("relay", "c");
    MDGModifier wiring;
    wiring.connect(plug(k.a, "out"), plug(k.b, "in"));
    wiring.connect(plug(k.b, "out"), plug(k.c, "in"));
    ASSERT_TRUE(wiring.doIt());
    EXPECT_EQ(value(k.c, "out"), 3.0);
    EXPECT_EQ(c.run(k), c.expected);
  }
}

// A run of writes tells a dirty plug's callbacks once, as dirt stops at plugs that are dirty already; the
// written plug is reported at every write.
TEST_F(EvaluationTest, ARunOfWritesReportsEachPlugBelowOnce) {
  Relay::registerOnce();
  MObject a = MFnDependencyNode().create("relay", "a");
  MObject b = MFnDependencyNode().create("relay", "b");
  MDGModifier wiring;
  wiring.connect(plug(a, "out"), plug(b, "in"));
  ASSERT_TRUE(wiring.doIt());
  // Reading b.out first cleans both nodes, so the first write reports every plug below it.
  plug(b, "out").asDouble();
  std::vector<std::string> seen;
  auto record = [](MObject&, MPlug& p, void* list) {
    static_cast<std::vector<std::string>*>(list)->push_back(p.name().asChar());
  };
  MNodeMessage::addNodeDirtyPlugCallback(a, record, &seen);
  MNodeMessage::addNodeDirtyPlugCallback(b, record, &seen);
  for (double v : {1.0, 2.0, 3.0}) ASSERT_TRUE(plug(a, "in").setValue(v));
  // The first write reports all four plugs. The next two find everything below a.input still dirty
  // and report only the written plug.
  const std::vector<std::string> once = {"a.input", "a.output", "b.input", "b.output", "a.input", "a.input"};
  EXPECT_EQ(seen, once);
  EXPECT_EQ(plug(b, "out").asDouble(), 5.0);
  seen.clear();
  ASSERT_TRUE(plug(a, "in").setValue(4.0));
  EXPECT_EQ(seen, std::vector<std::string>(once.begin(), once.begin() + 4));  // read in between: all again
  EXPECT_EQ(plug(b, "out").asDouble(), 6.0);
}

TEST_F(EvaluationTest, NodeStateHasNoEffectPassesTheFirstMeshInputThrough) {
  MObject quad = makeQuad();
  MObject shape = shapeOf(quad);
  auto original = outputOf(shape);
  MObject tweak = MFnDependencyNode().create("polyTweak");
  MPlug offset = plug(tweak, "tweak").elementByLogicalIndex(0);
  // tweak[0] x of 5 moves point 0 to x 5. With nodeState 1 the output is the input mesh object
  // itself, compared by pointer.
  offset.child(0).setValue(5.0f);
  MDGModifier modifier;
  modifier.connect(plug(shape, "outMesh"), plug(tweak, "inputPolymesh"));
  ASSERT_TRUE(modifier.doIt());
  auto moved = meshIn(plug(tweak, "output").asMObject());
  ASSERT_TRUE(moved);
  EXPECT_FLOAT_EQ(moved->point(0).x, 5.0f);
  ASSERT_TRUE(plug(tweak, "nodeState").setValue(1));
  EXPECT_EQ(meshIn(plug(tweak, "output").asMObject()), original);
}

namespace {

// Connects its own input to its output on creation, through thisMObject().
class SelfWiring : public MPxNode {
 public:
  static inline int constructed = 0;
  static void* creator() { return new SelfWiring; }
  // Inheriting doubler's attributes makes Doubler::input and Doubler::output this node's in and
  // out, with their affects.
  static MStatus initialize() { return MPxNode::inheritAttributesFrom("doubler"); }
  // This runs once the node is in the scene, so findPlug and setValue through thisMObject() reach
  // a real node. 21 doubled gives the 42 checked below.
  void postConstructor() override {
    ++constructed;
    MFnDependencyNode(thisMObject()).findPlug("in").setValue(21.0);
  }
  MStatus compute(const MPlug& plug, MDataBlock& block) override {
    if (plug != Doubler::output) return MS::kUnknownParameter;
    block.outputValue(Doubler::output).set(block.inputValue(Doubler::input).asDouble() * 2.0);
    return MS::kSuccess;
  }
};

}  // namespace

TEST_F(EvaluationTest, PostConstructorRunsOnceTheNodeIsInTheScene) {
  // The function-local static registers the type only once per process, however often the test
  // body runs.
  static bool registered = static_cast<bool>(loom::dg::registerNodeType(
      "selfWiring", MTypeId(0x112F92), SelfWiring::creator, SelfWiring::initialize, MPxNode::kDependNode, nullptr));
  ASSERT_TRUE(registered);
  SelfWiring::constructed = 0;
  MDGModifier modifier;
  MObject node = modifier.createNode("selfWiring");
  // Queuing the creation constructs nothing. Only doIt runs postConstructor, and redo after undo
  // restores the node without running it again.
  EXPECT_EQ(SelfWiring::constructed, 0);
  ASSERT_TRUE(modifier.doIt());
  EXPECT_EQ(SelfWiring::constructed, 1);
  EXPECT_DOUBLE_EQ(plug(node, "out").asDouble(), 42.0);  // inherited attributes and their affects
  modifier.undoIt();
  modifier.doIt();
  EXPECT_EQ(SelfWiring::constructed, 1);
}
