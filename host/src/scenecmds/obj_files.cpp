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

namespace {

// An object name from the file as a node name: what is not a letter, digit or '_' becomes '_'.
std::string nodeNameFrom(const std::string& text) {
  std::string name;
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) name = "obj_" + name;
  return name;
}

}  // namespace

bool importObj(const std::string& path, const std::string& prefix, ImportedMesh& out, std::string& error) {
  mesh::ObjData data;
  if (!mesh::readObj(path, data, error)) return false;
  // Every part is checked before any node is made, so that a bad file makes nothing.
  std::vector<mesh::ObjPart> parts = mesh::splitParts(std::move(data));
  std::vector<std::shared_ptr<mesh::Mesh>> built;
  for (const mesh::ObjPart& part : parts) {
    auto m = std::make_shared<mesh::Mesh>();
    if (!mesh::toMesh(part.data, *m, error)) {
      error = path + (part.name.empty() ? std::string() : " (" + part.name + ")") + ": " + error;
      return false;
    }
    built.push_back(std::move(m));
  }
  dg::TypeRegistry& types = dg::TypeRegistry::instance();
  ImportedMesh made;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // One object takes the file's name; several, their own.
    const std::string own = parts.size() > 1 ? nodeNameFrom(parts[i].name) : std::string();
    const std::string base = own.empty() ? nameFromPath(path) : own;
    const std::string name = prefix.empty() ? base : prefix + "_" + base;
    dg::Creation transform, shape;
    if (!dg::createNode(*types.find("transform"), nullptr, name, true, transform)) {
      unimport(made);
      error = "Cannot create a node for " + path;
      return false;
    }
    dg::createNode(*types.find("mesh"), transform.node.get(), transform.node->name + "Shape", true, shape);
    dg::setShapeGeometry(*shape.node, built[i]);
    addToDefaultShadingGroup(*shape.node);
    made.transforms.push_back(transform.node->name);
  }
  out = std::move(made);
  return true;
}

void unimport(const ImportedMesh& made) {
  for (const std::string& name : made.transforms) {
    if (dg::Node* node = findNode(name)) {
      dg::Deletion ignored;
      dg::deleteNode(*node, ignored);
    }
  }
}

bool exportObj(const std::string& path, const std::vector<std::string>& objects, std::string& error) {
  mesh::ObjData all;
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
    for (mesh::Vec3f& p : one.points) {
      const MPoint w = MPoint(p.x, p.y, p.z) * world;
      p = {static_cast<float>(w.x), static_cast<float>(w.y), static_cast<float>(w.z)};
    }
    for (mesh::Vec3f& n : one.normals) {
      MVector w = MVector(n.x, n.y, n.z) * normalMatrix;
      w.normalize();
      n = {static_cast<float>(w.x), static_cast<float>(w.y), static_cast<float>(w.z)};
    }
    // Each mesh is an object of the file, named after its transform.
    const dg::Node* owner = shape->parents.empty() ? shape : shape->parents[0];
    mesh::appendPart(all, one, owner->name);
  }
  if (all.partNames.empty()) {
    error = "No mesh to export";
    return false;
  }
  return mesh::writeObj(path, all, error);
}

}  // namespace loom::scenecmds
