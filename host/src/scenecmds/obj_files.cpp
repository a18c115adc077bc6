// OBJ import and export through the mesh kernel's reader and writer.
#include <cctype>

#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "mesh/obj_io.h"
#include "scenecmds/scene_files.h"
#include "scenecmds/scene_names.h"
#include "scenecmds/set_membership.h"

namespace loom::scenecmds {

namespace {

// "models/crate-01.obj" -> "crate_01": a node name from the file's base name.
std::string nameFromPath(const std::string& path) {
  std::string base = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
  std::string name;
  for (char c : base) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "obj_" + name;
  return name;
}

}  // namespace

bool importObj(const std::string& path, const std::string& prefix, ImportedMesh& out, std::string& error) {
  mesh::ObjData data;
  if (!mesh::readObj(path, data, error)) return false;
  auto built = std::make_shared<mesh::Mesh>();
  if (!mesh::toMesh(data, *built, error)) {
    error = path + ": " + error;
    return false;
  }
  const std::string name = prefix.empty() ? nameFromPath(path) : prefix + "_" + nameFromPath(path);
  dg::TypeRegistry& types = dg::TypeRegistry::instance();
  dg::Creation transform, shape;
  if (!dg::createNode(*types.find("transform"), nullptr, name, true, transform)) {
    error = "Cannot create a node for " + path;
    return false;
  }
  dg::createNode(*types.find("mesh"), transform.node.get(), transform.node->name + "Shape", true, shape);
  dg::setShapeGeometry(*shape.node, built);
  addToDefaultShadingGroup(*shape.node);
  out.transform = transform.node->name;
  out.shape = shape.node->name;
  return true;
}

void unimport(const ImportedMesh& made) {
  if (dg::Node* node = findNode(made.transform)) {
    dg::Deletion ignored;
    dg::deleteNode(*node, ignored);
  }
}

bool exportObj(const std::string& path, const std::vector<std::string>& objects, std::string& error) {
  mesh::ObjData all;
  int meshes = 0;
  for (const std::string& name : objects) {
    dg::Node* node = findNode(name);
    if (!node) {
      error = "No object matches name: " + name;
      return false;
    }
    dg::Node* shape = shapeOf(*node, MFn::kMesh);
    auto m = shape ? dg::shapeOutputMesh(*shape) : nullptr;
    if (!m) continue;
    mesh::ObjData one = mesh::fromMesh(*m);
    // World space, as the host writes it; normals turn with the points.
    const MMatrix world = dg::worldMatrixOf(*shape);
    const MMatrix normalMatrix = world.inverse().transpose();
    const int pointBase = static_cast<int>(all.points.size());
    const int uvBase = static_cast<int>(all.us.size());
    const int normalBase = static_cast<int>(all.normals.size());
    for (const mesh::Vec3f& p : one.points) {
      const MPoint w = MPoint(p.x, p.y, p.z) * world;
      all.points.push_back({static_cast<float>(w.x), static_cast<float>(w.y), static_cast<float>(w.z)});
    }
    for (const mesh::Vec3f& n : one.normals) {
      MVector w = MVector(n.x, n.y, n.z) * normalMatrix;
      w.normalize();
      all.normals.push_back({static_cast<float>(w.x), static_cast<float>(w.y), static_cast<float>(w.z)});
    }
    all.us.insert(all.us.end(), one.us.begin(), one.us.end());
    all.vs.insert(all.vs.end(), one.vs.begin(), one.vs.end());
    all.counts.insert(all.counts.end(), one.counts.begin(), one.counts.end());
    for (int v : one.connects) all.connects.push_back(v + pointBase);
    // A mesh without UVs (or normals) beside one with them: its corners name none.
    const std::size_t corners = one.connects.size();
    for (std::size_t i = 0; i < corners; ++i) {
      const int uv = one.uvIds.empty() ? -1 : one.uvIds[i];
      const int n = one.normalIds.empty() ? -1 : one.normalIds[i];
      all.uvIds.push_back(uv < 0 ? -1 : uv + uvBase);
      all.normalIds.push_back(n < 0 ? -1 : n + normalBase);
    }
    ++meshes;
  }
  if (meshes == 0) {
    error = "No mesh to export";
    return false;
  }
  bool anyUv = false, anyNormal = false;
  for (int id : all.uvIds) anyUv = anyUv || id >= 0;
  for (int id : all.normalIds) anyNormal = anyNormal || id >= 0;
  if (!anyUv) all.uvIds.clear();
  if (!anyNormal) all.normalIds.clear();
  return mesh::writeObj(path, all, error);
}

}  // namespace loom::scenecmds
