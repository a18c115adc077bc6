#pragma once
// A fresh host for each case (scene with its default cameras, views, desktop, messages), the active view
// 200 x 200 pixels looking down -z from (0, 0, 20), meshes built in code, pixels of world points, the
// screen cursor placed on a view pixel, and the drawLocator node type and its draw override registered.

// windows.h comes first, as on Windows (the plug-in headers bring it).
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MFnDoubleArrayData.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include "cmd/host_state.h"
#include "core/drawLocator.h"
#include "core/drawLocatorDrawOverride.h"
#include "core/messages.h"
#include "core/polygonSelect.h"
#include "core/toolSettings.h"
#include "dg/callbacks.h"
#include "dg/command_hook.h"
#include "dg/node_type.h"
#include "dg/scene.h"
#include "loom/platform/desktop.h"
#include "scenecmds/scene_commands.h"
#include "tests/common/active_selection.h"
#include "tests/common/fresh_view_host.h"
#include "tests/common/mesh_desc.h"
#include "view/gl_recorder.h"
#include "view/idle.h"
#include "view/renderer.h"
#include "view/views.h"

using FixtureMesh = MeshDesc;

// An axis-aligned box from lo to hi: vertex i has x of hi when bit 0 is set, y bit 1, z bit 2; the face
// toward +z (the camera) is face 1, corners 4, 5, 7, 6.
inline FixtureMesh boxMesh(const MPoint& lo, const MPoint& hi) {
  FixtureMesh fixture;
  for (int i = 0; i < 8; ++i) fixture.points.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
  fixture.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  return fixture;
}

// A quad in the plane z from (x0, y0) to (x1, y1), facing +z.
inline FixtureMesh quadMesh(double x0, double y0, double x1, double y1, double z) {
  FixtureMesh fixture;
  fixture.points = {MPoint(x0, y0, z), MPoint(x1, y0, z), MPoint(x1, y1, z), MPoint(x0, y1, z)};
  fixture.faces = {{0, 1, 2, 3}};
  return fixture;
}

// A sphere of quads (triangles at the poles): rings of `segments` vertices between the poles, vertex 0
// the south pole, the last the north pole.
inline FixtureMesh sphereMesh(double radius, int segments, int rings) {
  const double pi = 3.14159265358979323846;
  FixtureMesh fixture;
  fixture.points.emplace_back(0.0, -radius, 0.0);
  for (int r = 1; r < rings; ++r) {
    const double polar = pi * r / rings - pi / 2.0;
    for (int s = 0; s < segments; ++s) {
      const double azimuth = 2.0 * pi * s / segments;
      fixture.points.emplace_back(radius * std::cos(polar) * std::sin(azimuth), radius * std::sin(polar),
                               radius * std::cos(polar) * std::cos(azimuth));
    }
  }
  fixture.points.emplace_back(0.0, radius, 0.0);
  const int north = static_cast<int>(fixture.points.size()) - 1;
  const auto v = [segments](int ring, int s) { return 1 + (ring - 1) * segments + (s % segments); };
  for (int s = 0; s < segments; ++s) fixture.faces.push_back({0, v(1, s + 1), v(1, s)});
  for (int r = 1; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) fixture.faces.push_back({v(r, s), v(r, s + 1), v(r + 1, s + 1), v(r + 1, s)});
  for (int s = 0; s < segments; ++s) fixture.faces.push_back({v(rings - 1, s), v(rings - 1, s + 1), north});
  return fixture;
}

// The mesh's shape path.
inline MDagPath makeMesh(const FixtureMesh& fixture, const char* name = nullptr) {
  const MObject transform = createMesh(fixture);
  if (name) MFnDependencyNode(transform).setName(name);
  MDagPath path = MDagPath::getAPathTo(transform);
  path.extendToShape();
  return path;
}

class PickingTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 200;

  static void SetUpTestSuite() {
    loom::dg::registerNodeType("drawLocator", drawLocator::id, drawLocator::creator, drawLocator::initialize,
                               MPxNode::kLocatorNode, &drawLocator::drawDbClassification);
  }
  static void TearDownTestSuite() { loom::dg::deregisterNodeType(drawLocator::id); }

  void SetUp() override {
    loom::scenecmds::ensureSceneCommands();
    reset();
    loom::scenecmds::newScene();
    loom::dg::setCommandHook(
        [](const std::string& command) { return MGlobal::executeCommand(MString(command.c_str()), false, false); });
    ASSERT_TRUE(MGlobal::executeCommand("loomView -e -size 200 200"));
    placeCamera();
    toolSettings = toolSettingValues();
    intersectAccelParams = MFnMesh::autoUniformGridParams();
    useDrawOverride(true);
  }
  void TearDown() override { reset(); }

  static void reset() { freshViewHost(); }

  static void placeCamera() {
    MFnCamera(camera()).set(MPoint(0, 0, 20), MVector(0, 0, -1), MVector(0, 1, 0), 0.8, 1.0);
  }
  // A new scene for the next case of a table.
  static void freshScene() {
    loom::scenecmds::newScene();
    placeCamera();
  }

  static void useDrawOverride(bool on) {
    if (!on) {
      loom::view::setDrawOverrideFinder(nullptr);
      return;
    }
    loom::view::setDrawOverrideFinder([](const std::string& classification) {
      return classification == drawLocator::drawDbClassification.asChar() ? &DrawLocatorDrawOverride::creator
                                                                           : nullptr;
    });
  }
  static void useLegacyRenderer(bool legacy = true) {
    ASSERT_TRUE(MGlobal::executeCommand(legacy ? "loomView -e -renderer legacy" : "loomView -e -renderer vp2"));
  }

  static M3dView view() { return M3dView::active3dView(); }
  static MDagPath camera() {
    MDagPath path;
    M3dView::active3dView().getCamera(path);
    return path;
  }

  struct Pixel {
    short x = 0;
    short y = 0;
  };
  static Pixel pixelOf(const MPoint& world) {
    Pixel p;
    EXPECT_TRUE(view().worldToView(world, p.x, p.y)) << world.x << " " << world.y << " " << world.z;
    return p;
  }
  // Places the screen cursor on a pixel of the active view (which may lie outside its port).
  static void moveCursorTo(int x, int y) {
    long sx = 0, sy = 0;
    loom::view::viewToScreen(loom::view::activeView(), x, y, sx, sy);
    loom::platform::setCursorPos(sx, sy);
  }

  static void hilite(const std::vector<MDagPath>& paths) {
    MSelectionList list;
    for (const MDagPath& p : paths) list.add(p);
    ASSERT_TRUE(MGlobal::setHiliteList(list));
  }

  // A drawLocator node (its shape).
  static MObject makeFeedbackNode(const char* name = "ktLoomWorksDrawSSPointLocator") {
    MFnDagNode fn;
    MStatus status;
    const MObject transform = fn.create("drawLocator", name, MObject::kNullObj, &status);
    EXPECT_TRUE(status);
    MDagPath path = MDagPath::getAPathTo(transform);
    path.extendToShape();
    return path.node();
  }
  static void setPoints(const MObject& node, const MObject& attribute, const MPointArray& points) {
    MFnPointArrayData data;
    MObject stored = data.create(points);
    ASSERT_TRUE(MPlug(node, attribute).setValue(stored));
  }
  static void setWeights(const MObject& node, const MDoubleArray& weights) {
    MFnDoubleArrayData data;
    MObject stored = data.create(weights);
    ASSERT_TRUE(MPlug(node, drawLocator::ssRadiusValArray).setValue(stored));
  }
  static MPointArray plugPoints(const MObject& node, const MObject& attribute) {
    MPointArray points;
    readPointArrayPlug(MPlug(node, attribute), points);
    return points;
  }
};
