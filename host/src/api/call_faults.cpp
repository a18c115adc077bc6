#include "api/call_faults.h"

#include <map>

namespace loom::api {
namespace {

// Per function, the calls still to come before the one that fails.
std::map<std::string, int>& faults() {
  static std::map<std::string, int> pending;
  return pending;
}

}  // namespace

void setCallFault(const std::string& function, int occurrence) {
  if (occurrence >= 1) faults()[function] = occurrence;
}

void clearCallFaults() { faults().clear(); }

bool callFails(const char* function) {
  if (faults().empty()) return false;
  const auto it = faults().find(function);
  if (it == faults().end()) return false;
  if (--it->second > 0) return false;
  faults().erase(it);
  return true;
}

}  // namespace loom::api
