#pragma once
// The real plug-in loaded into the host as a user loads it. Each case starts with no plug-in loaded, no
// fault set, empty registration, message and dialog logs, a fresh host state and scene, the interface
// script on the script path, the host interactive (so the panels are built after the load), and the
// update check pointed at a closed loopback port. The tests link the plug-in library too, so they read its
// settings directly; the library then stays mapped across unloads, as it would in a host that keeps it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "cmd/dialogs.h"
#include "cmd/host_state.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "core/toolSettings.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "plugin/fault_switch.h"
#include "plugin/plugin_manager.h"
#include "plugin/registration_log.h"
#include "tests/common/mel_answers.h"

// One row of the plug-in's registration table as the host's registration log shows it.
struct TableRow {
  enum Kind { Command, Context, Node, Override, Ui };
  Kind kind;
  std::string name;    // command, context, node type, draw classification, UI creation procedure
  std::string detail;  // tool command; "id kind classification" of a node; registrant id; deletion procedure
  std::string registerFailure;
  std::string deregisterFailure;

  std::string registerCall() const {
    static const char* const calls[] = {"registerCommand", "registerContextCommand", "registerNode",
                                        "registerDrawOverrideCreator", "registerUI"};
    return calls[kind];
  }
  std::string deregisterCall() const {
    static const char* const calls[] = {"deregisterCommand", "deregisterContextCommand", "deregisterNode",
                                        "deregisterDrawOverrideCreator", ""};
    return calls[kind];
  }
  bool stopsLoadOnFailure() const { return kind != Context; }
};

// The whole table, in registration order. Rows whose classes are not built yet are simply not registered;
// the tests compare what is registered with this list filtered to it.
inline const std::vector<TableRow>& fullTable() {
  static const std::vector<TableRow> rows = {
      {TableRow::Command, "ktSelectCmd", "", "registerCommand", "deregisterCommand"},
      {TableRow::Command, "ktESmoothCmd", "", "registerCommand", "deregisterCommand"},
      {TableRow::Command, "ktMakePlanarCmd", "", "registerCommand", "deregisterCommand"},
      {TableRow::Command, "ktCircleVertsCmd", "", "registerCommand", "deregisterCommand"},
      {TableRow::Command, "ktStraightenCmd", "", "registerCommand", "deregisterCommand"},
      {TableRow::Command, "ktMergeVerts", "", "merge verts command failed to register", "deregisterCommand"},
      {TableRow::Context, "modelingContext", "modelingContextCmd", "modeling context failed to register",
       "deregisterContextCommand failed"},
      {TableRow::Command, "ktSetCommands", "", "set commands command failed to register", "deregisterCommand"},
      {TableRow::Node, "drawLocator", "0x112f8d locator drawdb/geometry/drawLocator", "error registering draw locator",
       "deregisterLocator"},
      {TableRow::Override, "drawdb/geometry/drawLocator", "drawLocatorNodePlugin", "registerDrawOverrideCreator",
       "deregisterDrawOverrideCreator"},
      {TableRow::Node, "pinLocator", "0x112f8e locator drawdb/geometry/pinLocator", "error registering pin locator",
       "deregisterLocator"},
      {TableRow::Override, "drawdb/geometry/pinLocator", "pinLocatorNodePlugin", "registerDrawOverrideCreator",
       "deregisterUVOverrideCreator"},
      {TableRow::Node, "uvEditNode", "0x112f8f dependNode", "uvEditNode failed to register", "deregisterLocator"},
      {TableRow::Node, "quadDrawLocator", "0x112f91 locator drawdb/geometry/quadDrawLocator",
       "quadDrawLocator failed to register", "deregisterLocator"},
      {TableRow::Override, "drawdb/geometry/quadDrawLocator", "quadDrawLocatorNodePlugin",
       "registerDrawOverrideCreator", "deregisterUVOverrideCreator"},
      {TableRow::Context, "quadDrawContext", "quadDrawContextCmd", "quadDraw context failed to register",
       "deregisterContextCommand failed"},
      {TableRow::Command, "ktSnapVertsToAxis", "", "snap verts to axis command failed to register",
       "deregisterCommand"},
      {TableRow::Command, "ktTransferTopology", "", "topology transfer command failed to register",
       "deregisterCommand"},
      {TableRow::Context, "uvSelectContext", "uvSelectContextCmd", "uv select context failed to register",
       "deregisterContextCommand failed"},
      {TableRow::Node, "uvSelectionLocator", "0x112f94 locator drawdb/geometry/uvLocator",
       "error uvSelectionLocator draw locator", "deregisterLocator"},
      {TableRow::Override, "drawdb/geometry/uvLocator", "uvLocatorNodePlugin", "registerDrawOverrideCreator",
       "deregisterUVOverrideCreator"},
      {TableRow::Command, "ktAutoUnwrap", "", "auto unwrap command failed to register", "deregisterCommand"},
      {TableRow::Command, "ktTransferVertexNormals", "", "transfer Vertex Normals command failed to register",
       "deregisterCommand"},
      {TableRow::Command, "ktLoadUvObjectForMarking", "", "load uv object for marking command failed to register",
       "deregisterCommand"},
      {TableRow::Command, "uvRatio", "", "uv ratio command failed to register", "deregisterCommand"},
      {TableRow::Command, "ktPinVertsCmd", "", "ktPinVertsCmd command failed to register", "deregisterCommand"},
      {TableRow::Command, "ktMarkUVInformation", "", "mark uv information command failed to register",
       "deregisterCommand"},
      {TableRow::Command, "ktBuildUVObject", "", "buildUVObjectCmd command failed to register", "deregisterCommand"},
      {TableRow::Context, "baseBrushContext", "baseBrushContextCmd", "move brush context failed to register",
       "baseBrushContext failed"},
      {TableRow::Context, "standardSculptBrushContext", "standardBrushContextCmd",
       "standard brush context failed to register", "standardSculptBrushContext failed"},
      {TableRow::Context, "tweakUvBrushContext", "tweakUvBrushContextCmd", "tweak uv brush context failed to register",
       "tweakUvBrushContext failed"},
      {TableRow::Context, "moveRotateScaleUVBrushContext", "moveRotateScaleUVBrushContextCmd",
       "tweak uv brush context failed to register", "tweakUvBrushContext failed"},
      {TableRow::Command, "ktTweakUVVerts", "", "ktTweakUVVertscommand failed to register", "ktTweakUVVerts failed"},
      {TableRow::Node, "ktModifyUvsNode", "0x112f9e dependNode", "ktModifyUvsNode failed to register",
       "deregisterNode"},
      {TableRow::Command, "scaleMoveSewCmd", "", "registerCommand", "deregisterCommand"},
      {TableRow::Command, "addUVNodeMessageCmd", "", "registerCommand", "deregisterCommand"},
      {TableRow::Command, "uvRatioCmd", "", "registerCommand", "deregisterCommand"},
      {TableRow::Command, "projectMeshOnMeshCmd", "", "registerCommand", "deregisterCommand"},
      {TableRow::Ui, "kt_loom_work_ui", "kt_loom_work_delete_UI", "registerUIScripts", ""},
  };
  return rows;
}

class PluginEntryTest : public ::testing::Test, public MelAnswers {
 protected:
  static constexpr const char* kPlugin = "Loom_works";
  // Nothing listens there, so the update check fails at once and shows its "no connection" dialog.
  static constexpr const char* kClosedPort = "http://127.0.0.1:9/version.txt";

  void SetUp() override {
    setenv("LOOM_UPDATE_URL", kClosedPort, 1);
    loom::setMessagesPrinted(false);
    loom::dg::removeAllCallbacks();
    loom::plugin::clearRegistrationFaults();
    loom::plugin::unloadAllPlugins();
    loom::resetHostState();
    loom::dg::resetScene();
    loom::setApplicationState(loom::ApplicationState::Interactive);
    loom::plugin::setPluginPath({std::filesystem::path(LOOM_WORKS_PATH).parent_path().string()});
    setScriptPath({std::string(LOOM_TEST_SOURCE_DIR) + "/scripts"});
    slideSurfacePath = MDagPath();
    loom::plugin::clearRegistrationLog();
    loom::cmd::clearDialogLog();
    loom::clearMessages();
  }
  void TearDown() override {
    loom::dg::removeAllCallbacks();
    loom::plugin::clearRegistrationFaults();
    loom::plugin::unloadAllPlugins();
    slideSurfacePath = MDagPath();
    // Nothing of the case is left for the process's exit to take apart.
    loom::resetHostState();
    loom::dg::resetScene();
  }

  static void setScriptPath(std::vector<std::string> directories) {
    loom::cmd::hostState().interpreter().setScriptPath(std::move(directories));
  }

  static bool run(const std::string& text) { return bool(MGlobal::executeCommand(MString(text.c_str()))); }
  static bool load() { return run(std::string("loadPlugin ") + kPlugin); }
  static bool unload() { return run(std::string("unloadPlugin ") + kPlugin); }
  static bool loaded() {
    const std::vector<std::string> names = loom::plugin::loadedPlugins();
    return std::find(names.begin(), names.end(), kPlugin) != names.end();
  }

  static std::vector<std::string> infos() { return loom::messageTexts(loom::MessageKind::Info); }
  static bool hasMessage(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // perror prints its text, a colon and the status's description.
  static bool hasPerror(const std::string& text) {
    for (const std::string& error : errors()) {
      if (error.rfind(text + ": ", 0) == 0) return true;
    }
    return false;
  }
  static int dialogsTitled(const std::string& title) {
    const auto& log = loom::cmd::dialogLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& d) { return d.title == title; }));
  }

  // The plug-in's logged registrations ("register..." or "deregister..." calls), oldest first.
  static std::vector<loom::plugin::RegistrationEvent> pluginEvents(const std::string& prefix) {
    std::vector<loom::plugin::RegistrationEvent> events;
    for (const auto& event : loom::plugin::registrationLog()) {
      if (event.plugin == kPlugin && event.call.rfind(prefix, 0) == 0) events.push_back(event);
    }
    return events;
  }
};
