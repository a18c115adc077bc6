/*
 * Attaches to a transform by node or DAG path, or creates one under an optional parent. It then
 * reads and writes the node's translation, rotation, scale and shear one at a time, or all
 * together as an MTransformationMatrix. Translation and quaternion rotation take a space argument;
 * Euler rotation, scale and shear take none.
 */
#pragma once
// MFnTransform: the function set for transform nodes: translation, rotation, scale and shear. The object
// space (kTransform, kObject) is the node's own values; kWorld goes through the parents' world matrix.

#include <maya/MEulerRotation.h>
#include <maya/MFnDagNode.h>
#include <maya/MQuaternion.h>
#include <maya/MSpace.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

class MFnTransform : public MFnDagNode {
 public:
  MFnTransform() = default;
  explicit MFnTransform(const MObject& node, MStatus* status = nullptr);
  explicit MFnTransform(const MDagPath& path, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kTransform; }

  MObject create(MObject& parent = MObject::kNullObj, MStatus* status = nullptr);

  MTransformationMatrix transformation(MStatus* status = nullptr) const;
  MStatus set(const MTransformationMatrix& transformation);

  MVector getTranslation(MSpace::Space space, MStatus* status = nullptr) const;
  // Same result as getTranslation: it only forwards the space and the status pointer.
  MVector translation(MSpace::Space space, MStatus* status = nullptr) const { return getTranslation(space, status); }
  MStatus setTranslation(const MVector& vector, MSpace::Space space);
  MStatus translateBy(const MVector& vector, MSpace::Space space);

  MStatus getRotation(MEulerRotation& rotation) const;
  MStatus getRotation(MQuaternion& rotation, MSpace::Space space = MSpace::kTransform) const;
  MStatus setRotation(const MEulerRotation& rotation);
  MStatus setRotation(const MQuaternion& rotation, MSpace::Space space = MSpace::kTransform);
  MTransformationMatrix::RotationOrder rotationOrder(MStatus* status = nullptr) const;
  MStatus setRotationOrder(MTransformationMatrix::RotationOrder order, bool reorder);

  // Scale and shear are passed as three-element double arrays, and the caller must provide all
  // three elements.
  MStatus getScale(double scale[3]) const;
  MStatus setScale(const double scale[3]);
  MStatus getShear(double shear[3]) const;
  MStatus setShear(const double shear[3]);
};
