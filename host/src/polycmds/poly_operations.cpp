/*
 * Turns one OpInput into an output mesh for each poly operation, and holds the table that ties
 * each command to its node type, parameters, targets and apply function. Each apply function reads
 * its parameters by long name through PolyOp::value. That call turns stored radians into degrees,
 * and objectLength or a world scale turns world-space lengths into object units. The function then
 * fills the mesh library's options struct and either writes the result straight into out or copies
 * the input into out and edits the copy. The table is built on the first call to polyOps, and
 * findOp searches it by command name. A refusal returns false and leaves its reason in the
 * optional why string.
 */
#include "polycmds/poly_operations.h"

#include <cstring>

#include "mesh/ops/append.h"
#include "mesh/ops/bevel.h"
#include "mesh/ops/collapse.h"
#include "mesh/ops/connect.h"
#include "mesh/ops/delete_components.h"
#include "mesh/ops/extrude.h"
#include "mesh/ops/merge.h"
#include "mesh/ops/smooth.h"
#include "mesh/ops/subdivide_edge.h"

namespace loom::polycmds {

namespace {

// PolyOp::value multiplies Angle parameters by this, so a stored 0.5236 radians reads as about 30
// degrees.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Lets an apply function refuse in one statement, whether or not the caller asked for a reason.
bool fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// The ids the operation reads: those given, or every element of the kind for a whole mesh.
std::vector<int> idsOf(const mesh::Mesh& in, const OpInput& input, int wholeKind) {
  // Ids given are returned as they are, even when empty. Only a whole mesh is expanded: with 6
  // faces and wholeKind kFaces the result is 0..5, and any wholeKind other than faces or edges
  // counts vertices.
  if (input.kind != kWholeMesh) return input.ids;
  const int count = wholeKind == kFaces ? in.numFaces() : wholeKind == kEdges ? in.numEdges() : in.numVertices();
  std::vector<int> all(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) all[static_cast<std::size_t>(i)] = i;
  return all;
}

float f(double v) { return static_cast<float>(v); }

// A length the user gave in world space, in the mesh's own units.
double objectLength(const PolyOp& op, const OpInput& input, double length) {
  // An operation with no worldScale parameter reads 0 here, so the test below fails and the length
  // passes through. With worldSpace on and scale 4, a length of 2 becomes 0.5 object units; a
  // scale of 0 or less keeps the length as given.
  const double scale = op.value(input, "worldScale");
  return op.value(input, "worldSpace") != 0.0 && scale > 0.0 ? length / scale : length;
}

// extrudeFaces builds out itself from in, so out is not seeded with a copy first, unlike the
// functions below. The divisions value is truncated from its double.
bool extrude(const mesh::Mesh& in, const PolyOp& op, const OpInput& input, mesh::Mesh& out, std::string* why) {
  mesh::ops::ExtrudeOptions o;
  o.keepFacesTogether = op.value(input, "keepFacesTogether") != 0.0;
  o.divisions = static_cast<int>(op.value(input, "divisions"));
  o.localTranslateZ = f(op.value(input, "localTranslateZ"));
  o.offset = f(op.value(input, "offset"));
  o.twistDegrees = f(op.value(input, "twist"));
  o.taper = f(op.value(input, "taper"));
  o.smoothingAngleDegrees = f(op.value(input, "smoothingAngle"));
  return mesh::ops::extrudeFaces(in, idsOf(in, input, kFaces), o, out, nullptr, why);
}

// The offset is passed in its given units; only when worldSpace is on and the stored scale is
// positive does worldScale replace the option's default, leaving the scaling to bevelEdges. out is
// seeded with the input because bevelEdges edits in place.
bool bevel(const mesh::Mesh& in, const PolyOp& op, const OpInput& input, mesh::Mesh& out, std::string* why) {
  mesh::ops::BevelOptions o;
  o.offsetAsFraction = op.value(input, "offsetAsFraction") != 0.0;
  o.offset = f(op.value(input, "offset"));
  o.segments = static_cast<int>(op.value(input, "segments"));
  if (op.value(input, "worldSpace") != 0.0 && op.value(input, "worldScale") > 0.0)
    o.worldScale = f(op.value(input, "worldScale"));
  o.mergeVertices = op.value(input, "mergeVertices") != 0.0;
  o.mergeVertexTolerance = f(op.value(input, "mergeVertexTolerance"));
  o.smoothingAngleDegrees = f(op.value(input, "smoothingAngle"));
  out = in;
  return mesh::ops::bevelEdges(out, idsOf(in, input, kEdges), o, nullptr, why);
}

// Unlike bevel and subdivide, the distance is converted here through objectLength. A whole mesh
// passes a null id list to weldVertices; otherwise it gets the given vertex ids.
bool merge(const mesh::Mesh& in, const PolyOp& op, const OpInput& input, mesh::Mesh& out, std::string* why) {
  mesh::ops::MergeOptions o;
  o.distance = f(objectLength(op, input, op.value(input, "distance")));
  o.alwaysMerge = op.value(input, "alwaysMergeTwoVertices") != 0.0;
  out = in;
  if (input.kind == kWholeMesh) return mesh::ops::weldVertices(out, nullptr, o, nullptr, why);
  return mesh::ops::weldVertices(out, &input.ids, o, nullptr, why);
}

// Reads input.ids directly, without idsOf: this operation's EdgesOnly target never lets a whole
// mesh through.
bool deleteEdges(const mesh::Mesh& in, const PolyOp& op, const OpInput& input, mesh::Mesh& out, std::string* why) {
  out = in;
  return mesh::ops::deleteEdges(out, input.ids, op.value(input, "cleanVertices") != 0.0, why);
}

// As with bevel, the world scale goes to the mesh library as lengthScale only when worldSpace is
// on and the scale is positive; size itself stays unconverted.
bool subdivide(const mesh::Mesh& in, const PolyOp& op, const OpInput& input, mesh::Mesh& out, std::string* why) {
  mesh::ops::SubdivideEdgeOptions o;
  o.divisions = static_cast<int>(op.value(input, "divisions"));
  o.size = f(op.value(input, "size"));
  if (op.value(input, "worldSpace") != 0.0 && op.value(input, "worldScale") > 0.0)
    o.lengthScale = f(op.value(input, "worldScale"));
  out = in;
  return mesh::ops::subdivideEdges(out, idsOf(in, input, kEdges), o, nullptr, why);
}

// Dispatches on the component kind. Any other kind refuses, with out already holding an unchanged
// copy of the input.
bool connect(const mesh::Mesh& in, const PolyOp&, const OpInput& input, mesh::Mesh& out, std::string* why) {
  out = in;
  if (input.kind == kVertices) return mesh::ops::connectVertices(out, input.ids, nullptr, why);
  if (input.kind == kEdges) return mesh::ops::connectEdges(out, input.ids, nullptr, why);
  return fail(why, "connecting needs edges or vertices");
}

// Same pattern as connect: edges and faces each have their own collapse, and any other kind
// refuses with out holding the copied input.
bool collapse(const mesh::Mesh& in, const PolyOp&, const OpInput& input, mesh::Mesh& out, std::string* why) {
  out = in;
  if (input.kind == kEdges) return mesh::ops::collapseEdges(out, input.ids, why);
  if (input.kind == kFaces) return mesh::ops::collapseFaces(out, input.ids, why);
  return fail(why, "collapsing needs edges or faces");
}

// Works on the whole mesh; the component ids are not read.
bool smooth(const mesh::Mesh& in, const PolyOp& op, const OpInput& input, mesh::Mesh& out, std::string* why) {
  mesh::ops::SmoothOptions o;
  // Method is stored as an integer, so an exact comparison with 1 picks linear; every other value,
  // 0 included, gives Catmull-Clark.
  const bool linear = op.value(input, "method") == 1.0;
  o.method = linear ? mesh::ops::SmoothOptions::Method::Linear : mesh::ops::SmoothOptions::Method::CatmullClark;
  // The linear method counts its levels in subdivisionLevels, as the host's node does.
  o.divisions = static_cast<int>(op.value(input, linear ? "subdivisionLevels" : "divisions"));
  o.continuity = f(op.value(input, "continuity"));
  o.keepBorder = op.value(input, "keepBorder") != 0.0;
  o.keepHardEdge = op.value(input, "keepHardEdge") != 0.0;
  o.keepMapBorders = static_cast<int>(op.value(input, "keepMapBorders"));
  o.smoothUvs = op.value(input, "smoothUVs") != 0.0;
  o.propagateEdgeHardness = op.value(input, "propagateEdgeHardness") != 0.0;
  o.pushStrength = f(op.value(input, "pushStrength"));
  out = in;
  return mesh::ops::smoothMesh(out, o, why);
}

// Walks cornerVertices in order: a non-negative entry names an existing vertex, and a negative one
// takes the next unused point. For example, {3, -1, 7, -1} with two points gives vertex 3, point
// 0, vertex 7, point 1. Too few points refuses, while extra points are ignored. appendPolygon's
// result counts as success when it is not negative.
bool append(const mesh::Mesh& in, const PolyOp&, const OpInput& input, mesh::Mesh& out, std::string* why) {
  std::vector<mesh::FaceCorner> corners;
  std::size_t next = 0;
  for (int v : input.cornerVertices) {
    mesh::FaceCorner c;
    if (v >= 0) {
      c.vertex = v;
    } else {
      if (next >= input.cornerPoints.size()) return fail(why, "a corner has no point");
      c.point = input.cornerPoints[next++];
    }
    corners.push_back(c);
  }
  out = in;
  return mesh::ops::appendPolygon(out, corners, why) >= 0;
}

// Ignores the input mesh and builds out from the corner points alone.
bool createFacet(const mesh::Mesh&, const PolyOp&, const OpInput& input, mesh::Mesh& out, std::string* why) {
  return mesh::ops::createFacet(input.cornerPoints, out, why);
}

using K = ParamKind;

// Parameters every operation with a world-space flag keeps: the world units per object unit the command
// found on the mesh, which the flag's lengths are divided by.
const Param kWorldScale{"worldScale", "wsc", "", "", K::Number, 1};

}  // namespace

// Linear search by exact name, giving -1 when the operation has no such parameter.
int PolyOp::paramIndex(const char* longName) const {
  for (std::size_t i = 0; i < params.size(); ++i)
    if (std::strcmp(params[i].longName, longName) == 0) return static_cast<int>(i);
  return -1;
}

// An unknown name, or a values vector shorter than the parameter list, reads as 0, so an unset
// boolean is off. Only Angle parameters are converted; lengths come back as stored.
double PolyOp::value(const OpInput& input, const char* longName) const {
  const int i = paramIndex(longName);
  if (i < 0 || static_cast<std::size_t>(i) >= input.values.size()) return 0.0;
  const double v = input.values[static_cast<std::size_t>(i)];
  return params[static_cast<std::size_t>(i)].kind == K::Angle ? v * kDegreesPerRadian : v;
}

// Built once, as a function-local static, and never changed, so pointers into it stay valid.
// Within each entry the parameter order is the order of OpInput.values. kWorldScale comes last and
// has empty flag names, so the command sets it itself rather than the user.
const std::vector<PolyOp>& polyOps() {
  static const std::vector<PolyOp> table = {
      {"polyExtrudeFacet", "polyExtrudeFace", "polyExtrudeFace1", MFn::kPolyExtrudeFacet,
       {{"keepFacesTogether", "kft", "kft", "keepFacesTogether", K::Boolean, 1},
        {"divisions", "d", "d", "divisions", K::Integer, 1},
        {"localTranslateZ", "ltz", "ltz", "localTranslateZ", K::Distance, 0},
        {"offset", "off", "off", "offset", K::Distance, 0},
        {"twist", "twt", "twt", "twist", K::Angle, 0},
        {"taper", "tp", "tp", "taper", K::Number, 1},
        {"smoothingAngle", "sma", "sma", "smoothingAngle", K::Angle, 30}},
       Targets::Faces, false, extrude},
      // The bevel command makes the host's third bevel node, named like the first.
      {"polyBevel", "polyBevel3", "polyBevel1", MFn::kPolyBevel3,
       {{"offset", "o", "o", "offset", K::Distance, 0.2},
        {"offsetAsFraction", "oaf", "oaf", "offsetAsFraction", K::Boolean, 0},
        {"autoFit", "af", "af", "autoFit", K::Boolean, 1},
        {"segments", "sg", "sg", "segments", K::Integer, 1},
        {"worldSpace", "ws", "ws", "worldSpace", K::Boolean, 1},
        {"uvAssignment", "ua", "uva", "uvAssignment", K::Integer, 0},
        {"fillNgons", "fn", "fn", "fillNgons", K::Boolean, 1},
        {"mergeVertices", "mv", "mv", "mergeVertices", K::Boolean, 1},
        {"mergeVertexTolerance", "mvt", "mvt", "mergeVertexTolerance", K::Distance, 0.0001},
        {"smoothingAngle", "sa", "sa", "smoothingAngle", K::Angle, 30},
        {"miteringAngle", "ma", "ma", "miteringAngle", K::Angle, 180},
        {"angleTolerance", "at", "at", "angleTolerance", K::Angle, 180},
        kWorldScale},
       Targets::Edges, false, bevel},
      {"polyMergeVertex", "polyMergeVert", "polyMergeVert1", MFn::kPolyMergeVert,
       {{"distance", "d", "d", "distance", K::Distance, 0},
        {"alwaysMergeTwoVertices", "am", "am", "alwaysMergeTwoVertices", K::Boolean, 0},
        {"texture", "tx", "tx", "texture", K::Boolean, 1},
        {"worldSpace", "ws", "ws", "worldSpace", K::Boolean, 0},
        kWorldScale},
       Targets::Vertices, true, merge},
      {"polyDelEdge", "polyDelEdge", "polyDelEdge1", MFn::kPolyDelEdge,
       {{"cleanVertices", "cv", "cv", "cleanVertices", K::Boolean, 0}}, Targets::EdgesOnly, true, deleteEdges},
      {"polySubdivideEdge", "polySubdEdge", "polySubdEdge1", MFn::kPolySubdEdge,
       {{"divisions", "dv", "dv", "divisions", K::Integer, 1},
        {"size", "s", "s", "size", K::Distance, 0},
        {"worldSpace", "ws", "ws", "worldSpace", K::Boolean, 1},
        kWorldScale},
       Targets::Edges, true, subdivide},
      {"polyConnectComponents", "polyConnectComponents", "polyConnectComponents1", MFn::kPolySplit,
       {{"insertWithEdgeFlow", "ief", "ief", "insertWithEdgeFlow", K::Boolean, 0},
        {"adjustEdgeFlow", "aef", "aef", "adjustEdgeFlow", K::Number, 1}},
       Targets::EdgesOrVertices, true, connect},
      {"polyCollapseEdge", "polyCollapseEdge", "polyCollapseEdge1", MFn::kPolyCollapseEdge, {},
       Targets::EdgesOrFaces, true, collapse},
      {"polySmooth", "polySmoothFace", "polySmoothFace1", MFn::kPolySmoothFacet,
       {{"method", "mth", "mth", "method", K::Integer, 0},
        {"divisions", "dv", "dv", "divisions", K::Integer, 1},
        {"continuity", "c", "c", "continuity", K::Number, 1},
        {"keepBorder", "kb", "kb", "keepBorder", K::Boolean, 1},
        {"keepSelectionBorder", "ksb", "ksb", "keepSelectionBorder", K::Boolean, 1},
        {"keepHardEdge", "khe", "khe", "keepHardEdge", K::Boolean, 0},
        {"keepTessellation", "kt", "kt", "keepTessellation", K::Boolean, 1},
        {"keepMapBorders", "kmb", "kmb", "keepMapBorders", K::Integer, 1},
        {"smoothUVs", "suv", "suv", "smoothUVs", K::Boolean, 1},
        {"propagateEdgeHardness", "peh", "peh", "propagateEdgeHardness", K::Boolean, 0},
        {"subdivisionLevels", "sl", "sl", "subdivisionLevels", K::Integer, 1},
        {"divisionsPerEdge", "dpe", "dpe", "divisionsPerEdge", K::Integer, 1},
        {"pushStrength", "ps", "ps", "pushStrength", K::Number, 0.1},
        {"roundness", "ro", "ro", "roundness", K::Number, 1}},
       Targets::WholeMesh, false, smooth},
      {"polyAppendVertex", "polyAppendVertex", "polyAppendVertex1", MFn::kPolyAppendVertex,
       {{"texture", "tx", "tx", "texture", K::Integer, 1}}, Targets::Corners, false, append},
      {"polyCreateFacet", "polyCreateFace", "polyCreateFace1", MFn::kPolyCreator,
       {{"subdivision", "s", "s", "subdivision", K::Integer, 1}, {"texture", "tx", "tx", "texture", K::Integer, 0}},
       Targets::None, false, createFacet},
  };
  return table;
}

// Linear search over the table; it returns null for a command that is not in it.
const PolyOp* findOp(const std::string& command) {
  for (const PolyOp& op : polyOps())
    if (command == op.command) return &op;
  return nullptr;
}

}  // namespace loom::polycmds
