#include "mesh/uvops/conformal_least_area.h"

#include <Eigen/Cholesky>
#include <Eigen/LU>
#include <Eigen/SparseCholesky>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mesh/uvops/least_squares_conformal.h"
#include "mesh/uvops/shell_factor.h"
#include "mesh/uvops/shell_holes.h"
#include "mesh/uvops/work_beside.h"

namespace loom::mesh::uvops_detail {
namespace {

using SparseMatrix = Eigen::SparseMatrix<double>;

// The same weight the unfold solver gives the edges of a triangle too thin to have a shape of its own.
constexpr double kThinWeight = 1e-3;
constexpr double kThinTriangle = 1e-9;

// The corner angles of a triangle on the surface, summing to pi even when it has collapsed: a corner
// between two edges of no length shares what the others leave.
std::array<double, 3> cornerAngles(const std::array<Vec3d, 3>& p) {
  std::array<double, 3> angle{};
  std::array<bool, 3> known{};
  double knownSum = 0.0;
  int unknown = 0;
  for (int k = 0; k < 3; ++k) {
    const Vec3d a = p[at((k + 1) % 3)] - p[at(k)], b = p[at((k + 2) % 3)] - p[at(k)];
    known[at(k)] = length(a) > 0.0 && length(b) > 0.0;
    if (known[at(k)]) {
      angle[at(k)] = std::atan2(length(cross(a, b)), dot(a, b));
      knownSum += angle[at(k)];
    } else {
      ++unknown;
    }
  }
  for (int k = 0; k < 3; ++k)
    if (!known[at(k)]) angle[at(k)] = std::max(0.0, M_PI - knownSum) / unknown;
  return angle;
}

// The same of a triangle laid flat in its plane (corner 0 at the origin, corner 1 on +x, corner 2 above):
// two corners from where corner 2 lies, the third what they leave. A triangle with an edge of no length
// is taken from the surface, where its corners share what the others leave.
std::array<double, 3> flatCornerAngles(const std::array<Vec2d, 3>& q, const std::array<Vec3d, 3>& p) {
  const double x = q[2].x, h = q[2].y, l = q[1].x;
  if (!(l > 0.0) || (x == 0.0 && h == 0.0) || (x == l && h == 0.0)) return cornerAngles(p);
  const double first = std::atan2(h, x), second = std::atan2(h, l - x);
  return {first, second, std::max(0.0, M_PI - first - second)};
}

// Half the cotangent of each corner: the weight of the edge across from it.
std::array<double, 3> cotangentWeights(const std::array<Vec3d, 3>& p) {
  const Vec3d e1 = p[1] - p[0], e2 = p[2] - p[0];
  const double twiceArea = length(cross(e1, e2));
  const double longest = std::max({length(e1), length(e2), length(e2 - e1)});
  if (!(twiceArea > kThinTriangle * longest * longest)) return {kThinWeight, kThinWeight, kThinWeight};
  std::array<double, 3> weight{};
  for (int k = 0; k < 3; ++k) {
    const Vec3d a = p[at((k + 1) % 3)] - p[at(k)], b = p[at((k + 2) % 3)] - p[at(k)];
    weight[at(k)] = 0.5 * dot(a, b) / twiceArea;
  }
  return weight;
}

// The shell's border loops, the outer one (the longest on the surface) first, or none when the shell is
// not a plane region with holes: simple border loops and V - E + F = 2 - loops, where E = (3F + border
// edges) / 2.
std::vector<std::vector<int>> planarBorder(int numUvs, const std::vector<std::array<int, 3>>& triangles,
                                           const std::vector<std::array<Vec3d, 3>>& surface) {
  std::vector<std::vector<int>> loops = borderLoops(numUvs, triangles);
  if (loops.empty()) return {};
  std::int64_t border = 0;
  for (const std::vector<int>& loop : loops) {
    if (loop.size() < 3) return {};
    border += static_cast<std::int64_t>(loop.size());
  }
  const auto faces = static_cast<std::int64_t>(triangles.size());
  if (2 * static_cast<std::int64_t>(numUvs) - (3 * faces + border) + 2 * faces != 2 * (2 - static_cast<std::int64_t>(loops.size())))
    return {};
  if (loops.size() == 1) return loops;  // a disc: its one loop is the outer border
  std::vector<Vec3d> where(at(numUvs));
  for (Index t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) where[at(triangles[t][at(k)])] = surface[t][at(k)];
  auto surfaceLength = [&](const std::vector<int>& loop) {
    double sum = 0.0;
    for (Index k = 0; k < loop.size(); ++k) sum += length(where[at(loop[(k + 1) % loop.size()])] - where[at(loop[k])]);
    return sum;
  };
  std::vector<double> lengths;
  for (const std::vector<int>& loop : loops) lengths.push_back(surfaceLength(loop));
  const auto outer = std::max_element(lengths.begin(), lengths.end()) - lengths.begin();
  std::swap(loops[0], loops[static_cast<Index>(outer)]);
  return loops;
}

// The log of the scale along the borders of a shell with holes: the least (in the mean over the border)
// that lets each hole close up flat. Once the inside is flat for a given border scale b (the log of the
// scale u is the harmonic extension of b plus `flat`, which flattens the inside with b = 0), a border UV
// turns by (pi - angle sum) + (L u) and a border edge is its surface length times exp of the mean b at
// its ends. A hole's border must then turn once round backwards and end where it starts: three conditions
// per hole, met by Gauss-Newton steps each of which takes the least b (weighted by border length) that
// meets the conditions linearised. L u on the border is linear in b through the Dirichlet-to-Neumann map
// S (symmetric), so the gradients are S applied to a few border vectors, one inside solve each.
template <typename Extend>
bool holeScales(const std::vector<std::vector<int>>& loops, const SparseMatrix& laplacian,
                const std::vector<double>& angleSum, const std::vector<double>& edgeLength,
                const Eigen::VectorXd& flat, Extend& extend, Eigen::VectorXd& b) {
  const Eigen::Index n = laplacian.rows();
  std::vector<int> borderIds;
  for (const std::vector<int>& l : loops) borderIds.insert(borderIds.end(), l.begin(), l.end());
  // S x on the border (zero elsewhere), for x given on the border.
  auto neumann = [&](const Eigen::VectorXd& x, Eigen::VectorXd& out) {
    Eigen::VectorXd u = Eigen::VectorXd::Zero(n);
    for (int i : borderIds) u[i] = x[i];
    if (!extend(Eigen::VectorXd::Zero(n), u)) return false;
    const Eigen::VectorXd lu = laplacian * u;
    out = Eigen::VectorXd::Zero(n);
    for (int i : borderIds) out[i] = lu[i];
    return true;
  };
  Eigen::VectorXd turn0 = laplacian * flat;
  for (int i : borderIds) turn0[i] += M_PI - angleSum[at(i)];
  // Weights: each border UV's share of the border's length.
  Eigen::VectorXd weight = Eigen::VectorXd::Zero(n);
  double total = 0.0;
  for (const std::vector<int>& l : loops)
    for (Index k = 0; k < l.size(); ++k) {
      const double half = 0.5 * edgeLength[at(l[k])];
      weight[l[k]] += half, weight[l[(k + 1) % l.size()]] += half, total += 2.0 * half;
    }
  const double mean = total / static_cast<double>(borderIds.size());
  for (int i : borderIds)
    if (!(weight[i] > 1e-12 * mean)) weight[i] = 1e-12 * mean;

  const Index holes = loops.size() - 1;
  const auto conditions = static_cast<Eigen::Index>(3 * holes);
  // The holes' solves are independent of one another: on a large shell they run side by side.
  const bool sideBySide = n > kUvsWorthAThread;
  std::vector<Eigen::VectorXd> turnRows(holes);  // S 1_hole: constant
  const bool turnsFound = runEach(sideBySide, holes, [&](Index j) {
    Eigen::VectorXd ones = Eigen::VectorXd::Zero(n);
    for (int i : loops[j + 1]) ones[i] = 1.0;
    return neumann(ones, turnRows[j]);
  });
  if (!turnsFound) return false;
  constexpr int kMostSteps = 12;
  for (int step = 0;; ++step) {
    Eigen::VectorXd sb;
    if (!neumann(b, sb)) return false;
    Eigen::MatrixXd jacobian = Eigen::MatrixXd::Zero(conditions, n);
    Eigen::VectorXd residual(conditions);
    double worst = 0.0;
    std::vector<Eigen::VectorXd> along(2 * holes);  // what S takes for each hole's gap: x, then y
    for (Index j = 0; j < holes; ++j) {
      const std::vector<int>& l = loops[j + 1];
      const auto r = static_cast<Eigen::Index>(3 * j);
      double turned = 0.0, loopLength = 0.0;
      for (int i : l) turned += turn0[i] + sb[i];
      residual[r] = turned + 2.0 * M_PI;
      jacobian.row(r) = turnRows[j].transpose();
      // The border laid out from its first UV: edge k along angle phi_k, the sum of the turns after it.
      Eigen::VectorXd& wx = along[2 * j] = Eigen::VectorXd::Zero(n);
      Eigen::VectorXd& wy = along[2 * j + 1] = Eigen::VectorXd::Zero(n);
      std::vector<double> phi(l.size()), stretched(l.size());
      double angle = 0.0;
      Eigen::Vector2d gap = Eigen::Vector2d::Zero();
      for (Index k = 0; k < l.size(); ++k) {
        if (k > 0) angle += turn0[l[k]] + sb[l[k]];
        phi[k] = angle;
        stretched[k] = edgeLength[at(l[k])] * std::exp(0.5 * (b[l[k]] + b[l[(k + 1) % l.size()]]));
        gap += stretched[k] * Eigen::Vector2d(std::cos(angle), std::sin(angle));
        loopLength += stretched[k];
        // The edge's length follows the scale at both its ends.
        for (int end : {l[k], l[(k + 1) % l.size()]}) {
          jacobian(r + 1, end) += 0.5 * stretched[k] * std::cos(angle);
          jacobian(r + 2, end) += 0.5 * stretched[k] * std::sin(angle);
        }
      }
      residual[r + 1] = gap.x(), residual[r + 2] = gap.y();
      worst = std::max({worst, std::abs(residual[r]), gap.norm() / loopLength});
      // Its direction follows the turns before it: d gap / d turn_m = sum over k >= m of l_k (-sin, cos).
      double sx = 0.0, sy = 0.0;
      for (Index k = l.size(); k-- > 1;) {
        sx -= stretched[k] * std::sin(phi[k]), sy += stretched[k] * std::cos(phi[k]);
        wx[l[k]] = sx, wy[l[k]] = sy;
      }
    }
    if (worst < 1e-10) return true;
    if (step == kMostSteps) return worst < 1e-6;
    std::vector<Eigen::VectorXd> turned(along.size());
    if (!runEach(sideBySide, along.size(), [&](Index k) { return neumann(along[k], turned[k]); })) return false;
    for (Index j = 0; j < holes; ++j) {
      const auto r = static_cast<Eigen::Index>(3 * j);
      jacobian.row(r + 1) += turned[2 * j].transpose();
      jacobian.row(r + 2) += turned[2 * j + 1].transpose();
    }
    // The least weighted b with J (b' - b) = -residual: b' = W^-1 J^T lambda, (J W^-1 J^T) lambda = J b - residual.
    Eigen::MatrixXd scaled = jacobian;
    for (Eigen::Index c = 0; c < n; ++c) scaled.col(c) /= weight[c] > 0 ? weight[c] : 1.0;
    Eigen::MatrixXd normal = scaled * jacobian.transpose();
    const Eigen::VectorXd lambda = normal.fullPivLu().solve(jacobian * b - residual);
    Eigen::VectorXd updated = scaled.transpose() * lambda;
    for (Eigen::Index c = 0; c < n; ++c)
      if (!(weight[c] > 0)) updated[c] = 0.0;
    if (!updated.allFinite()) return false;
    b = updated;
  }
}

// A closed border from its turns (the first edge along +x) and lengths: the directions from the turns,
// then the lengths changed as little as they can be (relative to each) so that the border closes:
// l = L - diag(L) T^T (T diag(L) T^T)^-1 T L, T the unit directions. False when it cannot close with
// positive lengths.
bool layOutLoop(const std::vector<double>& turn, const std::vector<double>& length3d, std::vector<Vec2d>& corners) {
  const Index m = turn.size();
  std::vector<Vec2d> direction(m);
  double angle = 0.0;
  Eigen::Matrix2d normal = Eigen::Matrix2d::Zero();
  Eigen::Vector2d gap = Eigen::Vector2d::Zero();
  for (Index k = 0; k < m; ++k) {
    if (k > 0) angle += turn[k];
    direction[k] = {std::cos(angle), std::sin(angle)};
    const Eigen::Vector2d d(direction[k].x, direction[k].y);
    normal += length3d[k] * d * d.transpose();
    gap += length3d[k] * d;
  }
  const Eigen::Vector2d lambda = normal.ldlt().solve(gap);
  if (!lambda.allFinite()) return false;
  corners.assign(m, Vec2d{});
  Vec2d end{};
  for (Index k = 0; k < m; ++k) {
    const double l = length3d[k] * (1.0 - (direction[k].x * lambda[0] + direction[k].y * lambda[1]));
    if (!(l > 0.0)) return false;
    corners[k] = end;
    end = {end.x + l * direction[k].x, end.y + l * direction[k].y};
  }
  return true;
}

}  // namespace

bool conformalLeastArea(int numUvs, const std::vector<std::array<int, 3>>& triangles,
                        const std::vector<std::array<Vec3d, 3>>& surface, double scale, std::vector<Vec2d>& uv,
                        const std::atomic<bool>* stop, const LaidOutShell& known) {
  auto stopped = [stop] { return stop && stop->load(); };
  const std::vector<std::vector<int>> loops = planarBorder(numUvs, triangles, surface);
  if (loops.empty() || stopped()) return false;
  const std::vector<int>& loop = loops[0];
  const Index holes = loops.size() - 1;

  // What the surface would need to lie flat: the angle missing at each inside UV, the turn at each border
  // UV, and the Laplacian that says how a change of scale changes them.
  std::vector<double> angleSum(at(numUvs), 0.0);
  for (Index t = 0; t < triangles.size(); ++t) {
    const std::array<double, 3> angle = known.flat ? flatCornerAngles((*known.flat)[t], surface[t]) : cornerAngles(surface[t]);
    for (int k = 0; k < 3; ++k) angleSum[at(triangles[t][at(k)])] += angle[at(k)];
  }
  const SparseMatrix* shellLaplacian = known.laplacian;
  SparseMatrix built;
  if (!shellLaplacian) {
    std::vector<std::array<double, 3>> weights(triangles.size());
    for (Index t = 0; t < triangles.size(); ++t) weights[t] = cotangentWeights(surface[t]);
    built = edgeLaplacian(numUvs, triangles, weights);
  }
  const SparseMatrix& laplacian = shellLaplacian ? *shellLaplacian : built;

  // With holes, the inside and the holes' borders follow from the outer border as the least-squares
  // conformal map held by it; that map's system does not depend on where the outer border goes, so on a
  // large shell it is factored on a thread of its own while the border is being found.
  std::vector<char> heldByOuter(at(numUvs), 0);
  std::vector<OutlineEdge> outline;
  ConformalSystem fromOuter;
  std::future<bool> fromOuterFactored;
  if (holes > 0) {
    for (int i : loop) heldByOuter[at(i)] = 1;
    for (const std::vector<int>& l : loops)
      for (Index k = 0; k < l.size(); ++k) outline.push_back({l[k], l[(k + 1) % l.size()], 1});
    fromOuterFactored = startBeside(numUvs > kUvsWorthAThread, [&] { return fromOuter.factor(laplacian, outline, heldByOuter); });
  }

  std::vector<int> loopOf(at(numUvs), -1);
  for (Index l = 0; l < loops.size(); ++l)
    for (int i : loops[l]) loopOf[at(i)] = static_cast<int>(l);
  std::vector<int> row(at(numUvs), -1);
  int inside = 0;
  for (int i = 0; i < numUvs; ++i)
    if (loopOf[at(i)] < 0) row[at(i)] = inside++;
  // The Laplacian's inside rows and columns, written straight into the compressed arrays: the inside
  // rows keep the order of the UVs, so each column is the full one's with the border rows left out.
  SparseMatrix insideLaplacian(inside, inside);
  {
    int entries = 0;
    for (int column = 0; column < numUvs; ++column)
      if (row[at(column)] >= 0)
        for (SparseMatrix::InnerIterator it(laplacian, column); it; ++it) entries += row[at(static_cast<int>(it.row()))] >= 0;
    insideLaplacian.resizeNonZeros(entries);
    int* starts = insideLaplacian.outerIndexPtr();
    int* rows = insideLaplacian.innerIndexPtr();
    double* values = insideLaplacian.valuePtr();
    int next = 0;
    for (int column = 0; column < numUvs; ++column) {
      if (row[at(column)] < 0) continue;
      starts[row[at(column)]] = next;
      for (SparseMatrix::InnerIterator it(laplacian, column); it; ++it)
        if (row[at(static_cast<int>(it.row()))] >= 0) rows[next] = row[at(static_cast<int>(it.row()))], values[next++] = it.value();
    }
    starts[inside] = next;
  }
  // Factored as the solver's own systems are: a small one in its own order, with no order to find, from
  // its upper half (the matrix is whole and symmetric to the bit, so it is its own upper half).
  ShellFactor<double> factor;
  if (inside > 0) {
    factor.computeFromUpper(insideLaplacian);
    if (factor.info() != Eigen::Success) return false;
  }
  if (stopped()) return false;
  // Solves L_II x_I = rhs_I - L_IB x_B for the inside of `x`, its border as given.
  auto extend = [&](const Eigen::VectorXd& rhs, Eigen::VectorXd& x) {
    if (inside == 0) return true;
    const Eigen::VectorXd pull = laplacian * x;
    Eigen::VectorXd b(inside);
    for (int i = 0; i < numUvs; ++i)
      if (row[at(i)] >= 0) b[row[at(i)]] = rhs[i] - pull[i];
    const Eigen::VectorXd solved = factor.solve(b);
    if (factor.info() != Eigen::Success || !solved.allFinite()) return false;
    for (int i = 0; i < numUvs; ++i)
      if (row[at(i)] >= 0) x[i] = solved[row[at(i)]];
    return true;
  };

  // The log of the scale: nothing on the outer border, one value along each hole's border, and inside
  // what flattens the surface there, as a change of scale u changes the missing angles by L u:
  // L_II u_I = -(2 pi - angle sum). Each hole's value is what makes its border turn once round (as a
  // hole's border must, backwards): the turn of a border UV once the inside is flat is (pi - angle sum) +
  // (L u), linear in the holes' values, so they are one small solve. (A hole's border of one scale is the
  // hole's share of the least change of scale, as the outer border's is none.)
  Eigen::VectorXd missing = Eigen::VectorXd::Zero(numUvs);
  for (int i = 0; i < numUvs; ++i)
    if (row[at(i)] >= 0) missing[i] = -(2.0 * M_PI - angleSum[at(i)]);
  Eigen::VectorXd logScale = Eigen::VectorXd::Zero(numUvs);
  if (!extend(missing, logScale)) return false;

  // Each border edge's surface length (at the map's scale), by the UV it starts from.
  std::vector<int> next(at(numUvs), -1);
  for (const std::vector<int>& l : loops)
    for (Index k = 0; k < l.size(); ++k) next[at(l[k])] = l[(k + 1) % l.size()];
  std::vector<double> edgeLength(at(numUvs), 0.0);
  for (Index t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const int i = triangles[t][at(k)], j = triangles[t][at((k + 1) % 3)];
      if (next[at(i)] == j) edgeLength[at(i)] = length(surface[t][at((k + 1) % 3)] - surface[t][at(k)]) * scale;
    }

  Eigen::VectorXd border = Eigen::VectorXd::Zero(numUvs);  // the log of the scale on the border
  // (A disc's border keeps its scale: nothing to extend inside.)
  if (holes > 0) {
    if (!holeScales(loops, laplacian, angleSum, edgeLength, logScale, extend, border)) return false;
    Eigen::VectorXd harmonic = border;
    if (!extend(Eigen::VectorXd::Zero(numUvs), harmonic)) return false;
    logScale += harmonic;
  }

  // The outer border's turns once the inside is flat; they come to a full turn.
  const Eigen::VectorXd change = laplacian * logScale;
  const Index m = loop.size();
  std::vector<double> turn(m), length3d(m);
  double total = 0.0;
  for (Index k = 0; k < m; ++k) {
    const int i = loop[k];
    turn[k] = (M_PI - angleSum[at(i)]) + change[i];
    total += turn[k];
    length3d[k] = holes > 0 ? edgeLength[at(i)] * std::exp(0.5 * (border[i] + border[next[at(i)]])) : edgeLength[at(i)];
  }
  for (double& t : turn) t += (2.0 * M_PI - total) / static_cast<double>(m);

  // The inside from the outer border: a disc's follows it harmonically, L_II x_I = -L_IB x_B for each
  // coordinate. With holes, the inside and the holes' borders are the least-squares conformal map held by
  // the outer border, whose free borders take what keeps angles (their scale comes out as found above).
  auto fillIn = [&](const std::vector<Vec2d>& corners, std::vector<Vec2d>& placed) {
    placed.assign(at(numUvs), Vec2d{});
    for (Index k = 0; k < m; ++k) placed[at(loop[k])] = corners[k];
    if (holes > 0) return fromOuterFactored.get() && fromOuter.solve(placed);
    if (inside == 0) return true;
    Eigen::VectorXd x = Eigen::VectorXd::Zero(numUvs), y = Eigen::VectorXd::Zero(numUvs);
    for (int i : loop) x[i] = placed[at(i)].x, y[i] = placed[at(i)].y;
    if (!extend(Eigen::VectorXd::Zero(numUvs), x) || !extend(Eigen::VectorXd::Zero(numUvs), y)) return false;
    for (int i = 0; i < numUvs; ++i)
      if (row[at(i)] >= 0) placed[at(i)] = {x[i], y[i]};
    return true;
  };
  std::vector<Vec2d> corners, placed;
  if (stopped()) return false;
  if (!layOutLoop(turn, length3d, corners) || !fillIn(corners, placed)) return false;
  uv = std::move(placed);
  return true;
}

}  // namespace loom::mesh::uvops_detail
