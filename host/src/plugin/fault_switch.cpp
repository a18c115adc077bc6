/*
 * Keeps the fault list, a process-wide vector of (call, name) pairs. It is filled once from
 * LOOM_FAIL_REGISTRATION on first use, then changed by the set and clear functions. faultSet
 * answers whether a given call for given names should fail. A fault's call is either one specific
 * call or a whole direction, register or deregister.
 */
#include "plugin/fault_switch.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/messages.h"

namespace loom::plugin {

namespace {

// Accepted call names: the two directions and each individual call. Parsing rejects anything else.
const char* const kCalls[] = {"register",
                              "deregister",
                              "registerCommand",
                              "deregisterCommand",
                              "registerContextCommand",
                              "deregisterContextCommand",
                              "registerNode",
                              "deregisterNode",
                              "registerDrawOverrideCreator",
                              "deregisterDrawOverrideCreator",
                              "registerUI",
                              "deregisterUI"};

bool knownCall(const std::string& call) {
  return std::find(std::begin(kCalls), std::end(kCalls), call) != std::end(kCalls);
}

using Fault = std::pair<std::string, std::string>;  // call, name

// Splits at the first colon, so in "registerNode:a:b" the name is "a:b". It fails when there is no
// colon, an unknown call, or an empty name such as "registerNode:".
bool parseItem(const std::string& item, Fault& fault) {
  const std::size_t colon = item.find(':');
  if (colon == std::string::npos) return false;
  fault = {item.substr(0, colon), item.substr(colon + 1)};
  return knownCall(fault.first) && !fault.second.empty();
}

// Calls `use` with each non-empty item of a comma-separated list.
template <typename Use>
void forEachItem(const std::string& list, Use use) {
  // Empty items are skipped. For "a,,b": start 0 finds comma 1 and uses "a"; start 2 finds comma 2
  // and skips; start 3 gets comma 4 (list end) and uses "b"; start 5 ends the loop. An empty list
  // yields nothing.
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    if (comma > start) use(list.substr(start, comma - start));
    start = comma + 1;
  }
}

std::vector<Fault>& faults() {
  // Allocated once and never freed. Here a malformed item is warned about and skipped while the
  // others still apply, unlike in setRegistrationFaults.
  static auto* list = [] {
    auto* made = new std::vector<Fault>;
    // Read once, on first use, so that a host started with it fails from its first registration.
    if (const char* text = std::getenv("LOOM_FAIL_REGISTRATION")) {
      forEachItem(text, [&](const std::string& item) {
        Fault fault;
        if (parseItem(item, fault)) {
          made->push_back(std::move(fault));
        } else {
          postMessage(MessageKind::Warning, "LOOM_FAIL_REGISTRATION: ignored \"" + item +
                                                "\" (expected call:name, such as registerCommand:myCmd)");
        }
      });
    }
    return made;
  }();
  return *list;
}

}  // namespace

MStatus setRegistrationFault(const std::string& call, const std::string& name) {
  if (!knownCall(call) || name.empty()) return MS::kInvalidParameter;
  Fault fault{call, name};
  std::vector<Fault>& list = faults();
  // Duplicates are dropped, so setting the same fault twice keeps one entry, and
  // registrationFaults lists it once.
  if (std::find(list.begin(), list.end(), fault) == list.end()) list.push_back(std::move(fault));
  return MS::kSuccess;
}

MStatus setRegistrationFaults(const std::string& list, std::string* error) {
  std::vector<Fault> parsed;
  bool ok = true;
  // The whole list is parsed before anything is set, so one bad item leaves the faults unchanged.
  // Once ok is false, later items are skipped, so error names the first bad item.
  forEachItem(list, [&](const std::string& item) {
    Fault fault;
    if (!ok) return;
    if (!parseItem(item, fault)) {
      if (error) *error = "\"" + item + "\" is not call:name with a known call (such as registerCommand:myCmd)";
      ok = false;
      return;
    }
    parsed.push_back(std::move(fault));
  });
  if (!ok) return MS::kInvalidParameter;
  // Each item goes through setRegistrationFault, which drops duplicates.
  for (const Fault& fault : parsed) setRegistrationFault(fault.first, fault.second);
  return MS::kSuccess;
}

void clearRegistrationFaults() { faults().clear(); }

std::vector<std::string> registrationFaults() {
  std::vector<std::string> texts;
  for (const Fault& fault : faults()) texts.push_back(fault.first + ":" + fault.second);
  return texts;
}

bool faultSet(const std::string& call, const std::vector<std::string>& names) {
  // A call starting with "deregister" belongs to the deregister direction, and any other call to
  // register. For "deregisterNode", a fault stored as "deregisterNode" or "deregister" matches,
  // but "register" does not.
  const std::string direction = call.rfind("deregister", 0) == 0 ? "deregister" : "register";
  for (const Fault& fault : faults()) {
    if (fault.first != call && fault.first != direction) continue;
    // A fault's name matching any one of names is enough.
    if (std::find(names.begin(), names.end(), fault.second) != names.end()) return true;
  }
  return false;
}

}  // namespace loom::plugin
