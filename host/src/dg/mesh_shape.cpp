#include "dg/mesh_shape.h"

#include <algorithm>

#include "dg/builtins.h"
#include "dg/scene.h"

namespace loom::dg {

std::shared_ptr<const mesh::Mesh> shapeOutputMesh(Node& shape) {
  if (!shape.hasFn(MFn::kMesh)) return nullptr;
  const Attribute* out = builtins().outMesh;
  auto* data = dynamic_cast<const MeshData*>(valueOrDefault(evaluate(shape, pathOf(out)), *out).data.get());
  return data ? data->mesh() : nullptr;
}

bool shapeHasHistory(const Node& shape) { return inputConnection(shape, pathOf(builtins().inMesh)) != nullptr; }

namespace {

void clearTweaks(Node& shape) {
  PlugData* pnts = shape.storage(pathOf(builtins().pnts), true);
  pnts->elements.clear();
}

}  // namespace

MStatus setShapeGeometry(Node& shape, std::shared_ptr<const mesh::Mesh> mesh) {
  if (!shape.alive || !shape.hasFn(MFn::kMesh) || shapeHasHistory(shape)) return MS::kFailure;
  auto data = std::make_shared<MeshData>();
  data->setMesh(std::move(mesh));
  Value v;
  v.data = data;
  clearTweaks(shape);
  // Whatever an earlier history left in inMesh gives way to the new geometry.
  shape.storage(pathOf(builtins().inMesh), true)->value = Value();
  return writeValue(shape, pathOf(builtins().cachedInMesh), v);
}

namespace {

// The shape's mesh, ready to change in place. When the shape's own plugs were all that held it, they let it
// go and it comes back itself, so that the edit copies no array; otherwise a copy that shares its arrays.
// Only for a shape without history whose geometry the caller stores at once: that store dirties the plugs
// let go of here, and they are computed again from it.
std::shared_ptr<mesh::Mesh> geometryToEdit(Node& shape, std::shared_ptr<const mesh::Mesh> current) {
  const BuiltinAttributes& b = builtins();
  auto letGo = [&](PlugData* stored) {
    if (!stored) return;
    auto* data = dynamic_cast<const MeshData*>(stored->value.data.get());
    if (data && data->mesh() == current) stored->value.data.reset();
  };
  letGo(shape.storage(pathOf(b.inMesh), false));
  letGo(shape.storage(pathOf(b.cachedInMesh), false));
  letGo(shape.storage(pathOf(b.outMesh), false));
  if (PlugData* world = shape.storage(pathOf(b.worldMesh), false))
    for (auto& element : world->elements) letGo(&element.second);
  // The outputs let go of are computed again when read: a dirty-plug callback fired by the store, before
  // the dirt has spread to them, reads the new geometry rather than nothing.
  for (const Attribute* output : {b.outMesh, b.worldMesh}) {
    Node::AttrState& st = shape.state(output);
    st.dirty = true;
    st.spreadAt = UINT64_MAX;  // so that the store's dirt still passes through them, telling their callbacks
  }
  if (current.use_count() == 1) return std::const_pointer_cast<mesh::Mesh>(std::move(current));
  return copyMesh(*current);
}

// The history's mesh under a shape's tweaks, when it matches the output vertex for vertex.
const mesh::Mesh* historyInput(Node& shape, const mesh::Mesh& current) {
  const Attribute* in = builtins().inMesh;
  auto* input = dynamic_cast<const MeshData*>(valueOrDefault(evaluate(shape, pathOf(in)), *in).data.get());
  if (!input || !input->mesh() || input->mesh()->numVertices() != current.numVertices()) return nullptr;
  return input->mesh().get();
}

// Sets vertex i's tweak to what moves the history's point to `want`; an untweaked vertex left in place gets
// no element.
void tweakTowards(PlugData& pnts, const Attribute& pntsAttr, int i, const mesh::Vec3f& base, const mesh::Vec3f& want) {
  const double d[3] = {static_cast<double>(want.x) - static_cast<double>(base.x),
                       static_cast<double>(want.y) - static_cast<double>(base.y),
                       static_cast<double>(want.z) - static_cast<double>(base.z)};
  auto existing = pnts.elements.find(i);
  if (d[0] == 0.0 && d[1] == 0.0 && d[2] == 0.0 && existing == pnts.elements.end()) return;
  PlugData& element = pnts.elements[i];
  shapeFor(element, pntsAttr);
  for (int k = 0; k < 3; ++k) {
    element.children[static_cast<std::size_t>(k)].value.set = true;
    element.children[static_cast<std::size_t>(k)].value.number = d[k];
  }
}

}  // namespace

MStatus setShapePoints(Node& shape, std::vector<mesh::Vec3f> points) {
  if (!shape.alive || !shape.hasFn(MFn::kMesh)) return MS::kFailure;
  std::shared_ptr<const mesh::Mesh> current = shapeOutputMesh(shape);
  if (!current || static_cast<int>(points.size()) != current->numVertices()) return MS::kInvalidParameter;
  const BuiltinAttributes& b = builtins();
  if (!shapeHasHistory(shape)) {
    // Only the points are new: the faces and attributes stay shared with whatever shares them now.
    std::shared_ptr<mesh::Mesh> moved = geometryToEdit(shape, std::move(current));
    moved->setPoints(std::move(points));
    return setShapeGeometry(shape, std::move(moved));
  }
  const mesh::Mesh* input = historyInput(shape, *current);
  if (!input) return MS::kFailure;
  PlugData* pnts = shape.storage(pathOf(b.pnts), true);
  for (int i = 0; i < current->numVertices(); ++i)
    tweakTowards(*pnts, *b.pnts, i, input->point(i), points[static_cast<std::size_t>(i)]);
  plugChanged(shape, pathOf(b.pnts));
  return MS::kSuccess;
}

MStatus rewriteShapePoints(Node& shape, const std::function<void(int first, int count, mesh::Vec3f* out)>& fill) {
  if (!shape.alive || !shape.hasFn(MFn::kMesh)) return MS::kFailure;
  std::shared_ptr<const mesh::Mesh> current = shapeOutputMesh(shape);
  if (!current) return MS::kFailure;
  if (!shapeHasHistory(shape)) {
    std::shared_ptr<mesh::Mesh> moved = geometryToEdit(shape, std::move(current));
    moved->rewritePoints(fill);
    return setShapeGeometry(shape, std::move(moved));
  }
  std::vector<mesh::Vec3f> points(current->points().size());
  fill(0, static_cast<int>(points.size()), points.data());
  current.reset();
  return setShapePoints(shape, std::move(points));
}

MStatus setShapePoint(Node& shape, int vertex, const mesh::Vec3f& point) {
  if (!shape.alive || !shape.hasFn(MFn::kMesh)) return MS::kFailure;
  std::shared_ptr<const mesh::Mesh> current = shapeOutputMesh(shape);
  if (!current) return MS::kFailure;
  if (vertex < 0 || vertex >= current->numVertices()) return MS::kInvalidParameter;
  const BuiltinAttributes& b = builtins();
  if (!shapeHasHistory(shape)) {
    std::shared_ptr<mesh::Mesh> moved = geometryToEdit(shape, std::move(current));
    moved->setPoint(vertex, point);
    return setShapeGeometry(shape, std::move(moved));
  }
  const mesh::Mesh* input = historyInput(shape, *current);
  if (!input) return MS::kFailure;
  tweakTowards(*shape.storage(pathOf(b.pnts), true), *b.pnts, vertex, input->point(vertex), point);
  plugChanged(shape, pathOf(b.pnts));
  return MS::kSuccess;
}

std::vector<Node*> historyFeedingOnly(Node& shape) {
  // A shape's history is a few nodes: sorted lists cost less than sets of nodes.
  const auto has = [](const std::vector<Node*>& sorted, Node* n) {
    return std::binary_search(sorted.begin(), sorted.end(), n);
  };
  std::vector<Node*> found;
  std::vector<Node*> seen{&shape};  // sorted
  std::vector<Node*> queue;
  if (Connection* in = inputConnection(shape, pathOf(builtins().inMesh))) queue.push_back(in->src);
  while (!queue.empty()) {
    Node* n = queue.back();
    queue.pop_back();
    const auto at = std::lower_bound(seen.begin(), seen.end(), n);
    if (at != seen.end() && *at == n) continue;
    seen.insert(at, n);
    // Shapes upstream (an original shape kept as an intermediate object) are history too; transforms and
    // sets are not.
    if (n->isTransform() || n->hasFn(MFn::kSet)) continue;
    if (n->isDag() && !n->hasFn(MFn::kMesh)) continue;
    found.push_back(n);
    for (const ConnectionPtr& c : n->inputs) queue.push_back(c->src);
  }
  // Keep only those whose every output goes to the shape or to another history node (dropping one may
  // drop those feeding it, so until nothing changes).
  std::vector<Node*> history = found;  // sorted
  std::sort(history.begin(), history.end());
  bool changed = true;
  while (changed) {
    changed = false;
    for (Node* n : found) {
      if (!has(history, n)) continue;
      for (const ConnectionPtr& c : n->outputs) {
        if (c->dst != &shape && !has(history, c->dst) && !c->dst->hasFn(MFn::kSet)) {
          history.erase(std::lower_bound(history.begin(), history.end(), n));
          changed = true;
          break;
        }
      }
    }
  }
  std::vector<Node*> ordered;
  ordered.reserve(history.size());
  for (Node* n : found)
    if (has(history, n)) ordered.push_back(n);
  return ordered;
}


}  // namespace loom::dg
