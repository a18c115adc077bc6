#include "mesh/uvops/unfold_solver.h"

#include <Eigen/Cholesky>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <future>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>

#include "mesh/uvops/least_squares_conformal.h"
#include "mesh/uvops/shell_solver.h"
#include "mesh/uvops/sides_by_lower_uv.h"
#include "mesh/uvops/work_beside.h"

namespace loom::mesh::uvops_detail {
namespace {

// Weight that still ties together the corners of a triangle too thin to have a shape of its own.
constexpr double kDegenerateWeight = 1e-3;
constexpr double kThinTriangle = 1e-9;
// How often an iteration's step is halved to keep triangles from turning over before the solver stops.
constexpr int kMostHalvings = 10;
// The least share of its own area a triangle keeps in UV space while the solver keeps it from turning over.
constexpr double kSliver = 1e-3;
// How close, as a share of their length, the iterations let two border edges come. Pressed against each
// other, two borders would stop a hair apart, and a later move or scale of the shell (a layout into the
// unit square) stored as floats would lay one over the other.
constexpr double kBorderClearance = 1e-3;
// Keeping angles alone from a layout that cannot fold: how much worse than the conformal map's its angles
// may be before iterations that keep area too are tried from it, and how much those keep area.
constexpr double kFarWorseAngles = 2.0;
constexpr double kRigidityToStart = 0.5;

FlatTriangle flatten(const std::array<Vec3d, 3>& p, double scale) {
  FlatTriangle t;
  const Vec3d e1 = (p[1] - p[0]) * scale, e2 = (p[2] - p[0]) * scale;
  const double l1 = length(e1), l2 = length(e2), l3 = length(e2 - e1);
  const double twiceArea = length(cross(e1, e2));
  t.area = 0.5 * twiceArea;
  const double longest = std::max({l1, l2, l3});
  t.thin = !(twiceArea > kThinTriangle * longest * longest) || longest <= 0.0;
  if (l1 > 0) {
    const double x2 = dot(e2, e1) / l1;
    t.q = {Vec2d{0, 0}, Vec2d{l1, 0}, Vec2d{x2, twiceArea / l1}};
  } else {
    t.q = {Vec2d{0, 0}, Vec2d{0, 0}, Vec2d{l2, 0}};
  }
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    if (t.thin) {
      t.weight[at(k)] = kDegenerateWeight;
      continue;
    }
    const Vec2d& o = t.q[at(k)];
    const Vec2d& a = t.q[at((k + 1) % 3)];
    const Vec2d& b = t.q[at((k + 2) % 3)];
    const double ax = a.x - o.x, ay = a.y - o.y, bx = b.x - o.x, by = b.y - o.y;
    t.weight[at(k)] = 0.5 * (ax * bx + ay * by) / std::abs(ax * by - ay * bx);
  }
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    const Vec2d edge = sub(t.q[at((k + 1) % 3)], t.q[at((k + 2) % 3)]);
    t.edge[at(k)] = edge;
    t.norm += t.weight[at(k)] * (edge.x * edge.x + edge.y * edge.y);
  }
  return t;
}


// Each edge a triangle's sides run over (the triangles `skip` leaves out aside), as (lower UV, higher UV)
// in ascending order, with the times it runs lower to higher less the times it runs back; edges that run
// both ways equally often are left out.
template <typename Skip>
std::vector<NetRun> netRuns(int numUvs, const std::vector<std::array<int, 3>>& triangles, Skip skip) {
  const SidesByLowerUv bucketed = sidesByLowerUv(numUvs, triangles, [&](Index t) { return !skip(t); });
  const std::vector<int>& start = bucketed.start;
  const std::vector<UvSide>& runs = bucketed.sides;
  std::vector<NetRun> net;
  net.reserve(runs.size());
  for (int low = 0; low < numUvs; ++low)
    for (int k = start[at(low)], end = start[at(low) + 1]; k < end;) {
      const int high = runs[at(k)].high;
      int count = 0;
      for (; k < end && runs[at(k)].high == high; ++k) count += runs[at(k)].way;
      if (count != 0) net.push_back({low, high, count});
    }
  return net;
}

// Whether the border edges run as one loop through distinct UVs. Such a shell has no hole, and most shells
// are such: the search for its loops (which must also check the shell is sound to fill) is left out.
bool oneLoop(const std::vector<UvEdge>& border, int numUvs) {
  if (border.empty()) return false;
  std::vector<int> next(at(numUvs), -1);
  for (const UvEdge& e : border) {
    if (next[at(e[0])] >= 0) return false;
    next[at(e[0])] = e[1];
  }
  Index steps = 0;
  for (int i = border[0][0]; steps <= border.size(); i = next[at(i)]) {
    if (i < 0) return false;
    ++steps;
    if (next[at(i)] == border[0][0]) break;
  }
  return steps == border.size();
}

// Asking for the processor count reads the system's files on every call: once is enough.
Index processors() {
  static const Index count = std::max(1u, std::thread::hardware_concurrency());
  return count;
}

// How many threads forEachRange shares `count` items out to.
Index threadsFor(Index count) {
  constexpr Index kWorthAThread = 16384;
  return count < 2 * kWorthAThread ? 1 : std::min<Index>(processors(), count / kWorthAThread);
}

// Runs work(begin, end) over [0, count) in a few threads when there is enough of it. Each item's result
// must depend on that item alone, so that the answer is the same however the range is split.
template <typename Work>
void forEachRange(Index count, Work work) {
  const Index threads = threadsFor(count);
  if (threads <= 1) {
    work(Index{0}, count);
    return;
  }
  std::vector<std::thread> pool;
  for (Index k = 1; k < threads; ++k) pool.emplace_back(work, count * k / threads, count * (k + 1) / threads);
  work(Index{0}, count / threads);
  for (std::thread& t : pool) t.join();
}


// Anderson acceleration of the local/global iterations: the next UVs extrapolated from the last few
// plain steps, as the combination whose residual (plain result less start) is least. The iterations
// check each extrapolated step by its energy and fall back to the plain step when it does worse.
struct Acceleration {
  static constexpr int kDepth = 5;
  using Small = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, kDepth, kDepth>;
  using SmallVector = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, kDepth, 1>;
  std::vector<Eigen::VectorXd> residuals, results;  // of the last plain steps, oldest first
  // Differences of consecutive residuals and results, oldest first in the columns `column` names, and the
  // products of the former: a step adds one difference and drops the oldest, so only the newest's are
  // found. Kept from step to step, with the extrapolated UVs, as every step of a shell has the same size.
  Eigen::MatrixXd df, dg;
  std::array<Eigen::Index, kDepth> column{};
  Small products = Small::Zero(kDepth, kDepth);
  Eigen::VectorXd next;
  bool tried = false;

  // Room for the most steps kept (the depth and the newest), made once.
  Acceleration() { residuals.reserve(kDepth + 1), results.reserve(kDepth + 1); }

  // Adds the plain step from `start` to `result`; when there are steps enough to extrapolate from, writes
  // the extrapolated UVs to `out` and sets `tried`.
  void extrapolate(const std::vector<Vec2d>& start, const std::vector<Vec2d>& result, std::vector<Vec2d>& out) {
    const Eigen::Index n = 2 * static_cast<Eigen::Index>(start.size());
    Eigen::VectorXd g, f;
    const bool full = static_cast<int>(residuals.size()) > kDepth;
    if (full) {
      // The oldest step gives way, and its storage is the newest's.
      f = std::move(residuals.front()), g = std::move(results.front());
      residuals.erase(residuals.begin());
      results.erase(results.begin());
    }
    f.resize(n), g.resize(n);
    for (Index i = 0; i < start.size(); ++i) {
      const auto k = 2 * static_cast<Eigen::Index>(i);
      g[k] = result[i].x, g[k + 1] = result[i].y;
      f[k] = result[i].x - start[i].x, f[k + 1] = result[i].y - start[i].y;
    }
    residuals.push_back(std::move(f));
    results.push_back(std::move(g));
    tried = residuals.size() >= 2;
    if (!tried) return;
    // The newest differences of residuals and results, in the column the oldest gave up (or a new one),
    // and their products with the others; then the least-squares weights of the residuals' differences.
    const auto m = static_cast<Eigen::Index>(residuals.size()) - 1;
    if (df.rows() != n) df.resize(n, kDepth), dg.resize(n, kDepth);
    if (full) {
      const Eigen::Index freed = column[0];
      for (Eigen::Index j = 0; j + 1 < m; ++j) column[at(static_cast<int>(j))] = column[at(static_cast<int>(j) + 1)];
      column[at(static_cast<int>(m) - 1)] = freed;
      products.topLeftCorner(m - 1, m - 1) = products.block(1, 1, m - 1, m - 1).eval();
    } else {
      column[at(static_cast<int>(m) - 1)] = m - 1;
    }
    const Eigen::Index newest = column[at(static_cast<int>(m) - 1)];
    df.col(newest) = residuals[at(static_cast<int>(m))] - residuals[at(static_cast<int>(m) - 1)];
    dg.col(newest) = results[at(static_cast<int>(m))] - results[at(static_cast<int>(m) - 1)];
    for (Eigen::Index b = 0; b < m; ++b)
      products(m - 1, b) = products(b, m - 1) = df.col(newest).dot(df.col(column[at(static_cast<int>(b))]));
    // At most kDepth columns: their products are plain dot products, with no room to make for a general
    // matrix product.
    Small normal = products.topLeftCorner(m, m);
    SmallVector toward(m);
    for (Eigen::Index a = 0; a < m; ++a) toward[a] = df.col(column[at(static_cast<int>(a))]).dot(residuals.back());
    normal.diagonal().array() += 1e-10 * std::max(normal.diagonal().maxCoeff(), 1e-300);
    const SmallVector theta = normal.ldlt().solve(toward);
    next = results.back();
    for (Eigen::Index j = 0; j < m; ++j) next -= theta[j] * dg.col(column[at(static_cast<int>(j))]);
    if (!next.allFinite()) {
      tried = false;
      return;
    }
    out.resize(start.size());
    for (Index i = 0; i < out.size(); ++i) {
      const auto k = 2 * static_cast<Eigen::Index>(i);
      out[i] = {next[k], next[k + 1]};
    }
  }
};

}  // namespace

// The UVs as the mesh will keep them. (Through a float array: a cast to float and straight back to double
// is one the compiler may leave out.)
std::vector<Vec2d> roundedToFloat(const std::vector<Vec2d>& uv) {
  std::vector<float> stored(2 * uv.size());
  for (Index i = 0; i < uv.size(); ++i)
    stored[2 * i] = static_cast<float>(uv[i].x), stored[2 * i + 1] = static_cast<float>(uv[i].y);
  std::vector<Vec2d> out(uv.size());
  for (Index i = 0; i < uv.size(); ++i) out[i] = {stored[2 * i], stored[2 * i + 1]};
  return out;
}

void alignRigidly(std::vector<Vec2d>& moving, const std::vector<Vec2d>& target) {
  Vec2d cm, ct;
  for (Index i = 0; i < moving.size(); ++i) {
    cm.x += moving[i].x, cm.y += moving[i].y;
    ct.x += target[i].x, ct.y += target[i].y;
  }
  const double n = static_cast<double>(moving.size());
  cm = {cm.x / n, cm.y / n};
  ct = {ct.x / n, ct.y / n};
  double dotSum = 0, crossSum = 0;
  for (Index i = 0; i < moving.size(); ++i) {
    const Vec2d m = sub(moving[i], cm), t = sub(target[i], ct);
    dotSum += m.x * t.x + m.y * t.y;
    crossSum += m.x * t.y - m.y * t.x;
  }
  const double angle = (dotSum == 0 && crossSum == 0) ? 0.0 : std::atan2(crossSum, dotSum);
  const double c = std::cos(angle), s = std::sin(angle);
  for (Vec2d& p : moving) {
    const Vec2d m = sub(p, cm);
    p = {ct.x + c * m.x - s * m.y, ct.y + s * m.x + c * m.y};
  }
}


int numberFree(const std::vector<char>& held, std::vector<int>& row) {
  row.assign(held.size(), -1);
  int count = 0;
  for (Index i = 0; i < held.size(); ++i)
    if (!held[i]) row[i] = count++;
  return count;
}

namespace {

// A UV's u and v as one pair of lanes, each lane doing what the scalar code would with its own: the same
// operations, so the same doubles, two at a time.
using Lanes = double __attribute__((vector_size(16)));
Lanes lanesOf(const Vec2d& uv) { return Lanes{uv.x, uv.y}; }
void store(Vec2d& uv, Lanes lanes) { uv = {lanes[0], lanes[1]}; }

}  // namespace

// Solves for u and v at once, in one pass over the factor each way rather than one per column (the
// solve is memory-bound: this halves the traffic). The same operations in the same order as Eigen's own.
void solveBoth(const Factor& factor, const std::vector<Vec2d>& rhs, std::vector<Vec2d>& y, std::vector<Vec2d>& x) {
  const SparseMatrix& lower = factor.lower();
  const Eigen::VectorXi& permutation = factor.permutation();
  const Eigen::VectorXd& diagonal = factor.diagonal();
  const auto n = static_cast<Eigen::Index>(rhs.size());
  // A small system is factored in its own order, with no permutation.
  auto slot = [&](Eigen::Index i) { return permutation.size() > 0 ? at(permutation[i]) : static_cast<Index>(i); };
  y.resize(static_cast<Index>(n));
  for (Eigen::Index i = 0; i < n; ++i) y[slot(i)] = rhs[static_cast<Index>(i)];
  // L keeps only what lies below its diagonal (its unit diagonal is implied): no entry need be skipped.
  const int* starts = lower.outerIndexPtr();
  const int* rows = lower.innerIndexPtr();
  const double* values = lower.valuePtr();
  for (int j = 0; j < n; ++j) {
    const Lanes yj = lanesOf(y[at(j)]);
    for (int k = starts[j]; k < starts[j + 1]; ++k) store(y[at(rows[k])], lanesOf(y[at(rows[k])]) - values[k] * yj);
  }
  for (int j = 0; j < n; ++j) store(y[at(j)], lanesOf(y[at(j)]) / diagonal[j]);
  for (int j = static_cast<int>(n) - 1; j >= 0; --j) {
    Lanes yj = lanesOf(y[at(j)]);
    for (int k = starts[j]; k < starts[j + 1]; ++k) yj -= values[k] * lanesOf(y[at(rows[k])]);
    store(y[at(j)], yj);
  }
  x.resize(static_cast<Index>(n));
  for (Eigen::Index i = 0; i < n; ++i) x[static_cast<Index>(i)] = y[slot(i)];
}

ShellSolution ShellSolver::solve() {
  ShellSolution result;
  if (!prepare()) return result;
  std::vector<int> pins;
  for (int i = 0; i < p_.numUvs; ++i)
    if (p_.pinned[at(i)]) pins.push_back(i);
  if (static_cast<int>(pins.size()) == p_.numUvs) return result;

  // Keeping angles alone, a shell held by fewer than two pins is free to choose its border, and the energy
  // does not say how: it takes the conformal map that stretches its area least, made sound where it is
  // not (shell_mending.cpp). (The iterations would only trade that map's even scale for the border the
  // least-squares conformal map happens to have, which can shrink one side of a shell many times.)
  bool leastAreaTried = false;
  if (pins.size() < 2 && settings_.rigidity <= 1e-9) {
    std::vector<Vec2d> flattened;
    if (soundLeastAreaMap(flattened, pins, true)) return finish(std::move(flattened), pins, result);
    leastAreaTried = true;
  }

  // What the iterations hold, and what holds the conformal map: the pins, or with fewer than two of them
  // two far-apart UVs (and without pins one of those, as the energy does not fix the shell's place nor,
  // when angles alone count, its size).
  std::vector<char> held = p_.pinned, conformalHeld = p_.pinned;
  const bool fromCurrent = pins.size() >= 2 && untangled(p_.start);
  int anchorA = -1, anchorB = -1;
  if (pins.size() < 2) {
    if (!farApart(anchorA, anchorB)) return result;
    conformalHeld.assign(at(p_.numUvs), 0);
    conformalHeld[at(anchorA)] = conformalHeld[at(anchorB)] = 1;
    if (pins.empty()) held[at(anchorA)] = 1;
    if (settings_.rigidity <= 1e-9) held[at(anchorA)] = held[at(anchorB)] = 1;
  }
  // The least-squares conformal map held by the pins (or the two far-apart UVs), placed like the start.
  auto heldConformalMap = [&](std::vector<Vec2d>& uv) {
    uv = p_.start;
    if (pins.size() < 2) {
      uv[at(anchorA)] = {0, 0};
      uv[at(anchorB)] = {length(corner3d(anchorB) - corner3d(anchorA)) * scale_, 0};
    }
    if (!conformalMap(conformalHeld, uv)) return false;
    if (pins.size() < 2) placeLikeStart(uv, pins);
    return true;
  };
  // The factorisations are independent of the maps: on a large shell the iterations' one runs beside them
  // (the Laplacian and outline they share are built first), while the processors have room for it. On a
  // small one starting a thread costs more than the factorisation, and an unwrap solves many small shells
  // one after another.
  this->laplacian(), outline();
  Laplacian laplacian;
  std::future<bool> factored = startBeside(p_.numUvs > kUvsWorthAThread, [&] { return factorLaplacian(held, laplacian); });
  // Held by fewer than two pins, the shell's global solution is the sound least-area map (angles kept, the
  // scale as even as the surface allows): the global blend pulls towards it and the iterations start from
  // it. A free-bordered conformal map lets the scale run where the discretisation takes it, and iterations
  // pulled towards it keep some of that uneven scale, which measured as area error on shells with many
  // holes. Where the least-area map cannot be had, the least-squares conformal map serves for both.
  std::vector<Vec2d> leastArea;
  const bool leastAreaFound = pins.size() < 2 && !leastAreaTried && soundLeastAreaMap(leastArea, pins);
  const bool pocketsClosed = leastAreaFound && leastAreaPocketsClosed_;
  bool mapped = true;
  if (leastAreaFound)
    conformal_ = leastArea;
  else if (!fromCurrent || settings_.globalBlend > 0)
    mapped = heldConformalMap(conformal_);
  if (!factored.get() || !mapped) return result;
  std::vector<Vec2d> uv = fromCurrent ? p_.start : conformal_;
  for (int i : pins) uv[at(i)] = p_.start[at(i)];

  const std::vector<Vec2d> started = uv;
  if (!relax(laplacian, uv, result.iterations)) return result;
  if (fromCurrent || pins.size() >= 2) return finish(std::move(uv), pins, result);
  if (sound(uv)) {
    // Stopped where a border would have crossed another, the iterations may have ended far from where
    // they were going: from the least-squares conformal map (pulled towards the same map), where it lies
    // flat without overlapping, they may get further; the lower energy is kept. (From a conformal map that
    // overlaps, the iterations can end with less energy but angles far worse, measured.)
    if (!stalled_ || !leastAreaFound) return finish(std::move(uv), pins, result);
    std::vector<Vec2d> other;
    int more = 0;
    if (heldConformalMap(other) && sound(other) && relax(laplacian, other, more) && sound(other) &&
        energyOf(other) < energyOf(uv)) {
      result.iterations += more;
      uv = std::move(other);
    }
    // The least-area map had its pockets fanned to start the iterations: zipped, as a shell's result has
    // them, it may take them further.
    if (pocketsClosed) result.iterations += relaxedFromZipped(laplacian, uv, pins);
    return finish(std::move(uv), pins, result);
  }

  // The iterations lay no border over another where none was, but the least-squares conformal map (where
  // the least-area map could not be had) may have started them so (a hole's border folded out over the
  // shell, an outline past itself). Then they go on from a map whose borders lie clear: the sound
  // least-area map, or else the conformal map of the shell with its holes filled (they cannot fold out),
  // or their own map or the conformal map with its overlaps resolved. When the conformal map itself lays
  // the shell over itself, the global blend pulls towards that sound map instead: pulled towards an
  // overlap, the iterations would soon stop where the next step would lay a border over another, far from
  // where they were going.
  const std::vector<Vec2d> target = conformal_;
  std::vector<Vec2d> clear = leastArea;
  bool cleared = leastAreaFound;
  if (!cleared) clear = target, cleared = holes_ && filledConformalMap(conformalHeld, clear) && (placeLikeStart(clear, pins), sound(clear));
  if (!cleared) cleared = resolveOverlaps(uv, clear) && sound(clear);
  if (!cleared) cleared = resolveOverlaps(target, clear) && sound(clear);
  conformal_ = cleared && !sound(target) ? clear : target;
  blend_ = settings_.globalBlend;
  if (cleared) {
    int more = 0;
    if (!relax(laplacian, clear, more)) return result;
    result.iterations += more;
    if (sound(clear)) return finish(std::move(clear), pins, result);
  }
  // A free-bordered conformal map can fold where the shell needs much stretch, and the iterations, which
  // turn no triangle over once none is, may not unfold it. Then the fold is mended where it is and the
  // iterations go on from there; failing that, they start again from a layout of the disc that cannot
  // fold (its border on a circle, every other UV at a positive mean of its neighbours), at some cost in
  // distortion, as a map with triangles turned over is of no use.
  if (!sound(started)) {
    std::vector<Vec2d> embedded = uv;
    if (!untangled(uv) && untangleLocally(embedded, pins) && sound(embedded)) {
      int more = 0;
      if (!relax(laplacian, embedded, more)) return result;
      result.iterations += more;
      uv = std::move(embedded);
    } else if (embedding(embedded) && sound(embedded)) {
      placeLikeStart(embedded, pins);
      const std::vector<Vec2d> layout = embedded;
      int more = 0;
      if (!relax(laplacian, embedded, more)) return result;
      result.iterations += more;
      // Keeping angles alone, the iterations are free to scale each triangle, and from the circle they
      // can stall soon, far from any conformal map: a step that would close a slit the circle opened out
      // lays its sides against each other. Iterations keeping area too, held by one UV, pull the shell
      // back to its own size first; the map keeping angles better is kept.
      if (settings_.rigidity <= 1e-9 && distortion(embedded).angle > kFarWorseAngles * distortion(target).angle) {
        std::vector<char> heldOnce = p_.pinned;
        if (pins.empty()) heldOnce[at(anchorA)] = 1;
        std::vector<Vec2d> other = layout;
        const int further = relaxedKeepingAreaFirst(heldOnce, laplacian, other);
        if (further >= 0 && sound(other) && distortion(other).angle < distortion(embedded).angle)
          embedded = std::move(other), result.iterations += further;
      }
      uv = std::move(embedded);
    }
  }
  return finish(std::move(uv), pins, result);
}

// Iterations that stalled soon from the sound least-area map whose pockets had to be closed (fanned, as a
// start for the iterations) can end far from where they were going, and the fanned pockets bend the map
// around them: from the map made as a shell's result (its pockets zipped, a mended map settled back),
// pulled towards the same map, they may end lower. Kept in `uv` when the energy of their shapes is lower
// than `uv`'s (the blend's term would favour the fanned map, which it pulls towards). Answers the
// iterations done when kept, else 0.
int ShellSolver::relaxedFromZipped(const Laplacian& laplacian, std::vector<Vec2d>& uv, const std::vector<int>& pins) {
  const std::vector<Vec2d> pullTowards = conformal_;
  std::vector<Vec2d> zipped;
  // The overlaps of the least-area map did not resolve from where they were: the same resolve would fail again.
  const bool found = soundLeastAreaMap(zipped, pins, true, Overlaps::kCloseAtOnce);
  conformal_ = pullTowards;
  blend_ = settings_.globalBlend, rigidity_ = settings_.rigidity;
  int iterations = 0;
  if (!found || !relax(laplacian, zipped, iterations) || !sound(zipped)) return 0;
  blend_ = 0.0;
  const bool lower = energyOf(zipped) < energyOf(uv);
  blend_ = settings_.globalBlend;
  if (!lower) return 0;
  uv = std::move(zipped);
  return iterations;
}

// Iterations from `uv` keeping area as well as angles, held by `heldOnce`, then keeping angles alone as
// asked, held as `laplacian` holds it. The iterations done, or -1 when either fails.
int ShellSolver::relaxedKeepingAreaFirst(const std::vector<char>& heldOnce, const Laplacian& laplacian,
                                          std::vector<Vec2d>& uv) {
  Laplacian once;
  if (!factorLaplacian(heldOnce, once)) return -1;
  const double rigidity = rigidity_;
  rigidity_ = kRigidityToStart;
  int first = 0, then = 0;
  const bool relaxed = relax(once, uv, first);
  rigidity_ = rigidity;
  if (!relaxed || !relax(laplacian, uv, then)) return -1;
  return first + then;
}

// A map of a shell with at most one pin moved to where the shell was: the best rigid fit to its start,
// then shifted onto its pin.
void ShellSolver::placeLikeStart(std::vector<Vec2d>& uv, const std::vector<int>& pins) const {
  alignRigidly(uv, p_.start);
  if (pins.size() != 1) return;
  const Vec2d shift = sub(p_.start[at(pins[0])], uv[at(pins[0])]);
  for (Vec2d& q : uv) q = {q.x + shift.x, q.y + shift.y};
}

// A shell without pins keeps its place and turn; pins keep theirs exactly.
ShellSolution ShellSolver::finish(std::vector<Vec2d> uv, const std::vector<int>& pins, ShellSolution& result) const {
  if (pins.empty()) {
    // Borders that nearly touch can meet once the UVs are rounded to floats in a new place: then the map
    // stays where the solver left it, which is placed like the start already, near enough.
    std::vector<Vec2d> aligned = uv;
    alignRigidly(aligned, p_.start);
    if (countBorderCrossings(borderAsStored(aligned), border_, 1) == 0 || countBorderCrossings(borderAsStored(uv), border_, 1) > 0)
      uv = std::move(aligned);
  }
  for (int i : pins) uv[at(i)] = p_.start[at(i)];
  for (const Vec2d& q : uv)
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return result;
  // The mesh keeps UVs as floats, and a sliver upright here can turn over once rounded: such slivers are
  // mended where they are, in the rounded map.
  if (untangled(uv)) {
    std::vector<Vec2d> stored = roundedToFloat(uv);
    if (!untangled(stored) && untangleLocally(stored, pins)) uv = std::move(stored);
  }
  result.uv = std::move(uv);
  result.solved = true;
  return result;
}

// Scale from the shell's UV area, each triangle flattened at that scale, the shell's border, and the shell
// with its holes filled when it has holes. False when the shell has no area on the surface.
bool ShellSolver::prepare() {
  blend_ = settings_.globalBlend;
  rigidity_ = settings_.rigidity;
  double surface = 0.0, mapped = 0.0;
  for (Index t = 0; t < p_.triangles.size(); ++t) {
    const auto& tri = p_.triangles[t];
    surface += 0.5 * length(cross(p_.surface[t][1] - p_.surface[t][0], p_.surface[t][2] - p_.surface[t][0]));
    mapped += 0.5 * std::abs(cross2(sub(p_.start[at(tri[1])], p_.start[at(tri[0])]),
                                    sub(p_.start[at(tri[2])], p_.start[at(tri[0])])));
  }
  if (!(surface > 0.0) || !std::isfinite(surface)) return false;
  scale_ = settings_.scale > 0 ? settings_.scale : (mapped > 1e-12 * surface ? std::sqrt(mapped / surface) : 1.0);
  outlineFound_ = laplacianBuilt_ = false;
  // The border (as borderEdges finds it), from the runs over the shell's own numbering.
  const std::vector<NetRun> runs = netRuns(p_.numUvs, p_.triangles, [](Index) { return false; });
  border_.clear();
  border_.reserve(runs.size());
  for (const NetRun& run : runs)
    border_.push_back(run.count > 0 ? UvEdge{run.low, run.high} : UvEdge{run.high, run.low});
  // A shell with holes has them found and filled beside its flattening, when it is large.
  const bool mayHaveHoles = !oneLoop(border_, p_.numUvs);
  // (A small shell does it in line: a future that is only put off costs more than most shells' holes.)
  std::future<bool> filling;
  if (mayHaveHoles && p_.numUvs > kUvsWorthAThread) filling = startBeside(true, [this] { return fillHoles(p_, filled_); });
  flat_.clear();
  flat_.reserve(p_.surface.size());
  for (const auto& corners : p_.surface) flat_.push_back(flatten(corners, scale_));
  holes_ = filling.valid() ? filling.get() : mayHaveHoles && fillHoles(p_, filled_);
  // Without triangles too thin to have a shape, the outline runs over the border's edges: kept from them.
  if (std::none_of(flat_.begin(), flat_.end(), [](const FlatTriangle& t) { return t.thin; })) keepOutline(runs);
  filledSettings_ = settings_;
  filledSettings_.scale = scale_;
  return true;
}

// Every triangle with a shape turns counter-clockwise in `uv`: a map the iterations can start from.
bool ShellSolver::untangled(const std::vector<Vec2d>& uv) const {
  for (Index t = 0; t < p_.triangles.size(); ++t) {
    if (flat_[t].thin) continue;
    const auto& tri = p_.triangles[t];
    if (!(cross2(sub(uv[at(tri[1])], uv[at(tri[0])]), sub(uv[at(tri[2])], uv[at(tri[0])])) > 0)) return false;
  }
  return true;
}

Vec3d ShellSolver::corner3d(int uv) const {
  for (Index t = 0; t < p_.triangles.size(); ++t)
    for (int k = 0; k < 3; ++k)
      if (p_.triangles[t][at(k)] == uv) return p_.surface[t][at(k)];
  return {};
}

// Two UVs far apart on the surface: from an extreme of the shell's bounds, the UV farthest from it, then
// the UV farthest from that. (Two copies of one point along a seam are never chosen: they would hold
// the map to no size at all.)
bool ShellSolver::farApart(int& a, int& b) const {
  std::vector<Vec3d> where(at(p_.numUvs));
  for (Index t = 0; t < p_.triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) where[at(p_.triangles[t][at(k)])] = p_.surface[t][at(k)];
  Vec3d lo = where[0], hi = where[0];
  for (const Vec3d& w : where) {
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
  }
  const Vec3d size = hi - lo;
  const Vec3d axis = size.x >= size.y && size.x >= size.z ? Vec3d{1, 0, 0} : size.y >= size.z ? Vec3d{0, 1, 0} : Vec3d{0, 0, 1};
  int extreme = 0;
  for (int i = 0; i < p_.numUvs; ++i)
    if (dot(where[at(i)], axis) < dot(where[at(extreme)], axis)) extreme = i;
  auto farthestFrom = [&](int from) {
    int far = from;
    double farthest = length(where[at(far)] - where[at(from)]);
    for (int i = 0; i < p_.numUvs; ++i) {
      const double reach = length(where[at(i)] - where[at(from)]);
      if (reach > farthest) far = i, farthest = reach;
    }
    return far;
  };
  a = farthestFrom(extreme);
  b = farthestFrom(a);
  return length(where[at(b)] - where[at(a)]) > 0;
}

// The edges on the border of the triangles that have a shape, each with the number of times it runs
// i -> j (i < j) less the times it runs back: the shell's outline, as the UV area is an integral over it.
const std::vector<std::pair<std::int64_t, int>>& ShellSolver::outline() const {
  if (outlineFound_) return outline_;
  keepOutline(netRuns(p_.numUvs, p_.triangles, [this](Index t) { return flat_[t].thin; }));
  return outline_;
}

void ShellSolver::keepOutline(const std::vector<NetRun>& runs) const {
  const auto n = static_cast<std::int64_t>(p_.numUvs);
  outline_.clear();
  outline_.reserve(runs.size());
  for (const NetRun& run : runs) outline_.emplace_back(run.low * n + run.high, run.count);
  outlineFound_ = true;
}

// The cotangent Laplacian of the flattened triangles over every UV of the shell.
const SparseMatrix& ShellSolver::laplacian() const {
  if (laplacianBuilt_) return laplacian_;
  std::vector<std::array<double, 3>> weights(flat_.size());
  for (Index t = 0; t < flat_.size(); ++t) weights[t] = flat_[t].weight;
  laplacian_ = edgeLaplacian(p_.numUvs, p_.triangles, weights);
  laplacianBuilt_ = true;
  return laplacian_;
}

// Least-squares conformal map (least_squares_conformal.h) with the `held` UVs fixed where `uv` has them,
// pulled towards `towards` when given; fills in the others. The outline leaves out triangles too thin to
// have a shape.
bool ShellSolver::conformalMap(const std::vector<char>& held, std::vector<Vec2d>& uv, const std::vector<Vec2d>* towards,
                               double pull) const {
  std::vector<OutlineEdge> edges;
  edges.reserve(outline().size());
  const auto uvs = static_cast<std::int64_t>(p_.numUvs);
  for (const auto& [key, count] : outline())
    edges.push_back({static_cast<int>(key / uvs), static_cast<int>(key % uvs), count});
  return leastSquaresConformal(laplacian(), edges, held, uv, towards, pull);
}

// The least-squares conformal map of the shell with its holes filled, held as `held` and `uv` say.
bool ShellSolver::filledConformalMap(const std::vector<char>& held, std::vector<Vec2d>& uv) const {
  ShellSolver filled(filled_.problem, filledSettings_);
  if (!filled.prepare()) return false;
  std::vector<char> filledHeld = held;
  filledHeld.resize(at(filled_.problem.numUvs), 0);
  std::vector<Vec2d> filledUv = uv;
  filledUv.resize(at(filled_.problem.numUvs));
  if (!filled.conformalMap(filledHeld, filledUv)) return false;
  filledUv.resize(at(p_.numUvs));
  uv = std::move(filledUv);
  return true;
}

// The Laplacian over the free UVs (with `extraDiagonal` added), factored. Only its upper half is written:
// that is all the factorisation of a small system reads (the Laplacian is symmetric to the bit, so each
// column's upper part is the full one's).
bool ShellSolver::factorLaplacian(const std::vector<char>& held, Laplacian& laplacian,
                                  const std::vector<double>* extraDiagonal) const {
  laplacian.unknowns = numberFree(held, laplacian.row);
  const std::vector<int>& row = laplacian.row;
  const SparseMatrix& full = this->laplacian();
  // Written straight into its compressed arrays: the free rows keep the order of the UVs, so each column
  // is the full one's with the held rows left out.
  SparseMatrix matrix(laplacian.unknowns, laplacian.unknowns);
  int entries = 0;
  for (int j = 0; j < p_.numUvs; ++j)
    if (row[at(j)] >= 0)
      for (SparseMatrix::InnerIterator it(full, j); it; ++it) entries += it.row() <= j && row[at(static_cast<int>(it.row()))] >= 0;
  matrix.resizeNonZeros(entries);
  int* starts = matrix.outerIndexPtr();
  int* rows = matrix.innerIndexPtr();
  double* values = matrix.valuePtr();
  int next = 0;
  for (int j = 0; j < p_.numUvs; ++j) {
    if (row[at(j)] < 0) continue;
    starts[row[at(j)]] = next;
    for (SparseMatrix::InnerIterator it(full, j); it; ++it) {
      const int i = static_cast<int>(it.row());
      if (i > j || row[at(i)] < 0) continue;
      rows[next] = row[at(i)];
      values[next++] = it.value() + (i == j && extraDiagonal ? (*extraDiagonal)[at(i)] : 0.0);
    }
  }
  starts[laplacian.unknowns] = next;
  laplacian.factor.computeFromUpper(matrix);
  return laplacian.factor.info() == Eigen::Success;
}

// Local/global iterations: fit each triangle's best rotation (and, by the rigidity, scale) to its present
// shape, then solve for the UVs that best follow all of them (and, by the global blend, the conformal
// map) at once. The energy falls at every iteration; it stops once it falls by less than the stopping
// fraction, or after the most iterations allowed.
bool ShellSolver::relax(const Laplacian& laplacian, std::vector<Vec2d>& uv, int& iterations) const {
  const std::vector<int>& row = laplacian.row;
  const int unknowns = laplacian.unknowns;
  const Factor& solver = laplacian.factor;
  // The held UVs' pull on their free neighbours.
  std::vector<Vec2d> fixedPart(at(unknowns));
  for (Index t = 0; t < p_.triangles.size(); ++t)
    #pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      const int i = p_.triangles[t][at((k + 1) % 3)], j = p_.triangles[t][at((k + 2) % 3)];
      const double w = flat_[t].weight[at(k)];
      for (const auto& [a, b] : {std::pair<int, int>{i, j}, std::pair<int, int>{j, i}})
        if (row[at(a)] >= 0 && row[at(b)] < 0)
          store(fixedPart[at(row[at(a)])], lanesOf(fixedPart[at(row[at(a)])]) + w * lanesOf(uv[at(b)]));
    }
  std::vector<Vec2d> rhs;
  std::vector<Fitted> fitted;
  std::vector<Vec2d> work, x, plain, base, next;
  Acceleration acceleration;
  // The iterations lay no border over another where none was.
  crossingsAllowed_ = countBorderCrossings(borderAsStored(uv), border_, INT_MAX, nullptr, kBorderClearance);
  stalled_ = false;
  double accepted = HUGE_VAL;
  for (iterations = 0; iterations < settings_.iterations; ++iterations) {
    rhs = fixedPart;
    double energy = fitTargets(uv, row, fitted, rhs);
    if (acceleration.tried && energy > accepted) {
      // The extrapolated step did worse than the plain one would have: take the plain one after all. The
      // steps behind it stay: they are still steps of the same iterations, and with them the next
      // extrapolation reaches further. (Dropped, the next one would have one step to go on and often fail
      // again, and where the plain steps gain little each, a shell would crawl for a hundred iterations.)
      uv.swap(base);
      acceleration.tried = false;
      if (!stepWithoutTurningOver(uv, plain, Step::kPlain)) {
        stalled_ = true;
        break;
      }
      rhs = fixedPart;
      energy = fitTargets(uv, row, fitted, rhs);
    }
    if (!(energy > 1e-30) || (iterations > 0 && accepted - energy <= settings_.stopping * accepted)) break;
    accepted = energy;
    solveBoth(solver, rhs, work, x);
    plain = uv;
    for (int i = 0; i < p_.numUvs; ++i) {
      if (row[at(i)] < 0) continue;
      plain[at(i)] = x[at(row[at(i)])];
      if (!std::isfinite(plain[at(i)].x) || !std::isfinite(plain[at(i)].y)) return false;
    }
    acceleration.extrapolate(uv, plain, next);
    if (acceleration.tried) {
      base = uv;
      if (stepWithoutTurningOver(uv, next, Step::kExtrapolated)) continue;
    }
    acceleration.tried = false;
    next = plain;
    if (!stepWithoutTurningOver(uv, next, Step::kPlain)) {
      stalled_ = true;
      break;
    }
  }
  return true;
}

// A plain step: once the map is untangled, moves `uv` towards `next` as far as it can (all the way, or
// half, a quarter ...) without turning over a triangle that turns counter-clockwise now or laying a border
// over another, so that it stays sound. The shorter step still lowers the energy: it lies between the
// present UVs and the minimum of a convex quadratic. False, with `uv` unchanged, when even a small step
// would do either. A map still tangled (a
// conformal start can fold where the shell needs much stretch) takes the whole step. An extrapolated
// step is all or nothing: it does neither, or in a tangled map leaves no more turned over than there were.
bool ShellSolver::stepWithoutTurningOver(std::vector<Vec2d>& uv, std::vector<Vec2d>& next, Step step) const {
  std::vector<Upright>& upright = upright_;
  upright.clear();
  upright.reserve(p_.triangles.size());
  int tangled = 0;
  for (Index t = 0; t < p_.triangles.size(); ++t) {
    const double now = turn(uv, t);
    if (now > 0)
      upright.push_back({t, std::min(kSliver * 2 * flat_[t].area, 0.5 * now)});
    else
      tangled += !flat_[t].thin;
  }
  if (tangled > 0) {
    int after = 0;
    if (step == Step::kExtrapolated)
      for (Index t = 0; t < p_.triangles.size(); ++t) after += !(turn(next, t) > 0) && !flat_[t].thin;
    if (after > tangled) return false;
    uv.swap(next);
    return true;
  }
  const int mostHalvings = step == Step::kPlain ? kMostHalvings : 0;
  std::vector<Vec2d>& trial = trial_;
  trial = next;
  for (int halvings = 0; halvings <= mostHalvings; ++halvings) {
    if (!violations(trial, upright)) {
      uv.swap(trial);
      return true;
    }
    const double fraction = std::ldexp(1.0, -(halvings + 1));
    for (Index i = 0; i < uv.size(); ++i)
      trial[i] = {uv[i].x + fraction * (next[i].x - uv[i].x), uv[i].y + fraction * (next[i].y - uv[i].y)};
  }
  return false;
}

// Whether `trial` turns over one of the `upright` triangles (not merely below zero: a sliver could turn
// over when the UVs are stored as floats) or lays a border over another (or within the clearance of it)
// where no more did before.
bool ShellSolver::violations(const std::vector<Vec2d>& trial, const std::vector<Upright>& upright) const {
  for (const Upright& t : upright)
    if (!(turn(trial, t.triangle) > t.least)) return true;
  if (crossingsAllowed_ == INT_MAX) return false;
  return countBorderCrossings(borderAsStored(trial), border_, crossingsAllowed_ + 1, nullptr, kBorderClearance) >
         crossingsAllowed_;
}

// The border's UVs of `uv` as the mesh would store them, for the crossing checks, which read no other:
// only they are rounded, into copies kept from call to call (through a float array, as roundedToFloat
// does). The other UVs of the answer are left as they were; it holds until the next call. One buffer for
// the solver: not for what may run beside other work on the shell (sound() runs so while a large shell's
// pockets are closed).
const std::vector<Vec2d>& ShellSolver::borderAsStored(const std::vector<Vec2d>& uv) const {
  storedTrial_.resize(uv.size());
  storedFloats_.resize(2 * uv.size());
  for (const UvEdge& e : border_)
    for (const int i : e) {
      storedFloats_[2 * at(i)] = static_cast<float>(uv[at(i)].x);
      storedFloats_[2 * at(i) + 1] = static_cast<float>(uv[at(i)].y);
    }
  for (const UvEdge& e : border_)
    for (const int i : e) storedTrial_[at(i)] = {storedFloats_[2 * at(i)], storedFloats_[2 * at(i) + 1]};
  return storedTrial_;
}

// The local step for one triangle: its target edges (its fitted rotation and scale applied to its flat
// shape, blended with the conformal map's edges), and the energy of the present UVs against them:
//   (1 - blend) * sum w |edge - s R flat edge|^2 + rigidity (1 - rigidity) (fit - 1)^2 sum w |flat edge|^2
//   + blend * sum w |edge - conformal edge|^2,
// whose minimum over R and s is the fit below, so neither step can raise it.
inline ShellSolver::Fitted ShellSolver::fitTriangle(Index t, const std::vector<Vec2d>& uv) const {
  const double rigidity = rigidity_, blend = blend_, local = 1.0 - blend;
  const FlatTriangle& f = flat_[t];
  const auto& tri = p_.triangles[t];
  const std::array<Vec2d, 3>& dq = f.edge;
  const double norm = f.norm;
  // Edge k runs from corner k+1 to corner k+2 (written out: this runs for every triangle at every step).
  // An edge's u and v go in two lanes, and so do (a, b) and (c, d): each lane does what the scalar sums
  // above would, in the same order.
  const Lanes p0 = lanesOf(uv[at(tri[0])]), p1 = lanesOf(uv[at(tri[1])]), p2 = lanesOf(uv[at(tri[2])]);
  const std::array<Lanes, 3> du{p1 - p2, p2 - p0, p0 - p1};
  Lanes ab{0, 0}, cd{0, 0};
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    const double w = f.weight[at(k)];
    const Lanes q = lanesOf(dq[at(k)]);
    ab += w * du[at(k)][0] * q, cd += w * du[at(k)][1] * q;
  }
  const double a = ab[0], b = ab[1], c = cd[0], d = cd[1];
  // The best rotation turns by the angle of (a + d, c - b): its cosine and sine are that vector's, scaled
  // to unit length (no angle need be found), and its length over the norm is the best scale.
  const double x = a + d, y = c - b, reach = std::sqrt(x * x + y * y);
  const double fit = norm > 0 ? reach / norm : 1.0;
  const double s = rigidity + (1.0 - rigidity) * fit;
  const double rc = reach > 0 ? s * (x / reach) : s, rs = reach > 0 ? s * (y / reach) : 0.0;
  Fitted out;
  // Summed in a local: stores to `out` inside the loop would each go to memory.
  double energy = local * rigidity * (1.0 - rigidity) * (fit - 1.0) * (fit - 1.0) * std::abs(norm);
  std::array<Lanes, 3> towards{};
  if (blend > 0) {
    const Lanes c0 = lanesOf(conformal_[at(tri[0])]);
    const Lanes c1 = lanesOf(conformal_[at(tri[1])]);
    const Lanes c2 = lanesOf(conformal_[at(tri[2])]);
    towards = {c1 - c2, c2 - c0, c0 - c1};
  }
  // The turned edge (rc qx - rs qy, rs qx + rc qy), as qx (rc, rs) + qy (-rs, rc).
  const Lanes turnX{rc, rs}, turnY{-rs, rc};
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    const double w = f.weight[at(k)];
    const Vec2d& q = dq[at(k)];
    Lanes target = q.x * turnX + q.y * turnY;
    Lanes e = du[at(k)] - target;
    e *= e;
    energy += local * w * (e[0] + e[1]);
    if (blend > 0) {
      e = du[at(k)] - towards[at(k)];
      e *= e;
      energy += blend * w * (e[0] + e[1]);
      target = local * target + blend * towards[at(k)];
    }
    store(out.pull[at(k)], w * target);
  }
  out.energy = energy;
  return out;
}

// The energy the iterations lower, of `uv`.
double ShellSolver::energyOf(const std::vector<Vec2d>& uv) const {
  std::vector<int> row(at(p_.numUvs), -1);
  std::vector<Fitted> fitted;
  std::vector<Vec2d> rhs;
  return fitTargets(uv, row, fitted, rhs);
}

// The local step over the shell (the triangles fitted in parallel, then gathered in order, so that the
// sums are the same however the work was split): adds the targets' pull to the right-hand side and
// answers the energy of the present UVs against them.
double ShellSolver::fitTargets(const std::vector<Vec2d>& uv, const std::vector<int>& row, std::vector<Fitted>& fitted,
                               std::vector<Vec2d>& rhs) const {
  double energy = 0.0;
  auto gather = [&](Index t, const Fitted& fit) {
    energy += fit.energy;
    const auto& tri = p_.triangles[t];
    const std::array<int, 3> rows{row[at(tri[0])], row[at(tri[1])], row[at(tri[2])]};
    // Edge k pulls corner k+1 and pushes corner k+2.
    constexpr std::array<int, 3> kFrom{1, 2, 0}, kTo{2, 0, 1};
    #pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      const int i = rows[at(kFrom[at(k)])], j = rows[at(kTo[at(k)])];
      const Vec2d& pull = fit.pull[at(k)];
      if (i >= 0) store(rhs[at(i)], lanesOf(rhs[at(i)]) + lanesOf(pull));
      if (j >= 0) store(rhs[at(j)], lanesOf(rhs[at(j)]) - lanesOf(pull));
    }
  };
  // On one thread each triangle's fit is gathered as soon as it is found, in the same order, with no
  // store of the fits between.
  if (threadsFor(p_.triangles.size()) <= 1) {
    for (Index t = 0; t < p_.triangles.size(); ++t) gather(t, fitTriangle(t, uv));
    return energy;
  }
  fitted.resize(p_.triangles.size());
  forEachRange(fitted.size(), [&](Index begin, Index end) {
    for (Index t = begin; t < end; ++t) fitted[t] = fitTriangle(t, uv);
  });
  for (Index t = 0; t < fitted.size(); ++t) gather(t, fitted[t]);
  return energy;
}

ShellSolution solveShell(const ShellProblem& problem, const SolverSettings& settings) {
  return ShellSolver(problem, settings).solve();
}

std::vector<ShellSolution> solveShells(const std::vector<ShellProblem>& problems, const SolverSettings& settings) {
  // A thread is worth starting for a few thousand triangles; the largest shells go first, so that none is
  // left to run alone at the end.
  constexpr Index kWorthAThread = 4096;
  std::vector<Index> order(problems.size());
  std::iota(order.begin(), order.end(), Index{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](Index a, Index b) { return problems[a].triangles.size() > problems[b].triangles.size(); });
  Index work = 0;
  for (const ShellProblem& problem : problems) work += problem.triangles.size();
  const Index threads = std::min({processors(), problems.size(), work / kWorthAThread});

  std::vector<ShellSolution> solutions(problems.size());
  std::atomic<Index> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto solveSome = [&] {
    const UvThread counted;
    try {
      for (Index k = next++; k < order.size(); k = next++) solutions[order[k]] = solveShell(problems[order[k]], settings);
    } catch (...) {
      next = order.size();
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  // A thread the system will not start leaves its share to the others: this thread always takes part.
  try {
    for (Index k = 1; k < threads; ++k) pool.emplace_back(solveSome);
  } catch (const std::system_error&) {
  }
  solveSome();
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  return solutions;
}

}  // namespace loom::mesh::uvops_detail
