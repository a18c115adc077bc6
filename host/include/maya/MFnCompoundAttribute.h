#pragma once
// MFnCompoundAttribute: attributes made of child attributes (added before the compound joins a node).

#include <maya/MFnAttribute.h>

class MFnCompoundAttribute : public MFnAttribute {
 public:
  MFnCompoundAttribute() = default;
  explicit MFnCompoundAttribute(const MObject& attribute, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kCompoundAttribute; }

  MObject create(const MString& fullName, const MString& briefName, MStatus* status = nullptr);
  MStatus addChild(const MObject& child);
  MStatus removeChild(const MObject& child);
  unsigned int numChildren(MStatus* status = nullptr) const;
  MObject child(unsigned int index, MStatus* status = nullptr) const;
};
