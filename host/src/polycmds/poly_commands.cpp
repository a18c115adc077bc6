#include "polycmds/poly_commands.h"

#include "cmd/host_state.h"

namespace loom::polycmds {

void installPolyCommands(cmd::CommandRegistry& registry) { (void)registry; }

bool ensurePolyCommands() {
  static const bool registered = (cmd::registerCommandFamily(installPolyCommands), true);
  return registered;
}

namespace {
// Linked into the shared host library whole, this registers the family there without anyone calling it.
const bool registeredAtLoad = ensurePolyCommands();
}  // namespace

}  // namespace loom::polycmds
