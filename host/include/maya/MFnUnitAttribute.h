#pragma once
// MFnUnitAttribute: numbers with a unit. The API always reads and writes internal units: centimetres for
// distances, radians for angles, seconds for times; MEL's setAttr and getAttr convert to the scene's units.

#include <maya/MFnAttribute.h>

class MFnUnitAttribute : public MFnAttribute {
 public:
  enum Type { kInvalid, kAngle, kDistance, kTime, kLast };

  MFnUnitAttribute() = default;
  explicit MFnUnitAttribute(const MObject& attribute, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kUnitAttribute; }

  MObject create(const MString& fullName, const MString& briefName, Type unitType, double defaultValue = 0.0,
                 MStatus* status = nullptr);
  Type unitType(MStatus* status = nullptr) const;
  MStatus setDefault(double value);
  MStatus getDefault(double& value);
};
