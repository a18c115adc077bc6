#pragma once

// Test meshes for unwrap comparisons: subdivided organic shapes cut into many irregular UV shells, many of
// them with holes, the way an island-based seam finder cuts a mesh (charts grown face by face while their
// normals stay close to the chart's own, cut along the charts' borders). Deterministic: the same name gives
// the same mesh, bit for bit, on any machine.
//
// Entry point for other comparisons: `chartMeshNames()` lists the meshes, `makeChartMesh(name, mesh)`
// builds one (its current UV set holds the cut, each shell laid flat by a projection on its mean plane, so
// an unwrap starts from nothing of the answer), and `describeShells` counts what a cut made. The tool
// `unwrap_compare write DIR` writes them all as DIR/NAME.obj, the seams as UV splits.

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::bench {

// The names, smallest first: from about 2k to about 130k faces.
std::vector<std::string> chartMeshNames();

// Builds the named mesh; false (and `out` untouched) for an unknown name.
bool makeChartMesh(const std::string& name, mesh::Mesh& out);

// Cuts a mesh's current UV set along the borders of charts grown by normal deviation: from the flattest
// face still free, a chart takes in its neighbours (across edges) while their normal stays within
// `maxDeviationDegrees` of the chart's mean normal. A vertex gets one UV per chart and per fan of that
// chart's faces around it joined through edges, so every shell is a surface with simple border loops.
// Answers the number of charts.
int cutIntoCharts(mesh::Mesh& mesh, double maxDeviationDegrees);

// What a cut made: the shells of the current UV set and their border loops.
struct ShellCounts {
  int shells = 0;
  int withHoles = 0;           // shells of two or more border loops
  int mostLoops = 0;           // the most border loops of one shell
  int facesInHoledShells = 0;  // faces of the shells with holes
  int largestHoledShell = 0;   // faces of the largest shell with holes
};
ShellCounts describeShells(const mesh::Mesh& mesh);

// The number of border loops of each shell of the current UV set (a loop: border edges of the UV map
// joined end to end).
std::vector<int> borderLoopsPerShell(const mesh::Mesh& mesh);

}  // namespace loom::bench
