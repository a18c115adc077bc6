#pragma once
// The UV proxy objects, their two links back to the mesh (callbacks and the UV edit node) and the UV vertex
// tweak command, on the loaded plug-in. Each case starts from a fresh host state and scene in batch mode,
// the plug-in loaded as a user loads it (its update check pointed at a closed loopback port). The suite
// links the plug-in library too, to read the UV link registry.
//
// The meshes have several UV shells: a cube with its top cut off in UV space, a sphere cut along its
// equator besides its seam, and an OBJ file with a UV island per side. A proxy's vertex j stands for UV j
// at ten scene units per UV unit (U along x, V along z).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "dg/callbacks.h"
#include "plugin/plugin_manager.h"
#include "scenecmds/scene_commands.h"
#include "tests/common/plugin_case.h"
#include "tests/common/uv_shell_meshes.h"
#include "uvtools/uvLinkRegistry.h"

// A mesh of the suite: how to make it (answers its transform's name).
struct MeshCase {
  const char* name;
  std::function<std::string()> make;
};

class UvProxyTest : public PluginCase, public UvShellMeshes {
 protected:
  void SetUp() override { startBatchSession(); }
  // The scene goes first: a plug-in whose nodes are in the scene cannot be unloaded.
  void TearDown() override {
    loom::scenecmds::newScene();
    loom::dg::removeAllCallbacks();
    loom::plugin::unloadAllPlugins();
  }

  // --- MEL ------------------------------------------------------------------------------------------------
  static std::vector<std::string> strings(const std::string& text) {
    MStringArray result;
    MGlobal::executeCommand(MString(text.c_str()), result, false, false);
    std::vector<std::string> out;
    for (unsigned int i = 0; i < result.length(); ++i) out.emplace_back(result[i].asChar());
    return out;
  }
  static std::vector<std::string> nodes(const std::string& type = "") {
    std::vector<std::string> all = strings(type.empty() ? "ls" : "ls -type " + type);
    std::sort(all.begin(), all.end());
    return all;
  }

  static int errorsContaining(const std::string& part) {
    int count = 0;
    for (const std::string& e : errors()) count += e.find(part) != std::string::npos;
    return count;
  }

  // --- Meshes ---------------------------------------------------------------------------------------------
  static std::string shapeName(const std::string& name) { return pathOf(name).fullPathName().asChar(); }

  // The rounded box of the examples: its own UVs, one island per side; no history.
  static std::string importedBox() {
    setUp("file -import \"" + std::string(LOOM_TEST_SOURCE_DIR) + "/examples/rounded_box.obj\"");
    return "rounded_box";
  }

 public:
  static const std::vector<MeshCase>& meshCases() {
    static const std::vector<MeshCase> cases = {
        {"CutCube", cutCube}, {"CutSphere", [] { return cutSphere(); }}, {"ImportedObj", importedBox}};
    return cases;
  }

 protected:

  static int shellCount(const std::string& mesh) {
    MIntArray ids;
    unsigned int count = 0;
    MFnMesh(pathOf(mesh)).getUvShellsIds(ids, count);
    return static_cast<int>(count);
  }

  // --- UVs and proxies ------------------------------------------------------------------------------------
  struct Uvs {
    std::vector<double> u, v;
  };
  static Uvs uvsOf(const std::string& mesh) {
    MFnMesh fn(pathOf(mesh));
    MFloatArray u, v;
    const MString set = fn.currentUVSetName();
    fn.getUVs(u, v, &set);
    Uvs out;
    for (unsigned int i = 0; i < u.length(); ++i) {
      out.u.push_back(static_cast<double>(u[i]));
      out.v.push_back(static_cast<double>(v[i]));
    }
    return out;
  }
  // The UVs a proxy shows: its world x and z at ten scene units (of `unit` centimetres) per UV unit.
  static Uvs uvsShownBy(const std::string& proxy, double unit = 1.0) {
    MPointArray points;
    MFnMesh(pathOf(proxy)).getPoints(points, MSpace::kWorld);
    Uvs out;
    for (unsigned int i = 0; i < points.length(); ++i) {
      out.u.push_back(points[i].x / (10.0 * unit));
      out.v.push_back(points[i].z / (10.0 * unit));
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
  static void expectUvsSame(const Uvs& actual, const Uvs& expected) {
    ASSERT_EQ(actual.u.size(), expected.u.size());
    for (std::size_t i = 0; i < actual.u.size(); ++i) {
      EXPECT_EQ(actual.u[i], expected.u[i]) << "UV " << i;
      EXPECT_EQ(actual.v[i], expected.v[i]) << "UV " << i;
    }
  }
  static double largestDifference(const Uvs& a, const Uvs& b) {
    double d = 0.0;
    for (std::size_t i = 0; i < std::min(a.u.size(), b.u.size()); ++i)
      d = std::max({d, std::fabs(a.u[i] - b.u[i]), std::fabs(a.v[i] - b.v[i])});
    return d;
  }

  // The proxy of the newest live link (its shape's full path).
  static std::string newestLinkedProxy() {
    const auto& records = uvLinkRegistry::records();
    if (records.empty()) return "";
    MDagPath proxy;
    records.back()->proxy(proxy);
    return proxy.fullPathName().asChar();
  }
  static std::string scratchCopyOfNewestLink() {
    const auto& records = uvLinkRegistry::records();
    if (records.empty()) return "";
    MDagPath copy;
    records.back()->scratchCopy(copy);
    return copy.fullPathName().asChar();
  }
  // The proxy feeding a uvEditNode (its shape's full path).
  static std::string proxyOfEditNode(const std::string& node) {
    const std::vector<std::string> sources = strings("listConnections -s 1 -d 0 " + node + ".inUVPolyMesh");
    return sources.empty() ? "" : shapeName(sources[0]);
  }

  static std::string transformOf(const std::string& shape) {
    MDagPath path = pathOf(shape);
    path.pop();
    return path.fullPathName().asChar();
  }
  static std::string vertices(const std::string& shape, const std::vector<int>& ids) {
    std::string items;
    for (int id : ids) items += " " + shape + ".vtx[" + std::to_string(id) + "]";
    return items;
  }
  // The proxy vertices of the UVs of the mesh's first shell that has no more than half the UVs.
  static std::vector<int> smallShell(const std::string& mesh) {
    MIntArray shellOfUv;
    unsigned int count = 0;
    MFnMesh(pathOf(mesh)).getUvShellsIds(shellOfUv, count);
    for (unsigned int s = 0; s < count; ++s) {
      std::vector<int> ids;
      for (unsigned int j = 0; j < shellOfUv.length(); ++j)
        if (shellOfUv[j] == static_cast<int>(s)) ids.push_back(static_cast<int>(j));
      if (ids.size() * 2 <= shellOfUv.length()) return ids;
    }
    return {};
  }
};
