/*
 * Binds the API to a mesh. attach resolves a path or object to a live mesh shape node or to a mesh
 * data object, and on success exactly one of shape_ or data_ is set. Reads and writes branch on
 * which one is set: data is edited in place, and shapes go through the dg shape functions. The
 * file also keeps a process-wide table of ray-cast accelerators keyed by owner address, with weak
 * references to tell when an owner is gone.
 */
#include "api/mesh_target.h"

#include <unordered_map>

#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"

namespace loom::api {

MStatus MeshTarget::attach(const MDagPath& path) {
  // Detached first so that a failed attach leaves nothing attached.
  detach();
  if (!path.isValid()) return MS::kInvalidParameter;
  // Extended in place: a copy of a path costs an allocation, and every UV command attaches per item.
  path_ = path;
  // A path that cannot reach a shape gives no node, and is refused like a non-mesh shape.
  dg::Node* node = path_.extendToShape() ? dg::nodeOf(path_.node()) : nullptr;
  if (!node || !node->hasFn(MFn::kMesh)) {
    path_ = MDagPath();
    return MS::kInvalidParameter;
  }
  shape_ = node;
  object_ = path_.node();
  return MS::kSuccess;
}

MStatus MeshTarget::attach(const MObject& object) {
  detach();
  // Mesh data is checked first; it has no path, so its world matrix comes from the data.
  if (auto* data = dg::dataAs<dg::MeshData>(object)) {
    data_ = data;
    object_ = object;
    return MS::kSuccess;
  }
  dg::Node* node = dg::liveNodeOf(object);
  if (!node || !node->isDag()) return MS::kInvalidParameter;
  MDagPath path;
  // A DAG node is attached through one of its paths, which decides its world matrix.
  if (!MDagPath::getAPathTo(object, path)) return MS::kInvalidParameter;
  return attach(path);
}

void MeshTarget::detach() {
  shape_ = nullptr;
  data_ = nullptr;
  object_ = MObject();
  path_ = MDagPath();
}

std::shared_ptr<const mesh::Mesh> MeshTarget::mesh() const {
  if (data_) return data_->mesh();
  // A deleted shape reads as no mesh.
  if (!shape_ || !shape_->alive) return nullptr;
  return dg::shapeOutputMesh(*shape_);
}

MMatrix MeshTarget::worldMatrix() const {
  // Data without a world matrix is taken as already in world space: the identity.
  if (data_) return data_->hasWorldMatrix ? data_->worldMatrix : MMatrix();
  return path_.inclusiveMatrix();
}

MStatus MeshTarget::setPoints(std::vector<mesh::Vec3f> points) {
  if (data_) {
    // The array must hold exactly one point per vertex.
    if (!data_->mesh() || static_cast<int>(points.size()) != data_->mesh()->numVertices()) return MS::kInvalidParameter;
    data_->editableMesh().setPoints(std::move(points));
    return MS::kSuccess;
  }
  if (!shape_ || !shape_->alive) return MS::kFailure;
  return dg::setShapePoints(*shape_, std::move(points));
}

MStatus MeshTarget::rewritePoints(const std::function<void(int first, int count, mesh::Vec3f* out)>& fill) {
  if (data_) {
    if (!data_->mesh()) return MS::kInvalidParameter;
    data_->editableMesh().rewritePoints(fill);
    return MS::kSuccess;
  }
  if (!shape_ || !shape_->alive) return MS::kFailure;
  return dg::rewriteShapePoints(*shape_, fill);
}

MStatus MeshTarget::setPoint(int vertex, const mesh::Vec3f& point) {
  if (data_) {
    if (!data_->mesh() || vertex < 0 || vertex >= data_->mesh()->numVertices()) return MS::kInvalidParameter;
    data_->editableMesh().setPoint(vertex, point);
    return MS::kSuccess;
  }
  if (!shape_ || !shape_->alive) return MS::kFailure;
  return dg::setShapePoint(*shape_, vertex, point);
}

MStatus MeshTarget::edit(const std::function<bool(mesh::Mesh&, std::string&)>& change, std::string* why) {
  std::shared_ptr<const mesh::Mesh> current = mesh();
  if (!current) return MS::kFailure;
  // The change runs on a copy, so a failing edit leaves the current mesh untouched; `why` is
  // written only on failure.
  std::shared_ptr<mesh::Mesh> copy = dg::copyMesh(*current);
  std::string error;
  if (!change(*copy, error)) {
    if (why) *why = error;
    return MS::kInvalidParameter;
  }
  return replace(std::move(copy));
}

MStatus MeshTarget::replace(std::shared_ptr<const mesh::Mesh> mesh) {
  if (data_) {
    data_->setMesh(std::move(mesh));
    return MS::kSuccess;
  }
  if (!shape_ || !shape_->alive) return MS::kFailure;
  // Without history the new mesh becomes the shape's geometry directly.
  if (!dg::shapeHasHistory(*shape_)) return dg::setShapeGeometry(*shape_, std::move(mesh));
  // With history the result is held in the output, as if the history had computed it, until the history
  // evaluates again; settled first so that a pending evaluation does not overwrite it.
  const dg::Attribute* out = dg::builtins().outMesh;
  // Evaluated before the value is stored, so that a pending evaluation does not overwrite it.
  dg::evaluate(*shape_, dg::pathOf(out));
  auto data = std::make_shared<dg::MeshData>();
  data->setMesh(std::move(mesh));
  dg::PlugData* stored = shape_->storage(dg::pathOf(out), true);
  stored->value.set = true;
  stored->value.data = std::move(data);
  // Marks the output changed so that downstream readers see the stored mesh.
  dg::plugChanged(*shape_, dg::pathOf(out));
  return MS::kSuccess;
}

mesh::Accelerator* MeshTarget::accelerator(bool create) const {
  if (!isAttached()) return nullptr;
  // Keyed by the object's implementation, so every target attached to the same object shares one
  // accelerator.
  return acceleratorFor(object_.loomImpl(), create);
}

namespace {

struct KeptAccelerator {
  std::weak_ptr<ObjectImpl> owner;
  std::unique_ptr<mesh::Accelerator> accelerator;
};

std::unordered_map<const ObjectImpl*, KeptAccelerator>& keptAccelerators() {
  // Allocated once and never deleted, so the table is never destroyed at exit.
  static auto* table = new std::unordered_map<const ObjectImpl*, KeptAccelerator>();
  return *table;
}

// Removes every entry whose owner has expired; it runs only when a new entry is made.
void dropOrphans() {
  auto& table = keptAccelerators();
  for (auto it = table.begin(); it != table.end();) {
    if (it->second.owner.expired())
      it = table.erase(it);
    else
      ++it;
  }
}

}  // namespace

mesh::Accelerator* acceleratorFor(const std::shared_ptr<ObjectImpl>& owner, bool create) {
  if (!owner) return nullptr;
  auto& table = keptAccelerators();
  auto it = table.find(owner.get());
  // An address can be reused by a new owner after the old one is gone.
  if (it != table.end() && it->second.owner.lock() != owner) {
    table.erase(it);
    it = table.end();
  }
  if (it != table.end()) return it->second.accelerator.get();
  if (!create) return nullptr;
  // Expired owners are swept only here, before the table grows.
  dropOrphans();
  KeptAccelerator kept{owner, std::make_unique<mesh::Accelerator>()};
  return table.emplace(owner.get(), std::move(kept)).first->second.accelerator.get();
}

// Erases by address alone, whether or not the owner is still alive.
void freeAcceleratorFor(const ObjectImpl* owner) { keptAccelerators().erase(owner); }

}  // namespace loom::api
