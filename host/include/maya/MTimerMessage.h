#pragma once
// MTimerMessage: callbacks fired every `period` seconds by the host's idle loop (and on demand by tests,
// through loom::dg::fireTimer). A firing is skipped while the same callback is still running.

#include <maya/MMessage.h>

class MTimerMessage : public MMessage {
 public:
  static MCallbackId addTimerCallback(float period, MElapsedTimeFunction func, void* clientData = nullptr,
                                      MStatus* status = nullptr);
};
