// Node creation (in the two steps modifiers need), duplication, and dynamic attributes.
#include <algorithm>

#include <maya/MNodeMessage.h>

#include "dg/builtins.h"
#include "dg/callbacks.h"
#include "dg/scene.h"

namespace loom::dg {

// Builds the nodes without putting them in the scene, so a modifier can hold the result and insert
// it later. `out` changes only on success, because everything is built in `made` and moved at the
// end.
MStatus prepareCreation(NodeType& type, Node* parent, const std::string& name, bool allowDag, Creation& out) {
  if (!type.creator) return MS::kInvalidParameter;
  if (!name.empty() && !isValidNodeName(name)) return MS::kInvalidParameter;
  if (type.dag && !allowDag) return MS::kInvalidParameter;
  if (!type.dag && parent) return MS::kInvalidParameter;
  if (parent && (!parent->alive || !parent->isTransform())) return MS::kInvalidParameter;
  MStatus status;
  Creation made;
  made.node = makeNode(type, &status);
  if (!made.node) return status;
  made.parent = parent ? parent->shared_from_this() : nullptr;
  made.name = name;
  // A parentless shape gets a fresh transform to live under; this relies on a "transform" type
  // being registered.
  if (type.shape && !parent) {
    NodeType* transform = TypeRegistry::instance().find("transform");
    made.transform = makeNode(*transform, &status);
    if (!made.transform) return status;
  }
  out = std::move(made);
  return MS::kSuccess;
}

// A node that is already alive is refused, so inserting the same creation twice fails. The
// transform goes in first and becomes the parent.
MStatus insertCreation(Creation& c) {
  if (!c.node || c.node->alive) return MS::kFailure;
  if (c.parent && !c.parent->alive) return MS::kFailure;
  Node* parent = c.parent.get();
  if (c.transform) {
    insertNode(c.transform, c.transform->name.empty() ? defaultTransformName(*c.node->type) : c.transform->name);
    parent = c.transform.get();
  }
  // A name already on the node wins over the requested one.
  insertNode(c.node, c.node->name.empty() ? c.name : c.node->name);
  if (parent) {
    parent->children.push_back(c.node.get());
    c.node->parents.push_back(parent);
    // The parent matrix is marked dirty so the world matrices are computed again under the new
    // parent.
    markDirty(*c.node, pathOf(builtins().parentMatrix));
  }
  return MS::kSuccess;
}

// Undoes insertCreation and always succeeds; any node that is already gone is skipped.
MStatus removeCreation(Creation& c) {
  Deletion ignored;
  if (c.node && c.node->alive) {
    // Out of the hierarchy first so that undoing the creation leaves no trace in the parent.
    for (Node* p : c.node->parents)
      p->children.erase(std::remove(p->children.begin(), p->children.end(), c.node.get()), p->children.end());
    c.node->parents.clear();
    removeCreatedNode(*c.node, ignored);
  }
  if (c.transform && c.transform->alive) removeCreatedNode(*c.transform, ignored);
  return MS::kSuccess;
}

MStatus createNode(NodeType& type, Node* parent, const std::string& name, bool allowDag, Creation& out) {
  MStatus status = prepareCreation(type, parent, name, allowDag, out);
  if (!status) return status;
  return insertCreation(out);
}

namespace {

// Copies only static attributes, because the copy has no dynamic attributes.
void copyValues(const Node& from, Node& to) {
  for (const auto& [attr, st] : from.states) {
    if (attr->dynamic) continue;
    to.state(attr).data = st.data;
  }
}

// Builds the copy and, recursively, copies of all children under it.
NodePtr duplicateTree(Node& node, Node* parent) {
  MStatus status;
  NodePtr copy = makeNode(*node.type, &status);
  if (!copy) return nullptr;
  copyValues(node, *copy);
  const BuiltinAttributes& b = builtins();
  // Bakes the current outMesh into cachedInMesh and clears pnts and inMesh, so the copy keeps the
  // shape with no upstream input and no tweaks of its own.
  if (node.hasFn(MFn::kMesh)) {
    // The copy shows what the original shows now, as its own geometry.
    evaluate(node, pathOf(b.outMesh));
    const PlugData* out = node.storage(pathOf(b.outMesh), false);
    Node::AttrState& cached = copy->state(b.cachedInMesh);
    cached.data = PlugData{};
    cached.data.value = valueOrDefault(out, *b.outMesh);
    cached.data.value.set = true;
    copy->state(b.pnts).data = PlugData{};
    copy->state(b.inMesh).data = PlugData{};
  }
  insertNode(copy, node.name);
  if (parent) {
    parent->children.push_back(copy.get());
    copy->parents.push_back(parent);
  }
  for (Node* child : std::vector<Node*>(node.children)) duplicateTree(*child, copy.get());
  markDirty(*copy, pathOf(b.parentMatrix));
  // Every attribute that has inputs is marked dirty, so the copy computes its outputs again
  // instead of trusting the copied values.
  for (const auto& [top, sources] : copy->type->affectedBy) copy->state(top).dirty = true;
  return copy;
}

}  // namespace

// A shape is copied under a new transform, and that transform is returned. It takes the name of
// the original's first parent, or the default name for the type. Any other DAG node is copied
// under its own first parent.
NodePtr duplicateNode(Node& node, MStatus* status) {
  if (!node.alive || !node.isDag()) {
    if (status) *status = MS::kInvalidParameter;
    return nullptr;
  }
  if (node.isShape()) {
    MStatus s;
    NodeType* transformType = TypeRegistry::instance().find("transform");
    NodePtr transform = makeNode(*transformType, &s);
    if (!transform) {
      if (status) *status = s;
      return nullptr;
    }
    insertNode(transform, node.parents.empty() ? defaultTransformName(*node.type) : node.parents[0]->name);
    duplicateTree(node, transform.get());
    if (status) *status = MS::kSuccess;
    return transform;
  }
  Node* parent = node.parents.empty() ? nullptr : node.parents[0];
  NodePtr copy = duplicateTree(node, parent);
  if (status) *status = copy ? MS::kSuccess : MS::kFailure;
  return copy;
}

// --- Dynamic attributes ---------------------------------------------------------------------------------

MStatus addDynamicAttribute(Node& node, const AttributePtr& attr) {
  // Only a root attribute that no node owns yet can be added.
  if (!node.alive || !attr || attr->owned || attr->parent) return MS::kInvalidParameter;
  std::vector<const Attribute*> all{attr.get()};
  // Index loop because push_back while iterating would invalidate iterators; this gathers the
  // whole tree breadth-first.
  for (std::size_t i = 0; i < all.size(); ++i)
    for (const AttributePtr& c : all[i]->children) all.push_back(c.get());
  // Any clash of a long or short name stops this before anything is marked, so a failure leaves
  // the attributes untouched.
  for (const Attribute* a : all)
    if (node.findAttribute(a->longName) || (!a->shortName.empty() && node.findAttribute(a->shortName)))
      return MS::kInvalidParameter;
  for (const Attribute* a : all) {
    const_cast<Attribute*>(a)->owned = true;
    const_cast<Attribute*>(a)->dynamic = true;
  }
  node.dynamicAttributes.push_back(attr);
  fireAttributeChanged(node, MNodeMessage::kAttributeAdded, pathOf(attr.get()), nullptr, nullptr);
  return MS::kSuccess;
}

// Only top-level dynamic attributes can be removed. The record keeps the position, the connections
// and the state that undoRemoveAttribute needs.
MStatus removeDynamicAttribute(Node& node, Attribute* attr, RemovedAttribute& record) {
  if (!node.alive || !attr || attr->parent) return MS::kInvalidParameter;
  auto& list = node.dynamicAttributes;
  auto it = std::find_if(list.begin(), list.end(), [&](const AttributePtr& a) { return a.get() == attr; });
  if (it == list.end()) return MS::kInvalidParameter;
  record.attr = *it;
  record.position = static_cast<std::size_t>(it - list.begin());
  // Fired before the connections are broken, so listeners still see the attribute connected.
  fireAttributeChanged(node, MNodeMessage::kAttributeRemoved, pathOf(attr), nullptr, nullptr);
  record.connections = breakConnections(node, attr);
  auto st = node.states.find(attr);
  if (st != node.states.end()) {
    record.states.emplace_back(attr, st->second);
    node.states.erase(st);
    node.forgetRecentStates();
  }
  list.erase(it);
  return MS::kSuccess;
}

// The saved position is clamped to the list's current size before inserting.
void undoRemoveAttribute(Node& node, RemovedAttribute& record) {
  auto& list = node.dynamicAttributes;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(record.position, list.size())), record.attr);
  for (auto& [attr, st] : record.states) {
    Node::AttrState& back = node.states[attr];
    back = st;
    back.spreadAt = UINT64_MAX;  // its connections come back below, and dirty what they feed
  }
  for (const ConnectionPtr& c : record.connections) restoreConnection(c);
  // Fired only after the connections are back, so listeners see the attribute whole.
  fireAttributeChanged(node, MNodeMessage::kAttributeAdded, pathOf(record.attr.get()), nullptr, nullptr);
}

}  // namespace loom::dg
