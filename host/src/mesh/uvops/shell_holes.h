#pragma once

// Internal to the UV operations: the border loops of a shell, and the shell with its holes filled in, so
// that maps made for discs serve shells with holes as well.

#include <cstdint>
#include <vector>

#include "mesh/uvops/border_crossings.h"
#include "mesh/uvops/unfold_solver.h"

namespace loom::mesh::uvops_detail {

// The border loops of a shell's triangles, each in the order that keeps its triangles on the left
// (counter-clockwise around the shell, clockwise around a hole). Empty when the shell is not a surface
// with simple border loops: a UV no triangle uses, a triangle that names a UV twice, an edge of three
// triangles or of two that disagree on their turn, or a UV where two borders meet.
std::vector<std::vector<int>> borderLoops(int numUvs, const std::vector<std::array<int, 3>>& triangles);

// A shell with every border loop but one closed by virtual triangles: a fan around a new UV at the middle
// of the loop (on the surface and in the start UVs). The loop left open is the outer border: the longest
// on the surface. The shell's own UVs and triangles come first, in their order, so that a map of the
// filled shell is a map of the shell in its first `numUvs` UVs.
struct FilledShell {
  ShellProblem problem;
  int holes = 0;
  std::vector<int> outer;                // the loop left open
  std::vector<std::vector<int>> filled;  // the loops filled, in the order of their middle UVs
};

// With `smallerThan`, only the holes of fewer border edges than that are filled. False when there is
// nothing to fill or the shell is not a surface with simple border loops.
bool fillHoles(const ShellProblem& shell, FilledShell& out, Index smallerThan = SIZE_MAX);

// Closes, in `shell`, the pockets of its outline that a map lays over itself: for each pair of crossing
// border edges (`met`, as countBorderCrossings lists them) along one loop, the stretch of the loop between
// them (the shorter way round) is closed by virtual triangles from its first UV straight to its last, so
// that its sides are held apart: a fan around a new UV at its middle, or with `zip` its two sides zipped
// together from there inwards. Stretches that overlap are closed as one. False when there was none to
// close.
bool fillPockets(ShellProblem& shell, const std::vector<UvEdge>& met, bool zip = false);

}  // namespace loom::mesh::uvops_detail
