/*
 * Implements MEL's binary and unary operators, truth tests and conversion on assignment, reporting
 * any failure as false plus a message. applyBinary picks one path by operand type, tried in order:
 * arrays and empty values are refused, then strings concatenate or compare as text, then matrices,
 * then vectors, then plain numbers once strings spelling nan or infinity are refused.
 * convertForType and assignConverted share refusesAsNumber and the rule that arrays, matrices and
 * scalars never convert into one another.
 */
#include "mel/operators.h"

#include <cctype>
#include <cmath>

namespace loom::mel {

namespace {

bool isVectorish(const Value& v) { return v.type() == Value::Type::Vector; }

// Operator text for error messages. Operators not listed here, such as Not, show as "?".
const char* opText(Op op) {
    switch (op) {
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Mod: return "%";
    case Op::Cross: return "^";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::Eq: return "==";
    case Op::Ne: return "!=";
    default: return "?";
    }
}

// Turns a three-way comparison (negative, zero or positive) into a boolean Value. It returns
// false, and leaves `out` unchanged, for any operator that is not a comparison.
bool compareResult(Op op, int cmp, Value& out) {
    switch (op) {
    case Op::Lt: out = Value(cmp < 0); return true;
    case Op::Le: out = Value(cmp <= 0); return true;
    case Op::Gt: out = Value(cmp > 0); return true;
    case Op::Ge: out = Value(cmp >= 0); return true;
    case Op::Eq: out = Value(cmp == 0); return true;
    case Op::Ne: out = Value(cmp != 0); return true;
    default: return false;
    }
}

// This relies on Lt through Ne being contiguous in the Op enum.
bool isComparison(Op op) { return op >= Op::Lt && op <= Op::Ne; }

// "nan", "inf" and "infinity" (any case, signed or not) would read as numbers to strtod; MEL text never
// means them as numbers, so using one as a number is an error rather than a silent NaN or 0.
bool refusesAsNumber(const Value& v, std::string& error) {
    if (v.type() != Value::Type::String) return false;
    std::string word;
    // All whitespace is dropped, even inside the word, and the text is lowercased, then one sign
    // is removed. So " -INF " is refused.
    for (char c : v.stringRef())
        if (!std::isspace(static_cast<unsigned char>(c))) word += char(std::tolower(static_cast<unsigned char>(c)));
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.erase(0, 1);
    if (word != "nan" && word != "inf" && word != "infinity") return false;
    error = "\"" + v.stringRef() + "\" is not a finite number";
    return true;
}

bool vectorBinary(Op op, const Value& a, const Value& b, Value& out, std::string& error) {
    // A vector operand may meet a scalar here, and asVector turns that scalar into a Vector3 for
    // the component-wise work.
    const Vector3 x = a.asVector();
    const Vector3 y = b.asVector();
    switch (op) {
    case Op::Add: out = Value(Vector3{x[0] + y[0], x[1] + y[1], x[2] + y[2]}); return true;
    case Op::Sub: out = Value(Vector3{x[0] - y[0], x[1] - y[1], x[2] - y[2]}); return true;
    case Op::Mul:
        // Two vectors multiply to their dot product as a float: <<1,2,3>> * <<4,5,6>> is 4 + 10 +
        // 18 = 32. A vector and a scalar multiply component by component.
        if (isVectorish(a) && isVectorish(b)) {
            out = Value(x[0] * y[0] + x[1] * y[1] + x[2] * y[2]);
        } else {
            out = Value(Vector3{x[0] * y[0], x[1] * y[1], x[2] * y[2]});
        }
        return true;
    case Op::Div:
        // Any zero component in the divisor refuses the whole division, even if other components
        // are non-zero.
        if (y[0] == 0.0 || y[1] == 0.0 || y[2] == 0.0) {
            error = "Divide by zero";
            return false;
        }
        out = Value(Vector3{x[0] / y[0], x[1] / y[1], x[2] / y[2]});
        return true;
    case Op::Cross:
        // Right-handed cross product: <<1,0,0>> ^ <<0,1,0>> gives <<0,0,1>>.
        out = Value(Vector3{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]});
        return true;
    // Vectors support only equality and inequality. Ordering comparisons fall to the error below.
    case Op::Eq:
    case Op::Ne: return compareResult(op, x == y ? 0 : 1, out);
    default:
        error = std::string("The ") + opText(op) + " operator does not apply to vectors";
        return false;
    }
}

bool matrixBinary(Op op, const Value& a, const Value& b, Value& out, std::string& error) {
    if (a.type() == Value::Type::Matrix && b.type() == Value::Type::Matrix) {
        const Matrix& x = a.matrixRef();
        const Matrix& y = b.matrixRef();
        if (op == Op::Eq || op == Op::Ne) return compareResult(op, x == y ? 0 : 1, out);
        if (op == Op::Mul) {
            // The left matrix's column count must equal the right's row count. A 2×3 times a 3×4
            // gives a 2×4, and each cell is the sum of three products.
            if (x.cols != y.rows) {
                error = "Matrix sizes do not match for *";
                return false;
            }
            Matrix m(x.rows, y.cols);
            for (int r = 0; r < x.rows; ++r)
                for (int c = 0; c < y.cols; ++c)
                    for (int k = 0; k < x.cols; ++k) m.at(r, c) += x.at(r, k) * y.at(k, c);
            out = Value(std::move(m));
            return true;
        }
        // Addition and subtraction require identical shapes and work cell by cell. Any other
        // operator between two matrices (such as <) falls through to the final error.
        if (op == Op::Add || op == Op::Sub) {
            if (x.rows != y.rows || x.cols != y.cols) {
                error = std::string("Matrix sizes do not match for ") + opText(op);
                return false;
            }
            Matrix m = x;
            for (std::size_t i = 0; i < m.cells.size(); ++i)
                m.cells[i] = op == Op::Add ? x.cells[i] + y.cells[i] : x.cells[i] - y.cells[i];
            out = Value(std::move(m));
            return true;
        }
    } else if ((op == Op::Mul || op == Op::Div) && (a.isNumeric() || b.isNumeric())) {
        const bool matrixFirst = a.type() == Value::Type::Matrix;
        const double s = matrixFirst ? b.asFloat() : a.asFloat();
        // A scalar may multiply a matrix from either side, but only a matrix may be divided by a
        // scalar. Both 2 / M and M / 0 are refused.
        if (op == Op::Div && (!matrixFirst || s == 0.0)) {
            error = matrixFirst ? "Divide by zero" : "A number cannot be divided by a matrix";
            return false;
        }
        Matrix m = matrixFirst ? a.matrixRef() : b.matrixRef();
        for (double& c : m.cells) c = op == Op::Mul ? c * s : c / s;
        out = Value(std::move(m));
        return true;
    }
    error = std::string("The ") + opText(op) + " operator does not apply to these matrix operands";
    return false;
}

bool numericBinary(Op op, const Value& a, const Value& b, Value& out, std::string& error) {
    if (a.type() == Value::Type::Int && b.type() == Value::Type::Int) {
        // Both int operands are widened to long long before the operation, and the result is cast
        // back to int. Division and remainder truncate toward zero, so 7 / 2 is 3 and -7 % 2 is
        // -1.
        const long long x = a.asInt();
        const long long y = b.asInt();
        switch (op) {
        case Op::Add: out = Value(int(x + y)); return true;
        case Op::Sub: out = Value(int(x - y)); return true;
        case Op::Mul: out = Value(int(x * y)); return true;
        case Op::Div:
        case Op::Mod:
            if (y == 0) {
                error = "Divide by zero";
                return false;
            }
            out = Value(int(op == Op::Div ? x / y : x % y));
            return true;
        default: return compareResult(op, x < y ? -1 : x > y ? 1 : 0, out);
        }
    }
    const double x = a.asFloat();
    const double y = b.asFloat();
    switch (op) {
    case Op::Add: out = Value(x + y); return true;
    case Op::Sub: out = Value(x - y); return true;
    case Op::Mul: out = Value(x * y); return true;
    case Op::Div:
    case Op::Mod:
        if (y == 0.0) {
            error = "Divide by zero";
            return false;
        }
        // fmod keeps the sign of the dividend, so -7.5 % 2 is -1.5.
        out = Value(op == Op::Div ? x / y : std::fmod(x, y));
        return true;
    default: return compareResult(op, x < y ? -1 : x > y ? 1 : 0, out);
    }
}

}  // namespace

bool applyBinary(Op op, const Value& a, const Value& b, Value& out, std::string& error) {
    // Arrays and empty values are refused before anything else. The message names the left
    // operand's type when it is the offending one.
    if (a.isArray() || b.isArray() || a.isNone() || b.isNone()) {
        error = std::string("The ") + opText(op) + " operator does not apply to " +
                Value::typeName((a.isArray() || a.isNone()) ? a.type() : b.type()) + " values";
        return false;
    }
    const bool aString = a.type() == Value::Type::String;
    const bool bString = b.type() == Value::Type::String;
    if (op == Op::Add && (aString || bString)) {
        // Either side being a string makes '+' a concatenation of both operands' text: "a" + 1
        // gives "a1".
        std::string s = a.asString();
        s += b.asString();
        out = Value(std::move(s));
        return true;
    }
    if (isComparison(op) && (aString || bString)) {
        // Text comparison is by character order, so "10" < "9" is true even though both look like
        // numbers.
        const int cmp = a.asString().compare(b.asString());
        return compareResult(op, cmp, out);
    }
    // Matrices are checked before vectors, so a matrix paired with a vector goes down the matrix
    // path.
    if (a.type() == Value::Type::Matrix || b.type() == Value::Type::Matrix) return matrixBinary(op, a, b, out, error);
    if (isVectorish(a) || isVectorish(b)) return vectorBinary(op, a, b, out, error);
    if (op == Op::Cross) {
        error = "The ^ operator applies to vectors only";
        return false;
    }
    // A string that spells nan or infinity is refused here, before numericBinary reads the
    // operands as numbers.
    if (refusesAsNumber(a, error) || refusesAsNumber(b, error)) return false;
    return numericBinary(op, a, b, out, error);
}

bool applyUnary(Op op, const Value& a, Value& out, std::string& error) {
    // Any operator other than Not is treated as unary minus.
    if (op == Op::Not) {
        out = Value(!isTrue(a));
        return true;
    }
    switch (a.type()) {
    // Negation is done in long long, then cast back to int.
    case Value::Type::Int: out = Value(int(-static_cast<long long>(a.asInt()))); return true;
    case Value::Type::Float: out = Value(-a.asFloat()); return true;
    // A string is negated as its float reading, so "-3" negated gives 3.0.
    case Value::Type::String: out = Value(-a.asFloat()); return true;
    case Value::Type::Vector: {
        const Vector3 v = a.asVector();
        out = Value(Vector3{-v[0], -v[1], -v[2]});
        return true;
    }
    case Value::Type::Matrix: {
        Matrix m = a.matrixRef();
        for (double& c : m.cells) c = -c;
        out = Value(std::move(m));
        return true;
    }
    default: error = std::string("Unary minus does not apply to ") + Value::typeName(a.type()) + " values"; return false;
    }
}

bool isTrue(const Value& v) {
    switch (v.type()) {
    case Value::Type::Int: return v.asInt() != 0;
    case Value::Type::Float:
    // A string is true when its float reading is non-zero.
    case Value::Type::String: return v.asFloat() != 0.0;
    case Value::Type::Vector: {
        const Vector3 x = v.asVector();
        return x[0] != 0.0 || x[1] != 0.0 || x[2] != 0.0;
    }
    case Value::Type::None: return false;
    // Other types, arrays and matrices among them, are true when they have elements.
    default: return v.size() > 0;
    }
}

bool convertForType(const Value& v, Value::Type type, Value& out, std::string& error) {
    // A target type of None means the slot is untyped, and the value passes through as it is.
    if (type == Value::Type::None || v.type() == type) {
        out = v;
        return true;
    }
    // A command that answers nothing gives the zero value: an empty array, an empty string, 0.
    if (v.isNone()) {
        out = Value::zeroOf(type);
        return true;
    }
    // The value and the target must agree on being an array and on being a matrix. For example, a
    // float array cannot go into a float, and a matrix cannot go into a float array.
    const bool targetArray = Value::elementType(type) != Value::Type::None;
    if (targetArray != v.isArray() || (type == Value::Type::Matrix) != (v.type() == Value::Type::Matrix)) {
        error = std::string("Cannot convert data of type ") + Value::typeName(v.type()) + " to type " +
                Value::typeName(type);
        return false;
    }
    const bool toNumber = type == Value::Type::Int || type == Value::Type::Float || type == Value::Type::Vector;
    // Only conversions to int, float or vector check for nan and infinity spellings. Conversion to
    // string takes such text as it is.
    if (toNumber && refusesAsNumber(v, error)) return false;
    out = v.convertedTo(type);
    return true;
}

bool assignConverted(Value& target, Value v, std::string& error) {
    const Value::Type type = target.type();
    // An untyped variable, or one whose type already matches, takes the value directly. Empty is
    // refused here because an untyped target has no zero value to fall back on.
    if (type == Value::Type::None || type == v.type()) {
        if (v.isNone()) {
            error = "The value assigned is empty: the command or procedure returns nothing";
            return false;
        }
        target = std::move(v);
        return true;
    }
    Value converted;
    // A typed variable goes through convertForType, which turns an empty value into that type's
    // zero value.
    if (!convertForType(v, type, converted, error)) return false;
    target = std::move(converted);
    return true;
}

}  // namespace loom::mel
