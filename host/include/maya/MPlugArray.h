/*
 * Holds MPlug values in a std::vector; operator[] returns a reference into it, so an element can
 * be changed in place.
 */
#pragma once
// MPlugArray: an array of plugs.

#include <vector>

#include <maya/MPlug.h>

class MPlugArray {
 public:
  MPlugArray() = default;
  // Each of the initialSize slots starts as a copy of initialValue.
  MPlugArray(unsigned int initialSize, const MPlug& initialValue) : items_(initialSize, initialValue) {}

  unsigned int length() const { return static_cast<unsigned int>(items_.size()); }
  MStatus setLength(unsigned int length);
  MStatus append(const MPlug& plug);
  MStatus insert(const MPlug& plug, unsigned int index);
  MStatus remove(unsigned int index);
  MStatus set(const MPlug& plug, unsigned int index);
  MStatus clear();
  MPlug& operator[](unsigned int index) { return items_[index]; }
  const MPlug& operator[](unsigned int index) const { return items_[index]; }

 private:
  std::vector<MPlug> items_;
};
