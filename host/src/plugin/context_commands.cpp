/*
 * Backs the plug-in manager's context-command entries in one of two ways, chosen at build time.
 * With LOOM_PLUGIN_WITH_VIEW, the three functions forward to the views' context registry.
 * Otherwise a name-keyed map records each context command with its tool command's name. In that
 * case only the tool command becomes a command in the command registry; the context command lives
 * just in the map, which is enough to refuse duplicates and unknown removals.
 */
#include "plugin/context_commands.h"

#include <maya/MString.h>

#ifdef LOOM_PLUGIN_WITH_VIEW

#include "view/contexts.h"

namespace loom::plugin {

MStatus addContextCommandEntry(const std::string& name, MCreatorFunction creator, const std::string& toolName,
                               MCreatorFunction toolCreator, MCreateSyntaxFunction toolSyntax) {
  return view::registerContextCommand(name, creator, toolName, toolCreator, toolSyntax);
}

MStatus removeContextCommandEntry(const std::string& name, const std::string& toolName) {
  return view::deregisterContextCommand(name, toolName);
}

bool contextCommandEntryExists(const std::string& name) { return view::contextCommandExists(name); }

}  // namespace loom::plugin

#else

#include <map>

#include "cmd/command_registry.h"

namespace loom::plugin {

namespace {

struct Entry {
  std::string toolName;
};

std::map<std::string, Entry>& entries() {
  // Allocated and never freed, so the map outlives static destruction and stays usable from code
  // that runs at exit.
  static auto* map = new std::map<std::string, Entry>;
  return *map;
}

}  // namespace

MStatus addContextCommandEntry(const std::string& name, MCreatorFunction creator, const std::string& toolName,
                               MCreatorFunction toolCreator, MCreateSyntaxFunction toolSyntax) {
  // All checks run before anything is registered, so a failed add leaves both the map and the
  // command registry as they were. Registering the tool command is the last step that can fail.
  if (name.empty() || !creator || (!toolName.empty() && !toolCreator)) return MS::kInvalidParameter;
  // A name taken in either place is refused, including a context name that equals an existing
  // command.
  if (entries().count(name) || cmd::commandExists(name.c_str())) return MS::kInvalidParameter;
  if (!toolName.empty()) {
    if (toolName == name) return MS::kInvalidParameter;
    const MStatus status = cmd::registerCommand(toolName.c_str(), toolCreator, toolSyntax);
    if (!status) return status;
  }
  entries()[name] = Entry{toolName};
  return MS::kSuccess;
}

MStatus removeContextCommandEntry(const std::string& name, const std::string& toolName) {
  auto it = entries().find(name);
  if (it == entries().end()) return MS::kNotFound;
  // A non-empty tool name must match the stored one, so removing "myCtx" with tool "otherTool"
  // fails and keeps the entry.
  if (!toolName.empty() && toolName != it->second.toolName) return MS::kInvalidParameter;
  // A fresh host state may have lost the tool command already, which is fine.
  if (!toolName.empty() && cmd::commandExists(toolName.c_str())) cmd::deregisterCommand(toolName.c_str());
  // The entry is erased whether or not a tool command was removed. With an empty tool name, the
  // tool command stays registered.
  entries().erase(it);
  return MS::kSuccess;
}

bool contextCommandEntryExists(const std::string& name) { return entries().count(name) != 0; }

}  // namespace loom::plugin

#endif
