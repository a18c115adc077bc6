#pragma once
// The inside of an MObject. Installed with the API headers only because MObject holds one; plug-ins never
// use it. The host's layers derive from it: a scene node, an attribute, a component, a data object.

#include <maya/MFn.h>

namespace loom {

// The C name of an MFn type ("kMesh"); "kInvalid" for a value outside the enumeration.
const char* apiTypeName(MFn::Type type);

class ObjectImpl {
 public:
  ObjectImpl() = default;
  ObjectImpl(const ObjectImpl&) = delete;
  ObjectImpl& operator=(const ObjectImpl&) = delete;
  virtual ~ObjectImpl() = default;

  virtual MFn::Type apiType() const = 0;
  // Whether a function set for `type` works on this object. Derived kinds widen this to their ancestors
  // (a mesh shape is also a kShape, kDagNode, kDependencyNode).
  virtual bool hasFn(MFn::Type type) const { return type == apiType() || type == MFn::kBase; }
  virtual const char* apiTypeStr() const { return apiTypeName(apiType()); }
  // A node answers false once deleted and true again when the deletion is undone.
  virtual bool isAlive() const { return true; }
  // What MObject equality compares: two handles on one node (even through different impl objects)
  // give the same identity.
  virtual const void* identity() const { return this; }
};

}  // namespace loom
