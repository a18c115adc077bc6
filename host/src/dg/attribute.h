#pragma once
// Attributes: the description of one value slot of a node type (or of one node, when dynamic), and the
// storage tree that holds a node's values for an attribute.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/loom/ObjectImpl.h>

#include "dg/data.h"

namespace loom::dg {

// One stored value: a number (numeric, unit and enum attributes) or a data object (typed, generic,
// matrix). `set` false means "never written": readers take the attribute's default.
struct Value {
  bool set = false;
  double number = 0.0;
  std::shared_ptr<const DataImpl> data;
};

// A node's values for one attribute: the leaf value, the elements of an array (by logical index, so the
// map order is the physical order), or the children of a compound (by child position).
struct PlugData {
  Value value;
  std::map<int, PlugData> elements;
  std::vector<PlugData> children;
};

class Attribute : public ObjectImpl, public std::enable_shared_from_this<Attribute> {
 public:
  enum class Kind { Numeric, Unit, Enum, Typed, Generic, Message, Matrix, Compound };

  Attribute(Kind kind, std::string longName, std::string shortName)
      : kind(kind), longName(std::move(longName)), shortName(std::move(shortName)) {}

  MFn::Type apiType() const override;
  bool hasFn(MFn::Type type) const override {
    return type == apiType() || type == MFn::kAttribute || type == MFn::kBase ||
           (kind == Kind::Compound && type == MFn::kCompoundAttribute);
  }

  bool isCompound() const { return kind == Kind::Compound; }
  bool isNumber() const { return kind == Kind::Numeric || kind == Kind::Unit || kind == Kind::Enum; }
  // A compound of two to four numbers (float3, double3...), readable as one numeric data object.
  bool isNumericCompound() const;
  bool holdsData() const { return kind == Kind::Typed || kind == Kind::Generic || kind == Kind::Matrix; }
  // The data kind a leaf holds (kMatrix for matrix attributes, kNumeric for numbers).
  MFnData::Type leafDataType() const;
  bool acceptsData(MFnData::Type type) const;
  const Attribute* root() const;
  // Whether `other` is this attribute or lies inside it.
  bool contains(const Attribute* other) const;
  void addChild(std::shared_ptr<Attribute> child);

  Kind kind;
  std::string longName;
  std::string shortName;
  MFnNumericData::Type numericType = MFnNumericData::kInvalid;
  MFnUnitAttribute::Type unitType = MFnUnitAttribute::kInvalid;
  MFnData::Type dataType = MFnData::kInvalid;
  std::vector<MFnData::Type> acceptedData;
  std::vector<MFnNumericData::Type> acceptedNumeric;
  std::vector<std::pair<std::string, short>> enumFields;

  std::vector<std::shared_ptr<Attribute>> children;
  Attribute* parent = nullptr;
  int childIndex = -1;

  bool array = false;
  bool readable = true;
  bool writable = true;
  bool connectable = true;
  bool storable = true;
  bool cached = true;
  bool keyable = false;
  bool hidden = false;
  bool indexMatters = true;
  bool usedAsColor = false;
  bool usesArrayDataBuilder = false;
  bool affectsAppearance = false;
  MFnAttribute::DisconnectBehavior disconnectBehavior = MFnAttribute::kNothing;
  bool hasMin = false, hasMax = false;
  double minValue = 0.0, maxValue = 0.0;

  // Set once the attribute belongs to a node type or a node; it cannot join another then.
  bool owned = false;
  bool dynamic = false;

  Value defaultValue;
};

using AttributePtr = std::shared_ptr<Attribute>;

Attribute* attributeOf(const MObject& object);

// The leaf value of `data` for `attr`, with the default when never written.
const Value& valueOrDefault(const PlugData* data, const Attribute& attr);
double numberOf(const PlugData* data, const Attribute& attr);
// Sizes a compound's children so that pointers to them stay put afterwards.
void shapeFor(PlugData& data, const Attribute& attr);

}  // namespace loom::dg
