#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace loom::mesh {

namespace detail {
// Large blocks come straight from the system, aligned to and advised for transparent huge pages: a million
// polygons of adjacency is a few hundred megabytes, and touching it in 4 KiB pages costs more than building
// it. Small blocks use the ordinary heap.
void* allocateLarge(std::size_t bytes);
void deallocateLarge(void* p, std::size_t bytes);
inline constexpr std::size_t kLargeBlock = std::size_t{4} << 20;
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
std::uintptr_t roundUpTo(std::uintptr_t value, std::size_t to);
}  // namespace detail

template <typename T>
struct FlatAllocator {
  using value_type = T;

  FlatAllocator() = default;
  template <typename U>
  FlatAllocator(const FlatAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= detail::kLargeBlock) return static_cast<T*>(detail::allocateLarge(bytes));
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= detail::kLargeBlock)
      detail::deallocateLarge(p, bytes);
    else
      ::operator delete(p);
  }
};

template <typename T, typename U>
bool operator==(const FlatAllocator<T>&, const FlatAllocator<U>&) { return true; }
template <typename T, typename U>
bool operator!=(const FlatAllocator<T>&, const FlatAllocator<U>&) { return false; }

// The array type of the derived tables.
template <typename T>
using FlatArray = std::vector<T, FlatAllocator<T>>;

// Asks for huge pages under the storage of a large ordinary array before it is first touched, as
// FlatAllocator does for its own: a mesh's arrays of a million faces are made afresh on every edit, and
// faulting them in 4 KiB at a time costs more than the edit. Harmless on memory already touched.
void adviseHugePages(const void* data, std::size_t bytes);
template <typename T>
void reserveLarge(std::vector<T>& v, std::size_t n) {
  v.reserve(n);
  adviseHugePages(v.data(), v.capacity() * sizeof(T));
}

// Keeps blocks the process frees in its heap for the next edit to reuse, instead of mapping each large
// array afresh and handing it back to the system when freed: faulting a million faces' new arrays in costs
// more than the edit itself (a one-face extrude on a million faces: ~240 ms against ~120 ms). This is the
// host's allocation policy, set once for the process at start; the price is that a process keeps the peak
// of what it freed.
void keepFreedMemoryForReuse();

}  // namespace loom::mesh
