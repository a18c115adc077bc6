// MDataBlock, MDataHandle and MArrayDataHandle: a node's stored values as a compute sees them.
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MPlug.h>

#include "dg/scene.h"
#include "dg/status_report.h"

using namespace loom::dg;

namespace {


// Converts an attribute object into a plug path so the MObject overloads can forward to the MPlug
// overloads.
PlugPath pathFor(const MObject& attribute) { return pathOf(attributeOf(attribute)); }

}  // namespace

// --- MDataBlock -----------------------------------------------------------------------------------------

MDataHandle MDataBlock::inputValue(const MPlug& plug, MStatus* status) {
  // Rejects a block without a node, a plug with an empty path, or a leaf attribute that this node
  // does not have.
  if (!node_ || !plug.loomPath().depth || !node_->hasAttribute(plug.loomPath().leaf()))
    return report(status, MS::kInvalidParameter, MDataHandle());
  const PlugPath& path = plug.loomPath();
  // Evaluates before fetching storage so the read-only handle sees the plug's current value.
  evaluate(*node_, path);
  PlugData* data = node_->storage(path, true);
  return report(status, MS::kSuccess, MDataHandle(node_, path.leaf(), data, false));
}

MDataHandle MDataBlock::inputValue(const MObject& attribute, MStatus* status) {
  // Builds a plug on this block's node; with no node the plug carries a null owner and the plug
  // overload rejects it.
  return inputValue(MPlug(node_ ? node_->shared_from_this() : nullptr, pathFor(attribute)), status);
}

MDataHandle MDataBlock::outputValue(const MPlug& plug, MStatus* status) {
  if (!node_ || !plug.loomPath().depth || !node_->hasAttribute(plug.loomPath().leaf()))
    return report(status, MS::kInvalidParameter, MDataHandle());
  const PlugPath& path = plug.loomPath();
  // Unlike inputValue, nothing is evaluated first, and the handle is writable.
  PlugData* data = node_->storage(path, true);
  return report(status, MS::kSuccess, MDataHandle(node_, path.leaf(), data, true));
}

MDataHandle MDataBlock::outputValue(const MObject& attribute, MStatus* status) {
  return outputValue(MPlug(node_ ? node_->shared_from_this() : nullptr, pathFor(attribute)), status);
}

MArrayDataHandle MDataBlock::inputArrayValue(const MPlug& plug, MStatus* status) {
  MStatus s;
  MDataHandle h = inputValue(plug, &s);
  const Attribute* leaf = plug.loomPath().leaf();
  // A failed inputValue passes its own status through; a successful one whose leaf is not an array
  // reports kInvalidParameter.
  if (!s || !leaf || !leaf->array) return report(status, s ? MS::kInvalidParameter : s, MArrayDataHandle());
  // The array handle's constructor sets status itself.
  return MArrayDataHandle(h, status);
}

MArrayDataHandle MDataBlock::inputArrayValue(const MObject& attribute, MStatus* status) {
  return inputArrayValue(MPlug(node_ ? node_->shared_from_this() : nullptr, pathFor(attribute)), status);
}

MArrayDataHandle MDataBlock::outputArrayValue(const MPlug& plug, MStatus* status) {
  MStatus s;
  MDataHandle h = outputValue(plug, &s);
  const Attribute* leaf = plug.loomPath().leaf();
  // Same checks as inputArrayValue, applied to the writable handle.
  if (!s || !leaf || !leaf->array) return report(status, s ? MS::kInvalidParameter : s, MArrayDataHandle());
  return MArrayDataHandle(h, status);
}

MArrayDataHandle MDataBlock::outputArrayValue(const MObject& attribute, MStatus* status) {
  return outputArrayValue(MPlug(node_ ? node_->shared_from_this() : nullptr, pathFor(attribute)), status);
}

MStatus MDataBlock::setClean(const MPlug& plug) {
  if (!node_ || !plug.loomPath().depth || !node_->hasAttribute(plug.loomPath().leaf())) return MS::kInvalidParameter;
  // Clean state is kept per root attribute, so a plug on a compound's child cleans the whole
  // compound.
  markClean(node_->state(plug.loomPath().root()));
  return MS::kSuccess;
}

MStatus MDataBlock::setClean(const MObject& attribute) {
  Attribute* a = attributeOf(attribute);
  if (!node_ || !a || !node_->hasAttribute(a)) return MS::kInvalidParameter;
  markClean(node_->state(a->root()));
  return MS::kSuccess;
}

bool MDataBlock::isClean(const MObject& attribute, MStatus* status) {
  Attribute* a = attributeOf(attribute);
  if (!node_ || !a || !node_->hasAttribute(a)) return report(status, MS::kInvalidParameter, false);
  return report(status, MS::kSuccess, !node_->state(a->root()).dirty);
}

bool MDataBlock::isClean(const MPlug& plug, MStatus* status) {
  if (!node_ || !plug.loomPath().depth) return report(status, MS::kInvalidParameter, false);
  // Reports cleanliness of the plug's root attribute, like the attribute overload.
  return report(status, MS::kSuccess, !node_->state(plug.loomPath().root()).dirty);
}

// --- MDataHandle ----------------------------------------------------------------------------------------

double MDataHandle::number() const {
  // Resolution order: no attribute gives 0; a packed element reads its first slot; a number
  // attribute reads its value or default; otherwise the first component of stored NumericData, or
  // 0.
  if (!attribute_) return 0.0;
  if (numbers_) return numbers_[0];
  const Value& v = valueOrDefault(data_, *attribute_);
  if (attribute_->isNumber()) return v.number;
  auto* numeric = dynamic_cast<const NumericData*>(v.data.get());
  return numeric ? numeric->values[0] : 0.0;
}

void MDataHandle::setNumber(double value) {
  // Packed element handles write the number slot only for number attributes. The rest of the
  // method needs per-plug storage.
  if (numbers_ && writable_ && attribute_ && attribute_->isNumber()) numbers_[0] = value;
  if (!writable_ || !data_ || !attribute_) return;
  if (attribute_->isNumber()) {
    data_->value.set = true;
    data_->value.number = value;
    // Dropping any data object leaves the plain number as the stored value.
    data_->value.data.reset();
  } else if (attribute_->kind == Attribute::Kind::Generic) {
    auto numeric = std::make_shared<NumericData>();
    numeric->numericType = MFnNumericData::kDouble;
    numeric->values[0] = value;
    data_->value.set = true;
    data_->value.data = numeric;
  }
}

void MDataHandle::readNumbers(double* values, unsigned count) const {
  // Zero-filled first, so components that are not present read as 0. Example: reading three values
  // from a two-child compound gives [x,y,0].
  for (unsigned i = 0; i < count; ++i) values[i] = 0.0;
  if (!attribute_) return;
  if (numbers_) {
    // Packed elements supply at most width_ values.
    for (unsigned i = 0; i < count && i < width_; ++i) values[i] = numbers_[i];
    return;
  }
  if (attribute_->isNumericCompound()) {
    for (unsigned i = 0; i < count && i < attribute_->children.size(); ++i) {
      const PlugData* c = data_ && i < data_->children.size() ? &data_->children[i] : nullptr;
      // numberOf takes a missing child entry and falls back to that child attribute's default.
      values[i] = numberOf(c, *attribute_->children[i]);
    }
    return;
  }
  // NumericData holds at most four values.
  if (auto* numeric = dynamic_cast<const NumericData*>(valueOrDefault(data_, *attribute_).data.get()))
    for (unsigned i = 0; i < count && i < 4; ++i) values[i] = numeric->values[i];
}

void MDataHandle::setNumbers(const double* values, unsigned count) {
  if (numbers_) {
    // Packed writes go through here only for multi-value elements, and scalars use setNumber.
    // Missing components are zeroed. Example: set(1,2) on width 3 stores [1,2,0].
    if (writable_ && width_ > 1)
      for (unsigned i = 0; i < width_; ++i) numbers_[i] = i < count ? values[i] : 0.0;
    return;
  }
  if (!writable_ || !data_ || !attribute_) return;
  if (attribute_->isNumericCompound()) {
    // shapeFor runs before the children are indexed by the loop below.
    shapeFor(*data_, *attribute_);
    for (unsigned i = 0; i < attribute_->children.size(); ++i) {
      data_->children[i].value.set = true;
      data_->children[i].value.number = i < count ? values[i] : 0.0;
    }
    return;
  }
  if (attribute_->kind == Attribute::Kind::Generic) {
    auto numeric = std::make_shared<NumericData>();
    // A count of 2 is labelled k2Double; every other count is labelled k3Double.
    numeric->numericType = count == 2 ? MFnNumericData::k2Double : MFnNumericData::k3Double;
    for (unsigned i = 0; i < count && i < 4; ++i) numeric->values[i] = values[i];
    data_->value.set = true;
    data_->value.data = numeric;
  }
}

bool MDataHandle::isNumeric() const { return attribute_ && (attribute_->isNumber() || attribute_->isNumericCompound()); }

// Non-generic attributes return false, with isNumericValue false and isNull true.
bool MDataHandle::isGeneric(bool& isNumericValue, bool& isNull) const {
  isNumericValue = false;
  isNull = true;
  if (!attribute_ || attribute_->kind != Attribute::Kind::Generic) return false;
  const Value& v = valueOrDefault(data_, *attribute_);
  isNull = !v.data;
  isNumericValue = v.data && v.data->dataType() == MFnData::kNumeric;
  return true;
}

MFnNumericData::Type MDataHandle::numericType() const {
  return attribute_ ? attribute_->numericType : MFnNumericData::kInvalid;
}

MFnData::Type MDataHandle::type() const {
  if (!attribute_) return MFnData::kInvalid;
  if (attribute_->kind == Attribute::Kind::Generic) {
    const Value& v = valueOrDefault(data_, *attribute_);
    return v.data ? v.data->dataType() : MFnData::kInvalid;
  }
  if (attribute_->isNumericCompound()) return MFnData::kNumeric;
  // Non-generic, non-compound attributes report the data type of the leaf attribute.
  return attribute_->leafDataType();
}

MObject MDataHandle::attribute() {
  return attribute_ ? MObject(std::const_pointer_cast<Attribute>(attribute_->shared_from_this())) : MObject();
}

// Each as* accessor returns a reference into the handle's scratch_ member. It is overwritten by
// the next accessor that uses the same field, and writing through it never reaches the stored
// value.
bool& MDataHandle::asBool() const { return scratch_.b = number() != 0.0; }
char& MDataHandle::asChar() const { return scratch_.c = static_cast<char>(number()); }
short& MDataHandle::asShort() const { return scratch_.s = static_cast<short>(number()); }
int& MDataHandle::asInt() const { return scratch_.i = static_cast<int>(number()); }
float& MDataHandle::asFloat() const { return scratch_.f = static_cast<float>(number()); }
double& MDataHandle::asDouble() const { return scratch_.d = number(); }

#define LOOM_HANDLE_TUPLE(name, T, field, count)  \
  T& MDataHandle::name() const {                  \
    double v[4];                                  \
    readNumbers(v, count);                        \
    for (int i = 0; i < count; ++i) scratch_.field[i] = static_cast<decltype(+scratch_.field[0])>(v[i]); \
    return reinterpret_cast<T&>(scratch_.field);  \
  }
// The two- and three-value tuples of one element type share a single scratch array, reinterpreted
// as the requested tuple type.
LOOM_HANDLE_TUPLE(asShort2, short2, s3, 2)
LOOM_HANDLE_TUPLE(asInt2, int2, i3, 2)
LOOM_HANDLE_TUPLE(asFloat2, float2, f3, 2)
LOOM_HANDLE_TUPLE(asDouble2, double2, d3, 2)
LOOM_HANDLE_TUPLE(asShort3, short3, s3, 3)
LOOM_HANDLE_TUPLE(asInt3, int3, i3, 3)
LOOM_HANDLE_TUPLE(asFloat3, float3, f3, 3)
LOOM_HANDLE_TUPLE(asDouble3, double3, d3, 3)
#undef LOOM_HANDLE_TUPLE

MVector& MDataHandle::asVector() const {
  double v[4];
  readNumbers(v, 3);
  // The returned reference points into scratchObjects_ storage, not into the plug's data.
  MVector& out = scratchObjects_.get().vector;
  out = MVector(v[0], v[1], v[2]);
  return out;
}

MFloatVector& MDataHandle::asFloatVector() const {
  double v[4];
  readNumbers(v, 3);
  MFloatVector& out = scratchObjects_.get().floatVector;
  out = MFloatVector(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
  return out;
}

const MMatrix& MDataHandle::asMatrix() const {
  MMatrix& out = scratchObjects_.get().matrix;
  // Reset first so a missing or non-matrix value returns a default matrix, not an earlier result.
  out = MMatrix();
  if (attribute_)
    if (auto* m = dynamic_cast<const MatrixData*>(valueOrDefault(data_, *attribute_).data.get())) out = m->value;
  return out;
}

const MString& MDataHandle::asString() const {
  MString& out = scratchObjects_.get().string;
  // Reset first so a missing or non-string value returns a default MString.
  out = MString();
  if (attribute_)
    if (auto* s = dynamic_cast<const StringData*>(valueOrDefault(data_, *attribute_).data.get())) out = s->value;
  return out;
}

MObject MDataHandle::data() const {
  if (!attribute_) return MObject();
  if (attribute_->isNumericCompound()) {
    auto numeric = std::make_shared<NumericData>();
    numeric->numericType = attribute_->numericType;
    // Compounds have no stored data object, so a new NumericData is built from the children using
    // the attribute's numeric type.
    readNumbers(numeric->values, static_cast<unsigned>(attribute_->children.size()));
    return MObject(numeric);
  }
  const Value& v = valueOrDefault(data_, *attribute_);
  // Returns a clone, so changes made by the caller do not reach the stored data.
  return v.data ? MObject(v.data->clone()) : MObject();
}

MObject MDataHandle::asMesh() const {
  if (!attribute_) return MObject();
  const Value& v = valueOrDefault(data_, *attribute_);
  // Anything other than mesh data yields a null object.
  return v.data && v.data->dataType() == MFnData::kMesh ? MObject(v.data->clone()) : MObject();
}

// Bools are stored as 1.0 or 0.0.
void MDataHandle::set(bool value) { setNumber(value ? 1.0 : 0.0); }
void MDataHandle::set(char value) { setNumber(value); }
void MDataHandle::set(short value) { setNumber(value); }
void MDataHandle::set(int value) { setNumber(value); }
void MDataHandle::set(float value) { setNumber(static_cast<double>(value)); }
void MDataHandle::set(double value) { setNumber(value); }

void MDataHandle::set(double v0, double v1) {
  const double v[2] = {v0, v1};
  setNumbers(v, 2);
}
void MDataHandle::set(float v0, float v1, float v2) {
  const double v[3] = {static_cast<double>(v0), static_cast<double>(v1), static_cast<double>(v2)};
  setNumbers(v, 3);
}
void MDataHandle::set(double v0, double v1, double v2) {
  const double v[3] = {v0, v1, v2};
  setNumbers(v, 3);
}
void MDataHandle::set(int v0, int v1, int v2) {
  const double v[3] = {static_cast<double>(v0), static_cast<double>(v1), static_cast<double>(v2)};
  setNumbers(v, 3);
}
// MVector goes through the double overload and MFloatVector through the float overload.
void MDataHandle::set(const MVector& value) { set(value.x, value.y, value.z); }
void MDataHandle::set(const MFloatVector& value) { set(value.x, value.y, value.z); }

void MDataHandle::set(const MMatrix& value) {
  // Ignored unless the handle is writable and the attribute accepts matrix data.
  if (!writable_ || !data_ || !attribute_ || !attribute_->acceptsData(MFnData::kMatrix)) return;
  data_->value.set = true;
  data_->value.data = std::make_shared<MatrixData>(value);
}

void MDataHandle::set(const MString& value) {
  if (!writable_ || !data_ || !attribute_ || !attribute_->acceptsData(MFnData::kString)) return;
  data_->value.set = true;
  data_->value.data = std::make_shared<StringData>(value);
}

MStatus MDataHandle::set(const MObject& object) {
  // A packed element handle has no data_, so only numbers_ is required here.
  if (!writable_ || !(data_ || numbers_) || !attribute_) return MS::kFailure;
  DataImpl* d = dataOf(object);
  if (attribute_->isNumericCompound() || attribute_->isNumber()) {
    auto* numeric = dynamic_cast<NumericData*>(d);
    if (!numeric) return MS::kInvalidParameter;
    // Compounds and packed elements take every component. A scalar number attribute is written by
    // the setNumber call that follows.
    setNumbers(numeric->values, MFnNumericData::valueCount(numeric->numericType));
    if (attribute_->isNumber()) setNumber(numeric->values[0]);
    return MS::kSuccess;
  }
  if (object.isNull()) {
    data_->value.set = true;
    // A null object clears stored data for non-numeric attributes.
    data_->value.data.reset();
    return MS::kSuccess;
  }
  if (!d || !attribute_->acceptsData(d->dataType())) return MS::kInvalidParameter;
  data_->value.set = true;
  // Stores a clone of an accepted data object; unaccepted types were rejected above.
  data_->value.data = d->clone();
  return MS::kSuccess;
}

MStatus MDataHandle::copy(const MDataHandle& source) {
  if (!writable_ || !(data_ || numbers_) || !source.attribute_) return MS::kFailure;
  // A scalar source is written as one number, whatever kind the target attribute is.
  if ((numbers_ || source.numbers_) && source.attribute_->isNumber()) {
    setNumber(source.number());
    return MS::kSuccess;
  }
  // A packed target can take only number or numeric-compound sources.
  if (numbers_ && !source.attribute_->isNumericCompound()) return MS::kInvalidParameter;
  if (source.attribute_->isNumericCompound()) {
    double v[4];
    source.readNumbers(v, static_cast<unsigned>(source.attribute_->children.size()));
    // Compound sources copy component by component, with the count taken from the source's
    // children.
    setNumbers(v, static_cast<unsigned>(source.attribute_->children.size()));
    return MS::kSuccess;
  }
  const Value& v = valueOrDefault(source.data_, *source.attribute_);
  // The source's stored value, or its default, replaces the target's value and is marked set.
  data_->value = v;
  data_->value.set = true;
  return MS::kSuccess;
}

MDataHandle MDataHandle::child(const MObject& attribute) {
  Attribute* a = attributeOf(attribute);
  // Only a direct child attribute of this handle's attribute yields a handle; anything else gives
  // an empty one.
  if (!a || !attribute_ || a->parent != attribute_) return MDataHandle();
  // A packed child is the single slot at its childIndex offset within the element's numbers.
  if (numbers_) return MDataHandle(node_, a, numbers_ + a->childIndex, 1, writable_);
  if (!data_) return MDataHandle();
  // The compound's children are shaped before the child entry is addressed.
  shapeFor(*data_, *attribute_);
  return MDataHandle(node_, a, &data_->children[static_cast<std::size_t>(a->childIndex)], writable_);
}

MDataHandle MDataHandle::child(const MPlug& plug) { return child(plug.attribute()); }

void MDataHandle::setClean() {
  // Cleans the root attribute's state, as MDataBlock::setClean does.
  if (node_ && attribute_) markClean(node_->state(attribute_->root()));
}

// --- MArrayDataHandle -----------------------------------------------------------------------------------

MArrayDataHandle::MArrayDataHandle(const MDataHandle& handle, MStatus* status) : handle_(handle) {
  // A handle whose attribute is not an array, or that has no storage, is replaced by an empty one.
  const bool ok = handle.loomAttribute() && handle.loomAttribute()->array && handle.loomData();
  if (!ok) handle_ = MDataHandle();
  if (status) *status = ok ? MS::kSuccess : MS::kInvalidParameter;
}

unsigned int MArrayDataHandle::elementCount(MStatus* status) const {
  PlugData* d = handle_.loomData();
  return d ? report(status, MS::kSuccess, static_cast<unsigned int>(d->elements.size())) : report(status, MS::kFailure, 0u);
}

unsigned int MArrayDataHandle::elementIndex(MStatus* status) const {
  PlugData* d = handle_.loomData();
  // position_ is a physical index; elementIndex maps it back to the element's logical index.
  if (!d || position_ >= d->elements.size()) return report(status, MS::kFailure, 0u);
  if (const PackedNumbers* numbers = d->elements.packed())
    return report(status, MS::kSuccess, static_cast<unsigned int>(numbers->indexAt(position_)));
  auto it = d->elements.begin();
  // Non-packed elements are reached by stepping from the start of the container.
  std::advance(it, position_);
  return report(status, MS::kSuccess, static_cast<unsigned int>(it->first));
}

MStatus MArrayDataHandle::jumpToElement(unsigned int logicalIndex) {
  PlugData* d = handle_.loomData();
  if (!d) return MS::kFailure;
  if (const PackedNumbers* numbers = d->elements.packed()) {
    const std::size_t at = numbers->find(static_cast<int>(logicalIndex));
    // find returns count when the logical index is absent, and position_ is then left unchanged.
    if (at == numbers->count) return MS::kInvalidParameter;
    position_ = static_cast<unsigned int>(at);
    return MS::kSuccess;
  }
  auto it = d->elements.find(static_cast<int>(logicalIndex));
  if (it == d->elements.end()) return MS::kInvalidParameter;
  // The stored position is the element's distance from the start, so later lookups step through
  // the container again.
  position_ = static_cast<unsigned int>(std::distance(d->elements.begin(), it));
  return MS::kSuccess;
}

MStatus MArrayDataHandle::jumpToArrayElement(unsigned int physicalIndex) {
  PlugData* d = handle_.loomData();
  // Takes the physical index directly, within the current element count.
  if (!d || physicalIndex >= d->elements.size()) return MS::kInvalidParameter;
  position_ = physicalIndex;
  return MS::kSuccess;
}

MStatus MArrayDataHandle::next() {
  PlugData* d = handle_.loomData();
  // At the last element next fails and moves position_ to the element count, so later inputValue
  // and outputValue calls fail until a jump.
  if (!d || position_ + 1 >= d->elements.size()) {
    if (d) position_ = static_cast<unsigned int>(d->elements.size());
    return MS::kFailure;
  }
  ++position_;
  return MS::kSuccess;
}

namespace {

MDataHandle elementHandle(const MDataHandle& array, unsigned int position, bool writable, MStatus* status) {
  PlugData* d = array.loomData();
  if (!d || position >= d->elements.size()) return report(status, MS::kFailure, MDataHandle());
  if (d->elements.packed()) {
    // Packed numbers are shared with copies of the array: a handle that writes gets them to itself first.
    double* first = writable ? d->elements.editablePacked(*array.loomAttribute()).values.data()
                             : d->elements.sharedPacked()->values.data();
    // Each packed element occupies width numbers, so the element at position p begins at p *
    // width. Example: width 3 and position 2 begin at offset 6.
    const unsigned width = d->elements.packed()->width;
    return report(status, MS::kSuccess,
                  MDataHandle(array.loomNode(), array.loomAttribute(), first + position * width, width, writable));
  }
  auto it = d->elements.begin();
  std::advance(it, position);
  return report(status, MS::kSuccess, MDataHandle(array.loomNode(), array.loomAttribute(), &it->second, writable));
}

}  // namespace

// inputValue returns a read-only handle to the current element, and outputValue returns a writable
// one.
MDataHandle MArrayDataHandle::inputValue(MStatus* status) { return elementHandle(handle_, position_, false, status); }
MDataHandle MArrayDataHandle::outputValue(MStatus* status) { return elementHandle(handle_, position_, true, status); }

MDataHandle MArrayDataHandle::addElement(unsigned int logicalIndex, MStatus* status) {
  PlugData* d = handle_.loomData();
  // Logical indices are kept as ints; a larger one would wrap to a negative index.
  if (!d || !handle_.loomAttribute() || logicalIndex > 0x7FFFFFFFu) return report(status, MS::kFailure, MDataHandle());
  if (d->elements.packed()) {
    PackedNumbers& packed = d->elements.editablePacked(*handle_.loomAttribute());
    // add returns the start of the numbers for that logical index within the editable packed
    // block.
    double* numbers = packed.add(static_cast<int>(logicalIndex));
    return report(status, MS::kSuccess,
                  MDataHandle(handle_.loomNode(), handle_.loomAttribute(), numbers, packed.width, true));
  }
  // emplace keeps an existing element, so adding a logical index that is already present returns a
  // handle to that element.
  auto [it, added] = d->elements.emplace(static_cast<int>(logicalIndex), PlugData{});
  // Only newly created elements are shaped for the attribute.
  if (added) shapeFor(it->second, *handle_.loomAttribute());
  return report(status, MS::kSuccess, MDataHandle(handle_.loomNode(), handle_.loomAttribute(), &it->second, true));
}

MStatus MArrayDataHandle::setAllClean() {
  // The array's root attribute is cleaned even without storage, but that case still reports
  // failure.
  handle_.setClean();
  return handle_.loomData() ? MS::kSuccess : MS::kFailure;
}
