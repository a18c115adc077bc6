#pragma once
// Host commands written in C++: a command is a function and a schema. The helper wraps the function in an
// MPxCommand, so that host commands share the plug-ins' dispatch, results and undo queue.
//
//   MSyntax syntax;
//   syntax.addFlag("v", "value", MSyntax::kLong);
//   registerHostCommand(registry, "myCmd", syntax, [](HostCall& call) {
//     int v = call.args().flagArgumentInt("v", 0);
//     ...change something...
//     call.setUndo([=] { ...put it back... }, [=] { ...do it again... });
//     call.setResult(v);
//     return MStatus(MS::kSuccess);
//   });

#include <functional>
#include <string>

#include <maya/MArgDatabase.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

#include "cmd/arg_parse.h"
#include "cmd/command_registry.h"
#include "mel/command_host.h"

namespace loom::cmd {

class HostCall {
 public:
  HostCall(const std::string& name, const MArgDatabase& args, const MArgList& rawArgs)
      : name_(name), args_(args), rawArgs_(rawArgs) {}

  const std::string& name() const { return name_; }
  const MArgDatabase& args() const { return args_; }
  const MArgList& rawArgs() const { return rawArgs_; }
  bool isQuery() const { return args_.isQuery(); }
  bool isEdit() const { return args_.isEdit(); }
  // The objects named after the flags, as written.
  const std::vector<std::string>& objects() const;

  void setResult(mel::Value value);

  // Posts "<name>: <message>" as an error and returns kFailure, for `return call.error("...");`.
  MStatus error(const std::string& message) const;
  void warning(const std::string& message) const;

  // Makes the call undoable: the undo queue runs `undo` and `redo`. A call that does not set them is not.
  void setUndo(std::function<void()> undo, std::function<void()> redo);
  bool undoable() const { return static_cast<bool>(undo_); }
  std::function<void()> takeUndo() { return std::move(undo_); }
  std::function<void()> takeRedo() { return std::move(redo_); }

 private:
  const std::string& name_;
  const MArgDatabase& args_;
  const MArgList& rawArgs_;
  std::function<void()> undo_;
  std::function<void()> redo_;
};

using HostCommandFunction = std::function<MStatus(HostCall&)>;

// Fails like CommandRegistry::add. The form without a registry registers into the running host's.
MStatus registerHostCommand(CommandRegistry& registry, const std::string& name, const MSyntax& syntax,
                            HostCommandFunction function);
MStatus registerHostCommand(const std::string& name, const MSyntax& syntax, HostCommandFunction function);

// Hands a host command object (one made by a factory registerHostCommand gave) the dispatcher's parse of
// its call, made against the registered syntax the command reads its arguments with, so that it does not
// parse them again. False, with nothing taken, for any other command.
bool handOverParse(MPxCommand& command, ParsedArgs& parsed);

// The syntax most UI-style host commands start from: string objects, query and edit modes.
MSyntax objectSyntax(unsigned int minObjects = 0, unsigned int maxObjects = 1);

}  // namespace loom::cmd
