// The sections a drag cuts from a loop or ring walked once are those the topology walkers find between
// the two edges: for every edge of the walk, on open and closed loops and rings, through poles and caps.
#include "toolcontext_fixture.h"

#include <algorithm>

#include "core/polyHelper.h"
#include "meshtools/edgeWalkSection.h"

namespace {

std::vector<int> edgeIds(const MSelectionList& list) {
  std::vector<int> ids;
  const MIntArray edges = polyHelper::getSelectedEdges(list);
  for (unsigned i = 0; i < edges.length(); ++i) ids.push_back(edges[i]);
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

TEST_F(ToolContextTest, ASectionCutFromAWalkIsTheWalkersSectionBetweenItsEdges) {
  struct Row {
    const char* make;
    int edge;
    bool loop;
  };
  const Row rows[] = {
      {"polyPlane -w 4 -h 4 -sx 4 -sy 4 -n m", 17, true},  // open, border to border
      {"polyPlane -w 4 -h 4 -sx 4 -sy 4 -n m", 17, false},
      {"polyCylinder -r 2 -h 4 -sx 8 -sy 2 -sc 0 -n m", 2, true},    // closed round the side
      {"polyCylinder -r 2 -h 4 -sx 8 -sy 2 -sc 0 -n m", 26, false},  // closed ring round the side
      {"polyCylinder -r 2 -h 4 -sx 8 -sy 3 -sc 1 -n m", 30, true},   // up the side, stopped by the caps
      // Round the side from the vertex a diagonal gave a fifth edge, stopped there both ways.
      {"polyCylinder -r 2 -h 4 -sx 8 -sy 2 -sc 0 -n m; polyConnectComponents m.vtx[0] m.vtx[9]", 5, true},
      {"polySphere -r 2 -sx 12 -sy 8 -n m", 86, true},   // a meridian, pole to pole
      {"polySphere -r 2 -sx 12 -sy 8 -n m", 61, true},   // the equator
      {"polySphere -r 2 -sx 12 -sy 8 -n m", 86, false},  // a ring round the sphere
      {"polySphere -r 2 -sx 12 -sy 8 -n m", 61, false},  // pole to pole, ended by their triangles
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.make) + (row.loop ? ", loop of e[" : ", ring of e[") + std::to_string(row.edge) + "]");
    setUp(row.make);
    MSelectionList list;
    list.add("m");
    rayIntersectionData pressed;
    list.getDagPath(0, pressed.meshPath);
    pressed.meshPath.extendToShape();
    pressed.componentIndex = row.edge;
    pressed.componentType = 3;
    M3dView view = M3dView::active3dView();
    edgeWalkSection walk;
    walk.walk(pressed, row.loop, view);
    const MSelectionList& all = walk.all();
    const std::vector<int> ids = edgeIds(all);
    ASSERT_GT(ids.size(), 2u);
    for (int end : ids) {
      const MSelectionList expected = row.loop ? polyHelper::getEdgeLoopBetween(all, row.edge, end)
                                               : polyHelper::getEdgeRingBetween(all, row.edge, end);
      EXPECT_EQ(edgeIds(walk.sectionTo(end)), edgeIds(expected)) << "to e[" << end << "]";
    }
    freshScene();
  }
}
