#pragma once
// Call faults: make a chosen call of an API function fail with a failed status, so that a plug-in's
// handling of a host failure can be run in tests. A fault names the function and which of its calls from
// now on fails (1: the next); it fails that one call and is then spent.
//
// Functions that honour a fault: "MFnMesh::copy", "MFnMesh::getUVs", "MFnMesh::getAssignedUVs".

#include <string>

namespace loom::api {

void setCallFault(const std::string& function, int occurrence = 1);
void clearCallFaults();
// Counts a call of `function`; true when it is the call a fault is set for (the fault is then spent).
bool callFails(const char* function);

}  // namespace loom::api
