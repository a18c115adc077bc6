#pragma once
// Meshes built in code for the services' tests, and edges named by their end vertices so that expected
// results do not depend on the host's edge numbering.

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

#include "tests/common/mesh_desc.h"

using EdgeKey = std::pair<int, int>;
using EdgeKeys = std::set<EdgeKey>;

inline EdgeKey edgeKey(int a, int b) { return a < b ? EdgeKey(a, b) : EdgeKey(b, a); }

using MeshSpec = MeshDesc;

inline MDagPath makeMesh(const MeshSpec& desc) {
  MDagPath path = MDagPath::getAPathTo(createMesh(desc));
  path.extendToShape();
  return path;
}

// An nx by ny grid of quads in the x-z plane; vertex (i, j) is j * (nx + 1) + i.
inline MeshSpec gridSpec(int nx, int ny, double x0 = 0.0) {
  MeshSpec desc;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) desc.points.emplace_back(x0 + i, 0.0, j);
  const auto v = [nx](int i, int j) { return j * (nx + 1) + i; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) desc.faces.push_back({v(i, j), v(i, j + 1), v(i + 1, j + 1), v(i + 1, j)});
  return desc;
}

// An open tube of quads along y: sides around, rows high; vertex (k, level) is level * sides + k.
inline MeshSpec tubeSpec(int sides, int rows) {
  MeshSpec desc;
  for (int level = 0; level <= rows; ++level)
    for (int k = 0; k < sides; ++k) {
      const double a = 2.0 * 3.14159265358979323846 * k / sides;
      desc.points.emplace_back(std::cos(a), level, std::sin(a));
    }
  const auto v = [sides](int k, int level) { return level * sides + (k % sides); };
  for (int level = 0; level < rows; ++level)
    for (int k = 0; k < sides; ++k)
      desc.faces.push_back({v(k, level), v(k, level + 1), v(k + 1, level + 1), v(k + 1, level)});
  return desc;
}

inline int edgeBetween(const MDagPath& mesh, int a, int b) {
  MFnMesh fn(mesh);
  for (int e = 0; e < fn.numEdges(); ++e) {
    int2 ends;
    fn.getEdgeVertices(e, ends);
    if (edgeKey(ends[0], ends[1]) == edgeKey(a, b)) return e;
  }
  ADD_FAILURE() << "no edge " << a << "-" << b;
  return -1;
}

inline EdgeKeys keysOf(const MDagPath& mesh, const std::set<int>& edges) {
  MFnMesh fn(mesh);
  EdgeKeys keys;
  for (int e : edges) {
    int2 ends;
    fn.getEdgeVertices(e, ends);
    keys.insert(edgeKey(ends[0], ends[1]));
  }
  return keys;
}
