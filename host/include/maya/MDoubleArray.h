/*
 * Adds only constructors to loom::ValueArray<double>: one copies count values from a C array, the
 * other fills initialSize slots with initialValue, 0 by default.
 */
#pragma once
// MDoubleArray: a growable array of double.

#include <maya/MStatus.h>
#include <maya/loom/ValueArray.h>

class MDoubleArray : public loom::ValueArray<double> {
 public:
  MDoubleArray() = default;
  MDoubleArray(const double source[], unsigned int count) : ValueArray(source, count) {}
  MDoubleArray(unsigned int initialSize, double initialValue = 0) : ValueArray(initialSize, initialValue) {}
};
