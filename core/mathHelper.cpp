#include "core/mathHelper.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The id sets mark their values in a byte table over the value range rather than sorting. Stored id arrays
// come back from scene files, so one stray huge id must not size the table: past this many entries per id
// (plus a small floor) a sorted copy answers instead, with the same results.
constexpr std::int64_t kTableEntriesPerId = 16;
constexpr std::int64_t kTableFloor = 1 << 16;

// A byte per value from min(0, smallest) to max(0, largest) of the defining array, or nothing when that
// range would be out of proportion to the array.
class ValueTable {
 public:
  explicit ValueTable(const MIntArray& values) {
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    for (unsigned int i = 0; i < values.length(); ++i) {
      lo = std::min<std::int64_t>(lo, values[i]);
      hi = std::max<std::int64_t>(hi, values[i]);
    }
    const std::int64_t size = hi - lo + 1;
    if (size > kTableFloor + kTableEntriesPerId * static_cast<std::int64_t>(values.length())) return;
    offset_ = -lo;
    marks_.assign(static_cast<std::size_t>(size), 0);
    for (unsigned int i = 0; i < values.length(); ++i) marks_[slot(values[i])] = 1;
    usable_ = true;
  }

  bool usable() const { return usable_; }
  bool contains(int value) const {
    const std::int64_t s = static_cast<std::int64_t>(value) + offset_;
    return s >= 0 && s < static_cast<std::int64_t>(marks_.size()) && marks_[static_cast<std::size_t>(s)];
  }
  void clear(int value) {
    if (contains(value)) marks_[slot(value)] = 0;
  }
  MIntArray markedAscending() const {
    MIntArray result;
    for (std::size_t s = 0; s < marks_.size(); ++s)
      if (marks_[s]) result.append(static_cast<int>(static_cast<std::int64_t>(s) - offset_));
    return result;
  }

 private:
  std::size_t slot(int value) const { return static_cast<std::size_t>(static_cast<std::int64_t>(value) + offset_); }

  std::vector<unsigned char> marks_;
  std::int64_t offset_ = 0;
  bool usable_ = false;
};

std::vector<int> sortedDistinct(const MIntArray& values) {
  std::vector<int> sorted;
  sorted.reserve(values.length());
  for (unsigned int i = 0; i < values.length(); ++i) sorted.push_back(values[i]);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  return sorted;
}

bool sortedContains(const std::vector<int>& sorted, int value) {
  return std::binary_search(sorted.begin(), sorted.end(), value);
}

MIntArray toArray(const std::vector<int>& values) {
  MIntArray result;
  for (int v : values) result.append(v);
  return result;
}

}  // namespace

void mathHelper::sortUnique(MIntArray& ids) {
  const ValueTable table(ids);
  ids = table.usable() ? table.markedAscending() : toArray(sortedDistinct(ids));
}

MIntArray mathHelper::intersectIntArrays(const MIntArray& first, const MIntArray& second) {
  MIntArray result;
  const ValueTable table(first);
  const std::vector<int> sorted = table.usable() ? std::vector<int>() : sortedDistinct(first);
  for (unsigned int i = 0; i < second.length(); ++i) {
    const bool inFirst = table.usable() ? table.contains(second[i]) : sortedContains(sorted, second[i]);
    if (inFirst) result.append(second[i]);
  }
  return result;
}

MIntArray mathHelper::subtractIntArrays(const MIntArray& first, const MIntArray& second) {
  ValueTable table(first);
  if (table.usable()) {
    for (unsigned int i = 0; i < second.length(); ++i) table.clear(second[i]);
    return table.markedAscending();
  }
  const std::vector<int> removed = sortedDistinct(second);
  MIntArray result;
  for (int v : sortedDistinct(first))
    if (!sortedContains(removed, v)) result.append(v);
  return result;
}

MIntArray mathHelper::valuesNotAbove(const MIntArray& ids, int limit) {
  MIntArray result;
  for (unsigned int i = 0; i < ids.length(); ++i)
    if (ids[i] <= limit) result.append(ids[i]);
  return result;
}

MMatrix mathHelper::frameMatrix(const MPoint& origin, const MVector& axis, const MVector& side) {
  const MVector x = (axis ^ side).normal();
  const MVector y = (x ^ axis).normal();
  const MVector& z = axis;
  const MVector p(origin.x, origin.y, origin.z);
  const double rows[4][4] = {{x.x, y.x, z.x, 0.0},
                             {x.y, y.y, z.y, 0.0},
                             {x.z, y.z, z.z, 0.0},
                             {-(p * x), -(p * y), -(p * z), 1.0}};
  return MMatrix(rows);
}

double mathHelper::smoothFalloff(double d, double inner, double outer) {
  const double x = (d - inner) / (outer - inner);
  return 1.0 - (3.0 - 2.0 * x) * x * x;
}

MPoint mathHelper::closestPointOnLine(const MPoint& linePoint, const MVector& direction, const MPoint& point) {
  const double lengthSquared = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
  if (lengthSquared == 0.0) return point;  // no line to project onto
  // The straighten command has always projected with a single-precision dot product; a point whose
  // offset is perpendicular to the line lands on the line's own point.
  const float d = static_cast<float>((point - linePoint) * direction);
  const double t = static_cast<double>(d) / lengthSquared;
  return linePoint + direction * t;
}
