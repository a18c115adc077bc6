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
class Attribute;

// The elements of an array of numbers or of number compounds (float2, double3...) stored flat, as a whole
// array written at once stores them: `width` numbers per element (a compound's children in order), in
// increasing logical index. Indices are kept only when they are not 0, 1, 2... (`dense`), so that a
// lookup in a dense array is its index. Every number stored here counts as written.
struct PackedNumbers {
  const Attribute* attribute = nullptr;  // the array attribute
  unsigned width = 1;
  std::size_t count = 0;
  std::vector<int> indices;  // empty while dense
  std::vector<double> values;

  bool dense() const { return indices.empty(); }
  int indexAt(std::size_t position) const { return dense() ? static_cast<int>(position) : indices[position]; }
  // The position of logical index `index`, or `count` when there is none.
  std::size_t find(int index) const;
  // The numbers of the element at logical index `index`, added with the attribute's defaults when absent.
  double* add(int index) {
    if (dense() && index >= 0 && static_cast<std::size_t>(index) < count)
      return &values[static_cast<std::size_t>(index) * width];
    return addSlow(index);
  }
  double* addSlow(int index);
  void erase(std::size_t position);
  // Sets the elements at `ids` (strictly increasing, not negative), adding those absent: element k takes
  // columns[c][k] for each of its `width` numbers. One pass over the elements, however many are set.
  void setElements(const std::vector<int>& ids, const double* const* columns);
  // Removes the elements at `ids` (strictly increasing) that are present, in one pass.
  void removeElements(const std::vector<int>& ids);
};

// Whether the elements of array attribute `attr` can be stored as PackedNumbers, and how many numbers
// each holds (0 when they cannot).
unsigned packedWidth(const Attribute& attr);

// The elements of an array by logical index (so the map order is the physical order), as a map that
// remembers the element it last found: a plug-in that writes or reads an array element after element
// finds each next one in constant time instead of searching the whole tree.
//
// An array written whole may hold its elements packed instead (numbers only, see PackedNumbers). Whoever
// walks or changes the elements one by one through the map turns them back into the tree first, once;
// readers and writers of whole arrays use the packed numbers as they are.
class ElementMap {
 public:
  using Map = std::map<int, PlugData>;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

  ElementMap() = default;
  ElementMap(const ElementMap& other) : map_(other.map_), packed_(other.packed_) {}
  ElementMap(ElementMap&& other) noexcept : map_(std::move(other.map_)), packed_(std::move(other.packed_)) {
    other.forget();
  }
  ElementMap& operator=(const ElementMap& other) {
    if (this != &other) {
      map_ = other.map_;
      packed_ = other.packed_;
      forget();
    }
    return *this;
  }
  ElementMap& operator=(ElementMap&& other) noexcept {
    map_ = std::move(other.map_);
    packed_ = std::move(other.packed_);
    forget();
    other.forget();
    return *this;
  }

  iterator begin() { return tree().begin(); }
  iterator end() { return tree().end(); }
  const_iterator begin() const { return tree().begin(); }
  const_iterator end() const { return tree().end(); }
  std::size_t size() const { return packed_ ? packed_->count : map_.size(); }
  bool empty() const { return size() == 0; }

  iterator find(int index);
  const_iterator find(int index) const { return const_cast<ElementMap*>(this)->find(index); }
  iterator lower_bound(int index) { return tree().lower_bound(index); }
  std::pair<iterator, bool> emplace(int index, PlugData&& data);
  PlugData& operator[](int index);

  std::size_t erase(int index) {
    forget();
    return tree().erase(index);
  }
  iterator erase(const_iterator first, const_iterator last) {
    forget();
    return tree().erase(first, last);
  }
  void clear() {
    forget();
    packed_.reset();
    map_.clear();
  }

  // The packed numbers, or null while the elements are a tree.
  const PackedNumbers* packed() const { return packed_.get(); }
  const std::shared_ptr<PackedNumbers>& sharedPacked() const { return packed_; }
  // The elements as packed numbers of array attribute `array`: the packed numbers themselves, or a packed
  // copy of the tree (never-written numbers read as their defaults), which is left as it is.
  std::shared_ptr<PackedNumbers> packedCopy(const Attribute& array) const;
  // The packed numbers to change, copied first when another map shares them; packs the tree when needed.
  PackedNumbers& editablePacked(const Attribute& array) {
    return packed_ && packed_.use_count() == 1 ? *packed_ : makePackedOwn(array);
  }
  // The elements replaced by `numbers` (shared, not copied: they are copied before a change).
  void setPacked(std::shared_ptr<PackedNumbers> numbers) {
    clear();
    packed_ = std::move(numbers);
  }

 private:
  void forget() { haveLast_ = false; }
  // The map, the packed numbers turned into it first.
  Map& tree() const {
    if (packed_) unpack();
    return map_;
  }
  void unpack() const;
  PackedNumbers& makePackedOwn(const Attribute& array);
  // Where `index` is or would go, when it is the remembered element or the one after it.
  bool nearLast(int index, iterator& at);

  mutable Map map_;
  mutable std::shared_ptr<PackedNumbers> packed_;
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
  Map& map = tree();
  iterator at;
  if (nearLast(index, at)) {
    if (at == map.end() || at->first != index) return map.end();
  } else {
    at = map.find(index);
    if (at == map.end()) return at;
  }
  last_ = at;
  haveLast_ = true;
  return at;
}

inline std::pair<ElementMap::iterator, bool> ElementMap::emplace(int index, PlugData&& data) {
  Map& map = tree();
  iterator at;
  std::pair<iterator, bool> result;
  if (nearLast(index, at)) {
    if (at != map.end() && at->first == index)
      result = {at, false};
    else
      result = {map.emplace_hint(at, index, std::move(data)), true};
  } else {
    result = map.emplace(index, std::move(data));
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
