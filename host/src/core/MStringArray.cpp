/*
 * Wraps a std::vector of MString behind a status-returning array API. Every mutator reports
 * kSuccess, except that set, insert and remove return kInvalidParameter for an out-of-range index
 * and leave the vector untouched. The size increment is only stored and read back; growth is left
 * to the vector.
 */
#include <maya/MStringArray.h>

#include <ostream>

MStringArray::MStringArray(const MString* strings, unsigned int count) : items_(strings, strings + count) {}

// Each C string is turned into an MString in place, so strings must hold at least count pointers.
MStringArray::MStringArray(const char* strings[], unsigned int count) {
  items_.reserve(count);
  for (unsigned int i = 0; i < count; ++i) items_.emplace_back(strings[i]);
}

MStringArray::MStringArray(unsigned int initialSize, const MString& initialValue)
    : items_(initialSize, initialValue) {}

MStatus MStringArray::setLength(unsigned int length) {
  items_.resize(length);
  return MS::kSuccess;
}

MStatus MStringArray::set(const MString& value, unsigned int index) {
  if (index >= items_.size()) return MS::kInvalidParameter;
  items_[index] = value;
  return MS::kSuccess;
}

MStatus MStringArray::set(const char* value, unsigned int index) { return set(MString(value), index); }

MStatus MStringArray::append(const MString& value) {
  items_.push_back(value);
  return MS::kSuccess;
}

MStatus MStringArray::insert(const MString& value, unsigned int index) {
  // An index equal to the length is accepted and appends; only indices past the end are rejected.
  if (index > items_.size()) return MS::kInvalidParameter;
  items_.insert(items_.begin() + index, value);
  return MS::kSuccess;
}

MStatus MStringArray::remove(unsigned int index) {
  if (index >= items_.size()) return MS::kInvalidParameter;
  items_.erase(items_.begin() + index);
  return MS::kSuccess;
}

MStatus MStringArray::clear() {
  items_.clear();
  return MS::kSuccess;
}

MStatus MStringArray::copy(const MStringArray& source) {
  items_ = source.items_;
  return MS::kSuccess;
}

// Every element is copied with no size check, so array must have room for at least length()
// strings; only a null array is refused.
MStatus MStringArray::get(MString array[]) const {
  if (array == nullptr) return MS::kInvalidParameter;
  for (std::size_t i = 0; i < items_.size(); ++i) array[i] = items_[i];
  return MS::kSuccess;
}

void MStringArray::setSizeIncrement(unsigned int increment) { sizeIncrement_ = increment; }

unsigned int MStringArray::sizeIncrement() const { return sizeIncrement_; }

// A linear search from the front, so with duplicates the first match wins; -1 means no element
// equals value.
int MStringArray::indexOf(const MString& value) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == value) return static_cast<int>(i);
  }
  return -1;
}

std::ostream& operator<<(std::ostream& os, const MStringArray& array) {
  os << "[";
  // Elements are quoted and separated by ", ", e.g. {"a", "b"} prints as ["a", "b"]; quotes inside
  // an element are written as they are.
  for (unsigned int i = 0; i < array.length(); ++i) os << (i > 0 ? ", " : "") << '"' << array[i] << '"';
  return os << "]";
}
