#pragma once
// MFnMessageAttribute: attributes that carry no value, only connections (a node's "message").

#include <maya/MFnAttribute.h>

class MFnMessageAttribute : public MFnAttribute {
 public:
  MFnMessageAttribute() = default;
  explicit MFnMessageAttribute(const MObject& attribute, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kMessageAttribute; }

  MObject create(const MString& fullName, const MString& briefName, MStatus* status = nullptr);
};
