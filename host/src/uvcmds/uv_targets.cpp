/*
 * Resolves what a UV command works on. gatherItems reads the named objects, or the active
 * selection, into one MeshItem per mesh and merges components named more than once. idsInRange
 * then checks each item's ids against its mesh. After that check, elementsOf turns an item into
 * sorted, distinct faces, edges or UVs, and facesOf does the face-based conversions. A whole-mesh
 * item (kind kInvalid) stands for every face, and UVs come from the named set, or from the current
 * set when the name is empty.
 */
#include "uvcmds/uv_targets.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <maya/MItSelectionList.h>
#include <maya/MSelectionList.h>

#include "api/component.h"
#include "api/selection_items.h"
#include "api/mesh_target.h"
#include "api/selection_state.h"
#include "mesh/topology.h"

namespace loom::uvcmds {
namespace {

using Index = std::size_t;
// Casts an id to a vector index without checking it; a negative id would become a huge index.
Index at(int i) { return static_cast<Index>(i); }

std::vector<int> sortedUnique(std::vector<int> ids) {
  // A component's ids are usually in order and distinct already, and a seam list is long: one pass tells.
  if (std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<int>()) == ids.end()) return ids;
  // The list is not strictly rising, so sort it and drop repeats: {4,1,4} becomes {1,4}; {3,5,5}
  // stops the check at 5,5 and comes here too.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Whether every id is in [0, count). Read in blocks of a fixed length, which the compiler does many at a
// time: the list can be every seam of the mesh, and each UV command checks it twice.
bool allBelow(const std::vector<int>& ids, int count) {
  constexpr Index kBlock = 16;
  // The cast to unsigned folds the negative test into the same compare: -1 becomes the largest
  // unsigned value, so with count 10 it counts as outside.
  const auto bound = static_cast<unsigned>(count);
  const int* id = ids.data();
  const Index n = ids.size();
  // Hits are OR-ed rather than returned on the first one, so the inner loop has no branch; the
  // tail loop covers the last n mod 16 ids.
  unsigned outside = 0;
  Index i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (Index k = 0; k < kBlock; ++k) outside |= static_cast<unsigned>(static_cast<unsigned>(id[i + k]) >= bound);
  for (; i < n; ++i) outside |= static_cast<unsigned>(static_cast<unsigned>(id[i]) >= bound);
  return outside == 0;
}

// The ids 0..count-1 in order, used for a whole-mesh item.
std::vector<int> all(int count) {
  std::vector<int> ids(at(count));
  for (int i = 0; i < count; ++i) ids[at(i)] = i;
  return ids;
}

// Faces touching the item's components.
std::vector<int> facesOf(const MeshItem& item, const mesh::Mesh& m, const std::string& uvSet) {
  std::vector<int> faces;
  // -1 when the set is not on the mesh; only the map case reads it.
  const int set = m.findUvSet(uvSet);
  switch (item.kind) {
    case MFn::kMeshPolygonComponent: faces = item.ids; break;
    case MFn::kMeshEdgeComponent:
      // Edge ids past the edge count are skipped; each edge adds every face it borders, so shared
      // faces repeat until sortedUnique.
      for (int e : item.ids)
        if (e < m.numEdges())
          for (int f : m.edgeFaces(e)) faces.push_back(f);
      break;
    case MFn::kMeshVertComponent:
      for (int v : item.ids)
        if (v < m.numVertices())
          for (int f : m.vertexFaces(v)) faces.push_back(f);
      break;
    case MFn::kMeshMapComponent: {
      // One flag per UV of the set, empty when the set is missing so no corner is visited; ids
      // outside the set stay unflagged.
      std::vector<char> wanted(set >= 0 ? m.uvSet(set).u.size() : 0, 0);
      for (int id : item.ids)
        if (at(id) < wanted.size()) wanted[at(id)] = 1;
      // Every face corner whose UV is flagged adds its face, so a UV shared by three corners can
      // add up to three faces.
      for (int c = 0; c < m.numFaceVertices() && set >= 0; ++c) {
        const int id = m.faceVertexUv(set, c);
        if (id >= 0 && wanted[at(id)]) faces.push_back(m.topology().faceOfCorner[at(c)]);
      }
      break;
    }
    // A whole mesh, or any other kind, yields all faces, already sorted and distinct.
    default: return all(m.numFaces());
  }
  return sortedUnique(faces);
}

}  // namespace

// Forwards the call's own object arguments.
MStatus gatherItems(cmd::HostCall& call, std::vector<MeshItem>& items) {
  return gatherItems(call, call.objects(), items);
}

MStatus gatherItems(cmd::HostCall& call, const std::vector<std::string>& objects, std::vector<MeshItem>& items) {
  // The active selection is read in place, not copied (nothing below changes it); the items' own
  // components are read, not the copies getDagPath hands out: the auto unwrap names its whole seam list on
  // every shell.
  MSelectionList named;
  // Every name must match before anything is read; the first name that matches nothing fails the
  // whole call.
  for (const std::string& name : objects)
    if (!named.add(MString(name.c_str()))) return call.error("no object matches name: " + name);
  const std::vector<api::SelectionItem>& listed =
      objects.empty() ? api::activeSelectionItems().items : named.loomItems().items;
  for (const api::SelectionItem& entry : listed) {
    api::MeshTarget target;
    // Only DAG entries that attach as a mesh target are accepted; anything else fails, named by
    // its first selection string or by '?'.
    if (entry.kind != api::SelectionItem::Kind::kDag || !target.attach(entry.path)) {
      const std::vector<std::string> names = api::selectionStrings(entry);
      return call.error("not a mesh or a part of one: " + (names.empty() ? std::string("?") : names[0]));
    }
    MDagPath path = target.path();
    const api::ComponentImpl* ids = entry.component.get();
    const MFn::Type kind = ids ? ids->apiType() : MFn::kInvalid;
    // A linear search by path keeps the items in first-seen order.
    auto same = std::find_if(items.begin(), items.end(), [&](const MeshItem& i) { return i.path == path; });
    if (same == items.end()) {
      // A new mesh gets the entry's component type and ids, or kInvalid with no ids when it is
      // named whole.
      items.push_back({std::move(path), kind, ids ? ids->elements() : std::vector<int>{}});
      continue;
    }
    // A mesh named twice: the whole mesh wins; components of one kind merge.
    if (same->kind == MFn::kInvalid) continue;
    // Mixing kinds, or naming the whole mesh after components, widens the item to the whole mesh:
    // faces {1,2} followed by edges {3} gives the whole mesh.
    if (kind == MFn::kInvalid || kind != same->kind) {
      same->kind = MFn::kInvalid;
      same->ids.clear();
      continue;
    }
    // Same kind: ids are appended unsorted and may repeat; elementsOf sorts them and drops repeats
    // later.
    same->ids.insert(same->ids.end(), ids->elements().begin(), ids->elements().end());
  }
  return MS::kSuccess;
}

bool idsInRange(const MeshItem& item, const mesh::Mesh& m, std::string& why, const std::string& uvSet) {
  const char* kind = nullptr;
  int count = 0;
  switch (item.kind) {
    // Each kind picks its element count and the word used in the message; the comma keeps both
    // assignments in one case.
    case MFn::kMeshPolygonComponent: kind = "face", count = m.numFaces(); break;
    case MFn::kMeshEdgeComponent: kind = "edge", count = m.numEdges(); break;
    case MFn::kMeshVertComponent: kind = "vertex", count = m.numVertices(); break;
    case MFn::kMeshMapComponent: {
      const int set = m.findUvSet(uvSet);
      kind = "UV", count = set >= 0 ? m.uvSet(set).numUvs() : 0;
      break;
    }
    // A whole mesh has no ids to check.
    default: return true;
  }
  // The fast check settles the usual case; the loop below runs only to name the first bad id, e.g.
  // "pCube1: face 12 is out of range (the mesh has 6)".
  if (allBelow(item.ids, count)) return true;
  for (int id : item.ids) {
    if (id >= 0 && id < count) continue;
    const std::string name = item.path.partialPathName().asChar();
    why = (name.empty() ? std::string() : name + ": ") + kind + " " + std::to_string(id) +
          " is out of range (the mesh has " + std::to_string(count) + ")";
    return false;
  }
  return true;
}

std::vector<int> elementsOf(const MeshItem& item, const mesh::Mesh& m, Element wanted, const std::string& uvSet) {
  const int set = m.findUvSet(uvSet);
  if (wanted == Element::faces) return facesOf(item, m, uvSet);
  if (wanted == Element::edges) {
    // Edge components are the edges themselves; any other kind gives every edge of the faces it
    // touches, with shared edges kept once.
    if (item.kind == MFn::kMeshEdgeComponent) return sortedUnique(item.ids);
    std::vector<int> edges;
    for (int f : facesOf(item, m, uvSet))
      for (int e : m.faceEdges(f)) edges.push_back(e);
    return sortedUnique(edges);
  }
  // UVs need the set, so a missing set gives no UVs.
  if (set < 0) return {};
  if (item.kind == MFn::kMeshMapComponent) return sortedUnique(item.ids);
  std::vector<int> uvs;
  if (item.kind == MFn::kMeshVertComponent || item.kind == MFn::kMeshEdgeComponent) {
    std::vector<int> vertices;
    // Vertex ids are taken as given; an edge adds its two end vertices, and edge ids past the
    // count are dropped.
    for (int id : item.ids) {
      if (item.kind == MFn::kMeshVertComponent) vertices.push_back(id);
      else if (id < m.numEdges()) vertices.push_back(m.edgeVertex(id, 0)), vertices.push_back(m.edgeVertex(id, 1));
    }
    // Flags the vertices, then scans every corner, so a vertex with split UVs yields each of its
    // UVs; corners without a UV (-1) are skipped.
    std::vector<char> wantedVertex(at(m.numVertices()), 0);
    for (int v : vertices)
      if (v >= 0 && v < m.numVertices()) wantedVertex[at(v)] = 1;
    for (int c = 0; c < m.numFaceVertices(); ++c)
      if (wantedVertex[at(m.connects()[at(c)])] && m.faceVertexUv(set, c) >= 0) uvs.push_back(m.faceVertexUv(set, c));
    return sortedUnique(uvs);
  }
  // Faces and the whole mesh: the UVs on each face's corners, from faceOffset(f) up to
  // faceOffset(f + 1).
  for (int f : facesOf(item, m, uvSet))
    for (int c = m.faceOffset(f); c < m.faceOffset(f + 1); ++c)
      if (m.faceVertexUv(set, c) >= 0) uvs.push_back(m.faceVertexUv(set, c));
  return sortedUnique(uvs);
}

}  // namespace loom::uvcmds
