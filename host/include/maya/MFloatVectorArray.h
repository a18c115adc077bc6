/*
 * Adds to loom::ValueArray<MFloatVector> a set from a raw float[3] and a get into float[][3]. The
 * using declarations keep the base get and set overloads visible beside these.
 */
#pragma once
// MFloatVectorArray: a growable array of MFloatVector.

#include <maya/MFloatVector.h>
#include <maya/MStatus.h>
#include <maya/loom/ValueArray.h>

class MFloatVectorArray : public loom::ValueArray<MFloatVector> {
 public:
  MFloatVectorArray() = default;
  MFloatVectorArray(const MFloatVector source[], unsigned int count) : ValueArray(source, count) {}
  MFloatVectorArray(const float source[][3], unsigned int count);
  MFloatVectorArray(unsigned int initialSize, const MFloatVector& initialValue = MFloatVector::zero)
      : ValueArray(initialSize, initialValue) {}

  using ValueArray::get;
  using ValueArray::set;
  // The raw array is read through MFloatVector(const float*), so it must point at three floats.
  MStatus set(const float vector[3], unsigned int index) { return set(MFloatVector(vector), index); }
  MStatus get(float dest[][3]) const;
};
