// The data function sets: numeric, array, string, matrix and mesh data objects.
#include <maya/MFnData.h>
#include <maya/MFnDoubleArrayData.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnMeshData.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MFnStringData.h>

#include "dg/data.h"
#include "dg/status_report.h"

using namespace loom::dg;

namespace {


// Makes data of type Data from value, rebinds target to it and reports success; this helper
// rejects no input.
template <typename Data, typename Value>
MObject createData(MObject& target, const Value& value, MStatus* status) {
  auto data = std::make_shared<Data>(value);
  target = MObject(data);
  if (status) *status = MS::kSuccess;
  return target;
}

}  // namespace

MFnData::MFnData(const MObject& object, MStatus* status) {
  MStatus s = setObject(object);
  if (status) *status = s;
}

// --- MFnNumericData -------------------------------------------------------------------------------------

MFnNumericData::MFnNumericData(const MObject& object, MStatus* status) {
  MStatus s = setObject(object);
  if (status) *status = s;
}

// Returns how many scalars each numeric type holds. A result of 0 marks a type that create, get
// and set refuse.
unsigned int MFnNumericData::valueCount(Type dataType) {
  switch (dataType) {
    case kBoolean:
    case kByte:
    case kChar:
    case kShort:
    case kLong:
    case kInt64:
    case kFloat:
    case kDouble:
    case kAddr: return 1;
    case k2Short:
    case k2Long:
    case k2Float:
    case k2Double: return 2;
    case k3Short:
    case k3Long:
    case k3Float:
    case k3Double: return 3;
    case k4Double: return 4;
    default: return 0;
  }
}

MObject MFnNumericData::create(Type dataType, MStatus* status) {
  if (valueCount(dataType) == 0) return report(status, MS::kInvalidParameter, MObject());
  // The type alone fixes how many values get and set will accept on this data.
  auto data = std::make_shared<NumericData>();
  data->numericType = dataType;
  object_ = MObject(data);
  return report(status, MS::kSuccess, object_);
}

MFnNumericData::Type MFnNumericData::numericType(MStatus* status) const {
  auto* d = dataAs<NumericData>(object_);
  return d ? report(status, MS::kSuccess, d->numericType) : report(status, MS::kFailure, kInvalid);
}

MStatus MFnNumericData::get(double* values, unsigned count) const {
  auto* d = dataAs<NumericData>(object_);
  // count must equal the type's value count exactly. For example, get(v, 2) on k3Float data fails
  // with kInvalidParameter and writes nothing.
  if (!d || valueCount(d->numericType) != count) return MS::kInvalidParameter;
  for (unsigned i = 0; i < count; ++i) values[i] = d->values[i];
  return MS::kSuccess;
}

MStatus MFnNumericData::set(const double* values, unsigned count) {
  auto* d = dataAs<NumericData>(object_);
  if (!d || valueCount(d->numericType) != count) return MS::kInvalidParameter;
  for (unsigned i = 0; i < count; ++i) d->values[i] = values[i];
  return MS::kSuccess;
}

// Values are stored as doubles. Each typed pair goes through get or set with two values and casts
// on the way, so reading 2.9 as short gives 2. The getters write their outputs only on success.
#define LOOM_NUMERIC_GET2(T)                                      \
  MStatus MFnNumericData::getData(T& v0, T& v1) const {           \
    double v[2];                                                  \
    MStatus s = get(v, 2);                                        \
    if (s) {                                                      \
      v0 = static_cast<T>(v[0]);                                  \
      v1 = static_cast<T>(v[1]);                                  \
    }                                                             \
    return s;                                                     \
  }                                                               \
  MStatus MFnNumericData::setData(T v0, T v1) {                   \
    const double v[2] = {static_cast<double>(v0), static_cast<double>(v1)}; \
    return set(v, 2);                                             \
  }
// Works like the pair version but for triples, so it needs data of a 3-value type.
#define LOOM_NUMERIC_GET3(T)                                      \
  MStatus MFnNumericData::getData(T& v0, T& v1, T& v2) const {    \
    double v[3];                                                  \
    MStatus s = get(v, 3);                                        \
    if (s) {                                                      \
      v0 = static_cast<T>(v[0]);                                  \
      v1 = static_cast<T>(v[1]);                                  \
      v2 = static_cast<T>(v[2]);                                  \
    }                                                             \
    return s;                                                     \
  }                                                               \
  MStatus MFnNumericData::setData(T v0, T v1, T v2) {             \
    const double v[3] = {static_cast<double>(v0), static_cast<double>(v1), static_cast<double>(v2)}; \
    return set(v, 3);                                             \
  }
LOOM_NUMERIC_GET2(short)
LOOM_NUMERIC_GET2(int)
LOOM_NUMERIC_GET2(float)
LOOM_NUMERIC_GET2(double)
LOOM_NUMERIC_GET3(short)
LOOM_NUMERIC_GET3(int)
LOOM_NUMERIC_GET3(float)
LOOM_NUMERIC_GET3(double)
#undef LOOM_NUMERIC_GET2
#undef LOOM_NUMERIC_GET3

MStatus MFnNumericData::getData(double& v0, double& v1, double& v2, double& v3) const {
  double v[4];
  // Only k4Double holds four values, so it is the one type these two calls accept.
  MStatus s = get(v, 4);
  if (s) {
    v0 = v[0];
    v1 = v[1];
    v2 = v[2];
    v3 = v[3];
  }
  return s;
}

MStatus MFnNumericData::setData(double v0, double v1, double v2, double v3) {
  const double v[4] = {v0, v1, v2, v3};
  return set(v, 4);
}

// --- Array data -----------------------------------------------------------------------------------------

#define LOOM_ARRAY_DATA(Fn, Data, Array, Element)                                                  \
  Fn::Fn(const MObject& object, MStatus* status) {                                                 \
    MStatus s = setObject(object);                                                                 \
    if (status) *status = s;                                                                       \
  }                                                                                                \
  MObject Fn::create(MStatus* status) { return createData<Data>(object_, Array(), status); }      \
  MObject Fn::create(const Array& values, MStatus* status) { return createData<Data>(object_, values, status); } \
  unsigned int Fn::length(MStatus* status) const {                                                 \
    auto* d = dataAs<Data>(object_);                                                               \
    return d ? report(status, MS::kSuccess, d->value.length()) : report(status, MS::kFailure, 0u); \
  }                                                                                                \
  Array& Fn::array(MStatus* status) {                                                              \
    auto* d = dataAs<Data>(object_);                                                               \
    if (d) return report<Array&>(status, MS::kSuccess, d->value);                                  \
    /* A set on nothing hands out an empty scratch array rather than crashing. */                  \
    static Array empty;                                                                            \
    empty.clear();                                                                                 \
    return report<Array&>(status, MS::kFailure, empty);                                            \
  }                                                                                                \
  MStatus Fn::copyTo(Array& out) const {                                                           \
    auto* d = dataAs<Data>(object_);                                                               \
    if (!d) return MS::kFailure;                                                                   \
    out = d->value;                                                                                \
    return MS::kSuccess;                                                                           \
  }                                                                                                \
  MStatus Fn::set(const Array& values) {                                                           \
    auto* d = dataAs<Data>(object_);                                                               \
    if (!d) return MS::kFailure;                                                                   \
    d->value = values;                                                                             \
    return MS::kSuccess;                                                                           \
  }                                                                                                \
  Element& Fn::operator[](unsigned int index) { return array()[index]; }                          \
  Element Fn::operator[](unsigned int index) const {                                               \
    auto* d = dataAs<Data>(object_);                                                               \
    return d && index < d->value.length() ? d->value[index] : Element();                           \
  }

// Each expansion gives one array function set. create wraps a copy of the values or an empty
// array. array() hands out a reference to the stored array, so edits change the data in place.
// copyTo and set copy whole arrays. The const operator[] returns a default element when unbound or
// out of range, while the non-const one indexes through array(). When unbound, array() returns one
// static scratch array per type, cleared on every such call, so a reference kept from an earlier
// call is emptied by the next.
LOOM_ARRAY_DATA(MFnIntArrayData, IntArrayData, MIntArray, int)
LOOM_ARRAY_DATA(MFnDoubleArrayData, DoubleArrayData, MDoubleArray, double)
LOOM_ARRAY_DATA(MFnPointArrayData, PointArrayData, MPointArray, MPoint)
#undef LOOM_ARRAY_DATA

// --- String, matrix and mesh data -----------------------------------------------------------------------

MFnStringData::MFnStringData(const MObject& object, MStatus* status) {
  MStatus s = setObject(object);
  if (status) *status = s;
}

MObject MFnStringData::create(const MString& text, MStatus* status) {
  return createData<StringData>(object_, text, status);
}

// An empty create holds an empty string.
MObject MFnStringData::create(MStatus* status) { return createData<StringData>(object_, MString(), status); }

MString MFnStringData::string(MStatus* status) const {
  auto* d = dataAs<StringData>(object_);
  return d ? report(status, MS::kSuccess, d->value) : report(status, MS::kFailure, MString());
}

// Replaces the stored text; fails with kFailure when the set is unbound.
MStatus MFnStringData::set(const MString& text) {
  auto* d = dataAs<StringData>(object_);
  if (!d) return MS::kFailure;
  d->value = text;
  return MS::kSuccess;
}

MFnMatrixData::MFnMatrixData(const MObject& object, MStatus* status) {
  MStatus s = setObject(object);
  if (status) *status = s;
}

MObject MFnMatrixData::create(const MMatrix& matrix, MStatus* status) {
  return createData<MatrixData>(object_, matrix, status);
}

MObject MFnMatrixData::create(MStatus* status) { return createData<MatrixData>(object_, MMatrix(), status); }

const MMatrix& MFnMatrixData::matrix(MStatus* status) const {
  auto* d = dataAs<MatrixData>(object_);
  // An unbound set gets a reference to one static default matrix with kFailure. A bound set gets a
  // reference into the stored data, valid while that data lives.
  static const MMatrix identity;
  return d ? report<const MMatrix&>(status, MS::kSuccess, d->value) : report<const MMatrix&>(status, MS::kFailure, identity);
}

MStatus MFnMatrixData::set(const MMatrix& matrix) {
  auto* d = dataAs<MatrixData>(object_);
  if (!d) return MS::kFailure;
  d->value = matrix;
  return MS::kSuccess;
}

MFnMeshData::MFnMeshData(const MObject& object, MStatus* status) {
  MStatus s = setObject(object);
  if (status) *status = s;
}

MObject MFnMeshData::create(MStatus* status) {
  // New mesh data is default-constructed, and the set binds to it.
  object_ = MObject(std::make_shared<MeshData>());
  return report(status, MS::kSuccess, object_);
}
