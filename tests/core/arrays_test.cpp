/*
 * Checks the host's value arrays. One typed suite runs the same append, insert, remove, set,
 * resize, raw-copy and clear checks over each of nine element types. One plain case covers the
 * point and vector rows, precision conversion, and how an int array prints. Each case builds its
 * arrays from scratch, so nothing carries over between cases.
 */
#include <gtest/gtest.h>

#include <maya/MColorArray.h>
#include <maya/MDoubleArray.h>
#include <maya/MFloatArray.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVectorArray.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MUintArray.h>
#include <maya/MVectorArray.h>

#include <sstream>
#include <type_traits>

namespace {

// The array operations are shared; one typed test runs them over every element type.
template <typename Array>
class ValueArrayTest : public ::testing::Test {};

// Makes the i-th test element for any array type: a plain number, a colour with i in red, or a
// point or vector at (i, 0, 0). Different i give different elements, which the order checks rely
// on.
template <typename Array>
typename Array::value_type element(int i) {
  using T = typename Array::value_type;
  // The branch is picked at compile time, so only the constructor that fits the type is compiled.
  if constexpr (std::is_arithmetic_v<T>) {
    return static_cast<T>(i);
  } else if constexpr (std::is_same_v<T, MColor>) {
    return MColor(static_cast<float>(i), 0.0F, 0.0F);
  } else {
    return T(i, 0, 0);
  }
}

using ArrayTypes = ::testing::Types<MIntArray, MUintArray, MFloatArray, MDoubleArray, MPointArray, MFloatPointArray,
                                    MVectorArray, MFloatVectorArray, MColorArray>;
TYPED_TEST_SUITE(ValueArrayTest, ArrayTypes);

TYPED_TEST(ValueArrayTest, EditsKeepOrderAndRejectBadIndices) {
  TypeParam array;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(array.append(element<TypeParam>(i)));
  // Appending 0, 1, 2 and then inserting 9 at 1 gives [0, 9, 1, 2]; inserting 8 at index 4, the
  // current length, is still allowed.
  EXPECT_TRUE(array.insert(element<TypeParam>(9), 1));
  EXPECT_TRUE(array.insert(element<TypeParam>(8), 4));  // at the end
  ASSERT_EQ(array.length(), 5u);
  EXPECT_EQ(array[1], element<TypeParam>(9));
  EXPECT_EQ(array[4], element<TypeParam>(8));
  // Removing index 1 shifts the tail down: [0, 9, 1, 2, 8] becomes [0, 1, 2, 8].
  EXPECT_TRUE(array.remove(1));
  EXPECT_EQ(array[1], element<TypeParam>(1));

  // The array is now four long, so inserting at 6 and removing or setting at 4 are out of range.
  // Each must fail with kInvalidParameter and leave the contents equal to the copy.
  const TypeParam before = array;
  EXPECT_EQ(array.insert(element<TypeParam>(5), 6), MS::kInvalidParameter);
  EXPECT_EQ(array.remove(4), MS::kInvalidParameter);
  EXPECT_EQ(array.set(element<TypeParam>(5), 4), MS::kInvalidParameter);
  EXPECT_EQ(array, before);

  EXPECT_TRUE(array.set(element<TypeParam>(7), 0));
  EXPECT_EQ(array[0], element<TypeParam>(7));
  // operator[] gives a writable element, not a copy.
  array[0] = element<TypeParam>(6);
  EXPECT_EQ(array[0], element<TypeParam>(6));
}

TYPED_TEST(ValueArrayTest, LengthCopyGetAndClear) {
  TypeParam array(3, element<TypeParam>(2));
  EXPECT_EQ(array.length(), 3u);
  EXPECT_EQ(array[2], element<TypeParam>(2));
  array.setLength(5);
  EXPECT_EQ(array.length(), 5u);
  // Growing fills the new slots with the element type's default value.
  EXPECT_EQ(array[4], typename TypeParam::value_type());
  array.setLength(1);
  EXPECT_EQ(array.length(), 1u);

  typename TypeParam::value_type raw[2] = {element<TypeParam>(4), element<TypeParam>(5)};
  // The raw constructor takes a count. get() writes every element to out, which must hold at least
  // length() items.
  const TypeParam fromRaw(raw, 2);
  typename TypeParam::value_type out[2];
  EXPECT_TRUE(fromRaw.get(out));
  EXPECT_EQ(out[1], element<TypeParam>(5));

  TypeParam copied;
  EXPECT_TRUE(copied.copy(fromRaw));
  EXPECT_EQ(copied, fromRaw);
  copied.setSizeIncrement(16);
  EXPECT_EQ(copied.sizeIncrement(), 16u);
  EXPECT_GE(copied.capacity(), copied.length());
  // Clearing the copy must leave fromRaw at two elements.
  EXPECT_TRUE(copied.clear());
  EXPECT_EQ(copied.length(), 0u);
  EXPECT_EQ(fromRaw.length(), 2u);
}

TEST(PointArrays, ConvertBetweenPrecisionsAndReadRawRows) {
  MPointArray points;
  points.append(1.0, 2.0, 3.0);
  points.append(MVector(4.0, 5.0, 6.0));
  // set() with four numbers also writes w, here 2, so the float conversion and the raw rows must
  // carry w through.
  points.set(1, 7.0, 8.0, 9.0, 2.0);
  const MFloatPointArray floats(points);
  EXPECT_EQ(floats[1], MFloatPoint(7.0F, 8.0F, 9.0F, 2.0F));
  const MPointArray back(floats);
  EXPECT_EQ(back, points);
  // Each row of a point array is x, y, z, w; a vector array's raw rows have three columns.
  double rows[2][4];
  EXPECT_TRUE(points.get(rows));
  EXPECT_EQ(rows[1][3], 2.0);
  const MPointArray fromRows(rows, 2);
  EXPECT_EQ(fromRows, points);

  MVectorArray vectors;
  const double v[3] = {1.0, 0.0, -1.0};
  vectors.append(MVector(v));
  float raw[1][3];
  EXPECT_TRUE(vectors.get(raw));
  EXPECT_EQ(raw[0][2], -1.0F);

  std::ostringstream printed;
  MIntArray ids;
  ids.append(3);
  ids.append(-1);
  // An int array prints in brackets, comma separated.
  printed << ids;
  EXPECT_EQ(printed.str(), "[3, -1]");
}

}  // namespace
