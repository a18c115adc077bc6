/*
 * Adds only constructors to loom::ValueArray<float>: one copies count values from a C array, the
 * other fills initialSize copies of initialValue, default 0.
 */
#pragma once
// MFloatArray: a growable array of float.

#include <maya/MStatus.h>
#include <maya/loom/ValueArray.h>

class MFloatArray : public loom::ValueArray<float> {
 public:
  MFloatArray() = default;
  MFloatArray(const float source[], unsigned int count) : ValueArray(source, count) {}
  MFloatArray(unsigned int initialSize, float initialValue = 0) : ValueArray(initialSize, initialValue) {}
};
