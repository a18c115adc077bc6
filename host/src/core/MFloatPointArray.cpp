/*
 * Builds float point arrays from rows of four floats, rows of four doubles, or a double point
 * array, and writes them back out as rows. Each item is narrowed from double to float when it is
 * built.
 */
#include <maya/MFloatPointArray.h>

#include <maya/MPointArray.h>

MFloatPointArray::MFloatPointArray(const float source[][4], unsigned int count) {
  items_.reserve(count);
  // Each row is taken as x, y, z and w by the MFloatPoint constructor for a four-element array.
  for (unsigned int i = 0; i < count; ++i) items_.emplace_back(source[i]);
}

MFloatPointArray::MFloatPointArray(const double source[][4], unsigned int count) {
  items_.reserve(count);
  // Each double row is narrowed to float by the point constructor.
  for (unsigned int i = 0; i < count; ++i) items_.emplace_back(source[i]);
}

MFloatPointArray::MFloatPointArray(const MPointArray& other) {
  items_.reserve(other.length());
  for (unsigned int i = 0; i < other.length(); ++i) items_.emplace_back(other[i]);
}

// dest must hold one row of four per item; its size is not checked.
MStatus MFloatPointArray::get(float dest[][4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i].get(dest[i]);
  return MS::kSuccess;
}

MStatus MFloatPointArray::get(double dest[][4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i].get(dest[i]);
  return MS::kSuccess;
}
