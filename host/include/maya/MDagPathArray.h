/*
 * Wraps a std::vector of MDagPath copies behind host-style calls. Every call except remove returns
 * success unconditionally.
 */
#pragma once
// MDagPathArray: an array of DAG paths.

#include <vector>

#include <maya/MDagPath.h>

class MDagPathArray {
 public:
  MDagPathArray() = default;

  unsigned int length() const { return static_cast<unsigned int>(items_.size()); }
  MStatus setLength(unsigned int length) {
    // New slots hold default-constructed paths, which contain no nodes.
    items_.resize(length);
    return MS::kSuccess;
  }
  MStatus append(const MDagPath& path) {
    items_.push_back(path);
    return MS::kSuccess;
  }
  MStatus remove(unsigned int index) {
    // An index at or past the length returns kInvalidParameter and leaves the array unchanged.
    if (index >= items_.size()) return MS::kInvalidParameter;
    items_.erase(items_.begin() + index);
    return MS::kSuccess;
  }
  MStatus clear() {
    items_.clear();
    return MS::kSuccess;
  }
  // There is no bounds check here, so the index must be below length().
  MDagPath& operator[](unsigned int index) { return items_[index]; }
  const MDagPath& operator[](unsigned int index) const { return items_[index]; }

 private:
  std::vector<MDagPath> items_;
};
