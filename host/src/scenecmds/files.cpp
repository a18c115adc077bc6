#include "scenecmds/scene_commands.h"

namespace loom::scenecmds {

void installFileCommands(cmd::CommandRegistry&) {}

}  // namespace loom::scenecmds
