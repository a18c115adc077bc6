#pragma once
// The modelling context as a user drives it: the plug-in loaded into an interactive host (so the model
// panels and the main window exist), a new scene whose active view is 200 x 200 pixels looking down -z from
// (0, 0, 20), meshes built in code and hilited in component mode with nothing selected, the context made by
// its command and made current with setToolTo, and mouse events sent as a script sends them (loomMouse).
// The suite links the plug-in library as well, to reach its settings and the context's members.

// windows.h comes first, as on Windows (the plug-in headers bring it).
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include "cmd/host_state.h"
#include "core/app_state.h"
#include "core/drawLocator.h"
#include "core/messages.h"
#include "core/toolSettings.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "loom/platform/desktop.h"
#include "meshtools/modelingContext.h"
#include "plugin/plugin_manager.h"
#include "scenecmds/scene_commands.h"
#include "tests/common/plugin_case.h"
#include "view/contexts.h"
#include "view/idle.h"
#include "view/views.h"

// An n by n grid of unit quads in the plane z = 0 facing the camera, centred on the origin: vertex (i, j) is
// j * (n + 1) + i at (i - n/2, j - n/2, 0).
inline MeshDesc gridDesc(int n) {
  MeshDesc desc;
  const double half = n / 2.0;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) desc.points.emplace_back(i - half, j - half, 0.0);
  const auto v = [n](int i, int j) { return j * (n + 1) + i; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) desc.faces.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)});
  return desc;
}

class ToolContextTest : public PluginCase {
 protected:
  static constexpr int kSize = 200;

  void SetUp() override {
    freshHost();
    loom::view::resetViews();
    loom::view::resetHostClock();
    loom::setApplicationState(loom::ApplicationState::Interactive);
    pointHostAtPlugin();
    slideSurfacePath = MDagPath();
    ASSERT_TRUE(MGlobal::executeCommand("loadPlugin Loom_works", false, false)) << lastError();
    setUp("loomView -e -size 200 200");
    freshScene();
    loom::clearMessages();
  }
  // A new scene with the test's camera and the settings of a plain stroke: no mirror, the hit's own
  // vertices at full weight. For the next row of a table.
  void freshScene() {
    if (!contextName.empty()) setUp("setToolTo selectSuperContext");
    loom::scenecmds::newScene();
    MFnCamera(camera()).set(MPoint(0, 0, 20), MVector(0, 0, -1), MVector(0, 1, 0), 0.8, 1.0);
    toolSettings = toolSettingValues();
    toolSettings.mirror = false;
    toolSettings.brushRadius = 0.0;
  }
  void TearDown() override {
    if (!contextName.empty()) MGlobal::executeCommand("setToolTo selectSuperContext", false, false);
    // A tool's node left in the scene (the quad draw tool's stays) would keep the plug-in from unloading.
    loom::scenecmds::newScene();
    loom::dg::removeAllCallbacks();
    loom::plugin::unloadAllPlugins();
    slideSurfacePath = MDagPath();
    loom::resetHostState();
    loom::dg::resetScene();
  }

  static int queryInt(const std::string& text) {
    int value = -12345;
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value, false, false)) << text;
    return value;
  }
  static std::vector<std::string> queryStrings(const std::string& text) {
    MStringArray value;
    EXPECT_TRUE(MGlobal::executeCommand(MString(text.c_str()), value, false, false)) << text;
    std::vector<std::string> out;
    for (unsigned i = 0; i < value.length(); ++i) out.push_back(value[i].asChar());
    return out;
  }

  // --- Scene --------------------------------------------------------------------------------------------
  static MDagPath camera() {
    MDagPath path;
    M3dView::active3dView().getCamera(path);
    return path;
  }
  // Builds the mesh under a transform of that name and answers its shape's path.
  static MDagPath makeMesh(const MeshDesc& desc, const std::string& name) {
    const MObject transform = createMesh(desc);
    MFnDependencyNode(transform).setName(name.c_str());
    MDagPath path = MDagPath::getAPathTo(transform);
    path.extendToShape();
    return path;
  }
  // The mesh hilited in vertex component mode, nothing selected: how a stroke finds it.
  static void hiliteForStrokes(const std::string& transform) {
    setUp("doMenuComponentSelection(\"" + transform + "\", \"vertex\")");
    setUp("select -cl");
  }
  // Pins the vertices: the pin attribute counts only while it is connected, as a pin node connects it.
  static void pin(const MDagPath& mesh, const std::vector<int>& ids) {
    const std::string shape = mesh.fullPathName().asChar();
    setUp("polyPlane -n pinSource");
    for (const std::string& node : {std::string("pinSourceShape"), shape})
      setUp("addAttr -ln ktPinnedVertexArray -sn ktparr -dt Int32Array " + node);
    std::string list = std::to_string(ids.size());
    for (int id : ids) list += " " + std::to_string(id);
    setUp("setAttr pinSourceShape.ktparr -type Int32Array " + list);
    setUp("connectAttr pinSourceShape.ktparr " + shape + ".ktparr");
    setUp("select -cl");  // the new plane was selected, and strokes start on an empty selection
  }
  static MPointArray worldPoints(const MDagPath& mesh) {
    MPointArray points;
    MFnMesh(mesh).getPoints(points, MSpace::kWorld);
    return points;
  }
  static MFloatPointArray storedPoints(const MDagPath& mesh) {
    MFloatPointArray points;
    MFnMesh(mesh).getPoints(points, MSpace::kObject);
    return points;
  }
  static void expectSameBits(const MFloatPointArray& actual, const MFloatPointArray& expected, const char* what) {
    ASSERT_EQ(actual.length(), expected.length()) << what;
    for (unsigned i = 0; i < actual.length(); ++i) {
      EXPECT_EQ(actual[i].x, expected[i].x) << what << " vertex " << i;
      EXPECT_EQ(actual[i].y, expected[i].y) << what << " vertex " << i;
      EXPECT_EQ(actual[i].z, expected[i].z) << what << " vertex " << i;
    }
  }
  static int feedbackNodeCount() {
    int count = 0;
    for (const std::string& name : queryStrings("ls -type drawLocator")) {
      (void)name;
      ++count;
    }
    return count;
  }

  // --- The context --------------------------------------------------------------------------------------
  modelingContext* activate() { return activateContext<modelingContext>("modelingContext"); }
  // A context of the kind the context command makes, made current.
  template <class Context>
  Context* activateContext(const std::string& command) {
    MString name;
    EXPECT_TRUE(MGlobal::executeCommand(MString(command.c_str()), name, false, false)) << lastError();
    contextName = name.asChar();
    setUp("setToolTo " + contextName);
    auto* context = dynamic_cast<Context*>(loom::view::findContext(contextName));
    EXPECT_NE(context, nullptr);
    return context;
  }
  static void deactivate() { setUp("setToolTo selectSuperContext"); }

  // --- Mouse --------------------------------------------------------------------------------------------
  struct Pixel {
    short x = 0;
    short y = 0;
  };
  static Pixel pixelOf(const MPoint& world) {
    Pixel p;
    EXPECT_TRUE(M3dView::active3dView().worldToView(world, p.x, p.y));
    return p;
  }
  enum Keys { kNone = 0, kShift = 1, kCtrl = 2, kShiftCtrl = 3 };
  static void mouse(const char* action, Pixel at, Keys keys, const char* button = "left") {
    std::string text = std::string("loomMouse -") + action + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
                       " -button " + button;
    if (keys & kShift) text += " -shift";
    if (keys & kCtrl) text += " -control";
    setUp(text);
  }
  // Press, drags through the pixels, release at the last: one gesture.
  static void gesture(Keys keys, Pixel press, const std::vector<Pixel>& drags, const char* button = "left") {
    mouse("press", press, keys, button);
    for (const Pixel& p : drags) mouse("drag", p, keys, button);
    mouse("release", drags.empty() ? press : drags.back(), keys, button);
  }
  static Pixel offset(Pixel p, int dx, int dy) {
    return Pixel{static_cast<short>(p.x + dx), static_cast<short>(p.y + dy)};
  }
  // Fires the context's hover timer with the screen cursor on the pixel (which may lie outside the port).
  static void hoverAt(contextToolkit& context, Pixel at) {
    long sx = 0, sy = 0;
    loom::view::viewToScreen(loom::view::activeView(), at.x, at.y, sx, sy);
    loom::platform::setCursorPos(sx, sy);
    static double now = 0.0;
    now += 0.01;
    ASSERT_TRUE(loom::dg::fireTimer(context.timerId, now));
  }

  static MPointArray plugPoints(const MObject& node, const MObject& attribute) {
    MPointArray points;
    readPointArrayPlug(MPlug(node, attribute), points);
    return points;
  }

  std::string contextName;
};
