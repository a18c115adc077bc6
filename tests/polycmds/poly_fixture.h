#pragma once
// A new scene and a fresh host state with the poly commands for each test, with helpers to run MEL and to
// read meshes, history links and errors.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <maya/MDistance.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "cmd/host_state.h"
#include "core/messages.h"
#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "mesh/mesh.h"
#include "mesh/validity.h"
#include "polycmds/poly_commands.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_names.h"
#include "tests/common/fresh_scene.h"
#include "tests/common/mel_answers.h"

class PolyTest : public ::testing::Test, public MelAnswers {
 public:
  void SetUp() override {
    loom::scenecmds::ensureSceneCommands();
    loom::polycmds::ensurePolyCommands();
    freshScene();
  }
  void TearDown() override { releaseScene(); }

  static bool run(const std::string& text, bool undo = true) {
    return bool(MGlobal::executeCommand(MString(text.c_str()), false, undo));
  }
  // Read with undo recorded, as a user's command is: the cases undo the nodes they make.
  static std::vector<std::string> runStrings(const std::string& text) { return MelAnswers::runStrings(text, true); }
  static loom::dg::Node* node(const std::string& name) { return loom::scenecmds::findNode(name); }
  static std::shared_ptr<const loom::mesh::Mesh> meshOf(const std::string& name) {
    loom::dg::Node* n = node(name);
    loom::dg::Node* shape = n ? loom::scenecmds::shapeOf(*n, MFn::kMesh) : nullptr;
    return shape ? loom::dg::shapeOutputMesh(*shape) : nullptr;
  }
  static std::vector<loom::mesh::Vec3f> pointsOf(const std::string& name) {
    auto m = meshOf(name);
    return m ? m->points() : std::vector<loom::mesh::Vec3f>{};
  }
  // The name of the node feeding a plug's input, or "".
  static std::string sourceOf(const std::string& nodeName, const std::string& attr) {
    loom::dg::Node* n = node(nodeName);
    const loom::dg::Attribute* a = n ? n->findAttribute(attr) : nullptr;
    loom::dg::Connection* c = a ? loom::dg::inputConnection(*n, loom::dg::pathOf(a)) : nullptr;
    return c ? c->src->name : std::string();
  }
  static std::vector<std::string> nodeNames() {
    std::vector<std::string> names;
    for (const auto& n : loom::dg::Scene::get().nodes()) names.push_back(n->name);
    return names;
  }
  // The mesh's counts and the kernel's own consistency check, in one line for failure messages.
  static void expectCounts(const std::string& name, int vertices, int edges, int faces) {
    auto m = meshOf(name);
    ASSERT_TRUE(m) << name;
    EXPECT_EQ(m->numVertices(), vertices) << name;
    EXPECT_EQ(m->numEdges(), edges) << name;
    EXPECT_EQ(m->numFaces(), faces) << name;
    std::string why;
    EXPECT_TRUE(loom::mesh::validate(*m, &why)) << why;
  }
};
