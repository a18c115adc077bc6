#pragma once
// Each case starts from a fresh host state, scene and views in batch mode (no panel open) with the plug-in
// loaded as a user loads it, its update check pointed at a closed loopback port, and the active view 200 x
// 200 pixels looking down -z from (0, 0, 20). Meshes are built in code so that vertex ids and positions
// are known.

// windows.h comes first, as on Windows (the plug-in headers bring it).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPoint.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include "cmd/host_state.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "core/toolSettings.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "loom/platform/desktop.h"
#include "plugin/plugin_manager.h"
#include "scenecmds/scene_commands.h"
#include "tests/common/active_selection.h"
#include "tests/common/plugin_case.h"
#include "view/gl_recorder.h"
#include "view/renderer.h"
#include "view/views.h"

// An nx by ny grid of unit quads in the plane z = 0, facing +z, centred on the origin; vertex (i, j) is
// j * (nx + 1) + i.
inline MeshDesc gridDesc(int nx, int ny) {
  MeshDesc desc;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) desc.points.emplace_back(i - nx / 2.0, j - ny / 2.0, 0.0);
  const auto v = [nx](int i, int j) { return j * (nx + 1) + i; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) desc.faces.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)});
  return desc;
}

// A unit cube's eight corners about the origin: vertex i has x +0.5 when bit 0 is set, y bit 1, z bit 2.
inline MeshDesc cubeDesc() {
  MeshDesc desc;
  for (int i = 0; i < 8; ++i) desc.points.emplace_back(i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 0.5 : -0.5);
  desc.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  return desc;
}

class PinningTest : public PluginCase {
 protected:
  static constexpr int kSize = 200;

  void SetUp() override {
    setenv("LOOM_UPDATE_URL", "http://127.0.0.1:9/version.txt", 1);
    loom::setMessagesPrinted(std::getenv("LOOM_PRINT") != nullptr);
    loom::dg::removeAllCallbacks();
    // The plug-in's nodes go first: the host keeps a plug-in whose node types are in use.
    loom::view::resetViews();
    loom::dg::resetScene();
    loom::plugin::unloadAllPlugins();
    loom::scenecmds::ensureSceneCommands();
    loom::resetHostState();
    loom::view::resetViews();
    loom::platform::resetDesktop();
    loom::view::clearGlCalls();
    loom::scenecmds::newScene();
    loom::setApplicationState(loom::ApplicationState::Batch);
    pointHostAtPlugin();
    ASSERT_TRUE(MGlobal::executeCommand("loadPlugin Loom_works", false, false)) << lastError();
    ASSERT_TRUE(MGlobal::executeCommand("loomView -e -size 200 200", false, false));
    placeCamera();
    loom::clearMessages();
  }
  void TearDown() override {
    loom::dg::removeAllCallbacks();
    // The plug-in's nodes must be gone for it to unload: the views' draw overrides, the selection and the
    // undo queue hold them too.
    MGlobal::executeCommand("setToolTo selectSuperContext; select -cl; file -f -new", false, false);
    loom::view::resetRenderer();
    EXPECT_TRUE(MGlobal::executeCommand("unloadPlugin Loom_works", false, false)) << lastError();
    loom::plugin::unloadAllPlugins();
    loom::resetHostState();
    loom::view::resetViews();
  }

  static void placeCamera() {
    MDagPath camera;
    M3dView::active3dView().getCamera(camera);
    MFnCamera(camera).set(MPoint(0, 0, 20), MVector(0, 0, -1), MVector(0, 1, 0), 0.8, 1.0);
  }

  // Builds the mesh and answers its transform's name.
  static std::string makeMesh(const MeshDesc& desc, const char* name = nullptr) {
    const MObject transform = createMesh(desc);
    if (name) MFnDependencyNode(transform).setName(name);
    return MDagPath::getAPathTo(transform).partialPathName().asChar();
  }

  static void select(const std::string& items) { setUp("select -r " + items); }
  static std::string vtx(const std::string& mesh, const std::vector<int>& ids) {
    std::string items;
    for (int id : ids) items += mesh + ".vtx[" + std::to_string(id) + "] ";
    return items;
  }
  static int undoQueueLength() { return runInt("undoInfo -q"); }

  static MPlug pinnedPlug(const std::string& mesh) {
    MStatus status;
    MPlug plug = MFnDependencyNode(pathOf(mesh).node()).findPlug("ktPinnedVertexArray", true, &status);
    return status ? plug : MPlug();
  }
  static bool hasPins(const std::string& mesh) { return !pinnedPlug(mesh).isNull(); }
  // The stored pins; empty when the mesh has no pin attribute.
  static std::vector<int> pins(const std::string& mesh) {
    std::vector<int> ids;
    const MPlug plug = pinnedPlug(mesh);
    if (plug.isNull()) return ids;
    MObject data;
    if (!plug.getValue(data) || data.isNull()) return ids;
    MIntArray stored;
    MFnIntArrayData(data).copyTo(stored);
    for (unsigned int i = 0; i < stored.length(); ++i) ids.push_back(stored[i]);
    return ids;
  }
  static std::string shapeName(const std::string& mesh) { return pathOf(mesh).partialPathName().asChar(); }
  // Pins as a scene file gives them back: stored, with no locator to show them.
  static void storePins(const std::string& mesh, const std::vector<int>& ids) {
    setUp("addAttr -ln \"ktPinnedVertexArray\" -sn \"ktparr\" -dt \"Int32Array\" " + shapeName(mesh));
    setStoredIds(mesh, ids);
  }
  static void setStoredIds(const std::string& mesh, const std::vector<int>& ids) {
    std::string text = "setAttr " + shapeName(mesh) + ".ktparr -type Int32Array " + std::to_string(ids.size());
    for (int id : ids) text += " " + std::to_string(id);
    setUp(text);
  }
  // The pinLocator shapes in the scene, by name.
  static std::vector<std::string> pinLocators() { return runStrings("ls -type pinLocator"); }
  // The plug feeding `destination` ("node.attr"), as "node.attr", or "" when none does.
  static std::string sourceOf(const std::string& destination) {
    MSelectionList list;
    if (!list.add(MString(destination.c_str()))) return "<no " + destination + ">";
    MPlug plug;
    list.getPlug(0, plug);
    MPlugArray sources;
    plug.connectedTo(sources, true, false);
    return sources.length() ? std::string(sources[0].name().asChar()) : std::string();
  }

  static M3dView view() { return M3dView::active3dView(); }
  static void useRenderer(const char* renderer) {
    ASSERT_TRUE(MGlobal::executeCommand(MString("loomView -e -renderer ") + renderer));
  }
  // The colour the last draw left at a world point's pixel.
  struct Pixel3 {
    int r, g, b;
  };
  static Pixel3 colourAt(const MPoint& world) {
    short x = 0, y = 0;
    EXPECT_TRUE(view().worldToView(world, x, y));
    const loom::view::ViewState& state = loom::view::activeView();
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(state.drawnWidth) + x) * 4;
    return {state.color[i], state.color[i + 1], state.color[i + 2]};
  }
  static bool isPinGreen(const Pixel3& p) { return p.g > 200 && p.r < 60 && p.b < 60; }
};
