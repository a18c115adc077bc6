/*
 * Keeps commands in a map ordered by name and offers the registration calls the running host uses.
 * add refuses a bad entry, writes the command's name into its schema and keeps the factory behind
 * a shared pointer. registerCommand wraps a plug-in's void* creator into such a factory.
 * deregisterCommand removes the entry, and it flushes the running host's undo queue only when the
 * entry existed.
 */
#include "cmd/command_registry.h"

#include "cmd/host_state.h"
#include "cmd/syntax_schema.h"

namespace loom::cmd {

MStatus CommandRegistry::add(const std::string& name, CommandFactory create, std::shared_ptr<MSyntax> syntax,
                             bool hostCommand) {
  // Every check comes before anything changes, so a refused add leaves the registry and the syntax
  // as they were.
  if (name.empty() || !create || entries_.count(name) != 0) return MS::kInvalidParameter;
  // The schema carries the name it was registered under, whatever the syntax function set.
  if (syntax) syntax->schema().commandName = name;
  CommandEntry entry;
  entry.name = name;
  entry.create = std::make_shared<const CommandFactory>(std::move(create));
  entry.syntax = std::move(syntax);
  entry.hostCommand = hostCommand;
  entries_.emplace(name, std::move(entry));
  return MS::kSuccess;
}

MStatus CommandRegistry::remove(const std::string& name) {
  // For a map, erase returns 0 or 1, so an unknown name gives kNotFound and nothing else changes.
  return entries_.erase(name) == 1 ? MS::kSuccess : MS::kNotFound;
}

const CommandEntry* CommandRegistry::find(const std::string& name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandRegistry::names() const {
  std::vector<std::string> result;
  result.reserve(entries_.size());
  // Map order, so the names come back sorted, and help returns them in that order.
  for (const auto& entry : entries_) result.push_back(entry.first);
  return result;
}

MStatus registerCommand(const MString& name, MCreatorFunction creator, MCreateSyntaxFunction syntaxCreator) {
  if (creator == nullptr) return MS::kInvalidParameter;
  std::shared_ptr<MSyntax> syntax;
  if (syntaxCreator != nullptr) syntax = std::make_shared<MSyntax>(syntaxCreator());
  // A plug-in command class derives from MPxCommand alone, so its object is an MPxCommand at the same address.
  CommandFactory create = [creator] { return static_cast<MPxCommand*>(creator()); };
  return hostState().registry().add(name.asChar(), std::move(create), std::move(syntax), false);
}

MStatus deregisterCommand(const MString& name) {
  HostState& state = hostState();
  const MStatus status = state.registry().remove(name.asChar());
  // Queued command objects may live in the library that is about to be unloaded; none may outlive it.
  if (status) state.undoQueue().flush();
  return status;
}

bool commandExists(const MString& name) { return hostState().registry().find(name.asChar()) != nullptr; }

}  // namespace loom::cmd
