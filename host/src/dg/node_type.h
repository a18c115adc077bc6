#pragma once
// Node types: the registry of built-in and plug-in node types, each with its static attributes and the
// "affects" relations between them.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <maya/MPxNode.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

#include "dg/attribute.h"

namespace loom::dg {

struct NodeType {
  std::string name;
  unsigned int id = 0;
  MCreatorFunction creator = nullptr;
  MInitializeFunction initializer = nullptr;
  MPxNode::Type kind = MPxNode::kDependNode;
  std::string classification;
  MFn::Type apiType = MFn::kPluginDependNode;
  bool builtin = false;
  bool dag = false;
  bool shape = false;
  // The name given to a node of this type when none is asked for ("transform" -> "transform1").
  std::string defaultName;

  // Top-level attributes in the order they were added (inherited ones first).
  std::vector<AttributePtr> attributes;
  // Long and short names of every attribute, children included.
  std::unordered_map<std::string, Attribute*> byName;
  // Top-level attribute -> the top-level attributes it dirties.
  std::unordered_map<const Attribute*, std::vector<const Attribute*>> affects;
  // Top-level attributes that something dirties: the outputs that compute() produces.
  std::unordered_map<const Attribute*, std::vector<const Attribute*>> affectedBy;
  int liveNodes = 0;

  Attribute* findAttribute(const std::string& name) const;
  bool isOutput(const Attribute* top) const { return affectedBy.count(top) != 0; }
};

class TypeRegistry {
 public:
  static TypeRegistry& instance();

  // Registers a type: runs its initializer (which adds attributes through MPxNode::addAttribute) and
  // fails, registering nothing, when the initializer fails or the name or id is taken.
  MStatus registerNodeType(const MString& name, const MTypeId& id, MCreatorFunction creator,
                           MInitializeFunction initializer, MPxNode::Type kind, const MString* classification);
  // Fails for an unknown id, a built-in type, or a type with nodes in the scene.
  MStatus deregisterNodeType(const MTypeId& id);

  NodeType* find(const std::string& name) const;
  NodeType* find(unsigned int id) const;
  std::vector<const NodeType*> types() const;

  // For MPxNode's static functions while an initializer runs.
  NodeType* initializing() const { return initializing_; }
  MStatus addAttribute(NodeType& type, const AttributePtr& attr);
  MStatus addAffects(NodeType& type, const Attribute* from, const Attribute* to);
  MStatus inherit(NodeType& type, const std::string& parentName);

  // Built-in types are registered by the scene layer on first use.
  NodeType& registerBuiltin(const std::string& name, unsigned int id, MFn::Type apiType, MCreatorFunction creator,
                            MInitializeFunction initializer, MPxNode::Type kind, bool dag, bool shape,
                            const std::string& defaultName);

 private:
  TypeRegistry();
  std::vector<std::unique_ptr<NodeType>> types_;
  NodeType* initializing_ = nullptr;
};

// The public registration call the plug-in manager forwards to.
MStatus registerNodeType(const MString& name, const MTypeId& id, MCreatorFunction creator,
                         MInitializeFunction initializer, MPxNode::Type kind, const MString* classification);
MStatus deregisterNodeType(const MTypeId& id);

}  // namespace loom::dg
