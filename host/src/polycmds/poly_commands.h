#pragma once
// The poly modelling command family: polyExtrudeFacet, polyBevel, polyMergeVertex, polyDelEdge,
// polySubdivideEdge, polyConnectComponents, polyCollapseEdge, polyAppendVertex, polyCreateFacet, polySmooth
// and polySelect. Each works on the components named after its flags, or else on the active selection, and
// (with construction history, the default) puts a node of its own above the mesh whose attributes rebuild
// the result on pull. Installed into every host state as a command family, as the scene commands are.

#include <string>
#include <vector>

#include <maya/MSyntax.h>

#include "cmd/command_registry.h"
#include "cmd/host_command.h"
#include "polycmds/poly_operations.h"

namespace loom::polycmds {

// Registers the family with the command layer once; later calls do nothing. Returns true.
bool ensurePolyCommands();
void installPolyCommands(cmd::CommandRegistry& registry);

// One installer per command file.
void installModifierCommands(cmd::CommandRegistry& registry);  // polyExtrudeFacet, polyBevel, polySmooth...
void installAppendCommands(cmd::CommandRegistry& registry);    // polyAppendVertex, polyCreateFacet
void installSelectCommands(cmd::CommandRegistry& registry);    // polySelect

// Shared by the command files: the operation's flags and -ch, -n.
MSyntax opSyntax(const PolyOp& op);
// The parameters' values from the flags (or their defaults), as the node keeps them.
std::vector<double> flagValues(const cmd::HostCall& call, const PolyOp& op);
// -constructionHistory as given, or else the host's construction-history switch.
bool historyFlag(const cmd::HostCall& call);
// -name, checked; left as it is when the flag is not given.
MStatus nodeNameFlag(cmd::HostCall& call, std::string& name);

}  // namespace loom::polycmds
