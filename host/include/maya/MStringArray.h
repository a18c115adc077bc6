/*
 * Keeps MString values in a std::vector, so copying, moving and equality come straight from the
 * vector, and sizeIncrement_ is stored beside it. operator[] reads the vector with no index check.
 * length() and capacity() narrow the vector's sizes to unsigned int. The edits that report an
 * MStatus are declared alongside, with a stream operator for printing.
 */
#pragma once
// MStringArray: a growable array of MString.

#include <iosfwd>
#include <vector>

#include <maya/MStatus.h>
#include <maya/MString.h>

class MStringArray {
 public:
  MStringArray() = default;
  MStringArray(const MStringArray& other) = default;
  MStringArray(MStringArray&& other) noexcept = default;
  MStringArray(const MString* strings, unsigned int count);
  MStringArray(const char* strings[], unsigned int count);
  MStringArray(unsigned int initialSize, const MString& initialValue);
  ~MStringArray() = default;

  MStringArray& operator=(const MStringArray& other) = default;
  MStringArray& operator=(MStringArray&& other) noexcept = default;

  // Compares element by element and in order, so {"a", "b"} and {"b", "a"} are unequal.
  bool operator==(const MStringArray& other) const { return items_ == other.items_; }
  bool operator!=(const MStringArray& other) const { return items_ != other.items_; }

  // Unchecked: an index at or past length() reads outside the vector.
  const MString& operator[](unsigned int index) const { return items_[index]; }
  MString& operator[](unsigned int index) { return items_[index]; }

  unsigned int length() const { return static_cast<unsigned int>(items_.size()); }
  MStatus setLength(unsigned int length);
  MStatus set(const MString& value, unsigned int index);
  MStatus set(const char* value, unsigned int index);
  MStatus append(const MString& value);
  MStatus insert(const MString& value, unsigned int index);
  MStatus remove(unsigned int index);
  MStatus clear();
  MStatus copy(const MStringArray& source);
  MStatus get(MString array[]) const;
  void setSizeIncrement(unsigned int increment);
  unsigned int sizeIncrement() const;
  unsigned int capacity() const { return static_cast<unsigned int>(items_.capacity()); }

  // Index of the first equal string, or -1.
  int indexOf(const MString& value) const;

 private:
  std::vector<MString> items_;
  // Starts at 0 and is kept apart from the vector's own growth.
  unsigned int sizeIncrement_ = 0;
};

std::ostream& operator<<(std::ostream& os, const MStringArray& array);
