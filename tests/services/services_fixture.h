#pragma once
// A fresh scene (with its default nodes) and host state for each test, with helpers to run MEL, find
// shapes and read the message log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MDistance.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

#include "cmd/host_state.h"
#include "core/messages.h"
#include "dg/command_hook.h"
#include "scenecmds/scene_commands.h"
#include "tests/common/mel_answers.h"

class ServicesTest : public ::testing::Test, public MelAnswers {
 protected:
  void SetUp() override {
    loom::scenecmds::ensureSceneCommands();
    loom::resetHostState();
    MDistance::setUIUnit(MDistance::kCentimeters);
    loom::scenecmds::newScene();
    // Queued MEL of graph modifiers runs through this hook; the command layer does not install it yet.
    loom::dg::setCommandHook(
        [](const std::string& command) { return MGlobal::executeCommand(MString(command.c_str()), false, false); });
    loom::setMessagesPrinted(std::getenv("LOOM_PRINT") != nullptr);
    loom::clearMessages();
  }
  void TearDown() override { MDistance::setUIUnit(MDistance::kCentimeters); }

  static void run(const std::string& text) {
    ASSERT_TRUE(MGlobal::executeCommand(MString(text.c_str()), false, false)) << text << ": " << lastError();
  }
  static bool logged(const std::string& text) {
    for (const std::string& m : loom::messageTexts(loom::MessageKind::Error))
      if (m.find(text) != std::string::npos) return true;
    return false;
  }

  static MDagPath pathOf(const std::string& name) {
    MSelectionList list;
    EXPECT_TRUE(list.add(MString(name.c_str()))) << name;
    MDagPath path;
    list.getDagPath(0, path);
    return path;
  }
  static MObject nodeOf(const std::string& name) {
    MSelectionList list;
    EXPECT_TRUE(list.add(MString(name.c_str()))) << name;
    MObject node;
    list.getDependNode(0, node);
    return node;
  }
  static MPlug plugOf(const std::string& node, const std::string& attribute) {
    return MFnDependencyNode(nodeOf(node)).findPlug(attribute.c_str(), true);
  }

  // A one-item list of the mesh with a component of the given kind (all of them when ids is empty and
  // whole is set).
  static MSelectionList componentList(const MDagPath& mesh, MFn::Type kind, const std::vector<int>& ids) {
    MFnSingleIndexedComponent fn;
    MObject component = fn.create(kind);
    for (int id : ids) fn.addElement(id);
    MSelectionList list;
    list.add(mesh, component, false);
    return list;
  }
  // The ids of the first item's component, in its order.
  static std::vector<int> idsInOrder(const MSelectionList& list) {
    std::vector<int> ids;
    if (list.length() == 0) return ids;
    MDagPath path;
    MObject component;
    list.getDagPath(0, path, component);
    MFnSingleIndexedComponent fn(component);
    MIntArray elements;
    fn.getElements(elements);
    for (unsigned int i = 0; i < elements.length(); ++i) ids.push_back(elements[i]);
    return ids;
  }
  // The same, as a set.
  static std::set<int> idsOf(const MSelectionList& list) {
    const std::vector<int> ids = idsInOrder(list);
    return std::set<int>(ids.begin(), ids.end());
  }
  static std::vector<int> asVector(const MIntArray& array) {
    std::vector<int> ids;
    for (unsigned int i = 0; i < array.length(); ++i) ids.push_back(array[i]);
    return ids;
  }
  static std::set<int> asSet(const MIntArray& array) {
    const std::vector<int> ids = asVector(array);
    return std::set<int>(ids.begin(), ids.end());
  }
};
