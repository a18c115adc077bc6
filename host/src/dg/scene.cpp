// The scene's membership and names, node creation and deletion.
#include "dg/scene.h"

#include <algorithm>
#include <cctype>

#include "dg/builtins.h"
#include "dg/callbacks.h"

namespace loom::dg {

// The type registry is made first so that it outlives the scene: nodes still in the scene at exit
// reach their type as they are destroyed.
Scene::Scene() { TypeRegistry::instance(); }

// Destruction goes through reset, which empties every node's input, output, parent and child
// lists, so nodes and connections stop holding one another once the scene's own list is gone.
Scene::~Scene() { reset(); }

Scene& Scene::get() {
  static Scene scene;
  return scene;
}

Node* Scene::findByName(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// A name held by `self` counts as free, so renaming a node to the name it already has keeps that
// name. Trailing digits before a "#" are dropped and counting restarts: "loc2#" becomes stem "loc"
// and yields "loc1" or the next free number. Without "#", the number continues from the suffix: a
// taken "box9" tries "box10" first.
std::string Scene::uniqueName(const std::string& wanted, const Node* self) const {
  std::string base = wanted;
  const bool alwaysNumber = !base.empty() && base.back() == '#';
  if (alwaysNumber) base.pop_back();
  if (!alwaysNumber) {
    Node* holder = findByName(base);
    if (!holder || holder == self) return base;
  }
  std::size_t digits = base.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(base[digits - 1]))) --digits;
  unsigned long long number = 1;
  // A suffix of 18 or more digits is not parsed, so neither stoull nor the +1 can overflow.
  // Counting then starts again at 1 on the stem without those digits.
  if (!alwaysNumber && digits < base.size() && base.size() - digits < 18)
    number = std::stoull(base.substr(digits)) + 1;
  const std::string stem = base.substr(0, digits);
  for (;; ++number) {
    std::string candidate = stem + std::to_string(number);
    Node* holder = findByName(candidate);
    if (!holder || holder == self) return candidate;
  }
}

// The name is made unique first, so add never overwrites another node's entry in byName_.
void Scene::add(const NodePtr& node, const std::string& wantedName) {
  ++changes_;
  node->name = uniqueName(wantedName);
  byName_[node->name] = node.get();
  // Keep creation order, also when an undo brings an old node back.
  auto at = std::upper_bound(nodes_.begin(), nodes_.end(), node->serial,
                             [](std::uint64_t serial, const NodePtr& n) { return serial < n->serial; });
  nodes_.insert(at, node);
  node->alive = true;
}

void Scene::remove(Node& node) {
  ++changes_;
  auto named = byName_.find(node.name);
  // The entry is erased only when it maps to this node, so another node registered under the same
  // name keeps its lookup.
  if (named != byName_.end() && named->second == &node) byName_.erase(named);
  nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(), [&](const NodePtr& n) { return n.get() == &node; }),
               nodes_.end());
  node.alive = false;
}

// No uniqueness check is made here. A node that is not alive gets the name but no lookup entry.
void Scene::setName(Node& node, const std::string& name) {
  ++changes_;
  auto named = byName_.find(node.name);
  if (named != byName_.end() && named->second == &node) byName_.erase(named);
  node.name = name;
  if (node.alive) byName_[name] = &node;
}

void Scene::reset() {
  // The list is swapped out first, so the scene is already empty while the links are cleared. The
  // nodes are released when `old` goes out of scope.
  std::vector<NodePtr> old;
  old.swap(nodes_);
  byName_.clear();
  for (const NodePtr& n : old) {
    n->alive = false;
    n->inputs.clear();
    n->outputs.clear();
    n->parents.clear();
    n->children.clear();
  }
}

void resetScene() { Scene::get().reset(); }

bool isValidNodeName(const std::string& name) {
  if (name.empty()) return false;
  if (std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // "#" is allowed only as the last character, where uniqueName reads it as a request for a
    // number. "a#b" and "1a" are both refused.
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c == '#' && i + 1 == name.size());
    if (!ok) return false;
  }
  return true;
}

std::string defaultNodeName(const NodeType& type) {
  // With no default name set, a type named "foo" gives "foo1".
  return type.defaultName.empty() ? type.name + "1" : type.defaultName;
}

std::string defaultTransformName(const NodeType& shapeType) {
  if (shapeType.apiType == MFn::kMesh) return "polySurface1";
  return shapeType.name + "1";
}

// Fails with kFailure and a null pointer when the type has no creator or its creator returns
// nothing. The creator's object is owned by the new Node.
NodePtr makeNode(NodeType& type, MStatus* status) {
  if (!type.creator) {
    if (status) *status = MS::kFailure;
    return nullptr;
  }
  std::unique_ptr<MPxNode> user(static_cast<MPxNode*>(type.creator()));
  if (!user) {
    if (status) *status = MS::kFailure;
    return nullptr;
  }
  auto node = std::make_shared<Node>(type, std::move(user));
  // The serial is taken now, before the node joins the scene. Creation order, not insertion order,
  // therefore decides the node's place in nodes_.
  node->serial = Scene::get().nextSerial();
  // Outputs start dirty: nothing has been computed yet.
  for (const auto& [top, sources] : type.affectedBy) node->state(top).dirty = true;
  if (status) *status = MS::kSuccess;
  return node;
}

}  // namespace loom::dg
