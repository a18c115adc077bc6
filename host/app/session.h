#pragma once
// One run of the host: search paths, application state, running MEL and printing its result, and the
// idle work (timers, platform messages, commands queued for idle time).

#include <string>
#include <vector>

#include "options.h"

namespace loomhost {

// Sets the application state and the plug-in, script and icon paths. From the build tree the defaults are
// the build's plug-ins folder and the source tree's scripts/ and scripts/icons/; LOOM_PLUGIN_PATH,
// LOOM_SCRIPT_PATH and LOOM_ICON_PATH replace them, and the command line's folders come first.
void setUpSession(const Options& options);

// Runs MEL text as typed at the prompt (undo on; what it declares stays for the next text) and prints its
// value as "// Result: ... //" on standard output. False when it failed.
bool runCommand(const std::string& text);
// Runs MEL text as one script (piped input), printing its value likewise.
bool runScriptText(const std::string& text);
bool runScript(const std::string& path);

// Whether `quit` asked the program to end, and with which exit code.
bool quitRequested();
int quitCode();

// The value of a MEL result as the script editor prints it: array elements separated by blanks.
std::string resultText(const std::string& scalar, const std::vector<std::string>& elements, bool isArray);

// Fires due timers, delivers platform messages and runs the commands queued for idle time.
void idle();

}  // namespace loomhost
