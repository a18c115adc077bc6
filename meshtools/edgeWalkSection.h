// An edge loop or ring walked once for a whole drag, from which each drag event cuts the section between
// the pressed edge and the edge under the cursor. The mesh and the camera stay as they are while the
// button is held, so the walk is ordered along both sides of the pressed edge, and the pixel of each
// edge's centre taken, once: an event then costs what its section holds, not a walk of the mesh.
#pragma once

#include <unordered_map>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MSelectionList.h>

#include "core/rayIntersectionData.h"

class edgeWalkSection {
 public:
  // The loop (or ring) through the record's edge, as polyHelper walks it, ordered and seen in `view`.
  void walk(const rayIntersectionData& edge, bool loop, M3dView& view);
  bool walked() const { return walked_; }
  void clear();

  // The whole loop or ring.
  const MSelectionList& all() const { return all_; }
  // The edge of the walk whose centre lies nearest the pixel, the first on ties (as
  // polyHelper::closestSelectedEdgeToCursor answers).
  int closestTo(short x, short y) const;
  // The pressed edge and the edges from it to `end` along the shorter side (as
  // polyHelper::getEdgeLoopBetween and getEdgeRingBetween answer).
  MSelectionList sectionTo(int end) const;

 private:
  // Orders the edges from the pressed one along each side; false when the walk is not a simple path or
  // circle (an edge or a vertex shared more than twice), which the walkers' own answer then serves.
  bool order(const std::vector<std::vector<int>>& keys);

  bool walked_ = false;
  bool loop_ = true;
  bool ordered_ = false;
  int start_ = -1;
  MSelectionList all_;
  MDagPath mesh_;
  // The walk's edges in the list's order, with the pixels of their centres.
  std::vector<int> ids_;
  std::vector<short> xs_, ys_;
  // Each side's edges in order from the pressed edge, and where each edge stands on each side.
  std::vector<int> sides_[2];
  std::unordered_map<int, int> positions_[2];
};
