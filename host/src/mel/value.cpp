/*
 * Holds MEL values and converts them between MEL types. A Value keeps an int or a float inline and
 * every other type in a heap-allocated variant, which copy construction and copy assignment
 * duplicate deeply. The as* conversions carry the coercion rules: a string reads as its leading
 * number, a vector as its magnitude, an array as its first element, and a scalar fills all three
 * vector components. strictNumber and numberError decide whether a whole text is a valid number
 * and explain why when it is not. Small helpers for command arguments and a call's location prefix
 * close the file.
 */
#include "mel/command_host.h"

#include "core/number_format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <variant>

namespace loom::mel {

// Holds one alternative for each heap-held type. The constructors set type_ to match the
// alternative they store, and held<T> and the *Ref accessors rely on that pairing: std::get throws
// if the two ever disagree.
struct Value::Heap {
    std::variant<std::string, Vector3, mel::Matrix, std::vector<int>, std::vector<double>, std::vector<std::string>,
                 std::vector<Vector3>>
        data;
};

namespace {

// Length of the number at the start of `text` (sign, digits, point, exponent), 0 when there is none.
std::size_t scanNumber(std::string_view text, bool& isInteger) {
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers but "."
    // and "+" alone return 0. Worked example: "-12.5e3x" passes the sign (i=1), reads "12" (i=3),
    // the point and "5" (i=5), then "e3" (i=7), and returns 7 with isInteger false.
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    // This is set before the zero-digit check, so a caller reading it after a 0 result sees true
    // unless a point was passed.
    isInteger = true;
    if (i < n && text[i] == '.') {
        isInteger = false;
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0) return 0;
    // The exponent is taken only when it has at least one digit: "2e" scans as length 1 and stays
    // an integer, while "2e+3" scans as 4.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++expDigits;
        if (expDigits > 0) {
            isInteger = false;
            i = j;
        }
    }
    return i;
}

// MEL's reading of a string as a number: the leading number, 0 when there is none.
double leadingNumber(std::string_view text) {
    // Leading whitespace is skipped and trailing text ignored, so "  3.5abc" gives 3.5 and "abc"
    // gives 0. Hex is not read here: "0x1F" stops at the x and gives 0.
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    text.remove_prefix(start);
    bool isInteger = false;
    const std::size_t len = scanNumber(text, isInteger);
    if (len == 0) return 0.0;
    // The scanned part is copied into a std::string because strtod needs a terminated string and a
    // string_view is not terminated.
    return std::strtod(std::string(text.substr(0, len)).c_str(), nullptr);
}

// The value is truncated toward zero (2.9 gives 2, -2.9 gives -2). NaN gives 0, and values beyond
// the int range saturate, so 3e9 gives INT_MAX instead of reaching an undefined cast.
int truncateToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// This is the number a vector stands for in numeric contexts: <3,4,0> gives 5.
double magnitude(const Vector3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

std::string vectorText(const Vector3& v) {
    return formatFloat(v[0]) + " " + formatFloat(v[1]) + " " + formatFloat(v[2]);
}

// Whitespace, commas and angle brackets are skipped before each component, so "<<1, 2, 3>>" and "1
// 2 3" read alike. Reading stops at the first gap with no number, and the remaining components
// stay 0: "1 2 x" gives <1,2,0>.
Vector3 vectorFromText(std::string_view text) {
    Vector3 v{0.0, 0.0, 0.0};
    std::size_t i = 0;
    for (int k = 0; k < 3; ++k) {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ',' ||
                                   text[i] == '<' || text[i] == '>'))
            ++i;
        bool isInteger = false;
        const std::size_t len = scanNumber(text.substr(i), isInteger);
        if (len == 0) break;
        v[std::size_t(k)] = std::strtod(std::string(text.substr(i, len)).c_str(), nullptr);
        i += len;
    }
    return v;
}

// Rows are separated by "; " and columns by single spaces, so a 2x2 matrix prints as "a b; c d".
std::string matrixText(const mel::Matrix& m) {
    std::string out;
    for (int r = 0; r < m.rows; ++r) {
        if (r) out += "; ";
        for (int c = 0; c < m.cols; ++c) {
            if (c) out += ' ';
            out += formatFloat(m.at(r, c));
        }
    }
    return out;
}

}  // namespace

// Accepts the whole text or nothing, with no surrounding spaces allowed. Hex takes an optional
// sign and is always an integer: "-0x10" gives -16. "0x" alone is too short for the hex path, and
// as decimal it scans only "0", so it fails.
bool strictNumber(std::string_view text, double& value, bool& isInteger) {
    if (text.empty()) return false;
    std::string_view body = text;
    bool negative = false;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        unsigned long long acc = 0;
        for (std::size_t i = 2; i < body.size(); ++i) {
            const char c = body[i];
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
            acc = acc * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
            // The limit is checked after each digit, so the accumulator never overflows.
            // "0x100000000" is refused.
            if (acc > 0xFFFFFFFFull) return false;
        }
        isInteger = true;
        value = negative ? -double(acc) : double(acc);
        return true;
    }
    // The sign was already removed from body, so a second sign here ("+-3", "--3") is refused. The
    // scan below runs on the full text, sign included.
    if (body.empty() || body[0] == '+' || body[0] == '-') return false;
    const std::size_t len = scanNumber(text, isInteger);
    // Trailing characters are refused: "12abc" scans to 2 of 5 characters and fails.
    if (len != text.size()) return false;
    value = std::strtod(std::string(text).c_str(), nullptr);
    // An exponent too large for a double, such as "1e999", makes strtod return infinity, which is
    // refused here.
    return std::isfinite(value);
}

// Returns an empty string when the text is a valid number, otherwise a message. The checks run in
// order: NaN and infinity names first, then text shaped like a number that strictNumber still
// refused (for example "1e999" is "out of range"), and "not a number" for everything else.
std::string numberError(std::string_view text) {
    double v = 0.0;
    bool isInteger = false;
    if (strictNumber(text, v, isInteger)) return {};
    std::string lower;
    for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
    // One sign is dropped so that "-inf" and "+NaN" match the names below.
    if (!lower.empty() && (lower[0] == '+' || lower[0] == '-')) lower.erase(0, 1);
    if (lower == "nan" || lower == "inf" || lower == "infinity")
        return "\"" + std::string(text) + "\" is not a finite number";
    bool prefixInteger = false;
    // The emptiness check is needed because an empty text scans to length 0, which equals its
    // size. Without it, "" would be reported as out of range rather than as not a number.
    if (scanNumber(text, prefixInteger) == text.size() && !text.empty())
        return "\"" + std::string(text) + "\" is out of range";
    return "\"" + std::string(text) + "\" is not a number";
}

std::string formatFloat(double value) { return loom::formatDouble(value); }

// --- Value -------------------------------------------------------------------------------------------

template <typename T>
const T& Value::held() const {
    // Requires heap_ to be non-null and to hold T; std::get throws bad_variant_access otherwise.
    return std::get<T>(heap_->data);
}

Value::Value() = default;
Value::Value(int v) : type_(Type::Int), int_(v) {}
// MEL has no boolean type, so true and false are stored as the Int values 1 and 0.
Value::Value(bool v) : type_(Type::Int), int_(v ? 1 : 0) {}
Value::Value(double v) : type_(Type::Float), float_(v) {}
Value::Value(std::string v) : type_(Type::String), heap_(new Heap{std::move(v)}) {}
// Delegating to the string constructor matters: a string literal would otherwise convert to bool,
// a standard conversion, before reaching std::string.
Value::Value(const char* v) : Value(std::string(v)) {}
Value::Value(const Vector3& v) : type_(Type::Vector), heap_(new Heap{v}) {}
Value::Value(mel::Matrix v) : type_(Type::Matrix), heap_(new Heap{std::move(v)}) {}
Value::Value(std::vector<int> v) : type_(Type::IntArray), heap_(new Heap{std::move(v)}) {}
Value::Value(std::vector<double> v) : type_(Type::FloatArray), heap_(new Heap{std::move(v)}) {}
Value::Value(std::vector<std::string> v) : type_(Type::StringArray), heap_(new Heap{std::move(v)}) {}
Value::Value(std::vector<Vector3> v) : type_(Type::VectorArray), heap_(new Heap{std::move(v)}) {}

// The heap is copied so that two Values never share storage. int_ and float_ are copied whatever
// the type.
Value::Value(const Value& o)
    : type_(o.type_), int_(o.int_), float_(o.float_), heap_(o.heap_ ? new Heap(*o.heap_) : nullptr) {}
Value::Value(Value&& o) noexcept = default;
// The self-assignment guard matters because the reset below would destroy the very heap being
// copied from.
Value& Value::operator=(const Value& o) {
    if (this == &o) return *this;
    type_ = o.type_;
    int_ = o.int_;
    float_ = o.float_;
    if (!o.heap_) {
        heap_.reset();
    } else if (heap_ && heap_->data.index() == o.heap_->data.index()) {
        heap_->data = o.heap_->data;  // reuses the buffers already held
    } else {
        heap_.reset(new Heap(*o.heap_));
    }
    return *this;
}
Value& Value::operator=(Value&& o) noexcept = default;
Value::~Value() = default;

// Gives the value a fresh declaration of each type starts with: 0, 0.0, "", <0,0,0>, a default
// Matrix, or an empty array.
Value Value::zeroOf(Type type) {
    switch (type) {
    case Type::None: return Value();
    case Type::Int: return Value(0);
    case Type::Float: return Value(0.0);
    case Type::String: return Value(std::string());
    case Type::Vector: return Value(Vector3{0.0, 0.0, 0.0});
    case Type::Matrix: return Value(mel::Matrix());
    case Type::IntArray: return Value(std::vector<int>());
    case Type::FloatArray: return Value(std::vector<double>());
    case Type::StringArray: return Value(std::vector<std::string>());
    case Type::VectorArray: return Value(std::vector<Vector3>());
    }
    return Value();
}

bool Value::isArray() const {
    return type_ == Type::IntArray || type_ == Type::FloatArray || type_ == Type::StringArray ||
           type_ == Type::VectorArray;
}

// Arrays report their element count and None reports 0. Every other type, Matrix included, counts
// as 1.
std::size_t Value::size() const {
    switch (type_) {
    case Type::None: return 0;
    case Type::IntArray: return intsRef().size();
    case Type::FloatArray: return floatsRef().size();
    case Type::StringArray: return stringsRef().size();
    case Type::VectorArray: return vectorsRef().size();
    default: return 1;
    }
}

// Worked examples: the string "abc" gives 0, the vector <3,4,0> gives 5, and an empty array gives
// 0. Matrix and None fall to the default and give 0.
double Value::asFloat() const {
    switch (type_) {
    case Type::Int: return int_;
    case Type::Float: return float_;
    case Type::String: return leadingNumber(held<std::string>());
    case Type::Vector: return magnitude(held<Vector3>());
    case Type::IntArray: return intsRef().empty() ? 0.0 : intsRef()[0];
    case Type::FloatArray: return floatsRef().empty() ? 0.0 : floatsRef()[0];
    case Type::StringArray: return stringsRef().empty() ? 0.0 : leadingNumber(stringsRef()[0]);
    case Type::VectorArray: return vectorsRef().empty() ? 0.0 : magnitude(vectorsRef()[0]);
    default: return 0.0;
    }
}

// An Int is returned exactly; anything else is truncated from asFloat. So "7.9" gives 7 and "1e10"
// saturates to INT_MAX.
int Value::asInt() const {
    if (type_ == Type::Int) return int_;
    return truncateToInt(asFloat());
}

// An array gives the text of its first element, or an empty string when it is empty; None also
// gives an empty string.
std::string Value::asString() const {
    switch (type_) {
    case Type::Int: return std::to_string(int_);
    case Type::Float: return formatFloat(float_);
    case Type::String: return held<std::string>();
    case Type::Vector: return vectorText(held<Vector3>());
    case Type::Matrix: return matrixText(held<mel::Matrix>());
    case Type::IntArray: return intsRef().empty() ? std::string() : std::to_string(intsRef()[0]);
    case Type::FloatArray: return floatsRef().empty() ? std::string() : formatFloat(floatsRef()[0]);
    case Type::StringArray: return stringsRef().empty() ? std::string() : stringsRef()[0];
    case Type::VectorArray: return vectorsRef().empty() ? std::string() : vectorText(vectorsRef()[0]);
    default: return {};
    }
}

// A scalar fills all three components, so 2 gives <2,2,2>. Int, Float and String arrays and Matrix
// give the zero vector.
Vector3 Value::asVector() const {
    switch (type_) {
    case Type::Int:
    case Type::Float: {
        const double f = asFloat();
        return {f, f, f};
    }
    case Type::String: return vectorFromText(held<std::string>());
    case Type::Vector: return held<Vector3>();
    case Type::VectorArray: return vectorsRef().empty() ? Vector3{0, 0, 0} : vectorsRef()[0];
    default: return {0.0, 0.0, 0.0};
    }
}

// There is no conversion into a matrix: every other type gives a default Matrix.
mel::Matrix Value::asMatrix() const {
    if (type_ == Type::Matrix) return held<mel::Matrix>();
    return mel::Matrix();
}

// Array elements convert by the scalar rules above, but every scalar type yields an empty array,
// not a one-element array. So converting Int 5 to int[] gives [].
std::vector<int> Value::asIntArray() const {
    std::vector<int> out;
    switch (type_) {
    case Type::IntArray: return intsRef();
    case Type::FloatArray:
        for (double f : floatsRef()) out.push_back(truncateToInt(f));
        break;
    case Type::StringArray:
        for (const auto& s : stringsRef()) out.push_back(truncateToInt(leadingNumber(s)));
        break;
    case Type::VectorArray:
        for (const auto& v : vectorsRef()) out.push_back(truncateToInt(magnitude(v)));
        break;
    default: break;
    }
    return out;
}

// Follows the same rules as asIntArray, without truncation; a scalar again gives an empty array.
std::vector<double> Value::asFloatArray() const {
    std::vector<double> out;
    switch (type_) {
    case Type::IntArray:
        for (int i : intsRef()) out.push_back(i);
        break;
    case Type::FloatArray: return floatsRef();
    case Type::StringArray:
        for (const auto& s : stringsRef()) out.push_back(leadingNumber(s));
        break;
    case Type::VectorArray:
        for (const auto& v : vectorsRef()) out.push_back(magnitude(v));
        break;
    default: break;
    }
    return out;
}

// Each element is formatted as the matching asString would format it; a scalar gives an empty
// array.
std::vector<std::string> Value::asStringArray() const {
    std::vector<std::string> out;
    switch (type_) {
    case Type::IntArray:
        for (int i : intsRef()) out.push_back(std::to_string(i));
        break;
    case Type::FloatArray:
        for (double f : floatsRef()) out.push_back(formatFloat(f));
        break;
    case Type::StringArray: return stringsRef();
    case Type::VectorArray:
        for (const auto& v : vectorsRef()) out.push_back(vectorText(v));
        break;
    default: break;
    }
    return out;
}

// Numeric elements fill all three components and strings are parsed as vectors; a scalar gives an
// empty array.
std::vector<Vector3> Value::asVectorArray() const {
    std::vector<Vector3> out;
    switch (type_) {
    case Type::IntArray:
        for (int i : intsRef()) out.push_back({double(i), double(i), double(i)});
        break;
    case Type::FloatArray:
        for (double f : floatsRef()) out.push_back({f, f, f});
        break;
    case Type::StringArray:
        for (const auto& s : stringsRef()) out.push_back(vectorFromText(s));
        break;
    case Type::VectorArray: return vectorsRef();
    default: break;
    }
    return out;
}

// A value already of the target type is copied unchanged. Every other target is built from the
// matching as* conversion, so the empty-array and zero results described above carry through.
Value Value::convertedTo(Type type) const {
    if (type == type_) return *this;
    switch (type) {
    case Type::None: return Value();
    case Type::Int: return Value(asInt());
    case Type::Float: return Value(asFloat());
    case Type::String: return Value(asString());
    case Type::Vector: return Value(asVector());
    case Type::Matrix: return Value(asMatrix());
    case Type::IntArray: return Value(asIntArray());
    case Type::FloatArray: return Value(asFloatArray());
    case Type::StringArray: return Value(asStringArray());
    case Type::VectorArray: return Value(asVectorArray());
    }
    return Value();
}

// These accessors, and the non-const ones below, require the value to be of the matching type with
// its heap present.
const std::string& Value::stringRef() const { return held<std::string>(); }
const std::vector<int>& Value::intsRef() const { return held<std::vector<int>>(); }
const std::vector<double>& Value::floatsRef() const { return held<std::vector<double>>(); }
const std::vector<std::string>& Value::stringsRef() const { return held<std::vector<std::string>>(); }
const std::vector<Vector3>& Value::vectorsRef() const { return held<std::vector<Vector3>>(); }
const mel::Matrix& Value::matrixRef() const { return held<mel::Matrix>(); }
std::string& Value::stringRef() { return std::get<std::string>(heap_->data); }
std::vector<int>& Value::intsRef() { return std::get<std::vector<int>>(heap_->data); }
std::vector<double>& Value::floatsRef() { return std::get<std::vector<double>>(heap_->data); }
std::vector<std::string>& Value::stringsRef() { return std::get<std::vector<std::string>>(heap_->data); }
std::vector<Vector3>& Value::vectorsRef() { return std::get<std::vector<Vector3>>(heap_->data); }
mel::Matrix& Value::matrixRef() { return std::get<mel::Matrix>(heap_->data); }

// Types must match exactly, so Int 1 does not equal Float 1.0. Floats compare with ==, so NaN
// never equals itself. The heap types compare their variant contents and assume both heaps are
// present.
bool Value::operator==(const Value& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
    case Type::None: return true;
    case Type::Int: return int_ == o.int_;
    case Type::Float: return float_ == o.float_;
    default: return heap_->data == o.heap_->data;
    }
}

// An enum value outside the listed cases gives "none".
const char* Value::typeName(Type type) {
    switch (type) {
    case Type::None: return "none";
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::String: return "string";
    case Type::Vector: return "vector";
    case Type::Matrix: return "matrix";
    case Type::IntArray: return "int[]";
    case Type::FloatArray: return "float[]";
    case Type::StringArray: return "string[]";
    case Type::VectorArray: return "vector[]";
    }
    return "none";
}

// This is the inverse of arrayType. Types that are not arrays give None.
Value::Type Value::elementType(Type arrayType) {
    switch (arrayType) {
    case Type::IntArray: return Type::Int;
    case Type::FloatArray: return Type::Float;
    case Type::StringArray: return Type::String;
    case Type::VectorArray: return Type::Vector;
    default: return Type::None;
    }
}

// Matrix, None and the array types have no array form and give None.
Value::Type Value::arrayType(Type elementType) {
    switch (elementType) {
    case Type::Int: return Type::IntArray;
    case Type::Float: return Type::FloatArray;
    case Type::String: return Type::StringArray;
    case Type::Vector: return Type::VectorArray;
    default: return Type::None;
    }
}

// --- CommandArg and CallContext ----------------------------------------------------------------------

CommandArg CommandArg::makeFlag(std::string name) {
    CommandArg arg;
    arg.kind = Kind::Flag;
    arg.flag = std::move(name);
    return arg;
}

// Keeps the text as written beside the evaluated value.
CommandArg CommandArg::makeValue(mel::Value v, std::string written) {
    CommandArg arg;
    arg.kind = Kind::Value;
    arg.value = std::move(v);
    arg.text = std::move(written);
    return arg;
}

std::string CallContext::location() const {
    if (!sourceName.empty()) return "file: " + sourceName + " line " + std::to_string(line) + ": ";
    if (line <= 0) return {};
    return "line " + std::to_string(line) + ": ";
}

}  // namespace loom::mel
