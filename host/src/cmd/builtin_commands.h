#pragma once
// The command families of this layer, each installed into every fresh host state.

#include "cmd/command_registry.h"

namespace loom::cmd {

void installUndoCommands(CommandRegistry& registry);    // undo, redo, undoInfo, flushUndo
void installHelpCommand(CommandRegistry& registry);     // help
void installUiCommands(CommandRegistry& registry);      // windows, layouts, controls, loomClick
void installDialogCommands(CommandRegistry& registry);  // confirmDialog, optionVar

}  // namespace loom::cmd
