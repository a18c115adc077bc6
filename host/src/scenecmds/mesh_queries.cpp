// Reading meshes back: polyEvaluate (counts, bounding boxes, areas), pointPosition and polyInfo.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include <maya/MDistance.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>

#include "cmd/host_command.h"
#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "scenecmds/mesh_components.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_names.h"
#include "scenecmds/selection.h"

namespace loom::scenecmds {

using cmd::HostCall;

namespace {

// Scene lengths are in centimetres, so this is one over the size of one UI unit in centimetres:
// with millimetres as the UI unit, 1 / 0.1 gives 10.
double uiPerCm() { return 1.0 / MDistance(1.0, MDistance::uiUnit()).as(MDistance::kCentimeters); }

MPoint pointOf(const mesh::Mesh& m, int v) {
  const mesh::Vec3f& p = m.point(v);
  return MPoint(p.x, p.y, p.z);
}

// The area of a face: its triangles', with the points taken through `matrix`.
double faceArea(const mesh::Mesh& m, int f, const MMatrix& matrix) {
  double area = 0.0;
  for (int t = 0; t < m.triangleCount(f); ++t) {
    int v[3];
    m.triangleVertices(f, t, v);
    const MPoint a = pointOf(m, v[0]) * matrix, b = pointOf(m, v[1]) * matrix, c = pointOf(m, v[2]) * matrix;
    // ^ is MVector's cross product; half its length is the triangle's area, and taking the points
    // through the matrix first makes world areas include scaling.
    area += 0.5 * ((b - a) ^ (c - a)).length();
  }
  return area;
}

// The vertices a component stands for: itself, an edge's ends, a face's corners, a UV's vertices.
std::set<int> verticesOf(const mesh::Mesh& m, const ShapeComponents& c) {
  std::set<int> out;
  if (c.kind == "vtx") return std::set<int>(c.ids.begin(), c.ids.end());
  if (c.kind == "e") {
    for (int e : c.ids) out.insert({m.edgeVertex(e, 0), m.edgeVertex(e, 1)});
  } else if (c.kind == "f") {
    for (int f : c.ids)
      for (int v : m.faceVertices(f)) out.insert(v);
  } else {
    const int set = m.findUvSet("");
    for (int f = 0; set >= 0 && f < m.numFaces(); ++f)
      for (int k = 0; k < m.faceVertexCount(f); ++k)
        if (std::binary_search(c.ids.begin(), c.ids.end(), m.faceVertexUv(set, m.faceOffset(f) + k)))
          out.insert(m.faceVertices(f)[k]);
  }
  return out;
}

// --- polyEvaluate ---------------------------------------------------------------------------------------

// Object-space bounding box, as xmin xmax ymin ymax zmin zmax in the scene unit; false when empty.
bool boundingBox(const mesh::Mesh& m, const std::set<int>* vertices, std::vector<double>& out) {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool any = false;
  auto add = [&](int v) {
    const mesh::Vec3f& p = m.point(v);
    const double c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      // The first point seeds both corners because any is still false; the zeros are only returned
      // for an empty vertex set.
      lo[i] = any ? std::min(lo[i], c[i]) : c[i];
      hi[i] = any ? std::max(hi[i], c[i]) : c[i];
    }
    any = true;
  };
  if (vertices) {
    for (int v : *vertices) add(v);
  } else {
    for (int v = 0; v < m.numVertices(); ++v) add(v);
  }
  const double k = uiPerCm();
  // Object-space values are only scaled to the UI unit here; no matrix is applied.
  out = {lo[0] * k, hi[0] * k, lo[1] * k, hi[1] * k, lo[2] * k, hi[2] * k};
  return any;
}

MStatus polyEvaluateCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  const std::vector<std::string> names = objectsOrSelection(call.objects());
  if (names.empty()) return call.error("No mesh given and nothing selected");
  ComponentRange range;
  // Only the first name picks the mesh, with any component part stripped by splitComponent.
  dg::Node* node = findNode(splitComponent(names[0], range) ? range.object : names[0]);
  dg::Node* shape = node ? shapeOf(*node, MFn::kMesh) : nullptr;
  auto m = shape ? dg::shapeOutputMesh(*shape) : nullptr;
  if (!m) return call.error("No mesh matches name: " + names[0]);

  // The faces or components named, for the flags that measure them; the whole mesh otherwise.
  std::vector<ShapeComponents> named;
  // wholeObjects is false, so a bare mesh name adds nothing and the measures below fall back to
  // the whole mesh.
  if (!gatherComponents(call, names, false, named)) return MS::kFailure;
  std::set<int> faces, vertices;
  bool componentsNamed = false;
  for (const ShapeComponents& c : named) {
    // Components of other meshes are ignored; each component adds its vertices for -bc, but only
    // faces restrict the area.
    if (c.shape != shape) continue;
    componentsNamed = true;
    if (c.kind == "f") faces.insert(c.ids.begin(), c.ids.end());
    for (int v : verticesOf(*m, c)) vertices.insert(v);
  }

  // Values follow the fixed flag order below, not the order they were typed.
  std::vector<int> counts;
  std::vector<double> measures;
  if (args.isFlagSet("v")) counts.push_back(m->numVertices());
  if (args.isFlagSet("e")) counts.push_back(m->numEdges());
  if (args.isFlagSet("f")) counts.push_back(m->numFaces());
  if (args.isFlagSet("uv")) counts.push_back(elementCount(*m, "map"));
  if (args.isFlagSet("t")) counts.push_back(m->numTriangles());
  if (args.isFlagSet("fv")) counts.push_back(m->numFaceVertices());
  if (args.isFlagSet("b") || args.isFlagSet("bc")) {
    if (args.isFlagSet("bc") && !componentsNamed) return call.error("-boundingBoxComponent needs components");
    std::vector<double> box;
    // The return value is not checked, so an empty vertex set still adds six zeros.
    boundingBox(*m, args.isFlagSet("bc") ? &vertices : nullptr, box);
    measures.insert(measures.end(), box.begin(), box.end());
  }
  for (const char* flag : {"a", "wa"}) {
    if (!args.isFlagSet(flag)) continue;
    const bool world = flag[0] == 'w';
    // Local area uses the identity matrix, which leaves the points as they are.
    const MMatrix matrix = world ? dg::worldMatrixOf(*shape) : MMatrix();
    double area = 0.0;
    if (faces.empty()) {
      for (int f = 0; f < m->numFaces(); ++f) area += faceArea(*m, f, matrix);
    } else {
      for (int f : faces) area += faceArea(*m, f, matrix);
    }
    // An area is a squared length, so the unit factor is applied twice.
    measures.push_back(area * uiPerCm() * uiPerCm());
  }

  // With no flag the result is five counts: vertices, edges, faces, UVs and triangles. A single
  // count comes back as an int, several as an int array, a lone measure as a double, and any mix
  // as doubles with counts first, so -v -b gives seven values.
  if (counts.empty() && measures.empty()) {
    call.setResult(mel::Value(std::vector<int>{m->numVertices(), m->numEdges(), m->numFaces(), elementCount(*m, "map"),
                                               m->numTriangles()}));
  } else if (measures.empty()) {
    call.setResult(counts.size() == 1 ? mel::Value(counts[0]) : mel::Value(counts));
  } else if (counts.empty() && measures.size() == 1) {
    call.setResult(mel::Value(measures[0]));
  } else {
    std::vector<double> all(counts.begin(), counts.end());
    all.insert(all.end(), measures.begin(), measures.end());
    call.setResult(mel::Value(all));
  }
  return MS::kSuccess;
}

// --- pointPosition --------------------------------------------------------------------------------------

// pointPosition pCube1.vtx[3]: a vertex's position in world space (-local: object space), or a UV's u, v
// and 0.
MStatus pointPositionCommand(HostCall& call) {
  if (call.objects().size() != 1) return call.error("Give one point, such as pCube1.vtx[3]");
  std::vector<ShapeComponents> named;
  if (!gatherComponents(call, call.objects(), false, named)) return MS::kFailure;
  // Exactly one entry holding exactly one vertex or UV id is accepted, so a range such as vtx[3:4]
  // fails here.
  if (named.size() != 1 || named[0].ids.size() != 1 || (named[0].kind != "vtx" && named[0].kind != "map"))
    return call.error("Give one vertex or UV, such as pCube1.vtx[3]: " + call.objects()[0]);
  const ShapeComponents& c = named[0];
  auto m = dg::shapeOutputMesh(*c.shape);
  const int id = *c.ids.begin();
  // A UV is returned as u, v and 0, with no unit scaling.
  if (c.kind == "map") {
    const mesh::UvSet& uvs = m->uvSet(m->findUvSet(""));
    call.setResult(mel::Value(std::vector<double>{uvs.u[static_cast<std::size_t>(id)], uvs.v[static_cast<std::size_t>(id)], 0.0}));
    return MS::kSuccess;
  }
  const bool local = call.args().isFlagSet("l");
  // Only -l is read, so world space is the default whether or not -w is given.
  const MPoint p = local ? pointOf(*m, id) : pointOf(*m, id) * dg::worldMatrixOf(*c.shape);
  const double k = uiPerCm();
  call.setResult(mel::Value(std::vector<double>{p.x * k, p.y * k, p.z * k}));
  return MS::kSuccess;
}

// --- polyInfo -------------------------------------------------------------------------------------------

// One line as the host writes it: "FACE      0:      0      1      3      2 \n".
std::string infoLine(const char* what, int id, const int* items, int count) {
  char field[32];
  // The word is followed by the id padded to six, then each item padded to six; the line ends with
  // a space and a newline.
  std::snprintf(field, sizeof field, "%s %6d:", what, id);
  std::string line = field;
  for (int i = 0; i < count; ++i) {
    std::snprintf(field, sizeof field, " %6d", items[i]);
    line += field;
  }
  return line + " \n";
}

MStatus polyInfoCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  struct Query {
    const char* flag;
    const char* kind;  // the components it reads
    const char* word;      // how its lines start
    const char* elements;  // what it reads, in messages
  };
  const Query queries[] = {{"fv", "f", "FACE", "faces"}, {"ef", "e", "EDGE", "edges"}, {"ve", "vtx", "VERTEX", "vertices"}};
  const Query* query = nullptr;
  // Exactly one query flag must be set; a second one fails the call before any components are
  // read.
  for (const Query& q : queries)
    if (args.isFlagSet(q.flag)) {
      if (query) return call.error("Use one of -faceToVertex, -edgeToFace and -vertexToEdge at a time");
      query = &q;
    }
  if (!query) return call.error("Use one of -faceToVertex, -edgeToFace and -vertexToEdge");
  std::vector<ShapeComponents> named;
  if (!gatherComponents(call, call.objects(), false, named)) return MS::kFailure;
  // A mesh named whole stands for all its elements of the kind the query reads.
  MSelectionList list;
  if (call.objects().empty()) list = currentSelection();
  else listOf(call, call.objects(), list);
  for (unsigned i = 0; i < list.length(); ++i) {
    MDagPath path;
    MObject component;
    // Only whole DAG objects are added here; items with components were already gathered above.
    if (!list.getDagPath(i, path, component) || !component.isNull()) continue;
    dg::Node* node = findNode(path.fullPathName().asChar());
    dg::Node* shape = node ? shapeOf(*node, MFn::kMesh) : nullptr;
    auto m = shape ? dg::shapeOutputMesh(*shape) : nullptr;
    if (!m) continue;
    ShapeComponents whole;
    whole.shape = shape;
    whole.object = shape->parents.empty() ? shape : shape->parents[0];
    whole.kind = query->kind;
    // Ids run from 0 to the element count minus one, ascending as ShapeComponents requires.
    for (int id = 0; id < elementCount(*m, query->kind); ++id) whole.ids.push_back(id);
    named.push_back(std::move(whole));
  }
  std::vector<std::string> lines;
  for (const ShapeComponents& c : named) {
    // Components of another kind are skipped silently, so -fv given only vertices ends in the
    // no-faces error below.
    if (c.kind != query->kind) continue;
    auto m = dg::shapeOutputMesh(*c.shape);
    for (int id : c.ids) {
      // faceToVertex lists a face's vertices, edgeToFace an edge's faces and vertexToEdge a
      // vertex's edges.
      const mesh::IndexSpan items = c.kind == std::string("f")   ? m->faceVertices(id)
                                    : c.kind == std::string("e") ? m->edgeFaces(id)
                                                                 : m->vertexEdges(id);
      lines.push_back(infoLine(query->word, id, items.begin(), static_cast<int>(items.size())));
    }
  }
  if (lines.empty()) return call.error(std::string("No ") + query->elements + " given or selected");
  call.setResult(mel::Value(lines));
  return MS::kSuccess;
}

}  // namespace

void installMeshQueryCommands(cmd::CommandRegistry& registry) {
  cmd::registerHostCommand(registry, "polyEvaluate",
                           objectsWith({{"v", "vertex"}, {"e", "edge"}, {"f", "face"}, {"uv", "uvcoord"},
                                        {"t", "triangle"}, {"fv", "faceVertex"}, {"b", "boundingBox"},
                                        {"bc", "boundingBoxComponent"}, {"a", "area"}, {"wa", "worldArea"}}),
                           polyEvaluateCommand);
  cmd::registerHostCommand(registry, "pointPosition", objectsWith({{"l", "local"}, {"w", "world"}}),
                           pointPositionCommand);
  cmd::registerHostCommand(registry, "polyInfo",
                           objectsWith({{"fv", "faceToVertex"}, {"ef", "edgeToFace"}, {"ve", "vertexToEdge"}}),
                           polyInfoCommand);
}

}  // namespace loom::scenecmds
