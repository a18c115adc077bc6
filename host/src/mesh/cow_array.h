#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace loom::mesh {

// An array that copies of a mesh share until one side writes to it. Reads go through the const members;
// every non-const member first makes the array this owner's own (copying it when another owner holds it),
// so a write never shows through another copy. A mesh whose points move thus copies its points only.
//
// It reads like the std::vector it wraps, so the mesh's code (and its friends') keeps its shape; inside a
// non-const function, read through get() where no write is meant, or the array is copied needlessly.
template <typename T>
class CowArray {
 public:
  CowArray() = default;
  CowArray(std::vector<T> values) : data_(std::make_shared<std::vector<T>>(std::move(values))) {}  // NOLINT
  CowArray& operator=(std::vector<T> values) {
    // An array nobody else holds takes the new values in place of its own, with no allocation.
    if (data_ && data_.use_count() == 1)
      data_->swap(values);
    else
      data_ = std::make_shared<std::vector<T>>(std::move(values));
    return *this;
  }

  const std::vector<T>& get() const { return data_ ? *data_ : none(); }
  operator const std::vector<T>&() const { return get(); }  // NOLINT
  std::size_t size() const { return data_ ? data_->size() : 0; }
  bool empty() const { return size() == 0; }
  const T& operator[](std::size_t i) const { return (*data_)[i]; }
  const T* data() const { return get().data(); }
  auto begin() const { return get().begin(); }
  auto end() const { return get().end(); }
  const T& front() const { return get().front(); }
  const T& back() const { return get().back(); }

  // The array made this owner's own, for writing.
  std::vector<T>& edit() {
    if (!data_)
      data_ = std::make_shared<std::vector<T>>();
    else if (data_.use_count() > 1)
      data_ = std::make_shared<std::vector<T>>(*data_);
    return *data_;
  }
  T& operator[](std::size_t i) { return edit()[i]; }
  T* data() { return edit().data(); }
  auto begin() { return edit().begin(); }
  auto end() { return edit().end(); }
  T& front() { return edit().front(); }
  T& back() { return edit().back(); }
  void clear() { data_.reset(); }
  void push_back(T value) { edit().push_back(std::move(value)); }
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    return edit().emplace_back(std::forward<Args>(args)...);
  }
  void resize(std::size_t n) { edit().resize(n); }
  void resize(std::size_t n, const T& value) { edit().resize(n, value); }
  void assign(std::size_t n, const T& value) {
    // A fresh array: whoever shares the old one keeps it.
    data_ = std::make_shared<std::vector<T>>(n, value);
  }
  template <typename It>
  auto erase(It first, It last) {
    return edit().erase(first, last);
  }
  template <typename It>
  auto erase(It pos) {
    return edit().erase(pos);
  }

  // True when this owner holds its array and no other owner shares it: writing then copies nothing.
  bool ownedAlone() const { return data_ && data_.use_count() == 1; }

  // True when both owners hold the very same array (nothing was copied between them).
  bool sharesWith(const CowArray& other) const { return data_ && data_ == other.data_; }

 private:
  static const std::vector<T>& none() {
    static const std::vector<T> none;
    return none;
  }

  std::shared_ptr<std::vector<T>> data_;
};

// Compared by their values, like the vectors they wrap.
template <typename T>
bool operator==(const CowArray<T>& a, const CowArray<T>& b) {
  return a.sharesWith(b) || a.get() == b.get();
}
template <typename T>
bool operator==(const CowArray<T>& a, const std::vector<T>& b) {
  return a.get() == b;
}
template <typename T>
bool operator==(const std::vector<T>& a, const CowArray<T>& b) {
  return a == b.get();
}
template <typename T>
bool operator!=(const CowArray<T>& a, const std::vector<T>& b) {
  return !(a == b);
}
template <typename T>
bool operator!=(const std::vector<T>& a, const CowArray<T>& b) {
  return !(a == b);
}

}  // namespace loom::mesh
