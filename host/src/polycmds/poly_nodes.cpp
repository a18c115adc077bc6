/*
 * Defines the dependency node behind every poly operation and registers one node type for each
 * entry of the operation table. Each type's attributes are the input and output mesh, the
 * component ids and kind, corner lists for the corner and no-target operations, and one attribute
 * per parameter, and all of them affect the output. writeOpInput fills those attributes from a
 * command's OpInput. On pull, compute reads them back with readOpInput, runs the operation on the
 * input mesh and stores the result, keeping the failure text that nodeFailure hands to the
 * command.
 */
#include "polycmds/poly_nodes.h"

#include <maya/MAngle.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPxNode.h>

#include "dg/builtins.h"
#include "dg/data.h"
#include "dg/scene.h"

namespace loom::polycmds {

namespace {

constexpr const char* kInput = "inputPolymesh";
constexpr const char* kOutput = "output";
constexpr const char* kComponents = "inputComponents";
constexpr const char* kComponentKind = "componentKind";
constexpr const char* kCornerVertices = "cornerVertices";
constexpr const char* kCornerPoints = "cornerPoints";

class PolyOpNode : public MPxNode {
 public:
  explicit PolyOpNode(const PolyOp& op) : op_(op) {}

  // Only the output is computed here. When the operation refuses, the output still gets a value:
  // the input mesh is passed on unchanged, and failure_ holds the reason, or a generic one when
  // the operation gave none.
  MStatus compute(const MPlug& plug, MDataBlock&) override {
    dg::Node& node = *dg::nodeOf(thisMObject());
    const dg::Attribute* out = node.findAttribute(kOutput);
    if (plug.loomPath().attr[0] != out) return MS::kUnknownParameter;
    const dg::Attribute* in = node.findAttribute(kInput);
    auto* data = dynamic_cast<const dg::MeshData*>(dg::valueOrDefault(dg::evaluate(node, dg::pathOf(in)), *in).data.get());
    std::shared_ptr<const mesh::Mesh> input = data ? data->mesh() : nullptr;
    std::shared_ptr<const mesh::Mesh> result = input;
    failure_.clear();
    // Operations with no targets build their mesh on an empty mesh, so they need no input; all
    // other operations fail without one.
    if (!input && op_.targets != Targets::None) {
      failure_ = "no input mesh";
    } else {
      static const mesh::Mesh kEmpty;
      auto made = std::make_shared<mesh::Mesh>();
      if (op_.apply(input ? *input : kEmpty, op_, readOpInput(node, op_), *made, &failure_)) {
        result = std::move(made);
        failure_.clear();
      } else if (failure_.empty()) {
        failure_ = "the operation failed";
      }
    }
    auto stored = std::make_shared<dg::MeshData>();
    stored->setMesh(result);
    dg::PlugData* slot = node.storage(dg::pathOf(out), true);
    slot->value.set = true;
    slot->value.data = std::move(stored);
    return MS::kSuccess;
  }

  const std::string& failure() const { return failure_; }

 private:
  // A reference into the operation table, bound when the node is made.
  const PolyOp& op_;
  std::string failure_;
};

MObject meshAttribute(const char* longName, const char* shortName, bool input) {
  MFnTypedAttribute fn;
  MObject a = fn.create(longName, shortName, MFnData::kMesh);
  // The input mesh is stored and writable; the output is neither, being only computed.
  fn.setStorable(input);
  fn.setWritable(input);
  return a;
}

MStatus initializeOp(const PolyOp& op) {
  MPxNode::inheritAttributesFrom("dependNode");
  MObject in = meshAttribute(kInput, "ip", true);
  MObject out = meshAttribute(kOutput, "out", false);
  MPxNode::addAttribute(in);
  MPxNode::addAttribute(out);
  MPxNode::attributeAffects(in, out);
  std::vector<MObject> sources;
  MFnTypedAttribute typed;
  sources.push_back(typed.create(kComponents, "ics", MFnData::kIntArray));
  MFnNumericAttribute numeric;
  sources.push_back(numeric.create(kComponentKind, "ckd", MFnNumericData::kLong, kWholeMesh));
  // This hides componentKind, the attribute just created by `numeric`.
  numeric.setHidden(true);
  if (op.targets == Targets::Corners || op.targets == Targets::None) {
    sources.push_back(typed.create(kCornerVertices, "cvx", MFnData::kIntArray));
    sources.push_back(typed.create(kCornerPoints, "cpt", MFnData::kPointArray));
  }
  for (const Param& p : op.params) {
    MObject attr;
    if (p.kind == ParamKind::Distance || p.kind == ParamKind::Angle) {
      MFnUnitAttribute fn;
      const bool angle = p.kind == ParamKind::Angle;
      // Angle defaults are given in degrees in the table and kept on the attribute in radians, as
      // flagValues keeps them: 180 becomes about 3.1416.
      const double internal = angle ? MAngle(p.defaultValue, MAngle::kDegrees).asRadians() : p.defaultValue;
      attr = fn.create(p.longName, p.shortName, angle ? MFnUnitAttribute::kAngle : MFnUnitAttribute::kDistance,
                       internal);
      fn.setKeyable(true);
    } else {
      MFnNumericAttribute fn;
      const MFnNumericData::Type type = p.kind == ParamKind::Boolean   ? MFnNumericData::kBoolean
                                        : p.kind == ParamKind::Integer ? MFnNumericData::kLong
                                                                       : MFnNumericData::kDouble;
      attr = fn.create(p.longName, p.shortName, type, p.defaultValue);
      fn.setKeyable(true);
      // A parameter with no command flag is still keyable but hidden.
      if (!*p.flagShort) fn.setHidden(true);
    }
    sources.push_back(attr);
  }
  for (const MObject& a : sources) {
    MPxNode::addAttribute(a);
    MPxNode::attributeAffects(a, out);
  }
  return MS::kSuccess;
}

// Creator and initializer functions take no arguments, so the table index travels as a template
// argument to reach the operation.
template <int kIndex>
void* createOpNode() {
  return new PolyOpNode(polyOps()[kIndex]);
}
template <int kIndex>
MStatus initializeOpNode() {
  return initializeOp(polyOps()[kIndex]);
}

template <int kIndex>
void registerOne(dg::TypeRegistry& registry) {
  // Recursing first registers indexes 0 to kIndex in ascending order. Indexes past the table and
  // names already registered are skipped, so a second call registers nothing. The type id is the
  // base plus the index, so index 3 gets kBase + 3.
  if constexpr (kIndex > 0) registerOne<kIndex - 1>(registry);
  if (static_cast<std::size_t>(kIndex) >= polyOps().size()) return;
  const PolyOp& op = polyOps()[kIndex];
  if (registry.find(op.nodeType)) return;
  constexpr unsigned int kBase = 0x4C4F0200;  // beside the scene layer's primitives
  registry.registerBuiltin(op.nodeType, kBase + kIndex, op.apiType, createOpNode<kIndex>, initializeOpNode<kIndex>,
                           MPxNode::kDependNode, false, false, op.defaultNodeName);
}

// A missing attribute reads as 0.
double numberAt(dg::Node& node, const char* name) {
  const dg::Attribute* a = node.findAttribute(name);
  return a ? dg::numberOf(dg::evaluate(node, dg::pathOf(a)), *a) : 0.0;
}

void writeNumber(dg::Node& node, const char* name, double number) {
  const dg::Attribute* a = node.findAttribute(name);
  // A missing attribute is skipped, so a node without it stays as it was.
  if (!a) return;
  dg::Value v;
  v.set = true;
  v.number = number;
  dg::writeValue(node, dg::pathOf(a), v);
}

void writeData(dg::Node& node, const char* name, std::shared_ptr<dg::DataImpl> data) {
  const dg::Attribute* a = node.findAttribute(name);
  if (!a) return;
  dg::Value v;
  v.set = true;
  v.data = std::move(data);
  dg::writeValue(node, dg::pathOf(a), v);
}

template <typename T>
const T* dataAt(dg::Node& node, const char* name) {
  const dg::Attribute* a = node.findAttribute(name);
  // Null when the attribute is missing or its data is of another type.
  return a ? dynamic_cast<const T*>(dg::valueOrDefault(dg::evaluate(node, dg::pathOf(a)), *a).data.get()) : nullptr;
}

}  // namespace

void registerPolyNodeTypes() {
  // Room for a few more operations than the table holds; an index past its end registers nothing.
  registerOne<15>(dg::TypeRegistry::instance());
}

void writeOpInput(dg::Node& node, const PolyOp& op, const OpInput& input) {
  // Only as many values as both the parameters and the input have are written; the rest keep their
  // node values.
  for (std::size_t i = 0; i < op.params.size() && i < input.values.size(); ++i)
    writeNumber(node, op.params[i].longName, input.values[i]);
  writeNumber(node, kComponentKind, input.kind);
  MIntArray ids;
  for (int id : input.ids) ids.append(id);
  writeData(node, kComponents, std::make_shared<dg::IntArrayData>(ids));
  // Only corner and no-target operations have corner attributes, so for the others the write stops
  // here.
  if (!node.findAttribute(kCornerVertices)) return;
  MIntArray vertices;
  for (int v : input.cornerVertices) vertices.append(v);
  writeData(node, kCornerVertices, std::make_shared<dg::IntArrayData>(vertices));
  MPointArray points;
  for (const mesh::Vec3f& p : input.cornerPoints) points.append(MPoint(p.x, p.y, p.z));
  writeData(node, kCornerPoints, std::make_shared<dg::PointArrayData>(points));
}

OpInput readOpInput(dg::Node& node, const PolyOp& op) {
  OpInput input;
  for (const Param& p : op.params) input.values.push_back(numberAt(node, p.longName));
  // The kind is stored as a number and read back truncated to int.
  input.kind = static_cast<int>(numberAt(node, kComponentKind));
  if (const auto* ids = dataAt<dg::IntArrayData>(node, kComponents))
    for (unsigned i = 0; i < ids->value.length(); ++i) input.ids.push_back(ids->value[i]);
  if (const auto* vertices = dataAt<dg::IntArrayData>(node, kCornerVertices))
    for (unsigned i = 0; i < vertices->value.length(); ++i) input.cornerVertices.push_back(vertices->value[i]);
  if (const auto* points = dataAt<dg::PointArrayData>(node, kCornerPoints))
    for (unsigned i = 0; i < points->value.length(); ++i) {
      const MPoint& p = points->value[i];
      input.cornerPoints.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    }
  return input;
}

std::string nodeFailure(dg::Node& node) {
  // Empty for a node that is not a poly operation node, and likewise for one whose last compute
  // succeeded.
  auto* op = dynamic_cast<PolyOpNode*>(node.user.get());
  return op ? op->failure() : std::string();
}

}  // namespace loom::polycmds
