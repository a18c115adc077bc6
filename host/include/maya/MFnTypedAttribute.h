#pragma once
// MFnTypedAttribute: attributes holding one kind of data object (an int array, a string, a mesh...).

#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>

class MFnTypedAttribute : public MFnAttribute {
 public:
  MFnTypedAttribute() = default;
  explicit MFnTypedAttribute(const MObject& attribute, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kTypedAttribute; }

  MObject create(const MString& fullName, const MString& briefName, MFnData::Type dataType,
                 const MObject& defaultData = MObject::kNullObj, MStatus* status = nullptr);
  MFnData::Type attrType(MStatus* status = nullptr) const;
  MStatus setDefault(const MObject& defaultData);
  MStatus getDefault(MObject& defaultData);
};
