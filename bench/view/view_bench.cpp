// The views' costs: drawing a mesh of a million triangles offscreen (first draw, which builds the mesh's
// arrays, beside a redraw), and a turn of the idle loop whose hover timer has nothing to do (beside a turn
// with no timer at all).

#include <benchmark/benchmark.h>

#include <maya/M3dView.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnCamera.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MTimerMessage.h>

#include "cmd/host_state.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "mesh/primitives.h"
#include "view/idle.h"
#include "view/renderer.h"
#include "view/views.h"

namespace {

// A plane of 707 x 707 quads: 999,698 triangles, filling a 1280 x 720 view.
void makeMillionTriangleScene() {
  loom::resetHostState();
  loom::dg::resetScene();
  loom::mesh::Mesh plane;
  loom::mesh::PlaneShape shape;
  shape.subdivisionsWidth = 707;
  shape.subdivisionsHeight = 707;
  shape.width = 10.0f;
  shape.height = 10.0f;
  loom::mesh::makePlane(shape, plane);
  MFloatPointArray points;
  for (const loom::mesh::Vec3f& p : plane.points()) points.append(MFloatPoint(p.x, p.y, p.z));
  MIntArray counts(plane.counts().data(), static_cast<unsigned>(plane.counts().size()));
  MIntArray connects(plane.connects().data(), static_cast<unsigned>(plane.connects().size()));
  MFnMesh().create(plane.numVertices(), plane.numFaces(), points, counts, connects);
  MGlobal::executeCommand("loomView -e -size 1280 720");
  MDagPath camera;
  M3dView::active3dView().getCamera(camera);
  MFnCamera(camera).set(MPoint(0, 9, 9), MVector(0, -1, -1), MVector(0, 1, 0), 0.9, 1.5);
}

// A new mesh each time (the GL context stays): its triangulation and arrays are built by the draw.
void BM_DrawMillionTrianglesFirst(benchmark::State& state) {
  makeMillionTriangleScene();
  loom::view::drawView(loom::view::activeView());
  for (auto _ : state) {
    state.PauseTiming();
    makeMillionTriangleScene();
    state.ResumeTiming();
    loom::view::drawView(loom::view::activeView());
  }
}
BENCHMARK(BM_DrawMillionTrianglesFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DrawMillionTrianglesAgain(benchmark::State& state) {
  makeMillionTriangleScene();
  loom::view::drawView(loom::view::activeView());
  for (auto _ : state) loom::view::drawView(loom::view::activeView());
}
BENCHMARK(BM_DrawMillionTrianglesAgain)->Unit(benchmark::kMillisecond)->Iterations(5);

void hoverTick(float, float, void*) {}

void BM_IdleTurnWithoutTimers(benchmark::State& state) {
  loom::resetHostState();
  loom::dg::removeAllCallbacks();
  for (auto _ : state) benchmark::DoNotOptimize(loom::view::runIdle(0.01));
}
BENCHMARK(BM_IdleTurnWithoutTimers)->Unit(benchmark::kMicrosecond);

void BM_IdleTurnHoverTimerIdle(benchmark::State& state) {
  loom::resetHostState();
  loom::dg::removeAllCallbacks();
  MTimerMessage::addTimerCallback(0.01f, hoverTick);
  for (auto _ : state) benchmark::DoNotOptimize(loom::view::runIdle(0.01));
  loom::dg::removeAllCallbacks();
}
BENCHMARK(BM_IdleTurnHoverTimerIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
