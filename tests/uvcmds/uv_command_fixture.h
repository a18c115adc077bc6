/*
 * A gtest fixture for the UV command suites that gives every test a fresh host state: SetUp makes
 * sure the scene and UV commands are registered, then opens a fresh scene. The static helpers run
 * MEL through MGlobal::executeCommand; run enables undo so each edit becomes a step that a test
 * can undo, while the string and number reads run with undo disabled. The mesh reads take UV set 0
 * of a shape's output mesh.
 */
#pragma once
// The fixture of the UV command suites: a fresh host state and scene per case, MEL run with undo on, and
// reads of meshes and attributes.
#include <gtest/gtest.h>

#include <maya/MDistance.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "cmd/host_state.h"
#include "core/messages.h"
#include "dg/mesh_shape.h"
#include "mesh/uv_shells.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_names.h"
#include "tests/common/fresh_scene.h"
#include "tests/common/mel_answers.h"
#include "uvcmds/uv_commands.h"

class UvCmdTest : public ::testing::Test, public MelAnswers {
 protected:
  void SetUp() override {
    loom::scenecmds::ensureSceneCommands();
    loom::uvcmds::ensureUvCommands();
    freshScene();
  }

  static bool run(const std::string& text) { return bool(MGlobal::executeCommand(MString(text.c_str()), false, true)); }
  static std::vector<std::string> strings(const std::string& text) {
    MStringArray result;
    MGlobal::executeCommand(MString(text.c_str()), result, false, false);
    std::vector<std::string> out;
    for (unsigned i = 0; i < result.length(); ++i) out.emplace_back(result[i].asChar());
    return out;
  }
  static double number(const std::string& text) {
    double result = -12345.0;
    MGlobal::executeCommand(MString(text.c_str()), result, false, false);
    return result;
  }
  // Returns null for an unknown name; us, vs and shells dereference that result, so they need the
  // node to exist and to have an output mesh.
  static std::shared_ptr<const loom::mesh::Mesh> meshOf(const std::string& name) {
    loom::dg::Node* node = loom::scenecmds::findNode(name);
    return node ? loom::dg::shapeOutputMesh(*node) : nullptr;
  }
  static std::vector<float> us(const std::string& name) { return meshOf(name)->uvSet(0).u; }
  static std::vector<float> vs(const std::string& name) { return meshOf(name)->uvSet(0).v; }
  static int shells(const std::string& name) { return loom::mesh::uvShells(*meshOf(name), 0).count; }
  static bool exists(const std::string& name) { return loom::scenecmds::findNode(name) != nullptr; }
};
