/*
 * Keeps MObject handles in a std::vector in insertion order; copying an element copies the handle,
 * so both copies refer to the same host object.
 */
#pragma once
// MObjectArray: an array of MObjects.

#include <vector>

#include <maya/MObject.h>

class MObjectArray {
 public:
  MObjectArray() = default;
  // Each of the initialSize slots starts as a copy of initialValue, which is a null handle by
  // default.
  MObjectArray(unsigned int initialSize, const MObject& initialValue = MObject::kNullObj)
      : items_(initialSize, initialValue) {}

  unsigned int length() const { return static_cast<unsigned int>(items_.size()); }
  MStatus setLength(unsigned int length) {
    items_.resize(length);
    return MS::kSuccess;
  }
  MStatus append(const MObject& object) {
    items_.push_back(object);
    return MS::kSuccess;
  }
  MStatus insert(const MObject& object, unsigned int index) {
    // An index equal to length() appends at the end; a larger one returns kInvalidParameter and
    // leaves the array unchanged.
    if (index > items_.size()) return MS::kInvalidParameter;
    items_.insert(items_.begin() + index, object);
    return MS::kSuccess;
  }
  MStatus remove(unsigned int index) {
    if (index >= items_.size()) return MS::kInvalidParameter;
    items_.erase(items_.begin() + index);
    return MS::kSuccess;
  }
  MStatus clear() {
    items_.clear();
    return MS::kSuccess;
  }
  MObject& operator[](unsigned int index) { return items_[index]; }
  const MObject& operator[](unsigned int index) const { return items_[index]; }

 private:
  std::vector<MObject> items_;
};
