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
  // The names of the API version the plug-in builds for; later versions call them addDataAccept and
  // addNumericDataAccept.
  MStatus addAccept(MFnData::Type dataType);
  MStatus addAccept(MFnNumericData::Type numericType);
  MStatus removeAccept(MFnData::Type dataType);
  MStatus removeAccept(MFnNumericData::Type numericType);
};
