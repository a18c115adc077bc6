/*
 * Checks MVector, MFloatVector and MPoint math. Normalization and angles must stay finite and
 * accurate for zero, tiny, huge and near-parallel inputs. Rotation by axis and by quaternion must
 * be right-handed, and cross and dot products are checked. Points are multiplied on the left of a
 * matrix, so a product applies its left factor first. Homogeneous points keep their weight until
 * cartesianized.
 */
#include <gtest/gtest.h>

#include <maya/MFloatMatrix.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Under the row-vector convention the translation lives in row 3, so a point times this matrix
// gains (x, y, z).
MMatrix translation(double x, double y, double z) {
  MMatrix m;
  m[3][0] = x;
  m[3][1] = y;
  m[3][2] = z;
  return m;
}

TEST(Vector, ZeroAndTinyVectorsNormalizeWithoutNan) {
  EXPECT_EQ(MVector::zero.normal(), MVector::zero);
  MVector v(0.0, 0.0, 0.0);
  // A zero vector normalizes to zero, and normalize still reports success.
  EXPECT_TRUE(v.normalize());
  EXPECT_EQ(v, MVector::zero);
  EXPECT_EQ(MFloatVector(0.0F, 0.0F, 0.0F).normal(), MFloatVector::zero);

  // Components whose squares underflow or overflow still give a unit vector.
  EXPECT_TRUE(MVector(1e-200, 0.0, 1e-200).normal().isEquivalent(MVector(std::sqrt(0.5), 0.0, std::sqrt(0.5))));
  EXPECT_TRUE(MVector(0.0, -1e300, 0.0).normal().isEquivalent(MVector::yNegAxis));
  // The length of (3, 4, 12) is 13, and the result must be a unit vector to within 1e-15.
  EXPECT_NEAR(MVector(3.0, 4.0, 12.0).normal().length(), 1.0, 1e-15);
}

TEST(Vector, AngleIsZeroForZeroVectorsAndAccurateNearZeroAndPi) {
  struct Case {
    MVector a;
    MVector b;
    double angle;
  };
  // At 1e-9 radians the cosine rounds to 1 in a double, so an angle taken as acos of the dot would
  // read 0. The 1e-15 tolerance therefore demands accuracy near 0 and near pi.
  const Case cases[] = {
      {MVector::zero, MVector::xAxis, 0.0},
      {MVector::xAxis, MVector::zero, 0.0},
      {MVector::zero, MVector::zero, 0.0},
      {MVector::xAxis, MVector::yAxis, kPi / 2},
      {MVector(2.0, 0.0, 0.0), MVector(-5.0, 0.0, 0.0), kPi},
      {MVector::xAxis, MVector(1.0, 1e-9, 0.0), 1e-9},
      {MVector::xAxis, MVector(-1.0, 1e-9, 0.0), kPi - 1e-9},
      {MVector(1.0, 1.0, 0.0), MVector::xAxis, kPi / 4},
  };
  for (const Case& c : cases) {
    const double angle = c.a.angle(c.b);
    EXPECT_FALSE(std::isnan(angle)) << c.a << " " << c.b;
    EXPECT_NEAR(angle, c.angle, 1e-15) << c.a << " " << c.b;
  }
  EXPECT_FLOAT_EQ(MFloatVector::xAxis.angle(MFloatVector::zero), 0.0F);
}

TEST(Vector, RotateByTurnsRightHandedAboutEachAxis) {
  struct Case {
    MVector::Axis axis;
    MVector from;
    MVector to;  // a quarter turn
  };
  const Case cases[] = {
      {MVector::kXaxis, MVector::yAxis, MVector::zAxis},
      {MVector::kYaxis, MVector::zAxis, MVector::xAxis},
      {MVector::kZaxis, MVector::xAxis, MVector::yAxis},
      {MVector::kZaxis, MVector::yAxis, MVector::xNegAxis},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.from.rotateBy(c.axis, kPi / 2).isEquivalent(c.to, 1e-15)) << c.from.rotateBy(c.axis, kPi / 2);
    // The quaternion and matrix forms agree with the axis form.
    const MVector axes[] = {MVector::xAxis, MVector::yAxis, MVector::zAxis};
    // axes is indexed by the enum, so kXaxis, kYaxis and kZaxis must be 0, 1 and 2.
    EXPECT_TRUE(c.from.rotateBy(MQuaternion(kPi / 2, axes[c.axis])).isEquivalent(c.to, 1e-15));
  }
  // kWaxis turns nothing, so the vector comes back unchanged.
  EXPECT_EQ(MVector(1.0, 2.0, 3.0).rotateBy(MVector::kWaxis, 1.0), MVector(1.0, 2.0, 3.0));
}

TEST(Vector, CrossAndDotFollowTheRightHandRule) {
  EXPECT_EQ(MVector::xAxis ^ MVector::yAxis, MVector::zAxis);
  EXPECT_EQ(MVector::yAxis ^ MVector::xAxis, MVector::zNegAxis);
  // 1*4 + 2*(-5) + 3*6 = 12.
  EXPECT_DOUBLE_EQ(MVector(1.0, 2.0, 3.0) * MVector(4.0, -5.0, 6.0), 12.0);
  EXPECT_EQ(MFloatVector::zAxis ^ MFloatVector::xAxis, MFloatVector::yAxis);
  // Opposite directions count as parallel; a 1e-3 tilt does not.
  EXPECT_TRUE(MVector(1.0, 0.0, 0.0).isParallel(MVector(-3.0, 0.0, 0.0)));
  EXPECT_FALSE(MVector(1.0, 0.0, 0.0).isParallel(MVector(1.0, 1e-3, 0.0)));
}

TEST(RowVectors, PointsTakeTranslationAndVectorsIgnoreIt) {
  const MMatrix move = translation(10.0, 20.0, 30.0);
  EXPECT_EQ(MPoint(1.0, 2.0, 3.0) * move, MPoint(11.0, 22.0, 33.0));
  // A vector carries no translation, so the move leaves it as it is.
  EXPECT_EQ(MVector(1.0, 2.0, 3.0) * move, MVector(1.0, 2.0, 3.0));
  EXPECT_EQ(MFloatPoint(1.0F, 2.0F, 3.0F) * MFloatMatrix(move.matrix), MFloatPoint(11.0F, 22.0F, 33.0F));
  EXPECT_EQ(MFloatVector(1.0F, 2.0F, 3.0F) * MFloatMatrix(move.matrix), MFloatVector(1.0F, 2.0F, 3.0F));

  // A product applies its left factor first: move, then turn a quarter about z.
  const MMatrix turn = MQuaternion(kPi / 2, MVector::zAxis).asMatrix();
  // (1, 0, 0) first moves to (11, 20, 30). The quarter turn then maps (x, y) to (-y, x), giving
  // (-20, 11, 30).
  EXPECT_TRUE((MPoint(1.0, 0.0, 0.0) * (move * turn)).isEquivalent(MPoint(-20.0, 11.0, 30.0), 1e-12));
  EXPECT_TRUE(((MPoint(1.0, 0.0, 0.0) * move) * turn).isEquivalent(MPoint(1.0, 0.0, 0.0) * (move * turn), 1e-12));
}

TEST(RowVectors, HomogeneousPointsKeepTheirWeightUntilCartesianized) {
  double projective[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}};
  // Row 2 copies z into w and row 3 is zero, so (2, 4, 2, 1) becomes (2, 4, 2, 2).
  MPoint p = MPoint(2.0, 4.0, 2.0) * MMatrix(projective);
  EXPECT_EQ(p, MPoint(2.0, 4.0, 2.0, 2.0));
  // cartesianize divides all four values by w, giving (1, 2, 1, 1).
  EXPECT_TRUE(p.cartesianize());
  EXPECT_EQ(p, MPoint(1.0, 2.0, 1.0, 1.0));

  MPoint h(1.0, 2.0, 3.0, 2.0);
  // homogenize multiplies x, y and z by w, and rationalize divides them by w; both keep w.
  EXPECT_TRUE(h.homogenize());
  EXPECT_EQ(h, MPoint(2.0, 4.0, 6.0, 2.0));
  EXPECT_TRUE(h.rationalize());
  EXPECT_EQ(h, MPoint(1.0, 2.0, 3.0, 2.0));

  MPoint atInfinity(1.0, 2.0, 3.0, 0.0);
  // A w of 0 cannot be divided by, so cartesianize fails and leaves the point unchanged.
  EXPECT_FALSE(atInfinity.cartesianize());
  EXPECT_EQ(atInfinity, MPoint(1.0, 2.0, 3.0, 0.0));
}

TEST(RowVectors, PointAndVectorArithmetic) {
  const MPoint a(1.0, 2.0, 3.0);
  const MPoint b(4.0, 6.0, 3.0);
  EXPECT_EQ(b - a, MVector(3.0, 4.0, 0.0));
  // b - a is (3, 4, 0), whose length is 5.
  EXPECT_DOUBLE_EQ(a.distanceTo(b), 5.0);
  EXPECT_EQ(a + MVector(1.0, 1.0, 1.0), MPoint(2.0, 3.0, 4.0));
  MPoint c = a;
  c -= MVector(1.0, 2.0, 3.0);
  EXPECT_EQ(c, MPoint::origin);
  EXPECT_EQ(MPoint(MFloatPoint(1.5F, 2.0F, 3.0F)), MPoint(1.5, 2.0, 3.0));
  EXPECT_EQ(MVector(a)[2], 3.0);
}

}  // namespace
