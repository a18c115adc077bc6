#include "dg/node.h"

#include "dg/callbacks.h"

namespace loom::dg {

Node::Node(NodeType& nodeType, std::unique_ptr<MPxNode> userNode) : type(&nodeType), user(std::move(userNode)) {
  ++type->liveNodes;
  if (user) user->node_ = this;
}

Node::~Node() { --type->liveNodes; }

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

Node::AttrState& Node::state(const Attribute* top) {
  auto it = states.find(top);
  if (it == states.end()) {
    it = states.emplace(top, AttrState{}).first;
    if (!top->array) shapeFor(it->second.data, *top);
  }
  return it->second;
}

PlugData* Node::storage(const PlugPath& path, bool create) {
  if (!path.depth) return nullptr;
  PlugData* data;
  if (create) {
    data = &state(path.attr[0]).data;
  } else {
    auto it = states.find(path.attr[0]);
    if (it == states.end()) return nullptr;
    data = &it->second.data;
  }
  for (int i = 0; i < path.depth; ++i) {
    const Attribute* a = path.attr[i];
    if (a->array) {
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

Node* nodeOf(const std::shared_ptr<ObjectImpl>& impl) { return dynamic_cast<Node*>(impl.get()); }
Node* nodeOf(const MObject& object) { return nodeOf(object.loomImpl()); }
Node* liveNodeOf(const MObject& object) {
  Node* n = nodeOf(object);
  return n && n->alive ? n : nullptr;
}

PlugPath pathOf(const Attribute* attr) {
  PlugPath path;
  if (!attr) return path;
  std::vector<const Attribute*> chain;
  for (const Attribute* a = attr; a; a = a->parent) chain.push_back(a);
  if (chain.size() > static_cast<std::size_t>(PlugPath::kMaxDepth)) return path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    path.attr[path.depth] = *it;
    path.index[path.depth] = -1;
    ++path.depth;
  }
  return path;
}

PlugPath elementPath(const Attribute* attr, int logicalIndex) {
  PlugPath path = pathOf(attr);
  if (path.depth) path.index[path.depth - 1] = logicalIndex;
  return path;
}

}  // namespace loom::dg
