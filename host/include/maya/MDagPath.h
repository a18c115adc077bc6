#pragma once
// MDagPath: one route from the world down to a DAG node, as the chain of nodes along it. A path is valid
// while every node on it exists and each is still the child of the one above it: deleting a node on the
// path, or reparenting one, makes it invalid (undoing that makes it valid again).

#include <memory>
#include <vector>

#include <maya/MDAGDrawOverrideInfo.h>
#include <maya/MFn.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MDagPathArray;

class MDagPath {
 public:
  MDagPath() = default;
  MDagPath(const MDagPath&) = default;
  MDagPath& operator=(const MDagPath&) = default;

  static MStatus getAPathTo(const MObject& node, MDagPath& path);
  static MDagPath getAPathTo(const MObject& node, MStatus* status = nullptr);
  static MStatus getAllPathsTo(const MObject& node, MDagPathArray& paths);

  bool hasFn(MFn::Type type, MStatus* status = nullptr) const;
  MFn::Type apiType(MStatus* status = nullptr) const;
  bool isValid(MStatus* status = nullptr) const;
  MObject node(MStatus* status = nullptr) const;
  // The lowest transform on the path (the node itself when it is a transform).
  MObject transform(MStatus* status = nullptr) const;
  unsigned int length(MStatus* status = nullptr) const;
  // Extends a transform's path to its shape (one shape that is not an intermediate object); a path that
  // already ends at a shape stays as it is.
  MStatus extendToShape();
  MStatus extendToShapeDirectlyBelow(unsigned int index);
  MStatus numberOfShapesDirectlyBelow(unsigned int& count) const;
  unsigned int childCount(MStatus* status = nullptr) const;
  MObject child(unsigned int index, MStatus* status = nullptr) const;
  MStatus push(const MObject& child);
  MStatus pop(unsigned int count = 1);
  unsigned int instanceNumber(MStatus* status = nullptr) const;
  bool isInstanced(MStatus* status = nullptr) const;

  MMatrix inclusiveMatrix(MStatus* status = nullptr) const;
  MMatrix exclusiveMatrix(MStatus* status = nullptr) const;
  MMatrix inclusiveMatrixInverse(MStatus* status = nullptr) const;
  MMatrix exclusiveMatrixInverse(MStatus* status = nullptr) const;

  MString fullPathName(MStatus* status = nullptr) const;
  MString partialPathName(MStatus* status = nullptr) const;
  bool isVisible(MStatus* status = nullptr) const;
  bool isTemplated(MStatus* status = nullptr) const;
  MDAGDrawOverrideInfo getDrawOverrideInfo() const { return MDAGDrawOverrideInfo(); }

  MStatus set(const MDagPath& src) {
    *this = src;
    return MS::kSuccess;
  }
  bool operator==(const MDagPath& other) const;
  bool operator!=(const MDagPath& other) const { return !(*this == other); }

  // Not host API: the nodes from the top of the path down.
  const std::vector<std::shared_ptr<loom::ObjectImpl>>& loomNodes() const { return nodes_; }
  explicit MDagPath(std::vector<std::shared_ptr<loom::ObjectImpl>> nodes) : nodes_(std::move(nodes)) {}

 private:
  std::vector<std::shared_ptr<loom::ObjectImpl>> nodes_;
};
