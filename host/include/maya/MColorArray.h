/*
 * Adds float-based overloads on top of loom::ValueArray<MColor>. Each overload builds an MColor
 * from its floats and forwards it to the base class.
 */
#pragma once
// MColorArray: a growable array of MColor.

#include <maya/MColor.h>
#include <maya/MStatus.h>
#include <maya/loom/ValueArray.h>

class MColorArray : public loom::ValueArray<MColor> {
 public:
  MColorArray() = default;
  MColorArray(const MColor source[], unsigned int count) : ValueArray(source, count) {}
  MColorArray(const float source[][4], unsigned int count);
  MColorArray(unsigned int initialSize, const MColor& initialValue = MColor()) : ValueArray(initialSize, initialValue) {}

  using ValueArray::append;
  using ValueArray::get;
  using ValueArray::set;
  MStatus append(float r, float g, float b, float a = 1.0F) { return append(MColor(r, g, b, a)); }
  // This overload takes the index first, but the base set it forwards to takes the value first and
  // the index second.
  MStatus set(unsigned int index, float r, float g, float b, float a = 1.0F) { return set(MColor(r, g, b, a), index); }
  // Reads four floats, so rgba must include alpha.
  MStatus set(const float rgba[4], unsigned int index) { return set(MColor(rgba[0], rgba[1], rgba[2], rgba[3]), index); }
  MStatus get(float dest[][4]) const;
};
