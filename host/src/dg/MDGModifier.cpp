// MDGModifier and MDagModifier: queued, undoable graph edits.
#include <maya/MDGModifier.h>
#include <maya/MDagModifier.h>

#include <maya/MAngle.h>
#include <maya/MDistance.h>

#include <type_traits>

#include "dg/command_hook.h"
#include "dg/scene.h"

namespace loom::dg {

// One queued edit: the action, and the action that takes it back, each returning its status.
struct ModifierOp {
  std::function<MStatus()> doIt;
  std::function<MStatus()> undoIt;
};

namespace {

// The single process-wide command hook; it stays empty until setCommandHook installs one.
CommandHook& hook() {
  static CommandHook h;
  return h;
}

}  // namespace

void setCommandHook(CommandHook h) { hook() = std::move(h); }

// With no hook installed, a command counts as a success without running.
MStatus runCommand(const std::string& command) { return hook() ? hook()(command) : MStatus(MS::kSuccess); }

}  // namespace loom::dg

using namespace loom::dg;

MDGModifier::MDGModifier() = default;
MDGModifier::~MDGModifier() = default;

// Queueing never fails; the edits run only when doIt is called.
MStatus MDGModifier::queue(std::function<MStatus()> doIt, std::function<MStatus()> undoIt) {
  auto op = std::make_unique<ModifierOp>();
  op->doIt = std::move(doIt);
  op->undoIt = std::move(undoIt);
  ops_.push_back(std::move(op));
  return MS::kSuccess;
}

// done_ counts the edits already applied. A later doIt starts at the first edit not yet done, so
// edits queued after a doIt run on the next call.
MStatus MDGModifier::doIt() {
  while (done_ < ops_.size()) {
    MStatus s = ops_[done_]->doIt();
    if (!s) return s;  // edits before it stay done; undoIt takes them back
    ++done_;
  }
  return MS::kSuccess;
}

// Undoes in reverse order of doing, and goes on past a failing undo. It returns the status of the
// last failing undo it ran, or success.
MStatus MDGModifier::undoIt() {
  MStatus result = MS::kSuccess;
  while (done_ > 0) {
    --done_;
    MStatus s = ops_[done_]->undoIt();
    if (!s) result = s;
  }
  return result;
}

MObject MDGModifier::queueCreate(const MTypeId* typeId, const MString* typeName, const MObject& parent, bool dag,
                                 MStatus* status) {
  // typeName is read only when typeId is null; the callers here pass exactly one of them.
  NodeType* type = typeId ? TypeRegistry::instance().find(typeId->id()) : TypeRegistry::instance().find(typeName->asChar());
  Node* p = parent.isNull() ? nullptr : liveNodeOf(parent);
  auto fail = [&](MStatus s) {
    if (status) *status = s;
    return MObject();
  };
  if (!type || (!parent.isNull() && !p)) return fail(MS::kInvalidParameter);
  // The node is prepared now, so its MObject can be returned before doIt runs. doIt and undoIt
  // then insert and remove that same prepared creation.
  auto creation = std::make_shared<Creation>();
  MStatus s = prepareCreation(*type, p, "", dag, *creation);
  if (!s) return fail(s);
  queue([creation] { return insertCreation(*creation); }, [creation] { return removeCreation(*creation); });
  if (status) *status = MS::kSuccess;
  // When the creation made a transform, the transform is returned rather than the node.
  return creation->transform ? creation->transform->object() : creation->node->object();
}

MObject MDGModifier::createNode(const MTypeId& typeId, MStatus* status) {
  return queueCreate(&typeId, nullptr, MObject(), false, status);
}

MObject MDGModifier::createNode(const MString& typeName, MStatus* status) {
  return queueCreate(nullptr, &typeName, MObject(), false, status);
}

MStatus MDGModifier::deleteNode(const MObject& node) {
  // The shared reference keeps the node alive while the edit waits in the queue or is undone.
  NodePtr n = nodeOf(node) ? nodeOf(node)->shared_from_this() : nullptr;
  if (!n) return MS::kInvalidParameter;
  auto record = std::make_shared<Deletion>();
  return queue(
      [n, record] {
        *record = Deletion();
        return loom::dg::deleteNode(*n, *record);
      },
      [record] {
        undoDeletion(*record);
        return MStatus(MS::kSuccess);
      });
}

MStatus MDGModifier::renameNode(const MObject& node, const MString& newName) {
  NodePtr n = nodeOf(node) ? nodeOf(node)->shared_from_this() : nullptr;
  if (!n || !isValidNodeName(newName.asChar())) return MS::kInvalidParameter;
  auto previous = std::make_shared<std::string>();
  const std::string wanted = newName.asChar();
  return queue(
      [n, previous, wanted] {
        *previous = n->name;
        return loom::dg::renameNode(*n, wanted);
      },
      [n, previous] { return loom::dg::renameNode(*n, *previous); });
}

MStatus MDGModifier::setNodeLockState(const MObject& node, bool locked) {
  NodePtr n = nodeOf(node) ? nodeOf(node)->shared_from_this() : nullptr;
  if (!n) return MS::kInvalidParameter;
  auto previous = std::make_shared<bool>(false);
  return queue(
      [n, previous, locked] {
        *previous = n->locked;
        n->locked = locked;
        return MStatus(MS::kSuccess);
      },
      [n, previous] {
        n->locked = *previous;
        return MStatus(MS::kSuccess);
      });
}

MStatus MDGModifier::connect(const MPlug& source, const MPlug& destination) {
  Node* s = nodeOf(source.loomNode());
  Node* d = nodeOf(destination.loomNode());
  // A plug whose path has depth 0 cannot be connected.
  if (!s || !d || !source.loomPath().depth || !destination.loomPath().depth) return MS::kInvalidParameter;
  NodePtr src = s->shared_from_this(), dst = d->shared_from_this();
  const PlugPath sp = source.loomPath(), dp = destination.loomPath();
  // Plug paths are copied into the closures, so the MPlug arguments need not outlive the call.
  return queue([=] { return loom::dg::connect(*src, sp, *dst, dp); },
               [=] { return loom::dg::disconnect(*src, sp, *dst, dp); });
}

MStatus MDGModifier::connect(const MObject& sourceNode, const MObject& sourceAttr, const MObject& destNode,
                             const MObject& destAttr) {
  return connect(MPlug(sourceNode, sourceAttr), MPlug(destNode, destAttr));
}

MStatus MDGModifier::disconnect(const MPlug& source, const MPlug& destination) {
  Node* s = nodeOf(source.loomNode());
  Node* d = nodeOf(destination.loomNode());
  if (!s || !d || !source.loomPath().depth || !destination.loomPath().depth) return MS::kInvalidParameter;
  NodePtr src = s->shared_from_this(), dst = d->shared_from_this();
  const PlugPath sp = source.loomPath(), dp = destination.loomPath();
  return queue([=] { return loom::dg::disconnect(*src, sp, *dst, dp); },
               [=] { return loom::dg::connect(*src, sp, *dst, dp); });
}

MStatus MDGModifier::disconnect(const MObject& sourceNode, const MObject& sourceAttr, const MObject& destNode,
                                const MObject& destAttr) {
  return disconnect(MPlug(sourceNode, sourceAttr), MPlug(destNode, destAttr));
}

MStatus MDGModifier::addAttribute(const MObject& node, const MObject& attribute) {
  Node* n = nodeOf(node);
  Attribute* a = attributeOf(attribute);
  // Only a free, top-level attribute is accepted; one already owned by a node, or a child of a
  // compound, is refused.
  if (!n || !a || a->owned || a->parent) return MS::kInvalidParameter;
  NodePtr target = n->shared_from_this();
  AttributePtr attr = a->shared_from_this();
  return queue([=] { return addDynamicAttribute(*target, attr); },
               [=] {
                 RemovedAttribute ignored;
                 MStatus s = removeDynamicAttribute(*target, attr.get(), ignored);
                 // Free again, so that redoing adds the same attribute.
                 attr->owned = false;
                 for (const AttributePtr& c : attr->children) c->owned = false;
                 return s;
               });
}

MStatus MDGModifier::removeAttribute(const MObject& node, const MObject& attribute) {
  Node* n = nodeOf(node);
  Attribute* a = attributeOf(attribute);
  if (!n || !a) return MS::kInvalidParameter;
  NodePtr target = n->shared_from_this();
  AttributePtr attr = a->shared_from_this();
  auto record = std::make_shared<RemovedAttribute>();
  return queue(
      [=] {
        *record = RemovedAttribute();
        return removeDynamicAttribute(*target, attr.get(), *record);
      },
      [=] {
        undoRemoveAttribute(*target, *record);
        return MStatus(MS::kSuccess);
      });
}

MStatus MDGModifier::removeMultiInstance(const MPlug& plug, bool breakConnections) {
  Node* n = nodeOf(plug.loomNode());
  const PlugPath path = plug.loomPath();
  // Only an element of an array plug qualifies: a leaf that is an array, with an index of 0 or
  // more.
  if (!n || !path.depth || !path.leaf()->array || path.leafIndex() < 0) return MS::kInvalidParameter;
  if (breakConnections) return MS::kNotImplemented;
  NodePtr node = n->shared_from_this();
  PlugPath whole = path;
  // whole is the array plug itself: the same path with its last index set to -1. For a[3], whole
  // is a.
  whole.index[whole.depth - 1] = -1;
  auto before = std::make_shared<PlugData>();
  auto had = std::make_shared<bool>(false);
  return queue(
      [=] {
        // Checked when the edit runs: any connection into or out of the element, or anything
        // within it, fails the edit.
        for (const ConnectionPtr& c : node->inputs)
          if (c->dstPath.isWithin(path)) return MStatus(MS::kFailure);
        for (const ConnectionPtr& c : node->outputs)
          if (c->srcPath.isWithin(path)) return MStatus(MS::kFailure);
        PlugData* array = node->storage(whole, false);
        const PlugData* element = node->storage(path, false);
        *had = array && element;
        // A missing element is not an error. had records this, so that undo puts nothing back.
        if (!*had) return MStatus(MS::kSuccess);
        *before = *element;
        array->elements.erase(path.leafIndex());
        plugChanged(*node, whole);
        return MStatus(MS::kSuccess);
      },
      [=] {
        if (!*had) return MStatus(MS::kSuccess);
        *node->storage(path, true) = *before;
        plugChanged(*node, whole);
        return MStatus(MS::kSuccess);
      });
}

MStatus MDGModifier::queuePlugWrite(const MPlug& plug, std::function<MStatus(MPlug&)> write) {
  Node* n = nodeOf(plug.loomNode());
  if (!n || !plug.loomPath().depth) return MS::kInvalidParameter;
  NodePtr node = n->shared_from_this();
  const PlugPath path = plug.loomPath();
  auto before = std::make_shared<PlugData>();
  auto had = std::make_shared<bool>(false);
  return queue(
      [=] {
        // The old value is taken by evaluating the plug when the edit runs, so undo restores what
        // was there just before this write.
        const PlugData* old = evaluate(*node, path);
        *had = old != nullptr;
        if (old) *before = *old;
        MPlug target(node, path);
        return write(target);
      },
      [=] {
        *node->storage(path, true) = *had ? *before : PlugData{};
        plugChanged(*node, path);
        return MStatus(MS::kSuccess);
      });
}

// The plug's setters take some values by non-const reference: each write passes a copy of its own.
#define LOOM_NEW_PLUG_VALUE(name, T, call)                      \
  MStatus MDGModifier::name(const MPlug& plug, T value) {      \
    return queuePlugWrite(plug, [value](MPlug& p) {            \
      std::decay_t<T> copy = value;                            \
      return p.call(copy);                                     \
    });                                                        \
  }
// Each line defines one newPlugValue method that queues a write of its value through
// MPlug::setValue.
LOOM_NEW_PLUG_VALUE(newPlugValue, const MObject&, setValue)
LOOM_NEW_PLUG_VALUE(newPlugValueBool, bool, setValue)
LOOM_NEW_PLUG_VALUE(newPlugValueChar, char, setValue)
LOOM_NEW_PLUG_VALUE(newPlugValueShort, short, setValue)
LOOM_NEW_PLUG_VALUE(newPlugValueInt, int, setValue)
LOOM_NEW_PLUG_VALUE(newPlugValueFloat, float, setValue)
LOOM_NEW_PLUG_VALUE(newPlugValueDouble, double, setValue)
LOOM_NEW_PLUG_VALUE(newPlugValueString, const MString&, setValue)
LOOM_NEW_PLUG_VALUE(newPlugValueMDistance, const MDistance&, setValue)
LOOM_NEW_PLUG_VALUE(newPlugValueMAngle, const MAngle&, setValue)
#undef LOOM_NEW_PLUG_VALUE

MStatus MDGModifier::commandToExecute(const MString& command) {
  // An empty command is refused when it is queued, not when it runs.
  if (command.length() == 0) return MS::kInvalidParameter;
  const std::string text = command.asChar();
  // A command's own undo belongs to the command layer; undoing the modifier does not run it backwards.
  return queue([text] { return runCommand(text); }, [] { return MStatus(MS::kSuccess); });
}

MStatus MDGModifier::pythonCommandToExecute(const MString&) { return MS::kNotImplemented; }

// --- MDagModifier ---------------------------------------------------------------------------------------

MObject MDagModifier::createNode(const MTypeId& typeId, const MObject& parent, MStatus* status) {
  return queueCreate(&typeId, nullptr, parent, true, status);
}

MObject MDagModifier::createNode(const MString& typeName, const MObject& parent, MStatus* status) {
  return queueCreate(nullptr, &typeName, parent, true, status);
}

MStatus MDagModifier::reparentNode(const MObject& node, const MObject& newParent) {
  Node* n = nodeOf(node);
  Node* p = newParent.isNull() ? nullptr : nodeOf(newParent);
  if (!n || !n->isDag() || (!newParent.isNull() && !p)) return MS::kInvalidParameter;
  NodePtr child = n->shared_from_this();
  NodePtr parent = p ? p->shared_from_this() : nullptr;
  auto previous = std::make_shared<std::vector<std::pair<NodePtr, std::size_t>>>();
  return queue(
      [=] {
        previous->clear();
        for (Node* old : child->parents) {
          auto at = std::find(old->children.begin(), old->children.end(), child.get());
          previous->emplace_back(old->shared_from_this(), static_cast<std::size_t>(at - old->children.begin()));
        }
        // Before reparenting, the child's position under each current parent is remembered, so
        // that undo can put it back in the same slot.
        return reparent(*child, parent.get());
      },
      [=] {
        // A node that had no parents before goes back to having none.
        if (previous->empty()) return reparent(*child, nullptr);
        // Goes back to the first old parent with false and to each other old parent with true,
        // each at its recorded child index. The first call's status is returned.
        MStatus s = reparent(*child, (*previous)[0].first.get(), false, (*previous)[0].second);
        for (std::size_t i = 1; i < previous->size(); ++i)
          reparent(*child, (*previous)[i].first.get(), true, (*previous)[i].second);
        return s;
      });
}
