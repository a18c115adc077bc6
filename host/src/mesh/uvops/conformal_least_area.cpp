#include "mesh/uvops/conformal_least_area.h"

#include <Eigen/Cholesky>
#include <Eigen/SparseCholesky>
#include <algorithm>
#include <cmath>
#include <cstdint>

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

// The shell's one border loop, in the order that keeps its triangles on the left (counter-clockwise), or
// empty when the shell is not a disc.
std::vector<int> borderLoop(int numUvs, const std::vector<std::array<int, 3>>& triangles) {
  std::vector<std::pair<std::int64_t, int>> edges;  // (i * n + j for i < j, +1 when run i -> j, -1 back)
  edges.reserve(3 * triangles.size());
  const auto n = static_cast<std::int64_t>(numUvs);
  std::vector<char> used(at(numUvs), 0);
  for (const auto& tri : triangles)
    for (int k = 0; k < 3; ++k) {
      const int i = tri[at(k)], j = tri[at((k + 1) % 3)];
      if (i == j) return {};
      used[at(i)] = 1;
      edges.emplace_back(std::min(i, j) * n + std::max(i, j), i < j ? 1 : -1);
    }
  if (std::find(used.begin(), used.end(), 0) != used.end()) return {};
  std::sort(edges.begin(), edges.end());
  std::vector<int> next(at(numUvs), -1), previous(at(numUvs), -1);
  std::int64_t distinct = 0, borderEdges = 0;
  for (Index k = 0; k < edges.size();) {
    Index end = k;
    int runs = 0, sum = 0;
    for (; end < edges.size() && edges[end].first == edges[k].first; ++end) ++runs, sum += edges[end].second;
    ++distinct;
    if (runs == 1) {
      const int lo = static_cast<int>(edges[k].first / n), hi = static_cast<int>(edges[k].first % n);
      const int from = sum > 0 ? lo : hi, to = sum > 0 ? hi : lo;
      if (next[at(from)] >= 0 || previous[at(to)] >= 0) return {};  // two borders meet at one UV
      next[at(from)] = to, previous[at(to)] = from;
      ++borderEdges;
    } else if (runs != 2 || sum != 0) {
      return {};  // an edge of three triangles, or two that disagree on their turn
    }
    k = end;
  }
  if (numUvs - distinct + static_cast<std::int64_t>(triangles.size()) != 1 || borderEdges < 3) return {};
  std::vector<int> loop;
  int first = 0;
  while (next[at(first)] < 0) ++first;
  for (int i = first;; i = next[at(i)]) {
    if (next[at(i)] < 0 || static_cast<std::int64_t>(loop.size()) > borderEdges) return {};
    loop.push_back(i);
    if (next[at(i)] == first) break;
  }
  if (static_cast<std::int64_t>(loop.size()) != borderEdges) return {};
  return loop;
}

}  // namespace

bool conformalLeastArea(int numUvs, const std::vector<std::array<int, 3>>& triangles,
                        const std::vector<std::array<Vec3d, 3>>& surface, double scale, std::vector<Vec2d>& uv) {
  const std::vector<int> loop = borderLoop(numUvs, triangles);
  if (loop.empty()) return false;

  // What the surface would need to lie flat: the angle missing at each inside UV, the turn at each border
  // UV, and the Laplacian that says how a change of scale changes them.
  std::vector<double> angleSum(at(numUvs), 0.0);
  std::vector<Eigen::Triplet<double>> entries;
  entries.reserve(12 * triangles.size());
  for (Index t = 0; t < triangles.size(); ++t) {
    const std::array<double, 3> angle = cornerAngles(surface[t]);
    const std::array<double, 3> weight = cotangentWeights(surface[t]);
    for (int k = 0; k < 3; ++k) {
      angleSum[at(triangles[t][at(k)])] += angle[at(k)];
      const int i = triangles[t][at((k + 1) % 3)], j = triangles[t][at((k + 2) % 3)];
      const double w = weight[at(k)];
      entries.emplace_back(i, i, w), entries.emplace_back(j, j, w);
      entries.emplace_back(i, j, -w), entries.emplace_back(j, i, -w);
    }
  }
  SparseMatrix laplacian(numUvs, numUvs);
  laplacian.setFromTriplets(entries.begin(), entries.end());

  std::vector<char> onBorder(at(numUvs), 0);
  for (int i : loop) onBorder[at(i)] = 1;
  std::vector<int> row(at(numUvs), -1);
  int inside = 0;
  for (int i = 0; i < numUvs; ++i)
    if (!onBorder[at(i)]) row[at(i)] = inside++;
  std::vector<Eigen::Triplet<double>> insideEntries;
  for (int column = 0; column < laplacian.outerSize(); ++column)
    for (SparseMatrix::InnerIterator it(laplacian, column); it; ++it)
      if (row[at(static_cast<int>(it.row()))] >= 0 && row[at(column)] >= 0)
        insideEntries.emplace_back(row[at(static_cast<int>(it.row()))], row[at(column)], it.value());
  SparseMatrix insideLaplacian(inside, inside);
  insideLaplacian.setFromTriplets(insideEntries.begin(), insideEntries.end());
  Eigen::SimplicialLDLT<SparseMatrix> factor;
  if (inside > 0) {
    factor.compute(insideLaplacian);
    if (factor.info() != Eigen::Success) return false;
  }

  // The log of the scale: nothing on the border, and inside what flattens the surface there, as a change
  // of scale u changes the missing angles by L u: L_II u_I = -(2 pi - angle sum).
  Eigen::VectorXd logScale = Eigen::VectorXd::Zero(numUvs);
  if (inside > 0) {
    Eigen::VectorXd missing(inside);
    for (int i = 0; i < numUvs; ++i)
      if (row[at(i)] >= 0) missing[row[at(i)]] = 2.0 * M_PI - angleSum[at(i)];
    const Eigen::VectorXd solved = factor.solve(-missing);
    if (factor.info() != Eigen::Success || !solved.allFinite()) return false;
    for (int i = 0; i < numUvs; ++i)
      if (row[at(i)] >= 0) logScale[i] = solved[row[at(i)]];
  }
  // The border's turns once the inside is flat; they come to a full turn, as the surface is a disc.
  const Eigen::VectorXd change = laplacian * logScale;
  const Index m = loop.size();
  std::vector<double> turn(m), length3d(m);
  double total = 0.0;
  for (Index k = 0; k < m; ++k) {
    const int i = loop[k];
    turn[k] = (M_PI - angleSum[at(i)]) + change[i];
    total += turn[k];
  }
  for (double& t : turn) t += (2.0 * M_PI - total) / static_cast<double>(m);

  // Each border edge's surface length, found in a triangle that has it.
  std::vector<int> position(at(numUvs), -1);
  for (Index k = 0; k < m; ++k) position[at(loop[k])] = static_cast<int>(k);
  for (Index t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const int i = triangles[t][at(k)], j = triangles[t][at((k + 1) % 3)];
      if (position[at(i)] >= 0 && loop[(at(position[at(i)]) + 1) % m] == j)
        length3d[at(position[at(i)])] = length(surface[t][at((k + 1) % 3)] - surface[t][at(k)]) * scale;
    }

  // Directions from the turns; then the lengths changed as little as they can be (relative to each) so
  // that the border closes: l = L - diag(L) T^T (T diag(L) T^T)^-1 T L, T the unit directions.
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
  std::vector<Vec2d> placed(at(numUvs));
  Vec2d end{};
  for (Index k = 0; k < m; ++k) {
    const double l = length3d[k] * (1.0 - (direction[k].x * lambda[0] + direction[k].y * lambda[1]));
    if (!(l > 0.0)) return false;
    placed[at(loop[k])] = end;
    end = {end.x + l * direction[k].x, end.y + l * direction[k].y};
  }

  // The inside follows the border harmonically: L_II x_I = -L_IB x_B for each coordinate.
  if (inside > 0) {
    Eigen::MatrixX2d border = Eigen::MatrixX2d::Zero(numUvs, 2);
    for (int i : loop) border.row(i) << placed[at(i)].x, placed[at(i)].y;
    const Eigen::MatrixX2d pull = laplacian * border;
    Eigen::MatrixX2d rhs(inside, 2);
    for (int i = 0; i < numUvs; ++i)
      if (row[at(i)] >= 0) rhs.row(row[at(i)]) = -pull.row(i);
    const Eigen::MatrixX2d solved = factor.solve(rhs);
    if (factor.info() != Eigen::Success || !solved.allFinite()) return false;
    for (int i = 0; i < numUvs; ++i)
      if (row[at(i)] >= 0) placed[at(i)] = {solved(row[at(i)], 0), solved(row[at(i)], 1)};
  }
  uv = std::move(placed);
  return true;
}

}  // namespace loom::mesh::uvops_detail
