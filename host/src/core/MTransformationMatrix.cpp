/*
 * Holds a transform as separate channels: translation, an ordered Euler rotation, a rotation
 * orientation, scale, shear, and scale and rotate pivots with their pivot translations. asMatrix
 * composes these into a 4x4 matrix for row vectors, scale side first. Assigning an MMatrix goes
 * the other way: it splits the upper 3x3 into scale, shear and rotation by Gram-Schmidt and resets
 * the pivots and the orientation. The setters each change one channel, and the pivot setters can
 * balance a move with a pivot translation so that the composed matrix stays the same. The MSpace
 * arguments are accepted but not used.
 */
#include <maya/MTransformationMatrix.h>

#include <cmath>
#include <ostream>

const MTransformationMatrix MTransformationMatrix::identity;

namespace {

MEulerRotation::RotationOrder eulerOrder(MTransformationMatrix::RotationOrder order) {
  // The two enums are shifted by one: transform order n is Euler order n-1. This relies on both
  // listing the orders in the same sequence, with kInvalid first in the transform's enum.
  return static_cast<MEulerRotation::RotationOrder>(static_cast<int>(order) - 1);
}

MTransformationMatrix::RotationOrder transformOrder(MEulerRotation::RotationOrder order) {
  return static_cast<MTransformationMatrix::RotationOrder>(static_cast<int>(order) + 1);
}

bool isValidOrder(MTransformationMatrix::RotationOrder order) {
  // Only values strictly between the sentinels pass, so kInvalid and kLast are rejected before
  // eulerOrder would shift them out of range.
  return order > MTransformationMatrix::kInvalid && order < MTransformationMatrix::kLast;
}

MMatrix translationMatrix(const MVector& t) {
  // Row-vector convention: the translation sits in the bottom row, so p * m adds t to p.
  MMatrix m;
  m.matrix[3][0] = t.x;
  m.matrix[3][1] = t.y;
  m.matrix[3][2] = t.z;
  return m;
}

MMatrix scaleMatrix(const MVector& s) {
  MMatrix m;
  m.matrix[0][0] = s.x;
  m.matrix[1][1] = s.y;
  m.matrix[2][2] = s.z;
  return m;
}

// Shear (xy, xz, yz) moves y along x, and z along x and y.
MMatrix shearMatrix(const MVector& shear) {
  // Under row vectors a point (x, y, z) becomes (x + xy*y + xz*z, y + yz*z, z).
  MMatrix m;
  m.matrix[1][0] = shear.x;
  m.matrix[2][0] = shear.y;
  m.matrix[2][1] = shear.z;
  return m;
}

// Completes rows of which some are zero (a zero scale) to a right-handed orthonormal frame.
void completeFrame(MVector (&axis)[3]) {
  // zeros counts the null rows; known keeps the last non-null index, which the two-zero case uses
  // as its single known axis.
  int zeros = 0;
  int known = 0;
  for (int a = 0; a < 3; ++a) {
    if (axis[a] == MVector::zero) {
      ++zeros;
    } else {
      known = a;
    }
  }
  if (zeros == 3) {
    axis[0] = MVector::xAxis;
    axis[1] = MVector::yAxis;
    axis[2] = MVector::zAxis;
  } else if (zeros == 2) {
    // With one known axis, a helper axis not nearly parallel to it (x unless |k.x| >= 0.9, then y)
    // gives the next axis by cross product, and the third comes from those two. E.g. k = (0,0,1)
    // at index 2 gives axis[0] = (0,1,0) and axis[1] = (-1,0,0), and axis[0] ^ axis[1] = k keeps
    // the frame right-handed.
    const MVector& k = axis[known];
    const MVector helper = std::fabs(k.x) < 0.9 ? MVector::xAxis : MVector::yAxis;
    axis[(known + 1) % 3] = (k ^ helper).normal();
    axis[(known + 2) % 3] = (k ^ axis[(known + 1) % 3]).normal();
  } else if (zeros == 1) {
    // With one null row, the other two are already orthonormal, so their cross product in cyclic
    // order fills it; e.g. a null axis[1] becomes axis[2] ^ axis[0].
    for (int a = 0; a < 3; ++a) {
      if (axis[a] == MVector::zero) axis[a] = (axis[(a + 1) % 3] ^ axis[(a + 2) % 3]).normal();
    }
  }
}

}  // namespace

MTransformationMatrix::MTransformationMatrix(const MMatrix& m) { *this = m; }

MTransformationMatrix& MTransformationMatrix::operator=(const MMatrix& m) {
  // Gram-Schmidt on the rows of the upper 3x3 (scale * shear * rotation) separates the three.
  const MVector row0(m.matrix[0][0], m.matrix[0][1], m.matrix[0][2]);
  const MVector row1(m.matrix[1][0], m.matrix[1][1], m.matrix[1][2]);
  const MVector row2(m.matrix[2][0], m.matrix[2][1], m.matrix[2][2]);
  MVector axis[3];
  MVector scale;
  MVector shear;

  // Each row's length left after removing the earlier axes is its scale, and its components along
  // those axes are scale times shear. E.g. row0 = (2,0,0) and row1 = (1,3,0) give scale.x = 2,
  // along01 = 1, rest1 = (0,3,0), scale.y = 3 and shear.x = 1/3.
  scale.x = row0.length();
  axis[0] = row0.normal();
  const double along01 = row1 * axis[0];
  const MVector rest1 = row1 - axis[0] * along01;
  scale.y = rest1.length();
  axis[1] = rest1.normal();
  const double along02 = row2 * axis[0];
  const double along12 = row2 * axis[1];
  const MVector rest2 = row2 - axis[0] * along02 - axis[1] * along12;
  scale.z = rest2.length();
  axis[2] = rest2.normal();
  // completeFrame runs before the handedness test, so rows of zero scale still supply three axes
  // for the sign check.
  completeFrame(axis);

  // A mirror shows as a left-handed frame; it goes into a negative z scale.
  if (((axis[0] ^ axis[1]) * axis[2]) < 0.0) {
    scale.z = -scale.z;
    axis[2] = -axis[2];
  }
  // The shears divide by the signed scale, so a mirrored z stays consistent: row2 = scale.z *
  // (shear.y*axis[0] + shear.z*axis[1] + axis[2]). A zero scale gives zero shear, since that row's
  // direction came from completeFrame.
  shear.x = scale.y != 0.0 ? along01 / scale.y : 0.0;
  shear.y = scale.z != 0.0 ? along02 / scale.z : 0.0;
  shear.z = scale.z != 0.0 ? along12 / scale.z : 0.0;

  double rotationRows[4][4] = {{axis[0].x, axis[0].y, axis[0].z, 0.0},
                               {axis[1].x, axis[1].y, axis[1].z, 0.0},
                               {axis[2].x, axis[2].y, axis[2].z, 0.0},
                               {0.0, 0.0, 0.0, 1.0}};
  // The rotation order is read before the reset, so the decomposed angles keep this transform's
  // order; every other channel returns to its default value before the decomposed ones are stored.
  const MEulerRotation::RotationOrder order = rotation_.order;
  *this = MTransformationMatrix();
  // Translation comes straight from the bottom row.
  translation_ = MVector(m.matrix[3][0], m.matrix[3][1], m.matrix[3][2]);
  rotation_ = MEulerRotation::decompose(MMatrix(rotationRows), order);
  scale_ = scale;
  shear_ = shear;
  return *this;
}

MMatrix MTransformationMatrix::asMatrix() const {
  // Read left to right, this is the order applied to a row-vector point. First scale and shear
  // around the scale pivot, then add the scale pivot translation. Next apply orientation and then
  // rotation around the rotate pivot, and add the rotate pivot translation. Translation comes
  // last.
  const MVector sp(scalePivot_);
  const MVector rp(rotatePivot_);
  return translationMatrix(-sp) * scaleMatrix(scale_) * shearMatrix(shear_) * translationMatrix(sp) *
         translationMatrix(scalePivotTranslation_) * translationMatrix(-rp) * rotationOrientation_.asMatrix() *
         rotation_.asMatrix() * translationMatrix(rp) * translationMatrix(rotatePivotTranslation_) *
         translationMatrix(translation_);
}

// Each channel is blended from identity toward its value: translation and shear linearly, scale
// from one, rotation and orientation by slerp. Pivots and pivot translations stay whole. E.g.
// percent 0.5 with scale (3,1,1) gives (2,1,1).
MMatrix MTransformationMatrix::asMatrix(double percent) const {
  MTransformationMatrix partial(*this);
  partial.translation_ = translation_ * percent;
  partial.scale_ = MVector::one + (scale_ - MVector::one) * percent;
  partial.shear_ = shear_ * percent;
  // partial is a copy, so rotateTo decomposes the blended quaternion into this transform's
  // rotation order.
  partial.rotateTo(slerp(MQuaternion::identity, rotation_.asQuaternion(), percent));
  partial.rotationOrientation_ = slerp(MQuaternion::identity, rotationOrientation_, percent);
  return partial.asMatrix();
}

MMatrix MTransformationMatrix::asMatrixInverse() const { return asMatrix().inverse(); }

MMatrix MTransformationMatrix::asScaleMatrix() const {
  const MVector sp(scalePivot_);
  return translationMatrix(-sp) * scaleMatrix(scale_) * shearMatrix(shear_) * translationMatrix(sp) *
         translationMatrix(scalePivotTranslation_);
}

// asScaleMatrix() * asRotateMatrix() * translationMatrix(translation_) multiplies out to
// asMatrix(), since these two are its scale-side and rotation-side parts.
MMatrix MTransformationMatrix::asRotateMatrix() const {
  const MVector rp(rotatePivot_);
  return translationMatrix(-rp) * rotationOrientation_.asMatrix() * rotation_.asMatrix() * translationMatrix(rp) *
         translationMatrix(rotatePivotTranslation_);
}

MVector MTransformationMatrix::getTranslation(MSpace::Space, MStatus* status) const {
  if (status != nullptr) *status = MS::kSuccess;
  return translation_;
}

MStatus MTransformationMatrix::setTranslation(const MVector& vector, MSpace::Space) {
  translation_ = vector;
  return MS::kSuccess;
}

MStatus MTransformationMatrix::addTranslation(const MVector& vector, MSpace::Space) {
  translation_ += vector;
  return MS::kSuccess;
}

MQuaternion MTransformationMatrix::rotation(MStatus* status) const {
  if (status != nullptr) *status = MS::kSuccess;
  // The quaternion is converted from the stored Euler angles on each call; the angles are what is
  // kept.
  return rotation_.asQuaternion();
}

MEulerRotation MTransformationMatrix::eulerRotation(MStatus* status) const {
  if (status != nullptr) *status = MS::kSuccess;
  return rotation_;
}

MStatus MTransformationMatrix::getRotationQuaternion(double& x, double& y, double& z, double& w,
                                                     MSpace::Space) const {
  const MQuaternion q = rotation_.asQuaternion();
  x = q.x;
  y = q.y;
  z = q.z;
  w = q.w;
  return MS::kSuccess;
}

MStatus MTransformationMatrix::setRotationQuaternion(double x, double y, double z, double w, MSpace::Space) {
  // rotateTo decomposes into the current order, so setting a quaternion never changes the rotation
  // order.
  rotateTo(MQuaternion(x, y, z, w));
  return MS::kSuccess;
}

MStatus MTransformationMatrix::getRotation(double rotation[3], RotationOrder& order) const {
  if (rotation == nullptr) return MS::kInvalidParameter;
  rotation[0] = rotation_.x;
  rotation[1] = rotation_.y;
  rotation[2] = rotation_.z;
  order = transformOrder(rotation_.order);
  return MS::kSuccess;
}

MStatus MTransformationMatrix::setRotation(const double rotation[3], RotationOrder order) {
  // A null array or a sentinel order leaves the rotation unchanged.
  if (rotation == nullptr || !isValidOrder(order)) return MS::kInvalidParameter;
  rotation_ = MEulerRotation(rotation[0], rotation[1], rotation[2], eulerOrder(order));
  return MS::kSuccess;
}

MTransformationMatrix& MTransformationMatrix::rotateTo(const MQuaternion& q) {
  rotation_ = MEulerRotation::decompose(q.asMatrix(), rotation_.order);
  return *this;
}

MTransformationMatrix& MTransformationMatrix::rotateTo(const MEulerRotation& r) {
  rotation_ = r;
  return *this;
}

MTransformationMatrix& MTransformationMatrix::rotateBy(const MQuaternion& q, MSpace::Space space, MStatus* status) {
  if (status != nullptr) *status = MS::kSuccess;
  // The combined turn goes back through rotateTo, so the stored angles come from a decomposition
  // in the current order rather than from adding angles.
  const MQuaternion current = rotation_.asQuaternion();
  // In object space the extra turn comes before the current rotation; otherwise after it.
  return rotateTo(space == MSpace::kObject ? q * current : current * q);
}

MTransformationMatrix& MTransformationMatrix::rotateBy(const MEulerRotation& r, MSpace::Space space,
                                                       MStatus* status) {
  return rotateBy(r.asQuaternion(), space, status);
}

MTransformationMatrix::RotationOrder MTransformationMatrix::rotationOrder(MStatus* status) const {
  if (status != nullptr) *status = MS::kSuccess;
  return transformOrder(rotation_.order);
}

MStatus MTransformationMatrix::reorderRotation(RotationOrder order) {
  if (!isValidOrder(order)) return MS::kInvalidParameter;
  // Unlike setRotation, which relabels angles with a new order, this passes the current angles
  // through MEulerRotation::reorder.
  rotation_ = rotation_.reorder(eulerOrder(order));
  return MS::kSuccess;
}

MQuaternion MTransformationMatrix::rotationOrientation() const { return rotationOrientation_; }

MStatus MTransformationMatrix::setRotationOrientation(const MQuaternion& q) {
  // Stored normalized, so asMatrix and the slerp in asMatrix(percent) receive a unit quaternion.
  rotationOrientation_ = q.normal();
  return MS::kSuccess;
}

MStatus MTransformationMatrix::getScale(double scale[3], MSpace::Space) const {
  if (scale == nullptr) return MS::kInvalidParameter;
  return scale_.get(scale);
}

MStatus MTransformationMatrix::setScale(const double scale[3], MSpace::Space) {
  if (scale == nullptr) return MS::kInvalidParameter;
  scale_ = MVector(scale);
  return MS::kSuccess;
}

MStatus MTransformationMatrix::addScale(const double scale[3], MSpace::Space) {
  if (scale == nullptr) return MS::kInvalidParameter;
  scale_ += MVector(scale);
  return MS::kSuccess;
}

MStatus MTransformationMatrix::getShear(double shear[3], MSpace::Space) const {
  if (shear == nullptr) return MS::kInvalidParameter;
  return shear_.get(shear);
}

MStatus MTransformationMatrix::setShear(const double shear[3], MSpace::Space) {
  if (shear == nullptr) return MS::kInvalidParameter;
  shear_ = MVector(shear);
  return MS::kSuccess;
}

MStatus MTransformationMatrix::addShear(const double shear[3], MSpace::Space) {
  if (shear == nullptr) return MS::kInvalidParameter;
  shear_ += MVector(shear);
  return MS::kSuccess;
}

MPoint MTransformationMatrix::scalePivot(MSpace::Space, MStatus* status) const {
  if (status != nullptr) *status = MS::kSuccess;
  return scalePivot_;
}

MStatus MTransformationMatrix::setScalePivot(const MPoint& pivot, MSpace::Space, bool balance) {
  if (balance) {
    // Keep the matrix unchanged: whatever the scale does to the pivot's move is taken back.
    const MVector move = MVector(pivot) - MVector(scalePivot_);
    // move * (scale * shear) is where the scale sends the pivot's offset, and adding the
    // difference cancels it. E.g. scale (2,2,2), no shear, and a pivot moved by (1,0,0) give
    // scaled = (2,0,0), so the translation grows by (1,0,0).
    const MVector scaled = move * (scaleMatrix(scale_) * shearMatrix(shear_));
    scalePivotTranslation_ += scaled - move;
  }
  scalePivot_ = pivot;
  return MS::kSuccess;
}

MVector MTransformationMatrix::scalePivotTranslation(MSpace::Space, MStatus* status) const {
  if (status != nullptr) *status = MS::kSuccess;
  return scalePivotTranslation_;
}

MStatus MTransformationMatrix::setScalePivotTranslation(const MVector& vector, MSpace::Space) {
  scalePivotTranslation_ = vector;
  return MS::kSuccess;
}

MPoint MTransformationMatrix::rotatePivot(MSpace::Space, MStatus* status) const {
  if (status != nullptr) *status = MS::kSuccess;
  return rotatePivot_;
}

MStatus MTransformationMatrix::setRotatePivot(const MPoint& pivot, MSpace::Space, bool balance) {
  if (balance) {
    const MVector move = MVector(pivot) - MVector(rotatePivot_);
    // The same balance on the rotation side: orientation * rotation is what stands between the
    // rotate pivot's two translations in asMatrix.
    const MVector turned = move * (rotationOrientation_.asMatrix() * rotation_.asMatrix());
    rotatePivotTranslation_ += turned - move;
  }
  rotatePivot_ = pivot;
  return MS::kSuccess;
}

MVector MTransformationMatrix::rotatePivotTranslation(MSpace::Space, MStatus* status) const {
  if (status != nullptr) *status = MS::kSuccess;
  return rotatePivotTranslation_;
}

MStatus MTransformationMatrix::setRotatePivotTranslation(const MVector& vector, MSpace::Space) {
  rotatePivotTranslation_ = vector;
  return MS::kSuccess;
}

bool MTransformationMatrix::isEquivalent(const MTransformationMatrix& other, double tolerance) const {
  // Both comparisons use composed matrices, so different channel splits that give the same matrix
  // count as equal; == needs every element to match exactly.
  return asMatrix().isEquivalent(other.asMatrix(), tolerance);
}

bool MTransformationMatrix::operator==(const MTransformationMatrix& other) const {
  return asMatrix() == other.asMatrix();
}

std::ostream& operator<<(std::ostream& os, const MTransformationMatrix& m) { return os << m.asMatrix(); }
