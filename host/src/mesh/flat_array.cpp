#include "mesh/flat_array.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>

namespace loom::mesh::detail {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t roundUp(std::size_t bytes, std::size_t to) { return (bytes + to - 1) / to * to; }

}  // namespace

std::uintptr_t roundUpTo(std::uintptr_t value, std::size_t to) { return roundUp(value, to); }

void* allocateLarge(std::size_t bytes) {
  const std::size_t length = roundUp(bytes, kHugePage);
  // Map one huge page more than needed, then give back the ends so the block starts on a huge page.
  void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto base = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t start = roundUp(base, kHugePage);
  if (start > base) munmap(mapped, start - base);
  const std::uintptr_t tail = start + length;
  const std::uintptr_t end = base + length + kHugePage;
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
  madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(start);
}

void deallocateLarge(void* p, std::size_t bytes) { munmap(p, roundUp(bytes, kHugePage)); }

}  // namespace loom::mesh::detail

namespace loom::mesh {

void adviseHugePages(const void* data, std::size_t bytes) {
  if (bytes < detail::kLargeBlock) return;
  // Only the whole huge pages inside the block: its ends share pages with other allocations.
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t start = detail::roundUpTo(begin, detail::kHugePageBytes);
  const std::uintptr_t end = (begin + bytes) / detail::kHugePageBytes * detail::kHugePageBytes;
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void keepFreedMemoryForReuse() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);  // the largest glibc accepts on 64-bit systems
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

}  // namespace loom::mesh
