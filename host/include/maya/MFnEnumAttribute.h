/*
 * Declares a function set whose create makes the attribute with a short default (0 unless given).
 * addField then pairs each name with a short value, and fieldName and fieldIndex look up one side
 * of a pair from the other.
 */
#pragma once
// MFnEnumAttribute: a short-valued attribute whose values have names (rotateOrder, nodeState).

#include <maya/MFnAttribute.h>

class MFnEnumAttribute : public MFnAttribute {
 public:
  MFnEnumAttribute() = default;
  explicit MFnEnumAttribute(const MObject& attribute, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kEnumAttribute; }

  MObject create(const MString& fullName, const MString& briefName, short defaultValue = 0,
                 MStatus* status = nullptr);
  MStatus addField(const MString& name, short value);
  MString fieldName(short value, MStatus* status = nullptr) const;
  short fieldIndex(const MString& name, MStatus* status = nullptr) const;
  MStatus setDefault(short value);
};
