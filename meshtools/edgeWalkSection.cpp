#include "meshtools/edgeWalkSection.h"

#include <limits>

#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItMeshVertex.h>
#include <maya/MObject.h>

#include "core/polyHelper.h"

void edgeWalkSection::clear() {
  walked_ = ordered_ = false;
  start_ = -1;
  all_.clear();
  mesh_ = MDagPath();
  ids_.clear();
  xs_.clear();
  ys_.clear();
  for (int side = 0; side < 2; ++side) {
    sides_[side].clear();
    positions_[side].clear();
  }
}

void edgeWalkSection::walk(const rayIntersectionData& edge, bool loop, M3dView& view) {
  clear();
  walked_ = true;
  loop_ = loop;
  start_ = edge.componentIndex;
  all_ = loop ? polyHelper::getEdgeLoop(edge) : polyHelper::getEdgeRing(edge);
  MObject component;
  if (all_.length() == 0 || !all_.getDagPath(0, mesh_, component)) return;
  // A loop's edges follow one another through their ends, a ring's through their faces: the walkers go on
  // only through a vertex of four edges or a quad, so any other joins nothing (a key of its own).
  std::vector<std::vector<int>> keys;
  const MFnMesh mesh(mesh_);
  MItMeshVertex vertices(mesh_);
  MItMeshPolygon faces(mesh_);
  int unjoined = -1;
  const auto passable = [&](int id) {
    int previous = 0;
    if (loop) {
      int count = 0;
      return vertices.setIndex(id, previous) && vertices.numConnectedEdges(count) && count == 4;
    }
    return faces.setIndex(id, previous) && faces.polygonVertexCount() == 4;
  };
  MStatus status;
  for (MItMeshEdge it(mesh_, component, &status); status && !it.isDone(); it.next()) {
    short x = 0, y = 0;
    view.worldToView(it.center(MSpace::kWorld), x, y);
    ids_.push_back(it.index());
    xs_.push_back(x);
    ys_.push_back(y);
    MIntArray through;
    if (loop) {
      int2 ends = {0, 0};
      mesh.getEdgeVertices(it.index(), ends);
      through.append(ends[0]);
      through.append(ends[1]);
    } else {
      it.getConnectedFaces(through);
    }
    std::vector<int> joins;
    for (unsigned int k = 0; k < through.length(); ++k) joins.push_back(passable(through[k]) ? through[k] : unjoined--);
    keys.push_back(joins);
  }
  ordered_ = order(keys);
}

bool edgeWalkSection::order(const std::vector<std::vector<int>>& keys) {
  // Which edges of the walk meet at each vertex (loop) or face (ring): two at most on a simple walk.
  std::unordered_map<int, std::vector<int>> meeting;
  std::unordered_map<int, std::size_t> slot;
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    slot[ids_[i]] = i;
    if (keys[i].size() > 2) return false;
    for (int key : keys[i]) {
      std::vector<int>& edges = meeting[key];
      edges.push_back(ids_[i]);
      if (edges.size() > 2) return false;
    }
  }
  const auto found = slot.find(start_);
  if (found == slot.end()) return false;
  const std::vector<int>& startKeys = keys[found->second];
  for (std::size_t side = 0; side < startKeys.size() && side < 2; ++side) {
    int previous = start_;
    int key = startKeys[side];
    for (;;) {
      const std::vector<int>& there = meeting[key];
      int next = -1;
      for (int e : there)
        if (e != previous) next = e;
      if (next < 0 || next == start_) break;  // the end of an open walk, or round a closed one
      positions_[side][next] = static_cast<int>(sides_[side].size());
      sides_[side].push_back(next);
      const std::vector<int>& nextKeys = keys[slot[next]];
      int onward = -1;
      for (int k : nextKeys)
        if (k != key) onward = k;
      if (onward < 0) break;
      previous = next;
      key = onward;
    }
  }
  return true;
}

int edgeWalkSection::closestTo(short x, short y) const {
  int best = 0;
  long bestDistance = std::numeric_limits<long>::max();
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    const long dx = xs_[i] - x;
    const long dy = ys_[i] - y;
    const long d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = ids_[i];
    }
  }
  return best;
}

MSelectionList edgeWalkSection::sectionTo(int end) const {
  if (!ordered_)
    return loop_ ? polyHelper::getEdgeLoopBetween(all_, start_, end) : polyHelper::getEdgeRingBetween(all_, start_, end);
  MIntArray ids;
  ids.append(start_);
  if (end != start_) {
    // Each side's way to the end, the shorter taken (side 0 on equal lengths); a side without it is no way.
    std::size_t lengths[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      const auto at = positions_[side].find(end);
      if (at != positions_[side].end()) lengths[side] = static_cast<std::size_t>(at->second) + 1;
    }
    const int side = lengths[1] > 0 && (lengths[0] == 0 || lengths[0] > lengths[1]) ? 1 : 0;
    for (std::size_t k = 0; k < lengths[side]; ++k) ids.append(sides_[side][k]);
  }
  MFnSingleIndexedComponent component;
  MObject object = component.create(MFn::kMeshEdgeComponent);
  component.addElements(ids);
  MSelectionList section;
  section.add(mesh_, object, false);
  return section;
}
