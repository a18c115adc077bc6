#pragma once
// Running MEL text on behalf of the host: the one path that MGlobal::executeCommand, the idle queue and
// the UI controls' callbacks share, so that every run is logged with its flags.

#include <string>

#include "cmd/command_log.h"
#include "mel/command_host.h"

namespace loom::cmd {

// Logs the text, echoes it when `display` is set, runs it with undo recording as `undo` asks and, on
// success, stores the value of its last statement in `result` (when given). Returns false on failure.
// Text from the Prompt origin runs as typed at the prompt (mel::Interpreter::evaluatePrompt).
bool runMel(const std::string& text, bool display, bool undo, mel::Value* result,
            CommandLogEntry::Origin origin = CommandLogEntry::Origin::Execute);

// Runs the commands queued with executeCommandOnIdle, oldest first; commands queued while they run wait
// for the next call. Returns how many ran. The host's idle loop calls it.
std::size_t runIdleCommands();

}  // namespace loom::cmd
