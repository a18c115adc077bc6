#pragma once

// Internal to the UV operations: the solver behind solveShell (unfold_solver.h), one shell at a time. Its
// iterations live in unfold_solver.cpp; what makes a map sound (no triangle turned over, no border over
// another) in shell_mending.cpp.

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <future>
#include <utility>
#include <vector>

#include "mesh/uvops/border_crossings.h"
#include "mesh/uvops/least_squares_conformal.h"
#include "mesh/uvops/shell_factor.h"
#include "mesh/uvops/shell_holes.h"
#include "mesh/uvops/unfold_solver.h"

namespace loom::mesh::uvops_detail {

using SparseMatrix = Eigen::SparseMatrix<double>;
using Triplets = std::vector<Eigen::Triplet<double>>;
using Factor = ShellFactor<double>;

// A triangle laid flat in its own plane (corner 0 at the origin, edge 0-1 along +x, corner 2 above),
// with the cotangent weight of each edge (edge k runs from corner k+1 to corner k+2). Its edges as
// vectors (corner k+1 less corner k+2) and their weighted squared length are kept too: every local step
// of the iterations reads them.
struct FlatTriangle {
  std::array<Vec2d, 3> q;
  std::array<double, 3> weight{};
  std::array<Vec2d, 3> edge;
  double norm = 0.0;
  double area = 0.0;
  bool thin = false;
};

// The cotangent Laplacian over the free UVs, factored: the matrix of every global step.
struct Laplacian {
  std::vector<int> row;  // of each UV, -1 when held
  int unknowns = 0;
  Factor factor;
};

// An edge of a shell's triangles (lower UV, higher UV), run `count` times more from the lower to the
// higher than back (netRuns in unfold_solver.cpp).
struct NetRun {
  int low, high, count;
};

inline Vec2d sub(const Vec2d& a, const Vec2d& b) { return {a.x - b.x, a.y - b.y}; }
inline double cross2(const Vec2d& a, const Vec2d& b) { return a.x * b.y - a.y * b.x; }

// The rotation (no reflection) and shift that best lay `moving` over `target`, applied to `moving`.
void alignRigidly(std::vector<Vec2d>& moving, const std::vector<Vec2d>& target);
// Rows of the free UVs in a system over them (-1 for held UVs), and how many there are.
int numberFree(const std::vector<char>& held, std::vector<int>& row);
// The UVs as the mesh will keep them, as floats.
std::vector<Vec2d> roundedToFloat(const std::vector<Vec2d>& uv);
// Solves the factored system for u and v at once (each right-hand side row holding both).
void solveBoth(const Factor& factor, const std::vector<Vec2d>& rhs, std::vector<Vec2d>& y, std::vector<Vec2d>& x);

class ShellSolver {
 public:
  ShellSolver(const ShellProblem& problem, const SolverSettings& settings) : p_(problem), settings_(settings) {}

  ShellSolution solve();

 private:
  using Good = std::function<bool(const std::vector<Vec2d>&)>;

  // unfold_solver.cpp: the shell, its maps and its iterations.
  bool prepare();
  void placeLikeStart(std::vector<Vec2d>& uv, const std::vector<int>& pins) const;
  ShellSolution finish(std::vector<Vec2d> uv, const std::vector<int>& pins, ShellSolution& result) const;
  bool untangled(const std::vector<Vec2d>& uv) const;
  // Twice triangle t's signed area in `uv` (asked for every triangle at every step: inline).
  double turn(const std::vector<Vec2d>& uv, Index t) const {
    const auto& tri = p_.triangles[t];
    return cross2(sub(uv[at(tri[1])], uv[at(tri[0])]), sub(uv[at(tri[2])], uv[at(tri[0])]));
  }
  Vec3d corner3d(int uv) const;
  bool farApart(int& a, int& b) const;
  const std::vector<std::pair<std::int64_t, int>>& outline() const;
  void keepOutline(const std::vector<NetRun>& runs) const;
  const SparseMatrix& laplacian() const;
  bool conformalMap(const std::vector<char>& held, std::vector<Vec2d>& uv, const std::vector<Vec2d>* towards = nullptr,
                    double pull = 0.0) const;
  bool filledConformalMap(const std::vector<char>& held, std::vector<Vec2d>& uv) const;
  bool factorLaplacian(const std::vector<char>& held, Laplacian& laplacian,
                       const std::vector<double>* extraDiagonal = nullptr) const;
  bool relax(const Laplacian& laplacian, std::vector<Vec2d>& uv, int& iterations) const;
  int relaxedFromZipped(const Laplacian& laplacian, std::vector<Vec2d>& uv, const std::vector<int>& pins);
  int relaxedKeepingAreaFirst(const std::vector<char>& heldOnce, const Laplacian& laplacian, std::vector<Vec2d>& uv);
  enum class Step { kPlain, kExtrapolated };
  bool stepWithoutTurningOver(std::vector<Vec2d>& uv, std::vector<Vec2d>& next, Step step) const;
  // A triangle upright before a step, and the least it may turn after it.
  struct Upright {
    Index triangle = 0;
    double least = 0.0;
  };
  bool violations(const std::vector<Vec2d>& trial, const std::vector<Upright>& upright) const;
  const std::vector<Vec2d>& borderAsStored(const std::vector<Vec2d>& uv) const;
  struct Fitted {
    std::array<Vec2d, 3> pull;
    double energy = 0.0;
  };
  // Inline, for the one loop that asks it of every triangle at every step (in unfold_solver.cpp, its only user).
  inline Fitted fitTriangle(Index t, const std::vector<Vec2d>& uv) const;
  double fitTargets(const std::vector<Vec2d>& uv, const std::vector<int>& row, std::vector<Fitted>& fitted,
                    std::vector<Vec2d>& rhs) const;
  double energyOf(const std::vector<Vec2d>& uv) const;

  // shell_mending.cpp: sound maps.
  bool sound(const std::vector<Vec2d>& uv) const;
  enum class Overlaps { kResolveFirst, kCloseAtOnce };
  bool soundLeastAreaMap(std::vector<Vec2d>& uv, const std::vector<int>& pins, bool final = false,
                         Overlaps overlaps = Overlaps::kResolveFirst);
  bool leastAreaMap(std::vector<Vec2d>& uv, bool closePockets, const std::atomic<bool>* stop = nullptr,
                    bool zip = false) const;
  bool resolveOverlaps(const std::vector<Vec2d>& target, std::vector<Vec2d>& uv);
  void settleTowards(const std::vector<Vec2d>& target, const Laplacian& laplacian, std::vector<Vec2d>& uv);
  bool settlingSystem(Laplacian& laplacian) const;
  struct Distortion {
    double angle = 0.0, area = 0.0;
  };
  Distortion distortion(const std::vector<Vec2d>& uv) const;
  std::array<std::pair<int, Vec2d>, 3> uprightCorners(Index t, const std::vector<Vec2d>& uv) const;
  bool untangleLocally(std::vector<Vec2d>& uv, const std::vector<int>& pins) const;
  bool mendAround(std::vector<Vec2d>& uv, const std::vector<int>& pins, std::vector<char> region, const Good& good) const;
  bool meanOfNeighbours(const std::vector<char>& held, std::vector<Vec2d>& uv,
                        const std::vector<std::vector<int>>* along = nullptr) const;
  bool embedding(std::vector<Vec2d>& uv) const;
  bool convexEmbedding(std::vector<Vec2d>& uv) const;
  bool meanValueLayout(const std::vector<char>& held, std::vector<Vec2d>& uv) const;

  const ShellProblem& p_;
  const SolverSettings& settings_;
  double scale_ = 1.0;
  std::vector<FlatTriangle> flat_;
  std::vector<Vec2d> conformal_;     // the map the global blend pulls towards, when it is needed
  double blend_ = 0.0;               // the global blend the iterations use
  double rigidity_ = 0.0;            // and the rigidity
  std::vector<UvEdge> border_;       // the shell's border edges, each with the shell on its left
  bool holes_ = false;               // more than one border loop, and `filled_` the shell with them filled
  FilledShell filled_;
  SolverSettings filledSettings_;    // for solvers of the shell with virtual triangles: at this one's scale
  // What pulls the least-area map of a shell with holes towards keeping angles (shell_mending.cpp),
  // factored once, maybe on a thread of its own: kept for every least-area map of the shell.
  ConformalSystem anglePull_;
  std::shared_future<bool> anglePullFactored_;
  // Built when first asked for, as many shells never need them: the outline, and the cotangent Laplacian
  // over every UV that the conformal maps and the iterations' systems are cut from.
  mutable std::vector<std::pair<std::int64_t, int>> outline_;
  mutable bool outlineFound_ = false;
  mutable SparseMatrix laplacian_;
  mutable bool laplacianBuilt_ = false;
  mutable int crossingsAllowed_ = INT_MAX;  // while relaxing: the border crossings (or near ones) a step may leave
  mutable std::vector<Vec2d> storedTrial_;  // a map's border UVs as the mesh would store them (borderAsStored)
  mutable std::vector<float> storedFloats_;
  bool leastAreaPocketsClosed_ = false;     // the last sound least-area map had its pockets closed
  mutable bool stalled_ = false;             // the last iterations stopped where no step could be taken
  mutable std::vector<Upright> upright_;    // while relaxing: a step's storage, kept from step to step
  mutable std::vector<Vec2d> trial_;
};

}  // namespace loom::mesh::uvops_detail
