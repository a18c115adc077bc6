/*
 * Wraps one scene node so callers can query and change it. Each method first resolves the held
 * MObject to a Node, then reads or edits that node or its NodeType, and returns its result through
 * report together with a status code. Queries resolve with nodeOf, while calls that change the
 * node resolve with liveNodeOf. Creation goes through createDg, which looks up the type in
 * TypeRegistry, builds the node and only then points this function set at it, so every later call
 * acts on the new node. Plugs pair the held object with an attribute path from pathOf, and
 * attribute handles are MObjects that share ownership of the Attribute.
 */
#include <maya/MFnDependencyNode.h>

#include <maya/MPlugArray.h>

#include "dg/scene.h"
#include "dg/status_report.h"

using namespace loom::dg;

namespace {


// Wraps an attribute in an MObject that shares its ownership through shared_from_this, so the
// attribute must already be held by a shared_ptr. The const_pointer_cast lets callers pass the
// const pointers that topAttributes and the affects tables hold. A null attribute gives a null
// MObject.
MObject attributeObject(const Attribute* attr) {
  return attr ? MObject(std::const_pointer_cast<Attribute>(attr->shared_from_this())) : MObject();
}

}  // namespace

// The status pointer is optional, and the result of setObject is passed through unchanged.
MFnDependencyNode::MFnDependencyNode(const MObject& node, MStatus* status) {
  MStatus s = setObject(node);
  if (status) *status = s;
}

namespace {

// A null type means the id or name was not registered; this returns kInvalidParameter without
// creating anything. The function set is rebound only after createNode succeeds, so a failed
// create leaves the previously held object in place.
MObject createDg(MFnDependencyNode& fn, NodeType* type, const MString& name, MStatus* status) {
  Creation made;
  MStatus s = type ? createNode(*type, nullptr, name.asChar(), false, made) : MStatus(MS::kInvalidParameter);
  if (!s) return report(status, s, MObject());
  MObject object = made.node->object();
  fn.setObject(object);
  return report(status, MS::kSuccess, object);
}

}  // namespace

// The four create overloads differ only in looking the type up by id or by name; the ones without
// a name pass an empty MString.
MObject MFnDependencyNode::create(const MTypeId& typeId, MStatus* status) {
  return createDg(*this, TypeRegistry::instance().find(typeId.id()), MString(), status);
}
MObject MFnDependencyNode::create(const MTypeId& typeId, const MString& name, MStatus* status) {
  return createDg(*this, TypeRegistry::instance().find(typeId.id()), name, status);
}
MObject MFnDependencyNode::create(const MString& typeName, MStatus* status) {
  return createDg(*this, TypeRegistry::instance().find(typeName.asChar()), MString(), status);
}
MObject MFnDependencyNode::create(const MString& typeName, const MString& name, MStatus* status) {
  return createDg(*this, TypeRegistry::instance().find(typeName.asChar()), name, status);
}

MTypeId MFnDependencyNode::typeId(MStatus* status) const {
  Node* n = nodeOf(object_);
  return n ? report(status, MS::kSuccess, MTypeId(n->type->id)) : report(status, MS::kFailure, MTypeId());
}

MString MFnDependencyNode::typeName(MStatus* status) const {
  Node* n = nodeOf(object_);
  return n ? report(status, MS::kSuccess, MString(n->type->name.c_str())) : report(status, MS::kFailure, MString());
}

MString MFnDependencyNode::name(MStatus* status) const {
  Node* n = nodeOf(object_);
  return n ? report(status, MS::kSuccess, MString(n->name.c_str())) : report(status, MS::kFailure, MString());
}

// The bool argument is ignored. renameNode reports the name it actually assigned through given,
// and that is what is returned. If renaming fails, the node's unchanged current name is returned
// instead, along with the failing status.
MString MFnDependencyNode::setName(const MString& newName, bool, MStatus* status) {
  Node* n = liveNodeOf(object_);
  if (!n) return report(status, MS::kFailure, MString());
  std::string given;
  MStatus s = renameNode(*n, newName.asChar(), &given);
  return report(status, s, MString(s ? given.c_str() : n->name.c_str()));
}

// The bool argument is ignored. A missing node gives kFailure, while an unknown attribute name
// gives kInvalidParameter, so callers can tell the two apart.
MPlug MFnDependencyNode::findPlug(const MString& attributeName, bool, MStatus* status) const {
  Node* n = nodeOf(object_);
  if (!n) return report(status, MS::kFailure, MPlug());
  Attribute* a = n->findAttribute(attributeName.asChar());
  if (!a) return report(status, MS::kInvalidParameter, MPlug());
  return report(status, MS::kSuccess, MPlug(object_.loomImpl(), pathOf(a)));
}

MPlug MFnDependencyNode::findPlug(const MString& attributeName, MStatus* status) const {
  return findPlug(attributeName, true, status);
}

// hasAttribute rejects an attribute handle that belongs to another node. Unlike the name overload,
// every failure here is reported as kInvalidParameter.
MPlug MFnDependencyNode::findPlug(const MObject& attribute, bool, MStatus* status) const {
  Node* n = nodeOf(object_);
  Attribute* a = attributeOf(attribute);
  if (!n || !a || !n->hasAttribute(a)) return report(status, MS::kInvalidParameter, MPlug());
  return report(status, MS::kSuccess, MPlug(object_.loomImpl(), pathOf(a)));
}

MPlug MFnDependencyNode::findPlug(const MObject& attribute, MStatus* status) const {
  return findPlug(attribute, true, status);
}

// Counts only top-level attributes, so compound children are not counted. attribute(index) indexes
// the same list, and valid indices run from 0 to count - 1.
unsigned int MFnDependencyNode::attributeCount(MStatus* status) const {
  Node* n = nodeOf(object_);
  return n ? report(status, MS::kSuccess, static_cast<unsigned int>(n->topAttributes().size()))
           : report(status, MS::kFailure, 0u);
}

MObject MFnDependencyNode::attribute(unsigned int index, MStatus* status) const {
  Node* n = nodeOf(object_);
  if (!n) return report(status, MS::kFailure, MObject());
  const auto all = n->topAttributes();
  if (index >= all.size()) return report(status, MS::kInvalidParameter, MObject());
  return report(status, MS::kSuccess, attributeObject(all[index]));
}

// A missing node and an unknown name both give kInvalidParameter here, unlike hasAttribute, which
// returns kFailure for a missing node.
MObject MFnDependencyNode::attribute(const MString& attributeName, MStatus* status) const {
  Node* n = nodeOf(object_);
  Attribute* a = n ? n->findAttribute(attributeName.asChar()) : nullptr;
  return a ? report(status, MS::kSuccess, attributeObject(a)) : report(status, MS::kInvalidParameter, MObject());
}

bool MFnDependencyNode::hasAttribute(const MString& attributeName, MStatus* status) const {
  Node* n = nodeOf(object_);
  if (!n) return report(status, MS::kFailure, false);
  return report(status, MS::kSuccess, n->findAttribute(attributeName.asChar()) != nullptr);
}

// The output is cleared first, so a rejected call leaves it empty. The lookup uses a->root(), so a
// compound child reports the relations of its top-level parent. The table belongs to the NodeType,
// so every node of one type gives the same answer. If the type has no entry, the call succeeds
// with an empty list.
MStatus MFnDependencyNode::getAffectedAttributes(const MObject& attribute, MObjectArray& affected) const {
  affected.clear();
  Node* n = nodeOf(object_);
  Attribute* a = attributeOf(attribute);
  if (!n || !a || !n->hasAttribute(a)) return MS::kInvalidParameter;
  auto it = n->type->affects.find(a->root());
  if (it != n->type->affects.end())
    for (const Attribute* x : it->second) affected.append(attributeObject(x));
  return MS::kSuccess;
}

// Mirrors getAffectedAttributes but reads the affectedBy table, with the same rules for clearing,
// the root lookup and an empty result.
MStatus MFnDependencyNode::getAffectingAttributes(const MObject& attribute, MObjectArray& affecting) const {
  affecting.clear();
  Node* n = nodeOf(object_);
  Attribute* a = attributeOf(attribute);
  if (!n || !a || !n->hasAttribute(a)) return MS::kInvalidParameter;
  auto it = n->type->affectedBy.find(a->root());
  if (it != n->type->affectedBy.end())
    for (const Attribute* x : it->second) affecting.append(attributeObject(x));
  return MS::kSuccess;
}

// Only kLocalDynamicAttr is accepted; any other class is rejected with kInvalidParameter. The node
// then shares ownership of the attribute through shared_from_this.
MStatus MFnDependencyNode::addAttribute(const MObject& attribute, MAttrClass attrClass) {
  Node* n = liveNodeOf(object_);
  Attribute* a = attributeOf(attribute);
  if (!n || !a || attrClass != kLocalDynamicAttr) return MS::kInvalidParameter;
  return addDynamicAttribute(*n, a->shared_from_this());
}

MStatus MFnDependencyNode::removeAttribute(const MObject& attribute, MAttrClass attrClass) {
  Node* n = liveNodeOf(object_);
  Attribute* a = attributeOf(attribute);
  if (!n || !a || attrClass != kLocalDynamicAttr) return MS::kInvalidParameter;
  // removeDynamicAttribute fills this record, but it is dropped when the call returns.
  RemovedAttribute record;
  return removeDynamicAttribute(*n, a, record);
}

// Lists plugs on this node's side of each connection: the destination path of inputs, then the
// source path of outputs. The linear scan of seen lists each path once. For example, a plug that
// feeds two other nodes appears only once.
MStatus MFnDependencyNode::getConnections(MPlugArray& plugs) const {
  plugs.clear();
  Node* n = nodeOf(object_);
  if (!n) return MS::kFailure;
  std::vector<PlugPath> seen;
  auto add = [&](const PlugPath& p) {
    for (const PlugPath& s : seen)
      if (s == p) return;
    seen.push_back(p);
    plugs.append(MPlug(object_.loomImpl(), p));
  };
  for (const ConnectionPtr& c : n->inputs) add(c->dstPath);
  for (const ConnectionPtr& c : n->outputs) add(c->srcPath);
  return MS::kSuccess;
}

MPxNode* MFnDependencyNode::userNode(MStatus* status) const {
  Node* n = nodeOf(object_);
  // Only plug-in types hand out their instance; built-in nodes are the host's own.
  if (!n || n->type->builtin) return report<MPxNode*>(status, MS::kFailure, nullptr);
  // Returns the raw pointer held by the node's user field; no ownership is handed over.
  return report(status, MS::kSuccess, n->user.get());
}

bool MFnDependencyNode::isLocked(MStatus* status) const {
  Node* n = nodeOf(object_);
  return n ? report(status, MS::kSuccess, n->locked) : report(status, MS::kFailure, false);
}

// Sets the node's locked flag and nothing else.
MStatus MFnDependencyNode::setLocked(bool locked) {
  Node* n = liveNodeOf(object_);
  if (!n) return MS::kFailure;
  n->locked = locked;
  return MS::kSuccess;
}

// Always returns false; the status only tells whether the object resolved to a node.
bool MFnDependencyNode::isDefaultNode(MStatus* status) const { return report(status, nodeOf(object_) ? MS::kSuccess : MS::kFailure, false); }

MStatus MFnDependencyNode::setDoNotWrite(bool state) {
  Node* n = liveNodeOf(object_);
  if (!n) return MS::kFailure;
  n->doNotWrite = state;
  return MS::kSuccess;
}

// Returns the inverse of the flag set by setDoNotWrite.
bool MFnDependencyNode::canBeWritten(MStatus* status) const {
  Node* n = nodeOf(object_);
  return n ? report(status, MS::kSuccess, !n->doNotWrite) : report(status, MS::kFailure, false);
}

// Static lookup by type name; an unknown type gives an empty MString.
MString MFnDependencyNode::classification(const MString& nodeTypeName) {
  NodeType* type = TypeRegistry::instance().find(nodeTypeName.asChar());
  return type ? MString(type->classification.c_str()) : MString();
}
