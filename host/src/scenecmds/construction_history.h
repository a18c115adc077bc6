#pragma once
// The host's construction-history switch, "constructionHistory -toggle on|off" ("-q -toggle" reads it):
// whether a command that edits or makes a mesh gives it history when its own -constructionHistory flag
// does not say. On in a fresh host state. A mesh that has history keeps getting it whatever either says.

#include <maya/MArgDatabase.h>

#include "cmd/command_registry.h"

namespace loom::scenecmds {

bool constructionHistoryOn();

// -constructionHistory (-ch) as given, or else the switch.
bool historyWanted(const MArgDatabase& args);

void installHistoryCommands(cmd::CommandRegistry& registry);  // constructionHistory

}  // namespace loom::scenecmds
