// Built-in procedures on numbers and vectors. Angles are in radians except for the *d forms (sind...),
// as in MEL.

#include "mel/evaluator.h"

#include <cmath>
#include <cstdint>

namespace loom::mel {

namespace {

constexpr double kPi = 3.14159265358979323846;

// asFloat converts any numeric argument, so ints are accepted wherever a number is read.
double num(const BuiltinCall& c, std::size_t i) { return c.args[i].asFloat(); }

// Vectors, numbers and strings pass the check and are converted by asVector. Any other type raises
// an error naming the calling built-in.
Vector3 vec(BuiltinCall& c, std::size_t i, const char* who) {
    const Value& v = c.args[i];
    if (v.type() != Value::Type::Vector && !v.isNumeric() && v.type() != Value::Type::String)
        c.evaluator.raise(std::string(who) + ": expected a vector");
    return v.asVector();
}

// Wraps a double-to-double function. The result is always built from a double, even for an int
// argument, so floor(3) gives a float.
template <double (*F)(double)>
void unary(BuiltinCall& c) {
    c.result = Value(F(num(c, 0)));
}

// The forward *d forms turn degrees into radians before the call, and the inverse forms turn the
// result back: asind(1) gives 90.
double sinDeg(double a) { return std::sin(a * kPi / 180.0); }
double cosDeg(double a) { return std::cos(a * kPi / 180.0); }
double tanDeg(double a) { return std::tan(a * kPi / 180.0); }
double asinDeg(double a) { return std::asin(a) * 180.0 / kPi; }
double acosDeg(double a) { return std::acos(a) * 180.0 / kPi; }
double atanDeg(double a) { return std::atan(a) * 180.0 / kPi; }
double degToRad(double a) { return a * kPi / 180.0; }
double radToDeg(double a) { return a * 180.0 / kPi; }
double floorD(double a) { return std::floor(a); }
double ceilD(double a) { return std::ceil(a); }
double truncD(double a) { return std::trunc(a); }
double sinD(double a) { return std::sin(a); }
double cosD(double a) { return std::cos(a); }
double tanD(double a) { return std::tan(a); }
double asinD(double a) { return std::asin(a); }
double acosD(double a) { return std::acos(a); }
double atanD(double a) { return std::atan(a); }
double expD(double a) { return std::exp(a); }
double logD(double a) { return std::log(a); }
double log10D(double a) { return std::log10(a); }
// Both comparisons fail for NaN, so sign(NaN) gives 0.
double signD(double a) { return a > 0 ? 1.0 : a < 0 ? -1.0 : 0.0; }

void absBuiltin(BuiltinCall& c) {
    const Value& v = c.args[0];
    if (v.type() == Value::Type::Int) {
        // As negation does, the smallest int wraps to itself rather than overflowing.
        const long long x = v.asInt();
        // The negation is done in long long and wrapped through 32 bits. For -2147483648, -x is
        // 2147483648, which fits uint32 and converts back to -2147483648.
        c.result = Value(static_cast<int>(static_cast<std::uint32_t>(x < 0 ? -x : x)));
    } else if (v.type() == Value::Type::Vector) {
        const Vector3 x = v.asVector();
        c.result = Value(Vector3{std::fabs(x[0]), std::fabs(x[1]), std::fabs(x[2])});
    } else {
        c.result = Value(std::fabs(v.asFloat()));
    }
}

// min and max keep ints as ints when both arguments are ints.
template <bool Max>
void minMax(BuiltinCall& c) {
    const Value& a = c.args[0];
    const Value& b = c.args[1];
    // A mixed pair compares as floats: max(2, 3.5) gives 3.5, while max(2, 3) stays the int 3.
    if (a.type() == Value::Type::Int && b.type() == Value::Type::Int) {
        c.result = Value(Max ? std::max(a.asInt(), b.asInt()) : std::min(a.asInt(), b.asInt()));
    } else {
        c.result = Value(Max ? std::max(a.asFloat(), b.asFloat()) : std::min(a.asFloat(), b.asFloat()));
    }
}

void sqrtBuiltin(BuiltinCall& c) {
    // Only negative numbers are refused. NaN is not less than 0, so it passes through to
    // std::sqrt.
    if (num(c, 0) < 0) c.evaluator.raise("sqrt: the argument is negative");
    c.result = Value(std::sqrt(num(c, 0)));
}

void powBuiltin(BuiltinCall& c) { c.result = Value(std::pow(num(c, 0), num(c, 1))); }
void atan2Builtin(BuiltinCall& c) { c.result = Value(std::atan2(num(c, 0), num(c, 1))); }
void hypotBuiltin(BuiltinCall& c) { c.result = Value(std::hypot(num(c, 0), num(c, 1))); }
// The result takes the sign of the first argument: fmod(-7, 3) is -1.
void fmodBuiltin(BuiltinCall& c) { c.result = Value(std::fmod(num(c, 0), num(c, 1))); }

// clamp(min, max, value).
void clamp(BuiltinCall& c) {
    const double lo = num(c, 0), hi = num(c, 1), v = num(c, 2);
    // The low bound is tested first, so when lo exceeds hi the low bound wins: clamp(5, 1, 3)
    // gives 5.
    c.result = Value(v < lo ? lo : v > hi ? hi : v);
}

void mag(BuiltinCall& c) {
    const Vector3 v = vec(c, 0, "mag");
    c.result = Value(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
}

void unit(BuiltinCall& c) {
    Vector3 v = vec(c, 0, "unit");
    const double m = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (m > 0) v = {v[0] / m, v[1] / m, v[2] / m};  // the zero vector stays zero
    c.result = Value(v);
}

void dot(BuiltinCall& c) {
    const Vector3 a = vec(c, 0, "dot"), b = vec(c, 1, "dot");
    c.result = Value(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

void cross(BuiltinCall& c) {
    const Vector3 a = vec(c, 0, "cross"), b = vec(c, 1, "cross");
    c.result = Value(Vector3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]});
}

void angle(BuiltinCall& c) {
    const Vector3 a = vec(c, 0, "angle"), b = vec(c, 1, "angle");
    const double ma = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double mb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // An angle against a zero-length vector is defined here as 0, which avoids a division by zero.
    if (ma == 0 || mb == 0) {
        c.result = Value(0.0);
        return;
    }
    double cosine = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (ma * mb);
    // Rounding can push the quotient slightly past ±1, where acos would return NaN. The result is
    // in radians.
    cosine = cosine > 1 ? 1 : cosine < -1 ? -1 : cosine;
    c.result = Value(std::acos(cosine));
}

// rand(max), rand(min, max) or rand(<<max vector>>): uniform, from the interpreter's seeded generator.
void randBuiltin(BuiltinCall& c) {
    auto& gen = c.evaluator.state().random;
    // generate_canonical gives a number in [0, 1), so the result lies in [lo, hi) when lo < hi.
    // When hi < lo the range is (hi, lo] instead.
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * std::generate_canonical<double, 53>(gen); };
    // A single vector argument draws each component from 0 up to that component. A single number
    // draws from 0 up to it, and two numbers are min and max.
    if (c.args.size() == 1 && c.args[0].type() == Value::Type::Vector) {
        const Vector3 hi = c.args[0].asVector();
        c.result = Value(Vector3{uniform(0, hi[0]), uniform(0, hi[1]), uniform(0, hi[2])});
    } else if (c.args.size() == 1) {
        c.result = Value(uniform(0.0, num(c, 0)));
    } else {
        c.result = Value(uniform(num(c, 0), num(c, 1)));
    }
}

void seed(BuiltinCall& c) {
    // The seed is cast to unsigned, so a negative seed wraps to a large value. The result is the
    // seed as given.
    c.evaluator.state().random.seed(static_cast<unsigned>(c.args[0].asInt()));
    c.result = Value(c.args[0].asInt());
}

void equivalentTol(BuiltinCall& c) {
    // Two arguments use a tolerance of 1e-5, and the test is inclusive: 1.0 against 1.000005
    // differs by 5e-6 and gives true.
    const double tol = c.args.size() > 2 ? num(c, 2) : 1e-5;
    c.result = Value(std::fabs(num(c, 0) - num(c, 1)) <= tol);
}

}  // namespace

void addMathBuiltins(BuiltinTable& table) {
    table.add({"abs", absBuiltin, 1, 1});
    table.add({"min", minMax<false>, 2, 2});
    table.add({"max", minMax<true>, 2, 2});
    table.add({"floor", unary<floorD>, 1, 1});
    table.add({"ceil", unary<ceilD>, 1, 1});
    table.add({"trunc", unary<truncD>, 1, 1});
    table.add({"sqrt", sqrtBuiltin, 1, 1});
    table.add({"pow", powBuiltin, 2, 2});
    table.add({"exp", unary<expD>, 1, 1});
    table.add({"log", unary<logD>, 1, 1});
    table.add({"log10", unary<log10D>, 1, 1});
    table.add({"sin", unary<sinD>, 1, 1});
    table.add({"cos", unary<cosD>, 1, 1});
    table.add({"tan", unary<tanD>, 1, 1});
    table.add({"asin", unary<asinD>, 1, 1});
    table.add({"acos", unary<acosD>, 1, 1});
    table.add({"atan", unary<atanD>, 1, 1});
    table.add({"atan2", atan2Builtin, 2, 2});
    table.add({"sind", unary<sinDeg>, 1, 1});
    table.add({"cosd", unary<cosDeg>, 1, 1});
    table.add({"tand", unary<tanDeg>, 1, 1});
    table.add({"asind", unary<asinDeg>, 1, 1});
    table.add({"acosd", unary<acosDeg>, 1, 1});
    table.add({"atand", unary<atanDeg>, 1, 1});
    table.add({"deg_to_rad", unary<degToRad>, 1, 1});
    table.add({"rad_to_deg", unary<radToDeg>, 1, 1});
    table.add({"hypot", hypotBuiltin, 2, 2});
    table.add({"fmod", fmodBuiltin, 2, 2});
    table.add({"clamp", clamp, 3, 3});
    table.add({"sign", unary<signD>, 1, 1});
    table.add({"mag", mag, 1, 1});
    table.add({"unit", unit, 1, 1});
    table.add({"dot", dot, 2, 2});
    table.add({"cross", cross, 2, 2});
    table.add({"angle", angle, 2, 2});
    // rand takes one or two arguments, matching the forms randBuiltin tells apart by count.
    table.add({"rand", randBuiltin, 1, 2});
    table.add({"seed", seed, 1, 1});
    // equivalent and equivalentTol share one function, which reads a third argument only when it
    // is there.
    table.add({"equivalent", equivalentTol, 2, 2});
    table.add({"equivalentTol", equivalentTol, 3, 3});
}

}  // namespace loom::mel
