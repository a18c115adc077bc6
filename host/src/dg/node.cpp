/*
 * Gives a Node its attribute lookup, its per-attribute stored values and the walk down a plug path
 * to one value, plus helpers that turn objects and attributes into nodes and plug paths. Names are
 * looked up first in the type's name map, then depth-first through the node's dynamic attributes.
 * Stored values live in `states`, keyed by top-level attribute, with a two-entry cache of recent
 * lookups in front of the map. storage() starts at the state of a path's first attribute and
 * descends through array elements and compound children, creating missing pieces only when asked.
 */
#include "dg/node.h"

#include <typeinfo>

#include "dg/callbacks.h"

namespace loom::dg {

// The type counts its live nodes, and deregistration is refused while that count is above zero;
// the user node gets a back pointer to this node.
Node::Node(NodeType& nodeType, std::unique_ptr<MPxNode> userNode) : type(&nodeType), user(std::move(userNode)) {
  ++type->liveNodes;
  if (user) user->node_ = this;
}

// The type must still exist when the last node goes, which is why the registry is never destroyed.
Node::~Node() { --type->liveNodes; }

// Dynamic attributes are not in the type's byName map, so each of their trees is searched by hand
// on long or short name; a type attribute wins over a dynamic one of the same name.
Attribute* Node::findAttribute(const std::string& attrName) const {
  if (Attribute* a = type->findAttribute(attrName)) return a;
  for (const AttributePtr& top : dynamicAttributes) {
    std::vector<Attribute*> stack{top.get()};
    while (!stack.empty()) {
      Attribute* a = stack.back();
      stack.pop_back();
      if (a->longName == attrName || a->shortName == attrName) return a;
      for (const AttributePtr& c : a->children) stack.push_back(c.get());
    }
  }
  return nullptr;
}

std::vector<const Attribute*> Node::topAttributes() const {
  std::vector<const Attribute*> all;
  all.reserve(type->attributes.size() + dynamicAttributes.size());
  for (const AttributePtr& a : type->attributes) all.push_back(a.get());
  for (const AttributePtr& a : dynamicAttributes) all.push_back(a.get());
  return all;
}

bool Node::hasAttribute(const Attribute* attr) const {
  if (!attr) return false;
  const Attribute* top = attr->root();
  for (const AttributePtr& a : type->attributes)
    if (a.get() == top) return true;
  for (const AttributePtr& a : dynamicAttributes)
    if (a.get() == top) return true;
  return false;
}

// Non-array attributes get their data shaped as soon as the state is made; arrays start with no
// elements. The returned reference stays valid because unordered_map entries do not move on
// rehash.
Node::AttrState& Node::state(const Attribute* top) {
  if (AttrState* known = findState(top)) return *known;
  auto it = states.emplace(top, AttrState{}).first;
  if (!top->array) shapeFor(it->second.data, *top);
  return *remember(top, &it->second);
}

Node::AttrState* Node::findState(const Attribute* top) {
  // Both tests require a non-null `top` so that a cleared cache entry never matches a null key; a
  // hit on the second entry moves it to the front.
  if (recent_[0].top == top && top) return recent_[0].state;
  if (recent_[1].top == top && top) return remember(top, recent_[1].state);
  auto it = states.find(top);
  return it == states.end() ? nullptr : remember(top, &it->second);
}

PlugData* Node::storage(const PlugPath& path, bool create) {
  if (!path.depth) return nullptr;
  PlugData* data;
  if (create) {
    data = &state(path.attr[0]).data;
  } else {
    AttrState* found = findState(path.attr[0]);
    if (!found) return nullptr;
    data = &found->data;
  }
  // Each level either picks an array element (creating and shaping it when `create`) or, before
  // the last level, steps into the child at the next attribute's childIndex, shaping a compound
  // whose children are too few. For example attr {pnts, child} with index {3, -1} goes to element
  // 3 of pnts, then to that child.
  for (int i = 0; i < path.depth; ++i) {
    const Attribute* a = path.attr[i];
    if (a->array) {
      // A negative index names the whole array, which only the last level may do; there is no
      // single element to descend into otherwise.
      if (path.index[i] < 0) return i + 1 == path.depth ? data : nullptr;
      auto e = data->elements.find(path.index[i]);
      if (e == data->elements.end()) {
        if (!create) return nullptr;
        e = data->elements.emplace(path.index[i], PlugData{}).first;
        shapeFor(e->second, *a);
      }
      data = &e->second;
    }
    if (i + 1 < path.depth) {
      if (data->children.size() < a->children.size()) {
        if (!create) return nullptr;
        shapeFor(*data, *a);
      }
      data = &data->children[static_cast<std::size_t>(path.attr[i + 1]->childIndex)];
    }
  }
  return data;
}

Node* nodeOf(const std::shared_ptr<ObjectImpl>& impl) {
  ObjectImpl* object = impl.get();
  // An exact Node skips the dynamic_cast; subclasses take the cast, and a null object yields null.
  if (object && typeid(*object) == typeid(Node)) return static_cast<Node*>(object);
  return dynamic_cast<Node*>(object);
}
Node* nodeOf(const MObject& object) { return nodeOf(object.loomImpl()); }
Node* liveNodeOf(const MObject& object) {
  Node* n = nodeOf(object);
  return n && n->alive ? n : nullptr;
}

PlugPath pathOf(const Attribute* attr) {
  PlugPath path;
  int depth = 0;
  // Counts the depth first: a chain deeper than kMaxDepth returns a path of depth 0, which
  // storage() treats as absent.
  for (const Attribute* a = attr; a; a = a->parent)
    if (++depth > PlugPath::kMaxDepth) return path;
  // Filled from the leaf up; every index stays -1.
  path.depth = depth;
  // Root first: a leaf C under B under A gives depth 3 and attr {A, B, C}.
  for (const Attribute* a = attr; a; a = a->parent) path.attr[--depth] = a;
  return path;
}

PlugPath elementPath(const Attribute* attr, int logicalIndex) {
  PlugPath path = pathOf(attr);
  // Only the last level's index is set; an array higher up the chain keeps -1.
  if (path.depth) path.index[path.depth - 1] = logicalIndex;
  return path;
}

}  // namespace loom::dg
