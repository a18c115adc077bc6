/*
 * Represents a DAG path as a vector of shared node handles ordered from a parentless top node down
 * to the target, and answers queries by walking that vector. getAPathTo follows only first
 * parents, while getAllPathsTo enumerates every parent chain depth-first through pathsTo.
 * Validity, matrices, names, visibility and templating are all computed from the node sequence,
 * with attribute values obtained by evaluating each node. push, pop and the extendTo methods edit
 * the end of the vector, and an empty path stands for the world, whose children child, childCount
 * and push use instead.
 */
#include <algorithm>

#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>

#include "dg/builtins.h"
#include "dg/scene.h"
#include "dg/status_report.h"

using namespace loom::dg;

namespace {


// Indexes without a bounds check, so callers keep i below the vector's size.
Node* at(const std::vector<std::shared_ptr<loom::ObjectImpl>>& nodes, std::size_t i) { return nodeOf(nodes[i]); }

// Every path from the world down to `node`, each as the chain of nodes from the top.
void pathsTo(Node& node, std::vector<Node*>& below, std::vector<std::vector<Node*>>& out) {
  // below holds the current branch from the target upward; on reaching a parentless node it is
  // reversed into a top-first chain. Example: shape S under roots T1 and T2 yields [T1,S] and
  // [T2,S].
  below.push_back(&node);
  if (node.parents.empty()) {
    out.emplace_back(below.rbegin(), below.rend());
  } else {
    for (Node* p : node.parents) pathsTo(*p, below, out);
  }
  // Restores below so the caller's next parent branch starts from the same prefix.
  below.pop_back();
}

// Requires every node to be owned by a shared_ptr, since shared_from_this is used to rebuild the
// stored handles.
MDagPath makePath(const std::vector<Node*>& chain) {
  std::vector<std::shared_ptr<loom::ObjectImpl>> nodes;
  for (Node* n : chain) nodes.push_back(n->shared_from_this());
  return MDagPath(std::move(nodes));
}

}  // namespace

MStatus MDagPath::getAPathTo(const MObject& node, MDagPath& path) {
  Node* n = liveNodeOf(node);
  // On failure path is left untouched.
  if (!n || !n->isDag()) return MS::kInvalidParameter;
  std::vector<Node*> chain;
  // Climbs through parents[0] only and inserts each node at the front, so the chain ends with the
  // node. Example: G over P over N gives [G,P,N].
  for (Node* x = n; x; x = x->parents.empty() ? nullptr : x->parents[0]) chain.insert(chain.begin(), x);
  path = makePath(chain);
  return MS::kSuccess;
}

MDagPath MDagPath::getAPathTo(const MObject& node, MStatus* status) {
  MDagPath path;
  MStatus s = getAPathTo(node, path);
  // Delegates to the reference overload; report pairs its status with the path it returns.
  return report(status, s, path);
}

MStatus MDagPath::getAllPathsTo(const MObject& node, MDagPathArray& paths) {
  // Cleared before validation, so a rejected node leaves paths empty.
  paths.clear();
  Node* n = liveNodeOf(node);
  if (!n || !n->isDag()) return MS::kInvalidParameter;
  std::vector<Node*> below;
  std::vector<std::vector<Node*>> chains;
  pathsTo(*n, below, chains);
  for (const auto& chain : chains) paths.append(makePath(chain));
  return MS::kSuccess;
}

bool MDagPath::isValid(MStatus* status) const {
  if (nodes_.empty()) return report(status, MS::kSuccess, false);
  Node* top = at(nodes_, 0);
  // A valid path must start at a live node with no parents. Every invalid case still reports
  // success and answers false.
  if (!top || !top->alive || !top->parents.empty()) return report(status, MS::kSuccess, false);
  for (std::size_t i = 1; i < nodes_.size(); ++i) {
    Node* n = at(nodes_, i);
    Node* above = at(nodes_, i - 1);
    if (!n || !n->alive) return report(status, MS::kSuccess, false);
    // Each node must appear in the previous node's children, so a reparented or deleted link
    // invalidates the path.
    if (std::find(above->children.begin(), above->children.end(), n) == above->children.end())
      return report(status, MS::kSuccess, false);
  }
  return report(status, MS::kSuccess, true);
}

bool MDagPath::hasFn(MFn::Type type, MStatus* status) const {
  if (nodes_.empty()) return report(status, MS::kFailure, false);
  // If the last node lacks the function set, a copy is extended to its shape so this path is not
  // modified. When the last node is already a shape, extendToShape leaves it unchanged and the
  // same node is tested again.
  if (nodes_.back()->hasFn(type)) return report(status, MS::kSuccess, true);
  // A transform's path also answers for its shape, as the host's does.
  MDagPath shape = *this;
  if (shape.extendToShape()) return report(status, MS::kSuccess, shape.nodes_.back()->hasFn(type));
  return report(status, MS::kSuccess, false);
}

MFn::Type MDagPath::apiType(MStatus* status) const {
  return nodes_.empty() ? report(status, MS::kFailure, MFn::kInvalid) : report(status, MS::kSuccess, nodes_.back()->apiType());
}

MObject MDagPath::node(MStatus* status) const {
  return nodes_.empty() ? report(status, MS::kFailure, MObject()) : report(status, MS::kSuccess, MObject(nodes_.back()));
}

MObject MDagPath::transform(MStatus* status) const {
  // Searches from the bottom, so a transform's own path returns that transform and a shape's path
  // returns its nearest transform above it.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if ((*it)->hasFn(MFn::kTransform)) return report(status, MS::kSuccess, MObject(*it));
  return report(status, MS::kFailure, MObject());
}

unsigned int MDagPath::length(MStatus* status) const {
  return report(status, MS::kSuccess, static_cast<unsigned int>(nodes_.size()));
}

MStatus MDagPath::numberOfShapesDirectlyBelow(unsigned int& count) const {
  // count is zeroed first, so it reads 0 when the path is empty.
  count = 0;
  if (nodes_.empty()) return MS::kFailure;
  for (Node* c : at(nodes_, nodes_.size() - 1)->children)
    if (c->isShape()) ++count;
  return MS::kSuccess;
}

MStatus MDagPath::extendToShapeDirectlyBelow(unsigned int index) {
  if (nodes_.empty()) return MS::kFailure;
  unsigned int seen = 0;
  for (Node* c : at(nodes_, nodes_.size() - 1)->children) {
    if (!c->isShape()) continue;
    // index counts only shape children, in children order. Example: children [T,S0,S1] with index
    // 1 selects S1; an index past the shape count fails.
    if (seen++ == index) {
      nodes_.push_back(c->shared_from_this());
      return MS::kSuccess;
    }
  }
  return MS::kInvalidParameter;
}

MStatus MDagPath::extendToShape() {
  if (nodes_.empty()) return MS::kFailure;
  Node* last = at(nodes_, nodes_.size() - 1);
  // A path that already ends at a shape is left as it is.
  if (last->isShape()) return MS::kSuccess;
  // The one shape that is not an intermediate object (or the only shape).
  const Attribute* io = builtins().intermediateObject;
  Node* found = nullptr;
  int shapes = 0;
  for (Node* c : last->children) {
    if (!c->isShape()) continue;
    ++shapes;
    // Evaluating intermediateObject on each shape child can trigger its computation.
    const bool intermediate = numberOf(evaluate(*c, pathOf(io)), *io) != 0.0;
    if (!intermediate) {
      // Two non-intermediate shapes are ambiguous; the path is not extended.
      if (found) return MS::kFailure;  // more than one candidate
      found = c;
    }
  }
  // Fallback: when every shape is intermediate, one is picked only if it is the single shape. Two
  // intermediate shapes therefore fail.
  if (!found && shapes == 1)
    for (Node* c : last->children)
      if (c->isShape()) found = c;
  if (!found) return MS::kFailure;
  nodes_.push_back(found->shared_from_this());
  return MS::kSuccess;
}

unsigned int MDagPath::childCount(MStatus* status) const {
  // An empty path counts the world's children.
  if (nodes_.empty()) return report(status, MS::kSuccess, static_cast<unsigned int>(worldChildren().size()));
  return report(status, MS::kSuccess, static_cast<unsigned int>(at(nodes_, nodes_.size() - 1)->children.size()));
}

MObject MDagPath::child(unsigned int index, MStatus* status) const {
  const std::vector<Node*> kids = nodes_.empty() ? worldChildren() : at(nodes_, nodes_.size() - 1)->children;
  if (index >= kids.size()) return report(status, MS::kInvalidParameter, MObject());
  return report(status, MS::kSuccess, kids[index]->object());
}

MStatus MDagPath::push(const MObject& childObject) {
  Node* c = liveNodeOf(childObject);
  if (!c) return MS::kInvalidParameter;
  const std::vector<Node*> kids = nodes_.empty() ? worldChildren() : at(nodes_, nodes_.size() - 1)->children;
  // Only a direct child of the last node, or of the world for an empty path, may be pushed.
  if (std::find(kids.begin(), kids.end(), c) == kids.end()) return MS::kInvalidParameter;
  nodes_.push_back(c->shared_from_this());
  return MS::kSuccess;
}

MStatus MDagPath::pop(unsigned int count) {
  // pop(length()) empties the path back to the world and pop(0) changes nothing.
  if (count > nodes_.size()) return MS::kInvalidParameter;
  nodes_.resize(nodes_.size() - count);
  return MS::kSuccess;
}

unsigned int MDagPath::instanceNumber(MStatus* status) const {
  // A path with fewer than two nodes has no parent link to index and reports 0.
  if (nodes_.size() < 2) return report(status, MS::kSuccess, 0u);
  Node* n = at(nodes_, nodes_.size() - 1);
  Node* parent = at(nodes_, nodes_.size() - 2);
  auto it = std::find(n->parents.begin(), n->parents.end(), parent);
  // The instance number is the position of the path's parent in the node's parents list. Example:
  // parents [A,B] with the path passing through B gives 1; a parent not in the list gives 0.
  return report(status, MS::kSuccess, static_cast<unsigned int>(it == n->parents.end() ? 0 : it - n->parents.begin()));
}

bool MDagPath::isInstanced(MStatus* status) const {
  for (const auto& impl : nodes_)
    if (nodeOf(impl)->parents.size() > 1) return report(status, MS::kSuccess, true);
  return report(status, MS::kSuccess, false);
}

MMatrix MDagPath::inclusiveMatrix(MStatus* status) const {
  if (!isValid()) return report(status, MS::kFailure, MMatrix());
  MMatrix m;
  // Each deeper local matrix is multiplied on the left. Example: [A,B] gives local(B) * local(A),
  // mapping row vectors from B's space to world.
  for (const auto& impl : nodes_) m = localMatrix(*nodeOf(impl)) * m;
  return report(status, MS::kSuccess, m);
}

MMatrix MDagPath::exclusiveMatrix(MStatus* status) const {
  if (!isValid()) return report(status, MS::kFailure, MMatrix());
  MMatrix m;
  // Everything above the path's last transform (a shape's path: above the shape's transform... the shape
  // adds nothing, so this is everything above the last node).
  for (std::size_t i = 0; i + 1 < nodes_.size(); ++i) m = localMatrix(*at(nodes_, i)) * m;
  return report(status, MS::kSuccess, m);
}

// An invalid path inverts the default matrix returned on failure, and status carries that failure.
MMatrix MDagPath::inclusiveMatrixInverse(MStatus* status) const { return inclusiveMatrix(status).inverse(); }
MMatrix MDagPath::exclusiveMatrixInverse(MStatus* status) const { return exclusiveMatrix(status).inverse(); }

MString MDagPath::fullPathName(MStatus* status) const {
  if (nodes_.empty()) return report(status, MS::kFailure, MString());
  std::string text;
  // Example: [grp, cube] yields "|grp|cube".
  for (const auto& impl : nodes_) text += "|" + nodeOf(impl)->name;
  return report(status, MS::kSuccess, MString(text.c_str()));
}

MString MDagPath::partialPathName(MStatus* status) const {
  // Node names are unique in the scene, so the node's own name is already unambiguous.
  if (nodes_.empty()) return report(status, MS::kFailure, MString());
  return report(status, MS::kSuccess, MString(at(nodes_, nodes_.size() - 1)->name.c_str()));
}

bool MDagPath::isVisible(MStatus* status) const {
  const Attribute* v = builtins().visibility;
  const Attribute* io = builtins().intermediateObject;
  for (const auto& impl : nodes_) {
    Node& n = *nodeOf(impl);
    // Any node with visibility 0 or intermediateObject set hides the whole path.
    if (numberOf(evaluate(n, pathOf(v)), *v) == 0.0 || numberOf(evaluate(n, pathOf(io)), *io) != 0.0)
      return report(status, MS::kSuccess, false);
  }
  // An empty path is reported as not visible.
  return report(status, MS::kSuccess, !nodes_.empty());
}

bool MDagPath::isTemplated(MStatus* status) const {
  const Attribute* t = builtins().templated;
  for (const auto& impl : nodes_)
    if (numberOf(evaluate(*nodeOf(impl), pathOf(t)), *t) != 0.0) return report(status, MS::kSuccess, true);
  return report(status, MS::kSuccess, false);
}

bool MDagPath::operator==(const MDagPath& other) const {
  if (nodes_.size() != other.nodes_.size()) return false;
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i]->identity() != other.nodes_[i]->identity()) return false;
  return true;
}
