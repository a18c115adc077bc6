#include <Eigen/SparseLU>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>

#include "mesh/uvops/conformal_least_area.h"
#include "mesh/uvops/shell_solver.h"
#include "mesh/uvops/work_beside.h"

namespace loom::mesh::uvops_detail {
namespace {

// How far the least-area map is pulled towards keeping angles, for a shell with holes (see leastAreaMap).
constexpr double kAnglePull = 0.03;
// Rounds of closing pockets before giving up on them; when they are zipped, fewer: each round is a solve
// of the whole shell, and after the second what still crosses lies mostly along sides already zipped,
// which closing cannot reach (measured, further rounds cost time and area).
constexpr int kMostPocketRounds = 8;
constexpr int kMostZippingRounds = 2;
// How much worse than the least-area map's the angles of its zipped map may be before the pockets are
// fanned instead.
constexpr double kMostZippedBend = 1.5;
// Iterations the overlaps of a map are given to resolve, and the share of the target's pull in them.
constexpr int kMostResolvingIterations = 100;
constexpr double kResolvingBlend = 0.5;
constexpr int kMostIdleIterations = 15;
// Moving a mended map back towards the least-area map: the share of the latter's edges in the energy, how
// much worse than the least-area map (in angles or area) the mended map must be for it to be worth it, and
// the largest shell it is done for.
constexpr double kSettlingBlend = 0.5;
constexpr double kWorthSettling = 1.05;
constexpr int kMostSettledUvs = 20480;

}  // namespace

// No triangle with a shape turned over and no border over another, also once the UVs are stored as
// floats (borders that nearly touch can meet then): the shell lies flat without overlapping itself.
bool ShellSolver::sound(const std::vector<Vec2d>& uv) const {
  return untangled(uv) && countBorderCrossings(uv, border_, 1) == 0 &&
         countBorderCrossings(roundedToFloat(uv), border_, 1) == 0;
}

// Keeping angles alone, the least-area conformal map, made sound where it is not, in this order:
//  - the map itself, when it is sound (most shells);
//  - its overlaps resolved from where they are (resolveOverlaps);
//  - the map made anew with every hole filled and the pockets of its outline that lay over one another
//    closed virtually (closing their sides off, so they cannot cross), resolved where it still overlaps.
// The result is placed like the start. False when none of these gave a sound map. When it is the shell's
// result (`final`), its pockets are zipped closed rather than fanned (fillPockets), which measured keeps
// area far better on shells cut by many seams, and a mended map is then settled back towards the
// least-area map. Where the map only starts the iterations that keep area as well, the fanned pockets
// served them better in angles (measured), and they are kept.
bool ShellSolver::soundLeastAreaMap(std::vector<Vec2d>& out, const std::vector<int>& pins, bool final,
                                    Overlaps mending) {
  // The pull of a shell with holes towards keeping angles: factored once for every least-area map, beside
  // the first, with the Laplacian and outline that the rest builds on. Nothing else asks for those until
  // the first map has waited for the pull.
  if (holes_ && !anglePullFactored_.valid()) {
    anglePullFactored_ = startBeside(p_.numUvs > kUvsWorthAThread, [this] {
                           int anchor = -1, other = -1;
                           if (!farApart(anchor, other)) return false;
                           std::vector<char> held(at(p_.numUvs), 0);
                           held[at(anchor)] = 1;
                           std::vector<OutlineEdge> edges;
                           const auto uvs = static_cast<std::int64_t>(p_.numUvs);
                           for (const auto& [key, count] : outline())
                             edges.push_back({static_cast<int>(key / uvs), static_cast<int>(key % uvs), count});
                           return anglePull_.factor(laplacian(), edges, held, kAnglePull);
                         }).share();
  }
  std::vector<Vec2d> flattened, uv;
  const bool mapped = leastAreaMap(flattened, false);
  if (anglePullFactored_.valid()) anglePullFactored_.wait();
  if (!mapped) return false;
  // A mended map that is the shell's result is settled back towards the least-area map (settleTowards),
  // but on the largest shells, which bound the unfold's time: their iterations cost much and, measured,
  // gain little there. The system the iterations solve is factored beside the mending (the Laplacian it is
  // cut from built first, as the mending reads it too).
  const bool overlaps = !sound(flattened), settle = overlaps && final && p_.numUvs <= kMostSettledUvs;
  Laplacian settling;
  if (settle) laplacian();
  std::future<bool> settlingFactored =
      startBeside(settle && p_.numUvs > kUvsWorthAThread, [&] { return settle && settlingSystem(settling); });
  leastAreaPocketsClosed_ = false;
  const bool found = [&] {
    if (!overlaps) return uv = flattened, true;
    // On a large shell the resolve can take long only to fail: the map with its pockets closed that would
    // follow is made beside it meanwhile, on a thread of its own, and dropped as soon as the resolve
    // succeeds.
    std::atomic<bool> resolved{false};
    std::vector<Vec2d> closed;
    std::future<bool> closing = startBeside(p_.numUvs > kUvsWorthAThread,
                                            [&] { return leastAreaMap(closed, true, &resolved, final); });
    if (mending == Overlaps::kResolveFirst && resolveOverlaps(flattened, uv) && sound(uv)) {
      resolved = true;
      closing.wait();
      return true;
    }
    bool closedFound = closing.get();
    leastAreaPocketsClosed_ = true;
    // Zipped shut, a slit whose sides the surface would lay over each other (it needs more than a full
    // turn around the tip) bends the whole map: its pockets are then fanned instead, as they hold the
    // sides apart more loosely.
    if (final && (!closedFound || !(distortion(closed).angle <= kMostZippedBend * distortion(flattened).angle)))
      closedFound = leastAreaMap(closed, true);
    if (!closedFound) return false;
    if (sound(closed)) return uv = closed, true;
    return resolveOverlaps(closed, uv) && sound(uv);
  }();
  if (!found) return false;
  if (settlingFactored.get()) settleTowards(flattened, settling, uv);
  placeLikeStart(uv, pins);
  out = std::move(uv);
  return true;
}

// A sound map made from the least-area map `target` (which lays a border over another) lies further from
// it than it need: the overlaps were resolved over the whole shell, at some cost in angles and area. The
// iterations, blended towards the target's edges, move it back as far as no border comes over another;
// the result is kept when it keeps both angles and area better.
void ShellSolver::settleTowards(const std::vector<Vec2d>& target, const Laplacian& laplacian, std::vector<Vec2d>& uv) {
  // A map that keeps angles and area nearly as well as the target has little to gain, for the cost of the
  // iterations on a large shell.
  const Distortion before = distortion(uv), aim = distortion(target);
  if (!(before.angle > kWorthSettling * aim.angle || before.area > kWorthSettling * aim.area)) return;
  const std::vector<Vec2d> saved = conformal_;
  const double blend = blend_, rigidity = rigidity_;
  conformal_ = target;
  alignRigidly(conformal_, uv);
  blend_ = kSettlingBlend, rigidity_ = 0.0;
  std::vector<Vec2d> moved = uv;
  int iterations = 0;
  const bool relaxed = relax(laplacian, moved, iterations);
  conformal_ = saved;
  blend_ = blend, rigidity_ = rigidity;
  if (!relaxed || iterations == 0 || !sound(moved)) return;
  const Distortion after = distortion(moved);
  if (after.angle <= before.angle && after.area <= before.area) uv = std::move(moved);
}

// The settling iterations' system: the Laplacian with one UV held, as they keep angles alone.
bool ShellSolver::settlingSystem(Laplacian& laplacian) const {
  int anchor = -1, other = -1;
  if (!farApart(anchor, other)) return false;
  std::vector<char> held(at(p_.numUvs), 0);
  held[at(anchor)] = 1;
  return factorLaplacian(held, laplacian);
}

// The mean angle error over the corners (radians) and the area error (the surface-weighted mean of
// |ln(UV area / surface area)|, relative to the shell's own ratio) of `uv`.
ShellSolver::Distortion ShellSolver::distortion(const std::vector<Vec2d>& uv) const {
  auto angleAt = [](const Vec2d& o, const Vec2d& a, const Vec2d& b) {
    const Vec2d da = sub(a, o), db = sub(b, o);
    return std::atan2(std::abs(cross2(da, db)), da.x * db.x + da.y * db.y);
  };
  Distortion d;
  double surface = 0.0, mapped = 0.0;
  int corners = 0;
  for (Index t = 0; t < p_.triangles.size(); ++t) {
    if (flat_[t].thin) continue;
    surface += flat_[t].area, mapped += std::abs(0.5 * turn(uv, t));
  }
  if (!(surface > 0.0) || !(mapped > 0.0)) return {HUGE_VAL, HUGE_VAL};
  const double ratio = mapped / surface;
  for (Index t = 0; t < p_.triangles.size(); ++t) {
    const FlatTriangle& f = flat_[t];
    const double area = 0.5 * turn(uv, t);
    if (f.thin || !(area > 0.0)) continue;
    const auto& tri = p_.triangles[t];
    for (int k = 0; k < 3; ++k) {
      const int a = (k + 1) % 3, b = (k + 2) % 3;
      d.angle += std::abs(angleAt(f.q[at(k)], f.q[at(a)], f.q[at(b)]) -
                          angleAt(uv[at(tri[at(k)])], uv[at(tri[at(a)])], uv[at(tri[at(b)])]));
      ++corners;
    }
    d.area += f.area * std::abs(std::log(area / f.area / ratio));
  }
  d.angle /= std::max(corners, 1);
  d.area /= surface;
  return d;
}

// The conformal map that stretches the area least (conformal_least_area.h). Holes much smaller than the
// outer border are filled for it: they change the map little, and each hole left open costs a few solves.
// For a shell with holes it is then pulled a little towards the least-squares conformal map, which keeps
// angles better near the holes (one more solve), keeping its scale. With `closePockets`, every hole is
// filled, and where the map's outline lies over itself the pockets between are closed virtually (with
// `zip`, zipped) and the map made anew, a few rounds.
// False as soon as `stop` is found set.
bool ShellSolver::leastAreaMap(std::vector<Vec2d>& uv, bool closePockets, const std::atomic<bool>* stop,
                               bool zip) const {
  auto stopped = [stop] { return stop && stop->load(); };
  if (stopped()) return false;
  // The shell as mapped (copied only where pockets will be closed in it): every hole filled when closing
  // pockets, else the small ones.
  ShellProblem own;
  FilledShell small;
  const ShellProblem* work = &p_;
  if (closePockets)
    own = holes_ ? filled_.problem : p_, work = &own;
  else if (holes_ && fillHoles(p_, small, std::max<Index>(16, filled_.outer.size() / 16)))
    work = &small.problem;
  for (int round = 0;; ++round) {
    std::vector<Vec2d> map;
    if (stopped()) return false;
    // The solver's Laplacian and flattened triangles serve when the shell is mapped as it is, and no
    // other thread may be building the Laplacian (the pull of a shell with holes is factored beside the
    // first map).
    LaidOutShell known;
    std::vector<std::array<Vec2d, 3>> flat;
    if (work == &p_ && !holes_) {
      flat.reserve(flat_.size());
      for (const FlatTriangle& t : flat_) flat.push_back(t.q);
      known = {&laplacian(), &flat};
    }
    if (!conformalLeastArea(work->numUvs, work->triangles, work->surface, scale_, map, stop, known)) return round > 0 && !stopped();
    if (stopped()) return false;
    map.resize(at(p_.numUvs));
    if (holes_) {
      std::vector<Vec2d> pulled = map;
      if (anglePullFactored_.valid() && anglePullFactored_.get() && anglePull_.solve(pulled, &map)) map = std::move(pulled);
    }
    uv = std::move(map);
    if (!closePockets || round == (zip ? kMostZippingRounds : kMostPocketRounds) || sound(uv)) return true;
    std::vector<UvEdge> met;
    countBorderCrossings(uv, border_, INT_MAX, &met);
    if (met.empty() || !fillPockets(own, met, zip)) return true;
  }
}

// A sound map near `target`, found from the target itself: iterations of the local/global kind whose
// energy is the energy of angles alone blended towards the target, plus, on each border UV, a pull towards where
// it should be: where it is, or, for the ends of border edges that cross another, pushed out past it to
// the side away from the shell. The pull on the border is one fixed diagonal, so the system is factored
// once; the pushes are found anew each iteration, and turned-over triangles right themselves through
// their fitted rotations (and their border corners' pull towards where they would lie upright). False when the map is not sound within the iterations allowed, or when the
// crossings stop growing fewer.
bool ShellSolver::resolveOverlaps(const std::vector<Vec2d>& target, std::vector<Vec2d>& uv) {
  uv = target;
  std::vector<char> none(at(p_.numUvs), 0), onBorder(at(p_.numUvs), 0);
  for (const UvEdge& e : border_) onBorder[at(e[0])] = onBorder[at(e[1])] = 1;
  // The pull's weight: about what a UV's cotangent weights add up to.
  std::vector<double> pull(at(p_.numUvs), 0.0);
  for (Index t = 0; t < p_.triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const int i = p_.triangles[t][at(k)];
      if (onBorder[at(i)]) pull[at(i)] += std::abs(flat_[t].weight[at((k + 1) % 3)]) + std::abs(flat_[t].weight[at((k + 2) % 3)]);
    }
  Laplacian laplacian;
  if (!factorLaplacian(none, laplacian, &pull)) return false;
  conformal_ = target;
  const double blend = blend_, rigidity = rigidity_;
  blend_ = kResolvingBlend, rigidity_ = 0.0;
  std::vector<Fitted> fitted;
  std::vector<Vec2d> work, x;
  bool resolved = false;
  Index fewest = SIZE_MAX;
  int lastGain = 0;
  for (int iteration = 0; iteration <= kMostResolvingIterations && !resolved; ++iteration) {
    std::vector<UvEdge> met;
    countBorderCrossings(uv, border_, INT_MAX, &met);
    resolved = met.empty() && untangled(uv);
    // Stop once the crossings have not grown fewer for a while.
    if (met.size() < fewest) fewest = met.size(), lastGain = iteration;
    if (iteration - lastGain > kMostIdleIterations) break;
    if (resolved || iteration == kMostResolvingIterations) break;
    std::vector<Vec2d> wanted = uv;
    for (Index k = 0; k + 1 < met.size(); k += 2)
      for (int side = 0; side < 2; ++side) {
        const UvEdge& e = met[k + at(side)];
        const UvEdge& f = met[k + at(1 - side)];  // runs with the shell on its left
        const Vec2d &a = uv[at(f[0])], &b = uv[at(f[1])];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (!(length > 0)) continue;
        const Vec2d away{(b.y - a.y) / length, -(b.x - a.x) / length};
        const double margin = 0.1 * length;
        for (int i : e) {
          const double off = (uv[at(i)].x - a.x) * away.x + (uv[at(i)].y - a.y) * away.y;
          if (off < margin) wanted[at(i)] = {wanted[at(i)].x + (margin - off) * away.x, wanted[at(i)].y + (margin - off) * away.y};
        }
      }
    // The border's pull towards where it is would hold a triangle the pushes turned over (at the tip of a
    // narrow inlet, all its corners on the border) turned over for good: its border corners are wanted
    // where its own shape, upright, would put them.
    for (Index t = 0; t < p_.triangles.size(); ++t)
      if (!flat_[t].thin && !(turn(uv, t) > 0))
        for (const auto& [i, where] : uprightCorners(t, uv))
          if (pull[at(i)] != 0.0) wanted[at(i)] = where;
    std::vector<Vec2d> rhs(at(laplacian.unknowns));
    fitTargets(uv, laplacian.row, fitted, rhs);
    for (int i = 0; i < p_.numUvs; ++i)
      if (pull[at(i)] != 0.0) {
        Vec2d& r = rhs[at(laplacian.row[at(i)])];
        r = {r.x + pull[at(i)] * wanted[at(i)].x, r.y + pull[at(i)] * wanted[at(i)].y};
      }
    solveBoth(laplacian.factor, rhs, work, x);
    for (int i = 0; i < p_.numUvs; ++i) uv[at(i)] = x[at(laplacian.row[at(i)])];
    if (!std::all_of(uv.begin(), uv.end(), [](const Vec2d& q) { return std::isfinite(q.x) && std::isfinite(q.y); })) break;
  }
  blend_ = blend, rigidity_ = rigidity;
  return resolved;
}

// The corners of triangle `t` where its flat shape, turning counter-clockwise, lies best over where they
// are in `uv`: about the same centre, turned and scaled by the best fit.
std::array<std::pair<int, Vec2d>, 3> ShellSolver::uprightCorners(Index t, const std::vector<Vec2d>& uv) const {
  const auto& tri = p_.triangles[t];
  const FlatTriangle& f = flat_[t];
  Vec2d centre{}, flatCentre{};
  for (int k = 0; k < 3; ++k) {
    centre = {centre.x + uv[at(tri[at(k)])].x / 3, centre.y + uv[at(tri[at(k)])].y / 3};
    flatCentre = {flatCentre.x + f.q[at(k)].x / 3, flatCentre.y + f.q[at(k)].y / 3};
  }
  double dotSum = 0, crossSum = 0, uvSize = 0, flatSize = 0;
  for (int k = 0; k < 3; ++k) {
    const Vec2d q = sub(f.q[at(k)], flatCentre), w = sub(uv[at(tri[at(k)])], centre);
    dotSum += q.x * w.x + q.y * w.y, crossSum += q.x * w.y - q.y * w.x;
    uvSize += w.x * w.x + w.y * w.y, flatSize += q.x * q.x + q.y * q.y;
  }
  const double angle = std::atan2(crossSum, dotSum), scale = flatSize > 0 ? std::sqrt(uvSize / flatSize) : 1.0;
  const double c = scale * std::cos(angle), s = scale * std::sin(angle);
  std::array<std::pair<int, Vec2d>, 3> corners;
  for (int k = 0; k < 3; ++k) {
    const Vec2d q = sub(f.q[at(k)], flatCentre);
    corners[at(k)] = {tri[at(k)], Vec2d{centre.x + c * q.x - s * q.y, centre.y + s * q.x + c * q.y}};
  }
  return corners;
}

// A layout that cannot fold (convexEmbedding), of the shell with its holes filled when it has holes, so
// that the holes stay open.
bool ShellSolver::embedding(std::vector<Vec2d>& uv) const {
  if (!holes_) return convexEmbedding(uv);
  ShellSolver filled(filled_.problem, filledSettings_);
  if (!filled.prepare()) return false;
  std::vector<Vec2d> filledUv;
  if (!filled.convexEmbedding(filledUv)) return false;
  filledUv.resize(at(p_.numUvs));
  uv = std::move(filledUv);
  return true;
}

// Mends a few folds where they are: the UVs within a few rings of the turned-over triangles move to
// the plain mean of their neighbours (along the border, of their border neighbours), the rest and the
// pins held, the rings widening until nothing is turned over. Most of the map stays as the iterations
// left it. False, with `uv` unchanged, when even wide rings do not untangle it.
bool ShellSolver::untangleLocally(std::vector<Vec2d>& uv, const std::vector<int>& pins) const {
  std::vector<char> region(at(p_.numUvs), 0);
  for (Index t = 0; t < p_.triangles.size(); ++t)
    if (!flat_[t].thin && !(turn(uv, t) > 0))
      for (int i : p_.triangles[t]) region[at(i)] = 1;
  return mendAround(uv, pins, std::move(region), [this](const std::vector<Vec2d>& q) { return untangled(q); });
}

// The rings around `region` (1, 2, 4 ... 64 of them) laid out anew, each UV at the mean of its
// neighbours, until the map is `good`.
bool ShellSolver::mendAround(std::vector<Vec2d>& uv, const std::vector<int>& pins, std::vector<char> region,
                             const Good& good) const {
  std::vector<char> pinned(at(p_.numUvs), 0);
  std::vector<std::vector<int>> along(at(p_.numUvs));
  const auto uvs = static_cast<std::int64_t>(p_.numUvs);
  for (const auto& edge : outline()) {
    const int i = static_cast<int>(edge.first / uvs), j = static_cast<int>(edge.first % uvs);
    along[at(i)].push_back(j), along[at(j)].push_back(i);
  }
  for (int i : pins) pinned[at(i)] = 1;
  const std::vector<Vec2d> before = uv;
  for (int rings = 1; rings <= 64; ++rings) {
    // One more ring: every UV of a triangle that touches the region.
    std::vector<char> grown = region;
    for (const auto& tri : p_.triangles)
      if (region[at(tri[0])] || region[at(tri[1])] || region[at(tri[2])])
        for (int i : tri) grown[at(i)] = 1;
    region.swap(grown);
    if ((rings & (rings - 1)) != 0) continue;  // solve at 1, 2, 4, ... rings
    // The region's own border stays: a UV moves only when every triangle around it is in the region.
    std::vector<char> held(at(p_.numUvs), 1);
    for (int i = 0; i < p_.numUvs; ++i) held[at(i)] = !region[at(i)] || pinned[at(i)];
    for (const auto& tri : p_.triangles)
      if (!(region[at(tri[0])] && region[at(tri[1])] && region[at(tri[2])]))
        for (int i : tri) held[at(i)] = 1;
    uv = before;
    if (!meanOfNeighbours(held, uv, &along)) return false;
    if (good(uv)) return true;
  }
  uv = before;
  return false;
}

// Every UV not held at the plain mean of its neighbours (the held ones where `uv` has them). With
// `along`, a UV on the shell's border takes the mean of its neighbours along the border alone, so that
// the border between held UVs goes straight rather than caving in.
bool ShellSolver::meanOfNeighbours(const std::vector<char>& held, std::vector<Vec2d>& uv,
                                   const std::vector<std::vector<int>>* along) const {
  std::vector<int> row;
  const int free = numberFree(held, row);
  if (free == 0) return true;
  Triplets entries;
  Eigen::MatrixX2d rhs = Eigen::MatrixX2d::Zero(free, 2);
  auto pull = [&](int a, int b) {
    entries.emplace_back(row[at(a)], row[at(a)], 1.0);
    if (row[at(b)] >= 0)
      entries.emplace_back(row[at(a)], row[at(b)], -1.0);
    else
      rhs.row(row[at(a)]) += Eigen::RowVector2d(uv[at(b)].x, uv[at(b)].y);
  };
  auto onBorder = [&](int a) { return along && !(*along)[at(a)].empty(); };
  for (const auto& tri : p_.triangles)
    for (int k = 0; k < 3; ++k) {
      const int i = tri[at(k)], j = tri[at((k + 1) % 3)];
      if (i == j) continue;
      for (const auto& [a, b] : {std::pair<int, int>{i, j}, std::pair<int, int>{j, i}})
        if (row[at(a)] >= 0 && !onBorder(a)) pull(a, b);
    }
  for (int a = 0; a < p_.numUvs; ++a)
    if (row[at(a)] >= 0 && onBorder(a))
      for (int b : (*along)[at(a)]) pull(a, b);
  SparseMatrix matrix(free, free);
  matrix.setFromTriplets(entries.begin(), entries.end());
  Factor factor(matrix);
  if (factor.info() != Eigen::Success) return false;
  const Eigen::MatrixX2d z = factor.solve(rhs);
  if (factor.info() != Eigen::Success || !z.allFinite()) return false;
  for (Index i = 0; i < row.size(); ++i)
    if (row[i] >= 0) uv[i] = {z(row[i], 0), z(row[i], 1)};
  return true;
}

// The shell laid out so that no triangle can turn over (for a disc): its longest border loop on a
// circle, spaced by surface length and running counter-clockwise as the triangles do, and every other
// UV at a mean of its neighbours with weights that are never negative, unlike the cotangent ones.
// The circle has the shell's area at the solver's scale. False when the outline is not simple loops.
bool ShellSolver::convexEmbedding(std::vector<Vec2d>& uv) const {
  std::vector<Vec3d> where(at(p_.numUvs));
  for (Index t = 0; t < p_.triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) where[at(p_.triangles[t][at(k)])] = p_.surface[t][at(k)];
  std::vector<int> next(at(p_.numUvs), -1);
  const auto uvs = static_cast<std::int64_t>(p_.numUvs);
  for (const auto& [key, count] : outline()) {
    const int i = static_cast<int>(key / uvs), j = static_cast<int>(key % uvs);
    if (count != 1 && count != -1) return false;
    const int from = count > 0 ? i : j, to = count > 0 ? j : i;
    if (next[at(from)] >= 0) return false;
    next[at(from)] = to;
  }
  std::vector<char> seen(at(p_.numUvs), 0);
  std::vector<int> loop;
  double loopLength = 0.0;
  for (int first = 0; first < p_.numUvs; ++first) {
    if (next[at(first)] < 0 || seen[at(first)]) continue;
    std::vector<int> here;
    double length3d = 0.0;
    for (int i = first; !seen[at(i)]; i = next[at(i)]) {
      if (next[at(i)] < 0) return false;
      seen[at(i)] = 1;
      here.push_back(i);
      length3d += length(where[at(next[at(i)])] - where[at(i)]);
    }
    if (length3d > loopLength) loop = std::move(here), loopLength = length3d;
  }
  if (loop.size() < 3 || !(loopLength > 0.0)) return false;
  double area = 0.0;
  for (const FlatTriangle& f : flat_) area += f.area;
  const double radius = std::sqrt(std::max(area, 1e-300) / M_PI);
  std::vector<char> held(at(p_.numUvs), 0);
  uv.assign(at(p_.numUvs), Vec2d{});
  double along = 0.0;
  for (Index k = 0; k < loop.size(); ++k) {
    const int i = loop[k];
    const double angle = 2.0 * M_PI * along / loopLength;
    uv[at(i)] = {radius * std::cos(angle), radius * std::sin(angle)};
    held[at(i)] = 1;
    along += length(where[at(loop[(k + 1) % loop.size()])] - where[at(i)]);
  }
  return meanValueLayout(held, uv);
}

// Every UV not held at its mean-value combination of its neighbours (weights (tan(a/2) + tan(b/2)) / l
// from the angles a, b at it beside each edge of length l, on the surface): positive as the plain mean's
// are, so a disc held on a convex border cannot fold, yet far closer to the surface's own shape.
bool ShellSolver::meanValueLayout(const std::vector<char>& held, std::vector<Vec2d>& uv) const {
  std::vector<int> row;
  const int free = numberFree(held, row);
  if (free == 0) return true;
  Triplets entries;
  Eigen::MatrixX2d rhs = Eigen::MatrixX2d::Zero(free, 2);
  for (Index t = 0; t < p_.triangles.size(); ++t) {
    const FlatTriangle& f = flat_[t];
    for (int k = 0; k < 3; ++k) {
      const int i = p_.triangles[t][at(k)];
      if (row[at(i)] < 0) continue;
      const Vec2d a = sub(f.q[at((k + 1) % 3)], f.q[at(k)]), b = sub(f.q[at((k + 2) % 3)], f.q[at(k)]);
      const double la = std::hypot(a.x, a.y), lb = std::hypot(b.x, b.y);
      const double half = la > 0 && lb > 0 ? 0.5 * std::atan2(std::abs(cross2(a, b)), a.x * b.x + a.y * b.y) : 0.0;
      const double t2 = std::max(std::tan(half), 1e-6);
      for (const auto& [j, l] : {std::pair<int, double>{p_.triangles[t][at((k + 1) % 3)], la},
                                 std::pair<int, double>{p_.triangles[t][at((k + 2) % 3)], lb}}) {
        if (j == i) continue;
        const double w = t2 / std::max(l, 1e-12 * (la + lb + 1e-300));
        entries.emplace_back(row[at(i)], row[at(i)], w);
        if (row[at(j)] >= 0)
          entries.emplace_back(row[at(i)], row[at(j)], -w);
        else
          rhs.row(row[at(i)]) += w * Eigen::RowVector2d(uv[at(j)].x, uv[at(j)].y);
      }
    }
  }
  SparseMatrix matrix(free, free);
  matrix.setFromTriplets(entries.begin(), entries.end());
  Eigen::SparseLU<SparseMatrix> lu(matrix);
  if (lu.info() != Eigen::Success) return false;
  const Eigen::MatrixX2d z = lu.solve(rhs);
  if (lu.info() != Eigen::Success || !z.allFinite()) return false;
  for (Index i = 0; i < row.size(); ++i)
    if (row[i] >= 0) uv[i] = {z(row[i], 0), z(row[i], 1)};
  return true;
}

}  // namespace loom::mesh::uvops_detail
