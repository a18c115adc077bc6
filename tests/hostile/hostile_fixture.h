#pragma once
// A fresh host state and new scene for each case, with the scene, poly and UV commands installed; helpers
// to run MEL, read errors and picture the whole scene (its scene-file text) to tell that it is unchanged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <maya/MDistance.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>

#include "cmd/host_state.h"
#include "core/messages.h"
#include "dg/scene.h"
#include "polycmds/poly_commands.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_files.h"
#include "tests/common/fresh_scene.h"
#include "tests/common/mel_answers.h"
#include "uvcmds/uv_commands.h"

// A piece of text `times` over: the hostile inputs are mostly long runs of one piece.
inline std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class HostileTest : public ::testing::Test, public MelAnswers {
 protected:
  void SetUp() override {
    loom::scenecmds::ensureSceneCommands();
    loom::polycmds::ensurePolyCommands();
    loom::uvcmds::ensureUvCommands();
    freshScene();
  }
  void TearDown() override { releaseScene(); }

  static bool run(const std::string& text, bool undo = true) {
    return bool(MGlobal::executeCommand(MString(text.c_str()), false, undo));
  }
  static void mustRun(const std::string& text, bool undo = true) { ASSERT_TRUE(run(text, undo)) << text << ": " << lastError(); }
  static std::string scene() { return loom::scenecmds::sceneText(); }
};
