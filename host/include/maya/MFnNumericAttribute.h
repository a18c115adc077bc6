#pragma once
// MFnNumericAttribute: attributes holding numbers: one (bool, short, int, float, double) or a compound of
// two or three (float3, double3...), whose children are numeric attributes of their own.

#include <maya/MFnAttribute.h>
#include <maya/MFnNumericData.h>

class MFnNumericAttribute : public MFnAttribute {
 public:
  MFnNumericAttribute() = default;
  explicit MFnNumericAttribute(const MObject& attribute, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kNumericAttribute; }

  // A single number, or (for k2*/k3* types) a compound whose children are named after it with the
  // suffixes "0", "1", "2".
  MObject create(const MString& fullName, const MString& briefName, MFnNumericData::Type unitType,
                 double defaultValue = 0.0, MStatus* status = nullptr);
  // A compound of the given numeric children.
  MObject create(const MString& fullName, const MString& briefName, const MObject& child1,
                 const MObject& child2, const MObject& child3 = MObject::kNullObj, MStatus* status = nullptr);
  // A float3 compound with children named fullName + "X", "Y", "Z" (colours: "R", "G", "B").
  MObject createPoint(const MString& fullName, const MString& briefName, MStatus* status = nullptr);
  MObject createColor(const MString& fullName, const MString& briefName, MStatus* status = nullptr);
  MObject createAddr(const MString& fullName, const MString& briefName, void* defaultValue = nullptr,
                     MStatus* status = nullptr);

  MFnNumericData::Type unitType(MStatus* status = nullptr) const;

  MStatus setDefault(bool value);
  MStatus setDefault(int value);
  MStatus setDefault(float value);
  MStatus setDefault(double value);
  MStatus setDefault(double v0, double v1, double v2);
  MStatus getDefault(bool& value);
  MStatus getDefault(int& value);
  MStatus getDefault(float& value);
  MStatus getDefault(double& value);

  MStatus setMin(double value);
  MStatus setMax(double value);
  MStatus setSoftMin(double value);
  MStatus setSoftMax(double value);
  bool hasMin(MStatus* status = nullptr) const;
  bool hasMax(MStatus* status = nullptr) const;
  MStatus getMin(double& value) const;
  MStatus getMax(double& value) const;
};
