/*
 * Adds constructors to loom::ValueArray<int>: copy count ints from a C array, or fill initialSize
 * slots with initialValue.
 */
#pragma once
// MIntArray: a growable array of int.

#include <maya/MStatus.h>
#include <maya/loom/ValueArray.h>

class MIntArray : public loom::ValueArray<int> {
 public:
  MIntArray() = default;
  MIntArray(const int source[], unsigned int count) : ValueArray(source, count) {}
  MIntArray(unsigned int initialSize, int initialValue = 0) : ValueArray(initialSize, initialValue) {}
};
