// MGlobal: deleting a node outside the undo queue.
#include <maya/MGlobal.h>

#include <vector>

#include "dg/mesh_shape.h"
#include "dg/node.h"
#include "dg/scene.h"

namespace {

void meshShapesAtOrBelow(loom::dg::Node& node, std::vector<loom::dg::Node*>& shapes) {
  if (node.hasFn(MFn::kMesh)) shapes.push_back(&node);
  for (loom::dg::Node* child : node.children) meshShapesAtOrBelow(*child, shapes);
}

}  // namespace

MStatus MGlobal::deleteNode(MObject& node) {
  loom::dg::Node* n = loom::dg::liveNodeOf(node);
  if (!n) return MS::kInvalidParameter;
  // A mesh's history goes with it (a temporary mesh worked on with history leaves nothing behind).
  std::vector<loom::dg::Node*> shapes;
  meshShapesAtOrBelow(*n, shapes);
  std::vector<loom::dg::NodePtr> history;
  for (loom::dg::Node* shape : shapes)
    for (loom::dg::Node* h : loom::dg::historyFeedingOnly(*shape)) history.push_back(h->shared_from_this());
  // The records are what an undo would need; nothing undoes this deletion, so they are dropped.
  loom::dg::Deletion record;
  const MStatus status = loom::dg::deleteNode(*n, record);
  if (!status) return status;
  for (const loom::dg::NodePtr& h : history) {
    if (!h->alive) continue;
    loom::dg::Deletion historyRecord;
    loom::dg::deleteNode(*h, historyRecord);
  }
  return MS::kSuccess;
}
