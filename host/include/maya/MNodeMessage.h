#pragma once
// MNodeMessage: callbacks on one node: plugs made dirty, attribute changes, removal and destruction,
// renames.

#include <maya/MMessage.h>

class MNodeMessage : public MMessage {
 public:
  enum AttributeMessage {
    kConnectionMade = 0x01,
    kConnectionBroken = 0x02,
    kAttributeEval = 0x04,
    kAttributeSet = 0x08,
    kAttributeLocked = 0x10,
    kAttributeUnlocked = 0x20,
    kAttributeAdded = 0x40,
    kAttributeRemoved = 0x80,
    kAttributeRenamed = 0x100,
    kAttributeKeyable = 0x200,
    kAttributeUnkeyable = 0x400,
    kIncomingDirection = 0x800,
    kAttributeArrayAdded = 0x1000,
    kAttributeArrayRemoved = 0x2000,
    kOtherPlugSet = 0x4000,
    kLast = 0x8000
  };
  typedef void (*MAttr2PlugFunction)(AttributeMessage msg, MPlug& plug, MPlug& otherPlug, void* clientData);

  // Fires for each plug of the node made dirty (a plug set on it, or dirtied through the graph).
  static MCallbackId addNodeDirtyPlugCallback(MObject& node, MNodePlugFunction func, void* clientData = nullptr,
                                              MStatus* status = nullptr);
  static MCallbackId addNodeDirtyCallback(MObject& node, MBasicFunction func, void* clientData = nullptr,
                                          MStatus* status = nullptr);
  static MCallbackId addNodeDirtyCallback(MObject& node, MNodeFunction func, void* clientData = nullptr,
                                          MStatus* status = nullptr);
  static MCallbackId addNodeDirtyCallback(MObject& node, MNodePlugFunction func, void* clientData = nullptr,
                                          MStatus* status = nullptr);
  // Fires before the node is removed from the scene (by a delete or by undoing its creation).
  static MCallbackId addNodePreRemovalCallback(MObject& node, MNodeFunction func, void* clientData = nullptr,
                                               MStatus* status = nullptr);
  // Fires once the node has left the scene.
  static MCallbackId addNodeDestroyedCallback(MObject& node, MBasicFunction func, void* clientData = nullptr,
                                              MStatus* status = nullptr);
  static MCallbackId addAttributeChangedCallback(MObject& node, MAttr2PlugFunction func,
                                                 void* clientData = nullptr, MStatus* status = nullptr);
  static MCallbackId addNameChangedCallback(MObject& node, MNodeStringFunction func, void* clientData = nullptr,
                                            MStatus* status = nullptr);
};
