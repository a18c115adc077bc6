#pragma once
// The fault switch: makes one named registration or deregistration fail with a failed status, so that a
// plug-in's failure paths can be run. A fault stays set until cleared.
//
// A fault names a call and a registered name. The call is "register" or "deregister" (any kind), or one
// call: registerCommand, registerContextCommand, registerNode, registerDrawOverrideCreator, registerUI and
// their deregister forms. Names: the command, the context command, the node type's name (also for
// deregisterNode, which is given an id), the draw classification or the registrant id, the UI creation
// procedure.
//
// LOOM_FAIL_REGISTRATION="registerCommand:ktSetCommands,deregisterNode:drawLocator" sets faults at start-up;
// the host command `loomFault` sets, lists and clears them.

#include <string>
#include <vector>

#include <maya/MStatus.h>

namespace loom::plugin {

// Fails, setting nothing, for an unknown call or an empty name.
MStatus setRegistrationFault(const std::string& call, const std::string& name);
// A comma-separated list of "call:name" items; fails, setting nothing, when one is malformed (`error` says
// which).
MStatus setRegistrationFaults(const std::string& list, std::string* error = nullptr);
// Clears every fault, those from the environment too.
void clearRegistrationFaults();
// "call:name" for each fault set, in the order set.
std::vector<std::string> registrationFaults();

// Whether `call` (a full call name) of any of `names` is switched to fail.
bool faultSet(const std::string& call, const std::vector<std::string>& names);

}  // namespace loom::plugin
