#pragma once
// The vertex commands' fixture (fresh host state, the plug-in loaded, meshes built in code) with what the
// mesh-to-mesh cases add: object-space points, renumbered copies, the selection read back per mesh, and
// the length of the undo queue.

#include <map>
#include <numeric>

#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MItSelectionList.h>

#include "vertexcmds_fixture.h"

// The same mesh with vertex i renumbered to order[i], its faces listed in reverse order and each face
// starting at its second corner (the winding kept).
inline MeshDesc renumbered(const MeshDesc& desc, const std::vector<int>& order) {
  MeshDesc copy;
  copy.points.resize(desc.points.size());
  for (std::size_t i = 0; i < desc.points.size(); ++i) copy.points[static_cast<std::size_t>(order[i])] = desc.points[i];
  for (auto face = desc.faces.rbegin(); face != desc.faces.rend(); ++face) {
    std::vector<int> corners;
    for (std::size_t k = 0; k < face->size(); ++k)
      corners.push_back(order[static_cast<std::size_t>((*face)[(k + 1) % face->size()])]);
    copy.faces.push_back(corners);
  }
  return copy;
}

// A fixed shuffle of 0..n-1 (a multiplicative step coprime with n, then reversed), so no id keeps its place
// by construction.
inline std::vector<int> shuffled(int n) {
  int step = n / 2 + 1;
  while (std::gcd(step, n) != 1) ++step;
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = n - 1 - (i * step + 3) % n;
  return order;
}

// An n x m grid of quads closed in both directions (a torus); with a twist, the quads across the seam of the
// second direction join row 0 shifted by one. Both have n m vertices of four edges each.
inline MeshDesc torusGridDesc(int n, int m, int twist = 0) {
  MeshDesc desc;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * 3.14159265358979323846 * i / n;
      const double b = 2.0 * 3.14159265358979323846 * j / m;
      desc.points.emplace_back((3.0 + std::cos(b)) * std::cos(a), std::sin(b), (3.0 + std::cos(b)) * std::sin(a));
    }
  const auto v = [n, m, twist](int i, int j) {
    if (j == m) return ((i + twist) % n);
    return j * n + (i % n);
  };
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) desc.faces.push_back({v(i, j), v(i, j + 1), v(i + 1, j + 1), v(i + 1, j)});
  return desc;
}

class MeshCmdsTest : public VertexCmdsTest {
 protected:
  // The text with each placeholder (such as "<A>") replaced by its object's name.
  static std::string named(std::string text, const std::map<std::string, std::string>& names) {
    for (const auto& [key, value] : names)
      for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
  }
  static MPointArray objectPoints(const std::string& mesh) {
    MPointArray points;
    MFnMesh(pathOf(mesh)).getPoints(points, MSpace::kObject);
    return points;
  }
  static std::string edge(const std::string& mesh, int a, int b) {
    return mesh + ".e[" + std::to_string(edgeBetween(mesh, a, b)) + "]";
  }
  static std::string vertex(const std::string& mesh, int id) { return mesh + ".vtx[" + std::to_string(id) + "]"; }

  // The active selection's components per mesh (transform name), ids ascending; objects map to nothing.
  static std::map<std::string, std::vector<int>> selectedComponents() {
    MSelectionList list;
    MGlobal::getActiveSelectionList(list);
    std::map<std::string, std::vector<int>> ids;
    for (MItSelectionList it(list); !it.isDone(); it.next()) {
      MDagPath path;
      MObject component;
      it.getDagPath(path, component);
      if (path.node().hasFn(MFn::kMesh)) path.pop();
      std::vector<int>& items = ids[path.partialPathName().asChar()];
      if (component.isNull()) continue;
      MIntArray elements;
      MFnSingleIndexedComponent(component).getElements(elements);
      for (unsigned int i = 0; i < elements.length(); ++i) items.push_back(elements[i]);
      std::sort(items.begin(), items.end());
    }
    return ids;
  }
  static int undoQueueLength() {
    int length = -1;
    MGlobal::executeCommand("undoInfo -q", length);
    return length;
  }
};
