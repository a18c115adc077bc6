/*
 * Keeps the process-wide list of node types and builds each type's attribute tables. A type gets
 * its attributes from the type it inherits, sharing the very same Attribute objects, and from
 * addAttribute calls made while its initializer runs, which callers find through initializing_.
 * addAffects records each dirtying relation in both directions between top-level attributes, and
 * the keys of affectedBy mark a type's outputs. Plug-in types inherit from the built-in "locator"
 * or "dependNode" type; deregistering one removes it and releases the attributes no other type
 * holds.
 */
#include "dg/node_type.h"

#include <algorithm>

#include <maya/MGlobal.h>

#include "dg/builtins.h"

namespace loom::dg {

Attribute* NodeType::findAttribute(const std::string& attrName) const {
  auto it = byName.find(attrName);
  return it == byName.end() ? nullptr : it->second;
}

TypeRegistry::TypeRegistry() = default;

TypeRegistry& TypeRegistry::instance() {
  // Never destroyed: nodes held by the undo queue and other process-wide state may outlive any static
  // destruction order, and each node reads its type when it goes.
  static TypeRegistry* registry = new TypeRegistry;
  // The flag is set before the built-ins are registered, so an initializer that calls instance()
  // again does not start a second registration.
  static bool builtinsRegistered = false;
  if (!builtinsRegistered) {
    builtinsRegistered = true;
    registerBuiltinTypes(*registry);
  }
  return *registry;
}

// Linear search in registration order; the first match wins.
NodeType* TypeRegistry::find(const std::string& typeName) const {
  for (const auto& t : types_)
    if (t->name == typeName) return t.get();
  return nullptr;
}

NodeType* TypeRegistry::find(unsigned int typeId) const {
  for (const auto& t : types_)
    if (t->id == typeId) return t.get();
  return nullptr;
}

std::vector<const NodeType*> TypeRegistry::types() const {
  std::vector<const NodeType*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

namespace {

// Preorder: the attribute itself, then each child's subtree.
void collectNames(Attribute* attr, std::vector<Attribute*>& out) {
  out.push_back(attr);
  for (const AttributePtr& c : attr->children) collectNames(c.get(), out);
}

// Flips the whole tree, so children always share their top-level attribute's flag.
void setOwned(Attribute* attr, bool owned) {
  attr->owned = owned;
  for (const AttributePtr& c : attr->children) setOwned(c.get(), owned);
}

}  // namespace

MStatus TypeRegistry::addAttribute(NodeType& type, const AttributePtr& attr) {
  // Only top-level attributes can be added, and each only once per type.
  if (!attr || attr->parent) return MS::kInvalidParameter;
  if (std::find(type.attributes.begin(), type.attributes.end(), attr) != type.attributes.end())
    return MS::kInvalidParameter;
  std::vector<Attribute*> all;
  collectNames(attr.get(), all);
  // Every name in the tree is checked before any is inserted, so a clash leaves byName as it was;
  // empty short names are skipped.
  for (Attribute* a : all)
    if (type.findAttribute(a->longName) || (!a->shortName.empty() && type.findAttribute(a->shortName)))
      return MS::kInvalidParameter;
  for (Attribute* a : all) {
    type.byName[a->longName] = a;
    if (!a->shortName.empty()) type.byName[a->shortName] = a;
  }
  setOwned(attr.get(), true);
  type.attributes.push_back(attr);
  return MS::kSuccess;
}

// Both ends are reduced to their top-level attributes, and both must be among the type's static
// attributes; for example a child of an output attribute records the output itself.
MStatus TypeRegistry::addAffects(NodeType& type, const Attribute* from, const Attribute* to) {
  if (!from || !to) return MS::kInvalidParameter;
  const Attribute* a = from->root();
  const Attribute* b = to->root();
  auto owns = [&](const Attribute* top) {
    return std::any_of(type.attributes.begin(), type.attributes.end(),
                       [&](const AttributePtr& x) { return x.get() == top; });
  };
  if (!owns(a) || !owns(b)) return MS::kInvalidParameter;
  // An attribute affecting itself succeeds but records nothing, so it does not become an output
  // through that.
  if (a == b) return MS::kSuccess;
  auto& list = type.affects[a];
  if (std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
  auto& sources = type.affectedBy[b];
  if (std::find(sources.begin(), sources.end(), a) == sources.end()) sources.push_back(a);
  return MS::kSuccess;
}

// The parent's Attribute objects are shared rather than copied; names are overwritten without any
// clash check, and attributes already present are skipped.
MStatus TypeRegistry::inherit(NodeType& type, const std::string& parentName) {
  NodeType* parent = find(parentName);
  if (!parent || parent == &type) return MS::kInvalidParameter;
  for (const AttributePtr& a : parent->attributes) {
    if (std::find(type.attributes.begin(), type.attributes.end(), a) != type.attributes.end()) continue;
    std::vector<Attribute*> all;
    collectNames(a.get(), all);
    for (Attribute* x : all) {
      type.byName[x->longName] = x;
      if (!x->shortName.empty()) type.byName[x->shortName] = x;
    }
    type.attributes.push_back(a);
  }
  for (const auto& [from, targets] : parent->affects)
    for (const Attribute* to : targets) addAffects(type, from, to);
  // Touching each key keeps every output of the parent an output here, because isOutput only tests
  // for the key.
  for (const auto& [out, sources] : parent->affectedBy) type.affectedBy[out];
  return MS::kSuccess;
}

// No name or id check and no inheritance; initializing_ is saved and restored, so one built-in
// initializer may register another. The initializer's status is ignored.
NodeType& TypeRegistry::registerBuiltin(const std::string& typeName, unsigned int typeId, MFn::Type apiType,
                                        MCreatorFunction creator, MInitializeFunction initializer,
                                        MPxNode::Type kind, bool dag, bool shape, const std::string& defaultName) {
  auto type = std::make_unique<NodeType>();
  type->name = typeName;
  type->id = typeId;
  type->apiType = apiType;
  type->creator = creator;
  type->initializer = initializer;
  type->kind = kind;
  type->builtin = true;
  type->dag = dag;
  type->shape = shape;
  type->defaultName = defaultName;
  NodeType& ref = *type;
  types_.push_back(std::move(type));
  NodeType* previous = initializing_;
  initializing_ = &ref;
  if (initializer) (void)initializer();
  initializing_ = previous;
  return ref;
}

MStatus TypeRegistry::registerNodeType(const MString& typeName, const MTypeId& typeId, MCreatorFunction creator,
                                       MInitializeFunction initializer, MPxNode::Type kind,
                                       const MString* classification) {
  const std::string name = typeName.asChar();
  if (name.empty() || !creator) return MS::kInvalidParameter;
  // A taken name or id fails before anything is built.
  if (find(name) || find(typeId.id())) return MS::kFailure;
  if (initializing_) return MS::kFailure;  // no registration from inside an initializer

  auto type = std::make_unique<NodeType>();
  type->name = name;
  type->id = typeId.id();
  type->creator = creator;
  type->initializer = initializer;
  type->kind = kind;
  if (classification) type->classification = classification->asChar();
  const bool locator = kind == MPxNode::kLocatorNode;
  type->apiType = locator ? MFn::kPluginLocatorNode : MFn::kPluginDependNode;
  type->dag = locator;
  type->shape = locator;
  if (locator) type->defaultName = name + "Shape1";
  // Returned before the type is added to types_, so the unique_ptr frees it and nothing is
  // registered.
  if (kind != MPxNode::kDependNode && !locator) return MS::kNotImplemented;
  NodeType& ref = *type;
  types_.push_back(std::move(type));
  // Inherited attributes go in first, so the initializer's own attributes follow them in
  // `attributes`.
  inherit(ref, locator ? "locator" : "dependNode");

  initializing_ = &ref;
  const MStatus status = initializer ? initializer() : MStatus(MS::kSuccess);
  initializing_ = nullptr;
  // The failed type is removed again; it is not built-in and has no nodes, so deregistration
  // succeeds.
  if (!status) {
    deregisterNodeType(typeId);
    return status;
  }
  return MS::kSuccess;
}

MStatus TypeRegistry::deregisterNodeType(const MTypeId& typeId) {
  NodeType* type = find(typeId.id());
  if (!type || type->builtin || type->liveNodes > 0) return MS::kFailure;
  // Its own attributes may join a type registered again later (the plug-in reloaded).
  for (const AttributePtr& a : type->attributes) {
    // An attribute that another type also holds stays owned; for example a parent type's
    // attributes shared through inherit().
    bool inherited = false;
    for (const auto& other : types_)
      if (other.get() != type && std::find(other->attributes.begin(), other->attributes.end(), a) != other->attributes.end())
        inherited = true;
    if (!inherited) setOwned(a.get(), false);
  }
  types_.erase(std::remove_if(types_.begin(), types_.end(), [&](const auto& t) { return t.get() == type; }),
               types_.end());
  return MS::kSuccess;
}

// Going through instance() also registers the built-in types on the first call.
MStatus registerNodeType(const MString& name, const MTypeId& id, MCreatorFunction creator,
                         MInitializeFunction initializer, MPxNode::Type kind, const MString* classification) {
  return TypeRegistry::instance().registerNodeType(name, id, creator, initializer, kind, classification);
}

MStatus deregisterNodeType(const MTypeId& id) { return TypeRegistry::instance().deregisterNodeType(id); }

}  // namespace loom::dg
