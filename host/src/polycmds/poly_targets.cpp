/*
 * Resolves a poly command's named objects, or else the active selection, into one PolyTarget per
 * mesh shape. Each item's component kind is checked against what the operation accepts. Later
 * items on a shape already seen are folded into its target: a whole mesh absorbs components,
 * same-kind ids are concatenated, and for vertex operations mixed kinds are turned into vertices
 * using the shape's output mesh. A final pass sorts and deduplicates ids. worldScaleOf gives the
 * mean axis length of a path's world matrix, the scale the command stores for world-space lengths.
 */
#include "polycmds/poly_targets.h"

#include <algorithm>

#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MMatrix.h>
#include <maya/MSelectionList.h>
#include <maya/MVector.h>

#include "api/component.h"
#include "api/mesh_target.h"
#include "dg/mesh_shape.h"

namespace loom::polycmds {

namespace {

// -2 marks kinds no operation takes, such as UVs; accepts lets it through for no target.
int kindOf(MFn::Type type) {
  switch (type) {
    case MFn::kMeshVertComponent: return kVertices;
    case MFn::kMeshEdgeComponent: return kEdges;
    case MFn::kMeshPolygonComponent: return kFaces;
    default: return -2;  // UVs and anything else no operation takes
  }
}

const char* kindText(int kind) {
  return kind == kVertices ? "vertices" : kind == kEdges ? "edges" : kind == kFaces ? "faces" : "UVs";
}

void sortUnique(std::vector<int>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// The vertices of the target's edges or faces.
std::vector<int> verticesOf(const mesh::Mesh& m, const PolyTarget& t) {
  std::vector<int> vertices;
  for (int id : t.ids) {
    if (t.kind == kEdges && id < m.numEdges()) {
      vertices.push_back(m.edgeVertex(id, 0));
      vertices.push_back(m.edgeVertex(id, 1));
    } else if (t.kind == kFaces && id < m.numFaces()) {
      for (int c = m.faceOffset(id); c < m.faceOffset(id + 1); ++c) vertices.push_back(m.connects()[static_cast<std::size_t>(c)]);
    } else if (t.kind == kVertices) {
      vertices.push_back(id);
    }
  }
  sortUnique(vertices);
  return vertices;
}

// A whole mesh is accepted by Faces, Edges, Vertices, WholeMesh and Corners. WholeMesh also
// accepts faces, since a face selection still means its mesh.
bool accepts(Targets wanted, int kind) {
  switch (wanted) {
    case Targets::Faces: return kind == kFaces || kind == kWholeMesh;
    case Targets::Edges: return kind == kEdges || kind == kWholeMesh;
    case Targets::EdgesOnly: return kind == kEdges;
    case Targets::Vertices: return kind != -2;
    case Targets::EdgesOrFaces: return kind == kEdges || kind == kFaces;
    case Targets::EdgesOrVertices: return kind == kEdges || kind == kVertices;
    case Targets::WholeMesh: return kind == kWholeMesh || kind == kFaces;
    case Targets::Corners: return kind != -2;
    case Targets::None: return false;
  }
  return false;
}

}  // namespace

const char* wantedText(Targets wanted) {
  switch (wanted) {
    case Targets::Faces: return "faces";
    case Targets::Edges:
    case Targets::EdgesOnly: return "edges";
    case Targets::Vertices: return "vertices";
    case Targets::EdgesOrFaces: return "edges or faces";
    case Targets::EdgesOrVertices: return "edges or vertices";
    case Targets::WholeMesh:
    case Targets::Corners: return "a mesh";
    case Targets::None: return "nothing";
  }
  return "";
}

MStatus gatherTargets(cmd::HostCall& call, const std::vector<std::string>& objects, Targets wanted,
                      std::vector<PolyTarget>& out) {
  MSelectionList list;
  // With no names given, the active selection is used; a name that adds nothing fails the whole
  // call.
  if (objects.empty()) {
    MGlobal::getActiveSelectionList(list);
  } else {
    for (const std::string& name : objects) {
      // When the name fails but its part before the first dot names an object, the object exists
      // and the component part is at fault, so the message says so.
      if (list.add(MString(name.c_str()))) continue;
      const std::size_t dot = name.find('.');
      MSelectionList object;
      if (dot != std::string::npos && object.add(MString(name.substr(0, dot).c_str())))
        return call.error("No such component: " + name);
      return call.error("No object matches name: " + name);
    }
  }
  // In the selection, objects beside components are the objects being edited (hilited), not a request for
  // all of their elements.
  bool anyComponent = false;
  // The loop stops at once when names were given, so named whole objects are never taken for
  // hilited objects.
  for (MItSelectionList it(list); !it.isDone() && objects.empty(); it.next()) anyComponent = anyComponent || it.hasComponents();
  std::vector<PolyTarget> targets;
  for (MItSelectionList it(list); !it.isDone(); it.next()) {
    MDagPath path;
    MObject component;
    api::MeshTarget mesh;
    // Items that are not meshes are skipped in the selection but are errors when named.
    if (!it.getDagPath(path, component) || !mesh.attach(path) || !mesh.shape()) {
      // What is selected besides the meshes is no concern of the command; a name given to it is.
      if (objects.empty()) continue;
      MStringArray names;
      it.getStrings(names);
      return call.error(std::string(names.length() ? names[0].asChar() : "?") + " is not a mesh or a part of one");
    }
    const api::ComponentImpl* ids = component.isNull() ? nullptr : api::componentOf(component);
    // A whole object selected alongside components is skipped, so selecting a mesh and some of its
    // faces does not mean all faces.
    if (!ids && anyComponent) continue;
    const int kind = ids ? kindOf(ids->apiType()) : kWholeMesh;
    if (!accepts(wanted, kind))
      return call.error(std::string("Works on ") + wantedText(wanted) + ", not " +
                        (kind == kWholeMesh ? "whole objects" : kindText(kind)) + ": select " + wantedText(wanted));
    // Items on the same shape share one target, found by a linear search over the targets so far.
    auto same = std::find_if(targets.begin(), targets.end(), [&](const PolyTarget& t) { return t.shape == mesh.shape(); });
    if (same == targets.end()) {
      targets.push_back({mesh.shape(), mesh.path(), kind, ids ? ids->elements() : std::vector<int>{}});
      continue;
    }
    // Once a target is the whole mesh, later components on that shape add nothing.
    if (same->kind == kWholeMesh) continue;
    if (kind == kWholeMesh) {
      same->kind = kWholeMesh;
      same->ids.clear();
      continue;
    }
    // Mixed kinds are allowed only for vertex operations. Both sets are turned into vertex ids,
    // and the next pass sorts away any duplicates.
    if (kind != same->kind) {
      if (wanted != Targets::Vertices)
        return call.error(std::string("Give one kind of component per mesh: ") + kindText(same->kind) + " and " +
                          kindText(kind) + " of " + same->shape->name);
      // Merging takes the vertices of whatever is given.
      std::shared_ptr<const mesh::Mesh> m = dg::shapeOutputMesh(*same->shape);
      PolyTarget extra{same->shape, same->path, kind, ids->elements()};
      same->ids = verticesOf(*m, *same);
      const std::vector<int> more = verticesOf(*m, extra);
      same->ids.insert(same->ids.end(), more.begin(), more.end());
      same->kind = kVertices;
      continue;
    }
    // Same-kind ids are appended unsorted; the final pass sorts and deduplicates them.
    same->ids.insert(same->ids.end(), ids->elements().begin(), ids->elements().end());
  }
  if (targets.empty())
    return call.error(objects.empty() ? std::string("Nothing selected: select ") + wantedText(wanted)
                                      : std::string("No mesh given: select ") + wantedText(wanted));
  // Every target's ids end up ascending and unique, as PolyTarget promises. Vertex operations also
  // have their single-kind edge or face targets turned into vertices here.
  for (PolyTarget& t : targets) {
    sortUnique(t.ids);
    if (wanted == Targets::Vertices && (t.kind == kEdges || t.kind == kFaces)) {
      std::shared_ptr<const mesh::Mesh> m = dg::shapeOutputMesh(*t.shape);
      if (m) t.ids = verticesOf(*m, t);
      t.kind = kVertices;
    }
  }
  out = std::move(targets);
  return MS::kSuccess;
}

// Averages the lengths of the matrix's first three rows, so a scale of (1, 2, 3) gives 2, and a
// uniform scale of 2 gives 2.
double worldScaleOf(const MDagPath& path) {
  const MMatrix m = path.inclusiveMatrix();
  double sum = 0.0;
  for (int row = 0; row < 3; ++row) sum += MVector(m(row, 0), m(row, 1), m(row, 2)).length();
  return sum / 3.0;
}

}  // namespace loom::polycmds
