#include "mesh/uvops/border_crossings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace loom::mesh::uvops_detail {
namespace {

double orientation(const Vec2d& a, const Vec2d& b, const Vec2d& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// c on the segment a-b, given that the three are collinear.
bool within(const Vec2d& a, const Vec2d& b, const Vec2d& c) {
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}

int sign(double x) { return (x > 0) - (x < 0); }

bool segmentsMeet(const Vec2d& a, const Vec2d& b, const Vec2d& c, const Vec2d& d) {
  const int o1 = sign(orientation(a, b, c)), o2 = sign(orientation(a, b, d));
  const int o3 = sign(orientation(c, d, a)), o4 = sign(orientation(c, d, b));
  if (o1 != o2 && o3 != o4) return true;
  return (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) || (o3 == 0 && within(c, d, a)) ||
         (o4 == 0 && within(c, d, b));
}

double squaredDistanceToSegment(const Vec2d& p, const Vec2d& a, const Vec2d& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

// Segments that do not meet are closest at an end of one of them.
double squaredDistanceApart(const Vec2d& a, const Vec2d& b, const Vec2d& c, const Vec2d& d) {
  return std::min({squaredDistanceToSegment(a, c, d), squaredDistanceToSegment(b, c, d),
                   squaredDistanceToSegment(c, a, b), squaredDistanceToSegment(d, a, b)});
}

// A border with an end not finite is not measured (it counts no crossing).
bool finiteEdge(const Vec2d& a, const Vec2d& b) {
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
}

// An edge's bounds, widened by its half of the clearance: a pair whose bounds do not overlap cannot meet.
struct EdgeBounds {
  double x0, y0, x1, y1, margin;
};

EdgeBounds boundsOf(const Vec2d& a, const Vec2d& b, double clearance) {
  const double margin = 0.5 * clearance * std::hypot(b.x - a.x, b.y - a.y);
  return {std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin, std::max(a.x, b.x) + margin,
          std::max(a.y, b.y) + margin, margin};
}

// Whether two border edges cross, touch or come nearer than their clearance; edges sharing a UV do not
// count, as every border's neighbours touch.
bool edgesMeet(const std::vector<Vec2d>& uv, const UvEdge& e, const UvEdge& f, const EdgeBounds& x,
               const EdgeBounds& y) {
  if (e[0] == f[0] || e[0] == f[1] || e[1] == f[0] || e[1] == f[1]) return false;
  if (x.x0 > y.x1 || y.x0 > x.x1 || x.y0 > y.y1 || y.y0 > x.y1) return false;
  const Vec2d &a = uv[at(e[0])], &b = uv[at(e[1])], &c = uv[at(f[0])], &d = uv[at(f[1])];
  const double near = x.margin + y.margin;
  return segmentsMeet(a, b, c, d) || (near > 0 && squaredDistanceApart(a, b, c, d) < near * near);
}

// A border this short is tested pair by pair rather than gridded.
constexpr Index kFewEdges = 128;

// countBorderCrossings over a few edges, each pair whose spans overlap in turn, with no grid and
// nothing allocated. The pairs are found by bounds widened by a margin a little over the clearance's
// (the sum of the edge's spans for its length, with no square root), so that every pair whose own bounds
// overlap is among them; each edge's own bounds are found only when a pair not sharing a UV asks for
// them, as most pairs that meet are neighbours along the border.
int countAmongFew(const std::vector<Vec2d>& uv, const std::vector<UvEdge>& border, int limit, double clearance) {
  const Index count = border.size();
  std::array<double, kFewEdges> x0, x1, y0, y1;
  for (Index k = 0; k < count; ++k) {
    const Vec2d &a = uv[at(border[k][0])], &b = uv[at(border[k][1])];
    if (!finiteEdge(a, b)) return 0;
    const double margin = 0.5 * clearance * (std::abs(b.x - a.x) + std::abs(b.y - a.y)) * (1.0 + 1e-9);
    x0[k] = std::min(a.x, b.x) - margin, x1[k] = std::max(a.x, b.x) + margin;
    y0[k] = std::min(a.y, b.y) - margin, y1[k] = std::max(a.y, b.y) + margin;
  }
  // Swept from left to right: an edge meets only those starting before it ends. (Which of two edges
  // starting together comes first does not matter: each pair is tested either way round.)
  struct Start {
    double x;
    Index edge;
  };
  std::array<Start, kFewEdges> sweep;
  for (Index k = 0; k < count; ++k) sweep[k] = {x0[k], k};
  std::sort(sweep.begin(), sweep.begin() + static_cast<std::ptrdiff_t>(count),
            [](const Start& a, const Start& b) { return a.x < b.x; });
  std::array<Index, kFewEdges> order;
  std::array<double, kFewEdges> starts;
  for (Index k = 0; k < count; ++k) starts[k] = sweep[k].x, order[k] = sweep[k].edge;
  std::array<EdgeBounds, kFewEdges> bounds;
  std::array<bool, kFewEdges> bounded{};
  auto boundsAt = [&](Index k) -> const EdgeBounds& {
    if (!bounded[k]) bounds[k] = boundsOf(uv[at(border[k][0])], uv[at(border[k][1])], clearance), bounded[k] = true;
    return bounds[k];
  };
  int crossings = 0;
  for (Index p = 0; p < count; ++p) {
    const Index e = order[p];
    for (Index q = p + 1; q < count && starts[q] <= x1[e]; ++q) {
      const Index f = order[q];
      const UvEdge &edgeE = border[e], &edgeF = border[f];
      if (edgeE[0] == edgeF[0] || edgeE[0] == edgeF[1] || edgeE[1] == edgeF[0] || edgeE[1] == edgeF[1]) continue;
      if (y0[e] > y1[f] || y0[f] > y1[e]) continue;
      if (edgesMeet(uv, edgeE, edgeF, boundsAt(e), boundsAt(f)) && ++crossings >= limit) return crossings;
    }
  }
  return crossings;
}

}  // namespace

std::vector<UvEdge> borderEdges(const std::vector<UvEdge>& faceEdges) {
  // Each edge's ends, low then high, as one integer that sorts as the pair does: an unfold finds its
  // shell's border on every call, and integers sort several times quicker than pairs of ids.
  auto key = [](int low, int high) {
    return std::uint64_t{static_cast<std::uint32_t>(low) ^ 0x80000000u} << 32 |
           (static_cast<std::uint32_t>(high) ^ 0x80000000u);
  };
  auto idIn = [](std::uint64_t packed, int shift) {
    return static_cast<int>(static_cast<std::uint32_t>(packed >> shift) ^ 0x80000000u);
  };
  std::vector<std::pair<std::uint64_t, int>> runs;
  runs.reserve(faceEdges.size());
  for (const UvEdge& e : faceEdges)
    if (e[0] != e[1]) runs.push_back({key(std::min(e[0], e[1]), std::max(e[0], e[1])), e[0] < e[1] ? 1 : -1});
  std::sort(runs.begin(), runs.end());
  std::vector<UvEdge> border;
  border.reserve(runs.size());
  for (Index k = 0; k < runs.size();) {
    Index last = k;
    int sum = 0;
    for (; last < runs.size() && runs[last].first == runs[k].first; ++last) sum += runs[last].second;
    const int low = idIn(runs[k].first, 32), high = idIn(runs[k].first, 0);
    if (sum > 0) border.push_back({low, high});
    if (sum < 0) border.push_back({high, low});
    k = last;
  }
  return border;
}

int countBorderCrossings(const std::vector<Vec2d>& uv, const std::vector<UvEdge>& border, int limit,
                         std::vector<UvEdge>* met, double clearance) {
  if (border.size() < 2 || limit <= 0) return 0;
  // A short border (a small shell's, checked at every step of its unfold) is quicker to test pair by pair
  // than to grid: the same pairs meet, so the count is the same; only the order in which they would be
  // listed differs, so a caller that lists them takes the grid.
  if (!met && border.size() <= kFewEdges) return countAmongFew(uv, border, limit, clearance);
  // A uniform grid over the border's bounds, cells about as wide as an edge is long (and no more cells than
  // a few per edge); each edge is listed in the cells its bounds cover, and a pair is tested in the one cell
  // holding the low corner of where their bounds overlap, so that it is counted once.
  double lox = HUGE_VAL, loy = HUGE_VAL, hix = -HUGE_VAL, hiy = -HUGE_VAL, total = 0.0;
  for (const UvEdge& e : border) {
    const Vec2d &a = uv[at(e[0])], &b = uv[at(e[1])];
    if (!finiteEdge(a, b)) return 0;
    lox = std::min({lox, a.x, b.x}), hix = std::max({hix, a.x, b.x});
    loy = std::min({loy, a.y, b.y}), hiy = std::max({hiy, a.y, b.y});
    total += std::hypot(b.x - a.x, b.y - a.y);
  }
  const double count = static_cast<double>(border.size());
  const double span = std::max(hix - lox, hiy - loy);
  double cell = std::max(total / count, span / (2.0 * std::sqrt(count)));
  if (!(cell > 0)) cell = 1.0;
  const int columns = std::max(1, static_cast<int>((hix - lox) / cell) + 1);
  const int rows = std::max(1, static_cast<int>((hiy - loy) / cell) + 1);
  auto column = [&](double x) { return std::min(columns - 1, static_cast<int>((x - lox) / cell)); };
  auto row = [&](double y) { return std::min(rows - 1, static_cast<int>((y - loy) / cell)); };
  // Each edge's bounds, and the cells they cover.
  struct Box {
    int c0, r0, c1, r1;
    EdgeBounds bounds;
  };
  std::vector<Box> boxes(border.size());
  const auto cells = static_cast<Index>(columns) * static_cast<Index>(rows);
  std::vector<std::uint32_t> start(cells + 1, 0);
  for (Index k = 0; k < border.size(); ++k) {
    const EdgeBounds b = boundsOf(uv[at(border[k][0])], uv[at(border[k][1])], clearance);
    boxes[k] = {column(std::max(b.x0, lox)), row(std::max(b.y0, loy)), column(b.x1), row(b.y1), b};
    for (int r = boxes[k].r0; r <= boxes[k].r1; ++r)
      for (int c = boxes[k].c0; c <= boxes[k].c1; ++c) ++start[at(r) * at(columns) + at(c) + 1];
  }
  for (Index c = 0; c < cells; ++c) start[c + 1] += start[c];
  std::vector<std::uint32_t> listed(start[cells]), fill(start.begin(), start.end() - 1);
  for (Index k = 0; k < border.size(); ++k)
    for (int r = boxes[k].r0; r <= boxes[k].r1; ++r)
      for (int c = boxes[k].c0; c <= boxes[k].c1; ++c)
        listed[fill[at(r) * at(columns) + at(c)]++] = static_cast<std::uint32_t>(k);

  int crossings = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const Index cellId = at(r) * at(columns) + at(c);
      for (std::uint32_t p = start[cellId]; p < start[cellId + 1]; ++p)
        for (std::uint32_t q = p + 1; q < start[cellId + 1]; ++q) {
          const UvEdge &e = border[listed[p]], &f = border[listed[q]];
          const Box &x = boxes[listed[p]], &y = boxes[listed[q]];
          if (std::max(x.c0, y.c0) != c || std::max(x.r0, y.r0) != r) continue;  // counted in another cell
          if (!edgesMeet(uv, e, f, x.bounds, y.bounds)) continue;
          if (met) met->push_back(e), met->push_back(f);
          if (++crossings >= limit) return crossings;
        }
    }
  return crossings;
}

}  // namespace loom::mesh::uvops_detail
