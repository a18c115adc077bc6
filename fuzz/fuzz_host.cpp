/*
 * Sets the host up for the fuzzers and checks what they leave behind. start configures the process
 * once, and fresh then gives each input a new host state and scene with the file, plug-in loading,
 * plug-in unloading and snapshot commands deregistered. run executes MEL and drops its messages.
 * checkMeshes validates every live mesh shape and reports the first bad one through fail, which
 * aborts so that the fuzzer records the input.
 */
#include "fuzz_host.h"

#include <cstdio>
#include <cstdlib>

#include <maya/MGlobal.h>
#include <maya/MString.h>

#include "cmd/command_registry.h"
#include "cmd/host_state.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "mesh/validity.h"
#include "plugin/plugin_manager.h"
#include "polycmds/poly_commands.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_files.h"
#include "uvcmds/uv_commands.h"

namespace fuzzhost {

void start() {
  // The third argument replaces any value already in the environment, so both variables hold these
  // values before any code reads them.
  setenv("LOOM_INTERNET", "offline", 1);
  setenv("LOOM_UPDATE_URL", "http://127.0.0.1:9/", 1);
  loom::setMessagesPrinted(std::getenv("LOOM_PRINT") != nullptr);
  loom::setApplicationState(loom::ApplicationState::Batch);
  loom::plugin::setPluginPath({LOOM_FUZZ_PLUGIN_DIR});
  loom::scenecmds::ensureSceneCommands();
  loom::polycmds::ensurePolyCommands();
  loom::uvcmds::ensureUvCommands();
}

void fresh() {
  loom::resetHostState();
  loom::scenecmds::newScene();
  for (const char* name : {"file", "loadPlugin", "unloadPlugin", "loomSnapshot"})
    loom::cmd::deregisterCommand(MString(name));
  // Every text run after this is cut off after this many statements, so an endless loop in an
  // input ends instead of hanging the fuzzer.
  loom::cmd::hostState().interpreter().setStepBudget(20000);
  // Only the project's own scripts: the plug-in sources its interface from there as it loads.
  loom::cmd::hostState().interpreter().setScriptPath({LOOM_FUZZ_SCRIPT_DIR});
  loom::clearMessages();
}

bool loadPlugin() { return bool(loom::plugin::loadPlugin("Loom_works", nullptr, true)); }

bool run(const std::string& text, bool undo) {
  // Per MGlobal::executeCommand, the false turns off echoing the command, and `undo` decides
  // whether it goes on the undo queue.
  const bool ok = bool(MGlobal::executeCommand(MString(text.c_str()), false, undo));
  // Messages are cleared after every run so that they do not pile up over a long sequence of
  // inputs.
  loom::clearMessages();
  return ok;
}

std::string sceneState() { return loom::scenecmds::sceneText(); }

void checkMeshes(const char* when) {
  for (const loom::dg::NodePtr& node : loom::dg::Scene::get().nodes()) {
    if (!node->alive || !node->hasFn(MFn::kMesh)) continue;
    const auto mesh = loom::dg::shapeOutputMesh(*node);
    std::string why;
    // A mesh shape with no output mesh is passed over; only a mesh that exists and fails
    // validation aborts.
    if (mesh && !loom::mesh::validate(*mesh, &why)) fail(node->name + " is not a valid mesh " + when + ": " + why);
  }
}

void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzzhost
