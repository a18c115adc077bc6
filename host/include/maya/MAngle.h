/*
 * Holds a value together with the unit it was given, so reading it in another unit converts on
 * demand through as(). The static members convert plain numbers between the internal unit and the
 * UI unit.
 */
#pragma once
// MAngle: an angle with its unit. The host works internally in radians; the UI unit is degrees unless
// changed.

#include <iosfwd>

#include <maya/MStatus.h>

class MAngle {
 public:
  enum Unit { kInvalid, kRadians, kDegrees, kAngMinutes, kAngSeconds, kLast };

  MAngle() = default;
  // Not explicit, so a bare double converts implicitly and is read as radians: MAngle a = 1.5
  // holds 1.5 radians.
  MAngle(double value, Unit unit = kRadians) : value_(value), unit_(unit) {}  // NOLINT
  MAngle(const MAngle& other) = default;
  MAngle& operator=(const MAngle& other) = default;

  Unit unit() const { return unit_; }
  double value() const { return value_; }
  MStatus setUnit(Unit unit);
  MStatus setValue(double value);

  double as(Unit unit, MStatus* status = nullptr) const;
  // These shortcuts pass no status pointer, so a failed conversion reports nothing to the caller.
  double asRadians() const { return as(kRadians); }
  double asDegrees() const { return as(kDegrees); }
  double asAngMinutes() const { return as(kAngMinutes); }
  double asAngSeconds() const { return as(kAngSeconds); }

  static Unit uiUnit();
  static MStatus setUIUnit(Unit unit);
  static Unit internalUnit() { return kRadians; }
  static double internalToUI(double internalValue);
  static double uiToInternal(double uiValue);

 private:
  double value_ = 0.0;
  Unit unit_ = kRadians;
};

std::ostream& operator<<(std::ostream& os, const MAngle& a);
