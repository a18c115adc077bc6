#include "mesh/uvops/unfold_solver.h"

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>
#include <algorithm>
#include <cmath>

namespace loom::mesh::uvops_detail {
namespace {

using SparseMatrix = Eigen::SparseMatrix<double>;
using Triplets = std::vector<Eigen::Triplet<double>>;

// Weight that still ties together the corners of a triangle too thin to have a shape of its own.
constexpr double kDegenerateWeight = 1e-3;
constexpr double kThinTriangle = 1e-9;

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
    int anchorA = -1, anchorB = -1;
    if (pins.size() >= 2) {
      if (!conformalMap(held, uv)) return result;
    } else {
      if (!farApart(anchorA, anchorB)) return result;
      std::vector<char> anchors(at(p_.numUvs), 0);
      anchors[at(anchorA)] = anchors[at(anchorB)] = 1;
      uv[at(anchorA)] = {0, 0};
      uv[at(anchorB)] = {length(corner3d(anchorB) - corner3d(anchorA)) * scale_, 0};
      if (!conformalMap(anchors, uv)) return result;
      alignRigidly(uv, p_.start);
      if (pins.size() == 1) {
        const Vec2d shift = sub(p_.start[at(pins[0])], uv[at(pins[0])]);
        for (Vec2d& q : uv) q = {q.x + shift.x, q.y + shift.y};
      }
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
      const Vec2d a = sub(p_.start[at(tri[1])], p_.start[at(tri[0])]), b = sub(p_.start[at(tri[2])], p_.start[at(tri[0])]);
      mapped += 0.5 * std::abs(a.x * b.y - a.y * b.x);
    }
    if (!(surface > 0.0) || !std::isfinite(surface)) return false;
    scale_ = settings_.scale > 0 ? settings_.scale : (mapped > 1e-12 * surface ? std::sqrt(mapped / surface) : 1.0);
    flat_.clear();
    for (const auto& corners : p_.surface) flat_.push_back(flatten(corners, scale_));
    return true;
  }

  Vec3d corner3d(int uv) const {
    for (Index t = 0; t < p_.triangles.size(); ++t)
      for (int k = 0; k < 3; ++k)
        if (p_.triangles[t][at(k)] == uv) return p_.surface[t][at(k)];
    return {};
  }

  // Two UVs far apart on the surface: the extremes along the longest side of the shell's bounds, or the
  // UV farthest from the first when those coincide.
  bool farApart(int& a, int& b) const {
    std::vector<Vec3d> where(at(p_.numUvs));
    std::vector<char> known(at(p_.numUvs), 0);
    for (Index t = 0; t < p_.triangles.size(); ++t)
      for (int k = 0; k < 3; ++k) {
        const int i = p_.triangles[t][at(k)];
        if (!known[at(i)]) where[at(i)] = p_.surface[t][at(k)], known[at(i)] = 1;
      }
    Vec3d lo = where[0], hi = where[0];
    for (const Vec3d& w : where) {
      lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
      hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    const Vec3d size = hi - lo;
    const Vec3d axis = size.x >= size.y && size.x >= size.z ? Vec3d{1, 0, 0} : size.y >= size.z ? Vec3d{0, 1, 0} : Vec3d{0, 0, 1};
    a = b = 0;
    for (int i = 0; i < p_.numUvs; ++i) {
      if (dot(where[at(i)], axis) < dot(where[at(a)], axis)) a = i;
      if (dot(where[at(i)], axis) > dot(where[at(b)], axis)) b = i;
    }
    if (length(where[at(b)] - where[at(a)]) > 0) return true;
    for (int i = 0; i < p_.numUvs; ++i)
      if (length(where[at(i)] - where[at(a)]) > length(where[at(b)] - where[at(a)])) b = i;
    return length(where[at(b)] - where[at(a)]) > 0;
  }

  // Least-squares conformal map with the `held` UVs fixed where `uv` has them; fills in the others.
  bool conformalMap(const std::vector<char>& held, std::vector<Vec2d>& uv) const {
    const int n = p_.numUvs;
    // Unknowns: u of each free UV, then v of each.
    std::vector<int> column(at(2 * n), -1);
    int unknowns = 0;
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < n; ++i)
        if (!held[at(i)]) column[at(c * n + i)] = unknowns++;
    auto known = [&](int var) { return var < n ? uv[at(var)].x : uv[at(var - n)].y; };
    Triplets entries;
    entries.reserve(36 * p_.triangles.size());
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(unknowns);
    auto add = [&](int row, int col, double value) {
      if (column[at(row)] < 0) return;
      if (column[at(col)] >= 0)
        entries.emplace_back(column[at(row)], column[at(col)], value);
      else
        rhs[column[at(row)]] -= value * known(col);
    };
    for (Index t = 0; t < p_.triangles.size(); ++t) {
      const FlatTriangle& f = flat_[t];
      const auto& tri = p_.triangles[t];
      if (f.thin) {
        for (int k = 0; k < 3; ++k)
          for (int c = 0; c < 2; ++c) {
            const int i = c * n + tri[at((k + 1) % 3)], j = c * n + tri[at((k + 2) % 3)];
            add(i, i, f.weight[at(k)]), add(j, j, f.weight[at(k)]), add(i, j, -f.weight[at(k)]), add(j, i, -f.weight[at(k)]);
          }
        continue;
      }
      // Gradients of the corners' barycentric coordinates; the map is conformal where the gradient of v is
      // the gradient of u turned a quarter: two residuals, each weighted by the area.
      std::array<int, 6> var{};
      std::array<double, 6> r1{}, r2{};
      for (int k = 0; k < 3; ++k) {
        const Vec2d e = sub(f.q[at((k + 2) % 3)], f.q[at((k + 1) % 3)]);
        const double gx = -e.y / (2 * f.area), gy = e.x / (2 * f.area);
        var[at(k)] = tri[at(k)];
        var[at(k + 3)] = n + tri[at(k)];
        r1[at(k)] = gx, r1[at(k + 3)] = -gy;
        r2[at(k)] = gy, r2[at(k + 3)] = gx;
      }
      for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
          add(var[at(a)], var[at(b)], f.area * (r1[at(a)] * r1[at(b)] + r2[at(a)] * r2[at(b)]));
    }
    SparseMatrix matrix(unknowns, unknowns);
    matrix.setFromTriplets(entries.begin(), entries.end());
    // Factorised directly: an incomplete-Cholesky conjugate gradient was no faster at 100k faces and gave
    // a start full of flips.
    Eigen::SimplicialLDLT<SparseMatrix> solver(matrix);
    if (solver.info() != Eigen::Success) return false;
    const Eigen::VectorXd x = solver.solve(rhs);
    if (solver.info() != Eigen::Success || !x.allFinite()) return false;
    for (int i = 0; i < n; ++i) {
      if (column[at(i)] >= 0) uv[at(i)].x = x[column[at(i)]];
      if (column[at(n + i)] >= 0) uv[at(i)].y = x[column[at(n + i)]];
    }
    return true;
  }

  // Local/global iterations: fit each triangle's best rotation (and, by the rigidity, scale) to its present
  // shape, then solve for the UVs that best follow all of them at once.
  bool relax(const std::vector<char>& held, std::vector<Vec2d>& uv, int& iterations) const {
    const int n = p_.numUvs;
    std::vector<int> row(at(n), -1);
    int unknowns = 0;
    for (int i = 0; i < n; ++i)
      if (!held[at(i)]) row[at(i)] = unknowns++;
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
    Eigen::SimplicialLDLT<SparseMatrix> solver(matrix);
    if (solver.info() != Eigen::Success) return false;

    // Converged once an iteration moves the UVs, on average, by less than the stopping fraction of the
    // shell's size. (The energy is no measure of progress here: with angles and areas blended, the local
    // step does not lower it every time.)
    double size = 0.0;
    for (const FlatTriangle& f : flat_) size += f.area;
    const double tolerance = settings_.stopping * std::sqrt(size) * std::sqrt(static_cast<double>(unknowns));
    Eigen::MatrixX2d rhs(unknowns, 2);
    for (iterations = 0; iterations < settings_.iterations;) {
      rhs = fixedPart;
      if (fitTargets(uv, row, rhs) <= 1e-30) break;
      const Eigen::MatrixX2d x = solver.solve(rhs);
      if (solver.info() != Eigen::Success || !x.allFinite()) return false;
      double step = 0.0;
      for (int i = 0; i < n; ++i) {
        if (row[at(i)] < 0) continue;
        const Vec2d next{x(row[at(i)], 0), x(row[at(i)], 1)};
        step += (next.x - uv[at(i)].x) * (next.x - uv[at(i)].x) + (next.y - uv[at(i)].y) * (next.y - uv[at(i)].y);
        uv[at(i)] = next;
      }
      ++iterations;
      if (std::sqrt(step) <= tolerance) break;
    }
    return true;
  }

  // The local step: each triangle's target map, fitted to the present UVs; adds the targets' pull to the
  // right-hand side and answers the energy of the present UVs against them.
  double fitTargets(const std::vector<Vec2d>& uv, const std::vector<int>& row, Eigen::MatrixX2d& rhs) const {
    double energy = 0.0;
    const double rigidity = settings_.rigidity;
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
      const double fitScale = norm > 0 ? std::max(0.0, std::hypot(a + d, c - b) / norm) : 1.0;
      const double s = rigidity + (1.0 - rigidity) * fitScale;
      const double rc = s * std::cos(angle), rs = s * std::sin(angle);
      for (int k = 0; k < 3; ++k) {
        const int i = tri[at((k + 1) % 3)], j = tri[at((k + 2) % 3)];
        const double w = f.weight[at(k)];
        const Vec2d target{rc * dq[at(k)].x - rs * dq[at(k)].y, rs * dq[at(k)].x + rc * dq[at(k)].y};
        const double ex = du[at(k)].x - target.x, ey = du[at(k)].y - target.y;
        energy += w * (ex * ex + ey * ey);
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
};

}  // namespace

ShellSolution solveShell(const ShellProblem& problem, const SolverSettings& settings) {
  return ShellSolver(problem, settings).solve();
}

}  // namespace loom::mesh::uvops_detail
