/*
 * Adds to loom::ValueArray<MVector> the set and get overloads for plain double or float triples.
 * The using-declarations keep the base's set and get visible, since the new overloads would
 * otherwise hide them.
 */
#pragma once
// MVectorArray: a growable array of MVector.

#include <maya/MStatus.h>
#include <maya/MVector.h>
#include <maya/loom/ValueArray.h>

class MVectorArray : public loom::ValueArray<MVector> {
 public:
  MVectorArray() = default;
  MVectorArray(const MVector source[], unsigned int count) : ValueArray(source, count) {}
  MVectorArray(const double source[][3], unsigned int count);
  MVectorArray(const float source[][3], unsigned int count);
  MVectorArray(unsigned int initialSize, const MVector& initialValue = MVector::zero)
      : ValueArray(initialSize, initialValue) {}

  using ValueArray::get;
  using ValueArray::set;
  // Builds an MVector from the triple, then uses the base's index-checked set, so an index past
  // the end fails with kInvalidParameter.
  MStatus set(const double vector[3], unsigned int index) { return set(MVector(vector), index); }
  MStatus set(const float vector[3], unsigned int index) { return set(MVector(vector), index); }
  MStatus get(double dest[][3]) const;
  MStatus get(float dest[][3]) const;
};
