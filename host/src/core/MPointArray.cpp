/*
 * Builds a vector of MPoint from raw double or float four-component rows or from a float point
 * array, and copies the points back out into caller-supplied rows.
 */
#include <maya/MPointArray.h>

#include <maya/MFloatPointArray.h>

MPointArray::MPointArray(const double source[][4], unsigned int count) {
  items_.reserve(count);
  for (unsigned int i = 0; i < count; ++i) items_.emplace_back(source[i]);
}

MPointArray::MPointArray(const float source[][4], unsigned int count) {
  items_.reserve(count);
  for (unsigned int i = 0; i < count; ++i) items_.emplace_back(source[i]);
}

MPointArray::MPointArray(const MFloatPointArray& other) {
  items_.reserve(other.length());
  for (unsigned int i = 0; i < other.length(); ++i) items_.emplace_back(other[i]);
}

MStatus MPointArray::get(double dest[][4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  // dest must hold at least length() rows; only a null pointer is rejected.
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i].get(dest[i]);
  return MS::kSuccess;
}

MStatus MPointArray::get(float dest[][4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i].get(dest[i]);
  return MS::kSuccess;
}
