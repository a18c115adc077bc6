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
  int iterations = 5000;      // at most; the solver stops sooner once it stops gaining
  double stopping = 1e-5;     // stop when an iteration lowers the energy by less than this fraction of it
  double rigidity = 0.5;      // 0 keeps angles only (as-similar-as-possible), 1 also keeps areas (as-rigid-as-possible)
  double globalBlend = 0.0;   // 0 keeps each triangle's own shape, 1 gives the shell's conformal map (see below)
  double scale = 0.0;         // UV length per surface length; 0 keeps the shell's present UV area
};

struct ShellSolution {
  bool solved = false;  // false leaves the shell as it was (nothing to solve, or nothing sensible to do)
  int iterations = 0;
  std::vector<Vec2d> uv;  // pinned UVs are copied from the start exactly
};

// Local/global iterations (each triangle's best rotation and, by the rigidity, scale; then the UVs that
// follow all of them at once, on one prefactored system) minimising
//   (1 - globalBlend) * shape energy + globalBlend * |uv - conformal map|^2 (Dirichlet norm),
// where the conformal map is a whole-shell solution that keeps angles, against the triangles' own shapes.
// With fewer than two pins it is the conformal map that stretches the shell's area least
// (conformal_least_area.h), made sound where it is not, and the iterations start from it; when they stall
// there, a start from the least-squares conformal map is tried too (and, when the least-area map had its
// overlapping pockets fanned shut, the same map with them zipped), and the lower energy kept. Where that
// map cannot be had (the shell is not a disc or a disc with holes, or it cannot be made sound), and with
// two or more pins, it is the least-squares conformal map held by the pins (or by two far-apart UVs), free
// to grow or shrink parts of the shell; where that one lays the shell over itself, the sound map the
// iterations go on from (see below) takes its place. With two or more pins and an untangled map (every
// triangle turning counter-clockwise) the iterations start from the UVs as they are, so a pass around held
// UVs refines what is there; otherwise they start from the conformal map. The iterations are Anderson-
// accelerated, and once the map is untangled no step turns a triangle over. When a conformal start was
// folded and the iterations could not unfold it, the fold is mended locally (or, failing that, the shell
// is laid out anew as a disc that cannot fold) and the iterations go on: a disc comes out untangled.
// A shell with holes comes out with each hole open and inside: a step that would lay a border over another
// is not taken, and a conformal start that does is mended first. Keeping angles alone (rigidity 0), a shell
// with fewer than two pins that is a disc, or a disc with holes, gets the conformal map that stretches its
// area least (conformal_least_area.h), made sound where it is not, without iterations, whatever the global
// blend.
ShellSolution solveShell(const ShellProblem& problem, const SolverSettings& settings);

// Each shell solved on its own (solveShell), several at once on a few threads when there is enough work;
// the answers are the same however the shells are shared out.
std::vector<ShellSolution> solveShells(const std::vector<ShellProblem>& problems, const SolverSettings& settings);

}  // namespace loom::mesh::uvops_detail
