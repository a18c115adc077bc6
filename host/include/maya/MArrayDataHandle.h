#pragma once
// MArrayDataHandle: the elements of an array attribute inside a compute, in logical-index order. The
// "physical" position of an element is its place in that order.

#include <maya/MArrayDataBuilder.h>
#include <maya/MDataHandle.h>
#include <maya/MStatus.h>

class MArrayDataHandle {
 public:
  MArrayDataHandle() = default;
  explicit MArrayDataHandle(const MDataHandle& handle, MStatus* status = nullptr);

  unsigned int elementCount(MStatus* status = nullptr) const;
  unsigned int elementIndex(MStatus* status = nullptr) const;
  MStatus jumpToElement(unsigned int logicalIndex);
  MStatus jumpToArrayElement(unsigned int physicalIndex);
  MStatus jumpToPhysicalElement(unsigned int physicalIndex) { return jumpToArrayElement(physicalIndex); }
  MStatus next();
  MDataHandle inputValue(MStatus* status = nullptr);
  MDataHandle outputValue(MStatus* status = nullptr);
  // Not the host's builder object: adds (or finds) the element at a logical index of an output array.
  MDataHandle addElement(unsigned int logicalIndex, MStatus* status = nullptr);
  // A builder holding this array's elements, to change apart and set back whole.
  MArrayDataBuilder builder(MStatus* status = nullptr);
  // The elements replaced by the builder's (the handle must be writable).
  MStatus set(MArrayDataBuilder& builder);
  MStatus setAllClean();
  MStatus setClean() { return setAllClean(); }

 private:
  MDataHandle handle_;
  unsigned int position_ = 0;
};
