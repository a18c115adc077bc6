#pragma once
// The UV brushes as a user drives them: the plug-in loaded into an interactive host, a mesh with several UV
// shells given a UV proxy object by addUVNodeMessageCmd, the active view looking straight down at the
// proxy (orthographic unless a case asks for a perspective), the proxy hilited with nothing selected, the
// brush made by its context command and made current, and scripted mouse events. The proxy's vertex j is
// UV j at ten scene units per UV unit (U along x, V along z), 10004 units below the origin.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <maya/MFloatArray.h>

#include "dg/mesh_shape.h"
#include "dg/node.h"
#include "mesh/mesh.h"
#include "mesh/uvops/uv_distortion.h"
#include "tests/common/uv_shell_meshes.h"
#include "toolcontext_fixture.h"
#include "uvtools/moveRotateScaleUVBrushContext.h"
#include "uvtools/tweakUvBrushContext.h"
#include "uvtools/uvLinkRegistry.h"

class UvBrushTest : public ToolContextTest, public UvShellMeshes {
 protected:
  // --- Meshes ---------------------------------------------------------------------------------------------
  // Gives the mesh a UV proxy with its live link and answers the proxy's shape path.
  MDagPath linkProxy(const std::string& mesh) {
    setUp("select -r " + mesh);
    setUp("addUVNodeMessageCmd");
    setUp("select -cl");
    const auto& records = uvLinkRegistry::records();
    MDagPath proxy;
    EXPECT_FALSE(records.empty());
    if (!records.empty()) records.back()->proxy(proxy);
    return proxy;
  }
  static std::string transformName(const MDagPath& shape) {
    MDagPath path = shape;
    path.pop();
    return path.partialPathName().asChar();
  }

  // --- Views ----------------------------------------------------------------------------------------------
  // Straight down at the point, `width` scene units across the 200-pixel port; screen up is -z (V down).
  static void topView(const MPoint& at, double width) {
    MFnCamera camera(ToolContextTest::camera());
    camera.set(MPoint(at.x, at.y + 50.0, at.z), MVector(0, -1, 0), MVector(0, 0, -1), 0.8, 1.0);
    camera.setIsOrtho(true);
    camera.setOrthoWidth(width);
  }
  // A perspective view from the eye towards the point.
  static void perspectiveView(const MPoint& eye, const MPoint& at) {
    MFnCamera camera(ToolContextTest::camera());
    camera.setIsOrtho(false);
    camera.set(eye, at - eye, MVector(0, 1, 0), 0.8, 1.0);
  }
  // Where the ray through the pixel meets the horizontal plane y = height: what the cursor points at.
  static MPoint onPlaneY(Pixel p, double height) {
    MPoint nearPoint, farPoint;
    EXPECT_TRUE(M3dView::active3dView().viewToWorld(p.x, p.y, nearPoint, farPoint));
    const MVector ray = farPoint - nearPoint;
    return nearPoint + ray * ((height - nearPoint.y) / ray.y);
  }

  // --- The brushes ----------------------------------------------------------------------------------------
  // The brush made current on the hilited proxy with nothing selected.
  template <class Brush>
  Brush* brushOn(const MDagPath& proxy, const std::string& command) {
    hiliteForStrokes(transformName(proxy));
    Brush* brush = activateContext<Brush>(command);
    setUp("select -cl");
    return brush;
  }
  tweakUvBrushContext* tweakBrush(const MDagPath& proxy) {
    return brushOn<tweakUvBrushContext>(proxy, "tweakUvBrushContext");
  }
  moveRotateScaleUVBrushContext* shellBrush(const MDagPath& proxy) {
    return brushOn<moveRotateScaleUVBrushContext>(proxy, "moveRotateScaleUVBrushContext");
  }

  // --- UVs ------------------------------------------------------------------------------------------------
  struct Uvs {
    std::vector<double> u, v;
  };
  static Uvs uvsOf(const MDagPath& mesh) {
    MFnMesh fn(mesh);
    MFloatArray u, v;
    const MString set = fn.currentUVSetName();
    fn.getUVs(u, v, &set);
    Uvs out;
    for (unsigned i = 0; i < u.length(); ++i) {
      out.u.push_back(static_cast<double>(u[i]));
      out.v.push_back(static_cast<double>(v[i]));
    }
    return out;
  }
  // What the proxy shows: its world x and z at ten scene units per UV unit.
  static Uvs uvsShownBy(const MDagPath& proxy) {
    const MPointArray points = worldPoints(proxy);
    Uvs out;
    for (unsigned i = 0; i < points.length(); ++i) {
      out.u.push_back(points[i].x / 10.0);
      out.v.push_back(points[i].z / 10.0);
    }
    return out;
  }
  static void expectUvsNear(const Uvs& actual, const Uvs& expected, double tolerance = 2e-6) {
    ASSERT_EQ(actual.u.size(), expected.u.size());
    for (std::size_t i = 0; i < actual.u.size(); ++i) {
      EXPECT_NEAR(actual.u[i], expected.u[i], tolerance) << "UV " << i;
      EXPECT_NEAR(actual.v[i], expected.v[i], tolerance) << "UV " << i;
    }
  }
  static void expectFiniteUvs(const Uvs& uvs) {
    for (std::size_t i = 0; i < uvs.u.size(); ++i)
      EXPECT_TRUE(std::isfinite(uvs.u[i]) && std::isfinite(uvs.v[i])) << "UV " << i;
  }
  // The proxy vertices of the shell the vertex belongs to, through the source's UV shells.
  static std::vector<int> shellOf(const MDagPath& mesh, int uv) {
    MIntArray shellOfUv;
    unsigned int count = 0;
    MFnMesh(mesh).getUvShellsIds(shellOfUv, count);
    std::vector<int> ids;
    for (unsigned j = 0; j < shellOfUv.length(); ++j)
      if (shellOfUv[j] == shellOfUv[static_cast<unsigned>(uv)]) ids.push_back(static_cast<int>(j));
    return ids;
  }
  // The first UV of the smallest shell.
  static int smallestShellUv(const MDagPath& mesh) {
    MIntArray shellOfUv;
    unsigned int count = 0;
    MFnMesh(mesh).getUvShellsIds(shellOfUv, count);
    std::vector<int> sizes(count, 0);
    for (unsigned j = 0; j < shellOfUv.length(); ++j) ++sizes[static_cast<std::size_t>(shellOfUv[j])];
    const int smallest = static_cast<int>(std::min_element(sizes.begin(), sizes.end()) - sizes.begin());
    for (unsigned j = 0; j < shellOfUv.length(); ++j)
      if (shellOfUv[j] == smallest) return static_cast<int>(j);
    return -1;
  }
  static MPoint centreOf(const MPointArray& points, const std::vector<int>& ids) {
    MPoint sum(0, 0, 0);
    for (int id : ids) sum += MVector(points[static_cast<unsigned>(id)]);
    return MPoint(sum.x / ids.size(), sum.y / ids.size(), sum.z / ids.size());
  }
  // A point a little way into the shell from one of its vertices: a press there hits the shell, where the
  // pixel of a vertex on its border may lie just outside it.
  static MPoint inside(const MPoint& vertex, const MPoint& centre, double share = 0.15) {
    return vertex + (centre - vertex) * share;
  }
  static bool contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

  // The points expected after a step: the listed ids mapped, the others as they were.
  static MPointArray mapped(const MPointArray& before, const std::vector<int>& ids,
                            const std::function<MPoint(const MPoint&)>& map) {
    MPointArray out = before;
    for (int id : ids) out[static_cast<unsigned>(id)] = map(before[static_cast<unsigned>(id)]);
    return out;
  }
  // The proxy's points in x and z (the UVs), within single-precision storage.
  static void expectUvPointsNear(const MPointArray& actual, const MPointArray& expected, double tolerance = 2e-5) {
    ASSERT_EQ(actual.length(), expected.length());
    for (unsigned i = 0; i < actual.length(); ++i) {
      EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "proxy vertex " << i;
      EXPECT_NEAR(actual[i].z, expected[i].z, tolerance) << "proxy vertex " << i;
    }
  }

  static int undoSteps() { return queryInt("undoInfo -q"); }
  static int warningsContaining(const std::string& part) {
    int count = 0;
    for (const std::string& w : loom::messageTexts(loom::MessageKind::Warning)) count += w.find(part) != std::string::npos;
    return count;
  }
  // The host's distortion measure of the shape's current UVs.
  static loom::mesh::UvDistortion distortionOf(const MDagPath& mesh) {
    return loom::mesh::measureUvDistortion(*loom::dg::shapeOutputMesh(*loom::dg::nodeOf(mesh.node())));
  }
};
