/*
 * Converts plug values to and from MEL words, in the scene's units. Writing checks the plug is
 * writable, then takes one of three routes by attribute shape. Data attributes build a typed data
 * object from the words. Single numbers are parsed, clamped and scaled. Compounds take one number
 * per child. Reading evaluates the plug and scales numbers back to UI units, flattening compounds
 * and whole arrays into one number list. plugValueWords renders a stored value as setAttr
 * arguments and reports whether every number written was finite. toInternal and toUi apply one
 * scaling rule for lengths and angles, decided by isLinear and isAngular.
 */
#include "scenecmds/attribute_values.h"

#include <cmath>

#include <cctype>

#include <maya/MAngle.h>
#include <maya/MDistance.h>

#include "dg/builtins.h"
#include "dg/scene.h"
#include "scenecmds/mesh_text.h"

namespace loom::scenecmds {

namespace {

// Centimetres per UI length unit: with the UI in metres this is 100, so 2.5 typed is stored as
// 250.
double linearScale() { return MDistance(1.0, MDistance::uiUnit()).as(MDistance::kCentimeters); }
// Radians per UI angle unit: with the UI in degrees this is about 0.01745, so 90 typed is stored
// as about 1.5708.
double angularScale() { return MAngle(1.0, MAngle::uiUnit()).as(MAngle::kRadians); }

// Stored number for a number written in the UI units.
double toInternal(const dg::Attribute& attr, double v) {
  // Only lengths and angles are scaled; every other number, including time-unit attributes, is
  // stored as written.
  if (isLinear(attr)) return v * linearScale();
  if (isAngular(attr)) return v * angularScale();
  return v;
}

// Inverse of toInternal: with the UI in millimetres a linear scale of 0.1 turns a stored 3 cm into
// 30.
double toUi(const dg::Attribute& attr, double v) {
  if (isLinear(attr)) return v / linearScale();
  if (isAngular(attr)) return v / angularScale();
  return v;
}

// Decides whether a value reads back as a MEL int. Enums always count. The boolean, byte, char,
// short, long and int64 types count only when the attribute's kind is plain Numeric.
bool isIntegral(const dg::Attribute& attr) {
  if (attr.kind == dg::Attribute::Kind::Enum) return true;
  switch (attr.numericType) {
    case MFnNumericData::kBoolean:
    case MFnNumericData::kByte:
    case MFnNumericData::kChar:
    case MFnNumericData::kShort:
    case MFnNumericData::kLong:
    case MFnNumericData::kInt64:
      return attr.kind == dg::Attribute::Kind::Numeric;
    default:
      return false;
  }
}

// Whether a value fits the attribute's storage: a float attribute cannot hold what overflows a float, an
// integer attribute what overflows an int.
bool fitsStorage(const dg::Attribute& attr, double v) {
  // Casting to float turns a value past float's range into infinity, which isfinite rejects: 1e39
  // fails, 1e38 passes, and NaN fails too. Integral attributes are all held to the 32-bit int
  // range, whatever their width.
  if (attr.kind == dg::Attribute::Kind::Numeric && attr.numericType == MFnNumericData::kFloat)
    return std::isfinite(static_cast<float>(v));
  if (isIntegral(attr)) return v >= -2147483648.0 && v <= 2147483647.0;
  return true;
}

// A plain number is tried first and checked against storage. Otherwise a boolean attribute also
// takes true/on/yes or false/off/no, and an enum takes a field name, giving that field's value.
// Any other word fails with an error naming the attribute. A number is taken for an enum without
// matching it to a field.
bool readNumber(const dg::Attribute& attr, const std::string& word, double& out, std::string& error) {
  bool isInteger = false;
  if (mel::strictNumber(word, out, isInteger)) {
    if (fitsStorage(attr, out)) return true;
    error = "Value out of range for " + attr.longName + ": " + word;
    return false;
  }
  if (attr.numericType == MFnNumericData::kBoolean) {
    // The comma expression stores the value in out and then returns true.
    if (word == "true" || word == "on" || word == "yes") return out = 1.0, true;
    if (word == "false" || word == "off" || word == "no") return out = 0.0, true;
  }
  if (attr.kind == dg::Attribute::Kind::Enum) {
    for (const auto& [name, value] : attr.enumFields)
      if (name == word) return out = value, true;
  }
  error = "Invalid value for " + attr.longName + ": " + word;
  return false;
}

// Appends n numbers, starting at words[from], to out, keeping whatever out already held. It fails
// when fewer than n words remain or a word is not a strict number; out may then hold only part of
// the values.
bool readNumbers(const std::vector<std::string>& words, std::size_t from, std::size_t n, std::vector<double>& out,
                 std::string& error) {
  if (words.size() - from < n) {
    error = "Not enough values: " + std::to_string(n) + " needed";
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    double v;
    bool isInteger;
    if (!mel::strictNumber(words[from + i], v, isInteger)) {
      error = "Not a number: " + words[from + i];
      return false;
    }
    out.push_back(v);
  }
  return true;
}

// Reads the count that starts array data, e.g. the 3 in "3 1 2 4", and moves at past it. The count
// must be whole and within 0..1e8, so "2.5", "-1" and "1e9" are all rejected.
bool readCount(const std::vector<std::string>& words, std::size_t& at, std::size_t& n, std::string& error) {
  std::vector<double> v;
  if (!readNumbers(words, at, 1, v, error)) return false;
  if (v[0] < 0 || v[0] > 1e8 || v[0] != static_cast<double>(static_cast<long long>(v[0]))) {
    error = "Bad element count: " + words[at];
    return false;
  }
  n = static_cast<std::size_t>(v[0]);
  ++at;
  return true;
}

// Wraps s in double quotes for MEL. Quotes and backslashes get a backslash in front, and a newline
// becomes the two characters \n.
std::string quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string numberWord(double v) { return mel::formatFloat(v); }

}  // namespace

// A unit attribute is a length only when its unit is distance. A plain numeric counts as a length
// when its top-level attribute is the built-in pnts or tweak, so each component of a point offset
// is scaled like a length.
bool isLinear(const dg::Attribute& attr) {
  if (attr.kind == dg::Attribute::Kind::Unit) return attr.unitType == MFnUnitAttribute::kDistance;
  const dg::BuiltinAttributes& b = dg::builtins();
  const dg::Attribute* top = attr.root();
  return attr.kind == dg::Attribute::Kind::Numeric && (top == b.pnts || top == b.tweak);
}

bool isAngular(const dg::Attribute& attr) {
  return attr.kind == dg::Attribute::Kind::Unit && attr.unitType == MFnUnitAttribute::kAngle;
}

// Numeric compounds are named by child type plus child count: three float children give "float3",
// two short children give "long2". Other compounds give "TdataCompound". A generic attribute is
// named by its first accepted data type. A unit attribute that is neither distance nor angle gives
// "time".
std::string attributeTypeName(const dg::Attribute& attr) {
  using K = dg::Attribute::Kind;
  switch (attr.kind) {
    case K::Message:
      return "message";
    case K::Enum:
      return "enum";
    case K::Matrix:
      return "matrix";
    case K::Unit:
      return attr.unitType == MFnUnitAttribute::kDistance ? "doubleLinear"
             : attr.unitType == MFnUnitAttribute::kAngle  ? "doubleAngle"
                                                          : "time";
    case K::Compound:
      if (attr.isNumericCompound()) {
        const dg::Attribute& c = *attr.children[0];
        const char* base = c.numericType == MFnNumericData::kFloat ? "float"
                           : (c.numericType == MFnNumericData::kLong || c.numericType == MFnNumericData::kShort)
                               ? "long"
                               : "double";
        return std::string(base) + std::to_string(attr.children.size());
      }
      return "TdataCompound";
    case K::Typed:
    case K::Generic:
      switch (attr.kind == K::Typed ? attr.dataType : (attr.acceptedData.empty() ? MFnData::kInvalid : attr.acceptedData[0])) {
        case MFnData::kString: return "string";
        case MFnData::kDoubleArray: return "doubleArray";
        case MFnData::kIntArray: return "Int32Array";
        case MFnData::kPointArray: return "pointArray";
        case MFnData::kMesh: return "mesh";
        case MFnData::kMatrix: return "matrix";
        case MFnData::kStringArray: return "stringArray";
        default: return "generic";
      }
    case K::Numeric:
      switch (attr.numericType) {
        case MFnNumericData::kBoolean: return "bool";
        case MFnNumericData::kByte:
        case MFnNumericData::kChar: return "byte";
        case MFnNumericData::kShort: return "short";
        case MFnNumericData::kLong: return "long";
        case MFnNumericData::kFloat: return "float";
        default: return "double";
      }
  }
  return "unknown";
}

bool writePlugWords(const NamedPlug& plug, const std::string& type, const std::vector<std::string>& words,
                    std::string& error) {
  dg::Node& node = *plug.node;
  const dg::Attribute& attr = *plug.leaf();
  // A whole array is an array plug named without an element index; only the data route below
  // accepts one.
  const bool wholeArray = attr.array && plug.path.leafIndex() < 0;
  if (!dg::checkWritable(node, plug.path)) {
    error = "The attribute '" + plugName(node, plug.path) + "' is locked, connected or not writable";
    return false;
  }
  if (words.empty()) {
    error = "No value given for " + plugName(node, plug.path);
    return false;
  }
  dg::Value value;
  value.set = true;
  // Data attributes parse by the -type name, or else by the attribute's own type name. at counts
  // the words used so that leftover words can be rejected afterwards.
  if (attr.holdsData()) {
    const std::string kind = type.empty() ? attributeTypeName(attr) : type;
    std::shared_ptr<dg::DataImpl> data;
    MFnData::Type dataType = MFnData::kInvalid;
    std::size_t at = 0;
    // A string takes only its first word; any further words fail the leftover check.
    if (kind == "string") {
      data = std::make_shared<dg::StringData>(MString(words[0].c_str()));
      dataType = MFnData::kString;
      at = 1;
    } else if (kind == "doubleArray" || kind == "Int32Array") {
      std::size_t n = 0;
      std::vector<double> v;
      // The count comes first, then that many numbers: for ["3","1","2","4"], n is 3, the values
      // are read from index 1, and at ends at 4.
      if (!readCount(words, at, n, error) || !readNumbers(words, at, n, v, error)) return false;
      at += n;
      if (kind == "doubleArray") {
        MDoubleArray a;
        for (double d : v) a.append(d);
        data = std::make_shared<dg::DoubleArrayData>(a);
        dataType = MFnData::kDoubleArray;
      } else {
        MIntArray a;
        for (double d : v) {
          // The negated range test also rejects NaN.
          if (!(d >= -2147483648.0 && d <= 2147483647.0)) {
            error = "Value out of range for an Int32Array: " + mel::formatFloat(d);
            return false;
          }
          a.append(static_cast<int>(d));
        }
        data = std::make_shared<dg::IntArrayData>(a);
        dataType = MFnData::kIntArray;
      }
    } else if (kind == "pointArray") {
      std::size_t n = 0;
      std::vector<double> v;
      // Each point takes four words, x y z w, so two points need 1 + 8 words.
      if (!readCount(words, at, n, error) || !readNumbers(words, at, n * 4, v, error)) return false;
      at += n * 4;
      MPointArray a;
      for (std::size_t i = 0; i < n; ++i) a.append(MPoint(v[4 * i], v[4 * i + 1], v[4 * i + 2], v[4 * i + 3]));
      data = std::make_shared<dg::PointArrayData>(a);
      dataType = MFnData::kPointArray;
    } else if (kind == "matrix") {
      std::vector<double> v;
      // A matrix has no count: exactly 16 words, row by row, filling m[i/4][i%4].
      if (!readNumbers(words, 0, 16, v, error)) return false;
      at = 16;
      double m[4][4];
      for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = v[static_cast<std::size_t>(i)];
      data = std::make_shared<dg::MatrixData>(MMatrix(m));
      dataType = MFnData::kMatrix;
    } else if (kind == "mesh") {
      auto m = std::make_shared<mesh::Mesh>();
      // Scene files give the mesh as one quoted word: far cheaper for the interpreter than a word per number.
      if (words.size() == 1) {
        if (!meshFromText(words[0], *m, error)) {
          error += " (" + plugName(node, plug.path) + ")";
          return false;
        }
        at = 1;
      } else if (!meshFromWords(words, at, *m, error)) {
        return false;
      }
      auto meshData = std::make_shared<dg::MeshData>();
      meshData->setMesh(m);
      data = meshData;
      dataType = MFnData::kMesh;
    } else {
      error = "Unknown data type: " + kind;
      return false;
    }
    // Leftover words mean the value did not fit the type, e.g. two words given for a string.
    if (at != words.size()) {
      error = "Too many values for " + plugName(node, plug.path);
      return false;
    }
    // The -type name may differ from the attribute's own type, so the data that was built is
    // checked against what the attribute accepts.
    if (!attr.acceptsData(dataType)) {
      error = "The attribute '" + plugName(node, plug.path) + "' does not take " + kind + " data";
      return false;
    }
    value.data = data;
    // When the write fails, the comma expression sets the error and yields false.
    return bool(dg::writeValue(node, plug.path, value)) || (error = "Cannot set " + plugName(node, plug.path), false);
  }
  if (attr.isNumber() && !wholeArray) {
    if (words.size() != 1) {
      error = "Too many values for " + plugName(node, plug.path);
      return false;
    }
    double v = 0;
    if (!readNumber(attr, words[0], v, error)) return false;
    // Numbers outside -min/-max are clamped rather than rejected, and the limits are compared with
    // the number as typed, before toInternal scales it.
    if (attr.hasMin && v < attr.minValue) v = attr.minValue;
    if (attr.hasMax && v > attr.maxValue) v = attr.maxValue;
    value.number = toInternal(attr, v);
    return bool(dg::writeValue(node, plug.path, value)) || (error = "Cannot set " + plugName(node, plug.path), false);
  }
  if (attr.isCompound() && !wholeArray) {
    // A compound takes one value per child: float3, or a compound of numbers.
    if (words.size() != attr.children.size()) {
      error = plugName(node, plug.path) + " takes " + std::to_string(attr.children.size()) + " values";
      return false;
    }
    std::vector<double> values;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const dg::Attribute& child = *attr.children[i];
      double v = 0;
      // Every child is parsed into values before anything is written, so a bad word or a
      // non-number child leaves the plug unchanged.
      if (!child.isNumber()) {
        error = "Cannot set " + plugName(node, plug.path) + " from numbers";
        return false;
      }
      if (!readNumber(child, words[i], v, error)) return false;
      values.push_back(toInternal(child, v));
    }
    if (attr.isNumericCompound())
      return bool(dg::writeNumbers(node, plug.path, values.data(), static_cast<unsigned>(values.size()))) ||
             (error = "Cannot set " + plugName(node, plug.path), false);
    // Each child is reached by extending the plug's path one level, naming the child attribute
    // with no element index.
    for (std::size_t i = 0; i < values.size(); ++i) {
      dg::PlugPath childPath = plug.path;
      childPath.attr[childPath.depth] = attr.children[i].get();
      childPath.index[childPath.depth] = -1;
      ++childPath.depth;
      dg::Value cv;
      cv.set = true;
      cv.number = values[i];
      dg::writeValue(node, childPath, cv);
    }
    return true;
  }
  error = "Cannot set the whole array " + plugName(node, plug.path) + "; name an element";
  return false;
}

namespace {

// Scales to UI units first. Integral attributes then become MEL ints, truncated toward zero, so
// 2.7 gives 2.
mel::Value numberValue(const dg::Attribute& attr, double stored) {
  const double v = toUi(attr, stored);
  if (isIntegral(attr)) return mel::Value(static_cast<int>(v));
  return mel::Value(v);
}

// Flattens a value into out in attribute order, recursing into compounds. A missing child is
// passed to numberOf as null, so every leaf still adds exactly one number and a float3 always
// gives three.
void appendNumbers(const dg::Attribute& attr, const dg::PlugData* data, std::vector<double>& out) {
  if (attr.isCompound()) {
    for (std::size_t i = 0; i < attr.children.size(); ++i) {
      const dg::PlugData* c = data && i < data->children.size() ? &data->children[i] : nullptr;
      appendNumbers(*attr.children[i], c, out);
    }
    return;
  }
  out.push_back(toUi(attr, dg::numberOf(data, attr)));
}

}  // namespace

bool readPlugValue(const NamedPlug& plug, mel::Value& out, std::string& error) {
  dg::Node& node = *plug.node;
  const dg::Attribute& attr = *plug.leaf();
  const dg::PlugData* data = dg::evaluate(node, plug.path);
  const bool wholeArray = attr.array && plug.path.leafIndex() < 0;
  // Reads a whole array as one flat list, element after element: two float3 elements give six
  // numbers. An array with no data, or with no elements, gives an empty list before any type check
  // is made.
  if (wholeArray) {
    std::vector<double> numbers;
    if (data)
      for (const auto& [index, element] : data->elements) {
        if (!attr.isNumber() && !attr.isNumericCompound()) {
          error = "Cannot read the whole array " + plugName(node, plug.path);
          return false;
        }
        appendNumbers(attr, &element, numbers);
      }
    out = mel::Value(numbers);
    return true;
  }
  if (attr.kind == dg::Attribute::Kind::Message) {
    error = "Message attributes have no value: " + plugName(node, plug.path);
    return false;
  }
  if (attr.isNumber()) {
    out = numberValue(attr, dg::numberOf(data, attr));
    return true;
  }
  if (attr.isCompound()) {
    std::vector<double> numbers;
    appendNumbers(attr, data, numbers);
    out = mel::Value(numbers);
    return true;
  }
  // Data attributes fall back to the attribute's default. With no data at all, a string reads as
  // "" and anything else reads as an empty number list.
  const dg::DataImpl* d = dg::valueOrDefault(data, attr).data.get();
  if (!d) {
    out = attributeTypeName(attr) == "string" ? mel::Value(std::string()) : mel::Value(std::vector<double>());
    return true;
  }
  if (auto* s = dynamic_cast<const dg::StringData*>(d)) {
    out = mel::Value(std::string(s->value.asChar()));
  } else if (auto* da = dynamic_cast<const dg::DoubleArrayData*>(d)) {
    std::vector<double> v;
    for (unsigned i = 0; i < da->value.length(); ++i) v.push_back(da->value[i]);
    out = mel::Value(v);
  } else if (auto* ia = dynamic_cast<const dg::IntArrayData*>(d)) {
    std::vector<int> v;
    for (unsigned i = 0; i < ia->value.length(); ++i) v.push_back(ia->value[i]);
    out = mel::Value(v);
  } else if (auto* pa = dynamic_cast<const dg::PointArrayData*>(d)) {
    std::vector<double> v;
    // Point arrays read as x y z triples, without w.
    for (unsigned i = 0; i < pa->value.length(); ++i) {
      v.push_back(pa->value[i].x);
      v.push_back(pa->value[i].y);
      v.push_back(pa->value[i].z);
    }
    out = mel::Value(v);
  } else if (auto* m = dynamic_cast<const dg::MatrixData*>(d)) {
    std::vector<double> v;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) v.push_back(m->value(r, c));
    out = mel::Value(v);
  } else if (auto* nd = dynamic_cast<const dg::NumericData*>(d)) {
    // Other numeric data reads as its first three values.
    out = mel::Value(std::vector<double>(nd->values, nd->values + 3));
  } else {
    error = "Cannot show the " + attributeTypeName(attr) + " value of " + plugName(node, plug.path);
    return false;
  }
  return true;
}

namespace {

// Returns "" for an unset value so that scene files skip it. Each number formatted through word
// also clears allFinite when the number is not finite.
std::string valueWords(const NamedPlug& plug, const dg::PlugData& data, bool& allFinite) {
  auto word = [&allFinite](double v) {
    allFinite = allFinite && std::isfinite(v);
    return numberWord(v);
  };
  const dg::Attribute& attr = *plug.leaf();
  if (attr.isNumber()) {
    if (!data.value.set) return "";
    return word(toUi(attr, data.value.number));
  }
  // A numeric compound is written once any one child is set; unset children are filled in from
  // numberOf, so all of them always appear.
  if (attr.isNumericCompound()) {
    bool any = false;
    std::string out;
    for (std::size_t i = 0; i < attr.children.size(); ++i) {
      const dg::PlugData* c = i < data.children.size() ? &data.children[i] : nullptr;
      any = any || (c && c->value.set);
      out += (i ? " " : "") + word(toUi(*attr.children[i], dg::numberOf(c, *attr.children[i])));
    }
    return any ? out : "";
  }
  if (!data.value.set || !data.value.data) return "";
  const dg::DataImpl* d = data.value.data.get();
  if (auto* s = dynamic_cast<const dg::StringData*>(d)) return "-type \"string\" " + quote(s->value.asChar());
  std::string out;
  if (auto* da = dynamic_cast<const dg::DoubleArrayData*>(d)) {
    out = "-type \"doubleArray\" " + std::to_string(da->value.length());
    for (unsigned i = 0; i < da->value.length(); ++i) out += " " + word(da->value[i]);
  } else if (auto* ia = dynamic_cast<const dg::IntArrayData*>(d)) {
    out = "-type \"Int32Array\" " + std::to_string(ia->value.length());
    // Int array elements are written with to_string and do not pass through word.
    for (unsigned i = 0; i < ia->value.length(); ++i) out += " " + std::to_string(ia->value[i]);
  } else if (auto* pa = dynamic_cast<const dg::PointArrayData*>(d)) {
    out = "-type \"pointArray\" " + std::to_string(pa->value.length());
    for (unsigned i = 0; i < pa->value.length(); ++i)
      out += " " + word(pa->value[i].x) + " " + word(pa->value[i].y) + " " + word(pa->value[i].z) +
             " " + word(pa->value[i].w);
  } else if (auto* m = dynamic_cast<const dg::MatrixData*>(d)) {
    out = "-type \"matrix\"";
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) out += " " + word(m->value(r, c));
  } else if (auto* md = dynamic_cast<const dg::MeshData*>(d)) {
    // A mesh is written as one quoted word, and meshToWords updates allFinite itself. An
    // unrecognised data type gives "".
    if (!md->mesh()) return "";
    out = "-type \"mesh\" \"" + meshToWords(*md->mesh(), &allFinite) + "\"";
  }
  return out;
}

}  // namespace

// finite is only ever cleared, never set, so a caller can pass one flag across many plugs and
// learn whether any of them held a non-finite number.
std::string plugValueWords(const NamedPlug& plug, const dg::PlugData& data, bool* finite) {
  bool allFinite = true;
  std::string words = valueWords(plug, data, allFinite);
  if (finite) *finite = *finite && allFinite;
  return words;
}

}  // namespace loom::scenecmds
