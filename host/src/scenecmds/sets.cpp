// sets: object sets and shading groups. A member is linked by a connection from its message plug to an
// element of the set's dagSetMembers, so that deleting the member takes it out of the set (and undo puts
// it back).
#include <algorithm>

#include "cmd/host_command.h"
#include "dg/scene.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_names.h"
#include "scenecmds/set_membership.h"
#include "scenecmds/selection.h"

namespace loom::scenecmds {

using cmd::HostCall;

namespace {

// Every member link ends on an element of this attribute, so membership tests and new links both
// go through it.
const dg::Attribute* membersAttr(const dg::Node& set) { return set.findAttribute("dagSetMembers"); }

// Membership is read from the set's input connections, not from a stored list: each input whose
// destination lies under dagSetMembers counts as a member link, in the order set.inputs holds
// them.
std::vector<dg::ConnectionPtr> memberLinks(const dg::Node& set) {
  std::vector<dg::ConnectionPtr> links;
  const dg::Attribute* members = membersAttr(set);
  for (const dg::ConnectionPtr& c : set.inputs)
    if (c->dstPath.root() == members) links.push_back(c);
  return links;
}

// A node is a member when some member link starts on it; the source plug is not looked at.
bool isMember(const dg::Node& set, const dg::Node& node) {
  for (const dg::ConnectionPtr& c : memberLinks(set))
    if (c->src == &node) return true;
  return false;
}

// Null both for unknown names and for nodes that are not sets, so callers report both cases with
// one message.
dg::Node* findSet(const std::string& name) {
  dg::Node* node = findNode(name);
  return node && node->hasFn(MFn::kSet) ? node : nullptr;
}

// Connection edits, undone in reverse.
struct LinkEdits {
  // True marks a link that was made, false one that was broken; undo walks the list backwards, so
  // a link that was broken and then remade in one command ends where it began.
  std::vector<std::pair<dg::ConnectionPtr, bool>> edits;  // (connection, made)
  void undo() const {
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
      const dg::ConnectionPtr& c = it->first;
      if (it->second) dg::disconnect(*c->src, c->srcPath, *c->dst, c->dstPath);
      else dg::restoreConnection(c);
    }
  }
  void redo() const {
    for (const auto& [c, made] : edits) {
      if (made) dg::restoreConnection(c);
      else dg::disconnect(*c->src, c->srcPath, *c->dst, c->dstPath);
    }
  }
};

// Adding a node that is already a member makes no second link. The new link goes one past the
// highest element index in use, e.g. links at [0] and [3] give [4], so gaps left by removals are
// not reused.
void addMember(dg::Node& set, dg::Node& node, LinkEdits& edits) {
  if (isMember(set, node)) return;
  const dg::Attribute* members = membersAttr(set);
  int next = 0;
  for (const dg::ConnectionPtr& c : memberLinks(set)) next = std::max(next, c->dstPath.leafIndex() + 1);
  const dg::Attribute* message = node.findAttribute("message");
  // A failed connect records nothing. Connect reports only success, so the new connection is then
  // looked up among the set's inputs; after the membership check it is the only link from this
  // node.
  if (!dg::connect(node, dg::pathOf(message), set, dg::elementPath(members, next))) return;
  for (const dg::ConnectionPtr& c : set.inputs)
    if (c->src == &node && c->dstPath.root() == members) edits.edits.emplace_back(c, true);
}

// Iterates a copied list, so disconnecting inside the loop is harmless; every link from the node
// is broken and recorded for undo.
void removeMember(dg::Node& set, dg::Node& node, LinkEdits& edits) {
  for (const dg::ConnectionPtr& c : memberLinks(set)) {
    if (c->src != &node) continue;
    dg::disconnect(*c->src, c->srcPath, *c->dst, c->dstPath);
    edits.edits.emplace_back(c, false);
  }
}

// Picks one mode in this order: a query lists the members of the first named set, -ism tests
// membership, -fe/-add/-rm edit an existing set, and anything else creates a new set.
MStatus setsCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  std::vector<std::string> names = call.objects();
  auto memberNodes = [&](std::vector<dg::Node*>& nodes) {
    for (const std::string& name : names) {
      ComponentRange range;
      // A component name such as pCube1.f[2] resolves to its object, so membership is per node and
      // repeated objects collapse to one entry.
      dg::Node* node = findNode(splitComponent(name, range) ? range.object : name);
      if (!node) {
        call.error("No object matches name: " + name);
        return false;
      }
      if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
    }
    return true;
  };
  if (call.isQuery()) {
    if (names.empty()) return call.error("No set given");
    dg::Node* set = findSet(names[0]);
    if (!set) return call.error("No set matches name: " + names[0]);
    std::vector<std::string> members;
    for (const dg::ConnectionPtr& c : memberLinks(*set)) members.push_back(c->src->name);
    call.setResult(mel::Value(members));
    return MS::kSuccess;
  }
  if (args.isFlagSet("ism")) {
    const std::string setName = args.flagArgumentString("ism", 0).asChar();
    dg::Node* set = findSet(setName);
    if (!set) return call.error("No set matches name: " + setName);
    std::vector<dg::Node*> nodes;
    if (!memberNodes(nodes)) return MS::kFailure;
    // With no objects the answer is 0 rather than a vacuous 1.
    bool all = !nodes.empty();
    for (dg::Node* n : nodes) all = all && isMember(*set, *n);
    call.setResult(mel::Value(all ? 1 : 0));
    return MS::kSuccess;
  }
  // Only one edit flag acts: -fe wins over -add, which wins over -rm.
  const char* editFlag = args.isFlagSet("fe") ? "fe" : args.isFlagSet("add") ? "add" : args.isFlagSet("rm") ? "rm" : nullptr;
  if (editFlag) {
    const std::string setName = args.flagArgumentString(editFlag, 0).asChar();
    dg::Node* set = findSet(setName);
    // Objects are resolved before the set is checked, so a bad object name is reported ahead of a
    // missing set.
    if (names.empty()) names = activeSelectionNames();
    std::vector<dg::Node*> nodes;
    if (!memberNodes(nodes)) return MS::kFailure;
    if (!set) {
      // Removing from a missing set only warns and succeeds; adding to one is an error.
      if (std::string(editFlag) == "rm") {
        call.warning("No set matches name: " + setName);
        return MS::kSuccess;
      }
      return call.error("No set matches name: " + setName);
    }
    auto edits = std::make_shared<LinkEdits>();
    for (dg::Node* n : nodes) {
      if (std::string(editFlag) == "rm") {
        removeMember(*set, *n, *edits);
        continue;
      }
      // An object is in one shading group at a time: forcing it into one takes it out of the others.
      if (std::string(editFlag) == "fe" && set->hasFn(MFn::kShadingEngine)) {
        // Scans every node in the scene, so the cost grows with scene size for each object forced
        // in.
        for (const dg::NodePtr& other : dg::Scene::get().nodes())
          if (other.get() != set && other->hasFn(MFn::kShadingEngine)) removeMember(*other, *n, *edits);
      }
      addMember(*set, *n, *edits);
    }
    // Both closures share one LinkEdits, so undo and redo replay the same recorded connections.
    call.setUndo([edits] { edits->undo(); }, [edits] { edits->redo(); });
    return MS::kSuccess;
  }
  // Creation: a new set holding the objects given (or the selection), or empty with -em.
  const bool empty = args.isFlagSet("em");
  // With -em the selection is not consulted and no members are added.
  if (!empty && names.empty()) names = activeSelectionNames();
  std::vector<dg::Node*> nodes;
  if (!memberNodes(nodes)) return MS::kFailure;
  std::string name = args.isFlagSet("n") ? args.flagArgumentString("n", 0).asChar() : "set1";
  if (!dg::isValidNodeName(name)) return call.error("Invalid name: " + name);
  const char* type = args.isFlagSet("r") ? "shadingEngine" : "objectSet";
  auto made = std::make_shared<dg::Creation>();
  if (!dg::createNode(*dg::TypeRegistry::instance().find(type), nullptr, name, false, *made))
    return call.error("Cannot create the set " + name);
  auto edits = std::make_shared<LinkEdits>();
  if (!empty)
    for (dg::Node* n : nodes) addMember(*made->node, *n, *edits);
  call.setResult(mel::Value(made->node->name));
  // Undo unlinks the members before removing the set; redo puts the set back before relinking,
  // because the links need both ends present.
  call.setUndo(
      [made, edits] {
        edits->undo();
        dg::removeCreation(*made);
      },
      [made, edits] {
        dg::insertCreation(*made);
        edits->redo();
      });
  return MS::kSuccess;
}

}  // namespace

// The only recorded edit is the new link, so this returns it, or null when the node was already a
// member or connect failed.
dg::ConnectionPtr addToSet(dg::Node& set, dg::Node& member) {
  LinkEdits edits;
  addMember(set, member, edits);
  return edits.edits.empty() ? nullptr : edits.edits.front().first;
}

// Null when the scene has no initialShadingGroup set.
dg::ConnectionPtr addToDefaultShadingGroup(dg::Node& shape) {
  dg::Node* group = findSet("initialShadingGroup");
  return group ? addToSet(*group, shape) : nullptr;
}

// Objects are taken as plain strings so that component names reach setsCommand unparsed.
void installSetCommands(cmd::CommandRegistry& registry) {
  MSyntax sets;
  sets.setObjectType(MSyntax::kStringObjects);
  sets.enableQuery();
  sets.enableEdit();
  sets.addFlag("fe", "forceElement", MSyntax::kString);
  sets.addFlag("add", "addElement", MSyntax::kString);
  sets.addFlag("rm", "remove", MSyntax::kString);
  sets.addFlag("ism", "isMember", MSyntax::kString);
  sets.addFlag("em", "empty");
  sets.addFlag("n", "name", MSyntax::kString);
  sets.addFlag("r", "renderable", MSyntax::kBoolean);
  sets.addFlag("nss", "noSurfaceShader", MSyntax::kBoolean);
  cmd::registerHostCommand(registry, "sets", sets, setsCommand);
}

}  // namespace loom::scenecmds
