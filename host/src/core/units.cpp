/*
 * Gives each distance, angle and time unit its size in centimetres, radians or seconds. The
 * invalid and end markers, and any time unit outside the frame-rate table, give 0.
 */
#include "core/units.h"

namespace loom {

double centimetresPer(MDistance::Unit unit) {
  switch (unit) {
    case MDistance::kInches: return 2.54;
    case MDistance::kFeet: return 30.48;
    case MDistance::kYards: return 91.44;
    case MDistance::kMiles: return 160934.4;
    case MDistance::kMillimeters: return 0.1;
    case MDistance::kCentimeters: return 1.0;
    case MDistance::kKilometers: return 100000.0;
    case MDistance::kMeters: return 100.0;
    case MDistance::kInvalid:
    case MDistance::kLast: break;
  }
  return 0.0;
}

double radiansPer(MAngle::Unit unit) {
  constexpr double kPi = 3.14159265358979323846;
  switch (unit) {
    case MAngle::kRadians: return 1.0;
    case MAngle::kDegrees: return kPi / 180.0;
    case MAngle::kAngMinutes: return kPi / (180.0 * 60.0);
    case MAngle::kAngSeconds: return kPi / (180.0 * 3600.0);
    case MAngle::kInvalid:
    case MAngle::kLast: break;
  }
  return 0.0;
}

double secondsPer(MTime::Unit unit) {
  switch (unit) {
    case MTime::kHours: return 3600.0;
    case MTime::kMinutes: return 60.0;
    case MTime::kSeconds: return 1.0;
    case MTime::kMilliseconds: return 0.001;
    case MTime::kInvalid:
    case MTime::kLast: return 0.0;
    // Every other time unit falls through to the frame-rate table.
    default: break;
  }
  // The frame-rate units, in enumeration order.
  static const double kFramesPerSecond[] = {15,  24,  25,  30,  48,  50,  60,   2,    3,    4,    5,    6,
                                            8,   10,  12,  16,  20,  40,  75,   80,   100,  120,  125,  150,
                                            200, 240, 250, 300, 375, 400, 500,  600,  750,  1200, 1500, 2000,
                                            3000, 6000};
  // Frame-rate units are indexed from MTime::kGames, the table's first entry (15 fps). Index 1
  // gives 24 fps, so one frame is 1/24 ≈ 0.0417 seconds.
  const int index = static_cast<int>(unit) - static_cast<int>(MTime::kGames);
  // Units before kGames or past the table's end give 0, like an invalid unit.
  if (index < 0 || index >= static_cast<int>(sizeof(kFramesPerSecond) / sizeof(kFramesPerSecond[0]))) return 0.0;
  return 1.0 / kFramesPerSecond[index];
}

}  // namespace loom
