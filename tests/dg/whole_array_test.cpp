// Arrays set whole (MPlug::asMDataHandle, an MArrayDataBuilder, MPlug::setMDataHandle): the same values,
// indices and saved state as the same elements written one by one, told as one change, and the elements
// still readable and writable one by one afterwards.
#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MIntArray.h>
#include <maya/MNodeMessage.h>

#include "scene_fixture.h"
#include "test_nodes.h"

namespace {

struct Element {
  unsigned index;
  double a, b;
};

// Element by element, through the plugs.
void writeOneByOne(MPlug array, const std::vector<Element>& elements) {
  for (const Element& e : elements) {
    MPlug element = array.elementByLogicalIndex(e.index);
    if (element.numChildren() == 0) {
      ASSERT_TRUE(element.setValue(e.a));
    } else {
      ASSERT_TRUE(element.child(0).setValue(static_cast<float>(e.a)));
      ASSERT_TRUE(element.child(1).setValue(static_cast<float>(e.b)));
    }
  }
}

// Whole, through a builder made from the array's elements.
MStatus writeWhole(MPlug array, const std::vector<Element>& elements) {
  MStatus status;
  MDataHandle whole = array.asMDataHandle(MDGContext::fsNormal, &status);
  if (!status) return status;
  MArrayDataHandle handle(whole, &status);
  if (!status) return status;
  MArrayDataBuilder builder = handle.builder(&status);
  if (!status) return status;
  for (const Element& e : elements) {
    MDataHandle element = builder.addElement(e.index, &status);
    if (!status) return status;
    if (element.isNumeric() && element.numericType() == MFnNumericData::k2Float)
      element.set(static_cast<float>(e.a), static_cast<float>(e.b));
    else
      element.set(e.a);
  }
  status = handle.set(builder);
  if (status) status = array.setMDataHandle(whole);
  array.destructHandle(whole);
  return status;
}

// What the array holds, element by element as plugs read it: index, then each number.
std::vector<double> contents(const MPlug& array) {
  std::vector<double> out;
  MIntArray indices;
  MPlug copy = array;
  copy.getExistingArrayAttributeIndices(indices);
  EXPECT_EQ(indices.length(), array.numElements());
  for (unsigned i = 0; i < indices.length(); ++i) {
    MPlug element = array.elementByPhysicalIndex(i);
    EXPECT_EQ(element.logicalIndex(), static_cast<unsigned>(indices[i]));
    out.push_back(indices[i]);
    if (element.numChildren() == 0)
      out.push_back(element.asDouble());
    else
      for (unsigned c = 0; c < element.numChildren(); ++c) out.push_back(element.child(c).asDouble());
  }
  return out;
}

}  // namespace

class WholeArrayTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Doubler::registerOnce();
    for (MObject* node : {&a, &b}) {
      *node = MFnDependencyNode().create("doubler");
      MFnNumericAttribute numeric;
      MObject weights = numeric.create("weights", "w", MFnNumericData::kDouble, 0.5);
      numeric.setArray(true);
      MFnNumericAttribute u, v;
      MObject offsetU = u.create("offsetU", "ou", MFnNumericData::kFloat, 0.0);
      MObject offsetV = v.create("offsetV", "ov", MFnNumericData::kFloat, 0.0);
      MObject offsets = numeric.create("offsets", "of", offsetU, offsetV);
      numeric.setArray(true);
      MFnDependencyNode fn(*node);
      ASSERT_TRUE(fn.addAttribute(weights));
      ASSERT_TRUE(fn.addAttribute(offsets));
    }
  }
  MObject a, b;
};

TEST_F(WholeArrayTest, AWholeWriteLeavesWhatTheSameElementWritesLeave) {
  struct Case {
    const char* name;
    const char* attribute;
    std::vector<Element> before, written;
  };
  const Case cases[] = {
      {"dense pairs", "offsets", {}, {{0, 0.5, 0.25}, {1, -1, 2}, {2, 3, 4}}},
      {"sparse pairs out of order", "offsets", {}, {{7, 1, 2}, {2, 3, 4}, {40, 5, 6}}},
      {"pairs over elements kept", "offsets", {{1, 9, 9}, {5, 8, 8}}, {{0, 1, 1}, {1, 2, 2}, {2, 3, 3}}},
      {"numbers with a gap", "weights", {{3, 7, 0}}, {{0, 1, 0}, {1, 2, 0}, {4, 5, 0}}},
      {"nothing written", "weights", {{2, 1.5, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MPlug one = plug(a, c.attribute), whole = plug(b, c.attribute);
    writeOneByOne(one, c.before);
    writeOneByOne(whole, c.before);
    writeOneByOne(one, c.written);
    ASSERT_TRUE(writeWhole(whole, c.written));
    EXPECT_EQ(contents(whole), contents(one));
    // Written again element by element after the whole write, and whole again over that.
    writeOneByOne(one, {{3, 11, 12}});
    writeOneByOne(whole, {{3, 11, 12}});
    EXPECT_EQ(contents(whole), contents(one));
    writeOneByOne(one, c.written);
    ASSERT_TRUE(writeWhole(whole, c.written));
    EXPECT_EQ(contents(whole), contents(one));
    for (MPlug p : {one, whole})
      for (unsigned i = p.numElements(); i-- > 0;) {
        MDGModifier removal;
        removal.removeMultiInstance(p.elementByPhysicalIndex(i), false);
        ASSERT_TRUE(removal.doIt());
      }
  }
}

TEST_F(WholeArrayTest, TheHandleIsACopyUntilSetAndABuilderAddsRemovesAndAppends) {
  MPlug offsets = plug(b, "offsets");
  writeOneByOne(offsets, {{0, 1, 2}, {1, 3, 4}});
  const std::vector<double> before = contents(offsets);

  MDataHandle whole = offsets.asMDataHandle();
  MArrayDataHandle handle(whole);
  MArrayDataBuilder builder = handle.builder();
  EXPECT_EQ(builder.elementCount(), 2u);
  builder.addElement(0).set(5.0f, 6.0f);
  builder.addElement(9).set(7.0f, 8.0f);
  builder.addLast().set(1.0f, 1.0f);  // 10
  builder.addElement(4);              // the children's defaults
  EXPECT_TRUE(builder.removeElement(1));
  EXPECT_FALSE(builder.removeElement(1));
  // Logical indices past the largest int are refused by the builder and the handle alike.
  MStatus refused;
  builder.addElement(0x80000000u, &refused);
  EXPECT_FALSE(refused);
  handle.addElement(0xFFFFFFFFu, &refused);
  EXPECT_FALSE(refused);
  ASSERT_TRUE(handle.set(builder));
  EXPECT_EQ(contents(offsets), before);  // nothing stored until the handle is set on the plug
  ASSERT_TRUE(offsets.setMDataHandle(whole));
  offsets.destructHandle(whole);
  EXPECT_EQ(contents(offsets), (std::vector<double>{0, 5, 6, 4, 0, 0, 9, 7, 8, 10, 1, 1}));

  // A handle on one element reads and writes through its children.
  MDataHandle again = offsets.asMDataHandle();
  MArrayDataHandle elements(again);
  ASSERT_TRUE(elements.jumpToElement(9));
  EXPECT_EQ(elements.elementIndex(), 9u);
  EXPECT_FLOAT_EQ(elements.inputValue().asFloat2()[1], 8.0f);
  MObject u = MFnDependencyNode(b).attribute("offsetU");
  elements.outputValue().child(u).set(2.5f);
  ASSERT_TRUE(offsets.setMDataHandle(again));
  EXPECT_DOUBLE_EQ(offsets.elementByLogicalIndex(9).child(0).asDouble(), 2.5);
  EXPECT_DOUBLE_EQ(offsets.elementByLogicalIndex(0).child(0).asDouble(), 5.0);
}

// A builder writes the elements it alone holds in place; once it has been set on a handle, or while a copy
// of it appends, its writes still reach only its own elements (and its copies', which share them).
TEST_F(WholeArrayTest, ABuilderWritesInPlaceOnlyWhatItAloneHolds) {
  MPlug offsets = plug(b, "offsets");
  ASSERT_TRUE(writeWhole(offsets, {{0, 1, 1}, {1, 2, 2}, {2, 3, 3}}));
  const std::vector<double> stored = contents(offsets);

  MDataHandle whole = offsets.asMDataHandle();
  MArrayDataHandle handle(whole);
  MArrayDataBuilder builder = handle.builder();
  builder.addElement(0).set(5.0f, 5.0f);  // copies the elements shared with the plug first
  builder.addElement(1).set(6.0f, 6.0f);
  EXPECT_EQ(contents(offsets), stored);
  ASSERT_TRUE(handle.set(builder));
  builder.addElement(2).set(9.0f, 9.0f);  // after the set: the handle keeps what it was given
  {
    MArrayDataBuilder copy = builder;
    copy.addElement(3).set(4.0f, 4.0f);    // appended: the shared numbers move to a larger block
    builder.addElement(1).set(7.0f, 7.0f);  // written where they lie now, seen by the copy
  }
  builder.addElement(0).set(8.0f, 8.0f);
  ASSERT_TRUE(offsets.setMDataHandle(whole));
  offsets.destructHandle(whole);
  EXPECT_EQ(contents(offsets), (std::vector<double>{0, 5, 5, 1, 6, 6, 2, 3, 3}));

  MDataHandle again = offsets.asMDataHandle();
  MArrayDataHandle handleAgain(again);
  ASSERT_TRUE(handleAgain.set(builder));
  ASSERT_TRUE(offsets.setMDataHandle(again));
  offsets.destructHandle(again);
  EXPECT_EQ(contents(offsets), (std::vector<double>{0, 8, 8, 1, 7, 7, 2, 9, 9, 3, 4, 4}));

  // A builder made empty with its final size fills the array in order, then rewrites it in place.
  MArrayDataBuilder fresh(MFnDependencyNode(b).attribute("offsets"), 3);
  for (unsigned i = 0; i < 3; ++i) fresh.addElement(i).set(static_cast<float>(i), 1.0f);
  fresh.addElement(1).set(-1.0f, -1.0f);
  EXPECT_EQ(fresh.elementCount(), 3u);
  MDataHandle third = offsets.asMDataHandle();
  MArrayDataHandle handleThird(third);
  ASSERT_TRUE(handleThird.set(fresh));
  ASSERT_TRUE(offsets.setMDataHandle(third));
  offsets.destructHandle(third);
  EXPECT_EQ(contents(offsets), (std::vector<double>{0, 0, 1, 1, -1, -1, 2, 2, 1}));
}

TEST_F(WholeArrayTest, AWholeWriteIsRefusedWhereAnElementWriteIsAndChangesNothing) {
  MPlug weights = plug(b, "weights");
  writeOneByOne(weights, {{0, 1, 0}, {1, 2, 0}});
  const std::vector<double> before = contents(weights);
  weights.setLocked(true);
  EXPECT_FALSE(writeWhole(weights, {{0, 9, 0}}));
  EXPECT_EQ(contents(weights), before);
  weights.setLocked(false);
  MDGModifier connection;
  connection.connect(plug(a, "output"), weights.elementByLogicalIndex(1));
  ASSERT_TRUE(connection.doIt());
  const std::vector<double> fed = contents(weights);
  EXPECT_FALSE(writeWhole(weights, {{0, 9, 0}}));
  EXPECT_EQ(contents(weights), fed);
  // A handle of another attribute's array is not taken.
  MDataHandle other = plug(b, "offsets").asMDataHandle();
  EXPECT_FALSE(weights.setMDataHandle(other));
}

TEST_F(WholeArrayTest, AWholeWriteTellsItsPlugAndWhatDependsOnItOnce) {
  MObject source = makeQuad("source");
  MObject target = makeQuad("target");
  auto mapped = std::make_shared<loom::mesh::Mesh>(*outputOf(shapeOf(source)));
  ASSERT_TRUE(mapped->setUvs("", {0.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 1.0f}));
  ASSERT_TRUE(mapped->assignUvs("", {0, 1, 2, 3}));
  ASSERT_TRUE(loom::dg::setShapeGeometry(*loom::dg::nodeOf(shapeOf(source)), mapped));
  MDGModifier modifier;
  MObject tweak = modifier.createNode("polyTweakUV");
  modifier.connect(plug(shapeOf(source), "outMesh"), plug(tweak, "inputPolymesh"));
  modifier.connect(plug(tweak, "output"), plug(shapeOf(target), "inMesh"));
  ASSERT_TRUE(modifier.doIt());
  outputOf(shapeOf(target));

  std::vector<std::string> told;
  auto record = [](MObject&, MPlug& p, void* list) {
    static_cast<std::vector<std::string>*>(list)->push_back(p.name().asChar());
  };
  MCallbackId onTweak = MNodeMessage::addNodeDirtyPlugCallback(tweak, record, &told);
  MObject shape = shapeOf(target);
  MCallbackId onShape = MNodeMessage::addNodeDirtyPlugCallback(shape, record, &told);
  MPlug uvTweak = plug(tweak, "uvTweak");
  ASSERT_TRUE(writeWhole(uvTweak, {{0, 0.5, 0.0}, {1, 0.0, 0.0}, {2, 0.25, -1.0}, {3, 0, 0}}));
  EXPECT_EQ(std::count(told.begin(), told.end(), "polyTweakUV1.uvTweak"), 1);
  EXPECT_EQ(std::count(told.begin(), told.end(), "polyTweakUV1.output"), 1);
  EXPECT_EQ(std::count(told.begin(), told.end(), std::string(nameOf(shape).asChar()) + ".inMesh"), 1);

  const loom::mesh::UvSet& uvs = outputOf(shapeOf(target))->uvSet(0);
  EXPECT_EQ(uvs.u, (std::vector<float>{0.5f, 1.0f, 1.25f, 0.0f}));
  EXPECT_EQ(uvs.v, (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
  // One element written after: the others stay.
  ASSERT_TRUE(uvTweak.elementByLogicalIndex(3).child(1).setValue(0.5f));
  EXPECT_EQ(outputOf(shapeOf(target))->uvSet(0).v, (std::vector<float>{0.0f, 0.0f, 0.0f, 1.5f}));
  EXPECT_EQ(outputOf(shapeOf(target))->uvSet(0).u, (std::vector<float>{0.5f, 1.0f, 1.25f, 0.0f}));
  MMessage::removeCallback(onTweak);
  MMessage::removeCallback(onShape);
}
