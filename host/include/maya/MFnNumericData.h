/*
 * Wraps a numeric data object. create makes a new one of a chosen Type, and numericType reports
 * the Type it holds. The getData and setData overloads read or write two, three or four values,
 * chosen by how many arguments are passed and their element type. The private get and set carry
 * values as a double array with a count.
 */
#pragma once
// MFnNumericData: data objects holding one to four numbers (a float3 point, a double2...), and the numeric
// type enumeration that numeric attributes use.

#include <maya/MFnData.h>

class MFnNumericData : public MFnData {
 public:
  enum Type {
    kInvalid,
    kBoolean,
    kByte,
    kChar,
    kShort,
    k2Short,
    k3Short,
    kLong,
    // kInt takes kLong's value (7), so the next enumerator, k2Long, is 8; kInt and kLong, k2Int
    // and k2Long, and k3Int and k3Long compare equal.
    kInt = kLong,
    k2Long,
    k2Int = k2Long,
    k3Long,
    k3Int = k3Long,
    kInt64,
    kFloat,
    k2Float,
    k3Float,
    kDouble,
    k2Double,
    k3Double,
    k4Double,
    kAddr,
    kLast
  };

  MFnNumericData() = default;
  explicit MFnNumericData(const MObject& object, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kNumericData; }

  MObject create(Type dataType, MStatus* status = nullptr);
  Type numericType(MStatus* status = nullptr) const;

  MStatus getData(short& v0, short& v1) const;
  MStatus getData(int& v0, int& v1) const;
  MStatus getData(float& v0, float& v1) const;
  MStatus getData(double& v0, double& v1) const;
  MStatus getData(short& v0, short& v1, short& v2) const;
  MStatus getData(int& v0, int& v1, int& v2) const;
  MStatus getData(float& v0, float& v1, float& v2) const;
  MStatus getData(double& v0, double& v1, double& v2) const;
  // Only double has a four-value overload, which pairs with k4Double.
  MStatus getData(double& v0, double& v1, double& v2, double& v3) const;
  MStatus setData(short v0, short v1);
  MStatus setData(int v0, int v1);
  MStatus setData(float v0, float v1);
  MStatus setData(double v0, double v1);
  MStatus setData(short v0, short v1, short v2);
  MStatus setData(int v0, int v1, int v2);
  MStatus setData(float v0, float v1, float v2);
  MStatus setData(double v0, double v1, double v2);
  MStatus setData(double v0, double v1, double v2, double v3);

  // The number of values a numeric type holds (k3Float: 3); 0 for kInvalid.
  static unsigned int valueCount(Type dataType);

 private:
  MStatus get(double* values, unsigned count) const;
  MStatus set(const double* values, unsigned count);
};
