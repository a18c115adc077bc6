#pragma once
// The hook through which the graph runs MEL (MDGModifier::commandToExecute). The command layer installs
// it; until then a command runs as a no-op that succeeds.

#include <functional>
#include <string>

#include <maya/MStatus.h>

namespace loom::dg {

using CommandHook = std::function<MStatus(const std::string& command)>;
void setCommandHook(CommandHook hook);
MStatus runCommand(const std::string& command);

}  // namespace loom::dg
