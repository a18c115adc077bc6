/*
 * Fills and reads colour arrays as rows of four floats, in RGBA order.
 */
#include <maya/MColorArray.h>

MColorArray::MColorArray(const float source[][4], unsigned int count) {
  items_.reserve(count);
  for (unsigned int i = 0; i < count; ++i) items_.emplace_back(source[i][0], source[i][1], source[i][2], source[i][3]);
}

// dest must have room for one row per item; nothing here checks its size.
MStatus MColorArray::get(float dest[][4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i].get(dest[i]);
  return MS::kSuccess;
}
