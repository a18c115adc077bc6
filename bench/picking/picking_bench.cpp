// One hover tick of a tool context on a sphere of a million triangles, beside its parts measured alone:
// the casts (the preselection's and the ring's, both through the accelerator cached on the mesh, and the
// same ray tested against every triangle), the ring with its depth read, and the brush tick. The cursor
// lies on the sphere.

#include <windows.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVector.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MSelectionList.h>

#include "bench/common/million_triangle_sphere.h"
#include "bench/common/tool_view.h"
#include "core/circleCallbackData.h"
#include "core/drawLocator.h"
#include "core/polygonSelect.h"
#include "core/toolSettings.h"

namespace {

struct Scene {
  MDagPath sphere;
  MObject feedback;
  short x = 0;
  short y = 0;
};

Scene& scene() {
  static Scene s = [] {
    Scene made;
    loom::bench::freshViewDownZ(20);
    loom::bench::registerLocator<drawLocator>("drawLocator");
    made.sphere = loom::bench::makeMillionTriangleSphere();
    loom::bench::hiliteOnly(made.sphere);
    made.feedback = loom::bench::makeFeedbackNode("drawLocator");
    M3dView::active3dView().worldToView(MPoint(1.3, 0.7, 4.78), made.x, made.y);
    toolSettings.brushRadius = 0.5;
    intersectAccelParams = MFnMesh::autoUniformGridParams();
    return made;
  }();
  return s;
}

circleCallbackData& hover() {
  static circleCallbackData h;
  static bool ready = false;
  if (!ready) {
    h.setUp(scene().feedback, 0);
    h.cursorX = scene().x;
    h.cursorY = scene().y;
    ready = true;
  }
  return h;
}

// The modelling context's tick: preselection, then the cursor ring.
void BM_HoverTick(benchmark::State& state) {
  circleCallbackData& h = hover();
  rayIntersectionData hit;
  M3dView view = M3dView::active3dView();
  h.updateCursorCircle(view, hit, true, false);  // the accelerator and the view's depth are made once
  for (auto _ : state) {
    h.view = M3dView::active3dView();
    h.updatePreselection(h.view, hit, true);
    h.updateCursorCircle(h.view, hit, true, false);
  }
  if (!h.onSurface) state.SkipWithError("the cursor is not on the sphere");
}
BENCHMARK(BM_HoverTick)->Unit(benchmark::kMicrosecond);

// The same tick with the cursor 10 pixels left of the sphere: the cursor's ray misses and the grid's rays
// find the faces nearby.
void BM_HoverTickBesideTheMesh(benchmark::State& state) {
  circleCallbackData& h = hover();
  rayIntersectionData hit;
  M3dView view = M3dView::active3dView();
  short x = 0, y = 0;
  view.worldToView(MPoint(-5.35, 0.0, 0.0), x, y);  // the silhouette is at -5.16
  h.cursorX = static_cast<short>(x - 10);
  h.cursorY = y;
  h.updateCursorCircle(view, hit, true, false);
  std::vector<rayIntersectionData> hits;
  polygonSelect::castRayAtHiliteList(view, h.cursorX, h.cursorY, hits);
  for (auto _ : state) {
    h.view = M3dView::active3dView();
    h.updatePreselection(h.view, hit, true);
    h.updateCursorCircle(h.view, hit, true, false);
  }
  state.counters["gridHits"] = static_cast<double>(hits.size());
  h.cursorX = scene().x;
  h.cursorY = scene().y;
}
BENCHMARK(BM_HoverTickBesideTheMesh)->Unit(benchmark::kMicrosecond);

void BM_BrushTick(benchmark::State& state) {
  circleCallbackData& h = hover();
  rayIntersectionData hit;
  M3dView view = M3dView::active3dView();
  h.updateBrushCircle(view, hit, true);
  for (auto _ : state) {
    h.view = M3dView::active3dView();
    h.updateBrushCircle(h.view, hit, true);
  }
  if (!h.onSurface) state.SkipWithError("the cursor is not on the sphere");
}
BENCHMARK(BM_BrushTick)->Unit(benchmark::kMicrosecond);

void BM_PreselectionAlone(benchmark::State& state) {
  circleCallbackData& h = hover();
  rayIntersectionData hit;
  M3dView view = M3dView::active3dView();
  h.updatePreselection(view, hit, true);
  for (auto _ : state) h.updatePreselection(view, hit, true);
}
BENCHMARK(BM_PreselectionAlone)->Unit(benchmark::kMicrosecond);

// The preselection's cast: the cursor's own ray, tested against every triangle.
void BM_CastAtHiliteList(benchmark::State& state) {
  Scene& s = scene();
  M3dView view = M3dView::active3dView();
  std::vector<rayIntersectionData> hits;
  for (auto _ : state) {
    hits.clear();
    benchmark::DoNotOptimize(polygonSelect::castRayAtHiliteList(view, s.x, s.y, hits));
  }
}
BENCHMARK(BM_CastAtHiliteList)->Unit(benchmark::kMicrosecond);

// The same cursor ray tested against every triangle, as a pick without the shared accelerator would cast it.
void BM_CursorRayWithoutAccelerator(benchmark::State& state) {
  Scene& s = scene();
  M3dView view = M3dView::active3dView();
  MPoint source;
  MVector direction;
  view.viewToWorld(s.x, s.y, source, direction);
  MFnMesh mesh(s.sphere);
  for (auto _ : state) {
    MFloatPoint hit;
    float param = 0.0f, bary1 = 0.0f, bary2 = 0.0f;
    int face = -1, triangle = -1;
    benchmark::DoNotOptimize(mesh.closestIntersection(MFloatPoint(source), MFloatVector(direction), nullptr, nullptr,
                                                      false, MSpace::kWorld, 1000000.0f, false, nullptr, hit, &param,
                                                      &face, &triangle, &bary1, &bary2, 1e-6f));
  }
}
BENCHMARK(BM_CursorRayWithoutAccelerator)->Unit(benchmark::kMicrosecond);

// The ring's cast, through the accelerator kept on the mesh.
void BM_CastThroughAccelerator(benchmark::State& state) {
  Scene& s = scene();
  M3dView view = M3dView::active3dView();
  MSelectionList list;
  list.add(s.sphere);
  std::vector<rayIntersectionData> hits;
  polygonSelect::castRay(list, view, s.x, s.y, hits);
  for (auto _ : state) {
    hits.clear();
    polygonSelect::castRay(list, view, s.x, s.y, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_CastThroughAccelerator)->Unit(benchmark::kMicrosecond);

// What each of the ring's 61 points costs the host: a point projected to its pixel and that pixel's ray.
void BM_RingPointProjection(benchmark::State& state) {
  scene();
  M3dView view = M3dView::active3dView();
  const MPoint point(1.0, 0.5, 5.0);
  short x = 0, y = 0;
  MPoint source;
  MVector direction;
  for (auto _ : state) {
    view.worldToView(point, x, y);
    view.viewToWorld(x, y, source, direction);
    benchmark::DoNotOptimize(source);
  }
}
BENCHMARK(BM_RingPointProjection)->Unit(benchmark::kMicrosecond);

// The ring without a surface: the depth read, 61 points projected and cast back, the plug written.
void BM_RingAlone(benchmark::State& state) {
  circleCallbackData& h = hover();
  rayIntersectionData hit;
  M3dView view = M3dView::active3dView();
  h.updateCursorCircle(view, hit, false, true);  // the view's depth is made once
  for (auto _ : state) h.updateCursorCircle(view, hit, false, true);
}
BENCHMARK(BM_RingAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
