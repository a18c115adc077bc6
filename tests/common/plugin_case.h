#pragma once
// What the suites that load the plug-in share: the host pointed at the plug-in and the interface scripts, a
// fresh batch session with the plug-in loaded as a user loads it, MEL run as a user's command or as a
// case's set-up, the error log, a named mesh's shape, a table row's case name, and meshes built in code.
// A suite that includes it defines LOOM_WORKS_PATH (the plug-in's library) and LOOM_TEST_SOURCE_DIR (the
// repository).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
#include "tests/common/mel_answers.h"
#include "tests/common/mesh_desc.h"

// Names a parameterised case after its table row.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& row) {
  return row.param.name;
}

class PluginCase : public ::testing::Test, public MelAnswers {
 public:
  // The host finds the plug-in where the build put it, and the interface scripts in the repository.
  static void pointHostAtPlugin() {
    loom::plugin::setPluginPath({std::filesystem::path(LOOM_WORKS_PATH).parent_path().string()});
    loom::cmd::hostState().interpreter().setScriptPath({std::string(LOOM_TEST_SOURCE_DIR) + "/scripts"});
  }

  // A fresh host state with no plug-in loaded and no callbacks left; the plug-in's update check, once it
  // loads, goes to a closed loopback port, and messages are printed when LOOM_PRINT is set.
  static void freshHost() {
    setenv("LOOM_UPDATE_URL", "http://127.0.0.1:9/version.txt", 1);
    loom::setMessagesPrinted(std::getenv("LOOM_PRINT") != nullptr);
    loom::dg::removeAllCallbacks();
    loom::plugin::unloadAllPlugins();
    loom::scenecmds::ensureSceneCommands();
    loom::resetHostState();
  }

  // A fresh host and new scene in batch mode (so no panel is open), centimetres as the unit, and the
  // plug-in loaded as a user loads it.
  static void startBatchSession() {
    freshHost();
    MDistance::setUIUnit(MDistance::kCentimeters);
    loom::scenecmds::newScene();
    loom::setApplicationState(loom::ApplicationState::Batch);
    pointHostAtPlugin();
    ASSERT_TRUE(MGlobal::executeCommand("loadPlugin Loom_works", false, false)) << lastError();
    loom::clearMessages();
  }

  // Commands run with undo recording on, as a user's are; scene set-up runs with it off so that an undo
  // in a test reaches the command under test.
  static bool run(const std::string& text) { return bool(MGlobal::executeCommand(MString(text.c_str()), false, true)); }
  static void mustRun(const std::string& text) { ASSERT_TRUE(run(text)) << text << ": " << lastError(); }
  static void setUp(const std::string& text) {
    ASSERT_TRUE(MGlobal::executeCommand(MString(text.c_str()), false, false)) << text << ": " << lastError();
  }

  // The shape of the named mesh (or of the transform above it).
  static MDagPath pathOf(const std::string& name) {
    MSelectionList list;
    EXPECT_TRUE(list.add(MString(name.c_str()))) << name;
    MDagPath path;
    list.getDagPath(0, path);
    path.extendToShape();
    return path;
  }
};
