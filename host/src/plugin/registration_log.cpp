/*
 * Keeps one process-wide, append-only list of registration events that logRegistration adds to,
 * registrationLog reads and clearRegistrationLog empties, and formats one event as a line of text.
 */
#include "plugin/registration_log.h"

#include <maya/MString.h>

namespace loom::plugin {

namespace {

std::vector<RegistrationEvent>& events() {
  static auto* log = new std::vector<RegistrationEvent>;  // outlives every static that may still register
  return *log;
}

}  // namespace

const std::vector<RegistrationEvent>& registrationLog() { return events(); }

void logRegistration(RegistrationEvent event) { events().push_back(std::move(event)); }

void clearRegistrationLog() { events().clear(); }

std::string describe(const RegistrationEvent& event) {
  std::string text = event.call + " " + event.name;
  if (!event.detail.empty()) text += " " + event.detail;
  // An empty plugin shows as "host": a failed registerCommand "a" with reason "taken" reads
  // "registerCommand a (host): failed: taken".
  text += " (" + (event.plugin.empty() ? std::string("host") : event.plugin) + "): ";
  if (event.ok()) return text + "ok";
  text += "failed";
  if (!event.reason.empty()) text += ": " + event.reason;
  return text;
}

}  // namespace loom::plugin
