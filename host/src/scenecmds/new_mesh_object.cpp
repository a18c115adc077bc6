/*
 * Creates a transform and its mesh shape; when a history type is given, it also creates a node
 * that feeds the shape. Then it records undo and redo on the host call. Every created node is kept
 * in a dg::Creation inside one shared Made record. Both undo closures hold that record, so the
 * same nodes survive between undo and redo. Undo removes history, shape and transform in that
 * order and puts the earlier selection back. Redo inserts them in the reverse order, then restores
 * the history connection and the shading-group connection kept in Made.
 */
#include "scenecmds/new_mesh_object.h"

#include <cctype>
#include <vector>

#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "scenecmds/selection.h"
#include "scenecmds/set_membership.h"

namespace loom::scenecmds {

namespace {

// "pCube7" -> "pCubeShape7": the shape follows its transform's number.
std::string shapeNameFor(const std::string& transform) {
  // digits ends at the start of the trailing run of digits: "box" gives "boxShape", and "12" gives
  // "Shape12".
  std::size_t digits = transform.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(transform[digits - 1]))) --digits;
  return transform.substr(0, digits) + "Shape" + transform.substr(digits);
}

struct Made {
  std::shared_ptr<dg::Creation> transform, shape, history;
  dg::ConnectionPtr shading;
  // The history node's output-to-inMesh connection, kept so redo can restore it after reinserting
  // the nodes.
  dg::ConnectionPtr link;
};

}  // namespace

void makeMeshObject(cmd::HostCall& call, const std::string& name, dg::NodeType* historyType,
                    const std::function<void(dg::Node&)>& setUpHistory, std::shared_ptr<const mesh::Mesh> geometry) {
  dg::TypeRegistry& types = dg::TypeRegistry::instance();
  auto made = std::make_shared<Made>();
  made->transform = std::make_shared<dg::Creation>();
  made->shape = std::make_shared<dg::Creation>();
  dg::createNode(*types.find("transform"), nullptr, name, true, *made->transform);
  dg::Node& transform = *made->transform->node;
  // The shape is named from the name the transform actually got, which need not be `name`.
  dg::createNode(*types.find("mesh"), &transform, shapeNameFor(transform.name), true, *made->shape);
  dg::Node& shape = *made->shape->node;
  std::vector<std::string> result{transform.name};
  if (historyType) {
    made->history = std::make_shared<dg::Creation>();
    // No name is asked for; the node's final name is read back from it for the result.
    dg::createNode(*historyType, nullptr, "", false, *made->history);
    dg::Node& node = *made->history->node;
    // setUpHistory writes the node's attributes before it is connected to the shape.
    if (setUpHistory) setUpHistory(node);
    dg::connect(node, dg::pathOf(node.findAttribute("output")), shape, dg::pathOf(dg::builtins().inMesh));
    // inputs.back() is read straight after connect, so it is the connection just made.
    made->link = shape.inputs.back();
    result.push_back(node.name);
  } else {
    // Without history the shape takes the geometry directly; with history, geometry is not passed
    // on.
    dg::setShapeGeometry(shape, std::move(geometry));
  }
  made->shading = addToDefaultShadingGroup(shape);
  // Captured before the selection changes, so undo can put it back.
  const std::vector<std::string> selectedBefore = activeSelectionNames();
  const std::string selected = transform.name;
  replaceActiveSelection({selected});
  // The result is the transform's name, followed by the history node's name when one was made.
  call.setResult(mel::Value(result));
  call.setUndo(
      [made, selectedBefore] {
        if (made->history) dg::removeCreation(*made->history);
        dg::removeCreation(*made->shape);
        dg::removeCreation(*made->transform);
        replaceActiveSelection(selectedBefore);
      },
      [made, selected] {
        dg::insertCreation(*made->transform);
        dg::insertCreation(*made->shape);
        if (made->history) dg::insertCreation(*made->history);
        if (made->link) dg::restoreConnection(made->link);
        if (made->shading) dg::restoreConnection(made->shading);
        replaceActiveSelection({selected});
      });
}

}  // namespace loom::scenecmds
