#pragma once
// The one registry of commands: the host's own (written in C++ in this layer or in others) and the
// plug-ins'. Each entry holds a way to make the command object and the command's schema, which dispatch
// checks calls against and `help` prints.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <maya/MPxCommand.h>
#include <maya/MSyntax.h>
#include <maya/MTypes.h>

namespace loom::cmd {

using CommandFactory = std::function<MPxCommand*()>;

struct CommandEntry {
  std::string name;
  // Shared, so that a call holds the factory it runs even if the command is deregistered meanwhile.
  std::shared_ptr<const CommandFactory> create;
  // Null for a command registered without a syntax: it gets its arguments unchecked.
  std::shared_ptr<const MSyntax> syntax;
  bool hostCommand = false;
};

class CommandRegistry {
 public:
  // Fails with kInvalidParameter for an empty name, an empty factory or a name already taken.
  MStatus add(const std::string& name, CommandFactory create, std::shared_ptr<MSyntax> syntax, bool hostCommand);
  // Fails with kNotFound for a name that is not registered.
  MStatus remove(const std::string& name);
  const CommandEntry* find(const std::string& name) const;
  std::vector<std::string> names() const;
  void clear() { entries_.clear(); }

 private:
  std::map<std::string, CommandEntry> entries_;
};

// The registration API of the running host, for the plug-in manager and for host code. A plug-in's
// creator returns its command object as void*; a null syntax function registers the command without a
// syntax. Deregistering a command flushes the undo queue, as unloading a plug-in does in the host: queued
// objects may belong to the library being unloaded.
MStatus registerCommand(const MString& name, MCreatorFunction creator, MCreateSyntaxFunction syntaxCreator = nullptr);
MStatus deregisterCommand(const MString& name);
bool commandExists(const MString& name);

}  // namespace loom::cmd
