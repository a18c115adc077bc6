/*
 * Wraps a std::vector of MCallbackId behind host-style calls that return MStatus; every call
 * except remove returns success unconditionally.
 */
#pragma once
// MCallbackIdArray: an array of callback ids.

#include <vector>

#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MCallbackIdArray {
 public:
  MCallbackIdArray() = default;

  unsigned int length() const { return static_cast<unsigned int>(items_.size()); }
  MStatus setLength(unsigned int length) {
    // Growing fills the new slots with value-initialised ids; shrinking drops the ids at the end.
    items_.resize(length);
    return MS::kSuccess;
  }
  MStatus append(MCallbackId id) {
    items_.push_back(id);
    return MS::kSuccess;
  }
  MStatus remove(unsigned int index) {
    // An index at or past the length returns kInvalidParameter and leaves the array unchanged;
    // otherwise later items shift down by one.
    if (index >= items_.size()) return MS::kInvalidParameter;
    items_.erase(items_.begin() + index);
    return MS::kSuccess;
  }
  MStatus clear() {
    items_.clear();
    return MS::kSuccess;
  }
  // Unlike remove, this has no bounds check, so the index must be below length().
  MCallbackId& operator[](unsigned int index) { return items_[index]; }
  MCallbackId operator[](unsigned int index) const { return items_[index]; }

 private:
  std::vector<MCallbackId> items_;
};
