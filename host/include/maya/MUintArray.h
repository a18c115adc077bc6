/*
 * Adds only constructors to loom::ValueArray<unsigned int>. The sized one fills with 0 unless
 * given another value, so MUintArray(3) is {0, 0, 0}.
 */
#pragma once
// MUintArray: a growable array of unsigned int.

#include <maya/MStatus.h>
#include <maya/loom/ValueArray.h>

class MUintArray : public loom::ValueArray<unsigned int> {
 public:
  MUintArray() = default;
  MUintArray(const unsigned int source[], unsigned int count) : ValueArray(source, count) {}
  MUintArray(unsigned int initialSize, unsigned int initialValue = 0) : ValueArray(initialSize, initialValue) {}
};
