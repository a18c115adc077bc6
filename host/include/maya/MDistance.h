#pragma once
// MDistance: a length with its unit. The host works internally in centimetres; the UI unit (what the user
// types and reads) is centimetres unless changed.

#include <iosfwd>

#include <maya/MStatus.h>

class MDistance {
 public:
  enum Unit { kInvalid, kInches, kFeet, kYards, kMiles, kMillimeters, kCentimeters, kKilometers, kMeters, kLast };

  MDistance() = default;
  MDistance(double value, Unit unit = kCentimeters) : value_(value), unit_(unit) {}  // NOLINT
  MDistance(const MDistance& other) = default;
  MDistance& operator=(const MDistance& other) = default;

  Unit unit() const { return unit_; }
  double value() const { return value_; }
  MStatus setUnit(Unit unit);
  MStatus setValue(double value);

  // The length in another unit; 0 with a failure for an invalid unit.
  double as(Unit unit, MStatus* status = nullptr) const;
  double asInches() const { return as(kInches); }
  double asFeet() const { return as(kFeet); }
  double asYards() const { return as(kYards); }
  double asMiles() const { return as(kMiles); }
  double asMillimeters() const { return as(kMillimeters); }
  double asCentimeters() const { return as(kCentimeters); }
  double asKilometers() const { return as(kKilometers); }
  double asMeters() const { return as(kMeters); }

  static Unit uiUnit();
  static MStatus setUIUnit(Unit unit);
  static Unit internalUnit() { return kCentimeters; }
  static double internalToUI(double internalValue);
  static double uiToInternal(double uiValue);

 private:
  double value_ = 0.0;
  Unit unit_ = kCentimeters;
};

std::ostream& operator<<(std::ostream& os, const MDistance& d);
