/*
 * Builds, copies and destroys the hit record: a default record has depth 0, component index 0 and
 * type 0 (none), with the path and point left to their own defaults, and copies take all five
 * fields member by member.
 */
#include "core/rayIntersectionData.h"

rayIntersectionData::rayIntersectionData() : distance(0.0), componentIndex(0), componentType(0) {}

rayIntersectionData::rayIntersectionData(const rayIntersectionData& other)
    : meshPath(other.meshPath),
      distance(other.distance),
      componentIndex(other.componentIndex),
      componentType(other.componentType),
      hitPoint(other.hitPoint) {}

rayIntersectionData& rayIntersectionData::operator=(const rayIntersectionData& other) {
  meshPath = other.meshPath;
  distance = other.distance;
  componentIndex = other.componentIndex;
  componentType = other.componentType;
  hitPoint = other.hitPoint;
  return *this;
}

rayIntersectionData::~rayIntersectionData() = default;
