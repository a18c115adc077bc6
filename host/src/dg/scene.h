#pragma once
// The scene: the one process-wide set of nodes, their names, and the graph operations on them (create,
// delete, rename, connect, reparent, write and evaluate plugs). The API classes and the modifiers are thin
// layers over these functions; every function checks its input and leaves the scene as it was when it
// fails.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <maya/MStatus.h>

#include "dg/node.h"

namespace loom::dg {

class Scene {
 public:
  static Scene& get();
  Scene();
  // Connections hold their ends and nodes their connections: the cycles are broken as the scene goes.
  ~Scene();

  // Nodes in the scene, in creation order.
  const std::vector<NodePtr>& nodes() const { return nodes_; }
  Node* findByName(const std::string& name) const;
  // `wanted` if free (or held by `self`), else the next free numbered form: "foo" -> "foo1",
  // "pCube1" -> "pCube2"; a trailing "#" asks for a number always ("loc#" -> "loc1").
  std::string uniqueName(const std::string& wanted, const Node* self = nullptr) const;

  // Low-level membership, used by the operations below and by undo records.
  void add(const NodePtr& node, const std::string& wantedName);
  void remove(Node& node);
  void setName(Node& node, const std::string& name);

  std::uint64_t nextEpoch() { return ++epoch_; }
  // Grows with every change that dirties anything: what a cache of values read from the graph is keyed on.
  std::uint64_t epoch() const { return epoch_; }
  std::uint64_t nextSerial() { return ++serial_; }
  // Grows with every edit of the scene's contents (a node made, deleted, renamed or reparented, a stored
  // value written, a connection made or broken), never with reads: whether the scene has unsaved changes
  // is read off it.
  std::uint64_t changeCount() const { return changes_; }
  void noteChange() { ++changes_; }
  // For an edit that was taken back at once and is no change to keep (a camera framed for one picture).
  void restoreChangeCount(std::uint64_t count) { changes_ = count; }
  // Grows whenever a dirty plug is cleaned (evaluated, or written over): what tells a propagation whether
  // the plugs below a dirty one may have been cleaned since it last spread.
  std::uint64_t cleanings() const { return cleanings_; }
  void noteCleaned() { ++cleanings_; }

  // Empties the scene (node types, callbacks and timers stay).
  void reset();

 private:
  std::vector<NodePtr> nodes_;
  std::unordered_map<std::string, Node*> byName_;
  std::uint64_t epoch_ = 0;
  std::uint64_t serial_ = 0;
  std::uint64_t changes_ = 0;
  std::uint64_t cleanings_ = 0;
};

// Starts a new, empty scene: what a test fixture calls before each case.
void resetScene();

bool isValidNodeName(const std::string& name);

// --- Creation and deletion ------------------------------------------------------------------------------
// A new node object of `type`, not yet in the scene (its creator has run, its postConstructor has not).
NodePtr makeNode(NodeType& type, MStatus* status);
// Puts a node (made by makeNode, or removed earlier) into the scene under a unique form of `wantedName`
// (the type's default name when empty), then runs its postConstructor the first time.
void insertNode(const NodePtr& node, const std::string& wantedName);
// The default name for a new node of `type`, and for the transform made to hold a shape of it.
std::string defaultNodeName(const NodeType& type);
std::string defaultTransformName(const NodeType& shapeType);

// What a deletion took away, to put back on undo.
struct Deletion {
  struct Removed {
    NodePtr node;
    std::vector<NodePtr> parents;
    std::vector<std::size_t> positions;  // the node's place in each parent's child list
  };
  std::vector<Removed> nodes;
  std::vector<ConnectionPtr> connections;  // in the order they were made
  // Instances that stay: children of deleted nodes that have another parent, and their place among
  // their parents.
  struct Detached {
    NodePtr child;
    NodePtr parent;
    std::size_t position;
  };
  std::vector<Detached> detached;
};
// Deletes `node` with the DAG nodes below it, and its transform when it was that transform's only child.
MStatus deleteNode(Node& node, Deletion& record);
void undoDeletion(const Deletion& record);
// Takes a node out of the scene with its connections (undoing its creation).
MStatus removeCreatedNode(Node& node, Deletion& record);

MStatus renameNode(Node& node, const std::string& name, std::string* given = nullptr);

// --- Connections ----------------------------------------------------------------------------------------
// Fails with a message when a node is not in the scene, the kinds do not match, the destination already
// has an input, or the destination is not writable.
MStatus connect(Node& src, const PlugPath& srcPath, Node& dst, const PlugPath& dstPath, std::string* why = nullptr);
MStatus disconnect(Node& src, const PlugPath& srcPath, Node& dst, const PlugPath& dstPath);
// The connection that feeds `path` (made to it or to a plug that holds it), or null.
Connection* inputConnection(const Node& node, const PlugPath& path);
// Breaks every connection to or from a plug inside `attr` (for attribute removal); returns them.
std::vector<ConnectionPtr> breakConnections(Node& node, const Attribute* attr);
void restoreConnection(const ConnectionPtr& connection);
bool canConnect(const Attribute& src, bool srcWhole, const Attribute& dst, bool dstWhole, std::string* why);

// --- Values ---------------------------------------------------------------------------------------------
// Brings `path` up to date (pulls its input, runs compute when dirty) and returns its stored data, or
// null when nothing is stored there (the attribute's default applies).
const PlugData* evaluate(Node& node, const PlugPath& path);
// Stores `value` at the leaf `path` and dirties what depends on it.
MStatus writeValue(Node& node, const PlugPath& path, const Value& value);
// Stores numbers into the children of a numeric compound at `path`.
MStatus writeNumbers(Node& node, const PlugPath& path, const double* values, unsigned count);
// Replaces the elements of the whole array at `path` with `elements` (one change, told once).
MStatus writeArray(Node& node, const PlugPath& path, const ElementMap& elements);
// Whether `path` can be written by the user: the node is live, the attribute writable and unconnected.
MStatus checkWritable(const Node& node, const PlugPath& path);
// Marks `path` (already stored) as changed: fires its dirty callbacks and dirties what depends on it.
void plugChanged(Node& node, const PlugPath& path);
void markDirty(Node& node, const PlugPath& path);
// Clears a dirty flag (a value computed or written over); counts the cleaning.
void markClean(Node::AttrState& state);

// --- DAG ------------------------------------------------------------------------------------------------
// Moves `child` under `parent` (the world when null). Refuses a cycle and a shape at the world.
MStatus reparent(Node& child, Node* parent, bool keepExistingParents = false, std::size_t position = SIZE_MAX);
MStatus removeParent(Node& child, Node& parent);
std::vector<Node*> worldChildren();
bool isAncestor(const Node& ancestor, const Node& node);

}  // namespace loom::dg

namespace loom::dg {

// --- Node creation in two steps (modifiers make the objects when the edit is queued) --------------------
struct Creation {
  NodePtr node;
  NodePtr transform;  // made to hold a shape that was given no parent
  NodePtr parent;
  std::string name;
};
// Makes the node objects; a DAG type with no parent gets a transform when it is a shape. A DAG type is
// refused when `allowDag` is false, and a DG type is refused a parent.
MStatus prepareCreation(NodeType& type, Node* parent, const std::string& name, bool allowDag, Creation& out);
// Puts the prepared nodes into the scene (again, after an undo).
MStatus insertCreation(Creation& creation);
// Takes them out again (undo).
MStatus removeCreation(Creation& creation);
// Both steps at once, for the function sets' create().
MStatus createNode(NodeType& type, Node* parent, const std::string& name, bool allowDag, Creation& out);

// A copy of `node` with fresh names (a transform with everything below it; a shape under a new transform),
// holding the same values; a mesh copy holds the geometry the original shows now, with no history.
NodePtr duplicateNode(Node& node, MStatus* status);

// --- Dynamic attributes ---------------------------------------------------------------------------------
MStatus addDynamicAttribute(Node& node, const AttributePtr& attr);
struct RemovedAttribute {
  AttributePtr attr;
  std::size_t position = 0;
  std::vector<ConnectionPtr> connections;
  std::vector<std::pair<const Attribute*, Node::AttrState>> states;
};
MStatus removeDynamicAttribute(Node& node, Attribute* attr, RemovedAttribute& record);
void undoRemoveAttribute(Node& node, RemovedAttribute& record);

}  // namespace loom::dg
