#include "cmd/host_state.h"

#include "cmd/builtin_commands.h"
#include "cmd/dispatcher.h"
#include "cmd/ui_registry.h"
#include "api/selection_state.h"
#include "dg/command_hook.h"
#include "dg/scene.h"

#include <maya/MGlobal.h>
#include <maya/MString.h>

namespace loom::cmd {

namespace {

std::vector<CommandFamilyInstaller>& familyInstallers() {
  static std::vector<CommandFamilyInstaller> installers;
  return installers;
}

std::unique_ptr<HostState>& stateSlot() {
  static std::unique_ptr<HostState> state;
  return state;
}

}  // namespace

HostState::HostState()
    : ui_(std::make_unique<UiRegistry>()),
      undoQueue_(std::make_unique<UndoQueue>()),
      dispatcher_(std::make_unique<Dispatcher>(*this)),
      interpreter_(std::make_unique<mel::Interpreter>()) {
  interpreter_->setCommandHost(dispatcher_.get());
  installUndoCommands(registry_);
  installHelpCommand(registry_);
  installUiCommands(registry_);
  installDialogCommands(registry_);
  for (CommandFamilyInstaller install : familyInstallers()) install(registry_);
  // MDGModifier::commandToExecute runs its text here; the modifier's own undo does not reach it, so it is
  // not recorded on the undo queue either.
  dg::setCommandHook([](const std::string& command) {
    return MGlobal::executeCommand(MString(command.c_str()), false, false);
  });
}

HostState::~HostState() {
  // Queued commands and UI callbacks go before the interpreter and registry they may refer to.
  undoQueue_.reset();
  ui_.reset();
  interpreter_.reset();
}

HostState& hostState() {
  std::unique_ptr<HostState>& state = stateSlot();
  if (!state) state = std::make_unique<HostState>();
  return *state;
}

void registerCommandFamily(CommandFamilyInstaller installer) {
  familyInstallers().push_back(installer);
  // A state made before the family registered gets its commands too.
  if (stateSlot()) installer(stateSlot()->registry());
}

std::vector<std::string> CommandLog::texts() const {
  std::vector<std::string> result;
  result.reserve(entries_.size());
  for (const CommandLogEntry& entry : entries_) result.push_back(entry.text);
  return result;
}

CommandLog& commandLog() { return hostState().log(); }

}  // namespace loom::cmd

namespace loom {

void resetHostState() {
  std::unique_ptr<cmd::HostState>& state = cmd::stateSlot();
  state.reset();  // the old state goes entirely before the new one is made
  // A fresh start is a fresh scene and selection too: nodes left over would answer to names the next user
  // means for their own. The scene commands' newScene (cameras, default sets) sits above this layer and
  // stays the user's "file -new"; callbacks stay, since loaded plug-ins own theirs.
  dg::resetScene();
  api::resetSelectionState();
  state = std::make_unique<cmd::HostState>();
}

}  // namespace loom
