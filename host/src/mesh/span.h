#pragma once

#include <cstddef>

namespace loom::mesh {

// A read-only view of a run of a flat array (C++17 has no std::span). It stays valid until the mesh it
// came from changes or is destroyed.
template <typename T>
class Span {
 public:
  Span() = default;
  Span(const T* data, int size) : data_(data), size_(size) {}

  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  const T* data() const { return data_; }
  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](int i) const { return data_[i]; }

 private:
  const T* data_ = nullptr;
  int size_ = 0;
};

using IndexSpan = Span<int>;

}  // namespace loom::mesh
