// Putting a modifier node into a mesh's history and taking it out again, in all four cases (history or
// not, tweaks or not), in a scene in centimetres and one in metres; and the unit factors.
#include <cmath>

#include <maya/MDGModifier.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnMeshData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPlugArray.h>
#include <maya/MPointArray.h>
#include <maya/MPxNode.h>
#include <maya/MStringArray.h>
#include <maya/MTypeId.h>

#include "core/meshHistory.h"
#include "dg/node_type.h"
#include "services_fixture.h"

namespace {

// A modifier that raises its input mesh by one unit, so that a test can see it is in the chain.
class RaiseModifier : public MPxNode {
 public:
  // Attribute handles set by initialize at registration; compute compares the requested plug
  // against outMesh.
  static inline MObject inMesh, outMesh;
  static constexpr unsigned int kId = 0x112FA1;

  static void* creator() { return new RaiseModifier; }
  static MStatus initialize() {
    MFnTypedAttribute typed;
    inMesh = typed.create("inMesh", "im", MFnData::kMesh);
    outMesh = typed.create("outMesh", "om", MFnData::kMesh);
    // These flags apply to outMesh, the attribute this function set created last: it is computed
    // only, never set by hand or saved.
    typed.setWritable(false);
    typed.setStorable(false);
    if (!addAttribute(inMesh) || !addAttribute(outMesh)) return MS::kFailure;
    // Makes a change on inMesh dirty outMesh, so reading outMesh runs compute again.
    return attributeAffects(inMesh, outMesh);
  }
  // Copies the input mesh into new mesh data, raises every point by one in y and sets that on
  // outMesh; a request for any other plug returns kUnknownParameter.
  MStatus compute(const MPlug& plug, MDataBlock& block) override {
    if (plug != outMesh) return MS::kUnknownParameter;
    const MObject input = block.inputValue(inMesh).asMesh();
    MFnMeshData dataFn;
    MObject output = dataFn.create();
    MFnMesh meshFn;
    meshFn.copy(input, output);
    MFnMesh outFn(output);
    MPointArray points;
    outFn.getPoints(points);
    for (unsigned int i = 0; i < points.length(); ++i) points[i].y += 1.0;
    outFn.setPoints(points);
    block.outputValue(outMesh).set(output);
    block.setClean(plug);
    return MS::kSuccess;
  }
  // The function-local static runs registration once per process, so every test can call this; if
  // that one registration failed, every later caller fails at the ASSERT_TRUE as well.
  static void registerOnce() {
    static const bool done = static_cast<bool>(loom::dg::registerNodeType(
        "raiseModifier", MTypeId(kId), creator, initialize, MPxNode::kDependNode, nullptr));
    ASSERT_TRUE(done);
  }
};

// getPoints defaults to object space, so the transform never enters these comparisons.
MPointArray objectPoints(const MDagPath& mesh) {
  MPointArray points;
  MFnMesh(mesh).getPoints(points);
  return points;
}

// Compares point by point within 1e-5 and expects y raised by dy: dy = 1 shows the raise modifier
// is evaluated in the chain, 0 shows the mesh is as it was.
void expectPointsNear(const MPointArray& actual, const MPointArray& expected, double dy) {
  ASSERT_EQ(actual.length(), expected.length());
  for (unsigned int i = 0; i < actual.length(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5) << i;
    EXPECT_NEAR(actual[i].y, expected[i].y + dy, 1e-5) << i;
    EXPECT_NEAR(actual[i].z, expected[i].z, 1e-5) << i;
  }
}

float elementValue(const MPlug& array, unsigned int logical, unsigned int child) {
  return array.elementByLogicalIndex(logical).child(child).asFloat();
}

// connectedTo with asDst true and asSrc false lists the plug's sources; an unconnected plug gives
// an empty name.
MString sourceNodeName(const MPlug& destination) {
  MPlugArray sources;
  destination.connectedTo(sources, true, false);
  if (sources.length() == 0) return "";
  return MFnDependencyNode(sources[0].node()).name();
}

// Every node name ls reports; two equal snapshots mean no node was added or removed in between.
std::vector<std::string> sceneNodes() {
  MStringArray names;
  MGlobal::executeCommand("ls", names);
  std::vector<std::string> list;
  for (unsigned int i = 0; i < names.length(); ++i) list.push_back(names[i].asChar());
  return list;
}

// One parameter row: whether the cube has construction history, whether its pnts carry tweaks, and
// the linear unit set before the cube is built.
struct HistoryCase {
  const char* name;
  bool history;
  bool tweaks;
  const char* unit;
};

class MeshHistoryTest : public ServicesTest, public ::testing::WithParamInterface<HistoryCase> {};

// The tweaks the tests put on a mesh: logical index and offset.
const struct {
  // Indices 2 and 5 both exist on a cube's eight vertices, and every offset is exact in binary, so
  // stored values can be compared exactly.
  unsigned int index;
  float x, y, z;
} kTweaks[] = {{2, 0.5f, -0.25f, 1.5f}, {5, -1.0f, 0.125f, 0.0f}};

// elementByLogicalIndex creates the element when it is absent, so this writes both tweaks into an
// empty pnts array.
void setTweaks(const MPlug& pnts) {
  for (const auto& t : kTweaks) {
    const MPlug element = pnts.elementByLogicalIndex(t.index);
    element.child(0).setValue(t.x);
    element.child(1).setValue(t.y);
    element.child(2).setValue(t.z);
  }
}

// The offsets held at the tweaks' indices, in order.
std::vector<float> tweakValues(const MPlug& pnts) {
  std::vector<float> values;
  for (const auto& t : kTweaks)
    for (unsigned int k = 0; k < 3; ++k) values.push_back(elementValue(pnts, t.index, k));
  return values;
}

}  // namespace

// Each row builds a cube in its unit, inserts raiseModifier1 with polyTweak1, checks the chain,
// then removes them and checks the mesh is back as it was.
TEST_P(MeshHistoryTest, InsertAndRemoveKeepThePoints) {
  const HistoryCase& c = GetParam();
  RaiseModifier::registerOnce();
  run(std::string("currentUnit -l ") + c.unit);
  run(c.history ? "polyCube -n box" : "polyCube -ch 0 -n box");
  const MDagPath mesh = pathOf("boxShape");
  const MPlug pnts = plugOf("boxShape", "pnts");
  if (c.tweaks) setTweaks(pnts);
  const MPointArray before = objectPoints(mesh);

  // The same two flags go to both the insertion and the removal of this chain; here they are only
  // checked against the row.
  bool hadHistory = meshHistory::hasHistory(mesh);
  bool hadTweaks = meshHistory::hasTweaks(mesh);
  EXPECT_EQ(hadHistory, c.history);
  EXPECT_EQ(hadTweaks, c.tweaks);

  MObject modifier = MFnDependencyNode().create("raiseModifier");
  MObject tweak = MFnDependencyNode().create("polyTweak");
  // Later lookups go by the names raiseModifier1 and polyTweak1, so the scene must hold no earlier
  // nodes of these types.
  ASSERT_EQ(MFnDependencyNode(modifier).name(), MString("raiseModifier1"));
  ASSERT_EQ(MFnDependencyNode(tweak).name(), MString("polyTweak1"));
  ASSERT_TRUE(meshHistory::insertModifierNode(mesh, modifier, tweak, hadHistory, hadTweaks)) << lastError();

  EXPECT_EQ(sourceNodeName(plugOf("boxShape", "inMesh")), MString("raiseModifier1"));
  // The +1 in y shows the mesh is now evaluated through the modifier.
  expectPointsNear(objectPoints(mesh), before, 1.0);
  // The plug that must receive the mesh's old input: the tweak node's when tweaks were moved into
  // it, otherwise the modifier's.
  const MPlug chainStart = c.tweaks ? plugOf("polyTweak1", "inputPolymesh") : plugOf("raiseModifier1", "inMesh");
  if (c.tweaks) {
    EXPECT_EQ(sourceNodeName(plugOf("raiseModifier1", "inMesh")), MString("polyTweak1"));
    const MPlug tweakArray = plugOf("polyTweak1", "tweak");
    for (const auto& t : kTweaks) {
      EXPECT_FLOAT_EQ(elementValue(tweakArray, t.index, 0), t.x);
      EXPECT_FLOAT_EQ(elementValue(tweakArray, t.index, 1), t.y);
      EXPECT_FLOAT_EQ(elementValue(tweakArray, t.index, 2), t.z);
      // pnts reads zero at the tweak indices once the offsets sit in the tweak node; together with
      // the +1 check above this shows the offsets are applied only once.
      for (unsigned int k = 0; k < 3; ++k) EXPECT_EQ(elementValue(pnts, t.index, k), 0.0f);
    }
  }
  if (c.history) {
    EXPECT_EQ(sourceNodeName(chainStart), MString("polyCube1"));
  } else {
    // The source is an intermediate copy of the shape under the mesh's own transform.
    const MString orig = sourceNodeName(chainStart);
    // substring bounds are inclusive, so this is the last four characters of the name.
    ASSERT_EQ(orig.substring(orig.length() - 4, orig.length() - 1), MString("Orig"));
    const MDagPath origPath = pathOf(orig.asChar());
    EXPECT_EQ(MFnDagNode(origPath.transform()).name(), MString("box"));
    EXPECT_TRUE(MFnDependencyNode(origPath.node()).findPlug("intermediateObject", true).asBool());
    EXPECT_EQ(runInt("objExists boxShape1"), 0);  // the copy's transform went away
  }

  // The removal must also delete both nodes and leave the caller's MObjects null.
  ASSERT_TRUE(meshHistory::removeModifierNode(mesh, modifier, tweak, hadHistory, hadTweaks)) << lastError();
  EXPECT_TRUE(modifier.isNull());
  EXPECT_TRUE(tweak.isNull());
  EXPECT_EQ(runInt("objExists raiseModifier1"), 0);
  EXPECT_EQ(runInt("objExists polyTweak1"), 0);
  expectPointsNear(objectPoints(mesh), before, 0.0);
  if (c.history) {
    EXPECT_EQ(sourceNodeName(plugOf("boxShape", "inMesh")), MString("polyCube1"));
  } else {
    // Without history the mesh ends with no input at all and its intermediate copy is deleted.
    EXPECT_FALSE(plugOf("boxShape", "inMesh").isConnected());
    EXPECT_EQ(runInt("objExists boxShape1Orig"), 0);
  }
  // The offsets are checked back on pnts only in the row with both history and tweaks.
  if (c.tweaks && c.history)
    for (const auto& t : kTweaks) {
      EXPECT_FLOAT_EQ(elementValue(pnts, t.index, 0), t.x);
      EXPECT_FLOAT_EQ(elementValue(pnts, t.index, 1), t.y);
      EXPECT_FLOAT_EQ(elementValue(pnts, t.index, 2), t.z);
    }
  // No error may have been reported anywhere in the round trip.
  EXPECT_TRUE(errors().empty()) << lastError();
}

// Every mix of history and tweaks, in centimetres and in metres; the lambda names each instance
// after its row.
INSTANTIATE_TEST_SUITE_P(AllCases, MeshHistoryTest,
                         ::testing::Values(HistoryCase{"plain_cm", false, false, "cm"},
                                           HistoryCase{"tweaked_cm", false, true, "cm"},
                                           HistoryCase{"history_cm", true, false, "cm"},
                                           HistoryCase{"history_tweaked_cm", true, true, "cm"},
                                           HistoryCase{"plain_m", false, false, "m"},
                                           HistoryCase{"tweaked_m", false, true, "m"},
                                           HistoryCase{"history_m", true, false, "m"},
                                           HistoryCase{"history_tweaked_m", true, true, "m"}),
                         [](const ::testing::TestParamInfo<HistoryCase>& p) { return std::string(p.param.name); });

TEST_F(ServicesTest, HasTweaksReadsEveryElement) {
  run("polyCube -n box");
  const MDagPath mesh = pathOf("boxShape");
  EXPECT_FALSE(meshHistory::hasTweaks(mesh));  // no elements
  // Setting x of element 3 creates that element with all three values zero.
  const MPlug element = plugOf("boxShape", "pnts").elementByLogicalIndex(3);
  element.child(0).setValue(0.0f);
  EXPECT_FALSE(meshHistory::hasTweaks(mesh));  // elements, all zero
  // A NaN in any child must count as a tweak, not pass as zero.
  element.child(2).setValue(std::nanf(""));
  EXPECT_TRUE(meshHistory::hasTweaks(mesh));
}

TEST_F(ServicesTest, RefusedInsertionLeavesTheMeshOnItsInput) {
  RaiseModifier::registerOnce();
  run("polyCube -n box");
  const MDagPath mesh = pathOf("boxShape");
  const MPointArray before = objectPoints(mesh);
  bool hadHistory = true;
  bool hadTweaks = false;
  // A node without inMesh and outMesh cannot be a modifier.
  MObject notAModifier = MFnDependencyNode().create("polyTweak");
  MObject tweak;
  // tweak stays a null MObject; the refusal must report an error and leave the cube fed by
  // polyCube1 with its points unchanged.
  EXPECT_FALSE(meshHistory::insertModifierNode(mesh, notAModifier, tweak, hadHistory, hadTweaks));
  EXPECT_FALSE(errors().empty());
  EXPECT_EQ(sourceNodeName(plugOf("boxShape", "inMesh")), MString("polyCube1"));
  expectPointsNear(objectPoints(mesh), before, 0.0);
}

// An insertion refused at its tweak step or its last connection (here: the plug it must feed is fed
// already) leaves the mesh as it was: its input, its points and tweaks bit for bit, and no new node.
TEST_F(ServicesTest, RefusedInsertionLeavesPointsTweaksAndNodesAsTheyWere) {
  RaiseModifier::registerOnce();
  struct Case {
    const char* name;
    bool history;
    bool tweaks;
    const char* fedPlug;  // node.attribute given an input before the insertion
  };
  const Case cases[] = {
      {"history, refused at the tweak step", true, true, "raiseModifier1.inMesh"},
      {"history, refused at the last connection", true, true, "polyTweak1.inputPolymesh"},
      {"history without tweaks, refused at the last connection", true, false, "raiseModifier1.inMesh"},
      {"no history, refused at the tweak step", false, true, "raiseModifier1.inMesh"},
      {"no history, refused at the last connection", false, true, "polyTweak1.inputPolymesh"},
      {"no history or tweaks, refused at the last connection", false, false, "raiseModifier1.inMesh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs again for every case, and each case relies on the new nodes coming out as
    // boxShape, raiseModifier1 and polyTweak1.
    SetUp();
    run(c.history ? "polyCube -n box" : "polyCube -ch 0 -n box");
    // The feeder's outMesh is connected into the plug the insertion will need, so that plug is
    // already fed when the insertion reaches it.
    run("polyCube -n feeder");
    const MDagPath mesh = pathOf("boxShape");
    const MPlug pnts = plugOf("boxShape", "pnts");
    if (c.tweaks) setTweaks(pnts);
    MObject modifier = MFnDependencyNode().create("raiseModifier");
    MObject tweak = MFnDependencyNode().create("polyTweak");
    const std::string fed = c.fedPlug;
    // fedPlug is split at its first dot into a node name and an attribute name.
    const std::size_t dot = fed.find('.');
    MDGModifier feed;
    feed.connect(plugOf("feederShape", "outMesh"), plugOf(fed.substr(0, dot), fed.substr(dot + 1)));
    ASSERT_TRUE(feed.doIt());

    // Snapshot taken after the feeder connection and before the insertion, so only the insertion's
    // own effects are compared.
    const MPointArray points = objectPoints(mesh);
    const MString source = sourceNodeName(plugOf("boxShape", "inMesh"));
    const std::vector<float> offsets = tweakValues(pnts);
    const std::vector<std::string> nodes = sceneNodes();

    bool hadHistory = meshHistory::hasHistory(mesh);
    bool hadTweaks = meshHistory::hasTweaks(mesh);
    // Clearing the messages here lets the check below demand exactly one error, the one from the
    // refused insertion.
    loom::clearMessages();
    EXPECT_FALSE(meshHistory::insertModifierNode(mesh, modifier, tweak, hadHistory, hadTweaks));
    EXPECT_EQ(errors().size(), 1u);

    EXPECT_EQ(sourceNodeName(plugOf("boxShape", "inMesh")), source);
    expectPointsNear(objectPoints(mesh), points, 0.0);
    EXPECT_EQ(tweakValues(pnts), offsets) << "the tweaks are where they were, bit for bit";
    EXPECT_EQ(sceneNodes(), nodes) << "no intermediate shape or other node stays behind";
    // The modifier's output must not be left connected anywhere.
    EXPECT_FALSE(plugOf("raiseModifier1", "outMesh").isConnected());
  }
}

// Tweaks go into the tweak node and back as they are, in every unit a scene can use, however often.
TEST_F(ServicesTest, TweaksComeBackExactlyInEveryUnit) {
  RaiseModifier::registerOnce();
  for (const char* unit : {"mi", "in", "ft", "yd", "mm", "m", "km", "cm"}) {
    SCOPED_TRACE(unit);
    SetUp();
    run(std::string("currentUnit -l ") + unit);
    run("polyCube -n box");
    const MDagPath mesh = pathOf("boxShape");
    const MPlug pnts = plugOf("boxShape", "pnts");
    const float offsets[] = {10.0f, -0.1f, 2.54f, 160934.4f, 1e-3f, 91.44f};
    // k covers six floats: k / 3 + 1 picks logical element 1 or 2, and k % 3 picks the x, y or z
    // child.
    for (unsigned int k = 0; k < 6; ++k) pnts.elementByLogicalIndex(k / 3 + 1).child(k % 3).setValue(offsets[k]);
    bool hadHistory = meshHistory::hasHistory(mesh);
    // The flags are read once and reused for all three cycles, which holds only if each removal
    // restores the mesh as it was.
    bool hadTweaks = meshHistory::hasTweaks(mesh);
    for (int cycle = 0; cycle < 3; ++cycle) {
      MObject modifier = MFnDependencyNode().create("raiseModifier");
      MObject tweak = MFnDependencyNode().create("polyTweak");
      ASSERT_TRUE(meshHistory::insertModifierNode(mesh, modifier, tweak, hadHistory, hadTweaks)) << lastError();
      const MPlug stored = MFnDependencyNode(tweak).findPlug("tweak", true);
      // EXPECT_EQ rather than EXPECT_FLOAT_EQ: the offsets must reach the tweak node bit for bit,
      // with no unit conversion in between.
      for (unsigned int k = 0; k < 6; ++k) EXPECT_EQ(elementValue(stored, k / 3 + 1, k % 3), offsets[k]) << k;
      ASSERT_TRUE(meshHistory::removeModifierNode(mesh, modifier, tweak, hadHistory, hadTweaks)) << lastError();
    }
    // After three round trips pnts still holds the original floats exactly.
    for (unsigned int k = 0; k < 6; ++k) EXPECT_EQ(elementValue(pnts, k / 3 + 1, k % 3), offsets[k]) << k;
  }
}

TEST_F(ServicesTest, UnitFactorsFollowTheSceneUnit) {
  const struct {
    const char* unit;
    float toUi, toCm;
  } cases[] = {{"cm", 1.0f, 1.0f},     {"mm", 10.0f, 0.1f},        {"m", 0.01f, 100.0f},
               {"km", 1e-5f, 1e5f},    {"in", 0.3937008f, 2.54f},  {"ft", 0.0328084f, 30.48f},
               {"yd", 0.010936133f, 91.44f}, {"mi", 6.214e-6f, 160934.4f}};
  for (const auto& c : cases) {
    run(std::string("currentUnit -l ") + c.unit);
    // toUi converts centimetres into the scene unit and toCm back: in metres they are 0.01 and
    // 100, so cmToUIUnit(2.5) gives 0.025.
    EXPECT_FLOAT_EQ(meshHistory::cmToUIUnitFactor(), c.toUi) << c.unit;
    EXPECT_FLOAT_EQ(meshHistory::uiUnitToCmFactor(), c.toCm) << c.unit;
    EXPECT_FLOAT_EQ(meshHistory::cmToUIUnit(2.5f), 2.5f * c.toUi) << c.unit;
  }
}
