/*
 * Lays out the UV shells that contain given faces. Each shell's UVs are gathered first. Depending
 * on the layout settings, a shell is mirrored when it winds clockwise, turned to its smallest
 * bounding rectangle, scaled to one common UV-to-surface density and stood upright when it is
 * taller than wide. The rectangles are then placed by the chosen mode and packed again a few times
 * so the gap comes out in final units. Last, all shells are moved and, unless the scale mode is
 * none, scaled into the unit square; layoutUvs picks the shells and writes the moved values back
 * with ids unchanged.
 */
#include "mesh/uvops/uv_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "mesh/mesh.h"
#include "mesh/uv_shells.h"
#include "mesh/uvops/uv_pack.h"

namespace loom::mesh {

using namespace uvops_detail;

namespace {

// uvs holds each UV id once, so a transform moves each UV once. The min and size fields are the
// rectangle measured last, which the final placement subtracts.
struct Shell {
  std::vector<int> faces;
  std::vector<int> uvs;
  double minU = 0, minV = 0, width = 0, height = 0;  // bounding rectangle
  double placedU = 0, placedV = 0;                     // where its lower-left corner goes
};

template <typename Transform>
void transformShell(UvArrays& arrays, const Shell& shell, Transform&& transform) {
  for (int id : shell.uvs) {
    const Vec2d p = transform(Vec2d{arrays.u[at(id)], arrays.v[at(id)]});
    arrays.u[at(id)] = p.x;
    arrays.v[at(id)] = p.y;
  }
}

// Only shells with at least one UV reach here; an empty shell would leave infinities.
void measureBounds(const UvArrays& arrays, Shell& shell) {
  double minU = INFINITY, minV = INFINITY, maxU = -INFINITY, maxV = -INFINITY;
  for (int id : shell.uvs) {
    minU = std::min(minU, arrays.u[at(id)]);
    maxU = std::max(maxU, arrays.u[at(id)]);
    minV = std::min(minV, arrays.v[at(id)]);
    maxV = std::max(maxV, arrays.v[at(id)]);
  }
  shell.minU = minU;
  shell.minV = minV;
  shell.width = maxU - minU;
  shell.height = maxV - minV;
}

// The turn is about the UV origin. Where the shell ends up does not matter, because its bounds are
// measured again before placing.
void rotateShell(UvArrays& arrays, const Shell& shell, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  transformShell(arrays, shell, [&](Vec2d p) { return Vec2d{c * p.x - s * p.y, s * p.x + c * p.y}; });
}

// This is the z of (a - o) × (b - o): positive when o, a, b turn counter-clockwise and zero when
// they are collinear.
double cross(const Vec2d& o, const Vec2d& a, const Vec2d& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Builds a monotone chain over the points sorted by x, then y; the hull runs counter-clockwise.
std::vector<Vec2d> convexHull(std::vector<Vec2d> points) {
  std::sort(points.begin(), points.end(), [](const Vec2d& a, const Vec2d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Fewer than three points come back sorted, as their own hull.
  if (points.size() < 3) return points;
  std::vector<Vec2d> hull(2 * points.size());
  Index k = 0;
  // The <= 0 test also pops collinear points, so the hull keeps only strict turns.
  for (Index i = 0; i < points.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The upper chain runs from the second-last point back to the first; lower = k + 1 keeps it from
  // popping the lower chain.
  for (Index i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The last point pushed repeats the first, so it is dropped.
  hull.resize(k - 1);
  return hull;
}

// The turn that makes the shell's bounding rectangle smallest: one hull edge lies along it.
double bestFitAngle(const UvArrays& arrays, const Shell& shell) {
  std::vector<Vec2d> points;
  for (int id : shell.uvs) points.push_back({arrays.u[at(id)], arrays.v[at(id)]});
  const std::vector<Vec2d> hull = convexHull(std::move(points));
  double bestArea = INFINITY, bestAngle = 0.0;
  // Each hull edge gives a direction (cx, cy); projecting the hull onto that direction and its
  // perpendicular gives the rectangle with that edge along one side.
  for (Index i = 0; i < hull.size(); ++i) {
    const Vec2d& a = hull[i];
    const Vec2d& b = hull[(i + 1) % hull.size()];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // Repeated points give zero-length edges, which are skipped.
    if (len <= 0) continue;
    const double cx = (b.x - a.x) / len, cy = (b.y - a.y) / len;
    double lo = INFINITY, hi = -INFINITY, lo2 = INFINITY, hi2 = -INFINITY;
    for (const Vec2d& p : hull) {
      const double along = p.x * cx + p.y * cy, across = -p.x * cy + p.y * cx;
      lo = std::min(lo, along);
      hi = std::max(hi, along);
      lo2 = std::min(lo2, across);
      hi2 = std::max(hi2, across);
    }
    const double area = (hi - lo) * (hi2 - lo2);
    // On near ties the relative tolerance keeps the earlier edge, so rounding alone does not
    // change the choice.
    if (area < bestArea - 1e-12 * std::abs(bestArea)) {
      bestArea = area;
      // Rotating by minus the edge's angle lays that edge along U.
      bestAngle = -std::atan2(cy, cx);
    }
  }
  return bestAngle;
}

// Mirrors shells laid out clockwise, so that every face reads the texture the right way round.
void flipReversedShell(UvArrays& arrays, const Mesh& mesh, Shell& shell) {
  // faceUvArea2 returns 0 for a face with an unmapped corner, so such faces do not sway the sum.
  double area2 = 0.0;
  for (int f : shell.faces) area2 += faceUvArea2(mesh, arrays, f);
  if (area2 >= 0.0) return;
  measureBounds(arrays, shell);
  // Mapping x to minU + maxU - x mirrors the shell about the rectangle's vertical centre line, so
  // its bounds stay where they were.
  const double mirror = 2.0 * shell.minU + shell.width;
  transformShell(arrays, shell, [&](Vec2d p) { return Vec2d{mirror - p.x, p.y}; });
}

// Scales each shell about its lower-left corner so that UV area over surface area is the same for all.
void equaliseDensity(UvArrays& arrays, const Mesh& mesh, std::vector<Shell>& shells) {
  std::vector<double> surface(shells.size()), mapped(shells.size());
  double totalSurface = 0, totalMapped = 0;
  for (Index i = 0; i < shells.size(); ++i) {
    for (int f : shells[i].faces) {
      // length(faceNormal) is the face's area in 3D.
      surface[i] += length(faceNormal(mesh, f));
      mapped[i] += 0.5 * std::abs(faceUvArea2(mesh, arrays, f));
    }
    // A shell with no surface area or no UV area is left out of the totals and is not scaled.
    if (surface[i] > 0 && mapped[i] > 0) {
      totalSurface += surface[i];
      totalMapped += mapped[i];
    }
  }
  if (totalSurface <= 0 || totalMapped <= 0) return;
  const double density = totalMapped / totalSurface;
  for (Index i = 0; i < shells.size(); ++i) {
    if (surface[i] <= 0 || mapped[i] <= 0) continue;
    // Area grows with the square of a scale, hence the square root. Example: density 1, surface 4
    // and UV area 1 give s = 2, which makes the UV area 4.
    const double s = std::sqrt(density * surface[i] / mapped[i]);
    transformShell(arrays, shells[i], [&](Vec2d p) { return Vec2d{p.x * s, p.y * s}; });
  }
}

struct Extent {
  double width = 0, height = 0;
};

// Shelves of shells, tallest first, each shelf filled up to `limit`.
Extent placeOnShelves(std::vector<Shell*>& order, double limit, double gap) {
  Extent used;
  double x = 0, y = 0, shelfHeight = 0;
  for (Shell* shell : order) {
    // A new shelf starts only when the current shelf already holds a shell, so a shell wider than
    // the limit still gets a shelf of its own.
    if (x > 0 && x + shell->width > limit) {
      // The next shelf sits above the tallest shell of this one, plus the gap.
      y += shelfHeight + gap;
      x = 0;
      shelfHeight = 0;
    }
    shell->placedU = x;
    shell->placedV = y;
    x += shell->width + gap;
    shelfHeight = std::max(shelfHeight, shell->height);
    // The extent leaves out the gap after the last shell.
    used.width = std::max(used.width, shell->placedU + shell->width);
    used.height = std::max(used.height, y + shell->height);
  }
  return used;
}

Extent packSquare(std::vector<Shell>& shells, double gap) {
  std::vector<Shell*> order;
  double area = 0, widest = 0;
  for (Shell& shell : shells) {
    order.push_back(&shell);
    // Each shell's area is counted with the gap added to its width and to its height.
    area += (shell.width + gap) * (shell.height + gap);
    widest = std::max(widest, shell.width);
  }
  // Tallest first; the sort is stable, so shells of equal height keep their order.
  std::stable_sort(order.begin(), order.end(), [](const Shell* a, const Shell* b) { return a->height > b->height; });
  double bestLimit = widest, bestSide = INFINITY;
  for (int step = 0; step <= 24; ++step) {
    // There are 25 trial widths, from 0.7 to 1.9 times the side of a square of that area, never
    // below the widest shell; for example, an area of 100 tries widths from 7 to 19.
    const double limit = std::max(widest, std::sqrt(area) * (0.7 + 0.05 * step));
    const Extent e = placeOnShelves(order, limit, gap);
    // The strict < keeps the first limit among equal results.
    if (std::max(e.width, e.height) < bestSide) {
      bestSide = std::max(e.width, e.height);
      bestLimit = limit;
    }
  }
  // Places the shells again with the best limit, because the last trial left them placed for a
  // different limit.
  return placeOnShelves(order, bestLimit, gap);
}

Extent packAlongU(std::vector<Shell>& shells, double gap) {
  std::vector<Shell*> order;
  for (Shell& shell : shells) order.push_back(&shell);
  // With no limit there is one shelf: the shells sit in the given order, all at V = 0.
  return placeOnShelves(order, INFINITY, gap);
}

// Equal square cells in rows; each shell sits in the corner of its own cell.
Extent packTiles(std::vector<Shell>& shells, double gap) {
  double cell = 0;
  // The cell side is the largest width or height of any shell.
  for (const Shell& shell : shells) cell = std::max({cell, shell.width, shell.height});
  // Example: five shells give three columns, and so two rows; shell i goes to column i % 3 and row
  // i / 3.
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(shells.size()))));
  Extent used;
  for (Index i = 0; i < shells.size(); ++i) {
    shells[i].placedU = static_cast<double>(static_cast<int>(i) % columns) * (cell + gap);
    shells[i].placedV = static_cast<double>(static_cast<int>(i) / columns) * (cell + gap);
    used.width = std::max(used.width, shells[i].placedU + shells[i].width);
    used.height = std::max(used.height, shells[i].placedV + shells[i].height);
  }
  return used;
}

Extent arrange(std::vector<Shell>& shells, UvLayoutMode mode, double gap) {
  switch (mode) {
    case UvLayoutMode::alongU: return packAlongU(shells, gap);
    case UvLayoutMode::tile: return packTiles(shells, gap);
    case UvLayoutMode::square: return packSquare(shells, gap);
    case UvLayoutMode::none: break;
  }
  // Left where they are, relative to the corner of their common bounds.
  double minU = INFINITY, minV = INFINITY;
  for (const Shell& shell : shells) {
    minU = std::min(minU, shell.minU);
    minV = std::min(minV, shell.minV);
  }
  Extent used;
  for (Shell& shell : shells) {
    // With no packing mode, the shells keep their positions relative to one another.
    shell.placedU = shell.minU - minU;
    shell.placedV = shell.minV - minV;
    used.width = std::max(used.width, shell.placedU + shell.width);
    used.height = std::max(used.height, shell.placedV + shell.height);
  }
  return used;
}

}  // namespace

namespace uvops_detail {

void packShells(const Mesh& mesh, UvArrays& arrays, const std::vector<std::vector<int>>& shellFaces,
                const UvLayout& layout) {
  std::vector<Shell> shells;
  // seen is shared across shells, so a UV used by corners of two shells is gathered only into the
  // first and moves only once.
  std::vector<char> seen(arrays.u.size(), 0);
  for (const std::vector<int>& faces : shellFaces) {
    Shell shell;
    shell.faces = faces;
    std::size_t corners = 0;  // at most a UV each
    for (int f : faces) corners += at(mesh.faceVertexCount(f));
    shell.uvs.reserve(corners);
    // faceOffset(f + 1) is where face f's corners end.
    for (int f : faces)
      for (int c = mesh.faceOffset(f); c < mesh.faceOffset(f + 1); ++c) {
        const int id = arrays.corners[at(c)];
        if (id >= 0 && !seen[at(id)]) {
          seen[at(id)] = 1;
          shell.uvs.push_back(id);
        }
      }
    // Shells with no mapped corner are left out.
    if (!shell.uvs.empty()) shells.push_back(std::move(shell));
  }
  if (shells.empty()) return;

  for (Shell& shell : shells) {
    if (layout.flipReversed) flipReversedShell(arrays, mesh, shell);
    if (layout.rotate == UvRotateMode::free) rotateShell(arrays, shell, bestFitAngle(arrays, shell));
  }
  if (layout.scale != UvScaleMode::none) equaliseDensity(arrays, mesh, shells);
  for (Shell& shell : shells) {
    measureBounds(arrays, shell);
    // With a packing mode chosen and any rotate mode but none, a shell taller than wide turns a
    // quarter turn.
    if (layout.rotate != UvRotateMode::none && layout.mode != UvLayoutMode::none && shell.height > shell.width) {
      rotateShell(arrays, shell, M_PI / 2);
      measureBounds(arrays, shell);
    }
  }

  // The gap is wanted in final units; the final scale is known only after packing, so pack again with the
  // gap the last packing implied. It settles in a few rounds.
  const double fraction = layout.percentSpace / 100.0;
  // The first round's gap is based on the side of a square with the shells' total rectangle area.
  double side = 0;
  for (const Shell& shell : shells) side += shell.width * shell.height;
  side = std::sqrt(side);
  Extent used;
  // Example: with 2 percent space and a packed extent of 10, the next round uses a gap of 0.2,
  // which becomes 0.02 after the final scale of 1/10. With scale none the side becomes 1, so the
  // gap is the fraction itself in UV units.
  for (int round = 0; round < 4; ++round) {
    used = arrange(shells, layout.mode, fraction * side);
    const double fitted = layout.scale == UvScaleMode::none ? 1.0 : std::max(used.width, used.height);
    // A zero extent keeps the previous side.
    side = fitted > 0 ? fitted : side;
  }

  double su = 1.0, sv = 1.0;
  // Uniform scaling keeps the aspect and makes the longer side 1, stretch makes the width and the
  // height 1 each, and a zero extent keeps a scale of 1.
  if (layout.scale == UvScaleMode::uniform && std::max(used.width, used.height) > 0)
    su = sv = 1.0 / std::max(used.width, used.height);
  if (layout.scale == UvScaleMode::stretch) {
    su = used.width > 0 ? 1.0 / used.width : 1.0;
    sv = used.height > 0 ? 1.0 / used.height : 1.0;
  }
  for (const Shell& shell : shells)
    transformShell(arrays, shell, [&](Vec2d p) {
      // Moves the last measured lower-left corner to the placed spot, then scales.
      return Vec2d{(p.x - shell.minU + shell.placedU) * su, (p.y - shell.minV + shell.placedV) * sv};
    });
}

}  // namespace uvops_detail

bool layoutUvs(Mesh& mesh, const std::vector<int>& faces, const UvLayout& layout, const std::string& uvSet,
               std::string* error) {
  const int set = findUvSetOrFail(mesh, uvSet, error);
  if (set < 0) return false;
  if (!checkIds(faces, mesh.numFaces(), "face", error)) return false;
  // The test is written so that a NaN is refused too.
  if (!(layout.percentSpace >= 0.0 && layout.percentSpace < 50.0))
    return fail(error, "the space between shells must be at least 0 and less than 50 percent");

  const UvShells shells = uvShells(mesh, set);
  std::vector<char> wanted(at(shells.count), 0);
  // Any given face selects its whole shell; faces in no shell are passed over, and repeated faces
  // do no harm.
  for (int f : faces)
    if (shells.shellOfFace[at(f)] >= 0) wanted[at(shells.shellOfFace[at(f)])] = 1;
  std::vector<std::vector<int>> shellFaces(at(shells.count));
  for (int f = 0; f < mesh.numFaces(); ++f) {
    const int shell = shells.shellOfFace[at(f)];
    if (shell >= 0 && wanted[at(shell)]) shellFaces[at(shell)].push_back(f);
  }
  // Shells that hold none of the given faces drop out, and the rest stay in ascending shell order.
  shellFaces.erase(std::remove_if(shellFaces.begin(), shellFaces.end(), [](const auto& s) { return s.empty(); }),
                   shellFaces.end());
  UvArrays arrays = readUvArrays(mesh, set);
  packShells(mesh, arrays, shellFaces, layout);
  // Only values move, so the write does not check the ids again.
  arrays.ids = UvArrays::Ids::kAsRead;
  return writeUvArrays(mesh, std::move(arrays), error);
}

}  // namespace loom::mesh
