#pragma once
// MFnBase: the base of every function set. A function set is attached to one object and works on it; a
// set attached to an object of the wrong kind (or to nothing) answers every call with a failure status.

#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

class MFnBase {
 public:
  MFnBase() = default;
  virtual ~MFnBase() = default;
  MFnBase(const MFnBase&) = default;
  MFnBase& operator=(const MFnBase&) = default;

  // The kind of object this function set works on.
  virtual MFn::Type type() const { return MFn::kBase; }
  bool hasObj(MFn::Type type) const { return object_.hasFn(type); }
  bool hasObj(const MObject& object) const { return object.hasFn(type()); }
  MObject object(MStatus* status = nullptr) const;
  // Attaches the set; fails (and detaches) when the object is not of this set's kind.
  virtual MStatus setObject(const MObject& object);

  static const char* className() { return "MFnBase"; }

 protected:
  MObject object_;
};
