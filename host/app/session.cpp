/*
 * Sets up a session for the command-line host and runs MEL in it. setUpSession fixes the
 * application state, the plug-in, script and icon paths, and opens the default scene. runCommand
 * and runScriptText run text through runMel and print any result. idle does the waiting-time work:
 * through the views' idle turn when view/idle.h exists, otherwise by firing timers, pumping
 * platform messages and running idle commands directly.
 */
#include "session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <maya/MGlobal.h>

#include "cmd/host_state.h"
#include "cmd/mel_runner.h"
#include "core/app_state.h"
#include "dg/callbacks.h"
#include "loom/platform/desktop.h"
#include "plugin/plugin_manager.h"
#include "scenecmds/scene_commands.h"

#if __has_include("view/idle.h")
#include "view/idle.h"
#define LOOMHOST_VIEW_IDLE 1
#endif

namespace loomhost {

namespace {

// Empty pieces are dropped, so "a::b" gives "a" and "b". A set but empty variable gives no
// folders.
std::vector<std::string> splitPath(const std::string& list) {
  std::vector<std::string> dirs;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    if (colon > start) dirs.push_back(list.substr(start, colon - start));
    start = colon + 1;
  }
  return dirs;
}

std::string joinPath(const std::vector<std::string>& dirs) {
  std::string list;
  for (const std::string& dir : dirs) list += (list.empty() ? "" : ":") + dir;
  return list;
}

// The given folders come first. A set variable replaces the fallback entirely; set to an empty
// string, it leaves no default folder at all.
std::vector<std::string> withDefault(std::vector<std::string> first, const char* variable, const std::string& fallback) {
  const char* env = std::getenv(variable);
  for (const std::string& dir : env ? splitPath(env) : std::vector<std::string>{fallback}) first.push_back(dir);
  return first;
}

double secondsSinceStart() {
  // The static is set on the first call, so the clock's zero is whenever secondsSinceStart is
  // first called.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void setUpSession(const Options& options) {
  // Called first only to start the timer clock at session start.
  secondsSinceStart();
  loom::setApplicationState(options.batch ? loom::ApplicationState::Batch : loom::ApplicationState::Interactive);

  std::vector<std::string> plugins = options.pluginPath;
  // The command line's folders go ahead of every folder the plug-in manager already holds.
  for (const std::string& dir : loom::plugin::pluginPath()) plugins.push_back(dir);  // environment or build tree
  loom::plugin::setPluginPath(plugins);

  const std::string scripts = std::string(LOOM_SOURCE_DIR) + "/scripts";
  loom::cmd::hostState().interpreter().setScriptPath(withDefault(options.scriptPath, "LOOM_SCRIPT_PATH", scripts));
  // Icons are looked up by name by whatever shows them; the folder list is handed on in the environment.
  setenv("LOOM_ICON_PATH", joinPath(withDefault({}, "LOOM_ICON_PATH", scripts + "/icons")).c_str(), 1);

  // A session starts in the default scene: its cameras, panels and shading group.
  loom::scenecmds::newScene();
}

// For an array the scalar is ignored: elements "a" and "b" give "a b", and an empty array gives
// "".
std::string resultText(const std::string& scalar, const std::vector<std::string>& elements, bool isArray) {
  if (!isArray) return scalar;
  std::string text;
  for (const std::string& element : elements) text += (text.empty() ? "" : " ") + element;
  return text;
}

namespace {

bool runAndShow(const std::string& text, loom::cmd::CommandLogEntry::Origin origin) {
  loom::mel::Value value;
  if (!loom::cmd::runMel(text, false, true, &value, origin)) return false;
  // Nothing is printed for a text with no value, or when the text asked to quit.
  if (!value.isNone() && !quitRequested()) {
    std::printf("// Result: %s //\n", resultText(value.asString(), value.asStringArray(), value.isArray()).c_str());
    // Flushed at once so that results keep their order relative to what goes to standard error.
    std::fflush(stdout);
  }
  return true;
}

}  // namespace

bool runCommand(const std::string& text) { return runAndShow(text, loom::cmd::CommandLogEntry::Origin::Prompt); }

bool runScriptText(const std::string& text) { return runAndShow(text, loom::cmd::CommandLogEntry::Origin::Execute); }

bool quitRequested() { return loom::cmd::hostState().quitRequested(); }
int quitCode() { return loom::cmd::hostState().quitCode(); }

// Goes through MGlobal::sourceFile, so unlike runCommand it prints no result.
bool runScript(const std::string& path) { return bool(MGlobal::sourceFile(path.c_str())); }

void idle() {
#ifdef LOOMHOST_VIEW_IDLE
  loom::view::runIdle();  // the views' idle turn: messages, idle commands and due timers on the host clock
#else
  // Timers are due against the session clock started in setUpSession.
  loom::dg::fireDueTimers(secondsSinceStart());
  loom::platform::pumpMessages();
  loom::cmd::runIdleCommands();
#endif
}

}  // namespace loomhost
