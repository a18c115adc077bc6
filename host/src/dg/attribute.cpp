#include "dg/attribute.h"

#include <algorithm>

namespace loom::dg {

MFn::Type Attribute::apiType() const {
  switch (kind) {
    case Kind::Numeric: return MFn::kNumericAttribute;
    case Kind::Unit: return MFn::kUnitAttribute;
    case Kind::Enum: return MFn::kEnumAttribute;
    case Kind::Typed: return MFn::kTypedAttribute;
    case Kind::Generic: return MFn::kGenericAttribute;
    case Kind::Message: return MFn::kMessageAttribute;
    case Kind::Matrix: return MFn::kMatrixAttribute;
    case Kind::Compound:
      return numericType != MFnNumericData::kInvalid ? MFn::kNumericAttribute : MFn::kCompoundAttribute;
  }
  return MFn::kAttribute;
}

bool Attribute::isNumericCompound() const {
  if (kind != Kind::Compound || children.size() < 2 || children.size() > 4) return false;
  return std::all_of(children.begin(), children.end(),
                     [](const AttributePtr& c) { return c->isNumber() && !c->array; });
}

MFnData::Type Attribute::leafDataType() const {
  switch (kind) {
    case Kind::Typed: return dataType;
    case Kind::Matrix: return MFnData::kMatrix;
    case Kind::Numeric:
    case Kind::Unit:
    case Kind::Enum: return MFnData::kNumeric;
    default: return MFnData::kInvalid;
  }
}

bool Attribute::acceptsData(MFnData::Type type) const {
  switch (kind) {
    case Kind::Typed: return dataType == type || dataType == MFnData::kAny;
    case Kind::Matrix: return type == MFnData::kMatrix;
    case Kind::Generic:
      return std::find(acceptedData.begin(), acceptedData.end(), type) != acceptedData.end() ||
             std::find(acceptedData.begin(), acceptedData.end(), MFnData::kAny) != acceptedData.end() ||
             (type == MFnData::kNumeric && !acceptedNumeric.empty());
    case Kind::Numeric:
    case Kind::Unit:
    case Kind::Enum: return type == MFnData::kNumeric;
    default: return false;
  }
}

const Attribute* Attribute::root() const {
  const Attribute* a = this;
  while (a->parent) a = a->parent;
  return a;
}

bool Attribute::contains(const Attribute* other) const {
  for (const Attribute* a = other; a; a = a->parent)
    if (a == this) return true;
  return false;
}

void Attribute::addChild(std::shared_ptr<Attribute> child) {
  child->parent = this;
  child->childIndex = static_cast<int>(children.size());
  children.push_back(std::move(child));
}

Attribute* attributeOf(const MObject& object) { return dynamic_cast<Attribute*>(object.loomImpl().get()); }

const Value& valueOrDefault(const PlugData* data, const Attribute& attr) {
  return data && data->value.set ? data->value : attr.defaultValue;
}

double numberOf(const PlugData* data, const Attribute& attr) { return valueOrDefault(data, attr).number; }

void shapeFor(PlugData& data, const Attribute& attr) {
  if (attr.isCompound() && data.children.size() < attr.children.size()) data.children.resize(attr.children.size());
}

}  // namespace loom::dg
