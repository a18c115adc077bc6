#pragma once
// MDGMessage: callbacks on the whole graph: nodes added and removed, connections made and broken.

#include <maya/MMessage.h>

class MDGMessage : public MMessage {
 public:
  // `nodeType` limits the callback to nodes of that type name ("dependNode": every node).
  static MCallbackId addNodeAddedCallback(MNodeFunction func, const MString& nodeType = "dependNode",
                                          void* clientData = nullptr, MStatus* status = nullptr);
  static MCallbackId addNodeRemovedCallback(MNodeFunction func, const MString& nodeType = "dependNode",
                                            void* clientData = nullptr, MStatus* status = nullptr);
  static MCallbackId addConnectionCallback(MPlugFunction func, void* clientData = nullptr,
                                           MStatus* status = nullptr);
};
