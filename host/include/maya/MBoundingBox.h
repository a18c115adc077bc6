#pragma once
// MBoundingBox: an axis-aligned box. A new or cleared box is empty: its corners read as the origin, and
// the first expand() sets both corners to the point it is given.

#include <iosfwd>

#include <maya/MPoint.h>
#include <maya/MStatus.h>

class MMatrix;

class MBoundingBox {
 public:
  MBoundingBox() = default;
  // The box spanned by two opposite corners, in any order.
  MBoundingBox(const MPoint& corner1, const MPoint& corner2);
  MBoundingBox(const MBoundingBox& other) = default;
  MBoundingBox& operator=(const MBoundingBox& other) = default;

  void clear();
  void expand(const MPoint& point);
  void expand(const MBoundingBox& box);
  // The box around this one's eight corners after `m`.
  MStatus transformUsing(const MMatrix& m);

  bool contains(const MPoint& point) const;
  bool intersects(const MBoundingBox& box, double tolerance = 0.0) const;
  bool isEmpty() const { return empty_; }

  double width() const;
  double height() const;
  double depth() const;
  MPoint center() const;
  MPoint min() const;
  MPoint max() const;

 private:
  MPoint min_ = MPoint::origin;
  MPoint max_ = MPoint::origin;
  bool empty_ = true;
};

std::ostream& operator<<(std::ostream& os, const MBoundingBox& box);
