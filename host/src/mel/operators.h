#pragma once

// MEL's operators and implicit conversions on values. A failure returns false and a message; the
// evaluator turns it into an error at the right line.

#include "mel/ast.h"

#include <string>

namespace loom::mel {

// a op b for the arithmetic and comparison operators, with MEL's promotions: int op int stays int (7 / 2 is
// 3), a float makes it float, a string on either side of '+' concatenates, vectors work component-wise,
// vector * vector is the dot product and vector ^ vector the cross product, strings compare as text.
bool applyBinary(Op op, const Value& a, const Value& b, Value& out, std::string& error);

// -a and !a.
bool applyUnary(Op op, const Value& a, Value& out, std::string& error);

// Whether a condition holds: a number is true when not zero, a string when it reads as a non-zero number,
// a vector when it is not zero, an array when it is not empty.
bool isTrue(const Value& v);

// Stores `v` into a variable of type `target.type()`, converting it; a variable without a type yet (declared
// by its first assignment) takes the value's type. Scalars and arrays never convert into each other. No value
// (a command that returns nothing) stores the zero value of a typed variable and is refused by an untyped one.
bool assignConverted(Value& target, Value v, std::string& error);

// `v` converted to `type` for a parameter or return value, with the same rules as assignment.
bool convertForType(const Value& v, Value::Type type, Value& out, std::string& error);

}  // namespace loom::mel
