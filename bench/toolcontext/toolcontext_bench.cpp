// The context toolkit on a grid of 1000 x 1000 quads (1,002,001 vertices, two million triangles) facing
// the camera: one smoothing step, one grab step and one sculpt sample on a soft selection of about 5,000
// vertices, beside the whole-mesh point write they end with (the host's getPoints and setPoints in world
// space); and the hover tick with the cursor on the mesh, and moving off and back on it, where the worst
// tick counts. Compare them in one run, interleaved and repeated:
//   toolcontext_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include <windows.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>

#include "bench/common/million_face_grid.h"
#include "bench/common/tool_view.h"
#include "core/drawLocator.h"
#include "core/polygonSelect.h"
#include "core/toolSettings.h"
#include "meshtools/contextToolkit.h"
#include "meshtools/modelingContext.h"
#include "meshtools/standardBrushContext.h"
#include "view/renderer.h"
#include "view/views.h"

namespace {

constexpr double kSoftRadius = 0.4;  // 10,000 vertices per unit area: about 5,000 within the radius

// The toolkit as a context carries it; the grab's write is followed by the mesh's update without a
// redraw, which is the host drawing two million triangles, not the step.
struct BenchContext : loom::bench::WithFeedbackNode<contextToolkit> {
  void afterGrabWrite() override {
    MFnMesh mesh(hit.meshPath);
    mesh.syncObject();
    mesh.updateSurface();
  }
};

// The sculpt brush and the modelling context as their setup leaves them.
using BenchSculptBrush = loom::bench::WithFeedbackNode<standardBrushContext>;
using BenchModelingContext = loom::bench::WithFeedbackNode<modelingContext>;

struct Scene {
  MDagPath grid;
  MPointArray flat;  // the grid's points as made: every stroke benchmark starts from them
  BenchContext context;
  BenchSculptBrush sculpt;
  BenchModelingContext modeling;
  short onX = 0, onY = 0;    // a pixel on the grid
  short offX = 0, offY = 0;  // a pixel beside it, far enough that no ray of the grid cast reaches it
};

Scene& scene() {
  static Scene* s = [] {
    auto* made = new Scene();
    loom::bench::freshViewDownZ(20);
    loom::bench::registerLocator<drawLocator>("drawLocator");
    made->grid = loom::bench::makeMillionFaceGrid();
    MFnMesh(made->grid).getPoints(made->flat, MSpace::kObject);
    loom::bench::hiliteOnly(made->grid);
    MGlobal::executeCommand("selectMode -component");
    toolSettings.brushRadius = kSoftRadius;
    toolSettings.mirror = false;
    toolSettings.smoothIntensity = 20;
    toolSettings.intensity = 60;
    intersectAccelParams = MFnMesh::autoUniformGridParams();

    // The feedback node and the hover record, as a context's setup leaves them.
    BenchContext& c = made->context;
    const MObject feedback = loom::bench::makeFeedbackNode("drawLocator");
    c.useFeedbackNode(feedback);
    c.resetState();
    c.buildCursorCircle();
    c.snapshotSettings();
    BenchSculptBrush& b = made->sculpt;
    b.useFeedbackNode(feedback);
    b.resetState();
    b.buildCursorCircle();
    BenchModelingContext& m = made->modeling;
    m.useFeedbackNode(feedback);
    m.resetState();
    m.buildCursorCircle();

    M3dView view = M3dView::active3dView();
    view.worldToView(MPoint(0.31, -0.17, 0.0), made->onX, made->onY);
    view.worldToView(MPoint(-5.8, 0.0, 0.0), made->offX, made->offY);
    made->offX = static_cast<short>(made->offX - 60);
    return made;
  }();
  return *s;
}

// A stroke's press on the flat grid: the hit, the stroke's data and the first gather.
BenchContext& pressedContext() {
  Scene& s = scene();
  MFnMesh(s.grid).setPoints(s.flat, MSpace::kObject);
  BenchContext& c = s.context;
  std::vector<rayIntersectionData> hits;
  polygonSelect::castRayAtHiliteList(c.view, s.onX, s.onY, hits);
  bool near = true;
  c.hit = polygonSelect::pickHit(2, c.view, s.onX, s.onY, hits, near);
  c.hasHit = true;
  c.pressX = c.cursorX = s.onX;
  c.pressY = c.cursorY = s.onY;
  c.loadStrokePoints();
  c.buildNeighbours();
  c.gatherBrushVertices();
  c.loadPinnedMask();
  c.takeCameraDirections();
  return c;
}

// What every step ends with, measured alone: every point read and written in world space.
void BM_WholeMeshPointWrite(benchmark::State& state) {
  Scene& s = scene();
  MFnMesh mesh(s.grid);
  MPointArray points;
  for (auto _ : state) {
    mesh.getPoints(points, MSpace::kWorld);
    mesh.setPoints(points, MSpace::kWorld);
  }
  state.counters["vertices"] = static_cast<double>(points.length());
}

// The same write when every point moved, as a deformer or a whole-mesh move makes it: the mesh then
// records every point as moved, and that record must stay cheap beside the write.
void BM_WholeMeshPointWriteMovingEveryPoint(benchmark::State& state) {
  Scene& s = scene();
  MFnMesh mesh(s.grid);
  MPointArray points;
  double lift = 0.001;
  for (auto _ : state) {
    mesh.getPoints(points, MSpace::kWorld);
    for (unsigned i = 0; i < points.length(); ++i) points[i].z += lift;
    lift = -lift;
    mesh.setPoints(points, MSpace::kWorld);
  }
  mesh.setPoints(s.flat, MSpace::kObject);
}

// One smoothing step as a drag event runs it after its pick: gather around the hit, smooth, write.
void BM_SmoothStrokeStep(benchmark::State& state) {
  BenchContext& c = pressedContext();
  for (auto _ : state) {
    c.gatherBrushVertices();
    c.smoothStroke();
  }
  state.counters["softVertices"] = static_cast<double>(c.softVertices.length());
}

// The same with a push along the normals, which measures the mesh's size at every step.
void BM_SmoothStrokeStepWithPush(benchmark::State& state) {
  BenchContext& c = pressedContext();
  c.smoothPush = 10;
  for (auto _ : state) {
    c.gatherBrushVertices();
    c.smoothStroke();
  }
  c.smoothPush = 0;
}

// One grab step on the press-time soft selection, the cursor a little further each step.
void BM_GrabStep(benchmark::State& state) {
  BenchContext& c = pressedContext();
  int step = 0;
  for (auto _ : state) {
    c.cursorX = static_cast<short>(c.pressX + 3 + (step++ % 20));
    c.grabStroke();
  }
  state.counters["softVertices"] = static_cast<double>(c.softVertices.length());
}

// The sculpt brush pressed on the flat grid, as its press leaves it. The limit is set so small that the
// grid stays flat to the eye however many samples a run takes: every sample then gathers the same ~5,000
// vertices around the same hit, and still moves and writes them.
BenchSculptBrush* pressedSculptBrush(benchmark::State& state) {
  Scene& s = scene();
  MFnMesh(s.grid).setPoints(s.flat, MSpace::kObject);
  BenchSculptBrush& b = s.sculpt;
  b.takeSettingsSnapshot();
  b.componentPicking = true;
  b.pressX = b.cursorX = s.onX;
  b.pressY = b.cursorY = s.onY;
  if (!b.pickAtPress(2, s.onX, s.onY)) {
    state.SkipWithError("the press misses the grid");
    return nullptr;
  }
  b.hasHit = true;
  b.beginStroke();
  b.heightMeasure = 1e-6f;
  b.prepareStroke();
  return &b;
}

// One sculpt sample as a drag event runs it, the view's redraw aside: the pick under the cursor, the
// gather around it, the move along the mean normal, the write of every point, and the stroked mesh's
// accelerator let go as the step ends. The pick tests the faces around the last hit; a cast through the
// mesh's accelerator, which each write makes stale, would first rebuild it over two million triangles.
void BM_SculptStep(benchmark::State& state) {
  BenchSculptBrush* b = pressedSculptBrush(state);
  if (!b) return;
  const Scene& s = scene();
  for (auto _ : state) {
    if (!b->pickUnderCursor(2, s.onX, s.onY)) {
      state.SkipWithError("a sample misses the grid");
      break;
    }
    b->gatherBrushVertices();
    b->sculptStep(false);
    b->writeWorkingPoints();
    b->freeHitAccelerator();
  }
  state.counters["softVertices"] = static_cast<double>(b->softVertices.length());
  b->endStroke();
}

// The same sample after its pick: the gather, the move and the write, as the smoothing step is measured.
void BM_SculptStepAfterItsPick(benchmark::State& state) {
  BenchSculptBrush* b = pressedSculptBrush(state);
  if (!b) return;
  for (auto _ : state) {
    b->gatherBrushVertices();
    b->sculptStep(false);
    b->writeWorkingPoints();
  }
  state.counters["softVertices"] = static_cast<double>(b->softVertices.length());
  b->endStroke();
}

// The modelling context's Shift stroke pressed on the flat grid, as its press leaves it.
BenchModelingContext* pressedModelingContext(benchmark::State& state) {
  Scene& s = scene();
  MFnMesh(s.grid).setPoints(s.flat, MSpace::kObject);
  BenchModelingContext& m = s.modeling;
  m.takeSettingsSnapshot();
  m.componentPicking = true;
  m.pressX = m.cursorX = s.onX;
  m.pressY = m.cursorY = s.onY;
  if (!m.pickForStroke(2, s.onX, s.onY)) {
    state.SkipWithError("the press misses the grid");
    return nullptr;
  }
  m.hasHit = true;
  m.prepareBrushStroke();
  return &m;
}

// One smoothing step of the modelling context as a Shift drag event runs it, the view's redraw aside: the
// re-pick of the face under the cursor after the last step's write, the gather around it, the smoothing
// and the write of every point.
void BM_SmoothStrokeStepWithItsPick(benchmark::State& state) {
  BenchModelingContext* m = pressedModelingContext(state);
  if (!m) return;
  const Scene& s = scene();
  for (auto _ : state) {
    if (!m->pickForStroke(2, s.onX, s.onY)) {
      state.SkipWithError("a step misses the grid");
      break;
    }
    m->gatherBrushVertices();
    m->smoothStroke();
    m->prevHit = m->hit;
  }
  state.counters["softVertices"] = static_cast<double>(m->softVertices.length());
  m->clearSoftSelection();
  m->deleteSlideCopy();
}

BENCHMARK(BM_WholeMeshPointWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeMeshPointWriteMovingEveryPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothStrokeStepWithItsPick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SculptStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SculptStepAfterItsPick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothStrokeStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothStrokeStepWithPush)->Unit(benchmark::kMillisecond);

// The hover timer's tick with the cursor resting on the grid.
void BM_HoverTickOnTheMesh(benchmark::State& state) {
  Scene& s = scene();
  BenchContext& c = s.context;
  c.hoverOn = true;
  loom::bench::placeCursor(s.onX, s.onY);
  contextToolkit::hoverTimerCallback(0.01f, 0.0f, &c);  // the accelerator and the view's depth are made once
  for (auto _ : state) contextToolkit::hoverTimerCallback(0.01f, 0.0f, &c);
  if (!c.hoverData.onSurface) state.SkipWithError("the cursor is not on the grid");
}
BENCHMARK(BM_HoverTickOnTheMesh)->Unit(benchmark::kMicrosecond);

// Ticks with the cursor moving off the grid and back on at every tick: each tick is timed and the worst
// kept, since one tick that rebuilds the ray accelerator would be a frame the user sees stall.
void BM_HoverTickOffAndOn(benchmark::State& state) {
  Scene& s = scene();
  BenchContext& c = s.context;
  c.hoverOn = true;
  loom::bench::placeCursor(s.onX, s.onY);
  contextToolkit::hoverTimerCallback(0.01f, 0.0f, &c);
  // The process's accelerator counts tell how many were built from scratch during the ticks (a refit or
  // a commit of blocks a stroke moved is not a rebuild).
  MFnMesh::clearGlobalIntersectionAcceleratorInfo();
  bool on = false;
  double worst = 0.0;
  for (auto _ : state) {
    loom::bench::placeCursor(on ? s.onX : s.offX, on ? s.onY : s.offY);
    const auto start = std::chrono::steady_clock::now();
    contextToolkit::hoverTimerCallback(0.01f, 0.0f, &c);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    worst = std::max(worst, seconds);
    on = !on;
  }
  int remade = 0;
  const MString counts = MFnMesh::globalIntersectionAcceleratorsInfo();
  if (std::sscanf(counts.asChar(), "Mesh accelerators: %*d cached, %*d triangles; %d built", &remade) != 1)
    state.SkipWithError(counts.asChar());
  state.counters["worstTickMs"] = worst * 1000.0;
  state.counters["acceleratorRemade"] = remade;
}
BENCHMARK(BM_HoverTickOffAndOn)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The first tick after a stroke moved the grid: the accelerator is brought up to date (a refit of the blocks
// on moved points) when it was kept, or made anew when the end of the stroke freed it (argument 1). The
// stroke is one point moved by a whole-mesh write (arguments 0 and 1), or a grab step moving its ~5,000
// vertices (argument 2). Each tick is timed alone; the median and the worst of a run's ticks are counted too.
void BM_FirstHoverTickAfterAStroke(benchmark::State& state) {
  Scene& s = scene();
  const bool freed = state.range(0) == 1;
  const bool grab = state.range(0) == 2;
  BenchContext& c = grab ? pressedContext() : s.context;
  MFnMesh mesh(s.grid);
  MPointArray points;
  mesh.getPoints(points, MSpace::kWorld);
  loom::bench::placeCursor(s.onX, s.onY);
  c.hoverOn = true;
  contextToolkit::hoverTimerCallback(0.01f, 0.0f, &c);
  const int drawsBefore = loom::view::drawCount();
  std::vector<double> ticks;
  int step = 0;
  for (auto _ : state) {
    if (grab) {
      c.cursorX = static_cast<short>(c.pressX + 3 + (step++ % 20));
      c.grabStroke();
    } else {
      points[0].z += 0.001;  // a stroke's write
      mesh.setPoints(points, MSpace::kWorld);
    }
    if (freed) mesh.freeCachedIntersectionAccelerator();
    const auto start = std::chrono::steady_clock::now();
    contextToolkit::hoverTimerCallback(0.01f, 0.0f, &c);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    ticks.push_back(seconds);
  }
  std::sort(ticks.begin(), ticks.end());
  state.counters["medianTickMs"] = ticks.empty() ? 0.0 : ticks[ticks.size() / 2] * 1000.0;
  state.counters["worstTickMs"] = ticks.empty() ? 0.0 : ticks.back() * 1000.0;
  state.counters["draws"] = loom::view::drawCount() - drawsBefore;
  if (!c.hoverData.onSurface) state.SkipWithError("the cursor is not on the grid");
  if (grab) mesh.setPoints(s.flat, MSpace::kObject);
}
BENCHMARK(BM_FirstHoverTickAfterAStroke)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
