#pragma once
// A new scene (with its default nodes) and a fresh host state for each test, with helpers to run MEL and
// read results and errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MDistance.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>

#include "cmd/host_state.h"
#include "core/messages.h"
#include "dg/scene.h"
#include "scenecmds/scene_commands.h"
#include "tests/common/fresh_scene.h"
#include "tests/common/mel_answers.h"

class SceneCmdTest : public ::testing::Test, public MelAnswers {
 protected:
  void SetUp() override {
    loom::scenecmds::ensureSceneCommands();
    freshScene();
  }
  void TearDown() override { releaseScene(); }

  static bool run(const std::string& text, bool undo = true) {
    return bool(MGlobal::executeCommand(MString(text.c_str()), false, undo));
  }
  // Strings read with undo recorded, as a user's command is: the cases undo the nodes they make.
  static std::string runString(const std::string& text) { return MelAnswers::runString(text, true); }
  static std::vector<std::string> runStrings(const std::string& text) { return MelAnswers::runStrings(text, true); }
  static bool exists(const std::string& name) { return runInt("objExists " + name) == 1; }
  // The names of every node in the scene, in creation order: a cheap picture of the scene for "unchanged".
  static std::vector<std::string> nodeNames() {
    std::vector<std::string> names;
    for (const auto& n : loom::dg::Scene::get().nodes()) names.push_back(n->name);
    return names;
  }
};
