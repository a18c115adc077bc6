// Selection commands: select, ls, hilite, selectMode, selectType, filterExpand, polyListComponentConversion
// and the ConvertSelectionTo... runtime commands, and doMenuComponentSelection.
#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include <maya/MDagPath.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MSelectionMask.h>
#include <maya/MStringArray.h>

#include "api/component.h"
#include "api/mesh_target.h"
#include "api/selection_items.h"
#include "api/selection_state.h"
#include "cmd/host_command.h"
#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "mesh/sorted_ids.h"
#include "mesh/topology.h"
#include "scenecmds/mesh_components.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_names.h"
#include "scenecmds/selection.h"

namespace loom::scenecmds {

using cmd::HostCall;

namespace {

// Called after the selection has changed: it reads the selection as it is now for redo and keeps
// `before` for undo. Both steps share one heap pair.
void selectionUndo(HostCall& call, const MSelectionList& before) {
  // Both steps share one pair of lists, read straight into it: no list is copied into a step.
  auto lists = std::make_shared<std::pair<MSelectionList, MSelectionList>>();
  lists->first = before;
  // The true argument asks for the selection in the order it was made, where the API has it.
  MGlobal::getActiveSelectionList(lists->second, true);
  call.setUndo([lists] { MGlobal::setActiveSelectionList(lists->first, MGlobal::kReplaceList); },
               [lists] { MGlobal::setActiveSelectionList(lists->second, MGlobal::kReplaceList); });
}

// --- select, hilite -------------------------------------------------------------------------------------

MStatus selectCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  const MSelectionList before = currentSelection();
  // -cl clears the whole selection and ignores any objects given.
  if (args.isFlagSet("cl")) {
    MGlobal::clearSelectionList();
    selectionUndo(call, before);
    return MS::kSuccess;
  }
  MSelectionList list;
  // When a name cannot be listed, the command fails before the selection is touched.
  if (!listOf(call, call.objects(), list)) return MS::kFailure;
  // Later checks override earlier ones, so -tgl wins over -d, which wins over -add or -af: "select
  // -add -tgl a" toggles a.
  MGlobal::ListAdjustment adjust = MGlobal::kReplaceList;
  if (args.isFlagSet("add") || args.isFlagSet("af")) adjust = MGlobal::kAddToList;
  if (args.isFlagSet("d")) adjust = MGlobal::kRemoveFromList;
  if (args.isFlagSet("tgl")) adjust = MGlobal::kXORWithList;
  // -d with no objects deselects everything.
  if (args.isFlagSet("d") && call.objects().empty()) {
    MGlobal::clearSelectionList();
  } else if (args.isFlagSet("hi")) {
    MGlobal::setHiliteList(list, adjust);
  } else {
    MGlobal::setActiveSelectionList(list, adjust);
  }
  selectionUndo(call, before);
  return MS::kSuccess;
}

MStatus hiliteCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  // With no objects given, the current selection is hilited.
  std::vector<std::string> names = objectsOrSelection(call.objects());
  MSelectionList list;
  if (!listOf(call, names, list)) return MS::kFailure;
  // Adding is the default; a flag counts only when its boolean is true, and later flags win, so
  // -tgl over -u over -r.
  MGlobal::ListAdjustment adjust = MGlobal::kAddToList;
  if (args.isFlagSet("r") && args.flagArgumentBool("r", 0)) adjust = MGlobal::kReplaceList;
  if (args.isFlagSet("u") && args.flagArgumentBool("u", 0)) adjust = MGlobal::kRemoveFromList;
  if (args.isFlagSet("tgl") && args.flagArgumentBool("tgl", 0)) adjust = MGlobal::kXORWithList;
  // The query reports the hilite list as selection strings and ignores the adjustment flags; the
  // names are still listed first, so a bad name fails the query.
  if (call.isQuery()) {
    MSelectionList hl;
    MGlobal::getHiliteList(hl);
    MStringArray strings;
    hl.getSelectionStrings(strings);
    std::vector<std::string> out;
    for (unsigned i = 0; i < strings.length(); ++i) out.push_back(strings[i].asChar());
    call.setResult(mel::Value(out));
    return MS::kSuccess;
  }
  // The lists before and after are captured by value in their steps.
  MSelectionList before;
  MGlobal::getHiliteList(before);
  MGlobal::setHiliteList(list, adjust);
  MSelectionList after;
  MGlobal::getHiliteList(after);
  call.setUndo([before] { MGlobal::setHiliteList(before, MGlobal::kReplaceList); },
               [after] { MGlobal::setHiliteList(after, MGlobal::kReplaceList); });
  return MS::kSuccess;
}

// --- ls -------------------------------------------------------------------------------------------------

std::vector<std::string> flagList(const MArgDatabase& args, const char* flag) {
  std::vector<std::string> values;
  for (unsigned i = 0; i < args.numberOfFlagUses(flag); ++i) {
    MArgList list;
    args.getFlagArgumentList(flag, i, list);
    values.push_back(list.asString(0).asChar());
  }
  return values;
}

// "pCube1.vtx[2:4]" -> pCube1.vtx[2], [3], [4].
void flatten(const std::string& text, std::vector<std::string>& out) {
  ComponentRange range;
  // Strings that are not components, single elements and "[*]" (last -1) pass through unchanged.
  if (!splitComponent(text, range) || range.last < 0 || range.first == range.last) {
    out.push_back(text);
    return;
  }
  for (int i = range.first; i <= range.last; ++i) out.push_back(range.object + "." + range.kind + "[" + std::to_string(i) + "]");
}

// An empty list matches every node. A name matches a node's own type name exactly, or, when a type
// of that name is registered, any node whose api type is that type or derives from it.
bool typeMatches(const dg::Node& node, const std::vector<std::string>& types) {
  if (types.empty()) return true;
  for (const std::string& t : types) {
    if (node.type->name == t) return true;
    const dg::NodeType* base = dg::TypeRegistry::instance().find(t);
    if (base && dg::fnIsA(node.type->apiType, base->apiType)) return true;
  }
  return false;
}

// Hidden when the node or any first-parent ancestor has visibility 0; nodes without the attribute
// do not count.
bool isVisible(dg::Node& node) {
  const dg::Attribute* v = dg::builtins().visibility;
  for (dg::Node* at = &node; at; at = at->parents.empty() ? nullptr : at->parents[0])
    if (at->hasAttribute(v) && dg::numberOf(dg::evaluate(*at, dg::pathOf(v)), *v) == 0.0) return false;
  return true;
}

MStatus lsCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  const std::vector<std::string> types = [&] {
    std::vector<std::string> t = flagList(args, "type");
    // -tr and -s add to the -type list, so they widen the match: "ls -tr -s" lists transforms and
    // shapes together.
    if (args.isFlagSet("tr")) t.push_back("transform");
    if (args.isFlagSet("s")) t.push_back("shape");
    return t;
  }();
  const bool longNames = args.isFlagSet("l");
  // Items as strings with their node: from the selection, the hilite list, the names given, or the scene.
  std::vector<std::pair<std::string, dg::Node*>> items;
  // Each selection item gives its selection strings; with -o it gives only its node's name, once.
  // Items whose node cannot be found are skipped.
  auto fromList = [&](const MSelectionList& list) {
    for (const api::SelectionItem& item : list.loomItems().items) {
      dg::Node* node = dg::nodeOf(item.node);
      if (!node) continue;
      for (const std::string& s : api::selectionStrings(item)) {
        if (args.isFlagSet("o")) {
          items.emplace_back(node->name, node);
          break;
        }
        items.emplace_back(s, node);
      }
    }
  };
  if (args.isFlagSet("sl")) {
    fromList(currentSelection());
  } else if (args.isFlagSet("hl")) {
    MSelectionList hl;
    MGlobal::getHiliteList(hl);
    fromList(hl);
  } else if (!call.objects().empty()) {
    MSelectionList list;
    for (const std::string& name : call.objects()) list.add(MString(name.c_str()));  // no match: nothing listed
    fromList(list);
  } else {
    // With no source flag and no names, every node of the scene is listed, in the scene's order.
    for (const dg::NodePtr& n : dg::Scene::get().nodes()) items.emplace_back(n->name, n.get());
  }
  std::vector<std::string> result;
  std::set<std::string> seen;
  // -type, -dag, -v and -ni filter in turn. -v keeps only DAG nodes visible through their
  // ancestors, and -ni drops nodes whose intermediateObject is set.
  for (const auto& [text, node] : items) {
    if (!typeMatches(*node, types)) continue;
    if (args.isFlagSet("dag") && !node->isDag()) continue;
    if (args.isFlagSet("v") && (!node->isDag() || !isVisible(*node))) continue;
    if (args.isFlagSet("ni") && node->isDag() && node->hasAttribute(dg::builtins().intermediateObject) &&
        dg::numberOf(dg::evaluate(*node, dg::pathOf(dg::builtins().intermediateObject)),
                     *dg::builtins().intermediateObject) != 0.0)
      continue;
    std::string shown = text;
    // Only plain node names become full paths; component strings keep their text.
    if (longNames && text == node->name) shown = fullPathName(*node);
    std::vector<std::string> parts;
    if (args.isFlagSet("fl")) flatten(shown, parts);
    else parts.push_back(shown);
    // The seen set drops repeats across all items but keeps the first-seen order, so a vertex
    // reached twice after flattening is listed once.
    for (const std::string& p : parts)
      if (seen.insert(p).second) result.push_back(p);
  }
  call.setResult(mel::Value(result));
  return MS::kSuccess;
}

// --- selectMode, selectType -----------------------------------------------------------------------------

MStatus selectModeCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  if (call.isQuery()) {
    // -q -co answers 1 in component mode, -q -o answers 1 in object mode, and a plain query
    // answers the mode's name.
    const bool component = MGlobal::selectionMode() == MGlobal::kSelectComponentMode;
    if (args.isFlagSet("co")) call.setResult(mel::Value(component ? 1 : 0));
    else if (args.isFlagSet("o")) call.setResult(mel::Value(component ? 0 : 1));
    else call.setResult(mel::Value(std::string(component ? "component" : "object")));
    return MS::kSuccess;
  }
  const MGlobal::MSelectionMode before = MGlobal::selectionMode();
  MGlobal::MSelectionMode mode = before;
  if (args.isFlagSet("co")) mode = MGlobal::kSelectComponentMode;
  // With both flags, -o wins; with neither, the mode stays as it was, and an undo step is still
  // recorded.
  if (args.isFlagSet("o")) mode = MGlobal::kSelectObjectMode;
  MGlobal::setSelectionMode(mode);
  call.setUndo([before] { MGlobal::setSelectionMode(before); }, [mode] { MGlobal::setSelectionMode(mode); });
  return MS::kSuccess;
}

// A flag stands for one or more mask kinds; allComponents covers all four mesh kinds.
struct TypeFlag {
  const char* shortName;
  const char* longName;
  std::vector<MSelectionMask::SelectionType> kinds;
};

const std::vector<TypeFlag>& typeFlags() {
  static const std::vector<TypeFlag> flags = {
      {"v", "vertex", {MSelectionMask::kSelectMeshVerts}},
      {"pv", "polymeshVertex", {MSelectionMask::kSelectMeshVerts}},
      {"eg", "edge", {MSelectionMask::kSelectMeshEdges}},
      {"pe", "polymeshEdge", {MSelectionMask::kSelectMeshEdges}},
      {"fc", "facet", {MSelectionMask::kSelectMeshFaces}},
      {"pf", "polymeshFace", {MSelectionMask::kSelectMeshFaces}},
      {"puv", "polymeshUV", {MSelectionMask::kSelectMeshUVs}},
      {"alc", "allComponents",
       {MSelectionMask::kSelectMeshVerts, MSelectionMask::kSelectMeshEdges, MSelectionMask::kSelectMeshFaces,
        MSelectionMask::kSelectMeshUVs}},
  };
  return flags;
}

MStatus selectTypeCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  // -ocm switches both reading and writing to the object-component mask instead of the component
  // mask.
  const bool ocm = args.isFlagSet("ocm");
  auto getMask = [ocm] { return ocm ? api::objectComponentSelectionMask() : MGlobal::componentSelectionMask(); };
  auto setMask = [ocm](const MSelectionMask& m) {
    if (ocm) api::setObjectComponentSelectionMask(m);
    else MGlobal::setComponentSelectionMask(m);
  };
  if (call.isQuery()) {
    const MSelectionMask mask = getMask();
    // The first flag set, in table order, answers: 1 only when every kind of it is in the mask, so
    // "-q -alc" is 1 only when vertices, edges, faces and UVs are all on.
    for (const TypeFlag& f : typeFlags()) {
      if (!args.isFlagSet(f.shortName)) continue;
      bool all = true;
      for (auto k : f.kinds) all = all && mask.intersects(k);
      call.setResult(mel::Value(all ? 1 : 0));
      return MS::kSuccess;
    }
    return call.error("Nothing to query");
  }
  const MSelectionMask before = getMask();
  MSelectionMask mask = before;
  // Flags apply in table order, so later entries win: "-v 1 -alc 0" ends with all four kinds
  // removed.
  for (const TypeFlag& f : typeFlags()) {
    if (!args.isFlagSet(f.shortName)) continue;
    const bool on = args.flagArgumentBool(f.shortName, 0);
    for (auto k : f.kinds) {
      if (on) mask.addMask(k);
      else mask.removeMask(k);
    }
  }
  setMask(mask);
  // setMask was made with the -ocm choice of this call, so undo and redo write to the same mask.
  call.setUndo([setMask, before] { setMask(before); }, [setMask, mask] { setMask(mask); });
  return MS::kSuccess;
}

// --- Component lists ------------------------------------------------------------------------------------

// The components of the named items (or of the selection), per shape, by kind: "vtx", "e", "f", "map".
// Converts components to another kind. Vertices, edges and faces reach each other through the mesh's
// adjacency; UVs through the face-vertices that use them. -in keeps only elements wholly made of the
// source; -bo keeps the border of the converted region. Membership is kept in flags per element (the
// conversions other than faces to edges or UVs and vertices to UVs run over the whole mesh).
ShapeComponents convert(const ShapeComponents& from, const std::string& to, bool internal, bool border) {
  ShapeComponents out;
  out.shape = from.shape;
  out.object = from.object;
  out.kind = to;
  // A shape without an output mesh gives a result of the target kind with no ids.
  auto m = dg::shapeOutputMesh(*from.shape);
  if (!m) return out;
  const mesh::Mesh& mesh = *m;
  // A negative uvSet means the mesh has no UV set to use; conversions to or from UVs then find
  // nothing.
  const int uvSet = mesh.findUvSet("");
  const bool fromVertices = from.kind == "vtx", fromEdges = from.kind == "e", fromFaces = from.kind == "f",
             fromUvs = from.kind == "map";
  // The source as flags over its own kind; ids out of range are in no flag.
  std::vector<char> source(static_cast<std::size_t>(std::max(0, elementCount(mesh, from.kind))), 0);
  for (int id : from.ids)
    if (id >= 0 && id < static_cast<int>(source.size())) source[static_cast<std::size_t>(id)] = 1;
  auto inSource = [&](int id) { return id >= 0 && id < static_cast<int>(source.size()) && source[static_cast<std::size_t>(id)]; };
  // Ids are found in ascending order: each goes in at the end.
  auto add = [&out](int id) { out.ids.push_back(id); };
  // Faces to their edges or UVs, and vertices to their UVs, look only at the elements around the source
  // (tools convert one shell of a large mesh at a time): the same ids the whole-mesh walks below find.
  if (fromFaces && (to == "e" || to == "map")) {
    const int uvCount = uvSet >= 0 ? mesh.uvSet(uvSet).numUvs() : 0;
    std::vector<int> found;  // sorted once, then each goes in at the end of the set
    found.reserve(from.ids.size() * 4);
    for (int f : from.ids) {
      if (f < 0 || f >= mesh.numFaces()) continue;
      if (to == "map") {
        // The uvSet check in the loop condition makes a mesh without a UV set contribute no UVs.
        for (int fv = mesh.faceOffset(f); fv < mesh.faceOffset(f + 1) && uvSet >= 0; ++fv) {
          const int uv = mesh.faceVertexUv(uvSet, fv);
          if (uv >= 0 && uv < uvCount) found.push_back(uv);
        }
        continue;
      }
      for (int e : mesh.faceEdges(f)) {
        int inside = 0, total = 0;
        for (int g : mesh.edgeFaces(e)) {
          ++total;
          inside += inSource(g) ? 1 : 0;
        }
        if (border && inside == total && !mesh.isBorderEdge(e)) continue;
        if (internal && inside != total) continue;
        found.push_back(e);
      }
    }
    // An edge between two source faces is collected twice, so `found` goes through
    // sortedUniqueBelow with the target kind's count before it becomes the result.
    out.ids = loom::mesh::sortedUniqueBelow(found, to == "map" ? uvCount : mesh.numEdges());
    return out;
  }
  if (fromVertices && to == "map") {
    if (uvSet < 0) return out;
    const int uvCount = mesh.uvSet(uvSet).numUvs();
    const auto& t = mesh.topology();
    for (int v : from.ids) {
      if (v < 0 || v >= mesh.numVertices()) continue;
      const std::size_t at = static_cast<std::size_t>(v);
      // The topology's vertexFaceOffsets give each vertex a run in vertexCorners; each entry is a
      // face-vertex around it, whose UV is collected.
      for (int i = t.vertexFaceOffsets[at]; i < t.vertexFaceOffsets[at + 1]; ++i) {
        const int uv = mesh.faceVertexUv(uvSet, t.vertexCorners[static_cast<std::size_t>(i)]);
        if (uv >= 0 && uv < uvCount) out.ids.push_back(uv);
      }
    }
    out.ids = loom::mesh::sortedUniqueBelow(out.ids, uvCount);
    return out;
  }
  // The walks over the whole mesh go through face-vertices: the vertices the source touches.
  std::vector<char> vertices(static_cast<std::size_t>(mesh.numVertices()), 0);
  auto markVertex = [&](int v) {
    if (v >= 0 && v < mesh.numVertices()) vertices[static_cast<std::size_t>(v)] = 1;
  };
  auto hasVertex = [&](int v) { return v >= 0 && v < mesh.numVertices() && vertices[static_cast<std::size_t>(v)]; };
  if (fromVertices)
    for (int v : from.ids) markVertex(v);
  if (fromEdges)
    for (int e : from.ids) markVertex(mesh.edgeVertex(e, 0)), markVertex(mesh.edgeVertex(e, 1));
  if (fromFaces)
    for (int f : from.ids)
      for (int v : mesh.faceVertices(f)) markVertex(v);
  // A UV marks the vertex of every face-vertex that uses it.
  if (fromUvs && uvSet >= 0)
    for (int fv = 0; fv < mesh.numFaceVertices(); ++fv)
      if (inSource(mesh.faceVertexUv(uvSet, fv))) markVertex(mesh.connects()[static_cast<std::size_t>(fv)]);
  // From edges, an edge is in only if it is itself a source id. From faces, it is in when any
  // adjoining face is. From vertices or UVs, both ends must be marked.
  auto edgeIn = [&](int e) {
    if (fromEdges) return inSource(e);
    if (fromFaces) {
      for (int f : mesh.edgeFaces(e))
        if (inSource(f)) return true;
      return false;
    }
    return hasVertex(mesh.edgeVertex(e, 0)) && hasVertex(mesh.edgeVertex(e, 1));
  };
  if (to == "vtx") {
    for (int v = 0; v < mesh.numVertices(); ++v) {
      if (!vertices[static_cast<std::size_t>(v)]) continue;
      bool all = true;
      // With -in from faces, a vertex stays only when all its faces are in the source: a cube
      // corner touching one selected face out of three is dropped.
      if (internal && fromFaces)
        for (int f : mesh.vertexFaces(v)) all = all && inSource(f);
      if (all) add(v);
    }
    // Given ids past the mesh are appended after the scanned ones, so the list then goes through
    // keepAscending.
    if (fromVertices)  // ids past the mesh's vertices are kept as they were given
      for (int v : from.ids)
        if (!hasVertex(v)) out.ids.push_back(v);
    keepAscending(out.ids);
  } else if (to == "e") {
    for (int e = 0; e < mesh.numEdges(); ++e) {
      // Only edges with a marked end are looked at.
      const bool touches = hasVertex(mesh.edgeVertex(e, 0)) || hasVertex(mesh.edgeVertex(e, 1));
      if (!touches) continue;
      if (fromFaces) {
        int inside = 0, total = 0;
        for (int f : mesh.edgeFaces(e)) {
          ++total;
          inside += inSource(f) ? 1 : 0;
        }
        if (inside == 0) continue;
        if (border && inside == total && !mesh.isBorderEdge(e)) continue;
        if (internal && inside != total) continue;
        add(e);
      } else if (internal || fromEdges) {
        if (edgeIn(e)) add(e);
      } else {
        add(e);
      }
    }
  } else if (to == "f") {
    for (int f = 0; f < mesh.numFaces(); ++f) {
      int in = 0, n = 0;
      for (int v : mesh.faceVertices(f)) {
        ++n;
        in += hasVertex(v) ? 1 : 0;
      }
      // From faces the result is the source faces that exist in the mesh. Otherwise -in needs
      // every vertex of a face marked, and without it one marked vertex is enough.
      if (fromFaces ? inSource(f) : (internal ? in == n : in > 0)) add(f);
    }
  } else if (to == "map" && uvSet >= 0) {
    std::vector<char> uvs(static_cast<std::size_t>(mesh.uvSet(uvSet).numUvs()), 0);
    for (int f = 0; f < mesh.numFaces(); ++f) {
      const bool faceIn = fromFaces && inSource(f);
      for (int k = 0; k < mesh.faceVertexCount(f); ++k) {
        const int fv = mesh.faceOffset(f) + k;
        const int uv = mesh.faceVertexUv(uvSet, fv);
        if (uv < 0 || uv >= static_cast<int>(uvs.size())) continue;
        // From UVs, `!fromFaces` also holds, so a UV brings every UV at its vertex. UV 5 at vertex
        // 2, with UV 9 on the other side of a seam, gives {5, 9}.
        if (faceIn || (!fromFaces && hasVertex(mesh.connects()[static_cast<std::size_t>(fv)])) ||
            (fromUvs && inSource(uv)))
          uvs[static_cast<std::size_t>(uv)] = 1;
      }
    }
    for (std::size_t uv = 0; uv < uvs.size(); ++uv)
      if (uvs[uv]) add(static_cast<int>(uv));
  }
  return out;
}

// The first target flag set, in this order, wins; -vfa alone asks for vertices.
const char* targetKind(const MArgDatabase& args) {
  if (args.isFlagSet("tv")) return "vtx";
  if (args.isFlagSet("te")) return "e";
  if (args.isFlagSet("tf")) return "f";
  if (args.isFlagSet("tuv")) return "map";
  if (args.isFlagSet("vfa")) return "vtx";
  return nullptr;
}

MStatus polyListComponentConversionCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  const char* to = targetKind(args);
  if (!to) return call.error("A target kind is needed: -toVertex, -toEdge, -toFace or -toUV");
  std::vector<ShapeComponents> sources;
  if (!gatherComponents(call, call.objects(), true, sources)) return MS::kFailure;
  std::set<std::string> fromKinds;
  if (args.isFlagSet("fv")) fromKinds.insert("vtx");
  if (args.isFlagSet("fe")) fromKinds.insert("e");
  if (args.isFlagSet("ff")) fromKinds.insert("f");
  if (args.isFlagSet("fuv")) fromKinds.insert("map");
  std::vector<std::string> result;
  for (const ShapeComponents& c : sources) {
    // With no -from flags every kind converts; otherwise only components of the kinds named.
    if (!fromKinds.empty() && !fromKinds.count(c.kind)) continue;
    for (const std::string& s : componentStrings(convert(c, to, args.isFlagSet("in"), args.isFlagSet("bo")), false))
      result.push_back(s);
  }
  call.setResult(mel::Value(result));
  return MS::kSuccess;
}

// Adds the components to a list as their strings would ("pCube1.e[4:9]" on the object's first path, ids the
// mesh has), made directly: a tool converts one shell at a time, and writing a string per run of ids to
// parse it back costs more than the conversion.
void addComponents(MSelectionList& list, const ShapeComponents& c, MFn::Type type) {
  MDagPath path;
  api::MeshTarget target;
  // The component goes on the first DAG path to the object; without a path or a mesh nothing is
  // added.
  if (!MDagPath::getAPathTo(c.object->object(), path) || !target.attach(path)) return;
  const std::shared_ptr<const mesh::Mesh> m = target.mesh();
  if (!m) return;
  const int count = elementCount(*m, c.kind);
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(type);
  // The conversions give ascending ids: those are taken in one go rather than checked one by one.
  std::vector<int> ids;
  ids.reserve(c.ids.size());
  bool ascending = true;
  for (int id : c.ids) {
    // Ids outside the mesh are dropped. Ascending input such as {3, 4, 9} is handed over in one
    // assignUnique, while {4, 3} falls back to addElement per id.
    if (id < 0 || id >= count) continue;
    ascending = ascending && (ids.empty() || ids.back() < id);
    ids.push_back(id);
  }
  api::ComponentImpl* impl = api::componentOf(component);
  if (ascending && impl != nullptr)
    impl->assignUnique(std::move(ids));
  else
    for (int id : ids) fn.addElement(id);
  // A conversion that found nothing adds no empty component to the list.
  if (fn.elementCount() > 0) list.add(target.path(), component, true);
}

MStatus convertSelection(HostCall& call, const std::string& to, MFn::Type componentType,
                         MSelectionMask::SelectionType type) {
  std::vector<ShapeComponents> sources;
  // The empty name list makes the current selection the source.
  if (!gatherComponents(call, {}, true, sources)) return MS::kFailure;
  const MSelectionList before = currentSelection();
  MSelectionList list;
  for (const ShapeComponents& c : sources) addComponents(list, convert(c, to, false, false), componentType);
  // The selection is replaced, then component mode and the target kind's mask are set, so the new
  // components are selectable as shown.
  MGlobal::setActiveSelectionList(list, MGlobal::kReplaceList);
  MGlobal::setSelectionMode(MGlobal::kSelectComponentMode);
  MGlobal::setComponentSelectionMask(MSelectionMask(type));
  selectionUndo(call, before);
  return MS::kSuccess;
}

MStatus filterExpandCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  std::set<int> masks;
  for (unsigned i = 0; i < args.numberOfFlagUses("sm"); ++i) {
    MArgList list;
    args.getFlagArgumentList("sm", i, list);
    masks.insert(list.asInt(0));
  }
  // Without -ex, components are expanded; "-ex 0" keeps ranges as they are.
  const bool expand = !args.isFlagSet("ex") || args.flagArgumentBool("ex", 0);
  std::vector<ShapeComponents> sources;
  if (!gatherComponents(call, call.objects(), false, sources)) return MS::kFailure;
  std::vector<std::string> result;
  auto wanted = [&](const std::string& kind) {
    // Kinds map to codes vtx 31, e 32, f 34, anything else 35; with no -sm given, every kind is
    // answered.
    const int code = kind == "vtx" ? 31 : kind == "e" ? 32 : kind == "f" ? 34 : 35;
    return masks.empty() || masks.count(code) > 0;
  };
  for (const ShapeComponents& c : sources) {
    if (!wanted(c.kind)) continue;
    for (const std::string& s : componentStrings(c, expand)) result.push_back(s);
  }
  // Mask 12 adds whole objects: items without a component whose node is a mesh shape or a
  // transform with one, by node name.
  if (masks.count(12)) {
    MSelectionList list;
    if (call.objects().empty()) list = currentSelection();
    else listOf(call, call.objects(), list);
    for (const api::SelectionItem& item : list.loomItems().items) {
      dg::Node* node = dg::nodeOf(item.node);
      if (node && !item.component && shapeOf(*node, MFn::kMesh)) result.push_back(node->name);
    }
  }
  call.setResult(mel::Value(result));
  return MS::kSuccess;
}

// --- doMenuComponentSelection ---------------------------------------------------------------------------

// What the host's menu does when a component kind is picked for an object: component mode with that kind
// selectable, the object hilited.
MStatus doMenuComponentSelectionCommand(HostCall& call) {
  // Exactly an object and a kind; the registered syntax also takes two objects at least and at
  // most.
  if (call.objects().size() != 2) return call.error("An object and a component kind are needed");
  const std::string& object = call.objects()[0];
  const std::string& kind = call.objects()[1];
  MSelectionMask::SelectionType type;
  if (kind == "vertex" || kind == "pv") type = MSelectionMask::kSelectMeshVerts;
  else if (kind == "edge" || kind == "pe") type = MSelectionMask::kSelectMeshEdges;
  else if (kind == "facet" || kind == "pf") type = MSelectionMask::kSelectMeshFaces;
  else if (kind == "puv" || kind == "uv") type = MSelectionMask::kSelectMeshUVs;
  else return call.error("Unknown component kind: " + kind);
  MSelectionList list;
  if (!listOf(call, {object}, list)) return MS::kFailure;
  // The object is added to the hilite list; mode and mask are then set, and no undo step is
  // recorded.
  MGlobal::setHiliteList(list, MGlobal::kAddToList);
  MGlobal::setSelectionMode(MGlobal::kSelectComponentMode);
  MGlobal::setComponentSelectionMask(MSelectionMask(type));
  return MS::kSuccess;
}

}  // namespace

void installSelectCommands(cmd::CommandRegistry& registry) {
  MSyntax select = objectsWith({{"r", "replace"}, {"add", "add"}, {"af", "addFirst"}, {"d", "deselect"},
                                {"tgl", "toggle"}, {"cl", "clear"}, {"ne", "noExpand"}, {"hi", "hierarchy"}});
  cmd::registerHostCommand(registry, "select", select, selectCommand);

  MSyntax hilite;
  hilite.setObjectType(MSyntax::kStringObjects);
  hilite.enableQuery();
  // Each of these flags takes a boolean, which hiliteCommand reads as on or off.
  for (const auto& [s, l] : {std::pair{"r", "replace"}, {"u", "unHilite"}, {"tgl", "toggle"}})
    hilite.addFlag(s, l, MSyntax::kBoolean);
  cmd::registerHostCommand(registry, "hilite", hilite, hiliteCommand);

  MSyntax ls = objectsWith({{"sl", "selection"}, {"fl", "flatten"}, {"l", "long"}, {"hl", "hilite"}, {"dag", "dag"},
                            {"tr", "transforms"}, {"s", "shapes"}, {"o", "objectsOnly"}, {"v", "visible"},
                            {"ni", "noIntermediate"}, {"sn", "shortNames"}});
  ls.addFlag("typ", "type", MSyntax::kString);
  // Multi-use, so flagList can collect every -type given.
  ls.makeFlagMultiUse("type");
  cmd::registerHostCommand(registry, "ls", ls, lsCommand);

  MSyntax mode;
  mode.enableQuery();
  mode.addFlag("o", "object");
  mode.addFlag("co", "component");
  mode.addFlag("r", "root");
  mode.addFlag("l", "leaf");
  cmd::registerHostCommand(registry, "selectMode", mode, selectModeCommand);

  MSyntax type;
  type.enableQuery();
  type.addFlag("ocm", "objectComponent");
  for (const TypeFlag& f : typeFlags()) type.addFlag(f.shortName, f.longName, MSyntax::kBoolean);
  cmd::registerHostCommand(registry, "selectType", type, selectTypeCommand);

  MSyntax expand;
  expand.setObjectType(MSyntax::kStringObjects);
  expand.addFlag("sm", "selectionMask", MSyntax::kLong);
  // Multi-use, so filterExpand can take several masks, read in the order given.
  expand.makeFlagMultiUse("sm");
  expand.addFlag("ex", "expand", MSyntax::kBoolean);
  cmd::registerHostCommand(registry, "filterExpand", expand, filterExpandCommand);

  MSyntax conversion = objectsWith({{"fv", "fromVertex"}, {"fe", "fromEdge"}, {"ff", "fromFace"},
                                    {"fuv", "fromUV"}, {"tv", "toVertex"}, {"te", "toEdge"}, {"tf", "toFace"},
                                    {"tuv", "toUV"}, {"in", "internal"}, {"bo", "border"},
                                    {"vfa", "vertexFaceAllEdges"}});
  cmd::registerHostCommand(registry, "polyListComponentConversion", conversion, polyListComponentConversionCommand);
  MSyntax none;
  // The ConvertSelectionTo commands take no flags or objects and always work on the current
  // selection.
  cmd::registerHostCommand(registry, "ConvertSelectionToEdges", none, [](HostCall& call) {
    return convertSelection(call, "e", MFn::kMeshEdgeComponent, MSelectionMask::kSelectMeshEdges);
  });
  cmd::registerHostCommand(registry, "ConvertSelectionToFaces", none, [](HostCall& call) {
    return convertSelection(call, "f", MFn::kMeshPolygonComponent, MSelectionMask::kSelectMeshFaces);
  });
  cmd::registerHostCommand(registry, "ConvertSelectionToVertices", none, [](HostCall& call) {
    return convertSelection(call, "vtx", MFn::kMeshVertComponent, MSelectionMask::kSelectMeshVerts);
  });
  cmd::registerHostCommand(registry, "ConvertSelectionToUVs", none, [](HostCall& call) {
    return convertSelection(call, "map", MFn::kMeshMapComponent, MSelectionMask::kSelectMeshUVs);
  });


  MSyntax menu;
  // Minimum and maximum of two string objects: the object and the component kind.
  menu.setObjectType(MSyntax::kStringObjects, 2, 2);
  cmd::registerHostCommand(registry, "doMenuComponentSelection", menu, doMenuComponentSelectionCommand);
}

}  // namespace loom::scenecmds
