/*
 * Answers attribute questions: API type, numeric compound shape, accepted data and the parent
 * chain. Unset plug data falls back to the attribute defaults. PackedNumbers keeps numeric array
 * elements as flat doubles, width values per element, with a sorted indices vector that stays
 * empty while the indices are exactly 0..count-1. ElementMap moves an array between a map of
 * PlugData and that packed form, and shares packed buffers until makePackedOwn separates them.
 */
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
      // A compound that has a numericType reports itself as a numeric attribute.
      return numericType != MFnNumericData::kInvalid ? MFn::kNumericAttribute : MFn::kCompoundAttribute;
  }
  return MFn::kAttribute;
}

bool Attribute::isNumericCompound() const {
  // Two to four children, all non-array numbers.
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
      // A generic attribute accepts a listed type, anything when kAny is listed, and numeric data
      // when any numeric type is accepted.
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

// True for this attribute itself and for any attribute below it.
bool Attribute::contains(const Attribute* other) const {
  for (const Attribute* a = other; a; a = a->parent)
    if (a == this) return true;
  return false;
}

void Attribute::addChild(std::shared_ptr<Attribute> child) {
  child->parent = this;
  // childIndex records the position in children, which MPlug::child relies on.
  child->childIndex = static_cast<int>(children.size());
  children.push_back(std::move(child));
}

Attribute* attributeOf(const MObject& object) { return dynamic_cast<Attribute*>(object.loomImpl().get()); }

// Returns a reference into either the plug data or the attribute default.
const Value& valueOrDefault(const PlugData* data, const Attribute& attr) {
  return data && data->value.set ? data->value : attr.defaultValue;
}

double numberOf(const PlugData* data, const Attribute& attr) { return valueOrDefault(data, attr).number; }

void shapeFor(PlugData& data, const Attribute& attr) {
  // Only grows the children list, never shrinks it.
  if (attr.isCompound() && data.children.size() < attr.children.size()) data.children.resize(attr.children.size());
}

// --- Packed numbers -------------------------------------------------------------------------------------

unsigned packedWidth(const Attribute& attr) {
  // 0 means the array is not packable, 1 means plain numbers, and 2 to 4 means a numeric compound.
  if (!attr.array) return 0;
  if (attr.isNumber()) return 1;
  return attr.isNumericCompound() ? static_cast<unsigned>(attr.children.size()) : 0;
}

std::size_t PackedNumbers::find(int index) const {
  // A missing index returns count. Dense storage uses the index as the position; sparse storage
  // binary-searches indices.
  if (index < 0) return count;
  if (dense()) return static_cast<std::size_t>(index) < count ? static_cast<std::size_t>(index) : count;
  auto at = std::lower_bound(indices.begin(), indices.end(), index);
  return at != indices.end() && *at == index ? static_cast<std::size_t>(at - indices.begin()) : count;
}

double* PackedNumbers::addSlow(int index) {
  std::size_t position;
  // Example: with count 3, index 3 appends and stays dense; index 5 first writes out indices
  // {0,1,2}, then appends 5 and becomes sparse.
  if (dense() && static_cast<std::size_t>(index) <= count) {
    position = static_cast<std::size_t>(index);  // in place, or appended and dense still
    if (position < count) return &values[position * width];
  } else {
    if (dense()) {
      indices.resize(count);
      for (std::size_t k = 0; k < count; ++k) indices[k] = static_cast<int>(k);
    }
    // Indices arriving in increasing order append; others are inserted in order.
    auto at = indices.empty() || indices.back() < index ? indices.end()
                                                        : std::lower_bound(indices.begin(), indices.end(), index);
    position = static_cast<std::size_t>(at - indices.begin());
    if (at != indices.end() && *at == index) return &values[position * width];
    indices.insert(at, index);
  }
  // A new element starts from the children's defaults, or from the attribute default for plain
  // numbers.
  double defaults[4] = {0, 0, 0, 0};
  if (attribute && attribute->isCompound())
    for (unsigned c = 0; c < width && c < attribute->children.size(); ++c)
      defaults[c] = attribute->children[c]->defaultValue.number;
  else if (attribute)
    defaults[0] = attribute->defaultValue.number;
  values.insert(values.begin() + static_cast<std::ptrdiff_t>(position * width), defaults, defaults + width);
  ++count;
  // The pointer is valid only until the next insertion reallocates values.
  return &values[position * width];
}

void PackedNumbers::erase(std::size_t position) {
  if (position >= count) return;
  // Dense storage writes out its indices before one is removed.
  if (dense()) {
    indices.resize(count);
    for (std::size_t k = 0; k < count; ++k) indices[k] = static_cast<int>(k);
  }
  indices.erase(indices.begin() + static_cast<std::ptrdiff_t>(position));
  const auto first = values.begin() + static_cast<std::ptrdiff_t>(position * width);
  values.erase(first, first + width);
  --count;
  // Example: removing position 0 from {0,1,2} leaves {1,2}; its last index is not 1, so it stays
  // sparse. Removing position 2 leaves {0,1}, which is dense again.
  if (count && indices.back() == static_cast<int>(count) - 1) indices.clear();  // 0, 1, 2... again
}

// Merges ids, ascending, with the existing elements; columns[c][k] is component c of ids[k]. A
// matching index is replaced, and empty ids change nothing.
void PackedNumbers::setElements(const std::vector<int>& ids, const double* const* columns) {
  if (ids.empty()) return;
  std::vector<int> mergedIndices;
  std::vector<double> mergedValues;
  mergedIndices.reserve(count + ids.size());
  mergedValues.reserve((count + ids.size()) * width);
  std::size_t kept = 0;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    for (; kept < count && indexAt(kept) < ids[k]; ++kept) {
      mergedIndices.push_back(indexAt(kept));
      mergedValues.insert(mergedValues.end(), &values[kept * width], &values[kept * width] + width);
    }
    if (kept < count && indexAt(kept) == ids[k]) ++kept;  // replaced
    mergedIndices.push_back(ids[k]);
    for (unsigned c = 0; c < width; ++c) mergedValues.push_back(columns[c][k]);
  }
  for (; kept < count; ++kept) {
    mergedIndices.push_back(indexAt(kept));
    mergedValues.insert(mergedValues.end(), &values[kept * width], &values[kept * width] + width);
  }
  count = mergedIndices.size();
  values.swap(mergedValues);
  // Increasing and not negative: 0, 1, 2... exactly when the last is count - 1.
  if (mergedIndices.front() >= 0 && mergedIndices.back() == static_cast<int>(count) - 1)
    indices.clear();
  else
    indices.swap(mergedIndices);
}

// ids must be ascending. Kept elements are compacted in place, and the call returns early when
// nothing matched.
void PackedNumbers::removeElements(const std::vector<int>& ids) {
  std::vector<int> keptIndices;
  keptIndices.reserve(count);
  std::size_t to = 0, next = 0;
  for (std::size_t from = 0; from < count; ++from) {
    const int index = indexAt(from);
    while (next < ids.size() && ids[next] < index) ++next;
    if (next < ids.size() && ids[next] == index) continue;
    keptIndices.push_back(index);
    if (to != from) std::copy_n(&values[from * width], width, &values[to * width]);
    ++to;
  }
  if (to == count) return;
  count = to;
  values.resize(count * width);
  if (count && keptIndices.front() >= 0 && keptIndices.back() == static_cast<int>(count) - 1)
    indices.clear();
  else
    indices.swap(keptIndices);
}

void ElementMap::unpack() const {
  // The packed buffer is moved out and the map rebuilt from it; compound elements get their
  // children shaped and marked set.
  std::shared_ptr<PackedNumbers> numbers = std::move(packed_);
  packed_.reset();
  map_.clear();
  const Attribute* attr = numbers->attribute;
  const bool compound = attr && attr->isCompound();
  for (std::size_t k = 0; k < numbers->count; ++k) {
    PlugData element;
    const double* v = &numbers->values[k * numbers->width];
    if (compound) {
      shapeFor(element, *attr);
      for (unsigned c = 0; c < numbers->width && c < element.children.size(); ++c) {
        element.children[c].value.set = true;
        element.children[c].value.number = v[c];
      }
    } else {
      element.value.set = true;
      element.value.number = v[0];
    }
    map_.emplace_hint(map_.end(), numbers->indexAt(k), std::move(element));
  }
}

// If already packed, this returns the same shared buffer, not a copy. Otherwise it builds one from
// the map, using defaults for unset values, with a width of at least 1.
std::shared_ptr<PackedNumbers> ElementMap::packedCopy(const Attribute& array) const {
  if (packed_) return packed_;
  auto numbers = std::make_shared<PackedNumbers>();
  numbers->attribute = &array;
  numbers->width = std::max(1u, packedWidth(array));
  numbers->values.reserve(map_.size() * numbers->width);
  bool dense = true;
  for (const auto& [index, element] : map_) {
    dense = dense && index == static_cast<int>(numbers->count);
    numbers->indices.push_back(index);
    if (array.isCompound()) {
      for (unsigned c = 0; c < numbers->width; ++c)
        numbers->values.push_back(
            numberOf(c < element.children.size() ? &element.children[c] : nullptr, *array.children[c]));
    } else {
      numbers->values.push_back(numberOf(&element, array));
    }
    ++numbers->count;
  }
  // The indices are dropped when the map held exactly 0, 1, 2 and so on.
  if (dense) numbers->indices.clear();
  return numbers;
}

PackedNumbers& ElementMap::makePackedOwn(const Attribute& array) {
  if (!packed_) {
    std::shared_ptr<PackedNumbers> numbers = packedCopy(array);
    map_.clear();
    forget();
    packed_ = std::move(numbers);
  } else if (packed_.use_count() > 1) {
    packed_ = std::make_shared<PackedNumbers>(*packed_);
  }
  return *packed_;
}

}  // namespace loom::dg
