/*
 * Quaternion rotations built from an axis and angle, from the turn between two vectors, or from a
 * rotation matrix, and converted back to matrices, Euler angles and axis-angle form. Construction
 * goes through the local helpers fromAxisAngle and betweenVectors. The matrix conversions use the
 * row-vector layout of MMatrix, and operator* multiplies in the matching order. Degenerate input
 * such as a zero axis, a zero vector or a zero norm falls back to the identity quaternion instead
 * of failing.
 */
#include <maya/MQuaternion.h>

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>

#include <cmath>
#include <ostream>

const MQuaternion MQuaternion::identity;

namespace {

// Below this the cross product of two unit vectors is taken as zero: they are parallel or opposite.
constexpr double kParallelSine = 1.0e-12;
constexpr double kPi = 3.14159265358979323846;

// Any unit vector perpendicular to the unit vector v.
MVector perpendicularTo(const MVector& v) {
  // Crossing with an axis not nearly parallel to v keeps the cross product well away from zero;
  // |v.x| < 0.9 rules out the x axis.
  const MVector helper = std::fabs(v.x) < 0.9 ? MVector::xAxis : MVector::yAxis;
  return (v ^ helper).normal();
}

// The Hamilton product p q: q's rotation first, then p's (in the column-vector sense).
MQuaternion hamilton(const MQuaternion& p, const MQuaternion& q) {
  return MQuaternion(p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
                     p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
                     p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
                     p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
}

MQuaternion fromAxisAngle(const MVector& axis, double angle) {
  const MVector unit = axis.normal();
  // A zero axis gives the identity rotation, whatever the angle.
  if (unit == MVector::zero) return MQuaternion();
  const double s = std::sin(angle / 2.0);
  // Half angles are used: a turn of pi/2 about z gives (0, 0, 0.7071, 0.7071).
  return MQuaternion(unit.x * s, unit.y * s, unit.z * s, std::cos(angle / 2.0));
}

MQuaternion betweenVectors(const MVector& from, const MVector& to, double angleFactor) {
  const MVector a = from.normal();
  const MVector b = to.normal();
  if (a == MVector::zero || b == MVector::zero) return MQuaternion();
  const MVector cross = a ^ b;
  const double sine = cross.length();
  const double cosine = a * b;
  if (sine < kParallelSine) {
    // Parallel needs no turn; opposite needs a half turn, about any axis perpendicular to both.
    if (cosine > 0.0) return MQuaternion();
    return fromAxisAngle(perpendicularTo(a), kPi * angleFactor);
  }
  // atan2 of sine and cosine stays accurate near 0 and pi before the angle is scaled; from x to y
  // with angleFactor 0.5 gives sine 1, cosine 0, angle pi/2, so a pi/4 turn about z.
  return fromAxisAngle(cross, std::atan2(sine, cosine) * angleFactor);
}

}  // namespace

MQuaternion::MQuaternion(const MVector& from, const MVector& to) { *this = betweenVectors(from, to, 1.0); }

MQuaternion::MQuaternion(const MVector& from, const MVector& to, double angleFactor) {
  *this = betweenVectors(from, to, angleFactor);
}

MQuaternion::MQuaternion(double angle, const MVector& axis) { *this = fromAxisAngle(axis, angle); }

MQuaternion& MQuaternion::operator=(const MMatrix& rotation) {
  // The rotation part with any scale taken out of the rows, transposed to the column-vector form.
  MVector rows[3];
  for (int r = 0; r < 3; ++r) {
    rows[r] = MVector(rotation.matrix[r][0], rotation.matrix[r][1], rotation.matrix[r][2]).normal();
  }
  // m(r, c) reads component r of row c of the normalized rows, which transposes without copying.
  const auto m = [&rows](int r, int c) { return rows[c][static_cast<unsigned int>(r)]; };
  const double trace = m(0, 0) + m(1, 1) + m(2, 2);
  // Taking the root of the largest diagonal term keeps the division well conditioned.
  if (trace > 0.0) {
    // For the identity the trace is 3, so s is 4, w is 1 and x, y, z are 0.
    const double s = 2.0 * std::sqrt(trace + 1.0);
    *this = MQuaternion((m(2, 1) - m(1, 2)) / s, (m(0, 2) - m(2, 0)) / s, (m(1, 0) - m(0, 1)) / s, 0.25 * s);
  } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 + m(0, 0) - m(1, 1) - m(2, 2));
    *this = MQuaternion(0.25 * s, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s, (m(2, 1) - m(1, 2)) / s);
  } else if (m(1, 1) > m(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 + m(1, 1) - m(0, 0) - m(2, 2));
    *this = MQuaternion((m(0, 1) + m(1, 0)) / s, 0.25 * s, (m(1, 2) + m(2, 1)) / s, (m(0, 2) - m(2, 0)) / s);
  } else {
    const double s = 2.0 * std::sqrt(1.0 + m(2, 2) - m(0, 0) - m(1, 1));
    *this = MQuaternion((m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, 0.25 * s, (m(1, 0) - m(0, 1)) / s);
  }
  // Normalizing absorbs rounding from the branch formulas, so the result has unit length.
  return normalizeIt();
}

MQuaternion& MQuaternion::operator=(const MEulerRotation& rotation) { return *this = rotation.asQuaternion(); }

MStatus MQuaternion::get(double dest[4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  dest[0] = x;
  dest[1] = y;
  dest[2] = z;
  dest[3] = w;
  return MS::kSuccess;
}

// A normalized copy is used, so a non-unit quaternion still yields a pure rotation with no scale.
MMatrix MQuaternion::asMatrix() const {
  const MQuaternion q = normal();
  const double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // Row-vector form: the transpose of the usual column-vector rotation matrix.
  const double m[4][4] = {{1.0 - 2.0 * (yy + zz), 2.0 * (xy + wz), 2.0 * (xz - wy), 0.0},
                          {2.0 * (xy - wz), 1.0 - 2.0 * (xx + zz), 2.0 * (yz + wx), 0.0},
                          {2.0 * (xz + wy), 2.0 * (yz - wx), 1.0 - 2.0 * (xx + yy), 0.0},
                          {0.0, 0.0, 0.0, 1.0}};
  return MMatrix(m);
}

MEulerRotation MQuaternion::asEulerRotation() const {
  // The Euler angles always come back in XYZ order.
  return MEulerRotation::decompose(asMatrix(), MEulerRotation::kXYZ);
}

MQuaternion& MQuaternion::setAxisAngle(const MVector& axis, double angle) { return *this = fromAxisAngle(axis, angle); }

bool MQuaternion::getAxisAngle(MVector& axis, double& angle) const {
  const MQuaternion q = normal();
  const double sine = MVector(q.x, q.y, q.z).length();
  // A near-zero vector part means no rotation: the axis is reported as x, the angle as 0, and the
  // result is false.
  if (sine < kParallelSine) {
    axis = MVector::xAxis;
    angle = 0.0;
    return false;
  }
  axis = MVector(q.x, q.y, q.z) / sine;
  // Doubling atan2 of the half angle's sine and cosine gives an angle in [0, 2pi]; (0, 0, 0.7071,
  // 0.7071) gives axis z and angle pi/2.
  angle = 2.0 * std::atan2(sine, q.w);
  return true;
}

MQuaternion& MQuaternion::setToXAxis(double angle) { return setAxisAngle(MVector::xAxis, angle); }
MQuaternion& MQuaternion::setToYAxis(double angle) { return setAxisAngle(MVector::yAxis, angle); }
MQuaternion& MQuaternion::setToZAxis(double angle) { return setAxisAngle(MVector::zAxis, angle); }

MQuaternion MQuaternion::normal() const { return MQuaternion(*this).normalizeIt(); }

MQuaternion& MQuaternion::normalizeIt() {
  const double norm = std::sqrt(x * x + y * y + z * z + w * w);
  // The negated test also catches a NaN norm, resetting the quaternion to identity.
  if (!(norm > 0.0)) return *this = MQuaternion();
  return scaleIt(1.0 / norm);
}

MQuaternion MQuaternion::conjugate() const { return MQuaternion(-x, -y, -z, w); }
MQuaternion& MQuaternion::conjugateIt() { return *this = conjugate(); }

MQuaternion MQuaternion::inverse() const {
  const double norm2 = x * x + y * y + z * z + w * w;
  if (!(norm2 > 0.0)) return MQuaternion();
  // Conjugate over squared norm, so q times its inverse is the identity even for a non-unit q.
  return MQuaternion(-x / norm2, -y / norm2, -z / norm2, w / norm2);
}
MQuaternion& MQuaternion::invertIt() { return *this = inverse(); }

MQuaternion& MQuaternion::negateIt() { return *this = -*this; }

// Returns (axis times half angle, 0): for (0, 0, 0.7071, 0.7071) that is (0, 0, pi/4, 0), and exp
// turns it back.
MQuaternion MQuaternion::log() const {
  const double vectorLength = MVector(x, y, z).length();
  if (vectorLength == 0.0) return MQuaternion(0.0, 0.0, 0.0, 0.0);
  const double angle = std::atan2(vectorLength, w);
  const double s = angle / vectorLength;
  return MQuaternion(x * s, y * s, z * s, 0.0);
}

MQuaternion MQuaternion::exp() const {
  const double angle = MVector(x, y, z).length();
  // A zero vector part gives the identity, matching exp(0) = 1.
  if (angle == 0.0) return MQuaternion();
  const double s = std::sin(angle) / angle;
  return MQuaternion(x * s, y * s, z * s, std::cos(angle));
}

MQuaternion& MQuaternion::scaleIt(double s) {
  x *= s;
  y *= s;
  z *= s;
  w *= s;
  return *this;
}

// The arguments are swapped: a * b is the Hamilton product b a, so a's rotation applies first, as
// a row vector meets a's matrix before b's.
MQuaternion MQuaternion::operator*(const MQuaternion& right) const { return hamilton(right, *this); }
MQuaternion& MQuaternion::operator*=(const MQuaternion& right) { return *this = *this * right; }

bool MQuaternion::isEquivalent(const MQuaternion& q, double tolerance) const {
  const auto near = [tolerance](const MQuaternion& a, const MQuaternion& b) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
  };
  const MQuaternion a = normal();
  const MQuaternion b = q.normal();
  // q and -q encode the same rotation, so either sign counts as a match.
  return near(a, b) || near(a, -b);
}

MQuaternion operator*(double s, const MQuaternion& q) { return MQuaternion(q).scaleIt(s); }

MQuaternion slerp(const MQuaternion& p, const MQuaternion& q, double t) {
  MQuaternion a = p.normal();
  MQuaternion b = q.normal();
  double cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // Flipping b into the same hemisphere takes the shorter of the two arcs.
  if (cosine < 0.0) {
    b.negateIt();
    cosine = -cosine;
  }
  double wa = 1.0 - t;
  double wb = t;
  // When the two are almost equal, sin(angle) nears zero, so the plain linear weights 1 - t and t
  // are kept instead.
  if (cosine < 1.0 - 1.0e-9) {
    const double angle = std::acos(cosine);
    const double sine = std::sin(angle);
    wa = std::sin((1.0 - t) * angle) / sine;
    wb = std::sin(t * angle) / sine;
  }
  // Renormalizing matters for the linear fallback, whose blend is shorter than unit length.
  return MQuaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w).normalizeIt();
}

std::ostream& operator<<(std::ostream& os, const MQuaternion& q) {
  return os << "[" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << "]";
}
