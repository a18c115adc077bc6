// The UV select tool on a grid of 1000 x 1000 quads (a million faces, two million triangles) facing the
// camera, seen from near enough that its edges are some 5 pixels long, as when picking them: one
// shortest-path drag step (the pick under the cursor, the host's path, the ends added, the selection
// applied, the view refreshed) beside the host's "polySelect -shortestEdgePath" alone between the same
// vertices and one refresh of the view alone; and the hover tick with the cursor on an edge. Compare them
// in one run, interleaved and repeated:
//   uvselect_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include <windows.h>

#include <benchmark/benchmark.h>

#include <maya/M3dView.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MSelectionList.h>

#include <vector>

#include "bench/common/million_face_grid.h"
#include "bench/common/tool_view.h"
#include "core/drawLocator.h"
#include "core/polyHelper.h"
#include "core/polygonSelect.h"
#include "core/toolSettings.h"
#include "uvtools/uvSelectContext.h"
#include "view/renderer.h"
#include "view/views.h"

namespace {

using BenchContext = loom::bench::WithFeedbackNode<uvSelectContext>;

struct Scene {
  MDagPath grid;
  BenchContext context;
  short pressX = 0, pressY = 0;
  // The two cursor pixels the drag alternates between, and the path's ends the tool finds for each.
  short dragX[2] = {0, 0}, dragY[2] = {0, 0};
  int fromVertex[2] = {0, 0}, toVertex[2] = {0, 0};
};

// The edge under the pixel, as the tool picks it.
rayIntersectionData edgeAt(M3dView& view, short x, short y) {
  std::vector<rayIntersectionData> hits;
  polygonSelect::castRayAtHiliteList(view, x, y, hits);
  bool near = true;
  return polygonSelect::pickHit(3, view, x, y, hits, near);
}

Scene& scene() {
  static Scene* s = [] {
    auto* made = new Scene();
    loom::bench::freshViewDownZ(1.5);
    loom::bench::registerLocator<drawLocator>("drawLocator");
    made->grid = loom::bench::makeMillionFaceGrid();
    // Not drawn: the refresh a step asks for then costs the view's frame (BM_ViewRefresh), not the host
    // drawing two million triangles, which is the host's work and not the step's. Picks do not look at it.
    MGlobal::executeCommand("setAttr " + made->grid.fullPathName() + ".visibility 0");
    loom::bench::hiliteOnly(made->grid);
    MGlobal::executeCommand("selectMode -component; selectType -eg 1");
    toolSettings.mirror = false;
    toolSettings.dragSelectTypeNormal = false;
    intersectAccelParams = MFnMesh::autoUniformGridParams();

    // The feedback node and the hover record as setup leaves them, then a press on an edge.
    BenchContext& c = made->context;
    c.useFeedbackNode(loom::bench::makeFeedbackNode("drawLocator"));
    c.resetState();
    c.buildCursorCircle();
    c.beginGesture();
    M3dView view = M3dView::active3dView();
    view.worldToView(MPoint(-0.3003, -0.15, 0.0), made->pressX, made->pressY);
    view.worldToView(MPoint(0.3003, 0.24, 0.0), made->dragX[0], made->dragY[0]);
    view.worldToView(MPoint(0.2403, 0.3, 0.0), made->dragX[1], made->dragY[1]);
    c.pressX = c.cursorX = made->pressX;
    c.pressY = c.cursorY = made->pressY;
    c.listAdjustment = MGlobal::kReplaceList;
    c.hasHit = c.pickAt(3, MGlobal::kReplaceList, made->pressX, made->pressY);
    c.pressHit = c.hit;
    MFnMesh mesh(made->grid);
    for (int k = 0; k < 2; ++k) {
      const rayIntersectionData under = edgeAt(view, made->dragX[k], made->dragY[k]);
      int2 pressEnds, ends;
      mesh.getEdgeVertices(c.pressHit.componentIndex, pressEnds);
      mesh.getEdgeVertices(under.componentIndex, ends);
      made->fromVertex[k] =
          polyHelper::closerEdgeEndToCursor(made->dragX[k], made->dragY[k], view, pressEnds[0], pressEnds[1], mesh);
      made->toVertex[k] =
          polyHelper::closerEdgeEndToCursor(made->dragX[k], made->dragY[k], view, ends[0], ends[1], mesh);
    }
    return made;
  }();
  return *s;
}

// One drag event of a shortest-path drag, the cursor alternating between two edges.
void BM_ShortestPathDragStep(benchmark::State& state) {
  Scene& s = scene();
  BenchContext& c = s.context;
  if (!c.hasHit) state.SkipWithError("the press found no edge");
  MFnMesh mesh(s.grid);
  MString accelerator = mesh.cachedIntersectionAcceleratorInfo();
  int remade = 0;
  const int drawsBefore = loom::view::drawCount();
  int k = 0;
  for (auto _ : state) {
    c.cursorX = s.dragX[k];
    c.cursorY = s.dragY[k];
    c.selectShortestPath();
    k = 1 - k;
    const MString now = mesh.cachedIntersectionAcceleratorInfo();
    if (now != accelerator) ++remade;
    accelerator = now;
  }
  state.counters["drawsPerStep"] = static_cast<double>(loom::view::drawCount() - drawsBefore) / state.iterations();
  state.counters["acceleratorRemade"] = remade;
  MSelectionList path;
  MGlobal::getActiveSelectionList(path);
  state.counters["pathEdges"] = polyHelper::countSelectedEdges(path);
}
BENCHMARK(BM_ShortestPathDragStep)->Unit(benchmark::kMillisecond);

// The host's shortest edge path alone between the same vertices.
void BM_HostShortestEdgePath(benchmark::State& state) {
  Scene& s = scene();
  const MString mesh = s.grid.fullPathName();
  MString commands[2];
  for (int k = 0; k < 2; ++k) {
    commands[k] = "polySelect -shortestEdgePath ";
    commands[k] += s.fromVertex[k];
    commands[k] += " ";
    commands[k] += s.toVertex[k];
    commands[k] += " " + mesh;
  }
  int k = 0;
  for (auto _ : state) {
    MGlobal::executeCommand(commands[k], false, false);
    k = 1 - k;
  }
  MSelectionList path;
  MGlobal::getActiveSelectionList(path);
  state.counters["pathEdges"] = polyHelper::countSelectedEdges(path);
}
BENCHMARK(BM_HostShortestEdgePath)->Unit(benchmark::kMillisecond);

// One redraw of the view (the grid hidden), which the host makes at each refresh the step asks for.
void BM_ViewRefresh(benchmark::State& state) {
  scene();
  M3dView view = M3dView::active3dView();
  for (auto _ : state) view.refresh(false, false);
}
BENCHMARK(BM_ViewRefresh)->Unit(benchmark::kMillisecond);

// The hover timer's tick with the cursor resting on an edge of the grid.
void BM_HoverTickOnAnEdge(benchmark::State& state) {
  Scene& s = scene();
  BenchContext& c = s.context;
  c.hoverOn = true;
  c.componentType = 3;
  loom::bench::placeCursor(s.dragX[0], s.dragY[0]);
  uvSelectContext::hoverTimerCallback(0.01f, 0.0f, &c);  // the accelerator is made once
  for (auto _ : state) uvSelectContext::hoverTimerCallback(0.01f, 0.0f, &c);
  if (!c.hoverData.onSurface) state.SkipWithError("the cursor is not on the grid");
}
BENCHMARK(BM_HoverTickOnAnEdge)->Unit(benchmark::kMicrosecond);

}  // namespace
