#pragma once
// A fresh host state and an empty message log for each test, with helpers to run MEL and read messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <maya/MGlobal.h>
#include <maya/MString.h>

#include "cmd/host_state.h"
#include "core/messages.h"

class CmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::resetHostState();
    loom::setMessagesPrinted(false);
    loom::clearMessages();
  }

  static bool run(const std::string& text, bool undo = false) {
    return bool(MGlobal::executeCommand(MString(text.c_str()), false, undo));
  }
  static int runInt(const std::string& text) {
    int value = -12345;
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value)) << text;
    return value;
  }
  static std::string runString(const std::string& text) {
    MString value("<unset>");
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value)) << text;
    return value.asChar();
  }
  static std::vector<std::string> errors() { return loom::messageTexts(loom::MessageKind::Error); }
  static std::string lastError() {
    const std::vector<std::string> all = errors();
    return all.empty() ? std::string() : all.back();
  }
};
