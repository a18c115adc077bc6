// The quad draw tool over a grid of 1000 x 1000 quads (two million triangles) facing the camera, which is
// the slide surface and the hilited mesh at once (its 4,000 border vertices are all candidates): the hover
// tick and the placement of one point on the surface, beside a raw accelerated ray cast at the same pixel;
// and the commit of a quad into a retopology mesh of 224 x 224 quads (50,176 faces), beside the host's
// polyAppendVertex alone with the same corners. Construction history is off for both, so that neither
// builds a chain of nodes over the iterations. Compare them in one run, interleaved and repeated:
//   quaddraw_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include <windows.h>

#include <benchmark/benchmark.h>

#include <maya/M3dView.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVector.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>

#include "bench/common/million_face_grid.h"
#include "bench/common/tool_view.h"
#include "core/polygonSelect.h"
#include "core/toolSettings.h"
#include "meshtools/quadDrawContext.h"
#include "meshtools/quadDrawLocator.h"
#include "core/drawLocator.h"

namespace {

// The tool as a context carries it, its node made by hand; gestures are measured without the host's redraw.
struct BenchQuadDraw : loom::bench::WithFeedbackNode<quadDrawContext> {
  void setList(const char* name, const MPointArray& points) {
    MFnPointArrayData data;
    MObject value = data.create(points);
    MFnDependencyNode(drawLocator).findPlug(name, true).setValue(value);
  }
};

struct Scene {
  MDagPath dense;
  MDagPath retopo;
  BenchQuadDraw context;
  short x = 0, y = 0;  // a pixel on the dense grid
};

Scene& scene() {
  static Scene* s = [] {
    auto* made = new Scene();
    loom::bench::freshViewDownZ(20);
    loom::bench::registerLocator<quadDrawLocator>("quadDrawLocator");
    MGlobal::executeCommand("constructionHistory -toggle false");
    made->dense = loom::bench::makeQuadGrid(1000, 0.01);
    made->retopo = loom::bench::makeQuadGrid(224, 0.02, 0.0, 0.5);
    slideSurfacePath = made->dense;
    toolSettings = toolSettingValues();
    toolSettings.enableSlideSoftSelect = true;
    toolSettings.mirror = false;
    toolSettings.ignoreQuadDrawBackface = false;
    intersectAccelParams = MFnMesh::autoUniformGridParams();

    BenchQuadDraw& c = made->context;
    c.useFeedbackNode(loom::bench::makeFeedbackNode("quadDrawLocator"));
    c.resetState();
    c.view = M3dView::active3dView();
    c.hoverData.view = c.view;
    M3dView::active3dView().worldToView(MPoint(0.31, -0.17, 0.0), made->x, made->y);
    return made;
  }();
  return *s;
}

// Where the cursor's ray meets the dense grid, through its accelerator: what placing a point rests on.
void BM_RawAcceleratedCast(benchmark::State& state) {
  Scene& s = scene();
  MFnMesh mesh(s.dense);
  MPoint nearPoint;
  MVector direction;
  M3dView::active3dView().viewToWorld(s.x, s.y, nearPoint, direction);
  MFloatPoint hit;
  float param = 0.0f, b1 = 0.0f, b2 = 0.0f;
  int face = -1, triangle = -1;
  // The accelerator is made by the first cast and kept.
  mesh.closestIntersection(MFloatPoint(nearPoint), MFloatVector(direction), nullptr, nullptr, false, MSpace::kWorld,
                           1e6f, true, &intersectAccelParams, hit, &param, &face, &triangle, &b1, &b2);
  for (auto _ : state)
    benchmark::DoNotOptimize(mesh.closestIntersection(MFloatPoint(nearPoint), MFloatVector(direction), nullptr,
                                                      nullptr, false, MSpace::kWorld, 1e6f, true,
                                                      &intersectAccelParams, hit, &param, &face, &triangle, &b1, &b2));
}
BENCHMARK(BM_RawAcceleratedCast)->Unit(benchmark::kMicrosecond);

// A click's own work: the press-time state, the cursor dot slid onto the surface, the point added.
void BM_PlacePoint(benchmark::State& state) {
  Scene& s = scene();
  BenchQuadDraw& c = s.context;
  loom::bench::hiliteOnly(s.dense);
  c.setList("parr", MPointArray());
  c.cursorX = s.x;
  c.cursorY = s.y;
  // The dense grid's border lists are read once, then kept while it does not change; the surface's
  // accelerator is made by the first cast and kept.
  c.beginGesture();
  c.showCursorDot();
  for (auto _ : state) {
    c.beginGesture();
    c.showCursorDot();
    c.addDotPoint();
    state.PauseTiming();
    c.setList("parr", MPointArray());
    state.ResumeTiming();
  }
  state.counters["borderCandidates"] = static_cast<double>(c.borderPoints.length());
}
BENCHMARK(BM_PlacePoint)->Unit(benchmark::kMicrosecond);

// The hover timer's tick with the dense grid hilited and the cursor resting on it: the quad of the four
// nearest candidates among 4,000 border vertices and three free points, tested against the faces.
void BM_HoverTick(benchmark::State& state) {
  Scene& s = scene();
  BenchQuadDraw& c = s.context;
  loom::bench::hiliteOnly(s.dense);
  MPointArray free;
  for (const MPoint& p : {MPoint(0.3, -0.2, 0), MPoint(0.35, -0.2, 0), MPoint(0.35, -0.15, 0)}) free.append(p);
  c.setList("parr", free);
  c.hoverOn = true;
  c.locatorReady = true;
  loom::bench::placeCursor(s.x, s.y);
  contextToolkit::hoverTimerCallback(0.01f, 0.0f, &c);  // the border lists and the accelerator are made once
  for (auto _ : state) contextToolkit::hoverTimerCallback(0.01f, 0.0f, &c);
  MPointArray quad;
  readPointArrayPlug(MFnDependencyNode(c.drawLocator).findPlug("geoparr", true), quad);
  if (quad.length() != 4) state.SkipWithError("no quad was proposed");
}
BENCHMARK(BM_HoverTick)->Unit(benchmark::kMicrosecond);

// The quad of two border vertices (x, j) and (x, j + 1) of the retopology grid's right border and two new
// points beside them, j going up the border with each iteration.
struct QuadAt {
  int a, b;
  MPoint pa, pb, na, nb;
};
QuadAt quadAt(const MDagPath& retopo, int j) {
  const int n = 224;
  QuadAt q;
  q.a = j * (n + 1) + n;
  q.b = (j + 1) * (n + 1) + n;
  MFnMesh mesh(retopo);
  mesh.getPoint(q.a, q.pa, MSpace::kWorld);
  mesh.getPoint(q.b, q.pb, MSpace::kWorld);
  q.na = q.pa + MVector(0.02, 0, 0);
  q.nb = q.pb + MVector(0.02, 0, 0);
  return q;
}

// The commit of a Shift-release: the proposed quad read, matched to the border, appended, its free points
// dropped, and the gesture's record.
void BM_CommitQuad(benchmark::State& state) {
  Scene& s = scene();
  BenchQuadDraw& c = s.context;
  loom::bench::hiliteOnly(s.retopo);
  int j = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MGlobal::executeCommand("flushUndo");
    const QuadAt q = quadAt(s.retopo, j++ % 224);
    MPointArray free, quad;
    free.append(q.na);
    free.append(q.nb);
    for (const MPoint& p : {q.pa, q.na, q.nb, q.pb}) quad.append(p);
    c.setList("parr", free);
    c.setList("geoparr", quad);
    c.beginGesture();
    state.ResumeTiming();
    c.commit();
    if (c.commitChunkOpen) MGlobal::executeCommand("undoInfo -cck", false, false);
    c.commitChunkOpen = false;
  }
  state.counters["faces"] = MFnMesh(s.retopo).numPolygons();
}
BENCHMARK(BM_CommitQuad)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The host's polyAppendVertex alone, with the same corners on the left border.
void BM_PolyAppendVertexAlone(benchmark::State& state) {
  Scene& s = scene();
  MFnMesh mesh(s.retopo);
  const MString target = s.retopo.fullPathName();
  int j = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MGlobal::executeCommand("flushUndo");
    const int n = 224;
    const int a = (j % 224) * (n + 1);
    const int b = ((j % 224) + 1) * (n + 1);
    ++j;
    MPoint pa, pb;
    mesh.getPoint(a, pa, MSpace::kObject);
    mesh.getPoint(b, pb, MSpace::kObject);
    const MString command = MString("polyAppendVertex -v ") + static_cast<double>(a) + " -p " + (pa.x - 0.02) + " " +
                            pa.y + " " + pa.z + " -p " + (pb.x - 0.02) + " " + pb.y + " " + pb.z + " -v " +
                            static_cast<double>(b) + " \"" + target + "\"; ";
    state.ResumeTiming();
    MGlobal::executeCommand(command, false, true);
  }
  state.counters["faces"] = mesh.numPolygons();
}
BENCHMARK(BM_PolyAppendVertexAlone)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace


