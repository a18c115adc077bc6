// Listing commands: listRelatives, listConnections, listHistory.
#include <algorithm>
#include <set>

#include "cmd/host_command.h"
#include "dg/builtins.h"
#include "dg/scene.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_names.h"
#include "scenecmds/selection.h"

namespace loom::scenecmds {

using cmd::HostCall;

namespace {

// True only for a DAG node that has the intermediateObject attribute and evaluates it to nonzero;
// hasAttribute is tested before evaluate is called.
bool isIntermediate(dg::Node& node) {
  const dg::Attribute* io = dg::builtins().intermediateObject;
  return node.isDag() && node.hasAttribute(io) && dg::numberOf(dg::evaluate(node, dg::pathOf(io)), *io) != 0.0;
}

// An empty filter passes every node; otherwise any one name that matches, exactly or as a
// registered base type, is enough.
bool typeMatches(const dg::Node& node, const std::vector<std::string>& types) {
  if (types.empty()) return true;
  for (const std::string& t : types) {
    if (node.type->name == t) return true;
    // Base types match their derived ones ("shape" lists meshes and cameras).
    const dg::NodeType* base = dg::TypeRegistry::instance().find(t);
    if (base && dg::fnIsA(node.type->apiType, base->apiType)) return true;
  }
  return false;
}

std::vector<std::string> typeFilter(const MArgDatabase& args) {
  std::vector<std::string> types;
  for (unsigned i = 0; i < args.numberOfFlagUses("type"); ++i) {
    MArgList list;
    args.getFlagArgumentList("type", i, list);
    types.push_back(list.asString(0).asChar());
  }
  return types;
}

// Each child is pushed after all of its own descendants, and children are walked last to first:
// for A with children B then C, where B has child D, the list is C, D, B.
void descendants(dg::Node& node, std::vector<dg::Node*>& out) {
  // Deepest first, as the host lists them.
  for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
    descendants(**it, out);
    out.push_back(*it);
  }
}

MStatus listRelativesCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  const bool full = args.isFlagSet("f") || args.isFlagSet("pa");
  const std::vector<std::string> types = typeFilter(args);
  const bool noIntermediate = args.isFlagSet("ni");
  std::vector<std::string> names = objectsOrSelection(call.objects());
  std::vector<std::string> result;
  // Shared across names, so a node reached from two of them is listed once, where it first
  // appears.
  std::set<dg::Node*> seen;
  for (const std::string& name : names) {
    dg::Node* node = findNode(name);
    if (!node) return call.error("No object matches name: " + name);
    std::vector<dg::Node*> found;
    // -p wins over -ad, and -ad over the children and -s cases, when several are given.
    if (args.isFlagSet("p")) {
      found = node->parents;
    } else if (args.isFlagSet("ad")) {
      descendants(*node, found);
    } else {
      found = node->children;
      // -s swaps the children for the node itself when it is a shape, plus its shape children.
      if (args.isFlagSet("s")) {
        found.clear();
        if (node->isShape()) found.push_back(node);  // a shape lists itself
        for (dg::Node* c : node->children)
          if (c->isShape()) found.push_back(c);
      }
    }
    for (dg::Node* n : found) {
      if (!typeMatches(*n, types) || (noIntermediate && isIntermediate(*n))) continue;
      // The -s branch above is not reached with -ad, so here -s drops the non-shape descendants
      // instead.
      if (args.isFlagSet("ad") && args.isFlagSet("s") && !n->isShape()) continue;
      if (!seen.insert(n).second) continue;
      result.push_back(nodeName(*n, full));
    }
  }
  call.setResult(mel::Value(result));
  return MS::kSuccess;
}

MStatus listConnectionsCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  // -s and -d are on unless given false, so with neither flag both directions are listed; -p, -c
  // and -sh are off unless given true.
  const bool sources = !args.isFlagSet("s") || args.flagArgumentBool("s", 0);
  const bool destinations = !args.isFlagSet("d") || args.flagArgumentBool("d", 0);
  const bool plugs = args.isFlagSet("p") && args.flagArgumentBool("p", 0);
  const bool pairs = args.isFlagSet("c") && args.flagArgumentBool("c", 0);
  const bool shapes = args.isFlagSet("sh") && args.flagArgumentBool("sh", 0);
  const std::vector<std::string> types = typeFilter(args);
  std::vector<std::string> result;
  for (const std::string& name : objectsOrSelection(call.objects())) {
    dg::Node* node = nullptr;
    NamedPlug plug;
    const bool isPlug = name.find('.') != std::string::npos;
    if (isPlug) {
      std::string why;
      if (!findPlug(name, plug, why)) return call.error(why);
      node = plug.node;
    } else {
      node = findNode(name);
      if (!node) return call.error("No object matches name: " + name);
    }
    // mine is this node's side of a connection, other and theirs the far end; with -c this node's
    // plug name goes first, so entries come in pairs.
    auto report = [&](const dg::PlugPath& mine, dg::Node& other, const dg::PlugPath& theirs) {
      // For a plug name, only connections whose own side lies within that plug are reported.
      if (isPlug && !mine.isWithin(plug.path)) return;
      dg::Node* shown = &other;
      // -sh shows a far-end transform's shape when shapeOf finds one; the type filter tests the
      // node shown, but -p names still use the far-end node.
      if (shapes && other.isTransform()) {
        dg::Node* shape = shapeOf(other, MFn::kShape);
        if (shape) shown = shape;
      }
      if (!typeMatches(*shown, types)) return;
      if (pairs) result.push_back(plugName(*node, mine));
      result.push_back(plugs ? plugName(other, theirs) : shown->name);
    };
    // Inputs are reported before outputs for each name, and nothing is deduplicated, so a node
    // linked by two connections appears twice.
    if (sources)
      for (const dg::ConnectionPtr& c : node->inputs) report(c->dstPath, *c->src, c->srcPath);
    if (destinations)
      for (const dg::ConnectionPtr& c : node->outputs) report(c->srcPath, *c->dst, c->dstPath);
  }
  call.setResult(mel::Value(result));
  return MS::kSuccess;
}

// Upstream nodes, nearest first, breadth-first through every input connection. For a transform, its shape's
// history. -pdo keeps only the nodes that can deform or build geometry: neither DAG nodes nor sets.
MStatus listHistoryCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  const bool pdo = args.isFlagSet("pdo") && args.flagArgumentBool("pdo", 0);
  // Zero, the default, means no depth limit.
  const int levels = args.isFlagSet("lv") ? args.flagArgumentInt("lv", 0) : 0;
  const bool future = args.isFlagSet("f") && args.flagArgumentBool("f", 0);
  std::vector<std::string> result;
  // Shared across names, so each node appears at most once in the whole result.
  std::set<dg::Node*> seen;
  for (const std::string& name : objectsOrSelection(call.objects())) {
    dg::Node* node = findNode(name);
    if (!node) return call.error("No object matches name: " + name);
    std::vector<std::pair<dg::Node*, int>> queue;
    // The named node itself leads the result unless -pdo is set, but it is queued either way so
    // its history is still walked.
    if (!pdo && seen.insert(node).second) result.push_back(node->name);
    queue.emplace_back(node, 0);
    // A transform's children start at depth 0 too, neither listed nor marked seen here, so their
    // history joins the transform's.
    if (node->isTransform())
      for (dg::Node* c : node->children) queue.emplace_back(c, 0);
    // Indexed rather than iterated because emplace_back below can reallocate the queue; reading it
    // in order makes the walk breadth-first, nearest first.
    for (std::size_t i = 0; i < queue.size(); ++i) {
      auto [at, depth] = queue[i];
      // Nodes at the limit are listed but not expanded: with -lv 2 the start's inputs sit at depth
      // 1, theirs at depth 2, and nothing further is reached.
      if (levels > 0 && depth >= levels) continue;
      const auto& links = future ? at->outputs : at->inputs;
      for (const dg::ConnectionPtr& c : links) {
        dg::Node* next = future ? c->dst : c->src;
        if (!seen.insert(next).second) continue;
        queue.emplace_back(next, depth + 1);
        // Pruned nodes are already marked seen and queued, so the walk continues through DAG nodes
        // and sets while leaving them out of the result.
        if (pdo && (next->isDag() || next->hasFn(MFn::kSet))) continue;
        result.push_back(next->name);
      }
    }
  }
  call.setResult(mel::Value(result));
  return MS::kSuccess;
}

}  // namespace

void installListCommands(cmd::CommandRegistry& registry) {
  MSyntax relatives;
  relatives.setObjectType(MSyntax::kStringObjects);
  for (const auto& [s, l] : std::vector<std::pair<const char*, const char*>>{
           {"c", "children"}, {"s", "shapes"}, {"p", "parent"}, {"f", "fullPath"}, {"pa", "path"},
           {"ad", "allDescendents"}, {"ni", "noIntermediate"}, {"ap", "allParents"}})
    relatives.addFlag(s, l);
  relatives.addFlag("typ", "type", MSyntax::kString);
  relatives.makeFlagMultiUse("type");
  cmd::registerHostCommand(registry, "listRelatives", relatives, listRelativesCommand);

  MSyntax connections;
  connections.setObjectType(MSyntax::kStringObjects);
  // Unlike the listRelatives flags, which take no argument and are read by presence, these take a
  // boolean value, so -s false turns sources off.
  for (const auto& [s, l] : std::vector<std::pair<const char*, const char*>>{
           {"s", "source"}, {"d", "destination"}, {"p", "plugs"}, {"c", "connections"}, {"sh", "shapes"}})
    connections.addFlag(s, l, MSyntax::kBoolean);
  connections.addFlag("t", "type", MSyntax::kString);
  connections.makeFlagMultiUse("type");
  cmd::registerHostCommand(registry, "listConnections", connections, listConnectionsCommand);

  MSyntax history;
  history.setObjectType(MSyntax::kStringObjects);
  history.addFlag("pdo", "pruneDagObjects", MSyntax::kBoolean);
  history.addFlag("lv", "levels", MSyntax::kUnsigned);
  history.addFlag("f", "future", MSyntax::kBoolean);
  history.addFlag("il", "interestLevel", MSyntax::kUnsigned);
  cmd::registerHostCommand(registry, "listHistory", history, listHistoryCommand);
}

}  // namespace loom::scenecmds
