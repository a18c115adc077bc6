#pragma once
// The registration log: every registration and deregistration a plug-in (or host code) asks for, in order,
// with its owner and outcome, so that tests can read back what a plug-in registered and in which order.

#include <string>
#include <vector>

#include <maya/MStatus.h>

namespace loom::plugin {

struct RegistrationEvent {
  std::string call;    // "registerCommand", "deregisterNode", "registerDrawOverrideCreator", "registerUI"...
  std::string name;    // the command, context command, node type, draw classification or UI creation procedure
  std::string detail;  // tool command; "0x112f8d locator drawdb/..." for a node; registrant id; deletion procedure
  std::string plugin;  // the owning plug-in; empty for host code
  MStatus status;
  std::string reason;  // why it failed

  bool ok() const { return !status.error(); }
};

const std::vector<RegistrationEvent>& registrationLog();
void logRegistration(RegistrationEvent event);
void clearRegistrationLog();

// "registerCommand ktSetCommands (Loom_works): ok" / "...: failed: the name is taken".
std::string describe(const RegistrationEvent& event);

}  // namespace loom::plugin
