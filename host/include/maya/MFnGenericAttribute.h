#pragma once
// MFnGenericAttribute: attributes that accept any of a declared list of data kinds.

#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>

class MFnGenericAttribute : public MFnAttribute {
 public:
  MFnGenericAttribute() = default;
  explicit MFnGenericAttribute(const MObject& attribute, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kGenericAttribute; }

  MObject create(const MString& fullName, const MString& briefName, MStatus* status = nullptr);
  MStatus addDataAccept(MFnData::Type dataType);
  MStatus addNumericDataAccept(MFnNumericData::Type numericType);
  MStatus removeDataAccept(MFnData::Type dataType);
  MStatus removeNumericDataAccept(MFnNumericData::Type numericType);
};
