#include "dg/mesh_shape.h"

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

MStatus setShapePoints(Node& shape, const std::vector<mesh::Vec3f>& points) {
  if (!shape.alive || !shape.hasFn(MFn::kMesh)) return MS::kFailure;
  const std::shared_ptr<const mesh::Mesh> current = shapeOutputMesh(shape);
  if (!current || static_cast<int>(points.size()) != current->numVertices()) return MS::kInvalidParameter;
  const BuiltinAttributes& b = builtins();
  if (!shapeHasHistory(shape)) {
    std::shared_ptr<mesh::Mesh> moved = copyMesh(*current);
    moved->setPoints(points);
    return setShapeGeometry(shape, moved);
  }
  // With history: the tweak of each vertex becomes what moves the input to the wanted point.
  const Attribute* in = b.inMesh;
  auto* input = dynamic_cast<const MeshData*>(valueOrDefault(evaluate(shape, pathOf(in)), *in).data.get());
  if (!input || !input->mesh() || input->mesh()->numVertices() != current->numVertices()) return MS::kFailure;
  PlugData* pnts = shape.storage(pathOf(b.pnts), true);
  for (int i = 0; i < current->numVertices(); ++i) {
    const mesh::Vec3f base = input->mesh()->point(i);
    const mesh::Vec3f& want = points[static_cast<std::size_t>(i)];
    const double d[3] = {static_cast<double>(want.x) - static_cast<double>(base.x),
                         static_cast<double>(want.y) - static_cast<double>(base.y),
                         static_cast<double>(want.z) - static_cast<double>(base.z)};
    auto existing = pnts->elements.find(i);
    if (d[0] == 0.0 && d[1] == 0.0 && d[2] == 0.0 && existing == pnts->elements.end()) continue;
    PlugData& element = pnts->elements[i];
    shapeFor(element, *b.pnts);
    for (int k = 0; k < 3; ++k) {
      element.children[static_cast<std::size_t>(k)].value.set = true;
      element.children[static_cast<std::size_t>(k)].value.number = d[k];
    }
  }
  plugChanged(shape, pathOf(b.pnts));
  return MS::kSuccess;
}

}  // namespace loom::dg
