#pragma once
// MDataHandle: a node's value of one attribute (or element, or compound child) inside a compute. A handle
// from MDataBlock::inputValue holds the evaluated input; one from outputValue writes the stored output.
// Writing through an input handle fails.

#include <memory>

#include <maya/MFnData.h>
#include <maya/MFloatVector.h>
#include <maya/MFnNumericData.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MString.h>
#include <maya/MVector.h>

namespace loom::dg {
class Attribute;
class Node;
struct PlugData;
}  // namespace loom::dg

typedef float float2[2];
typedef float float3[3];
typedef double double2[2];
typedef double double3[3];
typedef short short2[2];
typedef short short3[3];
typedef int int2[2];
typedef int int3[3];

class MDataHandle {
 public:
  MDataHandle() = default;

  bool isNumeric() const;
  bool isGeneric(bool& isNumeric, bool& isNull) const;
  MFnNumericData::Type numericType() const;
  MFnData::Type type() const;
  MObject attribute();

  bool& asBool() const;
  char& asChar() const;
  short& asShort() const;
  int& asInt() const;
  int& asLong() const { return asInt(); }
  float& asFloat() const;
  double& asDouble() const;
  double& asDistance() const { return asDouble(); }
  double& asAngle() const { return asDouble(); }
  short2& asShort2() const;
  int2& asInt2() const;
  float2& asFloat2() const;
  double2& asDouble2() const;
  short3& asShort3() const;
  int3& asInt3() const;
  float3& asFloat3() const;
  double3& asDouble3() const;
  MVector& asVector() const;
  MFloatVector& asFloatVector() const;
  const MMatrix& asMatrix() const;
  const MString& asString() const;
  // The data object of a typed or generic value (a copy: changing it changes nothing stored).
  MObject data() const;
  MObject asMesh() const;
  MObject asMeshTransformed() const { return asMesh(); }

  void set(bool value);
  void set(char value);
  void set(short value);
  void set(int value);
  void set(float value);
  void set(double value);
  void set(const MMatrix& value);
  void set(const MString& value);
  void set(float v0, float v1) {
    // An element of packed numbers (a builder's, thousands in a row) is written in place, without a call.
    if (numbers_ && writable_ && width_ == 2) {
      numbers_[0] = static_cast<double>(v0);
      numbers_[1] = static_cast<double>(v1);
      return;
    }
    const double v[2] = {static_cast<double>(v0), static_cast<double>(v1)};
    setNumbers(v, 2);
  }
  void set(double v0, double v1);
  void set(float v0, float v1, float v2);
  void set(double v0, double v1, double v2);
  void set(int v0, int v1, int v2);
  void set(const MVector& value);
  void set(const MFloatVector& value);
  MStatus set(const MObject& data);
  MStatus setMObject(const MObject& data) { return set(data); }
  void setBool(bool value) { set(value); }
  void setShort(short value) { set(value); }
  void setInt(int value) { set(value); }
  void setFloat(float value) { set(value); }
  void setDouble(double value) { set(value); }
  void setString(const MString& value) { set(value); }
  void setMMatrix(const MMatrix& value) { set(value); }
  MStatus copy(const MDataHandle& source);

  // Children of a compound value.
  MDataHandle child(const MObject& attribute);
  MDataHandle child(const class MPlug& plug);
  void setClean();

  // Not host API.
  MDataHandle(loom::dg::Node* node, const loom::dg::Attribute* attribute, loom::dg::PlugData* data, bool writable)
      : node_(node), attribute_(attribute), data_(data), writable_(writable) {}
  loom::dg::PlugData* loomData() const { return data_; }
  const loom::dg::Attribute* loomAttribute() const { return attribute_; }
  loom::dg::Node* loomNode() const { return node_; }
  bool loomWritable() const { return writable_; }
  // A handle on the `width` numbers of one element of a packed array (`numbers`: the element's first
  // number), or on the one number of a child of such an element.
  MDataHandle(loom::dg::Node* node, const loom::dg::Attribute* attribute, double* numbers, unsigned width,
              bool writable)
      : node_(node), attribute_(attribute), writable_(writable), numbers_(numbers), width_(width) {}
  // A handle on a copy of its own (MPlug::asMDataHandle of a whole array), dropped by destructHandle.
  MDataHandle(loom::dg::Node* node, const loom::dg::Attribute* attribute, std::shared_ptr<loom::dg::PlugData> owned)
      : node_(node), attribute_(attribute), data_(owned.get()), writable_(true), owned_(std::move(owned)) {}
  void loomRelease() { *this = MDataHandle(); }

 private:
  double number() const;
  void setNumber(double value);
  void setNumbers(const double* values, unsigned count);
  void readNumbers(double* values, unsigned count) const;

  loom::dg::Node* node_ = nullptr;
  const loom::dg::Attribute* attribute_ = nullptr;
  loom::dg::PlugData* data_ = nullptr;
  bool writable_ = false;
  double* numbers_ = nullptr;
  unsigned width_ = 0;
  std::shared_ptr<loom::dg::PlugData> owned_;
  // The as*() getters hand out references to this scratch copy, as the host's handles do to their buffer.
  // Each getter writes it before handing it out, so it is neither cleared when a handle is made (a builder
  // makes one per element) nor copied with the handle.
  struct Scratch {
    Scratch() {}
    Scratch(const Scratch&) {}
    Scratch& operator=(const Scratch&) { return *this; }
    union {
      bool b;
      char c;
      short s;
      int i;
      float f;
      double d;
      short s3[3];
      int i3[3];
      float f3[3];
      double d3[3];
    };
  };
  mutable Scratch scratch_;
  // The larger values are made only when asked for: a builder hands out a handle per element.
  struct Objects {
    MVector vector;
    MFloatVector floatVector;
    MMatrix matrix;
    MString string;
  };
  class LazyObjects {
   public:
    LazyObjects() = default;
    LazyObjects(const LazyObjects&) {}
    LazyObjects& operator=(const LazyObjects&) { return *this; }
    Objects& get() const {
      if (!objects_) objects_ = std::make_unique<Objects>();
      return *objects_;
    }

   private:
    mutable std::unique_ptr<Objects> objects_;
  };
  LazyObjects scratchObjects_;
};
