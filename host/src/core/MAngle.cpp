/*
 * Implements an angle that remembers its unit. Setters refuse any unit whose radiansPer factor is
 * not positive, and `as` converts through that factor. One process-wide UI unit, stored
 * atomically, controls how internal radian values are converted to and from displayed ones.
 */
#include <maya/MAngle.h>

#include <atomic>
#include <ostream>

#include "core/units.h"

namespace {

// Shared by every thread; the display unit starts as degrees.
std::atomic<MAngle::Unit> theUIUnit{MAngle::kDegrees};

// A unit is accepted only when radiansPer gives it a factor above zero.
bool isValid(MAngle::Unit unit) { return loom::radiansPer(unit) > 0.0; }

}  // namespace

MStatus MAngle::setUnit(Unit unit) {
  if (!isValid(unit)) return MS::kInvalidParameter;
  unit_ = unit;
  return MS::kSuccess;
}

MStatus MAngle::setValue(double value) {
  value_ = value;
  return MS::kSuccess;
}

double MAngle::as(Unit unit, MStatus* status) const {
  // The stored unit is checked as well, so a bad unit already held gives 0.0 and kInvalidParameter
  // rather than a scaled value.
  if (!isValid(unit) || !isValid(unit_)) {
    if (status != nullptr) *status = MS::kInvalidParameter;
    return 0.0;
  }
  if (status != nullptr) *status = MS::kSuccess;
  if (unit == unit_) return value_;
  // Multiplies by the source factor and divides by the target factor, which converts through
  // radians in a single expression.
  return value_ * loom::radiansPer(unit_) / loom::radiansPer(unit);
}

MAngle::Unit MAngle::uiUnit() { return theUIUnit.load(); }

MStatus MAngle::setUIUnit(Unit unit) {
  if (!isValid(unit)) return MS::kInvalidParameter;
  theUIUnit.store(unit);
  return MS::kSuccess;
}

double MAngle::internalToUI(double internalValue) { return MAngle(internalValue, kRadians).as(uiUnit()); }

double MAngle::uiToInternal(double uiValue) { return MAngle(uiValue, uiUnit()).as(kRadians); }

std::ostream& operator<<(std::ostream& os, const MAngle& value) { return os << value.value() << " (unit " << value.unit() << ")"; }
