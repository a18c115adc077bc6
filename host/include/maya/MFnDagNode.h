#pragma once
// MFnDagNode: the function set for DAG nodes (transforms and shapes): hierarchy, paths, bounding box,
// duplication. Attached through a path, the set answers for that path's instance.

#include <maya/MBoundingBox.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMatrix.h>

class MDagPathArray;

class MFnDagNode : public MFnDependencyNode {
 public:
  static const unsigned int kNextPos = 0xff;

  MFnDagNode() = default;
  explicit MFnDagNode(const MObject& node, MStatus* status = nullptr);
  explicit MFnDagNode(const MDagPath& path, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kDagNode; }
  MStatus setObject(const MObject& object) override;
  MStatus setObject(const MDagPath& path);

  // Creates a DAG node under `parent` (the world when null). A shape type with no parent gets a new
  // transform, which is returned (the set is attached to the shape's transform).
  MObject create(const MTypeId& typeId, MObject& parent = MObject::kNullObj, MStatus* status = nullptr);
  MObject create(const MTypeId& typeId, const MString& name, MObject& parent = MObject::kNullObj,
                 MStatus* status = nullptr);
  MObject create(const MString& typeName, MObject& parent = MObject::kNullObj, MStatus* status = nullptr);
  MObject create(const MString& typeName, const MString& name, MObject& parent = MObject::kNullObj,
                 MStatus* status = nullptr);

  unsigned int parentCount(MStatus* status = nullptr) const;
  MObject parent(unsigned int index, MStatus* status = nullptr) const;
  unsigned int childCount(MStatus* status = nullptr) const;
  MObject child(unsigned int index, MStatus* status = nullptr) const;
  MStatus addChild(MObject& child, unsigned int index = kNextPos, bool keepExistingParents = false);
  MStatus removeChild(MObject& child);
  MStatus removeChildAt(unsigned int index);
  bool hasParent(const MObject& node, MStatus* status = nullptr) const;
  bool hasChild(const MObject& node, MStatus* status = nullptr) const;
  bool isChildOf(const MObject& node, MStatus* status = nullptr) const { return hasParent(node, status); }
  bool isParentOf(const MObject& node, MStatus* status = nullptr) const { return hasChild(node, status); }
  bool isInstanced(bool indirect = true, MStatus* status = nullptr) const;
  MObject dagRoot(MStatus* status = nullptr);

  MStatus getPath(MDagPath& path) const;
  MStatus getAllPaths(MDagPathArray& paths) const;
  MDagPath dagPath(MStatus* status = nullptr) const;
  MString fullPathName(MStatus* status = nullptr) const;
  MString partialPathName(MStatus* status = nullptr) const;
  MMatrix transformationMatrix(MStatus* status = nullptr) const;

  bool isIntermediateObject(MStatus* status = nullptr) const;
  MStatus setIntermediateObject(bool isIntermediate);
  // The node's bounding box in its own space (a transform's covers its shapes below it).
  MBoundingBox boundingBox(MStatus* status = nullptr) const;
  // Copies the node (and, for a transform, the nodes below it) with fresh names. A shape is copied under a
  // new transform, which is returned; its geometry is copied as it is now, with no history.
  MObject duplicate(bool instance = false, bool instanceLeaf = false, MStatus* status = nullptr) const;

 protected:
  MDagPath path_;
};
