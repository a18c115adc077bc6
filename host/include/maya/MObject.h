#pragma once
// MObject: an opaque handle on a host object (a node, an attribute, a component, a data object).
//
// It holds a shared pointer to a loom::ObjectImpl that the host's layers derive from; the scene decides what
// lives behind it. A default MObject is null. Two MObjects are equal when their impls report the same
// identity(), so two handles on one node compare equal. A handle on a deleted node stays non-null; use
// MObjectHandle to ask whether it is still alive.

#include <iosfwd>
#include <memory>

#include <maya/MFn.h>
#include <maya/MStatus.h>
#include <maya/loom/ObjectImpl.h>

class MObject {
 public:
  MObject() = default;
  MObject(const MObject& other) = default;
  MObject(MObject&& other) noexcept = default;
  ~MObject() = default;
  MObject& operator=(const MObject& other) = default;
  MObject& operator=(MObject&& other) noexcept = default;

  bool isNull() const { return !impl_; }
  MFn::Type apiType() const { return impl_ ? impl_->apiType() : MFn::kInvalid; }
  const char* apiTypeStr() const { return impl_ ? impl_->apiTypeStr() : "kInvalid"; }
  bool hasFn(MFn::Type type) const { return impl_ && impl_->hasFn(type); }

  bool operator==(const MObject& other) const;
  bool operator!=(const MObject& other) const { return !(*this == other); }

  // Not const, as in the host API: parameters that take a non-const MObject& default to it.
  static MObject kNullObj;

  // Not host API: for the host's own layers.
  explicit MObject(std::shared_ptr<loom::ObjectImpl> impl) : impl_(std::move(impl)) {}
  const std::shared_ptr<loom::ObjectImpl>& loomImpl() const { return impl_; }

 private:
  std::shared_ptr<loom::ObjectImpl> impl_;
};

std::ostream& operator<<(std::ostream& os, const MObject& object);
