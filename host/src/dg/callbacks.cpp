/*
 * Keeps one process-wide registry of callbacks, keyed by id, and fires them by kind. A node
 * callback is stored both in the id map and on its node's own list, so firing for a node walks
 * only that list; callbacks with no node sit in the registry's global list in registration order.
 * Each fire function builds its MObject or MPlug arguments once, then gives dispatch a lambda that
 * casts the stored untyped pointer to the signature its kind implies. Removal marks the shared
 * entry before unlinking it, so a dispatch already under way skips it.
 */
#include "dg/callbacks.h"

#include <algorithm>
#include <unordered_map>

#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlug.h>

#include "dg/node.h"

namespace loom::dg {

namespace {

// Ids start at 1 and only grow, even across removeAllCallbacks, so 0 never names a callback and
// currentCallbackId can use it for "none".
struct Registry {
  MCallbackId nextId = 1;
  std::unordered_map<MCallbackId, std::shared_ptr<CallbackEntry>> byId;
  // Callbacks not bound to a node, in registration order.
  std::vector<std::shared_ptr<CallbackEntry>> global;
  // RunningScope pushes and pops this, so when a callback fires another dispatch the ids stack and
  // the innermost one is on top.
  std::vector<MCallbackId> running;  // the dispatch stack, for currentCallbackId
};

Registry& registry() {
  static Registry r;
  return r;
}

// NodeDirty, NodeDirtyBasic and NodeDirtyWithPlug all report as "nodeDirty", so a listing cannot
// tell those three apart.
const char* kindName(CallbackKind kind) {
  switch (kind) {
    case CallbackKind::NodeDirtyPlug: return "nodeDirtyPlug";
    case CallbackKind::NodeDirty:
    case CallbackKind::NodeDirtyBasic:
    case CallbackKind::NodeDirtyWithPlug: return "nodeDirty";
    case CallbackKind::PreRemoval: return "nodePreRemoval";
    case CallbackKind::Destroyed: return "nodeDestroyed";
    case CallbackKind::AttributeChanged: return "attributeChanged";
    case CallbackKind::NameChanged: return "nameChanged";
    case CallbackKind::Event: return "event";
    case CallbackKind::Timer: return "timer";
    case CallbackKind::NodeAdded: return "nodeAdded";
    case CallbackKind::NodeRemoved: return "nodeRemoved";
    case CallbackKind::Connection: return "connection";
  }
  return "unknown";
}

// The caller must already have put the entry on its node's list or the global list; this only
// numbers it and makes it findable by id.
MCallbackId enroll(const std::shared_ptr<CallbackEntry>& entry) {
  Registry& r = registry();
  entry->id = r.nextId++;
  r.byId[entry->id] = entry;
  return entry->id;
}

// Pops in its destructor, so the stack stays balanced even if a callback throws; copying is
// deleted because a copy would pop twice.
struct RunningScope {
  explicit RunningScope(MCallbackId id) { registry().running.push_back(id); }
  ~RunningScope() { registry().running.pop_back(); }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;
};

// Runs `call` for each callback of `kind` in `list`. The list is copied first: a callback may remove
// callbacks (itself included), and a removed one must not run even later in the same dispatch.
template <typename Call>
void dispatch(const std::vector<std::shared_ptr<CallbackEntry>>& list, CallbackKind kind, Call&& call) {
  // Looks for a matching kind before copying, so a list with no callback of this kind costs no
  // vector copy.
  if (list.empty()) return;
  bool any = false;
  for (const auto& e : list)
    if (e->kind == kind) any = true;
  if (!any) return;
  // The snapshot holds shared_ptrs, so an entry erased from `list` during the loop stays alive
  // until the loop ends, and its removed flag is still readable.
  const std::vector<std::shared_ptr<CallbackEntry>> snapshot = list;
  for (const auto& e : snapshot) {
    if (e->kind != kind || e->removed) continue;
    RunningScope scope(e->id);
    call(*e);
  }
}

// The result is only as right as the registration: the kind an entry was added with decides which
// signature the fire function casts to.
template <typename F>
F as(const CallbackEntry& e) {
  return reinterpret_cast<F>(e.function);
}

// An empty filter or "dependNode" matches every node; any other filter must equal the node's type
// name exactly.
bool typeMatches(const CallbackEntry& e, const Node& node) {
  return e.text.empty() || e.text == "dependNode" || e.text == node.type->name;
}

}  // namespace

// shared_from_this requires the node to be owned by a shared_ptr; the entry keeps only a weak
// reference to it.
MCallbackId addNodeCallback(Node& node, CallbackKind kind, AnyFunction function, void* clientData) {
  auto entry = std::make_shared<CallbackEntry>();
  entry->kind = kind;
  entry->function = function;
  entry->clientData = clientData;
  entry->node = node.shared_from_this();
  node.callbacks.push_back(entry);
  return enroll(entry);
}

// nextDue starts at `period` and lastFired at 0, so a timer with period 2 is first due once
// fireDueTimers sees nowSeconds >= 2, and its first elapsed value is nowSeconds itself.
MCallbackId addGlobalCallback(CallbackKind kind, AnyFunction function, void* clientData, const std::string& text,
                              double period) {
  auto entry = std::make_shared<CallbackEntry>();
  entry->kind = kind;
  entry->function = function;
  entry->clientData = clientData;
  entry->text = text;
  entry->period = period;
  entry->nextDue = period;
  registry().global.push_back(entry);
  return enroll(entry);
}

// Erasing from the id map first makes a second removal of the same id return false.
bool removeCallback(MCallbackId id) {
  Registry& r = registry();
  auto it = r.byId.find(id);
  if (it == r.byId.end()) return false;
  std::shared_ptr<CallbackEntry> entry = it->second;
  r.byId.erase(it);
  entry->removed = true;
  // When the weak node can be locked, the entry sits on that node's list; otherwise the global
  // list is searched, and that erase does nothing if the entry was a node callback.
  if (auto node = entry->node.lock()) {
    auto& list = node->callbacks;
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
  } else {
    r.global.erase(std::remove(r.global.begin(), r.global.end(), entry), r.global.end());
  }
  return true;
}

std::vector<MCallbackId> nodeCallbackIds(const Node& node) {
  std::vector<MCallbackId> ids;
  for (const auto& e : node.callbacks) ids.push_back(e->id);
  return ids;
}

// The id map has no order; sorting by id gives registration order. Global callbacks get an empty
// node name.
std::vector<CallbackInfo> liveCallbacks() {
  std::vector<CallbackInfo> out;
  for (const auto& [id, e] : registry().byId) {
    CallbackInfo info{id, kindName(e->kind), "", e->text, reinterpret_cast<const void*>(e->function), e->clientData};
    if (auto node = e->node.lock()) info.node = node->name;
    out.push_back(info);
  }
  std::sort(out.begin(), out.end(), [](const CallbackInfo& a, const CallbackInfo& b) { return a.id < b.id; });
  return out;
}

// Marking each entry removed makes any snapshot still being dispatched skip it; each live node's
// whole list is cleared.
void removeAllCallbacks() {
  Registry& r = registry();
  for (auto& [id, e] : r.byId) {
    e->removed = true;
    if (auto node = e->node.lock()) node->callbacks.clear();
  }
  r.byId.clear();
  r.global.clear();
}

// Returns 0 outside any dispatch.
MCallbackId currentCallbackId() {
  const Registry& r = registry();
  return r.running.empty() ? 0 : r.running.back();
}

// Each kind is a separate pass over the list, so every NodeDirtyPlug callback runs before any
// NodeDirtyWithPlug, NodeDirty or NodeDirtyBasic one, whatever the registration order.
void fireDirty(Node& node, const PlugPath& path) {
  if (node.callbacks.empty()) return;
  MObject object = node.object();
  MPlug plug(node.shared_from_this(), path);
  using PlugFn = MMessage::MNodePlugFunction;
  dispatch(node.callbacks, CallbackKind::NodeDirtyPlug, [&](CallbackEntry& e) { as<PlugFn>(e)(object, plug, e.clientData); });
  dispatch(node.callbacks, CallbackKind::NodeDirtyWithPlug,
           [&](CallbackEntry& e) { as<PlugFn>(e)(object, plug, e.clientData); });
  dispatch(node.callbacks, CallbackKind::NodeDirty,
           [&](CallbackEntry& e) { as<MMessage::MNodeFunction>(e)(object, e.clientData); });
  dispatch(node.callbacks, CallbackKind::NodeDirtyBasic,
           [&](CallbackEntry& e) { as<MMessage::MBasicFunction>(e)(e.clientData); });
}

void firePreRemoval(Node& node) {
  MObject object = node.object();
  dispatch(node.callbacks, CallbackKind::PreRemoval,
           [&](CallbackEntry& e) { as<MMessage::MNodeFunction>(e)(object, e.clientData); });
}

void fireDestroyed(Node& node) {
  dispatch(node.callbacks, CallbackKind::Destroyed,
           [&](CallbackEntry& e) { as<MMessage::MBasicFunction>(e)(e.clientData); });
}

// otherPlug stays an empty MPlug unless both the other node and its path are given.
void fireAttributeChanged(Node& node, int message, const PlugPath& path, Node* other, const PlugPath* otherPath) {
  if (node.callbacks.empty()) return;
  MPlug plug(node.shared_from_this(), path);
  MPlug otherPlug = other && otherPath ? MPlug(other->shared_from_this(), *otherPath) : MPlug();
  const auto msg = static_cast<MNodeMessage::AttributeMessage>(message);
  dispatch(node.callbacks, CallbackKind::AttributeChanged, [&](CallbackEntry& e) {
    as<MNodeMessage::MAttr2PlugFunction>(e)(msg, plug, otherPlug, e.clientData);
  });
}

void fireNameChanged(Node& node, const std::string& previousName) {
  MObject object = node.object();
  const MString previous(previousName.c_str());
  dispatch(node.callbacks, CallbackKind::NameChanged,
           [&](CallbackEntry& e) { as<MMessage::MNodeStringFunction>(e)(object, previous, e.clientData); });
}

// Type filtering happens inside the lambda, so every NodeAdded callback counts as matching the
// kind and its text decides whether it runs.
void fireNodeAdded(Node& node) {
  MObject object = node.object();
  dispatch(registry().global, CallbackKind::NodeAdded, [&](CallbackEntry& e) {
    if (typeMatches(e, node)) as<MMessage::MNodeFunction>(e)(object, e.clientData);
  });
}

void fireNodeRemoved(Node& node) {
  MObject object = node.object();
  dispatch(registry().global, CallbackKind::NodeRemoved, [&](CallbackEntry& e) {
    if (typeMatches(e, node)) as<MMessage::MNodeFunction>(e)(object, e.clientData);
  });
}

// Returns before building the two plugs when there are no global callbacks at all.
void fireConnection(Node& src, const PlugPath& srcPath, Node& dst, const PlugPath& dstPath, bool made) {
  if (registry().global.empty()) return;
  MPlug a(src.shared_from_this(), srcPath);
  MPlug b(dst.shared_from_this(), dstPath);
  dispatch(registry().global, CallbackKind::Connection,
           [&](CallbackEntry& e) { as<MMessage::MPlugFunction>(e)(a, b, made, e.clientData); });
}

// Only callbacks whose name equals `name` are counted; one removed before its turn neither runs
// nor counts.
int fireEvent(const std::string& name) {
  int count = 0;
  dispatch(registry().global, CallbackKind::Event, [&](CallbackEntry& e) {
    if (e.text != name) return;
    ++count;
    as<MMessage::MBasicFunction>(e)(e.clientData);
  });
  return count;
}

std::vector<std::string> eventNames() {
  // The events the host fires itself; callbacks may listen to any other name as well.
  return {"SelectionChanged", "SelectTypeChanged", "SelectModeChanged", "SelectPriorityChanged",
          "ToolChanged",      "PostToolChanged",   "NewSceneOpened",    "SceneOpened",
          "SceneSaved",       "Undo",              "Redo",              "idle",
          "timeChanged",      "DagObjectCreated",  "NameChanged",       "ActiveViewChanged"};
}

// A removed timer has left the id map, so the lookup fails for it. The running flag makes a timer
// that re-enters itself, for example through fireDueTimers, return false.
bool fireTimer(MCallbackId id, double nowSeconds) {
  auto it = registry().byId.find(id);
  if (it == registry().byId.end() || it->second->kind != CallbackKind::Timer) return false;
  std::shared_ptr<CallbackEntry> e = it->second;
  if (e->running) return false;  // the previous firing has not returned yet
  const float elapsed = static_cast<float>(nowSeconds - e->lastFired);
  const float last = static_cast<float>(e->lastFired);
  e->running = true;
  e->lastFired = nowSeconds;
  // Next due is measured from this firing, not from the previous due time, so late firings do not
  // pile up: period 0.5 fired at 10.2 is next due at 10.7.
  e->nextDue = nowSeconds + e->period;
  {
    RunningScope scope(e->id);
    as<MMessage::MElapsedTimeFunction>(*e)(elapsed, last, e->clientData);
  }
  e->running = false;
  return true;
}

// Collects ids first and fires afterwards, because a timer callback may change the global list.
// fireTimer looks each id up again, so a timer removed earlier in this pass is skipped.
int fireDueTimers(double nowSeconds) {
  std::vector<MCallbackId> due;
  for (const auto& e : registry().global)
    if (e->kind == CallbackKind::Timer && !e->removed && e->nextDue <= nowSeconds) due.push_back(e->id);
  int fired = 0;
  for (MCallbackId id : due)
    if (fireTimer(id, nowSeconds)) ++fired;
  return fired;
}

}  // namespace loom::dg
