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

struct PlugData;

// The elements of an array by logical index (so the map order is the physical order), as a map that
// remembers the element it last found: a plug-in that writes or reads an array element after element
// finds each next one in constant time instead of searching the whole tree.
class ElementMap {
 public:
  using Map = std::map<int, PlugData>;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

  ElementMap() = default;
  ElementMap(const ElementMap& other) : map_(other.map_) {}
  ElementMap(ElementMap&& other) noexcept : map_(std::move(other.map_)) { other.forget(); }
  ElementMap& operator=(const ElementMap& other) {
    if (this != &other) {
      map_ = other.map_;
      forget();
    }
    return *this;
  }
  ElementMap& operator=(ElementMap&& other) noexcept {
    map_ = std::move(other.map_);
    forget();
    other.forget();
    return *this;
  }

  iterator begin() { return map_.begin(); }
  iterator end() { return map_.end(); }
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }
  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }

  iterator find(int index);
  const_iterator find(int index) const { return const_cast<ElementMap*>(this)->find(index); }
  iterator lower_bound(int index) { return map_.lower_bound(index); }
  std::pair<iterator, bool> emplace(int index, PlugData&& data);
  PlugData& operator[](int index);

  std::size_t erase(int index) {
    forget();
    return map_.erase(index);
  }
  iterator erase(const_iterator first, const_iterator last) {
    forget();
    return map_.erase(first, last);
  }
  void clear() {
    forget();
    map_.clear();
  }

 private:
  void forget() { haveLast_ = false; }
  // Where `index` is or would go, when it is the remembered element or the one after it.
  bool nearLast(int index, iterator& at);

  Map map_;
  iterator last_{};
  bool haveLast_ = false;
};

// A node's values for one attribute: the leaf value, the elements of an array, or the children of a
// compound (by child position).
struct PlugData {
  Value value;
  ElementMap elements;
  std::vector<PlugData> children;
};

inline bool ElementMap::nearLast(int index, iterator& at) {
  if (!haveLast_) return false;
  if (last_->first == index) {
    at = last_;
    return true;
  }
  if (last_->first > index) return false;
  at = std::next(last_);
  return at == map_.end() || at->first >= index;
}

inline ElementMap::iterator ElementMap::find(int index) {
  iterator at;
  if (nearLast(index, at)) {
    if (at == map_.end() || at->first != index) return map_.end();
  } else {
    at = map_.find(index);
    if (at == map_.end()) return at;
  }
  last_ = at;
  haveLast_ = true;
  return at;
}

inline std::pair<ElementMap::iterator, bool> ElementMap::emplace(int index, PlugData&& data) {
  iterator at;
  std::pair<iterator, bool> result;
  if (nearLast(index, at)) {
    if (at != map_.end() && at->first == index)
      result = {at, false};
    else
      result = {map_.emplace_hint(at, index, std::move(data)), true};
  } else {
    result = map_.emplace(index, std::move(data));
  }
  last_ = result.first;
  haveLast_ = true;
  return result;
}

inline PlugData& ElementMap::operator[](int index) { return emplace(index, PlugData{}).first->second; }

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
