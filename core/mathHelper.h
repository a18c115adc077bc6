// Stateless numeric helpers shared by the tools: integer id sets, the local frame of the circle and planar
// commands, the soft-selection falloff and the projection of a point onto a line.
#pragma once

#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

class mathHelper {
 public:
  mathHelper() = delete;

  // Replaces ids by its distinct values in ascending order.
  static void sortUnique(MIntArray& ids);
  // The values of second that occur in first, in second's order and with second's repetitions.
  static MIntArray intersectIntArrays(const MIntArray& first, const MIntArray& second);
  // The distinct values of first that do not occur in second, ascending.
  static MIntArray subtractIntArrays(const MIntArray& first, const MIntArray& second);
  // The values v <= limit, in their order, duplicates kept.
  static MIntArray valuesNotAbove(const MIntArray& ids, int limit);

  // Maps a point to its coordinates along X = norm(axis ^ side), Y = norm(X ^ axis) and the axis itself
  // (not normalised), measured from origin.
  static MMatrix frameMatrix(const MPoint& origin, const MVector& axis, const MVector& side);
  // 1 at d = inner, 0 at d = outer, the inverted smoothstep between; not clamped.
  static double smoothFalloff(double d, double inner, double outer);
  // The foot of the perpendicular from point onto the line through linePoint along direction; point itself
  // when the direction is zero.
  static MPoint closestPointOnLine(const MPoint& linePoint, const MVector& direction, const MPoint& point);
};
