/*
 * Checks the host's rotation types. Quaternions are built from two vectors, from an axis and
 * angle, and from matrices. Euler rotations are checked in all six orders, including
 * decomposition, gimbal lock, reordering and bounding. Transformation matrices compose
 * translation, rotation, scale, shear and pivots and decompose back. Points and vectors are rows
 * multiplied on the left, so v * M applies M to v. Random cases use fixed seeds so every run
 * checks the same values.
 */
#include <gtest/gtest.h>

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

#include <cmath>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Turns v by q through q's matrix, with the vector on the left.
MVector turned(const MVector& v, const MQuaternion& q) { return v * q.asMatrix(); }

TEST(Quaternion, BetweenVectorsTurnsOneOntoTheOther) {
  struct Case {
    MVector from;
    MVector to;
  };
  // The third case is nearly parallel and the last nearly opposite, so both stress the
  // near-degenerate paths.
  const Case cases[] = {
      {MVector::xAxis, MVector::yAxis},
      {MVector(1.0, 2.0, 3.0), MVector(-2.0, 0.5, 1.0)},
      {MVector::zAxis, MVector(0.0, 1e-7, 1.0)},
      // Opposite vectors, including along each axis (where a naive perpendicular fails).
      {MVector::xAxis, MVector::xNegAxis},
      {MVector::yAxis, MVector::yNegAxis},
      {MVector::zAxis, MVector(0.0, 0.0, -3.0)},
      {MVector(1.0, 2.0, 3.0), MVector(-1.0, -2.0, -3.0)},
      {MVector(1.0, 0.0, 0.0), MVector(-1.0, 1e-14, 0.0)},
  };
  for (const Case& c : cases) {
    const MQuaternion q(c.from, c.to);
    EXPECT_TRUE(turned(c.from.normal(), q).isEquivalent(c.to.normal(), 1e-9))
        << c.from << " -> " << c.to << " gave " << turned(c.from.normal(), q);
    // Every quaternion built from two vectors must be of unit length.
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0, 1e-12);
  }
}

TEST(Quaternion, OppositeVectorsGiveAHalfTurnAboutAPerpendicularAxis) {
  const MQuaternion q(MVector::zAxis, MVector::zNegAxis);
  MVector axis;
  double angle = 0.0;
  ASSERT_TRUE(q.getAxisAngle(axis, angle));
  EXPECT_NEAR(angle, kPi, 1e-12);
  // The axis of a half turn between z and -z must be at right angles to z.
  EXPECT_NEAR(axis * MVector::zAxis, 0.0, 1e-12);
}

// Vectors that differ only in length, or a zero vector on either side, give no rotation.
TEST(Quaternion, ParallelAndZeroVectorsGiveTheIdentity) {
  EXPECT_TRUE(MQuaternion(MVector::xAxis, MVector(5.0, 0.0, 0.0)).isEquivalent(MQuaternion::identity));
  EXPECT_TRUE(MQuaternion(MVector::zero, MVector::yAxis).isEquivalent(MQuaternion::identity));
  EXPECT_TRUE(MQuaternion(MVector::yAxis, MVector::zero).isEquivalent(MQuaternion::identity));
}

TEST(Quaternion, ProductsApplyTheLeftFactorFirstLikeMatrices) {
  const MQuaternion a(0.7, MVector(1.0, 2.0, 0.5));
  const MQuaternion b(-1.3, MVector(0.0, 1.0, 1.0));
  // With row vectors, the matrix of a * b equals a's matrix times b's, so a acts first.
  EXPECT_TRUE((a * b).asMatrix().isEquivalent(a.asMatrix() * b.asMatrix(), 1e-12));
  EXPECT_TRUE((a * a.inverse()).isEquivalent(MQuaternion::identity, 1e-12));
  // The matrix round trip, through all four branches of the extraction.
  const MQuaternion samples[] = {a, b, MQuaternion(kPi, MVector::xAxis), MQuaternion(kPi, MVector::yAxis),
                                 MQuaternion(kPi, MVector::zAxis), MQuaternion(3.0, MVector(1.0, 1.0, 1.0))};
  // Each sample goes to a matrix and back through assignment from a matrix, and must match the
  // original within 1e-12.
  for (const MQuaternion& q : samples) {
    MQuaternion back;
    back = q.asMatrix();
    EXPECT_TRUE(back.isEquivalent(q, 1e-12)) << q << " came back as " << back;
  }
}

// A factor of 0.5 on the quarter turn from x to y gives 45 degrees, landing x on (1, 1, 0)
// normalised.
TEST(Quaternion, AngleFactorAndSlerpGoPartWay) {
  const MQuaternion half(MVector::xAxis, MVector::yAxis, 0.5);
  EXPECT_TRUE(turned(MVector::xAxis, half).isEquivalent(MVector(1.0, 1.0, 0.0).normal(), 1e-12));
  // Halfway from the identity to a quarter turn about z is an eighth turn about z.
  const MQuaternion quarter = slerp(MQuaternion::identity, MQuaternion(kPi / 2, MVector::zAxis), 0.5);
  EXPECT_TRUE(quarter.isEquivalent(MQuaternion(kPi / 4, MVector::zAxis), 1e-12));
}

TEST(EulerRotation, EveryOrderComposesItsAxesInOrderAndDecomposesBack) {
  const MEulerRotation::RotationOrder orders[] = {MEulerRotation::kXYZ, MEulerRotation::kYZX, MEulerRotation::kZXY,
                                                  MEulerRotation::kXZY, MEulerRotation::kYXZ, MEulerRotation::kZYX};
  const MVector::Axis axisOf[3] = {MVector::kXaxis, MVector::kYaxis, MVector::kZaxis};
  // For each order in orders, the axes in the sequence they are applied: 0 is x, 1 is y, 2 is z.
  // kYZX, for example, turns about y, then z, then x.
  const int sequence[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
  std::mt19937 random(11);
  // Angles stay inside (-1.5, 1.5), within (-pi/2, pi/2), so the middle axis never reaches gimbal
  // lock.
  std::uniform_real_distribution<double> angle(-1.5, 1.5);
  for (int o = 0; o < 6; ++o) {
    for (int trial = 0; trial < 20; ++trial) {
      const MEulerRotation r(angle(random), angle(random), angle(random), orders[o]);
      // Turning a vector about each axis in the order's sequence matches the matrix.
      const MVector v(0.3, -1.2, 2.0);
      MVector stepwise = v;
      // r[axis] is the angle for that axis, so the vector is turned about one axis at a time in
      // the order's sequence.
      for (int axis : sequence[o]) stepwise = stepwise.rotateBy(axisOf[axis], r[static_cast<unsigned>(axis)]);
      EXPECT_TRUE((v * r.asMatrix()).isEquivalent(stepwise, 1e-12)) << r;
      // Angles within (-pi/2, pi/2) for the middle axis come back exactly.
      const MEulerRotation back = MEulerRotation::decompose(r.asMatrix(), orders[o]);
      EXPECT_TRUE(back.isEquivalent(r, 1e-9)) << r << " came back as " << back;
    }
  }
}

// A middle angle of pi/2 locks the x and z axes together, so the decomposed angles need not match.
// Only the matrices are compared.
TEST(EulerRotation, GimbalLockStillDecomposesToTheSameRotation) {
  const MEulerRotation locked(0.4, kPi / 2, -0.3, MEulerRotation::kXYZ);
  const MEulerRotation back = MEulerRotation::decompose(locked.asMatrix(), MEulerRotation::kXYZ);
  EXPECT_TRUE(back.asMatrix().isEquivalent(locked.asMatrix(), 1e-9)) << back;
  // Reordering changes the order and the angles but keeps the same rotation matrix.
  const MEulerRotation reordered = locked.reorder(MEulerRotation::kZYX);
  EXPECT_EQ(reordered.order, MEulerRotation::kZYX);
  EXPECT_TRUE(reordered.asMatrix().isEquivalent(locked.asMatrix(), 1e-9));
  // bound wraps 3pi to pi and -3pi/2 to pi/2 (adding 2pi), and leaves 0.5 as it is.
  EXPECT_TRUE(MEulerRotation(3 * kPi, -3 * kPi / 2, 0.5).bound().isEquivalent(MEulerRotation(kPi, kPi / 2, 0.5), 1e-12));
}

TEST(TransformationMatrix, PartsComposeAndDecomposeBack) {
  MTransformationMatrix t;
  t.setTranslation(MVector(1.0, -2.0, 3.0), MSpace::kTransform);
  const double rotation[3] = {0.3, -0.7, 1.1};
  ASSERT_TRUE(t.setRotation(rotation, MTransformationMatrix::kZXY));
  const double scale[3] = {2.0, 0.5, 3.0};
  t.setScale(scale, MSpace::kTransform);
  const double shear[3] = {0.2, 0.0, -0.1};
  t.setShear(shear, MSpace::kTransform);

  // Composition order: scale, shear, rotation, translation.
  const MPoint p(0.5, 1.0, -1.0);
  // Scale and then shear by hand: x' = 0.5 * 2 + 0.2 * (1.0 * 0.5) = 1.1, y' = 1.0 * 0.5 - 0.1 *
  // (-1.0 * 3) = 0.8, z' = -3. The xz shear is 0.
  const MPoint sheared(p.x * 2.0 + 0.2 * p.y * 0.5 + 0.0, p.y * 0.5 + -0.1 * p.z * 3.0, p.z * 3.0);
  const MEulerRotation euler(0.3, -0.7, 1.1, MEulerRotation::kZXY);
  EXPECT_TRUE((p * t.asMatrix()).isEquivalent(MPoint(sheared) * euler.asMatrix() + MVector(1.0, -2.0, 3.0), 1e-12));

  // Building from the bare matrix decomposes it; translation, scale, shear and rotation must all
  // come back.
  MTransformationMatrix back(t.asMatrix());
  EXPECT_TRUE(back.asMatrix().isEquivalent(t.asMatrix(), 1e-12));
  EXPECT_TRUE(back.getTranslation(MSpace::kWorld).isEquivalent(MVector(1.0, -2.0, 3.0), 1e-12));
  double outScale[3];
  double outShear[3];
  back.getScale(outScale, MSpace::kTransform);
  back.getShear(outShear, MSpace::kTransform);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(outScale[i], scale[i], 1e-12);
    EXPECT_NEAR(outShear[i], shear[i], 1e-12);
  }
  // The rotation is compared as a quaternion, against the Euler rotation used to set it.
  EXPECT_TRUE(back.rotation().isEquivalent(euler.asQuaternion(), 1e-12));
}

TEST(TransformationMatrix, MirrorsAndZeroScalesStillRoundTrip) {
  const double mirror[4][4] = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {4, 5, 6, 1}};
  const double flat[4][4] = {{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}};
  // A mirror (negative x scale) and a flattened axis (zero y scale) must still rebuild the same
  // matrix.
  for (const auto* rows : {&mirror, &flat}) {
    const MMatrix m(*rows);
    EXPECT_TRUE(MTransformationMatrix(m).asMatrix().isEquivalent(m, 1e-12)) << MTransformationMatrix(m).asMatrix();
  }
}

TEST(TransformationMatrix, BalancedPivotsKeepTheMatrix) {
  MTransformationMatrix t;
  t.rotateTo(MQuaternion(0.8, MVector(0.0, 1.0, 1.0)));
  const double scale[3] = {2.0, 3.0, 0.5};
  t.setScale(scale, MSpace::kTransform);
  const MMatrix before = t.asMatrix();
  // A balanced pivot move changes the translation to make up for it, so the matrix stays as it
  // was.
  t.setRotatePivot(MPoint(1.0, 2.0, 3.0), MSpace::kTransform, true);
  t.setScalePivot(MPoint(-1.0, 0.5, 2.0), MSpace::kTransform, true);
  EXPECT_TRUE(t.asMatrix().isEquivalent(before, 1e-12));

  // Unbalanced, the rotation turns about the pivot: the pivot itself stays put.
  MTransformationMatrix spin;
  // Without balancing, the quarter turn about z is taken about the pivot (1, 0, 0).
  spin.setRotatePivot(MPoint(1.0, 0.0, 0.0), MSpace::kTransform, false);
  spin.rotateTo(MQuaternion(kPi / 2, MVector::zAxis));
  EXPECT_TRUE((MPoint(1.0, 0.0, 0.0) * spin.asMatrix()).isEquivalent(MPoint(1.0, 0.0, 0.0), 1e-12));
  // (2, 0, 0) lies one unit along x from the pivot; a quarter turn moves that offset to (0, 1, 0),
  // which gives (1, 1, 0).
  EXPECT_TRUE((MPoint(2.0, 0.0, 0.0) * spin.asMatrix()).isEquivalent(MPoint(1.0, 1.0, 0.0), 1e-12));
}

TEST(TransformationMatrix, ReorderingKeepsTheRotation) {
  MTransformationMatrix t;
  const double rotation[3] = {0.3, 0.2, -0.9};
  t.setRotation(rotation, MTransformationMatrix::kXYZ);
  const MMatrix before = t.asMatrix();
  ASSERT_TRUE(t.reorderRotation(MTransformationMatrix::kYXZ));
  EXPECT_EQ(t.rotationOrder(), MTransformationMatrix::kYXZ);
  EXPECT_TRUE(t.asMatrix().isEquivalent(before, 1e-12));
  // kInvalid and kLast are not orders. Both calls must fail with kInvalidParameter and leave the
  // matrix unchanged.
  EXPECT_EQ(t.reorderRotation(MTransformationMatrix::kInvalid), MS::kInvalidParameter);
  EXPECT_EQ(t.setRotation(rotation, MTransformationMatrix::kLast), MS::kInvalidParameter);
  EXPECT_TRUE(t.asMatrix().isEquivalent(before, 1e-12));
}

}  // namespace
