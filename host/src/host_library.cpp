// The shared library that carries the host's state. Its layers are linked in whole; this unit gives the
// library a translation unit of its own and sets the process's allocation policy as it is loaded.
#include "mesh/flat_array.h"

namespace {

struct AllocationPolicy {
  AllocationPolicy() { loom::mesh::keepFreedMemoryForReuse(); }
};
const AllocationPolicy allocationPolicy;

}  // namespace
