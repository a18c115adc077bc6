#pragma once
// MItDependencyNodes: every node of the scene in creation order, optionally only those of a function-set
// type (MFn::kMesh, MFn::kPolyTweakUV...). The list is taken when the iterator starts or is reset.

#include <vector>

#include <maya/MFn.h>
#include <maya/MObject.h>

class MItDependencyNodes {
 public:
  explicit MItDependencyNodes(MFn::Type filter = MFn::kInvalid, MStatus* status = nullptr);

  MStatus reset(MFn::Type filter = MFn::kInvalid);
  MStatus next();
  bool isDone(MStatus* status = nullptr) const;
  MObject item(MStatus* status = nullptr) const;
  MObject thisNode(MStatus* status = nullptr) const { return item(status); }

 private:
  std::vector<MObject> nodes_;
  std::size_t position_ = 0;
};
