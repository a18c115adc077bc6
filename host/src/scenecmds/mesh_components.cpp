/*
 * Turns object and component names, or the active selection when none are given, into per-mesh
 * lists of component ids, and those lists back into range strings. gatherComponents builds a
 * selection list through currentSelection or listOf, keeps the items that lead to a mesh shape
 * with an output mesh, and stores their ids sorted and unique through keepAscending;
 * componentStrings then writes one such entry out.
 */
#include "scenecmds/mesh_components.h"

#include <algorithm>
#include <numeric>

#include <maya/MGlobal.h>

#include "api/component.h"
#include "api/selection_items.h"
#include "dg/mesh_shape.h"
#include "scenecmds/scene_names.h"

namespace loom::scenecmds {

MSelectionList currentSelection() {
  MSelectionList list;
  // The true argument asks the host for the ordered selection where it keeps one.
  MGlobal::getActiveSelectionList(list, true);
  return list;
}

// Names added before a failing one stay in out; the caller only sees false, with the error already
// set on the call.
bool listOf(cmd::HostCall& call, const std::vector<std::string>& names, MSelectionList& out) {
  for (const std::string& name : names) {
    if (!out.add(MString(name.c_str()))) {
      call.error("No object matches name: " + name);
      return false;
    }
  }
  return true;
}

namespace {

std::string kindOf(MFn::Type type) {
  switch (type) {
    case MFn::kMeshVertComponent: return "vtx";
    case MFn::kMeshEdgeComponent: return "e";
    case MFn::kMeshPolygonComponent: return "f";
    case MFn::kMeshMapComponent: return "map";
    default: return "";
  }
}

}  // namespace

int elementCount(const mesh::Mesh& m, const std::string& kind) {
  if (kind == "vtx") return m.numVertices();
  if (kind == "e") return m.numEdges();
  if (kind == "f") return m.numFaces();
  // Any other kind counts the UVs of the set findUvSet returns, and 0 when it finds none.
  const int set = m.findUvSet("");
  return set < 0 ? 0 : m.uvSet(set).numUvs();
}

void keepAscending(std::vector<int>& ids) {
  // std::unique only drops neighbouring repeats, so unsorted ids are sorted first: {3, 1, 3}
  // becomes {1, 3, 3}, then {1, 3}.
  if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

bool gatherComponents(cmd::HostCall& call, const std::vector<std::string>& names, bool wholeObjects,
                      std::vector<ShapeComponents>& out) {
  MSelectionList list;
  if (names.empty()) list = currentSelection();
  else if (!listOf(call, names, list)) return false;
  for (const api::SelectionItem& item : list.loomItems().items) {
    dg::Node* node = dg::nodeOf(item.node);
    // Items with no scene node, no mesh shape or no output mesh are skipped without an error;
    // false comes only from a name that fails to match.
    if (!node) continue;
    dg::Node* shape = shapeOf(*node, MFn::kMesh);
    if (!shape) continue;
    auto m = dg::shapeOutputMesh(*shape);
    if (!m) continue;
    ShapeComponents c;
    c.shape = shape;
    c.object = shape->parents.empty() ? shape : shape->parents[0];
    if (item.component) {
      c.kind = kindOf(item.component->apiType());
      const std::vector<int>& elements = item.component->elements();
      c.ids.assign(elements.begin(), elements.end());
      keepAscending(c.ids);
    } else if (wholeObjects) {
      c.kind = "f";  // a whole object stands for all its faces
      c.ids.resize(static_cast<std::size_t>(m->numFaces()));
      std::iota(c.ids.begin(), c.ids.end(), 0);
    } else {
      continue;
    }
    out.push_back(std::move(c));
  }
  return true;
}

// Relies on ascending, unique ids: {2, 3, 4, 7} gives pCube1.f[2:4] and pCube1.f[7], or four
// single strings when flat.
std::vector<std::string> componentStrings(const ShapeComponents& c, bool flat) {
  std::vector<std::string> out;
  const std::string prefix = c.object->name + "." + c.kind + "[";
  for (auto it = c.ids.begin(); it != c.ids.end();) {
    int first = *it, last = *it;
    ++it;
    while (!flat && it != c.ids.end() && *it == last + 1) last = *it++;
    out.push_back(prefix + std::to_string(first) + (last > first ? ":" + std::to_string(last) : "") + "]");
  }
  return out;
}

}  // namespace loom::scenecmds
