#include "scene_import.h"

#include <cctype>
#include <memory>

#include <maya/MGlobal.h>

#include "cmd/command_registry.h"
#include "core/messages.h"
#include "dg/mesh_shape.h"
#include "dg/node_type.h"
#include "dg/scene.h"
#include "mesh/obj_io.h"

namespace loomhost {

namespace {

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "examples/head-01.obj" -> "head_01": a node name made of the file's base name.
std::string nodeNameFor(const std::string& path) {
  std::string base = path.substr(path.find_last_of('/') + 1);
  base = base.substr(0, base.find_last_of('.'));
  std::string name;
  for (char c : base) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "imported_" + name;
  return name;
}

std::string melQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

bool importObjDirectly(const std::string& path) {
  loom::mesh::ObjData data;
  std::string error;
  auto mesh = std::make_shared<loom::mesh::Mesh>();
  if (!loom::mesh::readObj(path, data, error) || !loom::mesh::toMesh(data, *mesh, error)) {
    loom::postMessage(loom::MessageKind::Error, "import: " + error);
    return false;
  }
  loom::dg::TypeRegistry& types = loom::dg::TypeRegistry::instance();
  loom::dg::NodeType* transformType = types.find("transform");
  loom::dg::NodeType* meshType = types.find("mesh");
  const std::string name = nodeNameFor(path);
  loom::dg::Creation transform;
  loom::dg::Creation shape;
  if (!transformType || !meshType || !loom::dg::createNode(*transformType, nullptr, name, true, transform) ||
      !loom::dg::createNode(*meshType, transform.node.get(), name + "Shape", true, shape) ||
      !loom::dg::setShapeGeometry(*shape.node, mesh)) {
    loom::postMessage(loom::MessageKind::Error, "import: cannot make a mesh node for " + path);
    return false;
  }
  loom::postMessage(loom::MessageKind::Info, "Imported " + path + " as " + transform.node->name + " (" +
                                                 std::to_string(mesh->numFaces()) + " faces)");
  return true;
}

}  // namespace

bool importFile(const std::string& path) {
  if (loom::cmd::commandExists("file")) {
    return bool(MGlobal::executeCommand(("file -import " + melQuoted(path)).c_str(), true, false));
  }
  if (endsWith(path, ".obj") || endsWith(path, ".OBJ")) return importObjDirectly(path);
  loom::postMessage(loom::MessageKind::Error, "import: " + path + ": scene files need the file command");
  return false;
}

}  // namespace loomhost
