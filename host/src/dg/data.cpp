/*
 * Counts mesh copies and gives mesh data its copy-on-write editing; also wraps data objects in
 * MObjects and unwraps them.
 */
#include "dg/data.h"

namespace loom::dg {

namespace {
std::uint64_t gMeshCopies = 0;
}

std::uint64_t meshCopyCount() { return gMeshCopies; }

std::shared_ptr<mesh::Mesh> copyMesh(const mesh::Mesh& source) {
  ++gMeshCopies;
  return std::make_shared<mesh::Mesh>(source);
}

// Empty data gets a new mesh. A shared mesh (use count 2, say) is copied first and counted, so the
// caller edits a copy no one else holds.
mesh::Mesh& MeshData::editableMesh() {
  if (!mesh_) {
    auto fresh = std::make_shared<mesh::Mesh>();
    mesh_ = fresh;
    return *fresh;
  }
  if (mesh_.use_count() > 1) mesh_ = copyMesh(*mesh_);
  // Sole owner: changing it in place is invisible to anyone else.
  return const_cast<mesh::Mesh&>(*mesh_);
}

DataImpl* dataOf(const MObject& object) { return dynamic_cast<DataImpl*>(object.loomImpl().get()); }

MObject makeDataObject(std::shared_ptr<DataImpl> data) { return MObject(std::move(data)); }

}  // namespace loom::dg
