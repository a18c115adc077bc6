#pragma once
// The poly modelling command family: polyExtrudeFacet, polyBevel, polyMergeVertex, polyDelEdge,
// polySubdivideEdge, polyConnectComponents, polyCollapseEdge, polyAppendVertex, polyCreateFacet, polySmooth
// and polySelect. Each works on the components named after its flags, or else on the active selection, and
// (with construction history, the default) puts a node of its own above the mesh whose attributes rebuild
// the result on pull. Installed into every host state as a command family, as the scene commands are.

#include "cmd/command_registry.h"

namespace loom::polycmds {

// Registers the family with the command layer once; later calls do nothing. Returns true.
bool ensurePolyCommands();
void installPolyCommands(cmd::CommandRegistry& registry);

}  // namespace loom::polycmds
