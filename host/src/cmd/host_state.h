#pragma once
// The process-wide state of the command layer: the MEL interpreter, the command registry, the undo
// queue, the UI controls, option variables, the idle queue and the command log. There is one, made on
// first use; loom::resetHostState() replaces it with a fresh one (tests call it to start from scratch).

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cmd/command_log.h"
#include "cmd/command_registry.h"
#include "cmd/dialogs.h"
#include "cmd/undo_queue.h"
#include "mel/command_host.h"

namespace loom::cmd {

class Dispatcher;
class UiRegistry;

struct IdleCommand {
  std::string text;
  bool display = false;
};

class HostState {
 public:
  HostState();
  ~HostState();
  HostState(const HostState&) = delete;
  HostState& operator=(const HostState&) = delete;

  mel::Interpreter& interpreter() { return *interpreter_; }
  CommandRegistry& registry() { return registry_; }
  UndoQueue& undoQueue() { return *undoQueue_; }
  UiRegistry& ui() { return *ui_; }
  CommandLog& log() { return log_; }
  Dispatcher& dispatcher() { return *dispatcher_; }
  std::map<std::string, mel::Value>& optionVars() { return optionVars_; }
  std::deque<IdleCommand>& idleQueue() { return idleQueue_; }
  std::vector<DialogRecord>& dialogs() { return dialogs_; }
  std::deque<std::string>& dialogAnswers() { return dialogAnswers_; }

  // The result of each running command, innermost last; MPxCommand's result statics write the last one.
  std::vector<mel::Value>& results() { return results_; }

  // `quit` asks the program to end with an exit code; the program reads it after each text it runs.
  void requestQuit(int exitCode) { quitCode_ = exitCode; }
  bool quitRequested() const { return quitCode_ >= 0; }
  int quitCode() const { return quitCode_ < 0 ? 0 : quitCode_; }

 private:
  CommandRegistry registry_;
  CommandLog log_;
  std::map<std::string, mel::Value> optionVars_;
  std::deque<IdleCommand> idleQueue_;
  std::vector<DialogRecord> dialogs_;
  std::deque<std::string> dialogAnswers_;
  std::vector<mel::Value> results_;
  int quitCode_ = -1;
  // Destroyed before the registry: queued command objects and UI callbacks may still refer to it.
  std::unique_ptr<UiRegistry> ui_;
  std::unique_ptr<UndoQueue> undoQueue_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<mel::Interpreter> interpreter_;
};

// The running host's state, made on first use.
HostState& hostState();

// Installs the commands of one family into a registry. Families outside this file register an installer
// once (see registerCommandFamily); every fresh host state runs all of them.
using CommandFamilyInstaller = void (*)(CommandRegistry&);
void registerCommandFamily(CommandFamilyInstaller installer);

}  // namespace loom::cmd

namespace loom {
// Throws the whole host state away (undo queue, commands registered by plug-ins, controls, option
// variables, the interpreter's globals and procedures, the command log) and starts a fresh one with the
// host's own commands.
void resetHostState();
}  // namespace loom
