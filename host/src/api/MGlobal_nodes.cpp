// MGlobal: deleting a node outside the undo queue.
#include <maya/MGlobal.h>

#include "dg/node.h"
#include "dg/scene.h"

MStatus MGlobal::deleteNode(MObject& node) {
  loom::dg::Node* n = loom::dg::liveNodeOf(node);
  if (!n) return MS::kInvalidParameter;
  // The record is what an undo would need; nothing undoes this deletion, so it is dropped.
  loom::dg::Deletion record;
  return loom::dg::deleteNode(*n, record);
}
