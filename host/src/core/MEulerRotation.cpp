/*
 * Implements Euler rotations whose angles are applied in a stored axis order. The rotation is
 * built as a product of per-axis quaternions, and it is recovered from a matrix by decompose.
 * Reordering, rotation products and assignment from a quaternion or matrix all go through a matrix
 * and back through decompose, so they share one convention for gimbal lock.
 */
#include <maya/MEulerRotation.h>

#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>

#include <cmath>
#include <ostream>

const MEulerRotation MEulerRotation::identity;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The axes of an order, in the order they are applied.
struct AxisSequence {
  int first;
  int second;
  int third;
};

// Falls back to XYZ for an order value outside the six named cases.
AxisSequence axesOf(MEulerRotation::RotationOrder order) {
  switch (order) {
    case MEulerRotation::kXYZ:
      return {0, 1, 2};
    case MEulerRotation::kYZX:
      return {1, 2, 0};
    case MEulerRotation::kZXY:
      return {2, 0, 1};
    case MEulerRotation::kXZY:
      return {0, 2, 1};
    case MEulerRotation::kYXZ:
      return {1, 0, 2};
    case MEulerRotation::kZYX:
      return {2, 1, 0};
  }
  return {0, 1, 2};
}

MQuaternion aboutAxis(int axis, double angle) {
  const MVector axes[3] = {MVector::xAxis, MVector::yAxis, MVector::zAxis};
  return MQuaternion(angle, axes[axis]);
}

// std::remainder maps any angle into [-pi, pi], and -pi is then turned into pi, so the result lies
// in (-pi, pi]. For example, 3pi/2 becomes -pi/2.
double wrapAngle(double angle) {
  double wrapped = std::remainder(angle, 2.0 * kPi);
  if (wrapped == -kPi) wrapped = kPi;
  return wrapped;
}

}  // namespace

// Keeps the current rotation order and finds new angles for it.
MEulerRotation& MEulerRotation::operator=(const MQuaternion& q) { return *this = decompose(q.asMatrix(), order); }

MEulerRotation& MEulerRotation::operator=(const MMatrix& m) { return *this = decompose(m, order); }

MEulerRotation& MEulerRotation::setValue(double xx, double yy, double zz, RotationOrder ord) {
  return *this = MEulerRotation(xx, yy, zz, ord);
}

MEulerRotation& MEulerRotation::setValue(const MVector& v, RotationOrder ord) { return *this = MEulerRotation(v, ord); }

MQuaternion MEulerRotation::asQuaternion() const {
  const AxisSequence axes = axesOf(order);
  // Angles are looked up by axis index, so each quaternion factor uses the angle that belongs to
  // its axis, whatever the order.
  const double angles[3] = {x, y, z};
  return aboutAxis(axes.first, angles[axes.first]) * aboutAxis(axes.second, angles[axes.second]) *
         aboutAxis(axes.third, angles[axes.third]);
}

MMatrix MEulerRotation::asMatrix() const { return asQuaternion().asMatrix(); }

// The same rotation with new angles in newOrder; the angles themselves usually change.
MEulerRotation MEulerRotation::reorder(RotationOrder newOrder) const { return decompose(asMatrix(), newOrder); }

MStatus MEulerRotation::reorderIt(RotationOrder newOrder) {
  *this = reorder(newOrder);
  return MS::kSuccess;
}

MEulerRotation MEulerRotation::bound() const {
  return MEulerRotation(wrapAngle(x), wrapAngle(y), wrapAngle(z), order);
}

MStatus MEulerRotation::boundIt() {
  *this = bound();
  return MS::kSuccess;
}

MEulerRotation MEulerRotation::decompose(const MMatrix& matrix, RotationOrder order) {
  // With axes i, j, k applied in that order, the column-vector matrix is Rk Rj Ri. Its entries give the
  // middle angle from one element and the outer ones from atan2 pairs; `odd` orders (i, j, k not cyclic)
  // flip the signs.
  const AxisSequence axes = axesOf(order);
  const int i = axes.first;
  const int j = axes.second;
  const int k = axes.third;
  // An order is odd when the second axis is not the cyclic successor of the first. XYZ gives
  // (1-0+3)%3 = 1, which is even; XZY gives (2-0+3)%3 = 2, which is odd.
  const bool odd = (j - i + 3) % 3 != 1;

  MVector rows[3];
  // Normalising each row removes scale, so a scaled matrix gives the same angles as the pure
  // rotation.
  for (int r = 0; r < 3; ++r) rows[r] = MVector(matrix.matrix[r][0], matrix.matrix[r][1], matrix.matrix[r][2]).normal();
  // c(r, col) reads rows[col][r], turning the row-vector storage into the column-vector form the
  // formulas expect.
  const auto c = [&rows](int r, int col) { return rows[col][static_cast<unsigned int>(r)]; };  // column form

  double first = 0.0;
  double second = 0.0;
  double third = 0.0;
  // This is the magnitude of the cosine of the middle angle; near zero the outer two axes line up.
  const double cosSecond = std::sqrt(c(i, i) * c(i, i) + c(j, i) * c(j, i));
  if (cosSecond > 1.0e-12) {
    first = std::atan2(c(k, j), c(k, k));
    second = std::atan2(-c(k, i), cosSecond);
    third = std::atan2(c(j, i), c(i, i));
  } else {
    // Gimbal lock: only the sum (or difference) of the outer angles is known; put it all in the first.
    first = std::atan2(-c(j, k), c(j, j));
    second = std::atan2(-c(k, i), cosSecond);
    third = 0.0;
  }
  if (odd) {
    first = -first;
    second = -second;
    third = -third;
  }
  double angles[3] = {0.0, 0.0, 0.0};
  angles[i] = first;
  angles[j] = second;
  angles[k] = third;
  return MEulerRotation(angles[0], angles[1], angles[2], order);
}

// Adds angles one by one, keeping this rotation's order and ignoring r's order.
MEulerRotation MEulerRotation::operator+(const MEulerRotation& r) const {
  return MEulerRotation(x + r.x, y + r.y, z + r.z, order);
}

MEulerRotation MEulerRotation::operator-(const MEulerRotation& r) const {
  return MEulerRotation(x - r.x, y - r.y, z - r.z, order);
}

// Combines the rotations as matrices, then decomposes the result in this rotation's order.
MEulerRotation MEulerRotation::operator*(const MEulerRotation& r) const {
  return decompose(asMatrix() * r.asMatrix(), order);
}

// Rotations with different orders are never equivalent, even when they describe the same
// orientation.
bool MEulerRotation::isEquivalent(const MEulerRotation& r, double tolerance) const {
  return order == r.order && std::fabs(x - r.x) <= tolerance && std::fabs(y - r.y) <= tolerance &&
         std::fabs(z - r.z) <= tolerance;
}

// The order is ignored; only the three angles are compared against the tolerance.
bool MEulerRotation::isZero(double tolerance) const {
  return std::fabs(x) <= tolerance && std::fabs(y) <= tolerance && std::fabs(z) <= tolerance;
}

std::ostream& operator<<(std::ostream& os, const MEulerRotation& r) {
  // Indexed by the order's numeric value, so this list must follow the enum's order.
  static const char* const kOrderNames[] = {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"};
  return os << "[" << r.x << ", " << r.y << ", " << r.z << " " << kOrderNames[r.order] << "]";
}
