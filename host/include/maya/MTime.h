/*
 * Pairs a double value with a Unit. The class-wide UI unit from uiUnit() is the constructor's
 * default unit. Scaling by a number keeps the unit and changes only the value. Every ordering
 * operator other than == and < is built from those two, so a change to either carries through !=,
 * <=, > and >=.
 */
#pragma once
// MTime: a time with its unit. Frame units are frames at a rate; the UI unit is film (24 frames a second)
// unless changed.

#include <iosfwd>

#include <maya/MStatus.h>

class MTime {
 public:
  enum Unit {
    kInvalid,
    kHours,
    kMinutes,
    kSeconds,
    kMilliseconds,
    kGames,       // 15 fps
    kFilm,        // 24 fps
    kPALFrame,    // 25 fps
    kNTSCFrame,   // 30 fps
    kShowScan,    // 48 fps
    kPALField,    // 50 fps
    kNTSCField,   // 60 fps
    k2FPS,
    k3FPS,
    k4FPS,
    k5FPS,
    k6FPS,
    k8FPS,
    k10FPS,
    k12FPS,
    k16FPS,
    k20FPS,
    k40FPS,
    k75FPS,
    k80FPS,
    k100FPS,
    k120FPS,
    k125FPS,
    k150FPS,
    k200FPS,
    k240FPS,
    k250FPS,
    k300FPS,
    k375FPS,
    k400FPS,
    k500FPS,
    k600FPS,
    k750FPS,
    k1200FPS,
    k1500FPS,
    k2000FPS,
    k3000FPS,
    k6000FPS,
    kLast,
  };

  MTime();  // 0 in the UI unit
  // The default argument is evaluated at each call, so MTime(5.0) made after setUIUnit(kNTSCFrame)
  // means 5 frames at 30 fps.
  MTime(double value, Unit unit = uiUnit());  // NOLINT
  MTime(const MTime& other) = default;
  MTime& operator=(const MTime& other) = default;

  Unit unit() const { return unit_; }
  double value() const { return value_; }
  MStatus setUnit(Unit unit);
  MStatus setValue(double value);
  double as(Unit unit) const;

  MTime operator+(const MTime& t) const;
  MTime operator-(const MTime& t) const;
  MTime& operator+=(const MTime& t);
  MTime& operator-=(const MTime& t);
  // The unit is kept: MTime(10, kFilm) * 1.5 is 15 in kFilm, and dividing by 2 gives 5 in kFilm.
  MTime operator*(double s) const { return MTime(value_ * s, unit_); }
  MTime operator/(double s) const { return MTime(value_ / s, unit_); }
  bool operator==(const MTime& t) const;
  bool operator!=(const MTime& t) const { return !(*this == t); }
  bool operator<(const MTime& t) const;
  // Derived from <: a <= b holds exactly when b < a does not.
  bool operator<=(const MTime& t) const { return !(t < *this); }
  bool operator>(const MTime& t) const { return t < *this; }
  bool operator>=(const MTime& t) const { return !(*this < t); }

  static Unit uiUnit();
  static MStatus setUIUnit(Unit unit);

 private:
  double value_ = 0.0;
  // The unit used when no other is set at construction.
  Unit unit_ = kFilm;
};

std::ostream& operator<<(std::ostream& os, const MTime& t);
