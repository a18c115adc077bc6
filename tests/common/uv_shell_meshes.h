#pragma once
// Meshes with several UV shells, made with the host's commands in the current scene, for the suites that
// test what follows a mesh's UVs (the UV proxies and their live link, the UV brushes).

#include <cmath>
#include <functional>
#include <string>

#include <maya/MItMeshEdge.h>
#include <maya/MPoint.h>

#include "tests/common/plugin_case.h"

struct UvShellMeshes {
  // The edges of the mesh whose two ends both pass the test, by position in object space, as MEL items.
  static std::string edgesWhere(const std::string& mesh, const std::function<bool(const MPoint&, const MPoint&)>& test) {
    std::string items;
    for (MItMeshEdge it(PluginCase::pathOf(mesh)); !it.isDone(); it.next())
      if (test(it.point(0, MSpace::kObject), it.point(1, MSpace::kObject)))
        items += " " + mesh + ".e[" + std::to_string(it.index()) + "]";
    return items;
  }
  // A cube with history whose top face is cut off its UV shell: two shells.
  static std::string cutCube() {
    PluginCase::setUp("polyCube -n cube -w 2 -h 2 -d 2");
    PluginCase::setUp("polyMapCut" +
                      edgesWhere("cube", [](const MPoint& a, const MPoint& b) { return a.y > 0.9 && b.y > 0.9; }));
    return "cube";
  }
  // A sphere whose UVs are cut along its equator as well as along its seam: two shells.
  static std::string cutSphere(int sx = 8, int sy = 6) {
    PluginCase::setUp("polySphere -n ball -r 1 -sx " + std::to_string(sx) + " -sy " + std::to_string(sy));
    PluginCase::setUp("polyMapCut" + edgesWhere("ball", [](const MPoint& a, const MPoint& b) {
                        return std::fabs(a.y) < 1e-6 && std::fabs(b.y) < 1e-6;
                      }));
    return "ball";
  }
};
