/*
 * Stores a time as a value plus a unit and converts between units through seconds, with
 * loom::secondsPer giving each unit's length. A unit counts as valid when secondsPer returns a
 * positive value. A default-constructed MTime takes the process-wide UI unit, held in an atomic so
 * readers and setUIUnit need no lock.
 */
#include <maya/MTime.h>

#include <atomic>
#include <ostream>

#include "core/units.h"

namespace {

std::atomic<MTime::Unit> theUIUnit{MTime::kFilm};

bool isValid(MTime::Unit unit) { return loom::secondsPer(unit) > 0.0; }

double seconds(const MTime& t) { return t.value() * loom::secondsPer(t.unit()); }

}  // namespace

MTime::MTime() : unit_(uiUnit()) {}

MTime::MTime(double value, Unit unit) : value_(value), unit_(unit) {}

MStatus MTime::setUnit(Unit unit) {
  if (!isValid(unit)) return MS::kInvalidParameter;
  unit_ = unit;
  return MS::kSuccess;
}

MStatus MTime::setValue(double value) {
  value_ = value;
  return MS::kSuccess;
}

double MTime::as(Unit unit) const {
  // An invalid unit on either side yields 0.0 instead of a conversion; equal units return the
  // stored value without a round trip through seconds.
  if (!isValid(unit) || !isValid(unit_)) return 0.0;
  if (unit == unit_) return value_;
  return seconds(*this) / loom::secondsPer(unit);
}

// The result keeps the left operand's unit; the right operand is converted into it first.
MTime MTime::operator+(const MTime& t) const { return MTime(value_ + t.as(unit_), unit_); }
MTime MTime::operator-(const MTime& t) const { return MTime(value_ - t.as(unit_), unit_); }
MTime& MTime::operator+=(const MTime& t) { return *this = *this + t; }
MTime& MTime::operator-=(const MTime& t) { return *this = *this - t; }

bool MTime::operator==(const MTime& t) const {
  // Mixed units are compared in seconds, so floating-point rounding can make two times that name
  // the same moment compare unequal.
  return unit_ == t.unit_ ? value_ == t.value_ : seconds(*this) == seconds(t);
}

bool MTime::operator<(const MTime& t) const { return unit_ == t.unit_ ? value_ < t.value_ : seconds(*this) < seconds(t); }

MTime::Unit MTime::uiUnit() { return theUIUnit.load(); }

MStatus MTime::setUIUnit(Unit unit) {
  if (!isValid(unit)) return MS::kInvalidParameter;
  theUIUnit.store(unit);
  return MS::kSuccess;
}

std::ostream& operator<<(std::ostream& os, const MTime& t) { return os << t.value() << " (unit " << t.unit() << ")"; }
