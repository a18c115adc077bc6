// MArrayDataBuilder, and MArrayDataHandle's builder and set: arrays put together apart and set whole.
// Arrays of numbers and of number compounds are built packed (dg/attribute.h), so that setting a large
// array is a copy of its numbers, not a tree of elements.
#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>

#include "dg/scene.h"

using namespace loom::dg;

namespace {

template <typename T>
T report(MStatus* status, MStatus value, T result) {
  if (status) *status = value;
  return result;
}

std::shared_ptr<PlugData> emptyArray(const Attribute* attr, unsigned int numElements) {
  auto data = std::make_shared<PlugData>();
  if (attr && packedWidth(*attr)) data->elements.editablePacked(*attr).values.reserve(numElements * packedWidth(*attr));
  return data;
}

}  // namespace

MArrayDataBuilder::MArrayDataBuilder(const MObject& attribute, unsigned int numElements, MStatus* status)
    : attribute_(attributeOf(attribute)) {
  if (!attribute_ || !attribute_->array) {
    attribute_ = nullptr;
    if (status) *status = MS::kInvalidParameter;
    return;
  }
  data_ = emptyArray(attribute_, numElements);
  width_ = packedWidthOf(attribute_);
  if (status) *status = MS::kSuccess;
}

MArrayDataBuilder::MArrayDataBuilder(MDataBlock*, const MObject& attribute, unsigned int numElements, MStatus* status)
    : MArrayDataBuilder(attribute, numElements, status) {}

MDataHandle MArrayDataBuilder::addElement(unsigned int index, MStatus* status) {
  if (!data_ || !attribute_ || index > 0x7FFFFFFFu) return report(status, MS::kFailure, MDataHandle());
  ElementMap& elements = data_->elements;
  if (width_) {
    double* numbers = elements.editablePacked(*attribute_).add(static_cast<int>(index));
    return report(status, MS::kSuccess, MDataHandle(node_, attribute_, numbers, width_, true));
  }
  auto [it, added] = elements.emplace(static_cast<int>(index), PlugData{});
  if (added) shapeFor(it->second, *attribute_);
  return report(status, MS::kSuccess, MDataHandle(node_, attribute_, &it->second, true));
}

unsigned MArrayDataBuilder::packedWidthOf(const Attribute* attribute) {
  return attribute ? packedWidth(*attribute) : 0u;
}

MDataHandle MArrayDataBuilder::addLast(MStatus* status) {
  if (!data_ || !attribute_) return report(status, MS::kFailure, MDataHandle());
  unsigned int next = 0;
  const ElementMap& elements = data_->elements;
  if (const PackedNumbers* numbers = elements.packed())
    next = numbers->count ? static_cast<unsigned int>(numbers->indexAt(numbers->count - 1)) + 1 : 0;
  else if (!elements.empty())
    next = static_cast<unsigned int>(std::prev(elements.end())->first) + 1;
  return addElement(next, status);
}

MStatus MArrayDataBuilder::removeElement(unsigned int index) {
  if (!data_ || !attribute_) return MS::kFailure;
  ElementMap& elements = data_->elements;
  if (elements.packed()) {
    PackedNumbers& numbers = elements.editablePacked(*attribute_);
    const std::size_t at = numbers.find(static_cast<int>(index));
    if (at == numbers.count) return MS::kInvalidParameter;
    numbers.erase(at);
    return MS::kSuccess;
  }
  return elements.erase(static_cast<int>(index)) ? MS::kSuccess : MS::kInvalidParameter;
}

unsigned int MArrayDataBuilder::elementCount(MStatus* status) const {
  if (!data_) return report(status, MS::kFailure, 0u);
  return report(status, MS::kSuccess, static_cast<unsigned int>(data_->elements.size()));
}

MStatus MArrayDataBuilder::growArray(unsigned int amount) {
  if (!data_ || !attribute_) return MS::kFailure;
  if (width_) {
    PackedNumbers& numbers = data_->elements.editablePacked(*attribute_);
    numbers.values.reserve((numbers.count + amount) * numbers.width);
  }
  return MS::kSuccess;
}

MStatus MArrayDataBuilder::setGrowSize(unsigned int) { return data_ ? MS::kSuccess : MS::kFailure; }

// --- MArrayDataHandle -----------------------------------------------------------------------------------

MArrayDataBuilder MArrayDataHandle::builder(MStatus* status) {
  PlugData* d = handle_.loomData();
  const Attribute* attr = handle_.loomAttribute();
  if (!d || !attr) return report(status, MS::kFailure, MArrayDataBuilder(nullptr, nullptr, nullptr));
  auto copy = std::make_shared<PlugData>();
  copy->elements = d->elements;  // packed numbers are shared until one side changes them
  return report(status, MS::kSuccess, MArrayDataBuilder(handle_.loomNode(), attr, std::move(copy)));
}

MStatus MArrayDataHandle::set(MArrayDataBuilder& builder) {
  PlugData* d = handle_.loomData();
  const Attribute* attr = handle_.loomAttribute();
  if (!d || !attr || !builder.loomData() || builder.loomAttribute() != attr) return MS::kInvalidParameter;
  if (!handle_.loomWritable()) return MS::kFailure;
  d->elements = builder.loomData()->elements;
  return MS::kSuccess;
}
