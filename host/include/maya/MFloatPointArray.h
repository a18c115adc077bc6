/*
 * Extends loom::ValueArray<MFloatPoint> with overloads that build an MFloatPoint from a vector,
 * from separate floats or from a float[4], then pass it to the base append or set. The using
 * declarations are needed because declaring new append, set or get here would otherwise hide every
 * base overload of those names.
 */
#pragma once
// MFloatPointArray: a growable array of MFloatPoint.

#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MStatus.h>
#include <maya/loom/ValueArray.h>

class MPointArray;

class MFloatPointArray : public loom::ValueArray<MFloatPoint> {
 public:
  MFloatPointArray() = default;
  MFloatPointArray(const MFloatPoint source[], unsigned int count) : ValueArray(source, count) {}
  MFloatPointArray(const float source[][4], unsigned int count);
  MFloatPointArray(const double source[][4], unsigned int count);
  MFloatPointArray(unsigned int initialSize, const MFloatPoint& initialValue = MFloatPoint::origin)
      : ValueArray(initialSize, initialValue) {}
  MFloatPointArray(const MPointArray& other);  // NOLINT

  using ValueArray::append;
  using ValueArray::get;
  using ValueArray::set;
  // The vector becomes a point with w = 1 before it is appended.
  MStatus append(const MFloatVector& vector) { return append(MFloatPoint(vector)); }
  // z defaults to 0 and w to 1, so append(1, 2) stores (1, 2, 0, 1).
  MStatus append(float x, float y, float z = 0.0F, float w = 1.0F) { return append(MFloatPoint(x, y, z, w)); }
  MStatus set(const MFloatVector& vector, unsigned int index) { return set(MFloatPoint(vector), index); }
  // The argument order differs from the vector form, which is set(vector, index); here the index
  // comes first and the coordinates follow.
  MStatus set(unsigned int index, float x, float y, float z = 0.0F, float w = 1.0F) {
    return set(MFloatPoint(x, y, z, w), index);
  }
  // The array is read through MFloatPoint(const float*), so it must hold four floats in the order
  // x, y, z, w.
  MStatus set(const float point[4], unsigned int index) { return set(MFloatPoint(point), index); }
  MStatus get(float dest[][4]) const;
  MStatus get(double dest[][4]) const;
};
