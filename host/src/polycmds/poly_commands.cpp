#include "polycmds/poly_commands.h"

#include "cmd/host_state.h"
#include "polycmds/poly_nodes.h"

namespace loom::polycmds {

void installPolyCommands(cmd::CommandRegistry& registry) {
  registerPolyNodeTypes();
  installModifierCommands(registry);
  installAppendCommands(registry);
  installSelectCommands(registry);
}

bool ensurePolyCommands() {
  static const bool registered = (cmd::registerCommandFamily(installPolyCommands), true);
  return registered;
}

namespace {
// Linked into the shared host library whole, this registers the family there without anyone calling it.
const bool registeredAtLoad = ensurePolyCommands();
}  // namespace

}  // namespace loom::polycmds
