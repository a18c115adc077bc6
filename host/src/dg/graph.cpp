// Graph operations: insertion and deletion, renaming, connections, dirty propagation, evaluation and
// writes, and the DAG hierarchy.
#include <algorithm>

#include <maya/MDataBlock.h>
#include <maya/MNodeMessage.h>

#include "dg/builtins.h"
#include "dg/callbacks.h"
#include "dg/scene.h"

namespace loom::dg {

namespace {

// Either path lies within the other, so a plug, its compound parents and its children all count as
// overlapping.
bool overlaps(const PlugPath& a, const PlugPath& b) { return a.isWithin(b) || b.isWithin(a); }

// A path whose leaf is an array attribute with no index chosen (a negative leaf index) names the
// whole array rather than one element; an empty path never does.
bool isWholeArray(const PlugPath& path) { return path.depth && path.leaf()->array && path.leafIndex() < 0; }

// Removes by identity, every entry holding this exact connection.
void eraseConnection(std::vector<ConnectionPtr>& list, const Connection* c) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const ConnectionPtr& x) { return x.get() == c; }),
             list.end());
}

// --- Copying values along a connection ------------------------------------------------------------------

void copyWhole(const PlugData* src, const Attribute& sa, PlugData& dst, const Attribute& da);

// Copies one non-array instance, converting between kinds. A missing destination value is filled
// only from an accepted kind; anything else leaves the destination's stored value as it was.
void copyInstance(const PlugData* src, const Attribute& sa, PlugData& dst, const Attribute& da) {
  if (da.isCompound()) {
    shapeFor(dst, da);
    // A compound destination fed from a non-compound source keeps its shape and no values.
    if (!sa.isCompound()) return;
    const std::size_t n = std::min(sa.children.size(), da.children.size());
    for (std::size_t i = 0; i < n; ++i) {
      // A missing source, or one with fewer children, yields a null child, which valueOrDefault
      // turns into that attribute's default.
      const PlugData* child = src && i < src->children.size() ? &src->children[i] : nullptr;
      copyWhole(child, *sa.children[i], dst.children[i], *da.children[i]);
    }
    return;
  }
  const Value& v = valueOrDefault(src, sa);
  if (da.kind == Attribute::Kind::Message) return;
  if (da.isNumber()) {
    double number = v.number;
    if (!sa.isNumber()) {
      auto* numeric = dynamic_cast<const NumericData*>(v.data.get());
      // Data into a number takes the first numeric value, or 0.0 when the data is not numeric.
      number = numeric ? numeric->values[0] : 0.0;
    }
    dst.value.set = true;
    dst.value.number = number;
    // Dropped so that a number written here does not sit beside stale data.
    dst.value.data.reset();
    return;
  }
  if (sa.isNumber()) {
    // A number into a data plug is wrapped as one-value kDouble numeric data.
    auto numeric = std::make_shared<NumericData>();
    numeric->numericType = MFnNumericData::kDouble;
    numeric->values[0] = v.number;
    dst.value.set = true;
    dst.value.data = numeric;
    return;
  }
  // Null data always passes, clearing the destination's data; other data is copied only when the
  // destination accepts its type.
  if (!v.data || da.acceptsData(v.data->dataType())) {
    dst.value.set = true;
    dst.value.data = v.data;
  }
}

// Between two arrays the destination gets exactly the source's sparse indices: source elements {0,
// 3} over a destination holding {1} leave {0, 3}. A null source leaves it empty.
void copyWhole(const PlugData* src, const Attribute& sa, PlugData& dst, const Attribute& da) {
  if (sa.array && da.array) {
    dst.elements.clear();
    if (!src) return;
    for (const auto& [index, element] : src->elements) {
      PlugData& out = dst.elements[index];
      shapeFor(out, da);
      copyInstance(&element, sa, out, da);
    }
    return;
  }
  copyInstance(src, sa, dst, da);
}

// --- Dirty propagation ----------------------------------------------------------------------------------

// One propagation of dirt: its number (a plug it has reached already is not visited again) and the count of
// cleanings when it started.
struct Propagation {
  // Fresh from the scene for each run; dirtyTop compares an attribute's mark to it, so each
  // top-level attribute is visited at most once per run, which also ends cycles.
  std::uint64_t epoch;
  // The scene's cleaning count when the run began, later stored as spreadAt.
  std::uint64_t cleanings;
  Propagation() : epoch(Scene::get().nextEpoch()), cleanings(Scene::get().cleanings()) {}
};

// Declared ahead because spread and dirtyTop call each other.
void spread(Node& node, const Attribute* top, const Propagation& run);

// Whether everything downstream of `st` is dirty still: dirt spread from it and nothing anywhere has been
// cleaned since. A propagation stops at such a plug when the plug is dirty itself, as the host's does,
// without telling its callbacks again: so a run of writes into one array costs one propagation, not one
// per element. A mark made by a propagation during which something was cleaned (a callback read a value)
// is stale at once.
bool downstreamDirty(const Node::AttrState& st) { return st.spreadAt == Scene::get().cleanings(); }

// Stores the count from the start of the run, not the current one: a run starting at 5 whose
// callback cleans a plug leaves spreadAt 5 while the scene is at 6, so the next write spreads
// again.
void spreadFrom(Node& node, Node::AttrState& st, const Attribute* top, const Propagation& run) {
  spread(node, top, run);
  st.spreadAt = run.cleanings;
}

// Dirt is kept per top-level attribute, so a path into a child or element dirties its whole top
// attribute; the callback still receives the full path.
void dirtyTop(Node& node, const PlugPath& path, const Propagation& run) {
  Node::AttrState& st = node.state(path.attr[0]);
  if (st.mark == run.epoch) return;
  st.mark = run.epoch;
  if (st.dirty && downstreamDirty(st)) return;
  st.dirty = true;
  fireDirty(node, path);
  spreadFrom(node, st, path.attr[0], run);
}

// Dirt spreads four ways: along outgoing connections from this attribute, through the type's
// affects table, from nodeState to every output, and from a DAG node's worldMatrix to each child's
// parentMatrix.
void spread(Node& node, const Attribute* top, const Propagation& run) {
  // Index loops: a callback fired on the way may not add connections, but stay safe if one does.
  for (std::size_t i = 0; i < node.outputs.size(); ++i) {
    Connection* c = node.outputs[i].get();
    if (c->srcPath.attr[0] == top) dirtyTop(*c->dst, c->dstPath, run);
  }
  auto affected = node.type->affects.find(top);
  if (affected != node.type->affects.end())
    for (const Attribute* a : affected->second) dirtyTop(node, pathOf(a), run);
  const BuiltinAttributes& b = builtins();
  if (top == b.nodeState)
    for (const auto& [output, sources] : node.type->affectedBy) dirtyTop(node, pathOf(output), run);
  if (node.isDag() && top == b.worldMatrix) {
    for (Node* child : node.children) dirtyTop(*child, pathOf(b.parentMatrix), run);
  }
}

// --- Evaluation -----------------------------------------------------------------------------------------

void pullInputs(Node& node, const Attribute* top) {
  // Pulls every incoming connection into this top attribute. Evaluating each source first cleans
  // and computes upstream as needed.
  for (std::size_t i = 0; i < node.inputs.size(); ++i) {
    Connection* c = node.inputs[i].get();
    if (c->dstPath.attr[0] != top) continue;
    const PlugData* src = evaluate(*c->src, c->srcPath);
    // Created if missing, so connected elements exist after a pull.
    PlugData* dst = node.storage(c->dstPath, true);
    if (!dst) continue;
    // Whole-array to whole-array copies all elements; canConnect allows no mixing of whole and
    // single ends, so the other case copies one instance.
    if (isWholeArray(c->srcPath) && isWholeArray(c->dstPath))
      copyWhole(src, *c->srcPath.leaf(), *dst, *c->dstPath.leaf());
    else
      copyInstance(src, *c->srcPath.leaf(), *dst, *c->dstPath.leaf());
  }
}

// 0 (normal) when the builtin nodeState is absent or the node lacks it; otherwise evaluated, so a
// connection into nodeState is honoured.
int nodeStateOf(Node& node) {
  const Attribute* stateAttr = builtins().nodeState;
  if (!stateAttr || !node.hasAttribute(stateAttr)) return 0;
  const PlugData* d = evaluate(node, pathOf(stateAttr));
  return static_cast<int>(numberOf(d, *stateAttr));
}

// nodeState "has no effect": a mesh output takes the first mesh input that affects it, unchanged.
void passThrough(Node& node, const Attribute* top) {
  // Only a single, non-array mesh output can pass through.
  if (top->kind != Attribute::Kind::Typed || top->dataType != MFnData::kMesh || top->array) return;
  auto sources = node.type->affectedBy.find(top);
  if (sources == node.type->affectedBy.end()) return;
  // Walks the type's attributes in order and uses the first non-array mesh input listed as
  // affecting this output; with none, the output keeps its stored value.
  for (const AttributePtr& candidate : node.type->attributes) {
    const Attribute* in = candidate.get();
    if (in->kind != Attribute::Kind::Typed || in->dataType != MFnData::kMesh || in->array) continue;
    if (std::find(sources->second.begin(), sources->second.end(), in) == sources->second.end()) continue;
    const PlugData* src = evaluate(node, pathOf(in));
    PlugData* dst = node.storage(pathOf(top), true);
    // The value is assigned whole, so the output holds the same data pointer as the input.
    dst->value = valueOrDefault(src, *in);
    dst->value.set = true;
    return;
  }
}

// Builtin DAG attributes are computed by the host first. nodeState 1 passes through; any other
// nonzero state, or a node with no user object, leaves the stored value.
void runCompute(Node& node, const PlugPath& request) {
  const Attribute* top = request.attr[0];
  if (computeDagAttribute(node, top)) return;
  const int state = nodeStateOf(node);
  if (state == 1) {
    passThrough(node, top);
    return;
  }
  if (state != 0 || !node.user) return;
  MPlug plug(node.shared_from_this(), request);
  MDataBlock block(&node);
  // MS::kUnknownParameter (or a failure) leaves the stored value in place, which is what a reader gets.
  (void)node.user->compute(plug, block);
}

}  // namespace

// Only a dirty top attribute triggers work. Inputs are pulled before compute, so compute sees
// connected values. The result is the stored data without creating it, and may be null.
const PlugData* evaluate(Node& node, const PlugPath& path) {
  if (!path.depth) return nullptr;
  const Attribute* top = path.attr[0];
  Node::AttrState* st = node.findState(top);
  if (st && st->dirty) {
    // Cleared first, so that a cycle reads the stored value instead of recursing for ever.
    markClean(*st);
    pullInputs(node, top);
    if (node.type->isOutput(top)) runCompute(node, path);
  }
  return node.storage(path, false);
}

// Each call makes its own Propagation, so calls never share marks.
void markDirty(Node& node, const PlugPath& path) { dirtyTop(node, path, Propagation()); }

// The scene's cleaning count rises only when a dirty plug actually turns clean; that one step
// makes every spreadAt recorded earlier stale.
void markClean(Node::AttrState& state) {
  if (!state.dirty) return;
  state.dirty = false;
  Scene::get().noteCleaned();
}

// The written plug itself is always reported; what depends on it only when dirt has not reached it already.
void plugChanged(Node& node, const PlugPath& path) {
  // Marked with this run's epoch, so dirt coming back around a cycle stops at the written plug.
  Scene::get().noteChange();
  const Propagation run;
  Node::AttrState& st = node.state(path.attr[0]);
  st.mark = run.epoch;
  fireDirty(node, path);
  if (!downstreamDirty(st)) spreadFrom(node, st, path.attr[0], run);
  fireAttributeChanged(node, MNodeMessage::kAttributeSet, path, nullptr, nullptr);
}

// Returns the first input overlapping the path: a connection into a compound's child blocks writes
// to the whole compound, and one into the compound blocks its children.
Connection* inputConnection(const Node& node, const PlugPath& path) {
  for (const ConnectionPtr& c : node.inputs)
    if (overlaps(c->dstPath, path)) return c.get();
  return nullptr;
}

// Checks in order: a dead node, an empty path, any unwritable level, a locked node, a path within
// a locked plug, or an incoming connection fail with kFailure. An unindexed array above the leaf
// gives kInvalidParameter; the leaf itself may be a whole array.
MStatus checkWritable(const Node& node, const PlugPath& path) {
  if (!node.alive || !path.depth) return MS::kFailure;
  for (int i = 0; i < path.depth; ++i)
    if (!path.attr[i]->writable) return MS::kFailure;
  if (node.locked) return MS::kFailure;
  for (const PlugPath& lockedPlug : node.lockedPlugs)
    if (path.isWithin(lockedPlug)) return MS::kFailure;
  if (inputConnection(node, path)) return MS::kFailure;
  for (int i = 0; i + 1 < path.depth; ++i)
    if (path.attr[i]->array && path.index[i] < 0) return MS::kInvalidParameter;
  return MS::kSuccess;
}

namespace {

// Before a write: an attribute with other parts fed by connections pulls them first (so that a later pull
// does not overwrite this value); any other attribute simply counts as clean, written values being
// current (an output set by hand is not recomputed until its inputs change).
void settleBeforeWrite(Node& node, const PlugPath& path) {
  // Fed means some input reaches the same top attribute, possibly a different element or child
  // than this path.
  const Attribute* top = path.attr[0];
  const bool fed = std::any_of(node.inputs.begin(), node.inputs.end(),
                               [&](const ConnectionPtr& c) { return c->dstPath.attr[0] == top; });
  // Cleaning here, when the plug was dirty, advances the scene's cleaning count, so plugChanged
  // finds downstream stale and spreads the write's dirt.
  if (fed)
    evaluate(node, path);
  else
    markClean(node.state(top));
}

}  // namespace

// Compound leaves and whole arrays go through writeNumbers and writeArray instead. Order matters:
// check, settle, store, then report the change.
MStatus writeValue(Node& node, const PlugPath& path, const Value& value) {
  MStatus ok = checkWritable(node, path);
  if (!ok) return ok;
  const Attribute* leaf = path.leaf();
  if (!leaf || leaf->isCompound() || (leaf->array && path.leafIndex() < 0)) return MS::kInvalidParameter;
  settleBeforeWrite(node, path);
  PlugData* data = node.storage(path, true);
  data->value = value;
  data->value.set = true;
  plugChanged(node, path);
  return MS::kSuccess;
}

// Writes each child of a numeric compound in order: children past `count` get 0.0 and extra values
// are ignored, so two values on a three-child compound leave the third at 0.0.
MStatus writeNumbers(Node& node, const PlugPath& path, const double* values, unsigned count) {
  MStatus ok = checkWritable(node, path);
  if (!ok) return ok;
  const Attribute* leaf = path.leaf();
  if (!leaf || !leaf->isNumericCompound() || (leaf->array && path.leafIndex() < 0)) return MS::kInvalidParameter;
  settleBeforeWrite(node, path);
  PlugData* data = node.storage(path, true);
  shapeFor(*data, *leaf);
  for (std::size_t i = 0; i < leaf->children.size(); ++i) {
    PlugData& child = data->children[i];
    child.value.set = true;
    child.value.number = i < count ? values[i] : 0.0;
  }
  plugChanged(node, path);
  return MS::kSuccess;
}

// Replaces the whole sparse element map, dropping any index the new map lacks.
MStatus writeArray(Node& node, const PlugPath& path, const ElementMap& elements) {
  MStatus ok = checkWritable(node, path);
  if (!ok) return ok;
  if (!isWholeArray(path)) return MS::kInvalidParameter;
  settleBeforeWrite(node, path);
  PlugData* data = node.storage(path, true);
  // Storage may not exist for this path; the write is refused then.
  if (!data) return MS::kInvalidParameter;
  data->elements = elements;
  plugChanged(node, path);
  return MS::kSuccess;
}

// --- Connections ----------------------------------------------------------------------------------------

bool canConnect(const Attribute& src, bool srcWhole, const Attribute& dst, bool dstWhole, std::string* why) {
  auto refuse = [&](const char* text) {
    if (why) *why = text;
    return false;
  };
  // Whole arrays connect only to whole arrays; an element or a single plug connects only to
  // another such plug.
  if (srcWhole != dstWhole) return refuse("an array plug connects only to an array plug");
  const bool srcMessage = src.kind == Attribute::Kind::Message;
  const bool dstMessage = dst.kind == Attribute::Kind::Message;
  if (srcMessage || dstMessage)
    return srcMessage && dstMessage ? true : refuse("a message plug connects only to a message plug");
  // Compounds pair children by position, each child judged with its own array flag; the first
  // refusal's reason is kept in `why`.
  if (src.isCompound() || dst.isCompound()) {
    if (!src.isCompound() || !dst.isCompound() || src.children.size() != dst.children.size())
      return refuse("the compound plugs do not have the same children");
    for (std::size_t i = 0; i < src.children.size(); ++i) {
      const Attribute& a = *src.children[i];
      const Attribute& b = *dst.children[i];
      if (!canConnect(a, a.array, b, b.array, why)) return false;
    }
    return true;
  }
  if (src.isNumber() && dst.isNumber()) return true;
  // A number feeds a generic destination that lists accepted numeric types.
  if (src.isNumber()) return dst.kind == Attribute::Kind::Generic && !dst.acceptedNumeric.empty()
                                 ? true
                                 : refuse("the destination does not take numbers");
  if (dst.isNumber()) return refuse("the source does not give numbers");
  // A generic source connects when the destination accepts any of its data types, or kNumeric when
  // the source accepts numeric types.
  if (src.kind == Attribute::Kind::Generic) {
    for (MFnData::Type t : src.acceptedData)
      if (dst.acceptsData(t)) return true;
    if (!src.acceptedNumeric.empty() && dst.acceptsData(MFnData::kNumeric)) return true;
    return refuse("the plugs take different kinds of data");
  }
  return dst.acceptsData(src.leafDataType()) ? true : refuse("the plugs take different kinds of data");
}

// Refusals give kFailure for dead nodes, unreadable or unwritable ends and taken destinations, and
// kInvalidParameter for malformed paths or mismatched kinds.
MStatus connect(Node& src, const PlugPath& srcPath, Node& dst, const PlugPath& dstPath, std::string* why) {
  auto refuse = [&](const char* text, MStatus status) {
    if (why) *why = text;
    return status;
  };
  if (!src.alive || !dst.alive) return refuse("a node of the connection is not in the scene", MS::kFailure);
  if (!srcPath.depth || !dstPath.depth || !src.hasAttribute(srcPath.leaf()) || !dst.hasAttribute(dstPath.leaf()))
    return refuse("no such plug", MS::kInvalidParameter);
  // On the same node, overlapping paths would make a plug feed itself or its own parent or child.
  if (&src == &dst && overlaps(srcPath, dstPath)) return refuse("a plug cannot feed itself", MS::kInvalidParameter);
  for (int i = 0; i + 1 < srcPath.depth; ++i)
    if (srcPath.attr[i]->array && srcPath.index[i] < 0) return refuse("the source needs an index", MS::kInvalidParameter);
  for (int i = 0; i + 1 < dstPath.depth; ++i)
    if (dstPath.attr[i]->array && dstPath.index[i] < 0)
      return refuse("the destination needs an index", MS::kInvalidParameter);
  const Attribute* srcLeaf = srcPath.leaf();
  const Attribute* dstLeaf = dstPath.leaf();
  if (!srcLeaf || !dstLeaf) return refuse("no such plug", MS::kInvalidParameter);
  if (!srcLeaf->readable || !srcLeaf->connectable) return refuse("the source is not readable", MS::kFailure);
  if (!dstLeaf->writable || !dstLeaf->connectable) return refuse("the destination is not writable", MS::kFailure);
  // One incoming connection per destination, counting overlapping plugs.
  if (inputConnection(dst, dstPath)) return refuse("the destination already has an incoming connection", MS::kFailure);
  // canConnect fills `why` itself.
  if (!canConnect(*srcLeaf, isWholeArray(srcPath), *dstLeaf, isWholeArray(dstPath), why))
    return MS::kInvalidParameter;

  auto c = std::make_shared<Connection>();
  c->src = &src;
  c->srcOwner = src.shared_from_this();
  c->dstOwner = dst.shared_from_this();
  c->srcPath = srcPath;
  c->dst = &dst;
  c->dstPath = dstPath;
  // The shared restore step links the ends, dirties the destination and fires callbacks.
  restoreConnection(c);
  return MS::kSuccess;
}

void restoreConnection(const ConnectionPtr& c) {
  // An end that is not in the scene (deleted, and its deletion not undone) cannot take the connection.
  if (!c->src->alive || !c->dst->alive) return;
  Scene::get().noteChange();
  // Most nodes hold a few connections: room for them at the first.
  for (std::vector<ConnectionPtr>* list : {&c->src->outputs, &c->dst->inputs})
    if (list->empty()) list->reserve(4);
  c->src->outputs.push_back(c);
  c->dst->inputs.push_back(c);
  // Array elements named by a connection exist from then on (numElements counts them).
  c->src->storage(c->srcPath, true);
  c->dst->storage(c->dstPath, true);
  // The destination is dirtied, so its next read pulls through the new connection.
  markDirty(*c->dst, c->dstPath);
  // Callbacks go source first, then destination, then the connection callback.
  fireAttributeChanged(*c->src, MNodeMessage::kConnectionMade, c->srcPath, c->dst, &c->dstPath);
  fireAttributeChanged(*c->dst, MNodeMessage::kConnectionMade | MNodeMessage::kIncomingDirection, c->dstPath,
                       c->src, &c->srcPath);
  fireConnection(*c->src, c->srcPath, *c->dst, c->dstPath, true);
}

namespace {

void dropConnection(const ConnectionPtr& c) {
  // The destination keeps the last value it had through the connection.
  if (c->dst->alive) evaluate(*c->dst, c->dstPath);
  Scene::get().noteChange();
  eraseConnection(c->src->outputs, c.get());
  eraseConnection(c->dst->inputs, c.get());
  // Dependents are dirtied from the destination without dirtying the destination itself, which now
  // keeps its stored value; a deleted destination is skipped.
  if (c->dst->alive) {
    const Propagation run;
    Node::AttrState& st = c->dst->state(c->dstPath.attr[0]);
    st.mark = run.epoch;
    spreadFrom(*c->dst, st, c->dstPath.attr[0], run);
  }
  fireAttributeChanged(*c->src, MNodeMessage::kConnectionBroken, c->srcPath, c->dst, &c->dstPath);
  fireAttributeChanged(*c->dst, MNodeMessage::kConnectionBroken | MNodeMessage::kIncomingDirection, c->dstPath,
                       c->src, &c->srcPath);
  fireConnection(*c->src, c->srcPath, *c->dst, c->dstPath, false);
}

}  // namespace

// Matches exact paths on both ends, not overlapping ones.
MStatus disconnect(Node& src, const PlugPath& srcPath, Node& dst, const PlugPath& dstPath) {
  for (const ConnectionPtr& c : dst.inputs) {
    if (c->src == &src && c->srcPath == srcPath && c->dstPath == dstPath) {
      // A second reference keeps the connection alive while dropConnection erases it from
      // dst.inputs, the list being walked; the loop returns at once after.
      ConnectionPtr keep = c;
      dropConnection(keep);
      return MS::kSuccess;
    }
  }
  return MS::kFailure;
}

// A connection is broken when, at this node's end, the attribute contains the plug's leaf or the
// leaf contains the attribute. A connection from the node to itself appears in both lists but is
// dropped once.
std::vector<ConnectionPtr> breakConnections(Node& node, const Attribute* attr) {
  std::vector<ConnectionPtr> broken;
  auto touches = [&](const Connection& c) {
    return (c.src == &node && attr->contains(c.srcPath.leaf())) || (c.dst == &node && attr->contains(c.dstPath.leaf())) ||
           (c.src == &node && c.srcPath.leaf()->contains(attr)) || (c.dst == &node && c.dstPath.leaf()->contains(attr));
  };
  for (const ConnectionPtr& c : node.inputs)
    if (touches(*c)) broken.push_back(c);
  for (const ConnectionPtr& c : node.outputs)
    if (touches(*c) && std::find(broken.begin(), broken.end(), c) == broken.end()) broken.push_back(c);
  for (const ConnectionPtr& c : broken) dropConnection(c);
  return broken;
}

// --- Insertion, deletion, names -------------------------------------------------------------------------

void insertNode(const NodePtr& node, const std::string& wantedName) {
  // An empty name takes the type's default name; postConstructor runs only on first insertion, so
  // a node inserted again does not run it twice.
  Scene::get().add(node, wantedName.empty() ? defaultNodeName(*node->type) : wantedName);
  if (!node->constructed) {
    node->constructed = true;
    node->user->postConstructor();
  }
  fireNodeAdded(*node);
}

namespace {

// Depth first, skipping nodes already collected. A child with parents A and B, when only A is
// deleted, fails the all-inside test and stays.
void collectSubtree(Node& node, std::vector<Node*>& out) {
  if (std::find(out.begin(), out.end(), &node) != out.end()) return;
  out.push_back(&node);
  for (Node* child : node.children) {
    // An instanced child with a parent outside the deletion stays.
    bool allInside = std::all_of(child->parents.begin(), child->parents.end(), [&](Node* p) {
      return p == &node || std::find(out.begin(), out.end(), p) != out.end();
    });
    if (allInside) collectSubtree(*child, out);
  }
}

// Order matters: pre-removal callbacks, then connections dropped while nodes are still alive so
// destinations keep their values, then children outside the set detached, then outside parents
// unlinked, then removal from the scene.
MStatus removeNodes(std::vector<Node*> doomed, Deletion& record) {
  Scene& scene = Scene::get();
  for (Node* n : doomed) firePreRemoval(*n);
  // Connections with either end in the set, in the order they were made (approximated by the
  // destinations' input order, which is creation order per node).
  std::vector<ConnectionPtr> connections;
  for (Node* n : doomed) {
    for (const ConnectionPtr& c : n->inputs)
      if (std::find(connections.begin(), connections.end(), c) == connections.end()) connections.push_back(c);
    for (const ConnectionPtr& c : n->outputs)
      if (std::find(connections.begin(), connections.end(), c) == connections.end()) connections.push_back(c);
  }
  for (const ConnectionPtr& c : connections) dropConnection(c);
  record.connections.insert(record.connections.end(), connections.begin(), connections.end());

  for (Node* n : doomed) {
    for (Node* child : n->children) {
      if (std::find(doomed.begin(), doomed.end(), child) != doomed.end()) continue;
      auto at = std::find(child->parents.begin(), child->parents.end(), n);
      if (at == child->parents.end()) continue;
      // The position in the child's parent list is recorded so undo can put the parent back in the
      // same place.
      record.detached.push_back({child->shared_from_this(), n->shared_from_this(),
                                 static_cast<std::size_t>(at - child->parents.begin())});
      child->parents.erase(at);
      // A detached child's world placement changes, so its parentMatrix is dirtied.
      markDirty(*child, pathOf(builtins().parentMatrix));
    }
  }
  for (Node* n : doomed) {
    Deletion::Removed removed;
    removed.node = n->shared_from_this();
    for (Node* p : n->parents) {
      if (std::find(doomed.begin(), doomed.end(), p) != doomed.end()) continue;
      auto at = std::find(p->children.begin(), p->children.end(), n);
      removed.parents.push_back(p->shared_from_this());
      removed.positions.push_back(static_cast<std::size_t>(at - p->children.begin()));
      if (at != p->children.end()) p->children.erase(at);
    }
    // Only parents inside the deleted set stay, so the subtree's own hierarchy comes back with it
    // on undo.
    n->parents.erase(std::remove_if(n->parents.begin(), n->parents.end(),
                                    [&](Node* p) {
                                      return std::find(doomed.begin(), doomed.end(), p) == doomed.end();
                                    }),
                     n->parents.end());
    record.nodes.push_back(std::move(removed));
  }
  for (Node* n : doomed) {
    scene.remove(*n);
    fireDestroyed(*n);
    fireNodeRemoved(*n);
  }
  return MS::kSuccess;
}

}  // namespace

MStatus deleteNode(Node& node, Deletion& record) {
  if (!node.alive) return MS::kFailure;
  std::vector<Node*> doomed;
  // A shape that is its transform's only child takes the transform with it.
  Node* top = &node;
  // A shape with one parent, where that transform has no other child, takes the transform with it.
  if (node.isShape() && node.parents.size() == 1) {
    Node* parent = node.parents[0];
    if (parent->children.size() == 1 && parent->isTransform()) top = parent;
  }
  collectSubtree(*top, doomed);
  return removeNodes(doomed, record);
}

// Same as deleteNode without pulling in the parent transform.
MStatus removeCreatedNode(Node& node, Deletion& record) {
  if (!node.alive) return MS::kFailure;
  std::vector<Node*> doomed;
  collectSubtree(node, doomed);
  return removeNodes(doomed, record);
}

void undoDeletion(const Deletion& record) {
  Scene& scene = Scene::get();
  // Reverse order re-adds nodes opposite to their removal, with their previous names. A parent
  // still deleted is skipped, and a stored position beyond the current children is clamped to the
  // end.
  for (auto it = record.nodes.rbegin(); it != record.nodes.rend(); ++it) {
    const Deletion::Removed& removed = *it;
    Node& n = *removed.node;
    scene.add(removed.node, n.name);
    for (std::size_t i = 0; i < removed.parents.size(); ++i) {
      Node* p = removed.parents[i].get();
      if (!p->alive) continue;
      const std::size_t at = std::min(removed.positions[i], p->children.size());
      p->children.insert(p->children.begin() + static_cast<std::ptrdiff_t>(at), &n);
      n.parents.push_back(p);
    }
    fireNodeAdded(n);
  }
  // Detached children regain their parents at the recorded position, clamped, unless the child is
  // itself deleted.
  for (auto it = record.detached.rbegin(); it != record.detached.rend(); ++it) {
    if (!it->child->alive) continue;
    auto& parents = it->child->parents;
    parents.insert(parents.begin() + static_cast<std::ptrdiff_t>(std::min(it->position, parents.size())),
                   it->parent.get());
    markDirty(*it->child, pathOf(builtins().parentMatrix));
  }
  // restoreConnection skips a connection whose end is still out of the scene.
  for (const ConnectionPtr& c : record.connections) restoreConnection(c);
  // After the hierarchy is whole again, each restored DAG node's parentMatrix is dirtied.
  for (const auto& removed : record.nodes)
    if (removed.node->isDag()) markDirty(*removed.node, pathOf(builtins().parentMatrix));
}

// The name is checked, then made unique by the scene; `given` receives the final name, and
// callbacks fire only when it actually changed.
MStatus renameNode(Node& node, const std::string& name, std::string* given) {
  if (!node.alive || !isValidNodeName(name)) return MS::kInvalidParameter;
  Scene& scene = Scene::get();
  const std::string previous = node.name;
  const std::string unique = scene.uniqueName(name, &node);
  scene.setName(node, unique);
  if (given) *given = unique;
  if (previous != unique) fireNameChanged(node, previous);
  return MS::kSuccess;
}

// --- DAG ------------------------------------------------------------------------------------------------

bool isAncestor(const Node& ancestor, const Node& node) {
  // Climbs through every parent, so an instanced node is an ancestor's descendant through any of
  // its paths.
  for (const Node* p : node.parents)
    if (p == &ancestor || isAncestor(ancestor, *p)) return true;
  return false;
}

// DAG nodes with no parent, in the scene's node order.
std::vector<Node*> worldChildren() {
  std::vector<Node*> out;
  for (const NodePtr& n : Scene::get().nodes())
    if (n->isDag() && n->parents.empty()) out.push_back(n.get());
  return out;
}

// Refuses a dead or non-DAG child, a parent that is dead, not DAG or a shape, a shape moved to the
// world, and any move making a cycle. Already under this sole parent is success with no change and
// no dirt.
MStatus reparent(Node& child, Node* parent, bool keepExistingParents, std::size_t position) {
  if (!child.alive || !child.isDag()) return MS::kInvalidParameter;
  if (parent && (!parent->alive || !parent->isDag() || parent->isShape())) return MS::kInvalidParameter;
  if (!parent && child.isShape()) return MS::kInvalidParameter;
  if (parent && (parent == &child || isAncestor(child, *parent))) return MS::kInvalidParameter;
  if (parent && std::find(child.parents.begin(), child.parents.end(), parent) != child.parents.end() &&
      !keepExistingParents && child.parents.size() == 1)
    return MS::kSuccess;
  // Without keepExistingParents every old parent lets go; with it the new parent is an extra
  // instance.
  if (!keepExistingParents) {
    for (Node* p : child.parents) p->children.erase(std::remove(p->children.begin(), p->children.end(), &child), p->children.end());
    child.parents.clear();
  }
  if (parent) {
    // A position past the end appends.
    const std::size_t at = std::min(position, parent->children.size());
    parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(at), &child);
    child.parents.push_back(parent);
  }
  Scene::get().noteChange();
  markDirty(child, pathOf(builtins().parentMatrix));
  return MS::kSuccess;
}

// A shape's last parent cannot be removed; any other child may end up with no parent, becoming a
// world child.
MStatus removeParent(Node& child, Node& parent) {
  auto at = std::find(child.parents.begin(), child.parents.end(), &parent);
  if (at == child.parents.end()) return MS::kInvalidParameter;
  if (child.parents.size() == 1 && child.isShape()) return MS::kInvalidParameter;
  child.parents.erase(at);
  parent.children.erase(std::remove(parent.children.begin(), parent.children.end(), &child), parent.children.end());
  Scene::get().noteChange();
  markDirty(child, pathOf(builtins().parentMatrix));
  return MS::kSuccess;
}

}  // namespace loom::dg
