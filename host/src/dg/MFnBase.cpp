/*
 * Binds a function set to an object of its own type; a null or mismatched object clears the
 * binding.
 */
#include <maya/MFnBase.h>

MObject MFnBase::object(MStatus* status) const {
  if (status) *status = object_.isNull() ? MS::kFailure : MS::kSuccess;
  return object_;
}

MStatus MFnBase::setObject(const MObject& object) {
  if (object.isNull() || !object.hasFn(type())) {
    object_ = MObject();
    return MS::kInvalidParameter;
  }
  object_ = object;
  return MS::kSuccess;
}
