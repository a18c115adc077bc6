#pragma once
// Each case starts from a fresh host state and scene in batch mode (so no panel is open) with the plug-in
// loaded as a user loads it, its update check pointed at a closed loopback port. The suite links the
// plug-in library as well, to reach its tool settings. Meshes are built in code so that vertex ids and
// positions are known; positions are compared in world space.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSpace.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include "core/toolSettings.h"
#include "dg/callbacks.h"
#include "plugin/plugin_manager.h"
#include "tests/common/plugin_case.h"

// An nx by nz grid of unit quads in the x-z plane from (x0, 0, z0); vertex (i, j) is j * (nx + 1) + i.
inline MeshDesc gridDesc(int nx, int nz, double x0 = 0.0, double z0 = 0.0) {
  MeshDesc desc;
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) desc.points.emplace_back(x0 + i, 0.0, z0 + j);
  const auto v = [nx](int i, int j) { return j * (nx + 1) + i; };
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) desc.faces.push_back({v(i, j), v(i, j + 1), v(i + 1, j + 1), v(i + 1, j)});
  return desc;
}

// A tube about the y axis with outward faces and, when capped, a top face: sides around, rows high; vertex
// (k, level) is level * sides + k, at angle phase + 360 k / sides degrees from +x towards +z.
inline MeshDesc tubeDesc(int sides, int rows, bool capped, double phaseDegrees = 0.0) {
  MeshDesc desc;
  for (int level = 0; level <= rows; ++level)
    for (int k = 0; k < sides; ++k) {
      const double a = (phaseDegrees + 360.0 * k / sides) * 3.14159265358979323846 / 180.0;
      desc.points.emplace_back(std::cos(a), level, std::sin(a));
    }
  const auto v = [sides](int k, int level) { return level * sides + (k % sides); };
  for (int level = 0; level < rows; ++level)
    for (int k = 0; k < sides; ++k)
      desc.faces.push_back({v(k, level), v(k, level + 1), v(k + 1, level + 1), v(k + 1, level)});
  if (capped) {
    std::vector<int> cap;
    for (int k = sides - 1; k >= 0; --k) cap.push_back(v(k, rows));  // against the angle: facing +y
    desc.faces.push_back(cap);
  }
  return desc;
}

// A strip of quads under a row of points: vertex i is row[i], vertex n + i is row[i] + (0, 0, 1).
inline MeshDesc stripDesc(const std::vector<MPoint>& row) {
  MeshDesc desc;
  const int n = static_cast<int>(row.size());
  desc.points = row;
  for (const MPoint& p : row) desc.points.push_back(p + MVector(0.0, 0.0, 1.0));
  for (int i = 0; i + 1 < n; ++i) desc.faces.push_back({i, n + i, n + i + 1, i + 1});
  return desc;
}

class VertexCmdsTest : public PluginCase {
 protected:
  void SetUp() override { startBatchSession(); }
  void TearDown() override {
    loom::dg::removeAllCallbacks();
    loom::plugin::unloadAllPlugins();
  }

  // Builds the mesh and answers its transform's name.
  static std::string makeMesh(const MeshDesc& desc) {
    return MDagPath::getAPathTo(createMesh(desc)).partialPathName().asChar();
  }

  static void select(const std::string& items) { setUp("select -r " + items); }
  // Places the transform (translation, then rotation in degrees).
  static void place(const std::string& transform, const MVector& t, const MVector& r) {
    setUp("xform -t " + num(t.x) + " " + num(t.y) + " " + num(t.z) + " -ro " + num(r.x) + " " + num(r.y) + " " + num(r.z) +
          " " + transform);
  }
  static std::string num(double v) { return std::to_string(v); }
  static std::string vtx(const std::string& mesh, const std::vector<int>& ids) {
    std::string items;
    for (int id : ids) items += mesh + ".vtx[" + std::to_string(id) + "] ";
    return items;
  }

  static bool errorContains(const std::string& part) {
    for (const std::string& e : errors())
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  static MPointArray worldPoints(const std::string& mesh) {
    MPointArray points;
    MFnMesh(pathOf(mesh)).getPoints(points, MSpace::kWorld);
    return points;
  }
  static int edgeBetween(const std::string& mesh, int a, int b) {
    MFnMesh fn(pathOf(mesh));
    for (int e = 0; e < fn.numEdges(); ++e) {
      int2 ends;
      fn.getEdgeVertices(e, ends);
      if ((ends[0] == a && ends[1] == b) || (ends[0] == b && ends[1] == a)) return e;
    }
    ADD_FAILURE() << "no edge " << a << "-" << b;
    return -1;
  }
  static MPoint worldPoint(const std::string& mesh, int id) { return worldPoints(mesh)[static_cast<unsigned int>(id)]; }

  // Every point equal within the mesh's single precision.
  static void expectPointsNear(const MPointArray& actual, const MPointArray& expected, double tolerance = 1e-5) {
    ASSERT_EQ(actual.length(), expected.length());
    for (unsigned int i = 0; i < actual.length(); ++i) expectPointNear(actual[i], expected[i], tolerance, i);
  }
  static void expectPointNear(const MPoint& actual, const MPoint& expected, double tolerance = 1e-5, int id = -1) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "vertex " << id;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "vertex " << id;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "vertex " << id;
  }
  // The points exactly as they were, bit for bit.
  static void expectPointsSame(const MPointArray& actual, const MPointArray& expected) {
    ASSERT_EQ(actual.length(), expected.length());
    for (unsigned int i = 0; i < actual.length(); ++i) {
      EXPECT_EQ(actual[i].x, expected[i].x) << "vertex " << i;
      EXPECT_EQ(actual[i].y, expected[i].y) << "vertex " << i;
      EXPECT_EQ(actual[i].z, expected[i].z) << "vertex " << i;
    }
  }

  // The interface script's modelling window, its mirror controls set through MEL and handed to the tool
  // settings as its controls do. An empty button name leaves that collection without a selection.
  static void makeMirrorWindow(bool mirror, const std::string& axisButton, const std::string& spaceButton) {
    setUp("buildModelingWindow_ZENK_Proc");
    setUp("checkBox -e -v " + std::string(mirror ? "1" : "0") + " mirror_ZENK_CB");
    if (axisButton.empty())
      clearCollection("mirror_ZENK_RB", {"mirrorX_ZENK_RB", "mirrorY_ZENK_RB", "mirrorZ_ZENK_RB"});
    else
      setUp("radioCollection -e -sl " + axisButton + " mirror_ZENK_RB");
    if (spaceButton.empty())
      clearCollection("mirrorSpace_ZENK_RB", {"objectSpace_ZENK_RB", "worldSpace_ZENK_RB"});
    else
      setUp("radioCollection -e -sl " + spaceButton + " mirrorSpace_ZENK_RB");
    setUp("ktSetCommands -mset storeValues");
  }
  // A collection answers no button once its selected button is gone.
  static void clearCollection(const std::string& collection, const std::vector<std::string>& buttons) {
    for (const std::string& button : buttons) setUp("deleteUI " + button);
    MString selected;
    MGlobal::executeCommand(MString(("radioCollection -q -sl " + collection).c_str()), selected);
    ASSERT_TRUE(selected != "objectSpace_ZENK_RB" && selected != "worldSpace_ZENK_RB" && selected != "mirrorX_ZENK_RB")
        << selected.asChar();
  }
};
