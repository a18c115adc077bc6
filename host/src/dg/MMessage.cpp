// MMessage and its subclasses: registering and removing callbacks.
#include <maya/MDGMessage.h>
#include <maya/MEventMessage.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MTimerMessage.h>

#include "dg/callbacks.h"
#include "dg/node.h"

using namespace loom::dg;

namespace {

// Casts any callback pointer to the single AnyFunction type so every signature fits one registry.
// Each registration pairs it with a CallbackKind naming the overload that was used.
template <typename F>
AnyFunction erase(F f) {
  return reinterpret_cast<AnyFunction>(f);
}

// A null node or function gives id 0 and kInvalidParameter, and nothing is registered.
MCallbackId onNode(MObject& node, CallbackKind kind, AnyFunction f, void* clientData, MStatus* status) {
  Node* n = nodeOf(node);
  if (!n || !f) {
    if (status) *status = MS::kInvalidParameter;
    return 0;
  }
  if (status) *status = MS::kSuccess;
  return addNodeCallback(*n, kind, f, clientData);
}

// text carries the event name or node-type string, and period is used only by the timer
// registration.
MCallbackId global(CallbackKind kind, AnyFunction f, void* clientData, const std::string& text, MStatus* status,
                   double period = 0.0) {
  if (!f) {
    if (status) *status = MS::kInvalidParameter;
    return 0;
  }
  if (status) *status = MS::kSuccess;
  return addGlobalCallback(kind, f, clientData, text, period);
}

}  // namespace

MStatus MMessage::removeCallback(MCallbackId id) { return loom::dg::removeCallback(id) ? MS::kSuccess : MS::kFailure; }

// Keeps going after a failed id, so the valid ids are still removed; the result is kFailure if any
// id failed. The array itself is not modified.
MStatus MMessage::removeCallbacks(MCallbackIdArray& ids) {
  MStatus result = MS::kSuccess;
  for (unsigned i = 0; i < ids.length(); ++i)
    if (!loom::dg::removeCallback(ids[i])) result = MS::kFailure;
  return result;
}

// An id of zero is treated as no current callback and reported as kFailure.
MCallbackId MMessage::currentCallbackId(MStatus* status) {
  const MCallbackId id = loom::dg::currentCallbackId();
  if (status) *status = id ? MS::kSuccess : MS::kFailure;
  return id;
}

MStatus MMessage::nodeCallbacks(const MObject& node, MCallbackIdArray& ids) {
  ids.clear();
  Node* n = nodeOf(node);
  if (!n) return MS::kInvalidParameter;
  for (MCallbackId id : nodeCallbackIds(*n)) ids.append(id);
  return MS::kSuccess;
}

MCallbackId MNodeMessage::addNodeDirtyPlugCallback(MObject& node, MNodePlugFunction func, void* clientData,
                                                   MStatus* status) {
  return onNode(node, CallbackKind::NodeDirtyPlug, erase(func), clientData, status);
}

MCallbackId MNodeMessage::addNodeDirtyCallback(MObject& node, MBasicFunction func, void* clientData, MStatus* status) {
  return onNode(node, CallbackKind::NodeDirtyBasic, erase(func), clientData, status);
}

MCallbackId MNodeMessage::addNodeDirtyCallback(MObject& node, MNodeFunction func, void* clientData, MStatus* status) {
  return onNode(node, CallbackKind::NodeDirty, erase(func), clientData, status);
}

// Shares its signature with addNodeDirtyPlugCallback but records a different kind, so the two
// registrations stay distinct.
MCallbackId MNodeMessage::addNodeDirtyCallback(MObject& node, MNodePlugFunction func, void* clientData,
                                               MStatus* status) {
  return onNode(node, CallbackKind::NodeDirtyWithPlug, erase(func), clientData, status);
}

MCallbackId MNodeMessage::addNodePreRemovalCallback(MObject& node, MNodeFunction func, void* clientData,
                                                    MStatus* status) {
  return onNode(node, CallbackKind::PreRemoval, erase(func), clientData, status);
}

MCallbackId MNodeMessage::addNodeDestroyedCallback(MObject& node, MBasicFunction func, void* clientData,
                                                   MStatus* status) {
  return onNode(node, CallbackKind::Destroyed, erase(func), clientData, status);
}

MCallbackId MNodeMessage::addAttributeChangedCallback(MObject& node, MAttr2PlugFunction func, void* clientData,
                                                      MStatus* status) {
  return onNode(node, CallbackKind::AttributeChanged, erase(func), clientData, status);
}

MCallbackId MNodeMessage::addNameChangedCallback(MObject& node, MNodeStringFunction func, void* clientData,
                                                 MStatus* status) {
  return onNode(node, CallbackKind::NameChanged, erase(func), clientData, status);
}

// An empty event name is rejected before the function pointer is checked.
MCallbackId MEventMessage::addEventCallback(const MString& eventName, MBasicFunction func, void* clientData,
                                            MStatus* status) {
  if (eventName.length() == 0) {
    if (status) *status = MS::kInvalidParameter;
    return 0;
  }
  return global(CallbackKind::Event, erase(func), clientData, eventName.asChar(), status);
}

void MEventMessage::getEventNames(MStringArray& names) {
  names.clear();
  for (const std::string& name : eventNames()) names.append(MString(name.c_str()));
}

MCallbackId MTimerMessage::addTimerCallback(float period, MElapsedTimeFunction func, void* clientData,
                                            MStatus* status) {
  // Written as a negated comparison, so NaN and zero are both rejected along with negative
  // periods.
  if (!(period > 0.0f)) {
    if (status) *status = MS::kInvalidParameter;
    return 0;
  }
  return global(CallbackKind::Timer, erase(func), clientData, "", status, static_cast<double>(period));
}

MCallbackId MDGMessage::addNodeAddedCallback(MNodeFunction func, const MString& nodeType, void* clientData,
                                             MStatus* status) {
  // The node-type string goes to the registry as the filter text; addNodeRemovedCallback does the
  // same.
  return global(CallbackKind::NodeAdded, erase(func), clientData, nodeType.asChar(), status);
}

MCallbackId MDGMessage::addNodeRemovedCallback(MNodeFunction func, const MString& nodeType, void* clientData,
                                               MStatus* status) {
  return global(CallbackKind::NodeRemoved, erase(func), clientData, nodeType.asChar(), status);
}

// Connection callbacks carry no filter text.
MCallbackId MDGMessage::addConnectionCallback(MPlugFunction func, void* clientData, MStatus* status) {
  return global(CallbackKind::Connection, erase(func), clientData, "", status);
}
