#pragma once

#include <string>
#include <vector>

namespace loom::mesh {

class Mesh;

struct UnfoldOptions {
  int iterations = 5000;
  double stoppingThreshold = 0.001;  // percent: stop once an iteration lowers the distortion by less
  // 0..1: the weight of the global solution against the local one. 0 keeps each triangle's own shape as
  // far as it can (the local, shape-preserving solution); 1 gives the shell's global solution: with fewer
  // than two held UVs, on a disc or a disc with holes, the map that keeps its angles and among those
  // stretches its area least (see globalMethodBlend), else the least-squares conformal map (one solve over
  // the whole shell, held by the pins: angles kept, areas free); between, the iterations minimise
  // (1 - globalBlend) * shape distortion + globalBlend * distance from that map.
  double globalBlend = 0.0;
  // 0..1: 0 keeps angles only, 1 keeps lengths as well. At 0 a shell with fewer than two held UVs that is
  // a topological disc, or a disc with holes, gets, whatever the global blend, the map that keeps its
  // angles and among those stretches its area least: its outer border keeps its lengths on the surface.
  double globalMethodBlend = 0.5;
  bool pinUvBorder = false;          // hold each shell's border
  bool pinSelected = false;          // the given UVs are held and the rest of their shells moves
  bool pinUnselected = false;        // with pinSelected, hold the rest as well
  bool useScale = false;             // size the result by `scale` rather than by the shell's UV area
  double scale = 1.0;                // UV length per surface length, with useScale
};

struct UnfoldReport {
  int shells = 0;      // shells unfolded
  int skipped = 0;     // shells left as they were: all held, or no area on the surface
  int iterations = 0;  // the most any shell took
  std::vector<int> moved;  // the UVs given new places, ascending; no other UV of the set changed
};

// Unfolds the shells of the given UVs flat with as little distortion as it can: as-rigid-as-possible
// iterations from a conformal start or, when two or more UVs of a shell are held and its UVs are untangled
// (no triangle turned over), from the UVs as they are. `iterations` is an upper bound: a shell stops once
// an iteration lowers its distortion by less than the stopping threshold. Without pinSelected the given UVs move and the rest of their shells
// stays put; with it, the given UVs stay put and the rest moves. Held UVs do not move at all. A shell with
// nothing held keeps its place and turn (the best rigid fit to where it was); unless useScale, each shell
// is unfolded at the size its UVs have now. Refused, with the mesh unchanged: an unknown set, a UV id out
// of range, options out of range.
bool unfoldUvs(Mesh& mesh, const std::vector<int>& uvs, const UnfoldOptions& options,
               UnfoldReport* report = nullptr, const std::string& uvSet = "", std::string* error = nullptr);

}  // namespace loom::mesh
