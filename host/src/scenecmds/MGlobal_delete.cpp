// MGlobal::deleteNode: a plug-in's way of deleting a node at once, as the delete command does, taking with
// it the history nodes that fed only its meshes (a temporary mesh with history leaves nothing behind).
#include <maya/MGlobal.h>

#include "scenecmds/scene_edits.h"

namespace {

// The mesh shapes at and below the node.
void meshShapesAtOrBelow(loom::dg::Node& node, std::vector<loom::dg::Node*>& shapes) {
  if (node.hasFn(MFn::kMesh)) shapes.push_back(&node);
  for (loom::dg::Node* child : node.children) meshShapesAtOrBelow(*child, shapes);
}

}  // namespace

MStatus MGlobal::deleteNode(MObject& node) {
  loom::dg::Node* n = loom::dg::nodeOf(node);
  if (!n || !n->alive) return MS::kInvalidParameter;
  std::vector<loom::dg::Node*> shapes;
  meshShapesAtOrBelow(*n, shapes);
  std::vector<loom::dg::Node*> history;
  for (loom::dg::Node* shape : shapes)
    for (loom::dg::Node* h : loom::scenecmds::historyNodes(*shape)) history.push_back(h);
  loom::scenecmds::DeletionLog log;
  const MStatus status = log.remove(*n);
  if (!status) return status;
  for (loom::dg::Node* h : history)
    if (h->alive) log.remove(*h);
  return MS::kSuccess;
}
