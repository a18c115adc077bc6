#include "mesh/uvops/unfold_solver.h"

#include <Eigen/SparseCholesky>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mesh/uvops/nested_dissection.h"

namespace loom::mesh::uvops_detail {
namespace {

using SparseMatrix = Eigen::SparseMatrix<double>;
using Triplets = std::vector<Eigen::Triplet<double>>;
// Mesh matrices are planar graphs: nested dissection orders them for far less fill than minimum degree.
using Factor = Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, NestedDissectionOrdering>;

// Weight that still ties together the corners of a triangle too thin to have a shape of its own.
constexpr double kDegenerateWeight = 1e-3;
constexpr double kThinTriangle = 1e-9;
// How often an iteration's step is halved to keep triangles from turning over before the solver stops.
constexpr int kMostHalvings = 10;

// A triangle laid flat in its own plane (corner 0 at the origin, edge 0-1 along +x, corner 2 above),
// with the cotangent weight of each edge (edge k runs from corner k+1 to corner k+2).
struct FlatTriangle {
  std::array<Vec2d, 3> q;
  std::array<double, 3> weight{};
  double area = 0.0;
  bool thin = false;
};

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
  return t;
}

Vec2d sub(const Vec2d& a, const Vec2d& b) { return {a.x - b.x, a.y - b.y}; }
double cross2(const Vec2d& a, const Vec2d& b) { return a.x * b.y - a.y * b.x; }

// The rotation (no reflection) and shift that best lay `moving` over `target`, applied to `moving`.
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

// Rows of the free UVs in a system over them (-1 for held UVs), and how many there are.
int numberFree(const std::vector<char>& held, std::vector<int>& row) {
  row.assign(held.size(), -1);
  int count = 0;
  for (Index i = 0; i < held.size(); ++i)
    if (!held[i]) row[i] = count++;
  return count;
}

class ShellSolver {
 public:
  ShellSolver(const ShellProblem& problem, const SolverSettings& settings) : p_(problem), settings_(settings) {}

  ShellSolution solve() {
    ShellSolution result;
    if (!prepare()) return result;
    std::vector<int> pins;
    for (int i = 0; i < p_.numUvs; ++i)
      if (p_.pinned[at(i)]) pins.push_back(i);
    if (static_cast<int>(pins.size()) == p_.numUvs) return result;

    std::vector<Vec2d> uv = p_.start;
    std::vector<char> held = p_.pinned;
    const bool fromCurrent = pins.size() >= 2 && untangled(p_.start);
    if (pins.size() >= 2) {
      conformal_ = p_.start;
      if ((!fromCurrent || settings_.globalBlend > 0) && !conformalMap(held, conformal_)) return result;
      if (!fromCurrent) uv = conformal_;
    } else {
      int anchorA = -1, anchorB = -1;
      if (!farApart(anchorA, anchorB)) return result;
      std::vector<char> anchors(at(p_.numUvs), 0);
      anchors[at(anchorA)] = anchors[at(anchorB)] = 1;
      conformal_ = p_.start;
      conformal_[at(anchorA)] = {0, 0};
      conformal_[at(anchorB)] = {length(corner3d(anchorB) - corner3d(anchorA)) * scale_, 0};
      if (!conformalMap(anchors, conformal_)) return result;
      alignRigidly(conformal_, p_.start);
      if (pins.size() == 1) {
        const Vec2d shift = sub(p_.start[at(pins[0])], conformal_[at(pins[0])]);
        for (Vec2d& q : conformal_) q = {q.x + shift.x, q.y + shift.y};
      }
      uv = conformal_;
      // Without pins the energy does not fix the shell's place (nor, when angles alone count, its size).
      if (pins.empty()) held[at(anchorA)] = 1;
      if (settings_.rigidity <= 1e-9) held[at(anchorA)] = held[at(anchorB)] = 1;
    }
    for (int i : pins) uv[at(i)] = p_.start[at(i)];

    if (!relax(held, uv, result.iterations)) return result;
    if (pins.empty()) alignRigidly(uv, p_.start);
    for (int i : pins) uv[at(i)] = p_.start[at(i)];
    for (const Vec2d& q : uv)
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return result;
    result.uv = std::move(uv);
    result.solved = true;
    return result;
  }

 private:
  // Scale from the shell's UV area, and each triangle flattened at that scale. False when the shell has
  // no area on the surface.
  bool prepare() {
    double surface = 0.0, mapped = 0.0;
    for (Index t = 0; t < p_.triangles.size(); ++t) {
      const auto& tri = p_.triangles[t];
      surface += 0.5 * length(cross(p_.surface[t][1] - p_.surface[t][0], p_.surface[t][2] - p_.surface[t][0]));
      mapped += 0.5 * std::abs(cross2(sub(p_.start[at(tri[1])], p_.start[at(tri[0])]),
                                      sub(p_.start[at(tri[2])], p_.start[at(tri[0])])));
    }
    if (!(surface > 0.0) || !std::isfinite(surface)) return false;
    scale_ = settings_.scale > 0 ? settings_.scale : (mapped > 1e-12 * surface ? std::sqrt(mapped / surface) : 1.0);
    flat_.clear();
    flat_.reserve(p_.surface.size());
    for (const auto& corners : p_.surface) flat_.push_back(flatten(corners, scale_));
    return true;
  }

  // Every triangle with a shape turns counter-clockwise in `uv`: a map the iterations can start from.
  bool untangled(const std::vector<Vec2d>& uv) const {
    for (Index t = 0; t < p_.triangles.size(); ++t) {
      if (flat_[t].thin) continue;
      const auto& tri = p_.triangles[t];
      if (!(cross2(sub(uv[at(tri[1])], uv[at(tri[0])]), sub(uv[at(tri[2])], uv[at(tri[0])])) > 0)) return false;
    }
    return true;
  }

  Vec3d corner3d(int uv) const {
    for (Index t = 0; t < p_.triangles.size(); ++t)
      for (int k = 0; k < 3; ++k)
        if (p_.triangles[t][at(k)] == uv) return p_.surface[t][at(k)];
    return {};
  }

  // Two UVs far apart on the surface: from an extreme of the shell's bounds, the UV farthest from it, then
  // the UV farthest from that. (Two copies of one point along a seam are never chosen: they would hold
  // the map to no size at all.)
  bool farApart(int& a, int& b) const {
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
      for (int i = 0; i < p_.numUvs; ++i)
        if (length(where[at(i)] - where[at(from)]) > length(where[at(far)] - where[at(from)])) far = i;
      return far;
    };
    a = farthestFrom(extreme);
    b = farthestFrom(a);
    return length(where[at(b)] - where[at(a)]) > 0;
  }

  // The edges on the border of the triangles that have a shape, each with the number of times it runs
  // i -> j (i < j) less the times it runs back: the shell's outline, as the UV area is an integral over it.
  std::vector<std::pair<std::int64_t, int>> outline() const {
    std::vector<std::pair<std::int64_t, int>> edges;
    edges.reserve(3 * p_.triangles.size());
    const auto n = static_cast<std::int64_t>(p_.numUvs);
    for (Index t = 0; t < p_.triangles.size(); ++t) {
      if (flat_[t].thin) continue;
      for (int k = 0; k < 3; ++k) {
        const int i = p_.triangles[t][at(k)], j = p_.triangles[t][at((k + 1) % 3)];
        if (i == j) continue;
        edges.emplace_back(std::min(i, j) * n + std::max(i, j), i < j ? 1 : -1);
      }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<std::pair<std::int64_t, int>> border;
    for (Index k = 0; k < edges.size();) {
      Index end = k;
      int count = 0;
      for (; end < edges.size() && edges[end].first == edges[k].first; ++end) count += edges[end].second;
      if (count != 0) border.emplace_back(edges[k].first, count);
      k = end;
    }
    return border;
  }

  // Least-squares conformal map with the `held` UVs fixed where `uv` has them; fills in the others. Its
  // energy is the Dirichlet energy of u and v less the map's area, so that u and v meet only along the
  // shell's outline: the system is two Laplacians tied at the border, far sparser to factor than the
  // triangle-by-triangle form.
  bool conformalMap(const std::vector<char>& held, std::vector<Vec2d>& uv) const {
    const int n = p_.numUvs;
    std::vector<int> row;
    const int free = numberFree(held, row);
    auto column = [&](int var) { return var < n ? row[at(var)] : (row[at(var - n)] < 0 ? -1 : free + row[at(var - n)]); };
    auto known = [&](int var) { return var < n ? uv[at(var)].x : uv[at(var - n)].y; };
    Triplets entries;
    entries.reserve(24 * p_.triangles.size());
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(2 * free);
    auto add = [&](int a, int b, double value) {
      const int ca = column(a);
      if (ca < 0) return;
      const int cb = column(b);
      if (cb >= 0)
        entries.emplace_back(ca, cb, value);
      else
        rhs[ca] -= value * known(b);
    };
    for (Index t = 0; t < p_.triangles.size(); ++t)
      for (int k = 0; k < 3; ++k) {
        const int i = p_.triangles[t][at((k + 1) % 3)], j = p_.triangles[t][at((k + 2) % 3)];
        const double w = flat_[t].weight[at(k)];
        for (int c = 0; c < 2; ++c) {
          const int a = c * n + i, b = c * n + j;
          add(a, a, w), add(b, b, w), add(a, b, -w), add(b, a, -w);
        }
      }
    const auto uvs = static_cast<std::int64_t>(n);
    for (const auto& [key, count] : outline()) {
      // The area's share of this edge, i -> j: (u_i v_j - u_j v_i) / 2 for each time it runs that way.
      const int i = static_cast<int>(key / uvs), j = static_cast<int>(key % uvs);
      const double half = 0.5 * count;
      add(i, n + j, -half), add(n + j, i, -half), add(j, n + i, half), add(n + i, j, half);
    }
    SparseMatrix matrix(2 * free, 2 * free);
    matrix.setFromTriplets(entries.begin(), entries.end());
    Factor solver(matrix);
    if (solver.info() != Eigen::Success) return false;
    const Eigen::VectorXd x = solver.solve(rhs);
    if (solver.info() != Eigen::Success || !x.allFinite()) return false;
    for (int i = 0; i < n; ++i)
      if (row[at(i)] >= 0) uv[at(i)] = {x[row[at(i)]], x[free + row[at(i)]]};
    return true;
  }

  // Local/global iterations: fit each triangle's best rotation (and, by the rigidity, scale) to its present
  // shape, then solve for the UVs that best follow all of them (and, by the global blend, the conformal
  // map) at once. The energy falls at every iteration; it stops once it falls by less than the stopping
  // fraction, or after the most iterations allowed.
  bool relax(const std::vector<char>& held, std::vector<Vec2d>& uv, int& iterations) const {
    std::vector<int> row;
    const int unknowns = numberFree(held, row);
    Eigen::MatrixX2d fixedPart = Eigen::MatrixX2d::Zero(unknowns, 2);
    Triplets entries;
    entries.reserve(12 * p_.triangles.size());
    for (Index t = 0; t < p_.triangles.size(); ++t)
      for (int k = 0; k < 3; ++k) {
        const int i = p_.triangles[t][at((k + 1) % 3)], j = p_.triangles[t][at((k + 2) % 3)];
        const double w = flat_[t].weight[at(k)];
        for (const auto& [a, b] : {std::pair<int, int>{i, j}, std::pair<int, int>{j, i}}) {
          if (row[at(a)] < 0) continue;
          entries.emplace_back(row[at(a)], row[at(a)], w);
          if (row[at(b)] >= 0)
            entries.emplace_back(row[at(a)], row[at(b)], -w);
          else
            fixedPart.row(row[at(a)]) += w * Eigen::RowVector2d(uv[at(b)].x, uv[at(b)].y);
        }
      }
    SparseMatrix matrix(unknowns, unknowns);
    matrix.setFromTriplets(entries.begin(), entries.end());
    Factor solver(matrix);
    if (solver.info() != Eigen::Success) return false;

    Eigen::MatrixX2d rhs(unknowns, 2);
    double previous = HUGE_VAL;
    for (iterations = 0; iterations < settings_.iterations; ++iterations) {
      rhs = fixedPart;
      const double energy = fitTargets(uv, row, rhs);
      if (!(energy > 1e-30) || (iterations > 0 && previous - energy <= settings_.stopping * previous)) break;
      previous = energy;
      const Eigen::MatrixX2d x = solver.solve(rhs);
      if (solver.info() != Eigen::Success || !x.allFinite()) return false;
      std::vector<Vec2d> next = uv;
      for (int i = 0; i < p_.numUvs; ++i)
        if (row[at(i)] >= 0) next[at(i)] = {x(row[at(i)], 0), x(row[at(i)], 1)};
      if (!stepWithoutTurningOver(uv, next)) break;
    }
    return true;
  }

  double turn(const std::vector<Vec2d>& uv, Index t) const {
    const auto& tri = p_.triangles[t];
    return cross2(sub(uv[at(tri[1])], uv[at(tri[0])]), sub(uv[at(tri[2])], uv[at(tri[0])]));
  }

  // Once the map is untangled, moves `uv` towards `next` as far as it can (all the way, or half, a
  // quarter ...) without turning over a triangle that turns counter-clockwise now, so that it stays
  // untangled. The shorter step still lowers the energy: it lies between the present UVs and the minimum
  // of a convex quadratic. False, with `uv` unchanged, when even a small step would turn one over. A map
  // still tangled (a conformal start can fold where the shell needs much stretch) takes the whole step.
  bool stepWithoutTurningOver(std::vector<Vec2d>& uv, std::vector<Vec2d>& next) const {
    std::vector<Index> upright;
    for (Index t = 0; t < p_.triangles.size(); ++t) {
      if (turn(uv, t) > 0)
        upright.push_back(t);
      else if (!flat_[t].thin) {
        uv.swap(next);
        return true;
      }
    }
    std::vector<Vec2d> trial = next;
    for (int halvings = 0; halvings <= kMostHalvings; ++halvings) {
      bool turnedOver = false;
      for (Index t : upright)
        if (!(turn(trial, t) > 0)) {
          turnedOver = true;
          break;
        }
      if (!turnedOver) {
        uv = std::move(trial);
        return true;
      }
      const double step = std::ldexp(1.0, -(halvings + 1));
      for (Index i = 0; i < uv.size(); ++i)
        trial[i] = {uv[i].x + step * (next[i].x - uv[i].x), uv[i].y + step * (next[i].y - uv[i].y)};
    }
    return false;
  }

  // The local step: each triangle's target edges (its fitted rotation and scale applied to its flat shape,
  // blended with the conformal map's edges), added as a pull to the right-hand side. Answers the energy of
  // the present UVs against them:
  //   (1 - blend) * sum w |edge - s R flat edge|^2 + rigidity (1 - rigidity) (fit - 1)^2 sum w |flat edge|^2
  //   + blend * sum w |edge - conformal edge|^2,
  // whose minimum over R and s is the fit below, so neither step can raise it.
  double fitTargets(const std::vector<Vec2d>& uv, const std::vector<int>& row, Eigen::MatrixX2d& rhs) const {
    double energy = 0.0;
    const double rigidity = settings_.rigidity, blend = settings_.globalBlend, local = 1.0 - blend;
    for (Index t = 0; t < p_.triangles.size(); ++t) {
      const FlatTriangle& f = flat_[t];
      const auto& tri = p_.triangles[t];
      std::array<Vec2d, 3> du, dq;
      double a = 0, b = 0, c = 0, d = 0, norm = 0;
      for (int k = 0; k < 3; ++k) {
        const int i = tri[at((k + 1) % 3)], j = tri[at((k + 2) % 3)];
        du[at(k)] = sub(uv[at(i)], uv[at(j)]);
        dq[at(k)] = sub(f.q[at((k + 1) % 3)], f.q[at((k + 2) % 3)]);
        const double w = f.weight[at(k)];
        a += w * du[at(k)].x * dq[at(k)].x, b += w * du[at(k)].x * dq[at(k)].y;
        c += w * du[at(k)].y * dq[at(k)].x, d += w * du[at(k)].y * dq[at(k)].y;
        norm += w * (dq[at(k)].x * dq[at(k)].x + dq[at(k)].y * dq[at(k)].y);
      }
      const double angle = std::atan2(c - b, a + d);
      const double fit = norm > 0 ? std::hypot(a + d, c - b) / norm : 1.0;
      const double s = rigidity + (1.0 - rigidity) * fit;
      const double rc = s * std::cos(angle), rs = s * std::sin(angle);
      energy += local * rigidity * (1.0 - rigidity) * (fit - 1.0) * (fit - 1.0) * std::abs(norm);
      for (int k = 0; k < 3; ++k) {
        const int i = tri[at((k + 1) % 3)], j = tri[at((k + 2) % 3)];
        const double w = f.weight[at(k)];
        Vec2d target{rc * dq[at(k)].x - rs * dq[at(k)].y, rs * dq[at(k)].x + rc * dq[at(k)].y};
        double ex = du[at(k)].x - target.x, ey = du[at(k)].y - target.y;
        energy += local * w * (ex * ex + ey * ey);
        if (blend > 0) {
          const Vec2d towards = sub(conformal_[at(i)], conformal_[at(j)]);
          ex = du[at(k)].x - towards.x, ey = du[at(k)].y - towards.y;
          energy += blend * w * (ex * ex + ey * ey);
          target = {local * target.x + blend * towards.x, local * target.y + blend * towards.y};
        }
        if (row[at(i)] >= 0) rhs.row(row[at(i)]) += w * Eigen::RowVector2d(target.x, target.y);
        if (row[at(j)] >= 0) rhs.row(row[at(j)]) -= w * Eigen::RowVector2d(target.x, target.y);
      }
    }
    return energy;
  }

  const ShellProblem& p_;
  const SolverSettings& settings_;
  double scale_ = 1.0;
  std::vector<FlatTriangle> flat_;
  std::vector<Vec2d> conformal_;  // the shell's conformal map, when it is needed
};

}  // namespace

ShellSolution solveShell(const ShellProblem& problem, const SolverSettings& settings) {
  return ShellSolver(problem, settings).solve();
}

}  // namespace loom::mesh::uvops_detail
