#pragma once
// A node of the scene: its type, name, values, connections and (for DAG nodes) its place in the
// hierarchy. Nodes are owned by the scene while they are in it, and by undo records once deleted (a
// deleted node keeps everything it had, so that undoing the deletion puts it back as it was).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/loom/ObjectImpl.h>
#include <maya/loom/PlugPath.h>

#include "dg/attribute.h"
#include "dg/node_type.h"

namespace loom::dg {

class Node;
struct CallbackEntry;

struct Connection {
  Node* src = nullptr;
  PlugPath srcPath;
  Node* dst = nullptr;
  PlugPath dstPath;
  // Keep both ends alive while an undo record holds the connection (the ends may have left the scene).
  std::shared_ptr<Node> srcOwner;
  std::shared_ptr<Node> dstOwner;
};
using ConnectionPtr = std::shared_ptr<Connection>;

class Node : public ObjectImpl, public std::enable_shared_from_this<Node> {
 public:
  Node(NodeType& type, std::unique_ptr<MPxNode> user);
  ~Node() override;

  MFn::Type apiType() const override { return type->apiType; }
  bool hasFn(MFn::Type fn) const override;
  bool isAlive() const override { return alive; }

  MObject object() { return MObject(shared_from_this()); }
  bool isDag() const { return type->dag; }
  bool isShape() const { return type->shape; }
  bool isTransform() const { return hasFn(MFn::kTransform); }

  // Attributes: the type's, then this node's dynamic ones.
  Attribute* findAttribute(const std::string& name) const;
  std::vector<const Attribute*> topAttributes() const;
  bool hasAttribute(const Attribute* attr) const;

  struct AttrState {
    PlugData data;
    bool dirty = false;
    std::uint64_t mark = 0;  // the last propagation that reached it
    // Scene::cleanings() when dirt last spread from it: while nothing has been cleaned since, everything
    // downstream of it is still dirty, and a propagation that finds it dirty stops there.
    std::uint64_t spreadAt = UINT64_MAX;
  };
  AttrState& state(const Attribute* top);
  // The state of `top` when it has one, else null; creates nothing.
  AttrState* findState(const Attribute* top);
  // To be called after erasing from `states`.
  void forgetRecentStates() { recent_[0] = recent_[1] = {}; }
  // The stored data at `path`, created on the way when `create`; null when absent (read the default).
  PlugData* storage(const PlugPath& path, bool create);

  NodeType* type;
  std::unique_ptr<MPxNode> user;
  std::string name;
  bool alive = false;
  bool constructed = false;  // postConstructor has run
  std::uint64_t serial = 0;  // creation order
  bool doNotWrite = false;
  bool locked = false;
  std::vector<PlugPath> lockedPlugs;

  std::vector<AttributePtr> dynamicAttributes;
  std::unordered_map<const Attribute*, AttrState> states;

  // Connections into and out of this node, each list in the order the connections were made.
  std::vector<ConnectionPtr> inputs;
  std::vector<ConnectionPtr> outputs;

  // DAG links (empty parents: under the world).
  std::vector<Node*> parents;
  std::vector<Node*> children;

  // Callbacks registered on this node (dirty, removal, attribute changes...).
  std::vector<std::shared_ptr<CallbackEntry>> callbacks;

 private:
  // The states found last (an element write reads its array's and the output it dirties): a lookup in
  // `states` costs more than the rest of the write. Entries of an unordered_map stay put until erased.
  struct Recent {
    const Attribute* top = nullptr;
    AttrState* state = nullptr;
  };
  AttrState* remember(const Attribute* top, AttrState* state) {
    recent_[1] = recent_[0];
    recent_[0] = {top, state};
    return state;
  }
  Recent recent_[2];
};

using NodePtr = std::shared_ptr<Node>;

Node* nodeOf(const MObject& object);
Node* nodeOf(const std::shared_ptr<ObjectImpl>& impl);
// A node that is in the scene, or null.
Node* liveNodeOf(const MObject& object);

// The plug path of a whole attribute (array attributes: the whole array; children of arrays: no index).
PlugPath pathOf(const Attribute* attr);
PlugPath elementPath(const Attribute* attr, int logicalIndex);

// Whether MFn type `fn` is `type` or one of its ancestors in the host's type hierarchy.
bool fnIsA(MFn::Type type, MFn::Type fn);

}  // namespace loom::dg
