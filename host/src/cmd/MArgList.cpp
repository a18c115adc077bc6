/*
 * Turns parsed MEL command arguments into the flat item list that MArgList exposes, and reads and
 * writes those items. flattenArgs spreads each array or vector value into one item per element, so
 * indices count elements, not written arguments. The readers readBool, readInt and readDouble turn
 * one item into a value and are also used by MArgParser. The typed as-methods go through readItem,
 * which rejects an index past the end or an index that holds a flag. Distances, angles and times
 * are read and written in UI units, and vectors and points take two or three consecutive items.
 */
#include <maya/MArgList.h>
#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MPoint.h>
#include <maya/MTime.h>
#include <maya/MVector.h>

#include <cctype>
#include <cmath>
#include <climits>

#include "cmd/arg_list_data.h"
#include "cmd/syntax_schema.h"

namespace loom::cmd {

namespace {

// Int, float and string arrays give one item per element; a vector gives its three floats, and a
// vector array gives three floats per vector, in order. For example, an int array {1,2,3} becomes
// three Int items. Any other type stays a single item.
void flattenValue(const mel::Value& value, std::vector<mel::CommandArg>& out) {
  using Type = mel::Value::Type;
  switch (value.type()) {
    case Type::IntArray:
      for (int v : value.intsRef()) out.push_back(mel::CommandArg::makeValue(mel::Value(v)));
      break;
    case Type::FloatArray:
      for (double v : value.floatsRef()) out.push_back(mel::CommandArg::makeValue(mel::Value(v)));
      break;
    case Type::StringArray:
      for (const std::string& v : value.stringsRef()) out.push_back(mel::CommandArg::makeValue(mel::Value(v)));
      break;
    case Type::Vector:
      for (double v : value.asVector()) out.push_back(mel::CommandArg::makeValue(mel::Value(v)));
      break;
    case Type::VectorArray:
      for (const mel::Vector3& vector : value.vectorsRef()) {
        for (double v : vector) out.push_back(mel::CommandArg::makeValue(mel::Value(v)));
      }
      break;
    default:
      out.push_back(mel::CommandArg::makeValue(value));
      break;
  }
}

// Wraps the text in double quotes and escapes quote, backslash, newline and tab, so a"b becomes
// "a\"b"; other characters are copied as they are.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c; break;
    }
  }
  return out + "\"";
}

}  // namespace

// A dash followed by a letter or underscore: "-name" is flag text, while "-5", "-" and "-.5" are
// not, so negative numbers stay values.
bool looksLikeFlagText(const std::string& text) {
  return text.size() > 1 && text[0] == '-' &&
         (std::isalpha(static_cast<unsigned char>(text[1])) != 0 || text[1] == '_');
}

// Flags and scalar values are kept as they are, text included; array and vector values are
// expanded by flattenValue. For example, the arguments -f, 1 and an int array {2,3} give the four
// items -f, 1, 2, 3.
ArgListData flattenArgs(const std::vector<mel::CommandArg>& args) {
  ArgListData data;
  data.items.reserve(args.size());
  for (const mel::CommandArg& arg : args) {
    if (arg.isFlag() || (!arg.value.isArray() && arg.value.type() != mel::Value::Type::Vector)) {
      data.items.push_back(arg);
    } else {
      flattenValue(arg.value, data.items);
    }
  }
  return data;
}

// Writes arguments back as command text, separated by single spaces. An argument that carries its
// written text reuses it verbatim. A string longer than `longest` is cut to that many characters
// and ends in "..." inside the quotes: with longest 3, "abcdef" becomes "abc...". An array is
// flattened first, so its elements come out space-separated, each written by the same rules.
std::string argsToText(const std::vector<mel::CommandArg>& args, std::size_t longest) {
  std::string text;
  for (const mel::CommandArg& arg : args) {
    if (!text.empty()) text += ' ';
    if (arg.isFlag()) {
      text += "-" + arg.flag;
    } else if (!arg.text.empty()) {
      text += arg.text;
    } else if (arg.value.type() == mel::Value::Type::String) {
      const std::string& value = arg.value.stringRef();
      text += value.size() <= longest ? quoted(value) : quoted(value.substr(0, longest) + "...");
    } else if (arg.value.isArray()) {
      text += argsToText(flattenArgs({arg}).items, longest);
    } else {
      text += arg.value.asString();
    }
  }
  return text;
}

// Case-insensitive: true/on/yes and false/off/no are words; any other text must be a number
// strictNumber accepts, and a nonzero number is true. "2.5" gives true, "0" gives false, and
// "maybe" fails with `value` untouched.
bool parseBoolWord(const std::string& text, bool& value) {
  std::string word;
  for (char c : text) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (word == "true" || word == "on" || word == "yes") {
    value = true;
    return true;
  }
  if (word == "false" || word == "off" || word == "no") {
    value = false;
    return true;
  }
  double number = 0.0;
  bool isInteger = false;
  if (!mel::strictNumber(word, number, isInteger)) return false;
  value = number != 0.0;
  return true;
}

// A numeric value converts through asFloat, and a string must read wholly as a number by
// strictNumber; flags and every other type fail.
bool readDouble(const mel::CommandArg& arg, double& value) {
  if (arg.isFlag()) return false;
  if (arg.value.isNumeric()) {
    value = arg.value.asFloat();
    return true;
  }
  if (arg.value.type() != mel::Value::Type::String) return false;
  bool isInteger = false;
  return mel::strictNumber(arg.value.stringRef(), value, isInteger);
}

// An Int value is taken directly. Anything else goes through readDouble and must be finite and
// within [-2^31, 2^31) before the cast, so the conversion is defined. For example, 3.9 gives 3,
// -3.9 gives -3, and "2147483648" fails.
bool readInt(const mel::CommandArg& arg, int& value) {
  if (!arg.isFlag() && arg.value.type() == mel::Value::Type::Int) {
    value = arg.value.asInt();
    return true;
  }
  double number = 0.0;
  if (!readDouble(arg, number) || !std::isfinite(number) || number >= 2147483648.0 || number < -2147483648.0) {
    return false;
  }
  value = static_cast<int>(number);  // MEL truncates a float toward zero
  return true;
}

// A numeric value is true when nonzero; a string goes through parseBoolWord; flags and any other
// type fail.
bool readBool(const mel::CommandArg& arg, bool& value) {
  if (arg.isFlag()) return false;
  if (arg.value.isNumeric()) {
    value = arg.value.asFloat() != 0.0;
    return true;
  }
  return arg.value.type() == mel::Value::Type::String && parseBoolWord(arg.value.stringRef(), value);
}

}  // namespace loom::cmd

using loom::cmd::ArgListData;
namespace mel = loom::mel;

namespace {

// Returns null and sets kInvalidParameter when the index is past the end or names a flag; on
// success it leaves `status` for readItem to set.
const mel::CommandArg* itemAt(const ArgListData& data, unsigned int index, MStatus* status) {
  if (index >= data.items.size() || data.items[index].isFlag()) {
    if (status) *status = MS::kInvalidParameter;
    return nullptr;
  }
  return &data.items[index];
}

// On any failure this returns T{} (false, 0 or 0.0), so only `status` tells a failed read from a
// real zero.
template <typename T, typename Reader>
T readItem(const ArgListData& data, unsigned int index, MStatus* status, Reader reader) {
  T value{};
  const mel::CommandArg* item = itemAt(data, index, status);
  if (item == nullptr) return value;
  const bool ok = reader(*item, value);
  if (status) *status = ok ? MS::kSuccess : MS::kInvalidParameter;
  return ok ? value : T{};
}

}  // namespace

// What flagIndex returns when no flag item matches.
const unsigned int MArgList::kInvalidArgIndex = UINT_MAX;

MArgList::MArgList() : data_(std::make_unique<ArgListData>()) {}
MArgList::MArgList(const MArgList& other) : data_(std::make_unique<ArgListData>(*other.data_)) {}
// The moved-from list is handed a fresh empty ArgListData, so its data_ is not left null; every
// constructor allocates, and the accessors rely on data_ being set.
MArgList::MArgList(MArgList&& other) noexcept : data_(std::make_unique<ArgListData>()) { data_.swap(other.data_); }
MArgList& MArgList::operator=(const MArgList& other) {
  // Copies the items into the storage this list already owns, so data_ keeps its allocation.
  if (this != &other) *data_ = *other.data_;
  return *this;
}
MArgList& MArgList::operator=(MArgList&& other) noexcept {
  // Swaps, so the source ends up holding this list's old items rather than nothing.
  data_.swap(other.data_);
  return *this;
}
MArgList::~MArgList() = default;

unsigned int MArgList::length(MStatus* status) const {
  if (status) *status = MS::kSuccess;
  return static_cast<unsigned int>(data_->items.size());
}

bool MArgList::asBool(unsigned int index, MStatus* status) const {
  return readItem<bool>(*data_, index, status, loom::cmd::readBool);
}

int MArgList::asInt(unsigned int index, MStatus* status) const {
  return readItem<int>(*data_, index, status, loom::cmd::readInt);
}

double MArgList::asDouble(unsigned int index, MStatus* status) const {
  return readItem<double>(*data_, index, status, loom::cmd::readDouble);
}

MString MArgList::asString(unsigned int index, MStatus* status) const {
  // A flag reads as its written form, so that a command without a syntax can walk its list as text.
  if (index < data_->items.size() && data_->items[index].isFlag()) {
    if (status) *status = MS::kSuccess;
    return MString(("-" + data_->items[index].flag).c_str());
  }
  const mel::CommandArg* item = itemAt(*data_, index, status);
  if (item == nullptr) return MString();
  if (status) *status = MS::kSuccess;
  return MString(item->asString().c_str());
}

// Both names are compared after stripDash; a null or empty name never matches. The index returned
// is the first flag item that matches either name, counted over flattened items, so it lines up
// with the indices the as-methods take.
unsigned int MArgList::flagIndex(const char* shortFlag, const char* longFlag) const {
  const std::string_view shortName = shortFlag ? loom::cmd::stripDash(shortFlag) : std::string_view();
  const std::string_view longName = longFlag ? loom::cmd::stripDash(longFlag) : std::string_view();
  for (std::size_t i = 0; i < data_->items.size(); ++i) {
    const mel::CommandArg& item = data_->items[i];
    if (!item.isFlag()) continue;
    if ((!shortName.empty() && item.flag == shortName) || (!longName.empty() && item.flag == longName)) {
      return static_cast<unsigned int>(i);
    }
  }
  return kInvalidArgIndex;
}

MStatus MArgList::addArg(bool value) {
  // Stored as an Int 1 or 0, so reading it back with asInt or asDouble gives a number.
  data_->items.push_back(mel::CommandArg::makeValue(mel::Value(value ? 1 : 0)));
  return MS::kSuccess;
}

MStatus MArgList::addArg(int value) {
  data_->items.push_back(mel::CommandArg::makeValue(mel::Value(value)));
  return MS::kSuccess;
}

MStatus MArgList::addArg(double value) {
  data_->items.push_back(mel::CommandArg::makeValue(mel::Value(value)));
  return MS::kSuccess;
}

MStatus MArgList::addArg(const MString& value) {
  const std::string text = value.asChar();
  // Flag-like text is stored as a flag without its dash. After addArg("-x"), asString still
  // returns "-x" but asDouble fails on that index, while "-5" stays a string value.
  if (loom::cmd::looksLikeFlagText(text)) {
    data_->items.push_back(mel::CommandArg::makeFlag(text.substr(1)));
  } else {
    data_->items.push_back(mel::CommandArg::makeValue(mel::Value(text)));
  }
  return MS::kSuccess;
}

const ArgListData& MArgList::data() const { return *data_; }
ArgListData& MArgList::data() { return *data_; }

// Lengths and angles are written in the UI units.
MDistance MArgList::asDistance(unsigned int index, MStatus* status) const {
  return MDistance(asDouble(index, status), MDistance::uiUnit());
}

MAngle MArgList::asAngle(unsigned int index, MStatus* status) const {
  return MAngle(asDouble(index, status), MAngle::uiUnit());
}

// Converts to the UI unit so that asDistance and asAngle, which read in that unit, give the same
// length or angle back.
MStatus MArgList::addArg(const MDistance& value) { return addArg(value.as(MDistance::uiUnit())); }
MStatus MArgList::addArg(const MAngle& value) { return addArg(value.as(MAngle::uiUnit())); }

MTime MArgList::asTime(unsigned int index, MStatus* status) const {
  // On a failed read this is a time of 0 in the UI unit, with `status` carrying the failure.
  return MTime(asDouble(index, status), MTime::uiUnit());
}

namespace {

// Reads numbers from `index` on; on failure `index` stays where it was.
bool readNumbers(const MArgList& args, unsigned int& index, unsigned int count, double out[3], MStatus* status) {
  if (count < 2 || count > 3) {
    if (status) *status = MS::kInvalidParameter;
    return false;
  }
  MStatus read;
  for (unsigned int k = 0; k < count; ++k) {
    out[k] = args.asDouble(index + k, &read);
    if (!read) {
      if (status) *status = read;
      return false;
    }
  }
  index += count;
  if (status) *status = MS::kSuccess;
  return true;
}

}  // namespace

// Returns a default MVector when any element fails, with `status` saying why.
MVector MArgList::asVector(unsigned int& index, unsigned int numElements, MStatus* status) const {
  double v[3] = {0.0, 0.0, 0.0};
  return readNumbers(*this, index, numElements, v, status) ? MVector(v[0], v[1], v[2]) : MVector();
}

MPoint MArgList::asPoint(unsigned int& index, unsigned int numElements, MStatus* status) const {
  double v[3] = {0.0, 0.0, 0.0};
  return readNumbers(*this, index, numElements, v, status) ? MPoint(v[0], v[1], v[2]) : MPoint();
}

// Appends x, y and z as three double items, so asVector or asPoint with three elements reads them
// back from the same index.
MStatus MArgList::addArg(const MVector& value) {
  addArg(value.x);
  addArg(value.y);
  return addArg(value.z);
}

MStatus MArgList::addArg(const MPoint& value) {
  addArg(value.x);
  addArg(value.y);
  return addArg(value.z);
}
