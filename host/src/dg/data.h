#pragma once
// Data objects: the values of typed, generic and matrix attributes, handed to plug-ins as MObjects.
//
// A data object stored in a plug is never changed again: plugs share stored data freely (a mesh pulled
// through a chain of nodes that change nothing is the same object all the way), and every write stores a
// fresh copy. The copy of mesh data copies only a pointer: meshes are shared copy-on-write.

#include <memory>
#include <typeinfo>

#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>
#include <maya/MIntArray.h>
#include <maya/MDoubleArray.h>
#include <maya/MMatrix.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>
#include <maya/loom/ObjectImpl.h>

#include "mesh/mesh.h"

namespace loom::dg {

class DataImpl : public ObjectImpl {
 public:
  virtual MFnData::Type dataType() const = 0;
  virtual std::shared_ptr<DataImpl> clone() const = 0;
  bool hasFn(MFn::Type type) const override {
    return type == apiType() || type == MFn::kData || type == MFn::kBase;
  }
};

template <typename Value, MFnData::Type kDataType, MFn::Type kApiType>
class ValueData : public DataImpl {
 public:
  ValueData() = default;
  explicit ValueData(Value v) : value(std::move(v)) {}
  MFn::Type apiType() const override { return kApiType; }
  MFnData::Type dataType() const override { return kDataType; }
  std::shared_ptr<DataImpl> clone() const override { return std::make_shared<ValueData>(value); }
  Value value{};
};

using IntArrayData = ValueData<MIntArray, MFnData::kIntArray, MFn::kIntArrayData>;
using DoubleArrayData = ValueData<MDoubleArray, MFnData::kDoubleArray, MFn::kDoubleArrayData>;
using PointArrayData = ValueData<MPointArray, MFnData::kPointArray, MFn::kPointArrayData>;
using StringData = ValueData<MString, MFnData::kString, MFn::kStringData>;
using MatrixData = ValueData<MMatrix, MFnData::kMatrix, MFn::kMatrixData>;

// One to four numbers of a numeric type (the value of a float3 plug as a data object).
class NumericData : public DataImpl {
 public:
  MFn::Type apiType() const override { return MFn::kNumericData; }
  MFnData::Type dataType() const override { return MFnData::kNumeric; }
  std::shared_ptr<DataImpl> clone() const override {
    auto copy = std::make_shared<NumericData>();
    copy->numericType = numericType;
    for (int i = 0; i < 4; ++i) copy->values[i] = values[i];
    return copy;
  }
  MFnNumericData::Type numericType = MFnNumericData::kInvalid;
  double values[4] = {0, 0, 0, 0};
};

// A polygon mesh, shared copy-on-write. `worldMatrix` is set on the data of a shape's worldMesh plug so
// that a mesh function set attached to it can answer in world space.
class MeshData : public DataImpl {
 public:
  MFn::Type apiType() const override { return MFn::kMeshData; }
  bool hasFn(MFn::Type type) const override {
    return type == MFn::kMeshData || type == MFn::kGeometryData || type == MFn::kData || type == MFn::kBase;
  }
  MFnData::Type dataType() const override { return MFnData::kMesh; }
  std::shared_ptr<DataImpl> clone() const override {
    auto copy = std::make_shared<MeshData>();
    copy->mesh_ = mesh_;
    copy->hasWorldMatrix = hasWorldMatrix;
    copy->worldMatrix = worldMatrix;
    return copy;
  }

  const std::shared_ptr<const mesh::Mesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<const mesh::Mesh> mesh) { mesh_ = std::move(mesh); }
  // The mesh to change in place: copied first when anyone else shares it.
  mesh::Mesh& editableMesh();

  bool hasWorldMatrix = false;
  MMatrix worldMatrix;

 private:
  std::shared_ptr<const mesh::Mesh> mesh_;
};

// How many meshes the graph has copied (copy-on-write copies and tweak applications), for tests and
// benchmarks that check a pass-through copies nothing.
std::uint64_t meshCopyCount();
std::shared_ptr<mesh::Mesh> copyMesh(const mesh::Mesh& source);

// The data object behind an MObject, or null when it holds none (or another kind).
DataImpl* dataOf(const MObject& object);
template <typename T>
T* dataAs(const MObject& object) {
  // The exact type first: a plug-in setting one element after another asks this for every element.
  ObjectImpl* impl = object.loomImpl().get();
  if (impl && typeid(*impl) == typeid(T)) return static_cast<T*>(impl);
  return dynamic_cast<T*>(dataOf(object));
}
MObject makeDataObject(std::shared_ptr<DataImpl> data);

}  // namespace loom::dg
