#include "scenecmds/scene_commands.h"

namespace loom::scenecmds {

void installPrimitiveCommands(cmd::CommandRegistry&) {}

}  // namespace loom::scenecmds
