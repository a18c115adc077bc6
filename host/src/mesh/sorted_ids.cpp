/*
 * Gives a list's distinct ids in ascending order, either by sorting a copy or by setting one bit
 * per id and reading the set bits back in order.
 */
#include "mesh/sorted_ids.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace loom::mesh {

std::vector<int> sortedUniqueBelow(const std::vector<int>& ids, int bound) {
  const std::size_t words = (static_cast<std::size_t>(std::max(bound, 0)) + 63) / 64;
  // A copy is sorted when there are few ids or the bitmap would be large: 100 ids with bound 64000
  // need 1000 words, more than 400, so they are sorted.
  if (ids.size() < 32 || words > 4 * ids.size()) {
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
  }
  std::vector<std::uint64_t> seen(words, 0);
  bool none = false;  // whether -1 is among them
  for (int id : ids) {
    if (id < 0) {
      none = true;
      continue;
    }
    seen[static_cast<std::size_t>(id) / 64] |= std::uint64_t{1} << (id % 64);
  }
  std::vector<int> out;
  out.reserve(ids.size());
  // -1 is the smallest id, so it comes first.
  if (none) out.push_back(-1);
  // Clearing each lowest set bit visits a word's ids in ascending order.
  for (std::size_t word = 0; word < words; ++word)
    for (std::uint64_t bits = seen[word]; bits != 0; bits &= bits - 1)
      out.push_back(static_cast<int>(word * 64) + __builtin_ctzll(bits));
  return out;
}

}  // namespace loom::mesh
