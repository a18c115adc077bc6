#pragma once

// Putting a list of element ids in order.

#include <vector>

namespace loom::mesh {

// The distinct ids of a list, ascending, for ids each in [-1, bound). Many ids over a range not much
// larger go in order through a bit per possible id rather than a sort (a shell's UVs, a conversion's
// elements, which come in no order); a few ids over a large range are sorted.
std::vector<int> sortedUniqueBelow(const std::vector<int>& ids, int bound);

}  // namespace loom::mesh
