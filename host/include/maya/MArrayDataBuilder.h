#pragma once
// MArrayDataBuilder: the elements of an array attribute put together apart from the node, then set whole
// through MArrayDataHandle::set (inside a compute, or on a handle from MPlug::asMDataHandle, written back
// with MPlug::setMDataHandle). Copies of a builder share its elements. A handle from addElement is valid
// until the next element is added or removed.
#include <cstddef>
#include <memory>

#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

class MDataBlock;

namespace loom::dg {
// Where a builder's packed numbers lie while no one else holds them: elements 0..count-1, `width` numbers
// each. Shared by the copies of a builder and brought up to date by whatever moves or shares the numbers.
struct PackedWindow {
  double* values = nullptr;
  std::size_t count = 0;
};
}  // namespace loom::dg

class MArrayDataBuilder {
 public:
  MArrayDataBuilder(const MObject& attribute, unsigned int numElements, MStatus* status = nullptr);
  MArrayDataBuilder(MDataBlock* context, const MObject& attribute, unsigned int numElements,
                    MStatus* status = nullptr);

  // The element at a logical index, added (with the attribute's defaults) when there is none.
  MDataHandle addElement(unsigned int index, MStatus* status = nullptr) {
    // A builder filling a large array of numbers writes each element in place, without a call.
    if (window_ && index < window_->count) {
      if (status) *status = MS::kSuccess;
      return MDataHandle(node_, attribute_, window_->values + static_cast<std::size_t>(index) * width_, width_, true);
    }
    return addElementSlow(index, status);
  }
  // An element after the last one.
  MDataHandle addLast(MStatus* status = nullptr);
  MStatus removeElement(unsigned int index);
  unsigned int elementCount(MStatus* status = nullptr) const;
  MStatus growArray(unsigned int amount);
  MStatus setGrowSize(unsigned int size);

  // Not host API. A builder of its own copy of these elements (null: a builder that fails every call).
  MArrayDataBuilder(loom::dg::Node* node, const loom::dg::Attribute* attribute, const loom::dg::PlugData* elements);
  const loom::dg::Attribute* loomAttribute() const { return attribute_; }
  const std::shared_ptr<loom::dg::PlugData>& loomData() const { return data_; }
  // The elements are about to be shared: the window closes, so that no write goes past their copy.
  void loomCloseWindow() const {
    if (window_) *window_ = loom::dg::PackedWindow();
  }

 private:
  MDataHandle addElementSlow(unsigned int index, MStatus* status);
  void updateWindow();
  void makeData(const loom::dg::PlugData* elements, unsigned int numElements);

  loom::dg::Node* node_ = nullptr;
  const loom::dg::Attribute* attribute_ = nullptr;
  std::shared_ptr<loom::dg::PlugData> data_;
  loom::dg::PackedWindow* window_ = nullptr;  // in data_'s allocation; null when the elements are not packed
  unsigned width_ = 0;  // numbers per element when the elements are packed, else 0
};
