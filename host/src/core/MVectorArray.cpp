/*
 * Builds MVector arrays from C arrays of three-component rows, in double or float, and exports
 * them back. Constructors reserve before appending. get writes each element through MVector::get
 * and needs dest to have at least length() rows, since only a null dest is refused.
 */
#include <maya/MVectorArray.h>

MVectorArray::MVectorArray(const double source[][3], unsigned int count) {
  items_.reserve(count);
  for (unsigned int i = 0; i < count; ++i) items_.emplace_back(source[i]);
}

MVectorArray::MVectorArray(const float source[][3], unsigned int count) {
  items_.reserve(count);
  for (unsigned int i = 0; i < count; ++i) items_.emplace_back(source[i]);
}

MStatus MVectorArray::get(double dest[][3]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i].get(dest[i]);
  return MS::kSuccess;
}

MStatus MVectorArray::get(float dest[][3]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i].get(dest[i]);
  return MS::kSuccess;
}
