/*
 * Implements a distance tagged with its unit, the same way as the angle type but based on
 * centimetres. Setters reject units whose centimetresPer factor is not positive. A process-wide UI
 * unit, stored atomically, controls conversion between internal centimetres and displayed values.
 */
#include <maya/MDistance.h>

#include <atomic>
#include <ostream>

#include "core/units.h"

namespace {

// Shared by every thread; the display unit starts as centimetres.
std::atomic<MDistance::Unit> theUIUnit{MDistance::kCentimeters};

bool isValid(MDistance::Unit unit) { return loom::centimetresPer(unit) > 0.0; }

}  // namespace

MStatus MDistance::setUnit(Unit unit) {
  if (!isValid(unit)) return MS::kInvalidParameter;
  unit_ = unit;
  return MS::kSuccess;
}

MStatus MDistance::setValue(double value) {
  value_ = value;
  return MS::kSuccess;
}

double MDistance::as(Unit unit, MStatus* status) const {
  // A bad unit on either side gives 0.0 and kInvalidParameter instead of a scaled value.
  if (!isValid(unit) || !isValid(unit_)) {
    if (status != nullptr) *status = MS::kInvalidParameter;
    return 0.0;
  }
  if (status != nullptr) *status = MS::kSuccess;
  if (unit == unit_) return value_;
  // Scales through centimetres: the value times the source factor, divided by the target factor.
  return value_ * loom::centimetresPer(unit_) / loom::centimetresPer(unit);
}

MDistance::Unit MDistance::uiUnit() { return theUIUnit.load(); }

MStatus MDistance::setUIUnit(Unit unit) {
  if (!isValid(unit)) return MS::kInvalidParameter;
  theUIUnit.store(unit);
  return MS::kSuccess;
}

double MDistance::internalToUI(double internalValue) { return MDistance(internalValue, kCentimeters).as(uiUnit()); }

double MDistance::uiToInternal(double uiValue) { return MDistance(uiValue, uiUnit()).as(kCentimeters); }

std::ostream& operator<<(std::ostream& os, const MDistance& value) { return os << value.value() << " (unit " << value.unit() << ")"; }
