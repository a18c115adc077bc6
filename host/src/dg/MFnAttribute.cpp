// The attribute function sets: MFnAttribute and its kinds.
#include <maya/MFnAttribute.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnGenericAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>

#include <algorithm>

#include "dg/attribute.h"
#include "dg/status_report.h"

using loom::dg::Attribute;
using loom::dg::AttributePtr;
using Kind = loom::dg::Attribute::Kind;

namespace {

using loom::dg::report;

// Builds a fresh attribute of the given kind and rebinds the function set by overwriting target,
// which callers pass as their own object_. An empty full name fails with kInvalidParameter and a
// null result, and leaves target and any earlier binding untouched. The brief name is not checked
// and may be empty.
MObject makeAttribute(MObject& target, Kind kind, const MString& fullName, const MString& briefName,
                      MStatus* status) {
  if (fullName.length() == 0) {
    if (status) *status = MS::kInvalidParameter;
    return MObject();
  }
  // The attribute is held by shared ownership, so the MObject and later any parent compound keep
  // it alive.
  auto attr = std::make_shared<Attribute>(kind, fullName.asChar(), briefName.asChar());
  target = MObject(attr);
  if (status) *status = MS::kSuccess;
  return target;
}

// The attribute behind a function set, when it is of one of the accepted kinds.
Attribute* attr(const MObject& object) { return loom::dg::attributeOf(object); }

// Writes a number default into a plain attribute. For a compound it recurses into every descendant
// leaf, so one call on a float3 sets all three children.
void setNumberDefault(Attribute& a, double value) {
  if (a.isCompound()) {
    for (const AttributePtr& c : a.children) setNumberDefault(*c, value);
    return;
  }
  a.defaultValue.number = value;
}

}  // namespace

// --- MFnAttribute ---------------------------------------------------------------------------------------

MFnAttribute::MFnAttribute(const MObject& attribute, MStatus* status) {
  // Binding goes through MFnBase::setObject. It clears the set and reports kInvalidParameter when
  // the object is null or not of this set's type.
  MStatus s = setObject(attribute);
  if (status) *status = s;
}

// Binds without any type check, unlike setObject, and always reports success.
MStatus MFnAttribute::attachNew(const MObject& attribute) {
  object_ = attribute;
  return MS::kSuccess;
}

// Expands to a getter and setter pair over one boolean field of the bound attribute. The getter
// reports kSuccess with the field, or kFailure with false when nothing is bound. The setter writes
// the field, or returns kFailure when unbound.
#define LOOM_ATTR_FLAG(getter, setter, field)                                 \
  bool MFnAttribute::getter(MStatus* status) const {                          \
    Attribute* a = attr(object_);                                            \
    return a ? report(status, MS::kSuccess, a->field) : report(status, MS::kFailure, false); \
  }                                                                           \
  MStatus MFnAttribute::setter(bool state) {                                  \
    Attribute* a = attr(object_);                                            \
    if (!a) return MS::kFailure;                                              \
    a->field = state;                                                         \
    return MS::kSuccess;                                                      \
  }

LOOM_ATTR_FLAG(isReadable, setReadable, readable)
LOOM_ATTR_FLAG(isWritable, setWritable, writable)
LOOM_ATTR_FLAG(isConnectable, setConnectable, connectable)
LOOM_ATTR_FLAG(isStorable, setStorable, storable)
LOOM_ATTR_FLAG(isCached, setCached, cached)
LOOM_ATTR_FLAG(indexMatters, setIndexMatters, indexMatters)
LOOM_ATTR_FLAG(isKeyable, setKeyable, keyable)
LOOM_ATTR_FLAG(isHidden, setHidden, hidden)
LOOM_ATTR_FLAG(isUsedAsColor, setUsedAsColor, usedAsColor)
LOOM_ATTR_FLAG(usesArrayDataBuilder, setUsesArrayDataBuilder, usesArrayDataBuilder)
LOOM_ATTR_FLAG(isAffectsAppearance, setAffectsAppearance, affectsAppearance)
#undef LOOM_ATTR_FLAG

bool MFnAttribute::isArray(MStatus* status) const {
  Attribute* a = attr(object_);
  return a ? report(status, MS::kSuccess, a->array) : report(status, MS::kFailure, false);
}

// The call fails and the flag keeps its value when the set is unbound or the attribute is owned.
MStatus MFnAttribute::setArray(bool state) {
  Attribute* a = attr(object_);
  // The shape of an attribute is fixed once a node type or node holds it.
  if (!a || a->owned) return MS::kFailure;
  a->array = state;
  return MS::kSuccess;
}

bool MFnAttribute::isDynamic(MStatus* status) const {
  Attribute* a = attr(object_);
  return a ? report(status, MS::kSuccess, a->dynamic) : report(status, MS::kFailure, false);
}

// These two setters discard their argument; the result only tells whether an attribute is bound.
MStatus MFnAttribute::setChannelBox(bool) { return attr(object_) ? MS::kSuccess : MS::kFailure; }
MStatus MFnAttribute::setNiceNameOverride(const MString&) { return attr(object_) ? MS::kSuccess : MS::kFailure; }

MFnAttribute::DisconnectBehavior MFnAttribute::disconnectBehavior(MStatus* status) const {
  Attribute* a = attr(object_);
  // An unbound set reports kFailure with kNothing as the fallback value.
  return a ? report(status, MS::kSuccess, a->disconnectBehavior) : report(status, MS::kFailure, kNothing);
}

MStatus MFnAttribute::setDisconnectBehavior(DisconnectBehavior behavior) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  a->disconnectBehavior = behavior;
  return MS::kSuccess;
}

MString MFnAttribute::name(MStatus* status) const {
  Attribute* a = attr(object_);
  // Names are copied from the attribute's std::string fields into new MStrings; an unbound set
  // gives an empty string with kFailure.
  return a ? report(status, MS::kSuccess, MString(a->longName.c_str())) : report(status, MS::kFailure, MString());
}

MString MFnAttribute::shortName(MStatus* status) const {
  Attribute* a = attr(object_);
  return a ? report(status, MS::kSuccess, MString(a->shortName.c_str())) : report(status, MS::kFailure, MString());
}

MObject MFnAttribute::parent(MStatus* status) const {
  Attribute* a = attr(object_);
  // There are three outcomes: an unbound set gives null with kFailure, a top-level attribute gives
  // null with kSuccess, and a child gives its compound parent.
  if (!a || !a->parent) return report(status, a ? MS::kSuccess : MS::kFailure, MObject());
  // The parent is wrapped through shared_from_this, which needs the parent to be held by a shared
  // pointer already, as makeAttribute arranges.
  return report(status, MS::kSuccess, MObject(a->parent->shared_from_this()));
}

bool MFnAttribute::accepts(MFnData::Type dataType, MStatus* status) const {
  Attribute* a = attr(object_);
  return a ? report(status, MS::kSuccess, a->acceptsData(dataType)) : report(status, MS::kFailure, false);
}

// --- MFnNumericAttribute --------------------------------------------------------------------------------

MFnNumericAttribute::MFnNumericAttribute(const MObject& attribute, MStatus* status) {
  MStatus s = setObject(attribute);
  if (status) *status = s;
}

MObject MFnNumericAttribute::create(const MString& fullName, const MString& briefName,
                                    MFnNumericData::Type unitType, double defaultValue, MStatus* status) {
  // valueCount maps the numeric type to 1, 2, 3 or 4 values, or to 0 for a type it does not list,
  // such as kInvalid.
  const unsigned count = MFnNumericData::valueCount(unitType);
  // kAddr counts as one value but has its own creator, createAddr, so this call refuses it.
  if (count == 0 || unitType == MFnNumericData::kAddr) return report(status, MS::kInvalidParameter, MObject());
  if (count == 1) {
    MObject made = makeAttribute(object_, Kind::Numeric, fullName, briefName, status);
    // attr(made) is null when makeAttribute failed, so the type and default are written only on
    // success.
    if (Attribute* a = attr(made)) {
      a->numericType = unitType;
      a->defaultValue.number = defaultValue;
    }
    return made;
  }
  // A compound of numbers: the children take the element type.
  MFnNumericData::Type element = MFnNumericData::kDouble;
  // Picks the child type from the compound type. k2Short and k3Short give kShort, the Long and
  // Float pairs and triples give kLong and kFloat, and every other multi-value type (k2Double,
  // k3Double, k4Double) keeps kDouble.
  switch (unitType) {
    case MFnNumericData::k2Short:
    case MFnNumericData::k3Short: element = MFnNumericData::kShort; break;
    case MFnNumericData::k2Long:
    case MFnNumericData::k3Long: element = MFnNumericData::kLong; break;
    case MFnNumericData::k2Float:
    case MFnNumericData::k3Float: element = MFnNumericData::kFloat; break;
    default: break;
  }
  MObject made = makeAttribute(object_, Kind::Compound, fullName, briefName, status);
  Attribute* a = attr(made);
  if (!a) return made;
  a->numericType = unitType;
  // Children are named by appending their index to both names. For example, a k2Float named
  // "size"/"sz" gets kFloat children "size0"/"sz0" and "size1"/"sz1", and each child gets the same
  // default.
  for (unsigned i = 0; i < count; ++i) {
    const std::string suffix = std::to_string(i);
    auto child = std::make_shared<Attribute>(Kind::Numeric, a->longName + suffix, a->shortName + suffix);
    child->numericType = element;
    child->defaultValue.number = defaultValue;
    a->addChild(child);
  }
  return made;
}

// Builds a compound over two or three existing numeric attributes. Null arguments are skipped, so
// child3 may be left null to make a pair.
MObject MFnNumericAttribute::create(const MString& fullName, const MString& briefName, const MObject& child1,
                                    const MObject& child2, const MObject& child3, MStatus* status) {
  std::vector<Attribute*> kids;
  for (const MObject* c : {&child1, &child2, &child3}) {
    if (c->isNull()) continue;
    Attribute* a = attr(*c);
    // Every given child is checked before anything is made, so a rejected child leaves no compound
    // behind and nothing reparented. Each child must be a number, must have no parent and must not
    // yet be owned.
    if (!a || !a->isNumber() || a->parent || a->owned) return report(status, MS::kInvalidParameter, MObject());
    kids.push_back(a);
  }
  // A single child, or no child at all, does not form a compound and is refused.
  if (kids.size() < 2) return report(status, MS::kInvalidParameter, MObject());
  MObject made = makeAttribute(object_, Kind::Compound, fullName, briefName, status);
  Attribute* a = attr(made);
  if (!a) return made;
  // The compound's type follows the first child only. A kFloat first child with three children
  // gives k3Float, kShort and kLong map the same way, and any other type falls back to the double
  // pair or triple.
  const MFnNumericData::Type element = kids[0]->numericType;
  const bool three = kids.size() == 3;
  switch (element) {
    case MFnNumericData::kFloat: a->numericType = three ? MFnNumericData::k3Float : MFnNumericData::k2Float; break;
    case MFnNumericData::kShort: a->numericType = three ? MFnNumericData::k3Short : MFnNumericData::k2Short; break;
    case MFnNumericData::kLong: a->numericType = three ? MFnNumericData::k3Long : MFnNumericData::k2Long; break;
    default: a->numericType = three ? MFnNumericData::k3Double : MFnNumericData::k2Double; break;
  }
  // Children are attached in argument order through their shared owners, so child1 becomes index
  // 0.
  for (Attribute* k : kids) a->addChild(k->shared_from_this());
  return made;
}

namespace {

// Makes three kFloat children by appending one suffix letter to each name, then groups them
// through fn. With "XYZ" and "pos"/"p" the children are "posX"/"pX", "posY"/"pY" and "posZ"/"pZ",
// and each default starts at 0.
MObject createTriple(MFnNumericAttribute& fn, const MString& fullName, const MString& briefName, const char* suffixes,
                     bool color, MStatus* status) {
  // A separate function set makes the children, so fn stays free to bind to the compound. childFn
  // is rebound on each create, but the kids array keeps each result.
  MFnNumericAttribute childFn;
  MObject kids[3];
  for (int i = 0; i < 3; ++i) {
    const MString s(std::string(1, suffixes[i]).c_str());
    kids[i] = childFn.create(fullName + s, briefName + s, MFnNumericData::kFloat, 0.0, status);
    // A failed child stops the build and returns null with the child's status. Children already
    // made are left unattached.
    if (kids[i].isNull()) return MObject();
  }
  MObject made = fn.create(fullName, briefName, kids[0], kids[1], kids[2], status);
  // The colour flag is set through fn after the compound create, so on success it lands on the new
  // compound.
  if (color) fn.setUsedAsColor(true);
  return made;
}

}  // namespace

MObject MFnNumericAttribute::createPoint(const MString& fullName, const MString& briefName, MStatus* status) {
  return createTriple(*this, fullName, briefName, "XYZ", false, status);
}

MObject MFnNumericAttribute::createColor(const MString& fullName, const MString& briefName, MStatus* status) {
  return createTriple(*this, fullName, briefName, "RGB", true, status);
}

// The pointer argument is not stored; the result is a plain one-value Numeric attribute tagged
// kAddr.
MObject MFnNumericAttribute::createAddr(const MString& fullName, const MString& briefName, void*, MStatus* status) {
  MObject made = makeAttribute(object_, Kind::Numeric, fullName, briefName, status);
  if (Attribute* a = attr(made)) a->numericType = MFnNumericData::kAddr;
  return made;
}

MFnNumericData::Type MFnNumericAttribute::unitType(MStatus* status) const {
  Attribute* a = attr(object_);
  return a ? report(status, MS::kSuccess, a->numericType) : report(status, MS::kFailure, MFnNumericData::kInvalid);
}

// Each narrower default widens to double and goes through setDefault(double); true becomes 1.0 and
// false becomes 0.0.
MStatus MFnNumericAttribute::setDefault(bool value) { return setDefault(value ? 1.0 : 0.0); }
MStatus MFnNumericAttribute::setDefault(int value) { return setDefault(static_cast<double>(value)); }
MStatus MFnNumericAttribute::setDefault(float value) { return setDefault(static_cast<double>(value)); }
MStatus MFnNumericAttribute::setDefault(double value) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  // On a compound this writes the same value to every leaf, so setDefault(0.5) on a float3 gives
  // (0.5, 0.5, 0.5).
  setNumberDefault(*a, value);
  return MS::kSuccess;
}
// Requires a compound. Values go to the children by position, so a two-child compound ignores v2
// and a four-child compound keeps the fourth child's old default.
MStatus MFnNumericAttribute::setDefault(double v0, double v1, double v2) {
  Attribute* a = attr(object_);
  if (!a || !a->isCompound()) return MS::kFailure;
  const double v[3] = {v0, v1, v2};
  for (std::size_t i = 0; i < a->children.size() && i < 3; ++i) a->children[i]->defaultValue.number = v[i];
  return MS::kSuccess;
}
// The typed getters read the double default and convert it. bool is true for any nonzero value,
// while int and float use static_cast, so 2.7 reads as 2 for int. The output is left unchanged
// when the read fails.
MStatus MFnNumericAttribute::getDefault(bool& value) {
  double d = 0;
  MStatus s = getDefault(d);
  if (s) value = d != 0.0;
  return s;
}
MStatus MFnNumericAttribute::getDefault(int& value) {
  double d = 0;
  MStatus s = getDefault(d);
  if (s) value = static_cast<int>(d);
  return s;
}
MStatus MFnNumericAttribute::getDefault(float& value) {
  double d = 0;
  MStatus s = getDefault(d);
  if (s) value = static_cast<float>(d);
  return s;
}
MStatus MFnNumericAttribute::getDefault(double& value) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  // A compound reports its first child's default, or 0.0 when it has no children; a plain
  // attribute reports its own default.
  value = a->isCompound() ? (a->children.empty() ? 0.0 : a->children[0]->defaultValue.number) : a->defaultValue.number;
  return MS::kSuccess;
}

MStatus MFnNumericAttribute::setMin(double value) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  // Stores the bound and sets the flag that hasMin and getMin read back.
  a->hasMin = true;
  a->minValue = value;
  return MS::kSuccess;
}
MStatus MFnNumericAttribute::setMax(double value) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  a->hasMax = true;
  a->maxValue = value;
  return MS::kSuccess;
}
// Soft bounds are discarded; these calls only report whether an attribute is bound.
MStatus MFnNumericAttribute::setSoftMin(double) { return attr(object_) ? MS::kSuccess : MS::kFailure; }
MStatus MFnNumericAttribute::setSoftMax(double) { return attr(object_) ? MS::kSuccess : MS::kFailure; }
bool MFnNumericAttribute::hasMin(MStatus* status) const {
  Attribute* a = attr(object_);
  return a ? report(status, MS::kSuccess, a->hasMin) : report(status, MS::kFailure, false);
}
bool MFnNumericAttribute::hasMax(MStatus* status) const {
  Attribute* a = attr(object_);
  return a ? report(status, MS::kSuccess, a->hasMax) : report(status, MS::kFailure, false);
}
MStatus MFnNumericAttribute::getMin(double& value) const {
  Attribute* a = attr(object_);
  // When no bound is set the call fails and leaves value unchanged, so test hasMin or the returned
  // status first.
  if (!a || !a->hasMin) return MS::kFailure;
  value = a->minValue;
  return MS::kSuccess;
}
MStatus MFnNumericAttribute::getMax(double& value) const {
  Attribute* a = attr(object_);
  if (!a || !a->hasMax) return MS::kFailure;
  value = a->maxValue;
  return MS::kSuccess;
}

// --- MFnTypedAttribute ----------------------------------------------------------------------------------

MFnTypedAttribute::MFnTypedAttribute(const MObject& attribute, MStatus* status) {
  MStatus s = setObject(attribute);
  if (status) *status = s;
}

MObject MFnTypedAttribute::create(const MString& fullName, const MString& briefName, MFnData::Type dataType,
                                  const MObject& defaultData, MStatus* status) {
  // Types outside the open range between kInvalid and kLast are refused before anything is made.
  if (dataType == MFnData::kInvalid || dataType >= MFnData::kLast) return report(status, MS::kInvalidParameter, MObject());
  MObject made = makeAttribute(object_, Kind::Typed, fullName, briefName, status);
  if (Attribute* a = attr(made)) {
    a->dataType = dataType;
    // setDefault reads object_, which makeAttribute has just pointed at the new attribute, so this
    // call must come after it. The status of setDefault is not returned: a rejected default leaves
    // the attribute with none, and create still reports success.
    if (!defaultData.isNull()) setDefault(defaultData);
  }
  return made;
}

MFnData::Type MFnTypedAttribute::attrType(MStatus* status) const {
  Attribute* a = attr(object_);
  return a ? report(status, MS::kSuccess, a->dataType) : report(status, MS::kFailure, MFnData::kInvalid);
}

MStatus MFnTypedAttribute::setDefault(const MObject& defaultData) {
  Attribute* a = attr(object_);
  loom::dg::DataImpl* data = loom::dg::dataOf(defaultData);
  if (!a) return MS::kFailure;
  // A null object clears the stored default instead of failing.
  if (defaultData.isNull()) {
    a->defaultValue.data.reset();
    return MS::kSuccess;
  }
  // The object must be data of a type the attribute accepts; otherwise the call returns
  // kInvalidParameter and the old default stays.
  if (!data || !a->acceptsData(data->dataType())) return MS::kInvalidParameter;
  // The default is stored as a clone, so later edits to the caller's data object do not change it;
  // getDefault clones again on the way out.
  a->defaultValue.data = data->clone();
  return MS::kSuccess;
}

MStatus MFnTypedAttribute::getDefault(MObject& defaultData) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  // With no stored default the caller gets a null object, and the call still reports kSuccess.
  defaultData = a->defaultValue.data ? MObject(a->defaultValue.data->clone()) : MObject();
  return MS::kSuccess;
}

// --- MFnGenericAttribute --------------------------------------------------------------------------------

MFnGenericAttribute::MFnGenericAttribute(const MObject& attribute, MStatus* status) {
  MStatus s = setObject(attribute);
  if (status) *status = s;
}

MObject MFnGenericAttribute::create(const MString& fullName, const MString& briefName, MStatus* status) {
  return makeAttribute(object_, Kind::Generic, fullName, briefName, status);
}

MStatus MFnGenericAttribute::addAccept(MFnData::Type dataType) {
  Attribute* a = attr(object_);
  // Types outside the kInvalid to kLast range fail. A type already in the list is not added again,
  // so repeated calls succeed and leave one entry.
  if (!a || dataType == MFnData::kInvalid || dataType >= MFnData::kLast) return MS::kFailure;
  if (std::find(a->acceptedData.begin(), a->acceptedData.end(), dataType) == a->acceptedData.end())
    a->acceptedData.push_back(dataType);
  return MS::kSuccess;
}

MStatus MFnGenericAttribute::addAccept(MFnNumericData::Type numericType) {
  Attribute* a = attr(object_);
  // A numeric type is accepted only if valueCount knows it, and that includes kAddr.
  if (!a || MFnNumericData::valueCount(numericType) == 0) return MS::kFailure;
  if (std::find(a->acceptedNumeric.begin(), a->acceptedNumeric.end(), numericType) == a->acceptedNumeric.end())
    a->acceptedNumeric.push_back(numericType);
  return MS::kSuccess;
}

MStatus MFnGenericAttribute::removeAccept(MFnData::Type dataType) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  // Erase-remove drops every matching entry; removing a type that was never accepted still returns
  // kSuccess.
  a->acceptedData.erase(std::remove(a->acceptedData.begin(), a->acceptedData.end(), dataType), a->acceptedData.end());
  return MS::kSuccess;
}

MStatus MFnGenericAttribute::removeAccept(MFnNumericData::Type numericType) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  a->acceptedNumeric.erase(std::remove(a->acceptedNumeric.begin(), a->acceptedNumeric.end(), numericType),
                           a->acceptedNumeric.end());
  return MS::kSuccess;
}

// --- MFnMessageAttribute, MFnMatrixAttribute ------------------------------------------------------------

MFnMessageAttribute::MFnMessageAttribute(const MObject& attribute, MStatus* status) {
  MStatus s = setObject(attribute);
  if (status) *status = s;
}

MObject MFnMessageAttribute::create(const MString& fullName, const MString& briefName, MStatus* status) {
  MObject made = makeAttribute(object_, Kind::Message, fullName, briefName, status);
  // Message attributes start as not storable; setStorable can turn this back on.
  if (Attribute* a = attr(made)) a->storable = false;
  return made;
}

MFnMatrixAttribute::MFnMatrixAttribute(const MObject& attribute, MStatus* status) {
  MStatus s = setObject(attribute);
  if (status) *status = s;
}

// The matrix Type argument is ignored, so every matrix attribute is made the same way.
MObject MFnMatrixAttribute::create(const MString& fullName, const MString& briefName, Type, MStatus* status) {
  return makeAttribute(object_, Kind::Matrix, fullName, briefName, status);
}

MStatus MFnMatrixAttribute::setDefault(const MMatrix& matrix) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  // Replaces any earlier default with a new MatrixData that holds a copy of the matrix.
  a->defaultValue.data = std::make_shared<loom::dg::MatrixData>(matrix);
  return MS::kSuccess;
}

MStatus MFnMatrixAttribute::getDefault(MMatrix& matrix) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  // The default is used only if it is MatrixData. Otherwise, including when no default was set,
  // the caller gets a default-constructed MMatrix.
  auto* m = dynamic_cast<const loom::dg::MatrixData*>(a->defaultValue.data.get());
  matrix = m ? m->value : MMatrix();
  return MS::kSuccess;
}

// --- MFnCompoundAttribute -------------------------------------------------------------------------------

MFnCompoundAttribute::MFnCompoundAttribute(const MObject& attribute, MStatus* status) {
  MStatus s = setObject(attribute);
  if (status) *status = s;
}

MObject MFnCompoundAttribute::create(const MString& fullName, const MString& briefName, MStatus* status) {
  return makeAttribute(object_, Kind::Compound, fullName, briefName, status);
}

MStatus MFnCompoundAttribute::addChild(const MObject& child) {
  Attribute* a = attr(object_);
  Attribute* c = attr(child);
  // Returns kInvalidParameter unless a compound takes a free child. It refuses if either side is
  // owned, the child already has a parent, the child is the compound itself, or the child contains
  // the compound, which would form a cycle.
  if (!a || !c || !a->isCompound() || a->owned || c->owned || c->parent || c == a || c->contains(a))
    return MS::kInvalidParameter;
  a->addChild(c->shared_from_this());
  return MS::kSuccess;
}

MStatus MFnCompoundAttribute::removeChild(const MObject& child) {
  Attribute* a = attr(object_);
  Attribute* c = attr(child);
  // Only a direct child of this compound can be removed, and only while the compound is unowned.
  if (!a || !c || c->parent != a || a->owned) return MS::kInvalidParameter;
  // childIndex is the child's position in children, so the erase needs no search.
  a->children.erase(a->children.begin() + c->childIndex);
  c->parent = nullptr;
  c->childIndex = -1;
  // Renumbers the remaining children so childIndex matches position again: removing b from (a, b,
  // c) moves c from index 2 to 1.
  for (std::size_t i = 0; i < a->children.size(); ++i) a->children[i]->childIndex = static_cast<int>(i);
  return MS::kSuccess;
}

unsigned int MFnCompoundAttribute::numChildren(MStatus* status) const {
  Attribute* a = attr(object_);
  return a ? report(status, MS::kSuccess, static_cast<unsigned int>(a->children.size())) : report(status, MS::kFailure, 0u);
}

MObject MFnCompoundAttribute::child(unsigned int index, MStatus* status) const {
  Attribute* a = attr(object_);
  // An out-of-range index or an unbound set gives null with kInvalidParameter.
  if (!a || index >= a->children.size()) return report(status, MS::kInvalidParameter, MObject());
  return report(status, MS::kSuccess, MObject(a->children[index]));
}

// --- MFnUnitAttribute, MFnEnumAttribute -----------------------------------------------------------------

MFnUnitAttribute::MFnUnitAttribute(const MObject& attribute, MStatus* status) {
  MStatus s = setObject(attribute);
  if (status) *status = s;
}

MObject MFnUnitAttribute::create(const MString& fullName, const MString& briefName, Type unitType,
                                 double defaultValue, MStatus* status) {
  // kInvalid and kLast are not real unit types and are refused.
  if (unitType == kInvalid || unitType == kLast) return report(status, MS::kInvalidParameter, MObject());
  MObject made = makeAttribute(object_, Kind::Unit, fullName, briefName, status);
  if (Attribute* a = attr(made)) {
    a->unitType = unitType;
    // A unit attribute holds its value as a double number, the same way a plain numeric attribute
    // does.
    a->numericType = MFnNumericData::kDouble;
    a->defaultValue.number = defaultValue;
  }
  return made;
}

MFnUnitAttribute::Type MFnUnitAttribute::unitType(MStatus* status) const {
  Attribute* a = attr(object_);
  return a ? report(status, MS::kSuccess, a->unitType) : report(status, MS::kFailure, kInvalid);
}

MStatus MFnUnitAttribute::setDefault(double value) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  a->defaultValue.number = value;
  return MS::kSuccess;
}

MStatus MFnUnitAttribute::getDefault(double& value) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  value = a->defaultValue.number;
  return MS::kSuccess;
}

MFnEnumAttribute::MFnEnumAttribute(const MObject& attribute, MStatus* status) {
  MStatus s = setObject(attribute);
  if (status) *status = s;
}

MObject MFnEnumAttribute::create(const MString& fullName, const MString& briefName, short defaultValue,
                                 MStatus* status) {
  MObject made = makeAttribute(object_, Kind::Enum, fullName, briefName, status);
  if (Attribute* a = attr(made)) {
    // Enum values are stored as shorts inside the numeric default.
    a->numericType = MFnNumericData::kShort;
    a->defaultValue.number = defaultValue;
  }
  return made;
}

MStatus MFnEnumAttribute::addField(const MString& fieldName, short value) {
  Attribute* a = attr(object_);
  // An empty name fails with kFailure. A name or value that is already used fails with
  // kInvalidParameter and adds nothing, so each name maps to one value and each value back to one
  // name.
  if (!a || fieldName.length() == 0) return MS::kFailure;
  for (const auto& f : a->enumFields)
    if (f.first == fieldName.asChar() || f.second == value) return MS::kInvalidParameter;
  // Fields keep the order in which they were added.
  a->enumFields.emplace_back(fieldName.asChar(), value);
  return MS::kSuccess;
}

MString MFnEnumAttribute::fieldName(short value, MStatus* status) const {
  Attribute* a = attr(object_);
  if (a)
    for (const auto& f : a->enumFields)
      if (f.second == value) return report(status, MS::kSuccess, MString(f.first.c_str()));
  return report(status, MS::kInvalidParameter, MString());
}

short MFnEnumAttribute::fieldIndex(const MString& fieldName, MStatus* status) const {
  Attribute* a = attr(object_);
  if (a)
    for (const auto& f : a->enumFields)
      if (f.first == fieldName.asChar()) return report(status, MS::kSuccess, f.second);
  // A missing name gives 0 with kInvalidParameter. Because 0 can also be a real field value,
  // callers must test the status.
  return report(status, MS::kInvalidParameter, static_cast<short>(0));
}

MStatus MFnEnumAttribute::setDefault(short value) {
  Attribute* a = attr(object_);
  if (!a) return MS::kFailure;
  // The value is not checked against the field list, so the default may be a value that no field
  // names.
  a->defaultValue.number = value;
  return MS::kSuccess;
}
