#pragma once
// The callback registry behind MMessage and its subclasses, and the dispatch functions the graph calls.
// Node callbacks live on their node (dispatch touches only that node's list); the others live in the
// registry. Every live callback can be listed, with the address of its function, so that callbacks left
// behind by an unloaded plug-in can be found.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <maya/MTypes.h>
#include <maya/loom/PlugPath.h>

namespace loom::dg {

class Node;

enum class CallbackKind {
  NodeDirtyPlug,    // (MObject& node, MPlug& plug, void*)
  NodeDirty,        // (MObject& node, void*)
  NodeDirtyBasic,   // (void*)
  NodeDirtyWithPlug,  // addNodeDirtyCallback's plug form
  PreRemoval,       // (MObject& node, void*)
  Destroyed,        // (void*)
  AttributeChanged,  // (msg, MPlug&, MPlug&, void*)
  NameChanged,      // (MObject& node, const MString& previous, void*)
  Event,            // (void*)
  Timer,            // (float elapsed, float last, void*)
  NodeAdded,        // (MObject& node, void*)
  NodeRemoved,      // (MObject& node, void*)
  Connection,       // (MPlug& src, MPlug& dst, bool made, void*)
};

using AnyFunction = void (*)();

struct CallbackEntry {
  MCallbackId id = 0;
  CallbackKind kind = CallbackKind::Event;
  AnyFunction function = nullptr;
  void* clientData = nullptr;
  std::weak_ptr<Node> node;
  std::string text;  // the event name, or the node type a graph callback is limited to
  bool removed = false;
  // Timers.
  double period = 0.0;
  double lastFired = 0.0;
  double nextDue = 0.0;
  bool running = false;
};

struct CallbackInfo {
  MCallbackId id;
  std::string kind;
  std::string node;   // the node's name for node callbacks
  std::string event;  // the event name, or the type filter
  const void* function;
  void* clientData;
};

MCallbackId addNodeCallback(Node& node, CallbackKind kind, AnyFunction function, void* clientData);
MCallbackId addGlobalCallback(CallbackKind kind, AnyFunction function, void* clientData, const std::string& text,
                              double period = 0.0);
// Fails for an id that is not registered (or was removed already).
bool removeCallback(MCallbackId id);
std::vector<MCallbackId> nodeCallbackIds(const Node& node);
std::vector<CallbackInfo> liveCallbacks();
// Forgets every callback (for a test fixture's fresh start).
void removeAllCallbacks();
MCallbackId currentCallbackId();

// Dispatch, called by the graph.
void fireDirty(Node& node, const PlugPath& path);
void firePreRemoval(Node& node);
void fireDestroyed(Node& node);
void fireAttributeChanged(Node& node, int message, const PlugPath& path, Node* other, const PlugPath* otherPath);
void fireNameChanged(Node& node, const std::string& previousName);
void fireNodeAdded(Node& node);
void fireNodeRemoved(Node& node);
void fireConnection(Node& src, const PlugPath& srcPath, Node& dst, const PlugPath& dstPath, bool made);

// Named events ("SelectionChanged"...): runs every callback listening to `name`; returns how many ran.
int fireEvent(const std::string& name);
std::vector<std::string> eventNames();
// Timers: fire one now (as a test does), or every timer whose period has elapsed at `nowSeconds` (as the
// host's idle loop does). A timer whose previous firing is still running is skipped.
bool fireTimer(MCallbackId id, double nowSeconds);
int fireDueTimers(double nowSeconds);

}  // namespace loom::dg
