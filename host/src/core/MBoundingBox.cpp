/*
 * Implements an axis-aligned box with an explicit empty state. Points are cartesianized before
 * they are compared. The first point expanded into an empty box sets both corners, and every later
 * point widens them per axis.
 */
#include <maya/MBoundingBox.h>

#include <maya/MMatrix.h>

#include <algorithm>
#include <ostream>

namespace {

// Works on a copy, so a homogeneous point with w other than 1 is measured by its 3D position and
// the caller's point is left unchanged.
MPoint cartesian(MPoint p) {
  p.cartesianize();
  return p;
}

}  // namespace

// Built by expanding, so the two corners can be given in any order, for example (1,0,5) and
// (0,2,3) give min (0,0,3) and max (1,2,5).
MBoundingBox::MBoundingBox(const MPoint& corner1, const MPoint& corner2) {
  expand(corner1);
  expand(corner2);
}

void MBoundingBox::clear() { *this = MBoundingBox(); }

void MBoundingBox::expand(const MPoint& point) {
  const MPoint p = cartesian(point);
  // An empty box has no corners to compare with, so the first point becomes both min and max.
  if (empty_) {
    min_ = max_ = p;
    empty_ = false;
    return;
  }
  min_ = MPoint(std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z));
  max_ = MPoint(std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z));
}

void MBoundingBox::expand(const MBoundingBox& box) {
  // An empty box adds nothing; without this check its stale min and max would be merged in.
  if (box.empty_) return;
  expand(box.min_);
  expand(box.max_);
}

MStatus MBoundingBox::transformUsing(const MMatrix& m) {
  if (empty_) return MS::kSuccess;
  MBoundingBox result;
  // Bits 0, 1 and 2 of `corner` choose max or min for x, y and z, so the eight values visit every
  // corner. The box around the transformed corners can be larger than the rotated box itself.
  for (int corner = 0; corner < 8; ++corner) {
    const MPoint p((corner & 1) != 0 ? max_.x : min_.x, (corner & 2) != 0 ? max_.y : min_.y,
                   (corner & 4) != 0 ? max_.z : min_.z);
    result.expand(p * m);
  }
  *this = result;
  return MS::kSuccess;
}

bool MBoundingBox::contains(const MPoint& point) const {
  if (empty_) return false;
  const MPoint p = cartesian(point);
  return p.x >= min_.x && p.x <= max_.x && p.y >= min_.y && p.y <= max_.y && p.z >= min_.z && p.z <= max_.z;
}

// The tolerance is added on each axis and each side, so boxes with a gap no wider than `tolerance`
// still count as intersecting.
bool MBoundingBox::intersects(const MBoundingBox& box, double tolerance) const {
  if (empty_ || box.empty_) return false;
  return min_.x <= box.max_.x + tolerance && box.min_.x <= max_.x + tolerance && min_.y <= box.max_.y + tolerance &&
         box.min_.y <= max_.y + tolerance && min_.z <= box.max_.z + tolerance && box.min_.z <= max_.z + tolerance;
}

double MBoundingBox::width() const { return max_.x - min_.x; }
double MBoundingBox::height() const { return max_.y - min_.y; }
double MBoundingBox::depth() const { return max_.z - min_.z; }
MPoint MBoundingBox::center() const {
  return MPoint((min_.x + max_.x) / 2.0, (min_.y + max_.y) / 2.0, (min_.z + max_.z) / 2.0);
}
MPoint MBoundingBox::min() const { return min_; }
MPoint MBoundingBox::max() const { return max_; }

std::ostream& operator<<(std::ostream& os, const MBoundingBox& box) {
  if (box.isEmpty()) return os << "[empty]";
  return os << "[" << box.min() << " .. " << box.max() << "]";
}
