/*
 * Inserts a modifier node into a mesh shape's history, and undoes and redoes that insertion from
 * the record it fills. It captures the shape's inMesh, cachedInMesh and pnts values, makes the
 * modifier and finds the upstream source: the shape's current inMesh source, or else a new
 * intermediate "Orig" mesh shape holding the untweaked geometry. Any tweaks move into a polyTweak
 * node, the chain upstream, tweak, modifier, shape is connected, and the shape's own geometry and
 * tweaks are cleared. Undo removes the made nodes and restores the earlier values and connection;
 * redo puts back the nodes, the later values and the made connections.
 */
#include "dg/poly_history.h"

#include <array>

#include "dg/builtins.h"
#include "dg/data.h"
#include "dg/mesh_shape.h"

namespace loom::dg {

namespace {

// The shape's own values that an insertion changes, in a fixed order.
std::array<const Attribute*, 3> shapeSlots() {
  const BuiltinAttributes& b = builtins();
  return {b.inMesh, b.cachedInMesh, b.pnts};
}

// A slot with no state is captured as empty PlugData, in the order shapeSlots() gives.
std::vector<PlugData> captureShape(Node& shape) {
  const auto slots = shapeSlots();
  std::vector<PlugData> values;
  values.reserve(slots.size());
  for (const Attribute* a : slots) {
    auto it = shape.states.find(a);
    values.push_back(it == shape.states.end() ? PlugData{} : it->second.data);
  }
  return values;
}

// Skipped for a shape not in the scene; each slot is reported through plugChanged so that its
// dependents are dirtied.
void restoreShape(Node& shape, const std::vector<PlugData>& values) {
  if (!shape.alive) return;
  const auto slots = shapeSlots();
  for (std::size_t i = 0; i < slots.size() && i < values.size(); ++i) {
    shape.state(slots[i]).data = values[i];
    plugChanged(shape, pathOf(slots[i]));
  }
}

// Any nonzero component of any pnts element counts; missing children read their default through
// numberOf, and an element of all zeros does not count. For example an element (0, 0, 0.5) gives
// true.
bool hasTweaks(const Node& shape) {
  const Attribute* pnts = builtins().pnts;
  auto it = shape.states.find(pnts);
  if (it == shape.states.end()) return false;
  for (const auto& [index, element] : it->second.data.elements) {
    (void)index;
    for (std::size_t k = 0; k < pnts->children.size(); ++k) {
      const PlugData* c = k < element.children.size() ? &element.children[k] : nullptr;
      if (numberOf(c, *pnts->children[k]) != 0.0) return true;
    }
  }
  return false;
}

// The mesh the shape would show without its tweaks.
std::shared_ptr<const mesh::Mesh> untweakedMesh(Node& shape) {
  const BuiltinAttributes& b = builtins();
  // inMesh comes first because a shape with history shows its input; evaluating it pulls from
  // upstream before cachedInMesh is tried.
  for (const Attribute* a : {b.inMesh, b.cachedInMesh}) {
    auto* data = dynamic_cast<const MeshData*>(valueOrDefault(evaluate(shape, pathOf(a)), *a).data.get());
    if (data && data->mesh()) return data->mesh();
  }
  return nullptr;
}

ConnectionPtr inMeshConnection(Node& shape) {
  // inputConnection gives a raw pointer; the matching shared_ptr is found in shape.inputs so that
  // the record can keep the connection alive after it is disconnected.
  Connection* in = inputConnection(shape, pathOf(builtins().inMesh));
  for (const ConnectionPtr& c : shape.inputs)
    if (c.get() == in) return c;
  return nullptr;
}

std::shared_ptr<Creation> makeNode(const std::string& type, Node* parent, const std::string& name, std::string* why) {
  NodeType* t = TypeRegistry::instance().find(type);
  auto made = std::make_shared<Creation>();
  // Null, with `why` set, for an unknown type or a failed creation.
  if (!t || !createNode(*t, parent, name, parent != nullptr, *made)) {
    if (why) *why = "cannot make a node of type " + type;
    return nullptr;
  }
  return made;
}

void setNumber(Node& node, const Attribute* attr, double number) {
  Value v;
  v.set = true;
  v.number = number;
  writeValue(node, pathOf(attr), v);
}

}  // namespace

MStatus insertModifier(Node& shape, const ModifierSpec& wanted, HistoryInsertion& record, std::string* why) {
  auto refuse = [&](const std::string& text) {
    if (why) *why = text;
    return MStatus(MS::kInvalidParameter);
  };
  // Refusals return kInvalidParameter with `why` set; makeNode failures return kFailure with
  // makeNode's reason.
  if (!shape.alive || !shape.hasFn(MFn::kMesh)) return refuse("not a mesh shape in the scene");
  if (shape.parents.empty()) return refuse(shape.name + " is not under a transform");
  NodeType* type = TypeRegistry::instance().find(wanted.type);
  if (!type || type->dag) return refuse("unknown modifier type: " + wanted.type);
  const BuiltinAttributes& b = builtins();

  // Built into a local record and moved into `record` only on success, so a failure leaves the
  // caller's record untouched.
  HistoryInsertion r;
  r.shape = shape.shared_from_this();
  r.before = captureShape(shape);
  r.modifierNode = makeNode(wanted.type, nullptr, wanted.name, why);
  if (!r.modifierNode) return MS::kFailure;
  Node& modifier = *r.modifier();
  const Attribute* input = modifier.findAttribute(wanted.input);
  const Attribute* output = modifier.findAttribute(wanted.output);
  if (!input || !output) {
    // At this point only the modifier exists, so removing it undoes everything.
    removeCreation(*r.modifierNode);
    return refuse(wanted.type + " has no mesh attributes " + wanted.input + " and " + wanted.output);
  }
  // Everything below only adds nodes and connections between them, so a failure part way is undone by
  // the same steps as a whole insertion.
  auto fail = [&](const std::string& text) {
    undoInsertion(r);
    return refuse(text);
  };

  // The upstream end of the new link: the existing history, or the shape's own geometry moved into an
  // intermediate shape beside it.
  Node* upstream = nullptr;
  PlugPath upstreamPath;
  r.replaced = inMeshConnection(shape);
  if (r.replaced) {
    upstream = r.replaced->src;
    upstreamPath = r.replaced->srcPath;
  } else {
    std::shared_ptr<const mesh::Mesh> own = untweakedMesh(shape);
    // Put under the shape's first parent and named after the shape, e.g. "pCubeShape1" gives
    // "pCubeShape1Orig".
    r.original = makeNode("mesh", shape.parents.front(), shape.name + "Orig", why);
    if (!r.original) return fail(why ? *why : "cannot make the original shape");
    Node& orig = *r.original->node;
    setNumber(orig, b.intermediateObject, 1.0);
    // The untweaked mesh is copied over, since the tweaks go to the polyTweak node; without one
    // the original has no geometry.
    if (own) setShapeGeometry(orig, own);
    upstream = &orig;
    upstreamPath = pathOf(b.outMesh);
  }

  const bool tweaked = hasTweaks(shape);
  if (tweaked) {
    r.tweakNode = makeNode("polyTweak", nullptr, "", why);
    if (!r.tweakNode) return fail(why ? *why : "cannot make the tweak node");
    Node& tweak = *r.tweakNode->node;
    // pnts and tweak are both float3 arrays in centimetres: the values move over as they are.
    tweak.state(b.tweak).data = shape.state(b.pnts).data;
    plugChanged(tweak, pathOf(b.tweak));
  }

  // The old source must be dropped before the modifier's output can take the shape's inMesh.
  if (r.replaced) disconnect(*r.replaced->src, r.replaced->srcPath, shape, r.replaced->dstPath);
  auto link = [&](Node& src, const PlugPath& srcPath, Node& dst, const PlugPath& dstPath) {
    std::string reason;
    if (!connect(src, srcPath, dst, dstPath, &reason)) {
      if (why) *why = "cannot connect " + src.name + " to " + dst.name + ": " + reason;
      return false;
    }
    // The new connection is the destination's last input, because inputs are kept in the order
    // connections are made.
    r.made.push_back(dst.inputs.back());
    return true;
  };
  if (tweaked) {
    Node& tweak = *r.tweakNode->node;
    if (!link(*upstream, upstreamPath, tweak, pathOf(b.tweakInput))) return fail(why ? *why : "");
    upstream = &tweak;
    upstreamPath = pathOf(b.tweakOutput);
  }
  // The modifier reads from the upstream end (the tweak node when one exists) and feeds the shape.
  if (!link(*upstream, upstreamPath, modifier, pathOf(input)) ||
      !link(modifier, pathOf(output), shape, pathOf(b.inMesh)))
    return fail(why ? *why : "");

  // The shape's own geometry and tweaks now live upstream.
  shape.state(b.pnts).data = PlugData{};
  plugChanged(shape, pathOf(b.pnts));
  // The geometry now comes through inMesh, from the history or the original shape.
  shape.state(b.cachedInMesh).data = PlugData{};
  plugChanged(shape, pathOf(b.cachedInMesh));
  // The values redo puts back exactly.
  r.after = captureShape(shape);
  record = std::move(r);
  return MS::kSuccess;
}

void undoInsertion(const HistoryInsertion& r) {
  if (!r.shape) return;
  // Removing a node takes its connections along.
  if (r.modifierNode) removeCreation(*r.modifierNode);
  if (r.tweakNode) removeCreation(*r.tweakNode);
  if (r.original) removeCreation(*r.original);
  restoreShape(*r.shape, r.before);
  // Made after the values, so that the shape's input is dirty and pulls from its old source.
  if (r.replaced && !inputConnection(*r.shape, r.replaced->dstPath)) restoreConnection(r.replaced);
}

void redoInsertion(const HistoryInsertion& r) {
  if (!r.shape || !r.shape->alive) return;
  // Nodes return in the order they were made, the replaced connection is dropped, and the made
  // connections are restored after the shape's values.
  if (r.original) insertCreation(*r.original);
  if (r.tweakNode) insertCreation(*r.tweakNode);
  if (r.modifierNode) insertCreation(*r.modifierNode);
  if (r.replaced) disconnect(*r.replaced->src, r.replaced->srcPath, *r.shape, r.replaced->dstPath);
  restoreShape(*r.shape, r.after);
  for (const ConnectionPtr& c : r.made) restoreConnection(c);
}

}  // namespace loom::dg
