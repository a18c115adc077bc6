// The registration calls behind MFnPlugin and MDrawRegistry: fault switch, registry, log and owner, in
// that order, so that every call is logged with its outcome whatever stops it.

#include <algorithm>
#include <cstdio>

#include <maya/MPxNode.h>

#include "cmd/command_registry.h"
#include "cmd/host_state.h"
#include "core/host_info.h"
#include "dg/node_type.h"
#include "plugin/context_commands.h"
#include "plugin/draw_overrides.h"
#include "plugin/fault_switch.h"
#include "plugin/plugin_manager.h"
#include "plugin/registration_log.h"

#ifdef LOOM_PLUGIN_WITH_VIEW
#include "view/renderer.h"
#endif

namespace loom::plugin {

namespace {

// The store of draw-override creators, one entry per classification, since addDrawOverride refuses
// a second. It is allocated once and never destroyed, so it stays usable however late a call
// comes.
std::vector<DrawOverrideEntry>& overrideStore() {
  static auto* store = new std::vector<DrawOverrideEntry>;
  return *store;
}

// Host code passes a null owner and is logged with an empty plug-in name.
std::string ownerName(const PluginRecord* owner) { return owner ? owner->name : std::string(); }

// Completes and logs the event, then hands the status back unchanged so each check can end with
// `return finish(...)`. The reason is kept only for an error status; on success any reason given
// is dropped.
MStatus finish(RegistrationEvent event, MStatus status, std::string reason = {}) {
  event.status = status;
  if (status.error()) event.reason = std::move(reason);
  logRegistration(std::move(event));
  return status;
}

// The log record of one call, built before any check so that even a fault-switched call is logged
// with its call, item name, detail and owner.
RegistrationEvent event(const char* call, const std::string& name, const PluginRecord* owner,
                        std::string detail = {}) {
  RegistrationEvent e;
  e.call = call;
  e.name = name;
  e.detail = std::move(detail);
  e.plugin = ownerName(owner);
  return e;
}

// The plug-in holding an item, found with `holds`.
template <typename Holds>
PluginRecord* holderOf(Holds holds) {
  // The first record in pluginRecords order that holds the item; if two hold it, the earlier one
  // wins.
  for (PluginRecord* record : pluginRecords()) {
    if (holds(*record)) return record;
  }
  return nullptr;
}

// Why `owner` may not deregister an item held by `holder`, or empty when it may. Host code (no owner)
// may deregister anything.
std::string ownershipProblem(const PluginRecord* owner, const PluginRecord* holder) {
  // There are three cases. A null owner (host code) or the holder itself may deregister. A plug-in
  // may not take another plug-in's item: owner A and holder B give "it belongs to plug-in B". A
  // plug-in may not take an item no plug-in holds either.
  if (!owner || owner == holder) return {};
  if (holder) return "it belongs to plug-in " + holder->name;
  return "plug-in " + owner->name + " did not register it";
}

template <typename T>
void eraseItem(std::vector<T>& items, const T& item) {
  // Removes every equal copy, not only the first.
  items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

// Formats an id in lower-case hex for the log and errors: 255 gives "0xff".
std::string hexId(unsigned int id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", id);
  return text;
}

// Any other kind value is logged as plain "node".
const char* nodeKindName(int kind) {
  switch (kind) {
    case MPxNode::kDependNode:
      return "dependNode";
    case MPxNode::kLocatorNode:
      return "locator";
    case MPxNode::kTransformNode:
      return "transform";
    case MPxNode::kSurfaceShape:
      return "surfaceShape";
    default:
      return "node";
  }
}

// The views find a node type's draw override through this layer's creators.
void offerDrawOverridesToViews() {
#ifdef LOOM_PLUGIN_WITH_VIEW
  // The finder looks each classification up in the store at the time of the view's query, so it
  // sees entries added or erased after it was set. Without LOOM_PLUGIN_WITH_VIEW this function
  // does nothing.
  view::setDrawOverrideFinder([](const std::string& classification) -> MHWRender::MDrawRegistry::DrawOverrideCreator {
    const DrawOverrideEntry* entry = findDrawOverride(classification);
    return entry ? entry->creator : nullptr;
  });
#endif
}

bool procedureAvailable(const std::string& name) {
  // A procedure counts as available when the interpreter already defines it or can find a script
  // for it.
  mel::Interpreter& mel = cmd::hostState().interpreter();
  return mel.procExists(name) || !mel.findScript(name).empty();
}

}  // namespace

// --- Commands -------------------------------------------------------------------------------------------

MStatus addCommand(PluginRecord* owner, const MString& name, MCreatorFunction creator, MCreateSyntaxFunction syntax) {
  // The checks run in this order: fault switch, name and creator, duplicate name, then the
  // registry. The owner records the name only after the registry accepts it, so a refused call
  // leaves the plug-in's list as it was.
  RegistrationEvent e = event("registerCommand", name.asChar(), owner);
  if (faultSet(e.call, {e.name})) return finish(e, MS::kFailure, "switched to fail");
  if (e.name.empty() || !creator) return finish(e, MS::kInvalidParameter, "a name and a creator are needed");
  if (cmd::commandExists(name)) return finish(e, MS::kInvalidParameter, "a command of that name exists");
  const MStatus status = cmd::registerCommand(name, creator, syntax);
  if (!status) return finish(e, status, "refused by the command registry");
  if (owner) owner->commands.push_back(e.name);
  return finish(e, status);
}

MStatus removeCommand(PluginRecord* owner, const MString& name) {
  RegistrationEvent e = event("deregisterCommand", name.asChar(), owner);
  if (faultSet(e.call, {e.name})) return finish(e, MS::kFailure, "switched to fail");
  // The holder is looked up before the existence check, so a name the command registry no longer
  // has can still be dropped from its holder's list.
  PluginRecord* holder = holderOf([&](const PluginRecord& r) {
    return std::find(r.commands.begin(), r.commands.end(), e.name) != r.commands.end();
  });
  if (!cmd::commandExists(name)) {
    if (holder) eraseItem(holder->commands, e.name);  // gone with a fresh host state
    return finish(e, MS::kNotFound, "no command of that name");
  }
  // Ownership is checked only for a command that exists, so a missing command is reported as not
  // found whoever asks.
  const std::string problem = ownershipProblem(owner, holder);
  if (!problem.empty()) return finish(e, MS::kInvalidParameter, problem);
  const MStatus status = cmd::deregisterCommand(name);
  if (!status) return finish(e, status, "refused by the command registry");
  if (holder) eraseItem(holder->commands, e.name);
  return finish(e, status);
}

// --- Context commands -----------------------------------------------------------------------------------

MStatus addContextCommand(PluginRecord* owner, const MString& name, MCreatorFunction creator, const MString& toolName,
                          MCreatorFunction toolCreator, MCreateSyntaxFunction toolSyntax) {
  RegistrationEvent e = event("registerContextCommand", name.asChar(), owner, toolName.asChar());
  if (faultSet(e.call, {e.name, e.detail})) return finish(e, MS::kFailure, "switched to fail");
  // The context name must be free both among context entries and among plain commands; the tool
  // name is checked only when one is given.
  if (contextCommandEntryExists(e.name) || cmd::commandExists(name)) {
    return finish(e, MS::kInvalidParameter, "a command of that name exists");
  }
  if (!e.detail.empty() && cmd::commandExists(toolName)) {
    return finish(e, MS::kInvalidParameter, "a command named " + e.detail + " exists");
  }
  const MStatus status = addContextCommandEntry(e.name, creator, e.detail, toolCreator, toolSyntax);
  if (!status) return finish(e, status, "refused by the context registry");
  // Recorded as a (context name, tool name) pair, which removeContextCommand later erases by
  // context name alone.
  if (owner) owner->contextCommands.emplace_back(e.name, e.detail);
  return finish(e, status);
}

MStatus removeContextCommand(PluginRecord* owner, const MString& name, const MString& toolName) {
  RegistrationEvent e = event("deregisterContextCommand", name.asChar(), owner, toolName.asChar());
  if (faultSet(e.call, {e.name, e.detail})) return finish(e, MS::kFailure, "switched to fail");
  if (!contextCommandEntryExists(e.name)) return finish(e, MS::kNotFound, "no context command of that name");
  // The holder is matched on the context name only. Checking the tool name is left to
  // removeContextCommandEntry, whose refusal is reported as a mismatched tool command.
  PluginRecord* holder = holderOf([&](const PluginRecord& r) {
    return std::any_of(r.contextCommands.begin(), r.contextCommands.end(),
                       [&](const auto& item) { return item.first == e.name; });
  });
  const std::string problem = ownershipProblem(owner, holder);
  if (!problem.empty()) return finish(e, MS::kInvalidParameter, problem);
  const MStatus status = removeContextCommandEntry(e.name, e.detail);
  if (!status) return finish(e, status, "the tool command is not this context's");
  if (holder) {
    auto& items = holder->contextCommands;
    // Drops every pair with this context name from the holder's list.
    items.erase(std::remove_if(items.begin(), items.end(), [&](const auto& item) { return item.first == e.name; }),
                items.end());
  }
  return finish(e, status);
}

// --- Node types -----------------------------------------------------------------------------------------

MStatus addNode(PluginRecord* owner, const MString& typeName, unsigned int id, MCreatorFunction creator,
                MInitializeFunction initializer, int kind, const MString* classification) {
  // The log detail is the id, the kind and any classification: id 16, kLocatorNode and
  // "drawdb/geometry/x" give "0x10 locator drawdb/geometry/x".
  std::string detail = hexId(id) + " " + nodeKindName(kind);
  if (classification && classification->length() > 0) detail += std::string(" ") + classification->asChar();
  RegistrationEvent e = event("registerNode", typeName.asChar(), owner, detail);
  if (faultSet(e.call, {e.name})) return finish(e, MS::kFailure, "switched to fail");
  dg::TypeRegistry& types = dg::TypeRegistry::instance();
  // Both the type name and the id must be free; a clash on either is refused before the registry
  // is called.
  if (types.find(e.name)) return finish(e, MS::kInvalidParameter, "a node type of that name exists");
  if (const dg::NodeType* taken = types.find(id)) {
    return finish(e, MS::kInvalidParameter, "the id is taken by node type " + taken->name);
  }
  if (e.name.empty() || !creator) return finish(e, MS::kInvalidParameter, "a name and a creator are needed");
  const MStatus status = dg::registerNodeType(typeName, MTypeId(id), creator, initializer,
                                              static_cast<MPxNode::Type>(kind), classification);
  // A refusal here is reported as the initializer's failure, since the earlier checks have ruled
  // out the other reasons this layer knows of.
  if (!status) return finish(e, status, "its initializer failed");
  if (owner) owner->nodes.emplace_back(e.name, id);
  return finish(e, status);
}

MStatus removeNode(PluginRecord* owner, unsigned int id) {
  const dg::NodeType* type = dg::TypeRegistry::instance().find(id);
  // An id with no type is logged under its hex form as the name, as there is no type name to show.
  RegistrationEvent e = event("deregisterNode", type ? type->name : hexId(id), owner, hexId(id));
  if (faultSet(e.call, {e.name, e.detail})) return finish(e, MS::kFailure, "switched to fail");
  if (!type) return finish(e, MS::kNotFound, "no node type has this id");
  // Built-in types and other plug-ins' types are refused before the scene is checked, even when no
  // node of the type is alive.
  if (type->builtin) return finish(e, MS::kInvalidParameter, "a built-in type");
  PluginRecord* holder = holderOf([&](const PluginRecord& r) {
    return std::any_of(r.nodes.begin(), r.nodes.end(), [&](const auto& item) { return item.second == id; });
  });
  const std::string problem = ownershipProblem(owner, holder);
  if (!problem.empty()) return finish(e, MS::kInvalidParameter, problem);
  // A type with nodes alive in the scene stays registered; with 3 of them the reason reads "3
  // node(s) of the type are in the scene".
  if (type->liveNodes > 0) {
    return finish(e, MS::kFailure, std::to_string(type->liveNodes) + " node(s) of the type are in the scene");
  }
  const MStatus status = dg::deregisterNodeType(MTypeId(id));
  if (!status) return finish(e, status, "refused by the node type registry");
  if (holder) {
    auto& items = holder->nodes;
    items.erase(std::remove_if(items.begin(), items.end(), [&](const auto& item) { return item.second == id; }),
                items.end());
  }
  return finish(e, status);
}

// --- User-interface procedures --------------------------------------------------------------------------

MStatus setUi(PluginRecord* owner, const UiProcedures& procedures) {
  RegistrationEvent e = event("registerUI", procedures.creation, owner, procedures.deletion);
  if (faultSet(e.call, {e.name})) return finish(e, MS::kFailure, "switched to fail");
  // UI procedures belong to a plug-in, so host code (null owner) is refused.
  if (!owner) return finish(e, MS::kInvalidParameter, "not a plug-in");
  if (procedures.creation.empty() || procedures.deletion.empty()) {
    return finish(e, MS::kInvalidParameter, "a creation and a deletion procedure are needed");
  }
  // The batch procedures are optional, but each one given must be findable too. All four are
  // checked before owner->ui is replaced, so a failure leaves the earlier procedures in place.
  for (const std::string* proc : {&procedures.creation, &procedures.deletion, &procedures.batchCreation,
                                  &procedures.batchDeletion}) {
    if (!proc->empty() && !procedureAvailable(*proc)) {
      return finish(e, MS::kNotFound, "no MEL procedure " + *proc);
    }
  }
  owner->ui = procedures;
  return finish(e, MS::kSuccess);
}

// --- Draw overrides -------------------------------------------------------------------------------------

MStatus addDrawOverride(PluginRecord* owner, const MString& classification, const MString& registrant,
                        MHWRender::MDrawRegistry::DrawOverrideCreator creator) {
  RegistrationEvent e = event("registerDrawOverrideCreator", classification.asChar(), owner, registrant.asChar());
  if (faultSet(e.call, {e.name, e.detail})) return finish(e, MS::kFailure, "switched to fail");
  // On a host whose API is older than kDrawOverrideApiVersion the call is refused as not
  // implemented, before the arguments are looked at.
  if (hostApiVersion() < kDrawOverrideApiVersion) {
    return finish(e, MS::kNotImplemented, "draw overrides need host API " + std::to_string(kDrawOverrideApiVersion));
  }
  if (e.name.empty() || !creator) return finish(e, MS::kInvalidParameter, "a classification and a creator are needed");
  std::vector<DrawOverrideEntry>& store = overrideStore();
  // Only one creator is allowed per classification, whatever the registrant; a second registration
  // is refused and names the registrant that holds it.
  for (const DrawOverrideEntry& entry : store) {
    if (entry.classification == e.name) {
      return finish(e, MS::kInvalidParameter, "the classification has a creator (" + entry.registrant + ")");
    }
  }
  // The entry keeps the owner's plug-in name, from which removeDrawOverride finds the holder
  // again; host code leaves it empty.
  store.push_back({e.name, e.detail, creator, e.plugin});
  offerDrawOverridesToViews();
  if (owner) owner->drawOverrides.emplace_back(e.name, e.detail);
  return finish(e, MS::kSuccess);
}

MStatus removeDrawOverride(PluginRecord* owner, const MString& classification, const MString& registrant) {
  RegistrationEvent e = event("deregisterDrawOverrideCreator", classification.asChar(), owner, registrant.asChar());
  if (faultSet(e.call, {e.name, e.detail})) return finish(e, MS::kFailure, "switched to fail");
  std::vector<DrawOverrideEntry>& store = overrideStore();
  // Both the classification and the registrant must match, so the same classification given with
  // another registrant is not found.
  auto it = std::find_if(store.begin(), store.end(), [&](const DrawOverrideEntry& entry) {
    return entry.classification == e.name && entry.registrant == e.detail;
  });
  if (it == store.end()) return finish(e, MS::kNotFound, "no creator under this classification and registrant");
  // An entry with no plug-in name was added by host code; holder stays null, and ownershipProblem
  // then lets only host code remove it.
  PluginRecord* holder = it->plugin.empty() ? nullptr : findPlugin(it->plugin);
  const std::string problem = ownershipProblem(owner, holder);
  if (!problem.empty()) return finish(e, MS::kInvalidParameter, problem);
  store.erase(it);
  // The views let go of the overrides they made: their code and the nodes they hold are the plug-in's,
  // which is on its way out (its node types can only go once no node of theirs is held).
  offerDrawOverridesToViews();
  if (holder) eraseItem(holder->drawOverrides, std::make_pair(e.name, e.detail));
  // The views drop the overrides they made: those hold their nodes, and their code leaves with the plug-in.
  offerDrawOverridesToViews();
  return finish(e, MS::kSuccess);
}

// Returns the longest match on '/' boundaries. With entries "drawdb/geometry" and
// "drawdb/geometry/loom", the query "drawdb/geometry/loom/x" is served by both and gets the longer
// one, while "drawdb/geometryX" is served by neither. Returns null when nothing serves.
const DrawOverrideEntry* findDrawOverride(const std::string& classification) {
  const DrawOverrideEntry* best = nullptr;
  for (const DrawOverrideEntry& entry : overrideStore()) {
    const std::string& c = entry.classification;
    const bool serves = classification == c ||
                        (classification.rfind(c, 0) == 0 && classification.size() > c.size() &&
                         classification[c.size()] == '/');
    if (serves && (!best || c.size() > best->classification.size())) best = &entry;
  }
  return best;
}

// Returns a copy of the store, so callers can't change the registrations through it.
std::vector<DrawOverrideEntry> drawOverrides() { return overrideStore(); }

}  // namespace loom::plugin
