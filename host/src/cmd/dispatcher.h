#pragma once
// Dispatch: how a call reaches a command. The interpreter hands each call over through CommandHost; the
// dispatcher checks the arguments against the command's schema, makes the command object, runs doIt() and
// then either queues the object for undo or destroys it (see MPxCommand.h for the life cycle).

#include <string>
#include <vector>

#include "cmd/command_registry.h"
#include "mel/command_host.h"

namespace loom::cmd {

class HostState;

class Dispatcher final : public mel::CommandHost {
 public:
  explicit Dispatcher(HostState& state) : state_(state) {}

  bool hasCommand(const std::string& name) const override;
  mel::CommandOutcome invoke(const std::string& name, const std::vector<mel::CommandArg>& args,
                             const mel::CallContext& context) override;

  // The call being dispatched, innermost; null outside any command.
  const mel::CallContext* currentContext() const { return contexts_.empty() ? nullptr : contexts_.back(); }
  // The name of the command being dispatched, innermost; empty outside any command.
  std::string currentCommand() const { return names_.empty() ? std::string() : *names_.back(); }

 private:
  HostState& state_;
  // Each call's own context and name, held by its caller for as long as the call runs.
  std::vector<const mel::CallContext*> contexts_;
  std::vector<const std::string*> names_;
};

// Messages of the host's commands: "<location>message", where the location is the script line of the
// call ("line 3: "), so that a host command's errors read "line 1: checkBox: Object 'x' not found.". Errors
// of a call made inside catchQuiet are not shown.
void reportError(const std::string& message);
void reportWarning(const std::string& message);

}  // namespace loom::cmd
