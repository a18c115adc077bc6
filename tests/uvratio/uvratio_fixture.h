#pragma once
// The texel ratio cases: the UV proxy suite's fixture with meshes whose UV shells have known world sizes,
// and an independent measure of each shell (in double precision): its world edge length and UV edge
// length over its faces' corners, so that a shell's texel ratio, and the UVs a rescale should give, can be
// read off the mesh.

#include <maya/MFnDependencyNode.h>

#include "uvproxy_fixture.h"

class UvRatioTest : public UvProxyTest {
 public:
  // --- Meshes ---------------------------------------------------------------------------------------------
  // A 2 cm cube with every edge cut in UV space (six shells of one face each), scaled 1, 2, 3 in world
  // space, so that its faces have three different sizes.
  static std::vector<std::string> scaledCube() {
    setUp("polyCube -n cube -w 2 -h 2 -d 2");
    setUp("polyMapCut cube.e[0:11]");
    setUp("scale 1 2 3 cube");
    return {"cube"};
  }
  // Spheres of radius 1 and 3, each cut along its equator (two shells each).
  static std::vector<std::string> twoSpheres() {
    for (const char* name : {"small", "big"}) {
      const bool big = std::string(name) == "big";
      setUp(std::string("polySphere -n ") + name + (big ? " -r 3" : " -r 1") + " -sx 8 -sy 6");
      setUp("polyMapCut" + edgesWhere(name, [](const MPoint& a, const MPoint& b) {
              return std::fabs(a.y) < 1e-6 && std::fabs(b.y) < 1e-6;
            }));
    }
    setUp("move -a 10 0 0 big");
    return {"small", "big"};
  }
  // A plane 2 by 1 units (in the scene's unit) cut down its middle: two shells, the right one (faces 2, 3,
  // 6 and 7) then halved in UV space.
  static std::vector<std::string> cutPlane() {
    setUp("polyPlane -n plane -w 2 -h 1 -sx 4 -sy 2");
    setUp("polyMapCut" + edgesWhere("plane", [](const MPoint& a, const MPoint& b) {
            return std::fabs(a.x) < 1e-6 && std::fabs(b.x) < 1e-6;
          }));
    setUp("select -r plane.f[2:3] plane.f[6:7]; ConvertSelectionToUVs; polyEditUV -pu 1 -pv 0 -su 0.5 -sv 0.5");
    setUp("select -cl");
    return {"plane"};
  }
  static std::vector<std::string> objFile() { return {importedBox()}; }
  // A plane 1 by 1 of two quads, without history, whose first face has no UVs.
  static std::string planeWithBareFace() {
    setUp("polyPlane -n bare -w 1 -h 1 -sx 2 -sy 1 -ch 0");
    MFnMesh fn(pathOf("bare"));
    MIntArray counts, ids, keptIds;
    fn.getAssignedUVs(counts, ids);
    for (unsigned int c = static_cast<unsigned int>(counts[0]); c < ids.length(); ++c) keptIds.append(ids[c]);
    counts[0] = 0;
    EXPECT_TRUE(fn.assignUVs(counts, keptIds));
    return "bare";
  }

 protected:
  // --- Shells, measured -----------------------------------------------------------------------------------
  static double cmPerUnit() {
    MString unit;
    MGlobal::executeCommand("currentUnit -q -l", unit, false, false);
    const std::string u = unit.asChar();
    return u == "m" ? 100.0 : u == "mm" ? 0.1 : u == "in" ? 2.54 : u == "ft" ? 30.48 : 1.0;
  }

  struct Shell {
    double world = 0.0;  // centimetres
    double uv = 0.0;
    double sumU = 0.0, sumV = 0.0;
    int corners = 0;
    std::vector<int> uvIds;  // each corner's
  };
  // Per shell (by the shell of each face's first corner UV), from the mesh as it is.
  static std::vector<Shell> shellsOf(const std::string& mesh) {
    const MDagPath path = pathOf(mesh);
    MFnMesh fn(path);
    const MString set = fn.currentUVSetName();
    MIntArray shellOfUv, uvCounts, uvIds, vertexCounts, vertexIds;
    unsigned int count = 0;
    fn.getUvShellsIds(shellOfUv, count, &set);
    fn.getAssignedUVs(uvCounts, uvIds, &set);
    fn.getVertices(vertexCounts, vertexIds);
    MPointArray points;
    fn.getPoints(points, MSpace::kWorld);
    MFloatArray u, v;
    fn.getUVs(u, v, &set);
    std::vector<Shell> shells(count);
    unsigned int first = 0;
    for (unsigned int f = 0; f < vertexCounts.length(); first += static_cast<unsigned int>(vertexCounts[f++])) {
      const unsigned int n = static_cast<unsigned int>(vertexCounts[f]);
      Shell& shell = shells[static_cast<std::size_t>(shellOfUv[static_cast<unsigned int>(uvIds[first])])];
      for (unsigned int k = 0; k < n; ++k) {
        const unsigned int a = first + k, b = first + (k + 1) % n;
        shell.world += points[static_cast<unsigned int>(vertexIds[a])].distanceTo(points[static_cast<unsigned int>(vertexIds[b])]);
        const unsigned int p = static_cast<unsigned int>(uvIds[a]), q = static_cast<unsigned int>(uvIds[b]);
        shell.uv += std::hypot(double(u[p]) - double(u[q]), double(v[p]) - double(v[q]));
        shell.sumU += double(u[p]);
        shell.sumV += double(v[p]);
        ++shell.corners;
        shell.uvIds.push_back(static_cast<int>(p));
      }
    }
    return shells;
  }
  // Each shell's world length, in the scene's unit, per UV unit.
  static std::vector<double> texelRatios(const std::string& mesh) {
    std::vector<double> ratios;
    for (const Shell& shell : shellsOf(mesh)) ratios.push_back(shell.world / cmPerUnit() / shell.uv);
    return ratios;
  }
  // The UVs a rescale to the ratio (in the scene's unit) gives the mesh as it is now: each shell scaled
  // about its corner mean, or about the mean of all UVs.
  static Uvs rescaled(const std::string& mesh, double ratio, bool global) {
    const Uvs before = uvsOf(mesh);
    Uvs after = before;
    double meanU = 0.0, meanV = 0.0;
    for (std::size_t j = 0; j < before.u.size(); ++j) {
      meanU += before.u[j] / static_cast<double>(before.u.size());
      meanV += before.v[j] / static_cast<double>(before.u.size());
    }
    for (const Shell& shell : shellsOf(mesh)) {
      const double s = shell.world / (ratio * cmPerUnit()) / shell.uv;
      const double pu = global ? meanU : shell.sumU / shell.corners;
      const double pv = global ? meanV : shell.sumV / shell.corners;
      for (int id : shell.uvIds) {
        const std::size_t j = static_cast<std::size_t>(id);
        after.u[j] = (before.u[j] - pu) * s + pu;
        after.v[j] = (before.v[j] - pv) * s + pv;
      }
    }
    return after;
  }
  // Equal within a relative tolerance (of the values' size, at least 1).
  static void expectUvsClose(const Uvs& actual, const Uvs& expected, double tolerance = 1e-5) {
    ASSERT_EQ(actual.u.size(), expected.u.size());
    for (std::size_t i = 0; i < actual.u.size(); ++i) {
      EXPECT_NEAR(actual.u[i], expected.u[i], tolerance * std::max(1.0, std::fabs(expected.u[i]))) << "UV " << i;
      EXPECT_NEAR(actual.v[i], expected.v[i], tolerance * std::max(1.0, std::fabs(expected.v[i]))) << "UV " << i;
    }
  }

  // --- Scene ----------------------------------------------------------------------------------------------
  static int undoSteps() {
    int length = 0;
    MGlobal::executeCommand("undoInfo -q", length, false, false);
    return length;
  }
  // The nodes of a type in the mesh's history.
  static int historyNodes(const std::string& mesh, const std::string& type) {
    const std::vector<std::string> ofType = strings("ls -type " + type);
    int count = 0;
    for (const std::string& node : strings("listHistory " + shapeName(mesh)))
      count += std::find(ofType.begin(), ofType.end(), node) != ofType.end();
    return count;
  }
  static std::vector<std::string> warnings() { return loom::messageTexts(loom::MessageKind::Warning); }
  static std::vector<std::string> echoes() { return loom::messageTexts(loom::MessageKind::Echo); }
};
