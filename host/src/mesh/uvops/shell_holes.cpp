#include "mesh/uvops/shell_holes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "mesh/uvops/sides_by_lower_uv.h"

namespace loom::mesh::uvops_detail {

std::vector<std::vector<int>> borderLoops(int numUvs, const std::vector<std::array<int, 3>>& triangles) {
  std::vector<char> used(at(numUvs), 0);
  for (const auto& tri : triangles)
    for (int k = 0; k < 3; ++k) {
      if (tri[at(k)] == tri[at((k + 1) % 3)]) return {};
      used[at(tri[at(k)])] = 1;
    }
  if (std::find(used.begin(), used.end(), 0) != used.end()) return {};
  // The triangles' sides bucketed by their lower UV rather than sorted over the shell: an unwrap asks this
  // of each of its many small shells.
  const SidesByLowerUv bucketed = sidesByLowerUv(numUvs, triangles, [](Index) { return true; });
  const std::vector<int>& start = bucketed.start;
  const std::vector<UvSide>& sides = bucketed.sides;
  std::vector<int> next(at(numUvs), -1), previous(at(numUvs), -1);
  for (int low = 0; low < numUvs; ++low) {
    const int begin = start[at(low)], end = start[at(low) + 1];
    for (int k = begin; k < end;) {
      const int high = sides[at(k)].high;
      int runs = 0, sum = 0;
      for (; k < end && sides[at(k)].high == high; ++k) ++runs, sum += sides[at(k)].way;
      if (runs == 1) {
        const int from = sum > 0 ? low : high, to = sum > 0 ? high : low;
        if (next[at(from)] >= 0 || previous[at(to)] >= 0) return {};  // two borders meet at one UV
        next[at(from)] = to, previous[at(to)] = from;
      } else if (runs != 2 || sum != 0) {
        return {};  // an edge of three triangles, or two that disagree on their turn
      }
    }
  }
  std::vector<std::vector<int>> loops;
  std::vector<char> seen(at(numUvs), 0);
  for (int first = 0; first < numUvs; ++first) {
    if (next[at(first)] < 0 || seen[at(first)]) continue;
    std::vector<int> loop;
    for (int i = first; !seen[at(i)]; i = next[at(i)]) {
      seen[at(i)] = 1;
      loop.push_back(i);
    }
    loops.push_back(std::move(loop));
  }
  return loops;
}

namespace {

std::vector<Vec3d> surfacePoints(const ShellProblem& shell) {
  std::vector<Vec3d> where(at(shell.numUvs));
  for (Index t = 0; t < shell.triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) where[at(shell.triangles[t][at(k)])] = shell.surface[t][at(k)];
  return where;
}

// Closes the polygon `ring` (its corners in the order that keeps the shell on their left, but for the
// last edge, back to the first corner, which may be an edge of the shell or new) with a fan of virtual
// triangles around a new UV at its middle, on the surface and in the start UVs.
void addFan(ShellProblem& p, const std::vector<int>& ring, const std::vector<Vec3d>& where) {
  Vec3d middle;
  Vec2d start;
  for (int i : ring) {
    middle = middle + where[at(i)];
    start = {start.x + p.start[at(i)].x, start.y + p.start[at(i)].y};
  }
  const double count = static_cast<double>(ring.size());
  const int centre = p.numUvs++;
  p.start.push_back({start.x / count, start.y / count});
  p.pinned.push_back(0);
  middle = middle * (1.0 / count);
  // The ring runs with the shell on its left; the fill runs each of its edges back, so it turns the same way.
  for (Index e = 0; e < ring.size(); ++e) {
    const int i = ring[e], j = ring[(e + 1) % ring.size()];
    p.triangles.push_back({j, i, centre});
    p.surface.push_back({where[at(j)], where[at(i)], middle});
  }
}

// The virtual triangles that close the pocket `ring` (its corners in the order that keeps the shell on
// their left, from one side of its mouth to the other) by zipping its two sides together from the mouth
// inwards, each step joining the next corner of the side that keeps the new edge shorter on the surface.
// Each triangle spans the pocket where it is; a fan's middle lies outside a bent pocket, and its fan
// folds. Empty when an edge the zip would add is one of the shell's already (a pocket one triangle wide
// at its tip), as the shell would then no longer be a surface.
template <typename IsEdge>
std::vector<std::array<int, 3>> zipped(const std::vector<int>& ring, const std::vector<Vec3d>& where, const IsEdge& isEdge) {
  std::vector<std::array<int, 3>> strip;
  Index a = 0, b = ring.size() - 1;
  while (b - a >= 2) {
    const int ra = ring[a], rb = ring[b], na = ring[a + 1], nb = ring[b - 1];
    if (length(where[at(na)] - where[at(rb)]) <= length(where[at(nb)] - where[at(ra)])) {
      strip.push_back({na, ra, rb});
      ++a;
    } else {
      strip.push_back({rb, nb, ra});
      --b;
    }
    // The edge across the pocket this step leaves to the next (the last step's is the tip's own edge).
    if (b - a >= 2 && isEdge(ring[a], ring[b])) return {};
  }
  return strip;
}

// Room in `p` for `shell` and `fans` fans of `triangles` triangles in all, so that a large shell is copied
// once, not again as the fans are added.
void reserveFans(ShellProblem& p, const ShellProblem& shell, Index fans, Index triangles) {
  p.start.reserve(shell.start.size() + fans);
  p.pinned.reserve(shell.pinned.size() + fans);
  p.triangles.reserve(shell.triangles.size() + triangles);
  p.surface.reserve(shell.surface.size() + triangles);
}

}  // namespace

bool fillHoles(const ShellProblem& shell, FilledShell& out, Index smallerThan) {
  const std::vector<std::vector<int>> loops = borderLoops(shell.numUvs, shell.triangles);
  if (loops.size() < 2) return false;
  const std::vector<Vec3d> where = surfacePoints(shell);
  auto surfaceLength = [&](const std::vector<int>& loop) {
    double sum = 0.0;
    for (Index k = 0; k < loop.size(); ++k) sum += length(where[at(loop[(k + 1) % loop.size()])] - where[at(loop[k])]);
    return sum;
  };
  Index outer = 0;
  for (Index k = 1; k < loops.size(); ++k)
    if (surfaceLength(loops[k]) > surfaceLength(loops[outer])) outer = k;

  Index fans = 0, added = 0;
  for (Index k = 0; k < loops.size(); ++k)
    if (k != outer && loops[k].size() < smallerThan) ++fans, added += loops[k].size();
  if (fans == 0) return false;
  FilledShell filled;
  reserveFans(filled.problem, shell, fans, added);
  filled.problem = shell;
  filled.outer = loops[outer];
  for (Index k = 0; k < loops.size(); ++k) {
    if (k == outer || loops[k].size() >= smallerThan) continue;
    addFan(filled.problem, loops[k], where);
    ++filled.holes;
    filled.filled.push_back(loops[k]);
  }
  out = std::move(filled);
  return true;
}

bool fillPockets(ShellProblem& shell, const std::vector<UvEdge>& met, bool zip) {
  const std::vector<std::vector<int>> loops = borderLoops(shell.numUvs, shell.triangles);
  if (loops.empty()) return false;
  std::vector<int> loopOf(at(shell.numUvs), -1), place(at(shell.numUvs), -1);
  for (Index l = 0; l < loops.size(); ++l)
    for (Index k = 0; k < loops[l].size(); ++k) loopOf[at(loops[l][k])] = static_cast<int>(l), place[at(loops[l][k])] = static_cast<int>(k);
  // Per loop, the stretches to close: from the UV after the first edge to the UV before the second,
  // the shorter way round; stretches that overlap are joined.
  std::vector<std::vector<char>> inPocket(loops.size());
  for (Index l = 0; l < loops.size(); ++l) inPocket[l].assign(loops[l].size(), 0);
  bool any = false;
  for (Index k = 0; k + 1 < met.size(); k += 2) {
    // Each edge as it runs along its loop: from the UV whose next along the loop is the other end.
    auto edgeStart = [&](const UvEdge& e) {
      const int l = loopOf[at(e[0])];
      if (l < 0 || loopOf[at(e[1])] != l) return -1;
      const auto n = static_cast<int>(loops[at(l)].size());
      return (place[at(e[0])] + 1) % n == place[at(e[1])] ? place[at(e[0])] : place[at(e[1])];
    };
    const int l = loopOf[at(met[k][0])];
    if (l < 0 || loopOf[at(met[k + 1][0])] != l) continue;  // borders of two loops: not a pocket
    const int a = edgeStart(met[k]), b = edgeStart(met[k + 1]);
    if (a < 0 || b < 0) continue;
    const auto n = static_cast<int>(loops[at(l)].size());
    int from = (a + 1) % n, to = b;  // the UVs between the edges, one way round
    if ((b - a + n) % n > (a - b + n) % n) from = (b + 1) % n, to = a;
    // A pocket of fewer than three UVs (edges a step apart that cross: a fold of the border itself) takes
    // in the UVs on either side.
    while ((to - from + n) % n < 2 && (to - from + n) % n < n - 3) from = (from + n - 1) % n, to = (to + 1) % n;
    for (int i = from;; i = (i + 1) % n) {
      inPocket[at(l)][at(i)] = 1;
      if (i == to) break;
    }
    any = true;
  }
  if (!any) return false;
  // A pocket is closed straight from its first UV to its last, which must not be an edge already: such a
  // pocket takes in one more UV at either end until it is not.
  std::vector<std::pair<int, int>> edges;
  for (const auto& tri : shell.triangles)
    for (int k = 0; k < 3; ++k)
      edges.emplace_back(std::min(tri[at(k)], tri[at((k + 1) % 3)]), std::max(tri[at(k)], tri[at((k + 1) % 3)]));
  std::sort(edges.begin(), edges.end());
  auto isEdge = [&](int a, int b) {
    return std::binary_search(edges.begin(), edges.end(), std::pair<int, int>{std::min(a, b), std::max(a, b)});
  };
  std::vector<std::vector<int>> rings;
  for (Index l = 0; l < loops.size(); ++l) {
    const std::vector<int>& loop = loops[l];
    const Index n = loop.size();
    for (int widen = 0;; ++widen) {
      Index first = 0;
      while (first < n && inPocket[l][first]) ++first;
      if (first == n) return false;  // the whole loop: nothing would be left open
      // Each run of marked UVs, begun from an unmarked one so that no run wraps past the start.
      std::vector<std::pair<Index, Index>> runs;  // first and one past the last, along the loop
      for (Index k = 1; k <= n; ++k) {
        const Index i = (first + k) % n;
        if (!inPocket[l][i] || inPocket[l][(i + n - 1) % n]) continue;
        Index j = i;
        while (inPocket[l][j]) j = (j + 1) % n;
        runs.push_back({i, j});
      }
      bool widened = false;
      for (const auto& [i, j] : runs) {
        const Index last = (j + n - 1) % n;
        if (!isEdge(loop[i], loop[last]) || widen == 8) continue;
        inPocket[l][(i + n - 1) % n] = inPocket[l][j] = 1;
        widened = true;
      }
      if (widened) continue;
      for (const auto& [i, j] : runs) {
        std::vector<int> ring;
        for (Index k = i; k != j; k = (k + 1) % n) ring.push_back(loop[k]);
        if (ring.size() >= 3 && !isEdge(ring.front(), ring.back())) rings.push_back(std::move(ring));
      }
      break;
    }
  }
  if (rings.empty()) return false;
  const std::vector<Vec3d> where = surfacePoints(shell);
  Index added = 0;
  for (const std::vector<int>& ring : rings) added += ring.size();
  reserveFans(shell, shell, rings.size(), added);
  for (const std::vector<int>& ring : rings) {
    const std::vector<std::array<int, 3>> strip = zip ? zipped(ring, where, isEdge) : std::vector<std::array<int, 3>>{};
    if (strip.empty()) {
      addFan(shell, ring, where);
      continue;
    }
    for (const auto& tri : strip) {
      shell.triangles.push_back(tri);
      shell.surface.push_back({where[at(tri[0])], where[at(tri[1])], where[at(tri[2])]});
    }
  }
  return true;
}

}  // namespace loom::mesh::uvops_detail
