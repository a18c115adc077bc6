#pragma once
// What a case reads back from the host: a MEL command's result as the type it answers with (a failed
// command fails the case with its text and the last error, and answers a value no command gives), and the
// error log. `undo` records the command for undo, as a user's command is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <maya/MDoubleArray.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "core/messages.h"

struct MelAnswers {
  static std::vector<std::string> errors() { return loom::messageTexts(loom::MessageKind::Error); }
  static std::string lastError() {
    const std::vector<std::string> all = errors();
    return all.empty() ? std::string() : all.back();
  }

  static int runInt(const std::string& text) {
    int value = -12345;
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value)) << text << ": " << lastError();
    return value;
  }
  static double runDouble(const std::string& text) {
    double value = -12345;
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value)) << text << ": " << lastError();
    return value;
  }
  static std::string runString(const std::string& text, bool undo = false) {
    MString value("<unset>");
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value, false, undo)) << text << ": " << lastError();
    return value.asChar();
  }
  static std::vector<std::string> runStrings(const std::string& text, bool undo = false) {
    MStringArray value;
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value, false, undo)) << text << ": " << lastError();
    std::vector<std::string> out;
    for (unsigned int i = 0; i < value.length(); ++i) out.push_back(value[i].asChar());
    return out;
  }
  static std::vector<int> runInts(const std::string& text) {
    MIntArray value;
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value)) << text << ": " << lastError();
    std::vector<int> out;
    for (unsigned int i = 0; i < value.length(); ++i) out.push_back(value[i]);
    return out;
  }
  static std::vector<double> runDoubles(const std::string& text) {
    MDoubleArray value;
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value)) << text << ": " << lastError();
    std::vector<double> out;
    for (unsigned int i = 0; i < value.length(); ++i) out.push_back(value[i]);
    return out;
  }
};
