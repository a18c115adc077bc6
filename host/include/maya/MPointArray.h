/*
 * Adds overloads to loom::ValueArray<MPoint> for vectors, float points, separate coordinates and
 * raw 4-element arrays; each builds an MPoint and passes it to the base append or set.
 */
#pragma once
// MPointArray: a growable array of MPoint.

#include <maya/MFloatPoint.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>
#include <maya/loom/ValueArray.h>

class MFloatPointArray;

class MPointArray : public loom::ValueArray<MPoint> {
 public:
  MPointArray() = default;
  MPointArray(const MPoint source[], unsigned int count) : ValueArray(source, count) {}
  MPointArray(const double source[][4], unsigned int count);
  MPointArray(const float source[][4], unsigned int count);
  MPointArray(unsigned int initialSize, const MPoint& initialValue = MPoint::origin)
      : ValueArray(initialSize, initialValue) {}
  MPointArray(const MFloatPointArray& other);  // NOLINT

  using ValueArray::append;
  using ValueArray::get;
  using ValueArray::set;
  // An MVector becomes a point with w = 1, since MPoint's vector constructor leaves w at its
  // default.
  MStatus append(const MVector& vector) { return append(MPoint(vector)); }
  MStatus append(const MFloatPoint& point) { return append(MPoint(point)); }
  MStatus append(double x, double y, double z = 0.0, double w = 1.0) { return append(MPoint(x, y, z, w)); }
  MStatus set(const MVector& vector, unsigned int index) { return set(MPoint(vector), index); }
  // Unlike the other set overloads, this one takes the index first; z defaults to 0 and w to 1, so
  // set(2, 1.0, 2.0) stores (1, 2, 0, 1) at index 2.
  MStatus set(unsigned int index, double x, double y, double z = 0.0, double w = 1.0) {
    return set(MPoint(x, y, z, w), index);
  }
  MStatus set(const double point[4], unsigned int index) { return set(MPoint(point), index); }
  MStatus set(const float point[4], unsigned int index) { return set(MPoint(point), index); }
  MStatus get(double dest[][4]) const;
  MStatus get(float dest[][4]) const;
};
