#pragma once
// Conversion factors of the unit-carrying values, shared by MDistance, MAngle and MTime.

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MTime.h>

namespace loom {

// Size of one unit in the internal unit (centimetres, radians, seconds); 0 for an invalid unit.
double centimetresPer(MDistance::Unit unit);
double radiansPer(MAngle::Unit unit);
double secondsPer(MTime::Unit unit);

}  // namespace loom
