/*
 * Reads and writes the translate, rotate, scale, shear and rotateOrder attributes of transform
 * nodes through the handles in builtins(). Reads evaluate each child attribute and convert it with
 * numberOf. Writes store a whole compound through writeNumbers, or a single value through
 * writeValue. World-space variants use worldMatrixOf, either of the node itself or of its first
 * parent. The rotation order is stored as a zero-based number, while MTransformationMatrix enums
 * are one higher. Every method first passes its object through transformNode, which rejects
 * anything that is not a live transform.
 */
#include <maya/MFnTransform.h>

#include "dg/builtins.h"
#include "dg/scene.h"
#include "dg/status_report.h"

using namespace loom::dg;

namespace {


// Returns null unless the object resolves through liveNodeOf to a node whose isTransform() is
// true.
Node* transformNode(const MObject& object) {
  Node* n = liveNodeOf(object);
  return n && n->isTransform() ? n : nullptr;
}

// Reads the first three children of the compound, evaluating each one separately, so a read can
// trigger computation of upstream values.
void readTriple(Node& node, const Attribute* compound, double out[3]) {
  for (int i = 0; i < 3; ++i) {
    const Attribute* child = compound->children[static_cast<std::size_t>(i)].get();
    out[i] = numberOf(evaluate(node, pathOf(child)), *child);
  }
}

// Writes the compound as a whole with three numbers, whereas readTriple reads child by child.
MStatus writeTriple(Node& node, const Attribute* compound, const double values[3]) {
  return writeNumbers(node, pathOf(compound), values, 3);
}

// Uses only parents[0], so a node with several parents is placed by its first one. With no parent,
// the default MMatrix (the identity) is returned.
MMatrix parentWorld(Node& node) { return node.parents.empty() ? MMatrix() : worldMatrixOf(*node.parents[0]); }

}  // namespace

MFnTransform::MFnTransform(const MObject& node, MStatus* status) {
  MStatus s = setObject(node);
  if (status) *status = s;
}

MFnTransform::MFnTransform(const MDagPath& path, MStatus* status) {
  MStatus s = setObject(path);
  if (status) *status = s;
}

MObject MFnTransform::create(MObject& parent, MStatus* status) {
  return MFnDagNode::create("transform", parent, status);
}

// Builds the matrix from the local attribute values. The rotation angles are read in the node's
// current order.
MTransformationMatrix MFnTransform::transformation(MStatus* status) const {
  Node* n = transformNode(object_);
  if (!n) return report(status, MS::kFailure, MTransformationMatrix());
  const BuiltinAttributes& b = builtins();
  double t[3], r[3], s[3], sh[3];
  readTriple(*n, b.translate, t);
  readTriple(*n, b.rotate, r);
  readTriple(*n, b.scale, s);
  readTriple(*n, b.shear, sh);
  MTransformationMatrix tm;
  tm.setScale(s, MSpace::kTransform);
  tm.setShear(sh, MSpace::kTransform);
  tm.setRotation(r, rotationOrder());
  tm.setTranslation(MVector(t[0], t[1], t[2]), MSpace::kTransform);
  return report(status, MS::kSuccess, tm);
}

// Writes translate, rotate, scale, shear and then rotateOrder, stopping at the first failure;
// writes that already succeeded are kept. The order is stored one lower than the enum, so kXYZ (1)
// is stored as 0.
MStatus MFnTransform::set(const MTransformationMatrix& tm) {
  Node* n = transformNode(object_);
  if (!n) return MS::kFailure;
  const BuiltinAttributes& b = builtins();
  const MVector t = tm.getTranslation(MSpace::kTransform);
  double r[3], s[3], sh[3];
  MTransformationMatrix::RotationOrder order;
  tm.getRotation(r, order);
  tm.getScale(s, MSpace::kTransform);
  tm.getShear(sh, MSpace::kTransform);
  const double tv[3] = {t.x, t.y, t.z};
  MStatus status = writeTriple(*n, b.translate, tv);
  if (status) status = writeTriple(*n, b.rotate, r);
  if (status) status = writeTriple(*n, b.scale, s);
  if (status) status = writeTriple(*n, b.shear, sh);
  if (status) {
    Value v;
    v.number = static_cast<int>(order) - 1;
    status = writeValue(*n, pathOf(b.rotateOrder), v);
  }
  return status;
}

// Only kWorld reads the world matrix, where row 3 holds the translation. Every other space reads
// the local translate attribute.
MVector MFnTransform::getTranslation(MSpace::Space space, MStatus* status) const {
  Node* n = transformNode(object_);
  if (!n) return report(status, MS::kFailure, MVector());
  if (space == MSpace::kWorld) {
    const MMatrix world = worldMatrixOf(*n);
    return report(status, MS::kSuccess, MVector(world(3, 0), world(3, 1), world(3, 2)));
  }
  double t[3];
  readTriple(*n, builtins().translate, t);
  return report(status, MS::kSuccess, MVector(t[0], t[1], t[2]));
}

// Any space other than kWorld is written to the translate attribute as given.
MStatus MFnTransform::setTranslation(const MVector& vector, MSpace::Space space) {
  Node* n = transformNode(object_);
  if (!n) return MS::kFailure;
  MVector local = vector;
  if (space == MSpace::kWorld) {
    // The parent's inverse takes the world position into the space the translation lives in.
    const MPoint p = MPoint(vector) * parentWorld(*n).inverse();
    local = MVector(p.x, p.y, p.z);
  }
  const double t[3] = {local.x, local.y, local.z};
  return writeTriple(*n, builtins().translate, t);
}

// Reads the translation in the same space, adds the offset and writes it back. For example, a
// world position of (1,2,3) moved by (0,1,0) becomes a world position of (1,3,3).
MStatus MFnTransform::translateBy(const MVector& vector, MSpace::Space space) {
  MStatus status;
  const MVector now = getTranslation(space, &status);
  return status ? setTranslation(now + vector, space) : status;
}

// Subtracting one turns the MTransformationMatrix order into the matching MEulerRotation order, so
// the angles are labelled with the node's order.
MStatus MFnTransform::getRotation(MEulerRotation& rotation) const {
  Node* n = transformNode(object_);
  if (!n) return MS::kFailure;
  double r[3];
  readTriple(*n, builtins().rotate, r);
  rotation = MEulerRotation(r[0], r[1], r[2],
                            static_cast<MEulerRotation::RotationOrder>(static_cast<int>(rotationOrder()) - 1));
  return MS::kSuccess;
}

// In world space, the rotation comes from the full world matrix, so the parents' rotation is
// included. In any other space it comes from the local Euler angles.
MStatus MFnTransform::getRotation(MQuaternion& rotation, MSpace::Space space) const {
  Node* n = transformNode(object_);
  if (!n) return MS::kFailure;
  if (space == MSpace::kWorld) {
    rotation = MTransformationMatrix(worldMatrixOf(*n)).rotation();
    return MS::kSuccess;
  }
  MEulerRotation euler;
  MStatus status = getRotation(euler);
  if (status) rotation = euler.asQuaternion();
  return status;
}

MStatus MFnTransform::setRotation(const MEulerRotation& rotation) {
  Node* n = transformNode(object_);
  if (!n) return MS::kFailure;
  // Given in another order: turned into this node's order first.
  const auto order = static_cast<MEulerRotation::RotationOrder>(static_cast<int>(rotationOrder()) - 1);
  // reorder is called only when the orders differ, so angles already in the node's order are
  // stored unchanged.
  const MEulerRotation r = rotation.order == order ? rotation : rotation.reorder(order);
  const double v[3] = {r.x, r.y, r.z};
  return writeTriple(*n, builtins().rotate, v);
}

// The world-to-local step computes the local rotation as world * inverse(parent rotation),
// matching the order used to build the world matrix in this row-vector convention. The result is
// re-expressed in the node's order before the Euler setRotation stores it.
MStatus MFnTransform::setRotation(const MQuaternion& rotation, MSpace::Space space) {
  Node* n = transformNode(object_);
  if (!n) return MS::kFailure;
  MQuaternion local = rotation;
  if (space == MSpace::kWorld) {
    const MMatrix parentRotation = MTransformationMatrix(parentWorld(*n)).asRotateMatrix();
    MTransformationMatrix tm;
    tm.rotateTo(rotation);
    local = MTransformationMatrix(tm.asMatrix() * parentRotation.inverse()).rotation();
  }
  MTransformationMatrix tm;
  tm.rotateTo(local);
  tm.reorderRotation(rotationOrder());
  return setRotation(tm.eulerRotation());
}

// Adds one to the stored number, so a stored 0 gives kXYZ. A rejected object gives kInvalid.
MTransformationMatrix::RotationOrder MFnTransform::rotationOrder(MStatus* status) const {
  Node* n = transformNode(object_);
  if (!n) return report(status, MS::kFailure, MTransformationMatrix::kInvalid);
  const Attribute* ro = builtins().rotateOrder;
  const int order = static_cast<int>(numberOf(evaluate(*n, pathOf(ro)), *ro));
  return report(status, MS::kSuccess, static_cast<MTransformationMatrix::RotationOrder>(order + 1));
}

// Only values strictly between kInvalid and kLast are accepted; a rejected object also gives
// kInvalidParameter here. The rotation is read before the order changes. With reorder set, the
// same orientation is then rewritten in the new order; without it, the angles stay as they are and
// the orientation changes.
MStatus MFnTransform::setRotationOrder(MTransformationMatrix::RotationOrder order, bool reorder) {
  Node* n = transformNode(object_);
  if (!n || order <= MTransformationMatrix::kInvalid || order >= MTransformationMatrix::kLast) return MS::kInvalidParameter;
  MEulerRotation before;
  getRotation(before);
  Value v;
  v.number = static_cast<int>(order) - 1;
  MStatus status = writeValue(*n, pathOf(builtins().rotateOrder), v);
  if (status && reorder) status = setRotation(before);
  return status;
}

// A null array or a rejected object gives kFailure; the same holds for setScale, getShear and
// setShear.
MStatus MFnTransform::getScale(double scale[3]) const {
  Node* n = transformNode(object_);
  if (!n || !scale) return MS::kFailure;
  readTriple(*n, builtins().scale, scale);
  return MS::kSuccess;
}

MStatus MFnTransform::setScale(const double scale[3]) {
  Node* n = transformNode(object_);
  if (!n || !scale) return MS::kFailure;
  return writeTriple(*n, builtins().scale, scale);
}

MStatus MFnTransform::getShear(double shear[3]) const {
  Node* n = transformNode(object_);
  if (!n || !shear) return MS::kFailure;
  readTriple(*n, builtins().shear, shear);
  return MS::kSuccess;
}

MStatus MFnTransform::setShear(const double shear[3]) {
  Node* n = transformNode(object_);
  if (!n || !shear) return MS::kFailure;
  return writeTriple(*n, builtins().shear, shear);
}
