#pragma once
// The shared body of the host's value arrays (MIntArray, MPointArray...). Installed with the API headers
// only because those classes derive from it; plug-ins use the derived classes.

#include <ostream>
#include <type_traits>
#include <vector>

#include <maya/MStatus.h>

namespace loom {

template <typename T>
class ValueArray {
 public:
  using value_type = T;

  ValueArray() = default;
  ValueArray(const T source[], unsigned int count) : items_(source, source + count) {}
  ValueArray(unsigned int initialSize, const T& initialValue) : items_(initialSize, initialValue) {}

  unsigned int length() const { return static_cast<unsigned int>(items_.size()); }
  // Grows with default values (0, the origin...) or truncates.
  MStatus setLength(unsigned int length) {
    items_.resize(length);
    return MS::kSuccess;
  }

  // A const array of numbers answers by value, as the host API's do; of points, vectors, colours by
  // const reference.
  std::conditional_t<std::is_arithmetic_v<T>, T, const T&> operator[](unsigned int index) const {
    return items_[index];
  }
  T& operator[](unsigned int index) { return items_[index]; }

  // Index-checked edits fail with kInvalidParameter and leave the array as it was.
  MStatus set(const T& value, unsigned int index) {
    if (index >= items_.size()) return MS::kInvalidParameter;
    items_[index] = value;
    return MS::kSuccess;
  }
  MStatus append(const T& value) {
    items_.push_back(value);
    return MS::kSuccess;
  }
  MStatus insert(const T& value, unsigned int index) {
    if (index > items_.size()) return MS::kInvalidParameter;
    items_.insert(items_.begin() + index, value);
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
  MStatus copy(const ValueArray& source) {
    items_ = source.items_;
    return MS::kSuccess;
  }
  MStatus get(T dest[]) const {
    if (dest == nullptr) return MS::kInvalidParameter;
    for (std::size_t i = 0; i < items_.size(); ++i) dest[i] = items_[i];
    return MS::kSuccess;
  }

  // Growth is the vector's; the increment is kept only to be read back.
  void setSizeIncrement(unsigned int increment) { sizeIncrement_ = increment; }
  unsigned int sizeIncrement() const { return sizeIncrement_; }
  unsigned int capacity() const { return static_cast<unsigned int>(items_.capacity()); }

  bool operator==(const ValueArray& other) const { return items_ == other.items_; }
  bool operator!=(const ValueArray& other) const { return items_ != other.items_; }

  // Not host API: the contiguous storage, for the host's layers.
  const std::vector<T>& loomItems() const { return items_; }
  std::vector<T>& loomItems() { return items_; }

 protected:
  std::vector<T> items_;
  unsigned int sizeIncrement_ = 0;
};

template <typename T>
std::ostream& operator<<(std::ostream& os, const ValueArray<T>& array) {
  os << "[";
  for (unsigned int i = 0; i < array.length(); ++i) os << (i > 0 ? ", " : "") << array[i];
  return os << "]";
}

}  // namespace loom
