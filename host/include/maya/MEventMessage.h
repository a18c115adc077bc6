#pragma once
// MEventMessage: callbacks on named host events ("SelectionChanged", "SelectTypeChanged"...). Any name
// may be listened to; the host (or a test) fires one with loom::dg::fireEvent.

#include <maya/MMessage.h>
#include <maya/MStringArray.h>

class MEventMessage : public MMessage {
 public:
  static MCallbackId addEventCallback(const MString& eventName, MBasicFunction func, void* clientData = nullptr,
                                      MStatus* status = nullptr);
  static void getEventNames(MStringArray& names);
};
