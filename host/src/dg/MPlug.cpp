/*
 * Implements the plug handle over the loom scene: each MPlug holds a node (node_) and a PlugPath,
 * which is the chain of attributes from the root down to the leaf with one index per level, where
 * a negative index marks a whole array. Name and structure queries only read or copy that path,
 * resolving the node through nodeOf. Navigation returns new plugs built from an edited copy of the
 * path. Connection queries scan the node's inputs and outputs for paths that match exactly. Value
 * access goes through evaluate, valueOrDefault, writeValue and the numeric helpers; it fails with
 * kFailure once the node is no longer alive. MPlugArray is a thin vector of plugs.
 */
#include <maya/MPlug.h>

#include <algorithm>

#include <maya/MAngle.h>
#include <maya/MDataHandle.h>
#include <maya/MDistance.h>
#include <maya/MIntArray.h>
#include <maya/MPlugArray.h>

#include "dg/scene.h"
#include "dg/status_report.h"

using namespace loom::dg;

namespace {


// Shares ownership of the attribute through shared_from_this; the const_pointer_cast is needed
// because MObject holds a non-const pointer. A null attribute gives a null MObject.
MObject attributeObject(const Attribute* attr) {
  return attr ? MObject(std::const_pointer_cast<Attribute>(attr->shared_from_this())) : MObject();
}

// The plug's node when it is in the scene.
Node* liveNode(const MPlug& plug) {
  // A deleted node (alive false) and an empty path both yield null, so every caller reports the
  // two cases the same way.
  Node* n = nodeOf(plug.loomNode());
  return n && n->alive && plug.loomPath().depth ? n : nullptr;
}

// True when the leaf is an array and its own index is negative, meaning the plug names the array
// itself ("pnts") rather than one element ("pnts[3]").
bool isWhole(const PlugPath& p) { return p.depth && p.leaf()->array && p.leafIndex() < 0; }

// The number at a numeric leaf, evaluated.
MStatus readNumber(const MPlug& plug, double& value) {
  Node* n = liveNode(plug);
  if (!n) return MS::kFailure;
  const PlugPath& p = plug.loomPath();
  const Attribute* leaf = p.leaf();
  if (!leaf || isWhole(p)) return MS::kInvalidParameter;
  // Generic leaves keep numbers inside a NumericData blob; only its first value is read, and any
  // other data kind is rejected.
  if (leaf->kind == Attribute::Kind::Generic) {
    auto* numeric = dynamic_cast<const NumericData*>(valueOrDefault(evaluate(*n, p), *leaf).data.get());
    if (!numeric) return MS::kInvalidParameter;
    value = numeric->values[0];
    return MS::kSuccess;
  }
  // Any other leaf must be a plain number; numberOf falls back to the attribute default when
  // nothing was ever set.
  if (!leaf->isNumber()) return MS::kInvalidParameter;
  value = numberOf(evaluate(*n, p), *leaf);
  return MS::kSuccess;
}

MStatus writeNumber(MPlug& plug, double value) {
  Node* n = liveNode(plug);
  if (!n) return MS::kFailure;
  const PlugPath& p = plug.loomPath();
  const Attribute* leaf = p.leaf();
  if (!leaf) return MS::kInvalidParameter;
  Value v;
  if (leaf->kind == Attribute::Kind::Generic) {
    // The number is stored as a one-value double NumericData, but only if the generic attribute
    // accepts at least one numeric type.
    if (leaf->acceptedNumeric.empty()) return MS::kInvalidParameter;
    auto numeric = std::make_shared<NumericData>();
    numeric->numericType = MFnNumericData::kDouble;
    numeric->values[0] = value;
    v.data = numeric;
  } else if (leaf->isNumber()) {
    v.number = value;
  } else {
    return MS::kInvalidParameter;
  }
  return writeValue(*n, p, v);
}

}  // namespace

// If the attribute does not belong to the node, node_ and path_ stay empty and the plug is null.
MPlug::MPlug(const MObject& node, const MObject& attribute) {
  Node* n = nodeOf(node);
  Attribute* a = attributeOf(attribute);
  if (!n || !a || !n->hasAttribute(a)) return;
  node_ = node.loomImpl();
  path_ = pathOf(a);
}

// Reports kSuccess even for a null plug; the answer is in the return value.
bool MPlug::isNull(MStatus* status) const { return report(status, MS::kSuccess, !node_ || path_.depth == 0); }

MObject MPlug::node(MStatus* status) const {
  return node_ ? report(status, MS::kSuccess, MObject(node_)) : report(status, MS::kFailure, MObject());
}

MObject MPlug::attribute(MStatus* status) const {
  return path_.depth ? report(status, MS::kSuccess, attributeObject(path_.leaf())) : report(status, MS::kFailure, MObject());
}

// Keeps the node and replaces the whole path, so any element indices chosen before are lost.
MStatus MPlug::setAttribute(MObject& attribute) {
  Node* n = nodeOf(node_);
  Attribute* a = attributeOf(attribute);
  if (!n || !a || !n->hasAttribute(a)) return MS::kInvalidParameter;
  path_ = pathOf(a);
  return MS::kSuccess;
}

// The four unnamed flags are ignored; only the node name, full path and long name options change
// the text.
MString MPlug::partialName(bool includeNodeName, bool, bool, bool, bool useFullAttributePath, bool useLongNames,
                           MStatus* status) const {
  Node* n = nodeOf(node_);
  if (!n || !path_.depth) return report(status, MS::kFailure, MString());
  std::string text;
  for (int i = 0; i < path_.depth; ++i) {
    const Attribute* a = path_.attr[i];
    // Non-array compound parents are left out unless the full path is asked for ("tx", not "t.tx").
    const bool last = i + 1 == path_.depth;
    // Example: for the path t then tx, the text is "tx" by default and "t.tx" with the full path.
    // An indexed array parent such as pnts[3] is always kept.
    if (!last && !useFullAttributePath && !(a->array && path_.index[i] >= 0)) continue;
    if (!text.empty()) text += '.';
    // An attribute without a short name falls back to its long name.
    text += useLongNames || a->shortName.empty() ? a->longName : a->shortName;
    if (a->array && path_.index[i] >= 0) text += "[" + std::to_string(path_.index[i]) + "]";
  }
  if (includeNodeName) text = n->name + "." + text;
  return report(status, MS::kSuccess, MString(text.c_str()));
}

// Always long names, prefixed by the node name, with the same skipping of non-indexed parents as
// partialName without the full path.
MString MPlug::name(MStatus* status) const {
  Node* n = nodeOf(node_);
  if (!n || !path_.depth) return report(status, MS::kFailure, MString());
  std::string text = n->name;
  for (int i = 0; i < path_.depth; ++i) {
    const Attribute* a = path_.attr[i];
    // A compound's child is named on its own ("pCube1.translateX"), as the host writes it; an element of an
    // array of compounds keeps its place ("mesh1.pnts[3].pntx").
    if (i + 1 < path_.depth && !(a->array && path_.index[i] >= 0)) continue;
    text += "." + a->longName;
    if (a->array && path_.index[i] >= 0) text += "[" + std::to_string(path_.index[i]) + "]";
  }
  return report(status, MS::kSuccess, MString(text.c_str()));
}

// --- Structure ------------------------------------------------------------------------------------------

bool MPlug::isArray(MStatus* status) const { return report(status, MS::kSuccess, isWhole(path_)); }

// An element is an array leaf with a non-negative index; a whole array (index -1) is not.
bool MPlug::isElement(MStatus* status) const {
  return report(status, MS::kSuccess, path_.depth && path_.leaf()->array && path_.leafIndex() >= 0);
}

// A whole array of compounds counts as an array, not a compound; its elements do count as
// compounds.
bool MPlug::isCompound(MStatus* status) const {
  return report(status, MS::kSuccess, path_.depth && path_.leaf()->isCompound() && !isWhole(path_));
}

// Any path deeper than one level has a parent in the path, so it is a child.
bool MPlug::isChild(MStatus* status) const { return report(status, MS::kSuccess, path_.depth > 1); }

bool MPlug::isDynamic(MStatus* status) const {
  return report(status, MS::kSuccess, path_.depth && path_.root()->dynamic);
}

bool MPlug::isKeyable(MStatus* status) const { return report(status, MS::kSuccess, path_.depth && path_.leaf()->keyable); }

// A plug counts as locked if its path isWithin any stored entry, so one entry may cover more than
// the exact path.
bool MPlug::isLocked(MStatus* status) const {
  Node* n = nodeOf(node_);
  if (!n || !path_.depth) return report(status, MS::kFailure, false);
  const bool locked = std::any_of(n->lockedPlugs.begin(), n->lockedPlugs.end(),
                                  [&](const PlugPath& p) { return path_.isWithin(p); });
  return report(status, MS::kSuccess, locked);
}

MStatus MPlug::setLocked(bool locked) {
  Node* n = nodeOf(node_);
  if (!n || !n->alive || !path_.depth) return MS::kFailure;
  auto& list = n->lockedPlugs;
  // Removing before the optional push means an entry is never stored twice. Unlocking removes only
  // this exact path, not a covering entry.
  list.erase(std::remove(list.begin(), list.end(), path_), list.end());
  if (locked) list.push_back(path_);
  return MS::kSuccess;
}

unsigned int MPlug::logicalIndex(MStatus* status) const {
  // Non-elements fail and return 0.
  if (!isElement()) return report(status, MS::kFailure, 0u);
  return report(status, MS::kSuccess, static_cast<unsigned int>(path_.leafIndex()));
}

unsigned int MPlug::numElements(MStatus* status) const {
  Node* n = liveNode(*this);
  if (!n || !isWhole(path_)) return report(status, MS::kFailure, 0u);
  // Counts the evaluated elements; an array with no evaluated data reports 0 with kSuccess.
  const PlugData* d = evaluate(*n, path_);
  return report(status, MS::kSuccess, d ? static_cast<unsigned int>(d->elements.size()) : 0u);
}

// Same as numElements, which already evaluates.
unsigned int MPlug::evaluateNumElements(MStatus* status) const { return numElements(status); }

unsigned int MPlug::getExistingArrayAttributeIndices(MIntArray& indices, MStatus* status) {
  indices.clear();
  Node* n = liveNode(*this);
  if (!n || !isWhole(path_)) return report(status, MS::kFailure, 0u);
  if (const PlugData* d = evaluate(*n, path_))
    for (const auto& element : d->elements) indices.append(element.first);
  return report(status, MS::kSuccess, indices.length());
}

MPlug MPlug::elementByLogicalIndex(unsigned int index, MStatus* status) const {
  // Indices above the int maximum are refused because path indices are int and negative values
  // mean "whole array". The element need not exist; no storage is touched here.
  if (!isWhole(path_) || index > 0x7FFFFFFFu) return report(status, MS::kFailure, MPlug());
  PlugPath p = path_;
  p.index[p.depth - 1] = static_cast<int>(index);
  return report(status, MS::kSuccess, MPlug(node_, p));
}

MPlug MPlug::elementByPhysicalIndex(unsigned int index, MStatus* status) const {
  Node* n = liveNode(*this);
  if (!n || !isWhole(path_)) return report(status, MS::kFailure, MPlug());
  const PlugData* d = evaluate(*n, path_);
  // The physical index is a position in the element order. Example: with elements {0, 5, 9},
  // physical 2 gives logical 9.
  if (!d || index >= d->elements.size()) return report(status, MS::kInvalidParameter, MPlug());
  auto it = d->elements.begin();
  std::advance(it, index);
  PlugPath p = path_;
  p.index[p.depth - 1] = it->first;
  return report(status, MS::kSuccess, MPlug(node_, p));
}

MPlug MPlug::array(MStatus* status) const {
  if (!isElement()) return report(status, MS::kFailure, MPlug());
  PlugPath p = path_;
  // Resetting the leaf index to -1 turns pnts[3] back into pnts.
  p.index[p.depth - 1] = -1;
  return report(status, MS::kSuccess, MPlug(node_, p));
}

// Drops the leaf level, resetting its slot first, and keeps the parent's own index, so the parent
// of pnts[3].pntx is pnts[3].
MPlug MPlug::parent(MStatus* status) const {
  if (path_.depth < 2) return report(status, MS::kFailure, MPlug());
  PlugPath p = path_;
  p.index[p.depth - 1] = -1;
  p.attr[p.depth - 1] = nullptr;
  --p.depth;
  return report(status, MS::kSuccess, MPlug(node_, p));
}

unsigned int MPlug::numChildren(MStatus* status) const {
  if (!path_.depth) return report(status, MS::kFailure, 0u);
  // Counts the leaf attribute's children even when the plug is a whole array of compounds.
  return report(status, MS::kSuccess, static_cast<unsigned int>(path_.leaf()->children.size()));
}

MPlug MPlug::child(unsigned int index, MStatus* status) const {
  // Needs a compound leaf, an index in range and room for one more level. A whole array of
  // compounds is allowed, giving a child plug such as pnts.pntx.
  if (!path_.depth || !path_.leaf()->isCompound() || index >= path_.leaf()->children.size() ||
      path_.depth >= PlugPath::kMaxDepth)
    return report(status, MS::kInvalidParameter, MPlug());
  PlugPath p = path_;
  p.attr[p.depth] = path_.leaf()->children[index].get();
  // The new level starts unindexed (-1).
  p.index[p.depth] = -1;
  ++p.depth;
  return report(status, MS::kSuccess, MPlug(node_, p));
}

MPlug MPlug::child(const MObject& attribute, MStatus* status) const {
  Attribute* a = attributeOf(attribute);
  // The attribute must be a direct child of the leaf; its childIndex, set by Attribute::addChild,
  // gives the position.
  if (!a || !path_.depth || a->parent != path_.leaf()) return report(status, MS::kInvalidParameter, MPlug());
  return child(static_cast<unsigned int>(a->childIndex), status);
}

// Walks from the leaf upward and sets the index of the nearest array level, or of the level whose
// attribute is the given one if it is not null. Fails when no such level is found.
MStatus MPlug::selectAncestorLogicalIndex(unsigned int index, const MObject& attribute) {
  Attribute* target = attribute.isNull() ? nullptr : attributeOf(attribute);
  for (int i = path_.depth - 1; i >= 0; --i) {
    if (!path_.attr[i]->array) continue;
    if (target && path_.attr[i] != target) continue;
    path_.index[i] = static_cast<int>(index);
    return MS::kSuccess;
  }
  return MS::kFailure;
}

// --- Connections ----------------------------------------------------------------------------------------

bool MPlug::isSource(MStatus* status) const {
  Node* n = nodeOf(node_);
  if (!n || !path_.depth) return report(status, MS::kFailure, false);
  // Requires an exact path match, so a connection from pnts[2] does not make the whole pnts plug a
  // source.
  const bool any = std::any_of(n->outputs.begin(), n->outputs.end(), [&](const ConnectionPtr& c) { return c->srcPath == path_; });
  return report(status, MS::kSuccess, any);
}

bool MPlug::isDestination(MStatus* status) const {
  Node* n = nodeOf(node_);
  if (!n || !path_.depth) return report(status, MS::kFailure, false);
  const bool any = std::any_of(n->inputs.begin(), n->inputs.end(), [&](const ConnectionPtr& c) { return c->dstPath == path_; });
  return report(status, MS::kSuccess, any);
}

bool MPlug::isConnected(MStatus* status) const {
  MStatus s;
  // Short-circuits, so the status comes from isDestination only when isSource returned false.
  const bool connected = isSource(&s) || isDestination(&s);
  return report(status, s, connected);
}

bool MPlug::connectedTo(MPlugArray& plugs, bool asDst, bool asSrc, MStatus* status) const {
  // Cleared first; connections as destination come before connections as source. The result
  // reports whether any plug was found.
  plugs.clear();
  Node* n = nodeOf(node_);
  if (!n || !path_.depth) return report(status, MS::kFailure, false);
  if (asDst)
    for (const ConnectionPtr& c : n->inputs)
      if (c->dstPath == path_) plugs.append(MPlug(c->src->shared_from_this(), c->srcPath));
  if (asSrc)
    for (const ConnectionPtr& c : n->outputs)
      if (c->srcPath == path_) plugs.append(MPlug(c->dst->shared_from_this(), c->dstPath));
  return report(status, MS::kSuccess, plugs.length() > 0);
}

// Counts distinct logical indices of this array among connections on either side whose paths lie
// within it, including connections on children of elements. Example: inputs to pnts[2].pntx and
// pnts[2].pnty plus an output from pnts[5] give 2.
unsigned int MPlug::numConnectedElements(MStatus* status) const {
  Node* n = nodeOf(node_);
  if (!n || !isWhole(path_)) return report(status, MS::kFailure, 0u);
  std::vector<int> indices;
  auto count = [&](const PlugPath& p) {
    if (p.depth >= path_.depth && p.isWithin(path_) && p.index[path_.depth - 1] >= 0 &&
        std::find(indices.begin(), indices.end(), p.index[path_.depth - 1]) == indices.end())
      indices.push_back(p.index[path_.depth - 1]);
  };
  for (const ConnectionPtr& c : n->inputs) count(c->dstPath);
  for (const ConnectionPtr& c : n->outputs) count(c->srcPath);
  return report(status, MS::kSuccess, static_cast<unsigned int>(indices.size()));
}

// Counts the direct children that have at least one connection of their own with an exact path
// match.
unsigned int MPlug::numConnectedChildren(MStatus* status) const {
  Node* n = nodeOf(node_);
  if (!n || !path_.depth) return report(status, MS::kFailure, 0u);
  unsigned int count = 0;
  for (unsigned int i = 0; i < numChildren(); ++i)
    if (child(i).isConnected()) ++count;
  return report(status, MS::kSuccess, count);
}


// --- Values ---------------------------------------------------------------------------------------------

#define LOOM_PLUG_NUMBER(T, convert)                 \
  MStatus MPlug::getValue(T& value, MDGContext&) const { \
    double d = 0.0;                                  \
    MStatus s = readNumber(*this, d);                \
    if (s) value = convert;                          \
    return s;                                        \
  }                                                  \
  MStatus MPlug::setValue(T value) { return writeNumber(*this, static_cast<double>(value)); }

// Every numeric get and set passes through a double. Integer casts truncate, so a stored 2.7 reads
// as int 2, and bool is true for any non-zero value.
LOOM_PLUG_NUMBER(bool, d != 0.0)
LOOM_PLUG_NUMBER(char, static_cast<char>(d))
LOOM_PLUG_NUMBER(short, static_cast<short>(d))
LOOM_PLUG_NUMBER(int, static_cast<int>(d))
LOOM_PLUG_NUMBER(float, static_cast<float>(d))
LOOM_PLUG_NUMBER(double, d)
#undef LOOM_PLUG_NUMBER

MStatus MPlug::getValue(MDistance& value, MDGContext&) const {
  double d = 0.0;
  MStatus s = readNumber(*this, d);
  // Distances are stored in centimetres and angles in radians; setValue converts back to the same
  // units.
  if (s) value = MDistance(d, MDistance::kCentimeters);
  return s;
}

MStatus MPlug::getValue(MAngle& value, MDGContext&) const {
  double d = 0.0;
  MStatus s = readNumber(*this, d);
  if (s) value = MAngle(d, MAngle::kRadians);
  return s;
}

MStatus MPlug::setValue(MDistance& value) { return writeNumber(*this, value.asCentimeters()); }
MStatus MPlug::setValue(MAngle& value) { return writeNumber(*this, value.asRadians()); }

MStatus MPlug::getValue(MString& value, MDGContext&) const {
  Node* n = liveNode(*this);
  if (!n) return MS::kFailure;
  const Attribute* leaf = path_.leaf();
  // A string read needs a leaf that holds data.
  if (!leaf || !leaf->holdsData()) return MS::kInvalidParameter;
  const Value& v = valueOrDefault(evaluate(*n, path_), *leaf);
  auto* text = dynamic_cast<const StringData*>(v.data.get());
  // Data of another kind fails. No data at all (never set and no default data) reads as an empty
  // string.
  if (!text && v.data) return MS::kInvalidParameter;
  value = text ? text->value : MString();
  return MS::kSuccess;
}

MStatus MPlug::setValue(const MString& value) {
  Node* n = liveNode(*this);
  if (!n) return MS::kFailure;
  const Attribute* leaf = path_.leaf();
  // The leaf must hold data and accept kString data.
  if (!leaf || !leaf->holdsData() || !leaf->acceptsData(MFnData::kString)) return MS::kInvalidParameter;
  Value v;
  v.data = std::make_shared<StringData>(value);
  return writeValue(*n, path_, v);
}

// A null pointer is written as the empty string.
MStatus MPlug::setValue(const char* value) { return setValue(MString(value ? value : "")); }

MStatus MPlug::getValue(MObject& value, MDGContext&) const {
  Node* n = liveNode(*this);
  if (!n) return MS::kFailure;
  const Attribute* leaf = path_.leaf();
  if (!leaf || isWhole(path_)) return MS::kInvalidParameter;
  // Numeric compounds (two to four plain number children, such as a translate) are read as one
  // NumericData. Each child takes its evaluated value or its own default.
  if (leaf->isNumericCompound()) {
    const PlugData* d = evaluate(*n, path_);
    auto numeric = std::make_shared<NumericData>();
    numeric->numericType = leaf->numericType;
    for (std::size_t i = 0; i < leaf->children.size(); ++i)
      numeric->values[i] = numberOf(d && i < d->children.size() ? &d->children[i] : nullptr, *leaf->children[i]);
    value = MObject(numeric);
    return MS::kSuccess;
  }
  if (!leaf->holdsData()) return MS::kInvalidParameter;
  const Value& v = valueOrDefault(evaluate(*n, path_), *leaf);
  if (v.data) {
    // A clone is handed out so the caller cannot change the stored data through the object.
    value = MObject(v.data->clone());
  } else if (leaf->kind == Attribute::Kind::Matrix) {
    value = MObject(std::make_shared<MatrixData>(MMatrix()));
  } else {
    // Never written and no default: a null object.
    value = MObject();
  }
  return MS::kSuccess;
}

MStatus MPlug::setValue(MObject& value) {
  Node* n = liveNode(*this);
  if (!n) return MS::kFailure;
  const Attribute* leaf = path_.leaf();
  if (!leaf || isWhole(path_)) return MS::kInvalidParameter;
  if (leaf->isNumericCompound()) {
    auto* numeric = dataAs<NumericData>(value);
    // The NumericData must carry exactly one value per child, so a three-value type cannot be
    // written to a two-child compound.
    if (!numeric || MFnNumericData::valueCount(numeric->numericType) != leaf->children.size())
      return MS::kInvalidParameter;
    return writeNumbers(*n, path_, numeric->values, static_cast<unsigned>(leaf->children.size()));
  }
  if (leaf->isNumber()) {
    auto* numeric = dataAs<NumericData>(value);
    if (!numeric) return MS::kInvalidParameter;
    // A plain number leaf takes the first value of the NumericData.
    return writeNumber(*this, numeric->values[0]);
  }
  if (!leaf->holdsData()) return MS::kInvalidParameter;
  DataImpl* data = dataOf(value);
  // A null object clears the stored value by writing an empty Value.
  if (value.isNull()) {
    Value empty;
    return writeValue(*n, path_, empty);
  }
  if (!data || !leaf->acceptsData(data->dataType())) return MS::kInvalidParameter;
  Value v;
  // Stored as a clone, so later changes to the caller's object do not reach the node.
  v.data = data->clone();
  return writeValue(*n, path_, v);
}

// The handle must carry both data and an attribute.
MStatus MPlug::setValue(MDataHandle& handle) {
  Node* n = liveNode(*this);
  PlugData* source = handle.loomData();
  const Attribute* attr = handle.loomAttribute();
  if (!n || !source || !attr || !path_.depth) return MS::kFailure;
  if (isWhole(path_)) {
    // A whole array from asMDataHandle, its elements set through a builder: stored at once.
    if (attr != path_.leaf()) return MS::kInvalidParameter;
    // The handle's elements replace the stored array through writeArray. Otherwise a number, or
    // the handle's value or its default, is written to this path.
    return writeArray(*n, path_, source->elements);
  }
  if (attr->isNumber()) return writeNumber(*this, numberOf(source, *attr));
  Value v = valueOrDefault(source, *attr);
  return writeValue(*n, path_, v);
}

// Each asX returns a value-initialized result on failure. Example: asInt on a string plug gives 0
// with kInvalidParameter.
#define LOOM_PLUG_AS(T, name)                  \
  T MPlug::name(MDGContext&, MStatus* status) const { \
    T value{};                                 \
    MStatus s = getValue(value);               \
    if (status) *status = s;                   \
    return value;                              \
  }
LOOM_PLUG_AS(bool, asBool)
LOOM_PLUG_AS(char, asChar)
LOOM_PLUG_AS(short, asShort)
LOOM_PLUG_AS(int, asInt)
LOOM_PLUG_AS(float, asFloat)
LOOM_PLUG_AS(double, asDouble)
LOOM_PLUG_AS(MString, asString)
LOOM_PLUG_AS(MObject, asMObject)
LOOM_PLUG_AS(MDistance, asMDistance)
LOOM_PLUG_AS(MAngle, asMAngle)
#undef LOOM_PLUG_AS

MDataHandle MPlug::asMDataHandle(MDGContext&, MStatus* status) const {
  Node* n = liveNode(*this);
  if (!n) return report(status, MS::kFailure, MDataHandle());
  const PlugData* evaluated = evaluate(*n, path_);
  if (isWhole(path_)) {
    // The array as a copy of the handle's own (packed numbers shared until either side changes them),
    // to be changed apart and set back with setMDataHandle.
    auto copy = std::make_shared<PlugData>();
    // For a whole array the handle gets a detached copy. Packed numeric arrays share their
    // PackedNumbers buffer through packedCopy until either side makes it its own.
    if (evaluated && packedWidth(*path_.leaf()))
      copy->elements.setPacked(evaluated->elements.packedCopy(*path_.leaf()));
    else if (evaluated)
      copy->elements = evaluated->elements;
    return report(status, MS::kSuccess, MDataHandle(n, path_.leaf(), std::move(copy)));
  }
  // For a single plug, the handle points at the node's own storage for the path.
  PlugData* d = n->storage(path_, true);
  return report(status, MS::kSuccess, MDataHandle(n, path_.leaf(), d, false));
}

void MPlug::destructHandle(MDataHandle& handle) const { handle.loomRelease(); }

// Two plugs are equal when their nodes share an identity and their paths match, indices included;
// two null plugs are equal.
bool MPlug::operator==(const MPlug& other) const {
  const void* a = node_ ? node_->identity() : nullptr;
  const void* b = other.node_ ? other.node_->identity() : nullptr;
  return a == b && path_ == other.path_;
}

bool MPlug::operator==(const MObject& attribute) const {
  // Compares only the leaf attribute, ignoring the node and all indices.
  return path_.depth && attributeOf(attribute) == path_.leaf();
}

// --- MPlugArray -----------------------------------------------------------------------------------------

MStatus MPlugArray::setLength(unsigned int length) {
  // Growing pads the array with default-constructed (null) plugs.
  items_.resize(length);
  return MS::kSuccess;
}

MStatus MPlugArray::append(const MPlug& plug) {
  items_.push_back(plug);
  return MS::kSuccess;
}

MStatus MPlugArray::insert(const MPlug& plug, unsigned int index) {
  // index equal to the length is allowed and appends.
  if (index > items_.size()) return MS::kInvalidParameter;
  items_.insert(items_.begin() + index, plug);
  return MS::kSuccess;
}

MStatus MPlugArray::remove(unsigned int index) {
  if (index >= items_.size()) return MS::kInvalidParameter;
  items_.erase(items_.begin() + index);
  return MS::kSuccess;
}

MStatus MPlugArray::set(const MPlug& plug, unsigned int index) {
  if (index >= items_.size()) return MS::kInvalidParameter;
  items_[index] = plug;
  return MS::kSuccess;
}

MStatus MPlugArray::clear() {
  items_.clear();
  return MS::kSuccess;
}
