#pragma once
// A fresh host state and an empty message log for each test, with helpers to run MEL and read messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <maya/MGlobal.h>
#include <maya/MString.h>

#include "cmd/host_state.h"
#include "core/messages.h"
#include "tests/common/mel_answers.h"

class CmdTest : public ::testing::Test, public MelAnswers {
 protected:
  void SetUp() override {
    loom::resetHostState();
    loom::setMessagesPrinted(false);
    loom::clearMessages();
  }

  static bool run(const std::string& text, bool undo = false) {
    return bool(MGlobal::executeCommand(MString(text.c_str()), false, undo));
  }
};
