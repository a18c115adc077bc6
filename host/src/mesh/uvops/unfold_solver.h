#pragma once

// Internal to the UV operations: the distortion-minimising solver behind unfoldUvs, one shell at a time.

#include <array>
#include <vector>

#include "mesh/uvops/uv_arrays.h"

namespace loom::mesh::uvops_detail {

// One shell: its UVs numbered 0..numUvs-1, its triangles over them with the 3D positions of their corners,
// where its UVs are now, and which of them must not move.
struct ShellProblem {
  int numUvs = 0;
  std::vector<std::array<int, 3>> triangles;
  std::vector<std::array<Vec3d, 3>> surface;
  std::vector<Vec2d> start;
  std::vector<char> pinned;
};

struct SolverSettings {
  int iterations = 5000;
  double stopping = 1e-5;     // stop when an iteration lowers the energy by less than this fraction
  double rigidity = 0.5;      // 0 keeps angles only (as-similar-as-possible), 1 also keeps areas (as-rigid-as-possible)
  double scale = 0.0;         // UV length per surface length; 0 keeps the shell's present UV area
};

struct ShellSolution {
  bool solved = false;  // false leaves the shell as it was (nothing to solve, or nothing sensible to do)
  int iterations = 0;
  std::vector<Vec2d> uv;  // pinned UVs are copied from the start exactly
};

// A conformal start (least-squares conformal map, held by the pins, or by two far-apart UVs when fewer
// than two are pinned), then local/global as-rigid-as-possible iterations on one prefactored system.
ShellSolution solveShell(const ShellProblem& problem, const SolverSettings& settings);

}  // namespace loom::mesh::uvops_detail
