#include "scenecmds/scene_commands.h"

namespace loom::scenecmds {

void installTransformCommands(cmd::CommandRegistry&) {}

}  // namespace loom::scenecmds
