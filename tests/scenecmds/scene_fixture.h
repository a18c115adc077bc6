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

class SceneCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::scenecmds::ensureSceneCommands();
    loom::resetHostState();
    MDistance::setUIUnit(MDistance::kCentimeters);
    loom::scenecmds::newScene();
    loom::setMessagesPrinted(false);
    loom::clearMessages();
  }
  void TearDown() override {
    MDistance::setUIUnit(MDistance::kCentimeters);
    // Undo records hold nodes; let them go now, while the node types they point to still exist (the
    // process's static state is torn down in no order that would guarantee it).
    loom::resetHostState();
    loom::dg::resetScene();
  }

  static bool run(const std::string& text, bool undo = true) {
    return bool(MGlobal::executeCommand(MString(text.c_str()), false, undo));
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
  static std::string runString(const std::string& text) {
    MString value("<unset>");
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value, false, true)) << text << ": " << lastError();
    return value.asChar();
  }
  static std::vector<std::string> runStrings(const std::string& text) {
    MStringArray value;
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value, false, true)) << text << ": " << lastError();
    std::vector<std::string> out;
    for (unsigned i = 0; i < value.length(); ++i) out.push_back(value[i].asChar());
    return out;
  }
  static std::vector<double> runDoubles(const std::string& text) {
    MDoubleArray value;
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value)) << text << ": " << lastError();
    std::vector<double> out;
    for (unsigned i = 0; i < value.length(); ++i) out.push_back(value[i]);
    return out;
  }
  static std::vector<int> runInts(const std::string& text) {
    MIntArray value;
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value)) << text << ": " << lastError();
    std::vector<int> out;
    for (unsigned i = 0; i < value.length(); ++i) out.push_back(value[i]);
    return out;
  }
  static bool exists(const std::string& name) { return runInt("objExists " + name) == 1; }
  static std::vector<std::string> errors() { return loom::messageTexts(loom::MessageKind::Error); }
  static std::string lastError() {
    const std::vector<std::string> all = errors();
    return all.empty() ? std::string() : all.back();
  }
  // The names of every node in the scene, in creation order: a cheap picture of the scene for "unchanged".
  static std::vector<std::string> nodeNames() {
    std::vector<std::string> names;
    for (const auto& n : loom::dg::Scene::get().nodes()) names.push_back(n->name);
    return names;
  }
};
