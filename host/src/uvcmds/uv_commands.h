#pragma once
// The UV command family: polyEditUV, polyForceUV, polyAutoProjection, polyMapCut, polyMapSewMove,
// polyLayoutUV, unfold and their menu forms. Each works on the components named
// after its flags, or else on the active selection (a mesh named whole means all of its faces, edges or
// UVs), puts its edit into the mesh's history or into its geometry (see uv_history.h) and is undoable.
// Installed into every host state as a command family, as the scene commands are.

#include "cmd/command_registry.h"

namespace loom::uvcmds {

// Registers the family with the command layer once; later calls do nothing. Returns true.
bool ensureUvCommands();
void installUvCommands(cmd::CommandRegistry& registry);

}  // namespace loom::uvcmds
