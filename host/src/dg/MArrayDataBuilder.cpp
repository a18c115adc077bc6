// MArrayDataBuilder, and MArrayDataHandle's builder and set: arrays put together apart and set whole.
// Arrays of numbers and of number compounds are built packed (dg/attribute.h), so that setting a large
// array is a copy of its numbers, not a tree of elements.
#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>

#include "dg/scene.h"
#include "dg/status_report.h"

using namespace loom::dg;

namespace {


// A builder's elements with the window on their numbers, in one allocation.
struct BuilderData {
  PlugData data;
  PackedWindow window;
};

}  // namespace

// One allocation holds both the elements and their window. data_ is an aliasing shared_ptr into
// that block, so window_ points into memory that lives as long as data_ does.
void MArrayDataBuilder::makeData(const PlugData* elements, unsigned int numElements) {
  auto made = std::make_shared<BuilderData>();
  if (elements) made->data.elements = elements->elements;  // packed numbers are shared until one side changes them
  else if (width_) made->data.elements.editablePacked(*attribute_).values.reserve(numElements * width_);
  window_ = &made->window;
  data_ = std::shared_ptr<PlugData>(made, &made->data);
  // Attributes that are not packed (width 0) get no window.
  if (!width_) window_ = nullptr;
}

MArrayDataBuilder::MArrayDataBuilder(const MObject& attribute, unsigned int numElements, MStatus* status)
    : attribute_(attributeOf(attribute)) {
  // Only array attributes can be built. Otherwise data_ stays null, and the later calls report
  // failure.
  if (!attribute_ || !attribute_->array) {
    attribute_ = nullptr;
    if (status) *status = MS::kInvalidParameter;
    return;
  }
  width_ = packedWidth(*attribute_);
  makeData(nullptr, numElements);
  if (status) *status = MS::kSuccess;
}

MArrayDataBuilder::MArrayDataBuilder(MDataBlock*, const MObject& attribute, unsigned int numElements, MStatus* status)
    : MArrayDataBuilder(attribute, numElements, status) {}

MArrayDataBuilder::MArrayDataBuilder(Node* node, const Attribute* attribute, const PlugData* elements)
    : node_(node), attribute_(attribute) {
  // With no attribute or elements, data_ stays null, which the other methods report as failure.
  if (!attribute_ || !elements) return;
  width_ = packedWidth(*attribute_);
  makeData(elements, 0);
}

// The window opened on the numbers when this builder's elements alone hold them, dense; else closed.
void MArrayDataBuilder::updateWindow() {
  if (!window_) return;
  const std::shared_ptr<PackedNumbers>& packed = data_->elements.sharedPacked();
  // The window opens only when this builder holds the sole reference to the packed numbers
  // (use_count 1), and they are dense and of this builder's width. So writes through it cannot
  // reach numbers another element map still shares.
  if (packed && packed.use_count() == 1 && packed->dense() && packed->width == width_)
    *window_ = PackedWindow{packed->values.data(), packed->count};
  else
    *window_ = PackedWindow();
}

MDataHandle MArrayDataBuilder::addElementSlow(unsigned int index, MStatus* status) {
  // Indices above 0x7FFFFFFF would not fit the element map's int keys.
  if (!data_ || !attribute_ || index > 0x7FFFFFFFu) return report(status, MS::kFailure, MDataHandle());
  ElementMap& elements = data_->elements;
  if (width_) {
    // The returned handle points straight at the element's width numbers. updateWindow then
    // re-reads the block's pointer and count after the add.
    double* numbers = elements.editablePacked(*attribute_).add(static_cast<int>(index));
    updateWindow();
    return report(status, MS::kSuccess, MDataHandle(node_, attribute_, numbers, width_, true));
  }
  // emplace keeps an element that already exists, and only a new one is shaped for the attribute.
  // So adding the same index twice returns the same element with its data.
  auto [it, added] = elements.emplace(static_cast<int>(index), PlugData{});
  if (added) shapeFor(it->second, *attribute_);
  return report(status, MS::kSuccess, MDataHandle(node_, attribute_, &it->second, true));
}

MDataHandle MArrayDataBuilder::addLast(MStatus* status) {
  if (!data_ || !attribute_) return report(status, MS::kFailure, MDataHandle());
  unsigned int next = 0;
  const ElementMap& elements = data_->elements;
  // The next index is one past the last element's index, or 0 when there are none.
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
    // find returns count when the index is absent.
    if (at == numbers.count) return MS::kInvalidParameter;
    numbers.erase(at);
    updateWindow();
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
    // Only reserves room; the element count does not change.
    numbers.values.reserve((numbers.count + amount) * numbers.width);
    updateWindow();
  }
  return MS::kSuccess;
}

// The grow size has no effect; only the builder's data is checked.
MStatus MArrayDataBuilder::setGrowSize(unsigned int) { return data_ ? MS::kSuccess : MS::kFailure; }

// --- MArrayDataHandle -----------------------------------------------------------------------------------

MArrayDataBuilder MArrayDataHandle::builder(MStatus* status) {
  PlugData* d = handle_.loomData();
  const Attribute* attr = handle_.loomAttribute();
  if (!d || !attr) return report(status, MS::kFailure, MArrayDataBuilder(nullptr, nullptr, nullptr));
  // The builder starts from a copy of the handle's elements, with packed numbers shared (see
  // makeData), so its edits reach the handle only through set.
  return report(status, MS::kSuccess, MArrayDataBuilder(handle_.loomNode(), attr, d));
}

MStatus MArrayDataHandle::set(MArrayDataBuilder& builder) {
  PlugData* d = handle_.loomData();
  const Attribute* attr = handle_.loomAttribute();
  // The builder must be one for this handle's attribute.
  if (!d || !attr || !builder.loomData() || builder.loomAttribute() != attr) return MS::kInvalidParameter;
  if (!handle_.loomWritable()) return MS::kFailure;
  // Done before the copy, which makes the packed numbers shared with the handle's data.
  builder.loomCloseWindow();
  d->elements = builder.loomData()->elements;
  return MS::kSuccess;
}
