#pragma once
// Where MFnPlugin's context-command registrations go: the views' registry of context commands when the
// host has views (the context command and its tool command become MEL commands), else a stand-in that
// keeps the names, so that a taken name fails and an unknown one cannot be deregistered, and makes the
// tool command a MEL command.

#include <string>

#include <maya/MStatus.h>
#include <maya/MTypes.h>

namespace loom::plugin {

// Fails, registering nothing, for an empty name or creator, or a name (or tool name) that is taken.
MStatus addContextCommandEntry(const std::string& name, MCreatorFunction creator, const std::string& toolName,
                               MCreatorFunction toolCreator, MCreateSyntaxFunction toolSyntax);
// An empty `toolName` leaves the tool command alone. Fails for an unknown context command or a tool
// command that is not its.
MStatus removeContextCommandEntry(const std::string& name, const std::string& toolName);
bool contextCommandEntryExists(const std::string& name);

}  // namespace loom::plugin
