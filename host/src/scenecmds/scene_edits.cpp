#include "scenecmds/scene_edits.h"

#include <algorithm>
#include <set>

#include "dg/builtins.h"
#include "dg/mesh_shape.h"

namespace loom::scenecmds {

void ValueSnapshot::capture(dg::Node& node, const dg::Attribute* top) {
  Entry entry;
  entry.node = node.shared_from_this();
  entry.top = top;
  auto it = node.states.find(top);
  if (it != node.states.end()) entry.data = it->second.data;
  entries_.push_back(std::move(entry));
}

void ValueSnapshot::restore() const {
  for (const Entry& e : entries_) {
    if (!e.node->alive || !e.node->hasAttribute(e.top)) continue;
    e.node->state(e.top).data = e.data;
    dg::plugChanged(*e.node, dg::pathOf(e.top));
  }
}

ValueSnapshot recapture(const std::vector<std::pair<dg::NodePtr, const dg::Attribute*>>& slots) {
  ValueSnapshot snapshot;
  snapshot.reserve(slots.size());
  for (const auto& [node, top] : slots) snapshot.capture(*node, top);
  return snapshot;
}

void SnapshotUndo::add(dg::Node& node, const dg::Attribute* top) {
  for (const auto& [n, t] : slots)
    if (n.get() == &node && t == top) return;
  slots.emplace_back(node.shared_from_this(), top);
  before.capture(node, top);
}

MStatus DeletionLog::remove(dg::Node& node) {
  auto record = std::make_shared<dg::Deletion>();
  MStatus status = dg::deleteNode(node, *record);
  if (status) deletions.push_back(record);
  return status;
}

void DeletionLog::breakConnection(const dg::ConnectionPtr& c) {
  if (dg::disconnect(*c->src, c->srcPath, *c->dst, c->dstPath)) broken.push_back(c);
}

void DeletionLog::undo() const {
  for (auto it = deletions.rbegin(); it != deletions.rend(); ++it) dg::undoDeletion(**it);
  for (auto it = broken.rbegin(); it != broken.rend(); ++it) dg::restoreConnection(*it);
}

void DeletionLog::redo() {
  // In the order of the first time: links broken, then the same nodes deleted again with fresh records.
  for (const dg::ConnectionPtr& c : broken) dg::disconnect(*c->src, c->srcPath, *c->dst, c->dstPath);
  std::vector<std::shared_ptr<dg::Deletion>> again;
  for (const auto& d : deletions) {
    if (d->nodes.empty()) continue;
    auto record = std::make_shared<dg::Deletion>();
    if (d->nodes.front().node->alive && dg::deleteNode(*d->nodes.front().node, *record)) again.push_back(record);
  }
  deletions = std::move(again);
}

std::vector<dg::NodePtr> DeletionLog::removedNodes() const {
  std::vector<dg::NodePtr> nodes;
  for (const auto& d : deletions)
    for (const auto& r : d->nodes) nodes.push_back(r.node);
  return nodes;
}

MStatus bakeHistory(dg::Node& shape, DeletionLog& log, ValueSnapshot& before) {
  if (!shape.hasFn(MFn::kMesh)) return MS::kInvalidParameter;
  if (!dg::shapeHasHistory(shape)) return MS::kSuccess;
  const dg::BuiltinAttributes& b = dg::builtins();
  std::shared_ptr<const mesh::Mesh> shown = dg::shapeOutputMesh(shape);
  before.capture(shape, b.inMesh);
  before.capture(shape, b.cachedInMesh);
  before.capture(shape, b.pnts);
  const std::vector<dg::Node*> history = dg::historyFeedingOnly(shape);
  // The shape's link to its history goes first: the shape holds its mesh already (shown), and a history
  // node dropped while the link stood would make the shape pull it again, computing the whole chain anew.
  // A source that feeds other things too stays; only its link to this shape goes.
  for (const dg::ConnectionPtr& c : std::vector<dg::ConnectionPtr>(shape.inputs))
    if (c->dstPath.root() == b.inMesh) log.breakConnection(c);
  for (dg::Node* n : history)
    if (n->alive) log.remove(*n);
  if (!shown) return MS::kSuccess;
  return dg::setShapeGeometry(shape, shown);
}

}  // namespace loom::scenecmds
