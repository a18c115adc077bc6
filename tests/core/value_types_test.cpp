/*
 * Checks value types: MBoundingBox growth, emptiness, intersection and transform; MColor channels
 * and HSV; MTypeId composition; distance, angle and time conversions with the shared UI unit. It
 * also covers MObject and MObjectHandle identity, type queries and liveness, driven by FakeNode,
 * whose identity pointer and alive flag the tests control.
 */
#include <gtest/gtest.h>

#include <maya/MAngle.h>
#include <maya/MBoundingBox.h>
#include <maya/MColor.h>
#include <maya/MDistance.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MObjectHandle.h>
#include <maya/MTime.h>
#include <maya/MTypeId.h>

#include <memory>
#include <sstream>

namespace {

TEST(BoundingBox, StartsEmptyAndGrowsToHoldWhatItIsGiven) {
  MBoundingBox box;
  EXPECT_TRUE(box.isEmpty());
  // An empty box contains nothing, not even the origin.
  EXPECT_FALSE(box.contains(MPoint::origin));
  // The first point becomes both min and max.
  box.expand(MPoint(1.0, 2.0, 3.0));
  EXPECT_EQ(box.min(), MPoint(1.0, 2.0, 3.0));
  EXPECT_EQ(box.max(), MPoint(1.0, 2.0, 3.0));
  box.expand(MPoint(-1.0, 4.0, 3.0));
  EXPECT_EQ(box.min(), MPoint(-1.0, 2.0, 3.0));
  EXPECT_EQ(box.max(), MPoint(1.0, 4.0, 3.0));
  // Width, height and depth are max minus min on each axis: 1 - (-1) = 2, 4 - 2 = 2 and 3 - 3 = 0.
  EXPECT_EQ(box.width(), 2.0);
  EXPECT_EQ(box.height(), 2.0);
  EXPECT_EQ(box.depth(), 0.0);
  EXPECT_EQ(box.center(), MPoint(0.0, 3.0, 3.0));
  EXPECT_TRUE(box.contains(MPoint(0.0, 3.0, 3.0)));
  // Boxes that only touch at (1, 4, 3) count as intersecting. A 0.5 gap does not, unless a
  // tolerance of 0.5 covers it.
  EXPECT_TRUE(box.intersects(MBoundingBox(MPoint(1.0, 4.0, 3.0), MPoint(5.0, 5.0, 5.0))));
  EXPECT_FALSE(box.intersects(MBoundingBox(MPoint(1.5, 4.0, 3.0), MPoint(5.0, 5.0, 5.0))));
  EXPECT_TRUE(box.intersects(MBoundingBox(MPoint(1.5, 4.0, 3.0), MPoint(5.0, 5.0, 5.0)), 0.5));

  box.clear();
  EXPECT_TRUE(box.isEmpty());
  box.expand(MPoint(5.0, 5.0, 5.0));
  EXPECT_EQ(box.min(), MPoint(5.0, 5.0, 5.0));  // not stretched back to the origin
}

TEST(BoundingBox, TransformingBoundsTheMovedCorners) {
  MBoundingBox box(MPoint(1.0, 1.0, 1.0), MPoint(-1.0, -1.0, -1.0));
  double turnAndMove[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 2, 0}, {10, 0, 0, 1}};
  box.transformUsing(MMatrix(turnAndMove));
  // With row vectors the matrix maps (x, y, z) to (10 - y, x, 2z), so x spans 9..11, y spans -1..1
  // and z spans -2..2.
  EXPECT_EQ(box.min(), MPoint(9.0, -1.0, -2.0));
  EXPECT_EQ(box.max(), MPoint(11.0, 1.0, 2.0));
}

TEST(Color, ChannelsArithmeticAndHsv) {
  const MColor red(1.0F, 0.0F, 0.0F);
  EXPECT_EQ(red.a, 1.0F);
  // Alpha defaults to 1, and scaling multiplies alpha as well, giving 0.5.
  EXPECT_EQ(red * 0.5F, MColor(0.5F, 0.0F, 0.0F, 0.5F));
  // Hue 120 at full saturation and value 0.5 is green at half strength.
  const MColor fromHsv(MColor::kHSV, 120.0F, 1.0F, 0.5F);
  EXPECT_TRUE(fromHsv.isEquivalent(MColor(0.0F, 0.5F, 0.0F)));
  float h = 0.0F, s = 0.0F, v = 0.0F;
  EXPECT_TRUE(MColor(0.2F, 0.4F, 0.8F).get(MColor::kHSV, h, s, v));
  EXPECT_TRUE(MColor(MColor::kHSV, h, s, v).isEquivalent(MColor(0.2F, 0.4F, 0.8F)));
}

TEST(TypeId, PrefixAndLocalIdCombine) {
  // The prefix fills the high bits and the local id fills the low byte: 0x0012A5 shifted left by
  // 8, plus 0x01.
  EXPECT_EQ(MTypeId(0x0012A5, 0x01), MTypeId(0x0012A501));
  EXPECT_EQ(MTypeId(0x80000).id(), 0x80000u);
  EXPECT_NE(MTypeId(1), MTypeId(2));
  std::ostringstream printed;
  printed << MTypeId(0x1234);
  EXPECT_EQ(printed.str(), "0x1234");
}

TEST(Units, DistancesAnglesAndTimesConvert) {
  EXPECT_EQ(MDistance::internalUnit(), MDistance::kCentimeters);
  EXPECT_EQ(MDistance::uiUnit(), MDistance::kCentimeters);
  EXPECT_DOUBLE_EQ(MDistance(2.0, MDistance::kMeters).asCentimeters(), 200.0);
  EXPECT_DOUBLE_EQ(MDistance(1.0, MDistance::kFeet).asInches(), 12.0);
  MStatus status;
  // An invalid unit yields 0 and reports kInvalidParameter through the status.
  EXPECT_EQ(MDistance(1.0).as(MDistance::kInvalid, &status), 0.0);
  EXPECT_EQ(status, MS::kInvalidParameter);
  ASSERT_TRUE(MDistance::setUIUnit(MDistance::kMillimeters));
  // With millimetres as the UI unit, 2.5 internal centimetres read as 25.
  EXPECT_DOUBLE_EQ(MDistance::internalToUI(2.5), 25.0);
  EXPECT_DOUBLE_EQ(MDistance::uiToInternal(25.0), 2.5);
  // A rejected unit leaves the millimetre setting in place.
  EXPECT_EQ(MDistance::setUIUnit(MDistance::kLast), MS::kInvalidParameter);
  EXPECT_EQ(MDistance::uiUnit(), MDistance::kMillimeters);
  // The UI unit is global, so it is put back to centimetres for later tests.
  MDistance::setUIUnit(MDistance::kCentimeters);

  EXPECT_DOUBLE_EQ(MAngle(180.0, MAngle::kDegrees).asRadians(), 3.14159265358979323846);
  EXPECT_DOUBLE_EQ(MAngle(1.0, MAngle::kDegrees).asAngMinutes(), 60.0);
  EXPECT_EQ(MAngle::uiUnit(), MAngle::kDegrees);

  EXPECT_EQ(MTime::uiUnit(), MTime::kFilm);
  // 48 film frames are 2 seconds, so film runs at 24 frames per second.
  EXPECT_DOUBLE_EQ(MTime(48.0, MTime::kFilm).as(MTime::kSeconds), 2.0);
  EXPECT_DOUBLE_EQ(MTime(1.0, MTime::kSeconds).as(MTime::kNTSCFrame), 30.0);
  EXPECT_EQ(MTime(24.0, MTime::kFilm), MTime(1.0, MTime::kSeconds));
  EXPECT_LT(MTime(23.0, MTime::kFilm), MTime(1.0, MTime::kSeconds));
  // The sum reads as 36 film frames: 12 + 24.
  EXPECT_DOUBLE_EQ((MTime(12.0, MTime::kFilm) + MTime(1.0, MTime::kSeconds)).value(), 36.0);
}

// A stand-in for the scene's node records: identity shared between two impl objects, deletable.
struct FakeNode : loom::ObjectImpl {
  // identity returns the shared pointer, so two FakeNodes built on one record compare as one node.
  // isAlive reads through alive_, so a test can mark the node deleted and then restored.
  explicit FakeNode(const void* id, bool* alive) : id_(id), alive_(alive) {}
  MFn::Type apiType() const override { return MFn::kPolyTweakUV; }
  bool isAlive() const override { return *alive_; }
  const void* identity() const override { return id_; }
  const void* id_;
  bool* alive_;
};

TEST(Object, NullObjectsAndIdentity) {
  EXPECT_TRUE(MObject().isNull());
  EXPECT_TRUE(MObject::kNullObj.isNull());
  EXPECT_EQ(MObject(), MObject::kNullObj);
  EXPECT_EQ(MObject().apiType(), MFn::kInvalid);
  EXPECT_FALSE(MObject().hasFn(MFn::kBase));

  int record = 0;
  bool alive = true;
  const MObject a(std::make_shared<FakeNode>(&record, &alive));
  const MObject b(std::make_shared<FakeNode>(&record, &alive));
  EXPECT_FALSE(a.isNull());
  EXPECT_EQ(a, b);  // two handles on one node
  EXPECT_NE(a, MObject::kNullObj);
  EXPECT_STREQ(a.apiTypeStr(), "kPolyTweakUV");
  EXPECT_TRUE(a.hasFn(MFn::kPolyTweakUV));
  EXPECT_TRUE(a.hasFn(MFn::kBase));
  EXPECT_FALSE(a.hasFn(MFn::kMesh));
  EXPECT_STREQ(loom::apiTypeName(MFn::kMeshVertComponent), "kMeshVertComponent");
  // An out-of-range type value is named kInvalid.
  EXPECT_STREQ(loom::apiTypeName(static_cast<MFn::Type>(-3)), "kInvalid");
}

TEST(Object, HandlesFollowDeletionAndItsUndo) {
  int record = 0;
  bool alive = true;
  const MObject node(std::make_shared<FakeNode>(&record, &alive));
  const MObjectHandle handle(node);
  EXPECT_TRUE(handle.isValid());
  EXPECT_EQ(handle.object(), node);
  // Hashes come from identity, so a handle on a second object over the same record gets the same
  // hash.
  EXPECT_EQ(handle.hashCode(), MObjectHandle(MObject(std::make_shared<FakeNode>(&record, &alive))).hashCode());
  alive = false;  // deleted
  EXPECT_FALSE(handle.isValid());
  EXPECT_FALSE(handle.isAlive());
  alive = true;  // deletion undone
  EXPECT_TRUE(handle.isValid());
  EXPECT_FALSE(MObjectHandle(MObject::kNullObj).isValid());
}

}  // namespace
