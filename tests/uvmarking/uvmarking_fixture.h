#pragma once
// Each case starts from a fresh host state and scene in batch mode with the plug-in loaded as a user loads
// it (its update check pointed at a closed loopback port), the active view 200 x 200 pixels looking down
// -z from (0, 0, 20). Meshes are the host's primitives and a blocky character written as an OBJ file and
// imported; seams and anchors are picked by position, so that the cases do not depend on the host's
// numbering. Checks read the meshes through the host's kernel (UV shells, distortion).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MDistance.h>
#include <maya/MFloatArray.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/M3dView.h>

#include "api/call_faults.h"
#include "cmd/host_state.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "dg/callbacks.h"
#include "dg/mesh_shape.h"
#include "dg/node.h"
#include "mesh/mesh.h"
#include "mesh/topology.h"
#include "plugin/plugin_manager.h"
#include "scenecmds/scene_commands.h"
#include "tests/common/plugin_case.h"

// A blocky character: the boundary of a union of unit cells (legs, torso, arms, head), each cell split into
// `detail`^3 smaller ones, written as an OBJ of quads with one UV per vertex (a front projection). Every
// face is labelled with its body part; the torso is split into front and back halves. The seams between
// parts cut it into seven discs.
struct CharacterObj {
  std::string path;
  std::vector<std::string> partOfFace;  // in the file's face order
};

inline CharacterObj writeCharacterObj(const std::string& path, int detail = 2) {
  struct Block {
    const char* part;
    int x0, y0, z0, x1, y1, z1;
  };
  const Block blocks[] = {{"legL", 0, 0, 0, 1, 4, 2}, {"legR", 2, 0, 0, 3, 4, 2}, {"torso", 0, 4, 0, 3, 8, 2},
                          {"armL", -3, 7, 0, 0, 8, 2}, {"armR", 3, 7, 0, 6, 8, 2}, {"head", 1, 8, 0, 2, 10, 2}};
  std::map<std::tuple<int, int, int>, std::string> cells;  // fine cells
  for (const Block& b : blocks)
    for (int x = b.x0 * detail; x < b.x1 * detail; ++x)
      for (int y = b.y0 * detail; y < b.y1 * detail; ++y)
        for (int z = b.z0 * detail; z < b.z1 * detail; ++z) cells[{x, y, z}] = b.part;
  std::map<std::tuple<int, int, int>, int> vertexIds;
  std::vector<std::tuple<int, int, int>> vertices;
  const auto vertex = [&](int x, int y, int z) {
    const auto key = std::make_tuple(x, y, z);
    const auto found = vertexIds.find(key);
    if (found != vertexIds.end()) return found->second;
    vertices.push_back(key);
    return vertexIds[key] = static_cast<int>(vertices.size());  // OBJ ids start at 1
  };
  // The six sides of a cell: outward normal axis and sign, and the corners in counter-clockwise order seen
  // from outside.
  struct Side {
    int dx, dy, dz;
    int corners[4][3];
  };
  const Side sides[] = {{1, 0, 0, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
                        {-1, 0, 0, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
                        {0, 1, 0, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
                        {0, -1, 0, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
                        {0, 0, 1, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
                        {0, 0, -1, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}};
  CharacterObj obj;
  obj.path = path;
  std::vector<std::vector<int>> faces;
  for (const auto& [cell, part] : cells) {
    const auto [x, y, z] = cell;
    for (const Side& s : sides) {
      if (cells.count({x + s.dx, y + s.dy, z + s.dz})) continue;
      std::vector<int> face;
      for (const auto& c : s.corners) face.push_back(vertex(x + c[0], y + c[1], z + c[2]));
      faces.push_back(face);
      std::string label = part;
      if (label == "torso") label = 2 * z + 1 + s.dz > 2 * detail ? "torsoFront" : "torsoBack";
      obj.partOfFace.push_back(label);
    }
  }
  std::ofstream out(path);
  out << "# a blocky character\n";
  const double scale = 1.0 / detail;
  for (const auto& [x, y, z] : vertices) out << "v " << x * scale << " " << y * scale << " " << z * scale << "\n";
  for (const auto& [x, y, z] : vertices) out << "vt " << (x * scale + 3.0) / 9.0 << " " << y * scale / 10.0 << "\n";
  for (const auto& face : faces) {
    out << "f";
    for (int v : face) out << " " << v << "/" << v;
    out << "\n";
  }
  return obj;
}

class UvMarkingTest : public PluginCase {
 protected:
  void SetUp() override {
    setenv("LOOM_UPDATE_URL", "http://127.0.0.1:9/version.txt", 1);
    loom::setMessagesPrinted(std::getenv("LOOM_PRINT") != nullptr);
    loom::api::clearCallFaults();
    loom::dg::removeAllCallbacks();
    loom::scenecmds::ensureSceneCommands();
    unload();
    loom::resetHostState();
    MDistance::setUIUnit(MDistance::kCentimeters);
    loom::scenecmds::newScene();
    loom::setApplicationState(loom::ApplicationState::Batch);
    pointHostAtPlugin();
    ASSERT_TRUE(MGlobal::executeCommand("loadPlugin Loom_works", false, false)) << lastError();
    setUp("loomView -e -size 200 200 -renderer vp2");
    MDagPath camera;
    M3dView::active3dView().getCamera(camera);
    MFnCamera(camera).set(MPoint(0, 0, 20), MVector(0, 0, -1), MVector(0, 1, 0), 0.8, 1.0);
    loom::clearMessages();
  }
  void TearDown() override {
    loom::api::clearCallFaults();
    loom::dg::removeAllCallbacks();
    unload();
  }
  // The scene and the undo queue go first: a plug-in whose nodes are in them cannot be unloaded.
  static void unload() {
    loom::scenecmds::newScene();
    loom::plugin::unloadAllPlugins();
  }

  static std::string query(const std::string& text) {
    MString result;
    MGlobal::executeCommand(MString(text.c_str()), result, false, false);
    return result.asChar();
  }
  static std::vector<std::string> queryList(const std::string& text) {
    MStringArray result;
    MGlobal::executeCommand(MString(text.c_str()), result, false, false);
    std::vector<std::string> out;
    for (unsigned int i = 0; i < result.length(); ++i) out.push_back(result[i].asChar());
    return out;
  }
  static int undoSteps() {
    int steps = -1;
    MGlobal::executeCommand("undoInfo -q", steps, false, false);
    return steps;
  }

  static std::vector<std::string> messages(loom::MessageKind kind) { return loom::messageTexts(kind); }
  static bool logged(loom::MessageKind kind, const std::string& part) {
    for (const std::string& m : messages(kind))
      if (m.find(part) != std::string::npos) return true;
    return false;
  }

  // --- Meshes ---------------------------------------------------------------------------------------------
  static std::string cube() {
    setUp("polyCube -n box");
    return "box";
  }
  // Open at neither end: capped by one face at each end.
  static std::string cylinder() {
    setUp("polyCylinder -n tube -sx 12 -sy 3 -h 3");
    return "tube";
  }
  static std::string sphere() {
    setUp("polySphere -n ball -sx 12 -sy 8");
    return "ball";
  }
  // Writes the character into the test's temporary folder and imports it.
  static std::string character(CharacterObj* written = nullptr, int detail = 2) {
    const std::string folder = ::testing::TempDir();
    const CharacterObj obj = writeCharacterObj(folder + "/character.obj", detail);
    setUp("file -import -type \"OBJ\" \"" + obj.path + "\"");
    if (written) *written = obj;
    return "character";
  }

  // One of the meshes the cases run on ("cube", "cylinder", "sphere", "character"), with the seams that cut
  // it into discs and an anchor or two:
  // - cube: the three top edges but the front one and the four upright edges: one cross;
  // - cylinder: both rims and one upright line: a strip and two caps;
  // - sphere: one meridian from pole to pole: one disc;
  // - character: the borders between its parts: seven discs.
  struct TestMesh {
    std::string name;
    std::vector<int> seams;
    std::vector<int> anchors;
  };
  static TestMesh testMesh(const std::string& kind) {
    TestMesh m;
    const double eps = 1e-4;
    const auto near = [eps](double a, double b) { return std::abs(a - b) < eps; };
    if (kind == "cube") {
      m.name = cube();
      m.seams = edgesWhere(m.name, [&](const MPoint& a, const MPoint& b) {
        const bool top = near(a.y, 0.5) && near(b.y, 0.5);
        const bool frontTop = top && near(a.z, 0.5) && near(b.z, 0.5);
        const bool upright = near(a.x, b.x) && near(a.z, b.z);
        return (top && !frontTop) || upright;
      });
      m.anchors = verticesWhere(m.name, [&](const MPoint& p) { return near(p.y, -0.5) && near(p.x, -0.5); });
    } else if (kind == "cylinder") {
      m.name = cylinder();
      m.seams = edgesWhere(m.name, [&](const MPoint& a, const MPoint& b) {
        const bool rim = (near(a.y, 1.5) && near(b.y, 1.5)) || (near(a.y, -1.5) && near(b.y, -1.5));
        const bool line = near(a.x, 1.0) && near(b.x, 1.0) && near(a.z, 0.0) && near(b.z, 0.0);
        return rim || line;
      });
      m.anchors = verticesWhere(m.name, [&](const MPoint& p) { return near(p.x, -1.0) && near(p.z, 0.0) && std::abs(p.y) < 1.0; });
    } else if (kind == "sphere") {
      m.name = sphere();
      // The meridian through the ring vertex furthest along +x, and the poles.
      MPoint east(-1.0, 0.0, 0.0);
      for (int v : verticesWhere(m.name, [&](const MPoint& p) { return !(near(p.x, 0.0) && near(p.z, 0.0)); })) {
        MPoint p;
        MFnMesh(pathOf(m.name)).getPoint(v, p);
        if (p.x > east.x) east = p;
      }
      const auto onMeridian = [&](const MPoint& p) {
        const bool pole = near(p.x, 0.0) && near(p.z, 0.0);
        return pole || (near(p.x * east.z - p.z * east.x, 0.0) && p.x * east.x + p.z * east.z > 0.0);
      };
      m.seams = edgesWhere(m.name, [&](const MPoint& a, const MPoint& b) { return onMeridian(a) && onMeridian(b); });
      // Two vertices about the equator on the far side.
      m.anchors = verticesWhere(m.name, [&](const MPoint& p) { return std::abs(p.y) < 0.3 && p.x < -0.85; });
    } else {
      CharacterObj obj;
      m.name = character(&obj);
      const std::shared_ptr<const loom::mesh::Mesh> mesh = kernelMesh(m.name);
      const loom::mesh::Topology& t = mesh->topology();
      for (int e = 0; e < t.numEdges; ++e) {
        const int first = t.edgeFaceOffsets[static_cast<std::size_t>(e)];
        if (t.edgeFaceOffsets[static_cast<std::size_t>(e) + 1] - first != 2) continue;
        const int f = t.edgeFaces[static_cast<std::size_t>(first)];
        const int g = t.edgeFaces[static_cast<std::size_t>(first) + 1];
        if (obj.partOfFace[static_cast<std::size_t>(f)] != obj.partOfFace[static_cast<std::size_t>(g)]) m.seams.push_back(e);
      }
      // The outer corners of the soles.
      m.anchors = verticesWhere(m.name, [&](const MPoint& p) {
        return near(p.y, 0.0) && near(p.z, 0.0) && (near(p.x, 0.0) || near(p.x, 3.0));
      });
    }
    EXPECT_FALSE(m.seams.empty()) << kind;
    EXPECT_FALSE(m.anchors.empty()) << kind;
    return m;
  }

  static std::string shapeName(const std::string& mesh) { return pathOf(mesh).partialPathName().asChar(); }
  // What the shape shows now, through the host's kernel.
  static std::shared_ptr<const loom::mesh::Mesh> kernelMesh(const std::string& mesh) {
    return loom::dg::shapeOutputMesh(*loom::dg::nodeOf(pathOf(mesh).node()));
  }

  // Edges whose two ends both pass the test, by position in object space.
  static std::vector<int> edgesWhere(const std::string& mesh, const std::function<bool(const MPoint&, const MPoint&)>& test) {
    const MFnMesh fn(pathOf(mesh));
    std::vector<int> ids;
    for (int e = 0; e < fn.numEdges(); ++e) {
      int2 ends;
      fn.getEdgeVertices(e, ends);
      MPoint a, b;
      fn.getPoint(ends[0], a);
      fn.getPoint(ends[1], b);
      if (test(a, b)) ids.push_back(e);
    }
    return ids;
  }
  static std::vector<int> verticesWhere(const std::string& mesh, const std::function<bool(const MPoint&)>& test) {
    const MFnMesh fn(pathOf(mesh));
    std::vector<int> ids;
    for (int v = 0; v < fn.numVertices(); ++v) {
      MPoint p;
      fn.getPoint(v, p);
      if (test(p)) ids.push_back(v);
    }
    return ids;
  }

  static std::string items(const std::string& mesh, const char* kind, const std::vector<int>& ids) {
    std::string text;
    for (int id : ids) text += " " + mesh + "." + kind + "[" + std::to_string(id) + "]";
    return text;
  }
  static void selectEdges(const std::string& mesh, const std::vector<int>& ids) {
    setUp("select -r" + items(mesh, "e", ids));
  }
  static void selectVertices(const std::string& mesh, const std::vector<int>& ids) {
    setUp("select -r" + items(mesh, "vtx", ids));
  }
  // Marks through the command as the tools run it, with undo on.
  static void markSeams(const std::string& mesh, const std::vector<int>& ids) {
    selectEdges(mesh, ids);
    mustRun("ktMarkUVInformation -me 1");
  }
  static void markAnchors(const std::string& mesh, const std::vector<int>& ids) {
    selectVertices(mesh, ids);
    mustRun("ktMarkUVInformation -mv 1");
  }

  // --- Attributes and nodes -------------------------------------------------------------------------------
  static bool hasAttribute(const std::string& mesh, const char* name) {
    return MFnDependencyNode(pathOf(mesh).node()).hasAttribute(name);
  }
  static std::vector<int> ids(const std::string& mesh, const char* attribute) {
    std::vector<int> out;
    MStatus status;
    const MPlug plug = MFnDependencyNode(pathOf(mesh).node()).findPlug(attribute, true, &status);
    if (!status) return out;
    MObject data;
    if (!plug.getValue(data) || data.isNull()) return out;
    const MIntArray values = MFnIntArrayData(data).array();
    for (unsigned int i = 0; i < values.length(); ++i) out.push_back(values[i]);
    return out;
  }
  static void setIds(const std::string& mesh, const char* attribute, const std::vector<int>& values) {
    MIntArray array;
    for (int v : values) array.append(v);
    MFnIntArrayData data;
    MPlug plug = MFnDependencyNode(pathOf(mesh).node()).findPlug(attribute, true);
    MObject value = data.create(array);
    ASSERT_TRUE(plug.setValue(value)) << attribute;
  }
  static std::vector<std::string> selectLocators() { return queryList("ls -type uvSelectionLocator"); }
  static std::vector<std::string> activeSelection() { return queryList("ls -sl"); }

  // --- UVs ------------------------------------------------------------------------------------------------
  struct Uvs {
    MFloatArray u, v;
    MIntArray counts, ids;
  };
  static Uvs uvsOf(const std::string& mesh) {
    Uvs uvs;
    const MFnMesh fn(pathOf(mesh));
    fn.getUVs(uvs.u, uvs.v);
    fn.getAssignedUVs(uvs.counts, uvs.ids);
    return uvs;
  }
  // Equal bit for bit.
  static void expectSameUvs(const Uvs& actual, const Uvs& expected) {
    ASSERT_EQ(actual.u.length(), expected.u.length());
    ASSERT_EQ(actual.v.length(), expected.v.length());
    for (unsigned int i = 0; i < actual.u.length(); ++i) {
      EXPECT_EQ(actual.u[i], expected.u[i]) << "uv " << i;
      EXPECT_EQ(actual.v[i], expected.v[i]) << "uv " << i;
    }
    ASSERT_EQ(actual.counts.length(), expected.counts.length());
    for (unsigned int i = 0; i < actual.counts.length(); ++i) EXPECT_EQ(actual.counts[i], expected.counts[i]) << "face " << i;
    ASSERT_EQ(actual.ids.length(), expected.ids.length());
    for (unsigned int i = 0; i < actual.ids.length(); ++i) EXPECT_EQ(actual.ids[i], expected.ids[i]) << "corner " << i;
  }

  // The faces reachable from each face without crossing a seam: the shell id of each face, numbered in
  // order of each shell's lowest face.
  static std::vector<int> seamRegions(const loom::mesh::Mesh& mesh, const std::vector<int>& seams) {
    const loom::mesh::Topology& t = mesh.topology();
    std::vector<char> seam(static_cast<std::size_t>(t.numEdges), 0);
    for (int e : seams) seam[static_cast<std::size_t>(e)] = 1;
    std::vector<int> region(static_cast<std::size_t>(mesh.numFaces()), -1);
    int next = 0;
    for (int start = 0; start < mesh.numFaces(); ++start) {
      if (region[static_cast<std::size_t>(start)] >= 0) continue;
      std::vector<int> stack{start};
      region[static_cast<std::size_t>(start)] = next;
      while (!stack.empty()) {
        const int f = stack.back();
        stack.pop_back();
        for (int c = mesh.faceOffset(f); c < mesh.faceOffset(f) + mesh.faceVertexCount(f); ++c) {
          const int e = t.faceEdges[static_cast<std::size_t>(c)];
          if (seam[static_cast<std::size_t>(e)]) continue;
          for (int k = t.edgeFaceOffsets[static_cast<std::size_t>(e)]; k < t.edgeFaceOffsets[static_cast<std::size_t>(e) + 1]; ++k) {
            const int g = t.edgeFaces[static_cast<std::size_t>(k)];
            if (region[static_cast<std::size_t>(g)] >= 0) continue;
            region[static_cast<std::size_t>(g)] = next;
            stack.push_back(g);
          }
        }
      }
      ++next;
    }
    return region;
  }
};
