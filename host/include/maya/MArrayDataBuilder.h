#pragma once
// MArrayDataBuilder: the elements of an array attribute put together apart from the node, then set whole
// through MArrayDataHandle::set (inside a compute, or on a handle from MPlug::asMDataHandle, written back
// with MPlug::setMDataHandle). Copies of a builder share its elements. A handle from addElement is valid
// until the next element is added or removed.
#include <memory>

#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

class MDataBlock;

class MArrayDataBuilder {
 public:
  MArrayDataBuilder(const MObject& attribute, unsigned int numElements, MStatus* status = nullptr);
  MArrayDataBuilder(MDataBlock* context, const MObject& attribute, unsigned int numElements,
                    MStatus* status = nullptr);

  // The element at a logical index, added (with the attribute's defaults) when there is none.
  MDataHandle addElement(unsigned int index, MStatus* status = nullptr);
  // An element after the last one.
  MDataHandle addLast(MStatus* status = nullptr);
  MStatus removeElement(unsigned int index);
  unsigned int elementCount(MStatus* status = nullptr) const;
  MStatus growArray(unsigned int amount);
  MStatus setGrowSize(unsigned int size);

  // Not host API.
  MArrayDataBuilder(loom::dg::Node* node, const loom::dg::Attribute* attribute,
                    std::shared_ptr<loom::dg::PlugData> data)
      : node_(node), attribute_(attribute), data_(std::move(data)), width_(packedWidthOf(attribute)) {}
  const loom::dg::Attribute* loomAttribute() const { return attribute_; }
  const std::shared_ptr<loom::dg::PlugData>& loomData() const { return data_; }

 private:
  loom::dg::Node* node_ = nullptr;
  const loom::dg::Attribute* attribute_ = nullptr;
  std::shared_ptr<loom::dg::PlugData> data_;
  unsigned width_ = 0;  // numbers per element when the elements are packed, else 0
  static unsigned packedWidthOf(const loom::dg::Attribute* attribute);
};
