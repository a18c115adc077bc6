#pragma once
// A host session with the plug-in loaded as a user loads it, for the benchmarks that time the plug-in's
// commands and tools: a fresh host, the plug-in from this build (or from LOOM_PLUGIN_PATH, to run a
// benchmark against another build's plug-in), the interface scripts from the repository; MEL run as a
// user's command, and a named mesh's shape. The loom_bench_session target defines LOOM_WORKS_PATH (the
// plug-in's library) and LOOM_SOURCE_DIR (the repository) for it.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <maya/MDagPath.h>
#include <maya/MDistance.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

#include "cmd/host_state.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "dg/callbacks.h"
#include "plugin/plugin_manager.h"
#include "scenecmds/scene_commands.h"

namespace loom::bench {

// A fresh host state with no plug-in loaded and no callbacks left. The plug-in's update check, once it
// loads, reaches no network (a closed loopback port, and the host offline for a plug-in of another build
// that knows no such address); messages are printed when LOOM_PRINT is set.
inline void freshHost() {
  setenv("LOOM_UPDATE_URL", "http://127.0.0.1:9/version.txt", 1);
  setenv("LOOM_INTERNET", "offline", 1);
  loom::setMessagesPrinted(std::getenv("LOOM_PRINT") != nullptr);
  loom::dg::removeAllCallbacks();
  loom::plugin::unloadAllPlugins();
  loom::scenecmds::ensureSceneCommands();
  loom::resetHostState();
}

// Loads the plug-in by name, as a user does, from where the build put it unless LOOM_PLUGIN_PATH names
// another folder; the interface scripts come from the repository.
inline bool loadPlugin() {
  if (!std::getenv("LOOM_PLUGIN_PATH"))
    loom::plugin::setPluginPath({std::filesystem::path(LOOM_WORKS_PATH).parent_path().string()});
  loom::cmd::hostState().interpreter().setScriptPath({std::string(LOOM_SOURCE_DIR) + "/scripts"});
  return static_cast<bool>(MGlobal::executeCommand("loadPlugin Loom_works", false, false));
}

// A fresh host and new scene in batch mode (so no panel is open), centimetres as the unit, and the plug-in
// loaded. False when it could not be loaded.
inline bool startBatchSession() {
  freshHost();
  MDistance::setUIUnit(MDistance::kCentimeters);
  loom::scenecmds::newScene();
  loom::setApplicationState(loom::ApplicationState::Batch);
  return loadPlugin();
}

// A command run as a user's: recorded for undo.
inline bool run(const std::string& text) {
  return static_cast<bool>(MGlobal::executeCommand(MString(text.c_str()), false, true));
}

// The shape of the named mesh (or of the transform above it).
inline MDagPath pathOf(const std::string& name) {
  MSelectionList list;
  list.add(MString(name.c_str()));
  MDagPath path;
  list.getDagPath(0, path);
  path.extendToShape();
  return path;
}

}  // namespace loom::bench
