#pragma once
// MItDag: walks the DAG from the world (or a given root), depth first or breadth first, optionally only
// nodes of one function-set type. The walk is taken when the iterator starts or is reset.

#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MObject.h>

class MItDag {
 public:
  enum TraversalType { kInvalidType, kDepthFirst, kBreadthFirst };

  explicit MItDag(TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid, MStatus* status = nullptr);

  MStatus reset();
  MStatus reset(const MObject& root, TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid);
  MStatus reset(const MDagPath& root, TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid);
  MStatus next();
  bool isDone(MStatus* status = nullptr) const;
  MStatus prune();
  MObject item(MStatus* status = nullptr) const;
  MObject currentItem(MStatus* status = nullptr) const { return item(status); }
  MStatus getPath(MDagPath& path) const;
  MString fullPathName(MStatus* status = nullptr) const;
  MString partialPathName(MStatus* status = nullptr) const;
  unsigned int depth(MStatus* status = nullptr) const;
  TraversalType getType(MStatus* status = nullptr) const {
    if (status) *status = MS::kSuccess;
    return type_;
  }

 private:
  void build(const MDagPath& root);

  TraversalType type_ = kDepthFirst;
  MFn::Type filter_ = MFn::kInvalid;
  MDagPath root_;
  std::vector<MDagPath> paths_;
  std::size_t position_ = 0;
};
