#pragma once
// Each case starts with no plug-in loaded, no fault set, an empty registration and message log, a fresh
// host state and scene, the host in batch mode, and the test plug-ins' folder on the plug-in path.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "cmd/host_state.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "plugin/fault_switch.h"
#include "plugin/plugin_manager.h"
#include "plugin/registration_log.h"
#include "tests/common/mel_answers.h"

class PluginTest : public ::testing::Test, public MelAnswers {
 protected:
  void SetUp() override {
    loom::setMessagesPrinted(false);
    loom::dg::removeAllCallbacks();
    loom::plugin::clearRegistrationFaults();
    loom::plugin::unloadAllPlugins();
    loom::resetHostState();
    loom::dg::resetScene();
    loom::setApplicationState(loom::ApplicationState::Batch);
    loom::plugin::setPluginPath({LOOM_TEST_MODULE_DIR});
    loom::plugin::clearRegistrationLog();
    loom::clearMessages();
  }
  void TearDown() override {
    loom::dg::removeAllCallbacks();
    loom::plugin::clearRegistrationFaults();
    loom::plugin::unloadAllPlugins();
  }

  static std::string modulePath(const std::string& name) { return std::string(LOOM_TEST_MODULE_DIR) + "/" + name + ".so"; }
  // Whether the process has the library mapped now (without mapping it).
  static bool libraryOpen(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  }
  static int libraryCounter(const std::string& path, const char* name) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return -1;
    const int value = *static_cast<int*>(dlsym(handle, name));
    dlclose(handle);
    return value;
  }

  static bool run(const std::string& text) { return bool(MGlobal::executeCommand(MString(text.c_str()))); }
  static std::vector<std::string> warnings() { return loom::messageTexts(loom::MessageKind::Warning); }
  static bool anyContains(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts) {
      if (text.find(part) != std::string::npos) return true;
    }
    return false;
  }

  // "call name" for each logged registration, oldest first.
  static std::vector<std::string> loggedCalls() {
    std::vector<std::string> calls;
    for (const auto& event : loom::plugin::registrationLog()) calls.push_back(event.call + " " + event.name);
    return calls;
  }
};
