/*
 * Defines a table of UV operations, each with a node type name, API type, kind of element,
 * parameter list and a function that edits a mesh in place. `UvNode<kIndex>` turns table entry
 * kIndex into a dependency node: its attributes come from the entry's parameters, and its compute
 * runs the entry's function on a copy of the input mesh. `registerUvNodeTypes` registers each
 * entry that has a node type. `setNodeInputs` writes a node's components, component kind, matrix
 * and parameters, and `lastFailure` reads back the reason its last compute kept. Parameter values
 * travel as a plain list whose positions follow the table's order for that entry.
 */
#include "uvcmds/uv_operations.h"

#include <algorithm>

#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPxNode.h>

#include "dg/node_type.h"
#include "dg/scene.h"
#include "mesh/uvops/uv_edit.h"
#include "mesh/uvops/uv_layout.h"
#include "mesh/uvops/uv_projection.h"
#include "mesh/uvops/uv_seams.h"
#include "mesh/uvops/uv_unfold.h"

namespace loom::uvcmds {
namespace {

// Truncates, then clamps into the enum's range, so a stray attribute value picks the nearest mode:
// 7.0 gives 3 and -1.0 gives 0.
mesh::UvLayoutMode layoutMode(double value) { return static_cast<mesh::UvLayoutMode>(std::clamp(int(value), 0, 3)); }
mesh::UvScaleMode scaleMode(double value) { return static_cast<mesh::UvScaleMode>(std::clamp(int(value), 0, 2)); }

bool unitize(mesh::Mesh& m, const std::vector<int>& faces, const ParamValues&, const MMatrix&, std::string* why) {
  return mesh::unitizeUvs(m, faces, "", why);
}

// The indices follow the polyAutoProj parameter order in the table, so p[6] is worldSpace. Only
// when it is nonzero is the world matrix copied in, row by row into a flat 16-entry array;
// otherwise the projection keeps its default matrix.
bool autoProject(mesh::Mesh& m, const std::vector<int>& faces, const ParamValues& p, const MMatrix& world,
                 std::string* why) {
  mesh::AutoProjection projection;
  projection.planes = int(p[0]);
  projection.optimize = p[1] != 0.0;
  projection.projectBothDirections = p[2] != 0.0;
  projection.layout = layoutMode(p[3]);
  projection.scale = scaleMode(p[4]);
  projection.percentSpace = p[5];
  if (p[6] != 0.0)
    for (unsigned r = 0; r < 4; ++r)
      for (unsigned c = 0; c < 4; ++c) projection.matrix[r * 4 + c] = world(r, c);
  return mesh::autoProjectUvs(m, faces, projection, "", why);
}

bool cut(mesh::Mesh& m, const std::vector<int>& edges, const ParamValues&, const MMatrix&, std::string* why) {
  return mesh::cutUvEdges(m, edges, "", why);
}

bool sew(mesh::Mesh& m, const std::vector<int>& edges, const ParamValues&, const MMatrix&, std::string* why) {
  return mesh::sewUvEdges(m, edges, true, "", nullptr, why);
}

// The indices follow the polyLayoutUV parameter order in the table. The rotate mode is clamped to
// 0..2, as the scale and layout modes are.
bool layout(mesh::Mesh& m, const std::vector<int>& faces, const ParamValues& p, const MMatrix&, std::string* why) {
  mesh::UvLayout options;
  options.scale = scaleMode(p[0]);
  options.mode = layoutMode(p[1]);
  options.rotate = static_cast<mesh::UvRotateMode>(std::clamp(int(p[2]), 0, 2));
  options.flipReversed = p[3] != 0.0;
  options.percentSpace = p[4];
  return mesh::layoutUvs(m, faces, options, "", why);
}

// Shares `unfoldMesh` with callers outside the node but passes no moved list, so no report is
// asked for.
bool unfold(mesh::Mesh& m, const std::vector<int>& uvs, const ParamValues& p, const MMatrix&, std::string* why) {
  return unfoldMesh(m, uvs, p, nullptr, why);
}

using K = ParamKind;

// An entry's position is both its `kIndex` template argument and the index `uvOperation` uses, so
// reordering entries changes both. The last entry has no node type and is never registered as a
// node. Its defaults are read from `UnfoldOptions`, so the attribute defaults match those options.
const UvOperation kOperations[] = {
    {"polyForceUV", MFn::kDependencyNode, Element::faces, {}, unitize},
    {"polyAutoProj",
     MFn::kPolyAutoProj,
     Element::faces,
     {{"planes", "p", K::integer, 6},
      {"optimize", "o", K::integer, 0},
      {"projectBothDirections", "pb", K::boolean, 0},
      {"layout", "l", K::integer, 2},
      {"scaleMode", "sc", K::integer, 1},
      {"percentageSpace", "ps", K::number, 0.2},
      {"worldSpace", "ws", K::boolean, 0}},
     autoProject},
    {"polyMapCut", MFn::kPolyMapCut, Element::edges, {}, cut},
    {"polyMapSewMove", MFn::kPolyMapSew, Element::edges, {}, sew},
    {"polyLayoutUV",
     MFn::kPolyLayoutUV,
     Element::faces,
     {{"scale", "sc", K::integer, 1},
      {"layout", "l", K::integer, 2},
      {"rotateForBestFit", "rbf", K::integer, 0},
      {"flipReversed", "fr", K::integer, 1},
      {"percentageSpace", "ps", K::number, 0.2}},
     layout},
    {nullptr,
     MFn::kInvalid,
     Element::uvs,
     {{"iterations", "i", K::integer, mesh::UnfoldOptions().iterations},
      {"stoppingThreshold", "ss", K::number, mesh::UnfoldOptions().stoppingThreshold},
      {"globalBlend", "gb", K::number, mesh::UnfoldOptions().globalBlend},
      {"globalMethodBlend", "gmb", K::number, mesh::UnfoldOptions().globalMethodBlend},
      {"pinUvBorder", "pub", K::boolean, 0},
      {"pinSelected", "ps", K::boolean, 0},
      {"pinUnselected", "pu", K::boolean, 0},
      {"useScale", "us", K::boolean, 0},
      {"scale", "s", K::number, 1}},
     unfold},
};

// The node of one operation: its mesh input and output, the components it works on (ids of the kind
// componentType, an MFn component type; none for the whole mesh), the world matrix the command saw, and the
// operation's parameters. It makes its edit on its input whenever the output is pulled; an edit the input
// no longer allows (components gone) leaves the input as it was, and the node keeps the reason.
class UvNodeBase : public MPxNode {
 public:
  // Set by compute and read by `lastFailure`. It is cleared at the start of each compute, so it
  // only describes the latest evaluation.
  std::string failure;
};

template <int kIndex>
class UvNode : public UvNodeBase {
 public:
  static void* creator() { return new UvNode; }

  // Every input, each parameter included, is made to affect output, so a change to any of them
  // makes the output compute again. The output is neither writable nor storable, so it only ever
  // holds the computed mesh. Parameter kinds map number to double, integer to long and boolean to
  // boolean.
  static MStatus initialize() {
    MPxNode::inheritAttributesFrom("dependNode");
    const UvOperation& op = kOperations[kIndex];
    MFnTypedAttribute typed;
    MObject in = typed.create("inputPolymesh", "ip", MFnData::kMesh);
    MPxNode::addAttribute(in);
    MObject out = typed.create("output", "out", MFnData::kMesh);
    typed.setWritable(false);
    typed.setStorable(false);
    MPxNode::addAttribute(out);
    MObject components = typed.create("inputComponents", "ics", MFnData::kIntArray);
    MPxNode::addAttribute(components);
    MFnNumericAttribute numeric;
    MObject kind = numeric.create("componentType", "cot", MFnNumericData::kLong, 0);
    MPxNode::addAttribute(kind);
    MFnMatrixAttribute matrix;
    MObject world = matrix.create("inputMatrix", "imx", MFnMatrixAttribute::kDouble);
    MPxNode::addAttribute(world);
    std::vector<MObject> inputs{in, components, kind, world};
    for (const UvParam& p : op.params) {
      const MFnNumericData::Type type = p.kind == K::number    ? MFnNumericData::kDouble
                                        : p.kind == K::integer ? MFnNumericData::kLong
                                                               : MFnNumericData::kBoolean;
      MObject attr = numeric.create(p.longName, p.shortName, type, p.defaultValue);
      numeric.setKeyable(true);
      MPxNode::addAttribute(attr);
      inputs.push_back(attr);
    }
    for (const MObject& from : inputs) MPxNode::attributeAffects(from, out);
    return MS::kSuccess;
  }

  // Answers only for output; a request for any other plug returns kUnknownParameter.
  MStatus compute(const MPlug& plug, MDataBlock&) override {
    dg::Node& node = *dg::nodeOf(thisMObject());
    const dg::Attribute* out = node.findAttribute("output");
    if (plug.loomPath().attr[0] != out) return MS::kUnknownParameter;
    const auto* in = input<dg::MeshData>(node, "inputPolymesh");
    // With no input mesh, the output is set to a null mesh and failure stays empty.
    std::shared_ptr<const mesh::Mesh> result = in ? in->mesh() : nullptr;
    failure.clear();
    if (result) {
      const UvOperation& op = kOperations[kIndex];
      MeshItem item;
      // componentType is stored as a plain number and is cast back to an MFn component type here.
      item.kind = static_cast<MFn::Type>(int(number(node, "componentType")));
      if (const auto* ids = input<dg::IntArrayData>(node, "inputComponents")) item.ids = ids->value.loomItems();
      ParamValues values;
      for (const UvParam& p : op.params) values.push_back(number(node, p.longName));
      const auto* world = input<dg::MatrixData>(node, "inputMatrix");
      // Ids the input no longer has (an upstream change) refuse the edit like any other: the input passes on.
      std::shared_ptr<mesh::Mesh> edited = dg::copyMesh(*result);
      // The edit works on a copy, so a range check or operation that fails leaves `result` as the
      // untouched input, which then passes on to the output.
      if (idsInRange(item, *result, failure) &&
          op.apply(*edited, elementsOf(item, *result, op.element), values, world ? world->value : MMatrix(), &failure))
        result = std::move(edited);
      else if (failure.empty())
        failure = "the UVs could not be changed";
    }
    // The result is written straight into the output's storage and marked as set, so later reads
    // find it without computing again.
    auto data = std::make_shared<dg::MeshData>();
    data->setMesh(std::move(result));
    dg::PlugData* stored = node.storage(dg::pathOf(out), true);
    stored->value.set = true;
    stored->value.data = std::move(data);
    return MS::kSuccess;
  }

 private:
  template <typename T>
  static const T* input(dg::Node& node, const char* name) {
    const dg::Attribute* attr = node.findAttribute(name);
    return dynamic_cast<const T*>(dg::valueOrDefault(dg::evaluate(node, dg::pathOf(attr)), *attr).data.get());
  }
  static double number(dg::Node& node, const char* name) {
    const dg::Attribute* attr = node.findAttribute(name);
    return dg::numberOf(dg::evaluate(node, dg::pathOf(attr)), *attr);
  }
};

template <int kIndex>
void registerUvNodeType(dg::TypeRegistry& registry) {
  const UvOperation& op = kOperations[kIndex];
  // Skips the entry without a node type, and any type already registered, so calling this again
  // does nothing.
  if (!op.nodeType || registry.find(op.nodeType)) return;
  // Each entry's id is this base plus its index, so the registered types get distinct ids.
  constexpr unsigned int kBase = 0x4C4F0300;  // beside the other layers' built-in ids
  registry.registerBuiltin(op.nodeType, kBase + kIndex, op.apiType, UvNode<kIndex>::creator, UvNode<kIndex>::initialize,
                           MPxNode::kDependNode, false, false, std::string(op.nodeType) + "1");
}

void write(dg::Node& node, const char* name, dg::Value value) {
  dg::writeValue(node, dg::pathOf(node.findAttribute(name)), value);
}

dg::Value numberValue(double number) {
  dg::Value value;
  value.set = true;
  value.number = number;
  return value;
}

dg::Value dataValue(std::shared_ptr<const dg::DataImpl> data) {
  dg::Value value;
  value.set = true;
  value.data = std::move(data);
  return value;
}

}  // namespace

// The indices follow the unfold parameter order in the table, p[0] iterations through p[8] scale.
// A report is asked of `unfoldUvs` only when `moved` is given, and `moved` is written only if the
// unfold succeeds.
bool unfoldMesh(mesh::Mesh& m, const std::vector<int>& uvs, const ParamValues& p, std::vector<int>* moved,
                std::string* why) {
  mesh::UnfoldOptions options;
  options.iterations = int(p[0]);
  options.stoppingThreshold = p[1];
  options.globalBlend = p[2];
  options.globalMethodBlend = p[3];
  options.pinUvBorder = p[4] != 0.0;
  options.pinSelected = p[5] != 0.0;
  options.pinUnselected = p[6] != 0.0;
  options.useScale = p[7] != 0.0;
  options.scale = p[8];
  mesh::UnfoldReport report;
  if (!mesh::unfoldUvs(m, uvs, options, moved ? &report : nullptr, "", why)) return false;
  if (moved) *moved = std::move(report.moved);
  return true;
}

// The UvOp's integer value indexes the table directly, without a bounds check.
const UvOperation& uvOperation(UvOp op) { return kOperations[static_cast<int>(op)]; }

void registerUvNodeTypes() {
  dg::TypeRegistry& registry = dg::TypeRegistry::instance();
  registerUvNodeType<0>(registry);
  registerUvNodeType<1>(registry);
  registerUvNodeType<2>(registry);
  registerUvNodeType<3>(registry);
  registerUvNodeType<4>(registry);
  registerUvNodeType<5>(registry);
}

// Finds the table entry by comparing type names. A node of any other type is left untouched.
// Values beyond the entry's parameter count are ignored, and a short list leaves the remaining
// parameters as they were.
void setNodeInputs(dg::Node& node, const MeshItem& item, const ParamValues& values, const MMatrix& world) {
  const UvOperation* op = nullptr;
  for (const UvOperation& candidate : kOperations)
    if (candidate.nodeType && node.type->name == candidate.nodeType) op = &candidate;
  if (!op) return;
  const MIntArray ids(item.ids.data(), static_cast<unsigned int>(item.ids.size()));
  write(node, "inputComponents", dataValue(std::make_shared<dg::IntArrayData>(ids)));
  write(node, "componentType", numberValue(item.kind));
  write(node, "inputMatrix", dataValue(std::make_shared<dg::MatrixData>(world)));
  for (std::size_t i = 0; i < op->params.size() && i < values.size(); ++i)
    write(node, op->params[i].longName, numberValue(values[i]));
}

// Gives an empty string when the node's user object is not a `UvNodeBase`, as for nodes of other
// types.
std::string lastFailure(dg::Node& node) {
  auto* user = dynamic_cast<UvNodeBase*>(node.user.get());
  return user ? user->failure : std::string();
}

}  // namespace loom::uvcmds
