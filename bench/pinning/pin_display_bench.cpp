// The pin display on a grid of a million triangles with 200 pins: the pinned points gathered vertex by
// vertex (as the node does) beside reading every point first, and a stroke step's whole-mesh point write
// alone beside the same write followed by the pin display's evaluation and Viewport 2.0 preparation.

#include <windows.h>

#include <benchmark/benchmark.h>

#include <maya/MDGModifier.h>
#include <maya/MDagModifier.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>

#include "bench/common/mesh_from_arrays.h"
#include "bench/common/tool_view.h"
#include "cmd/host_state.h"
#include "core/pinLocator.h"
#include "core/pinLocatorDrawOverride.h"
#include "core/pinVertsCmd.h"
#include "dg/scene.h"

namespace {

constexpr int kColumns = 1000;
constexpr int kRows = 500;  // 2 x 1000 x 500 = 1,000,000 triangles
constexpr int kPins = 200;

struct Scene {
  MDagPath grid;
  MDagPath locator;
  MIntArray ids;
  MPointArray points;  // world space, for the stroke step's write
};

MDagPath makeGrid() {
  MFloatPointArray points;
  for (int j = 0; j <= kRows; ++j)
    for (int i = 0; i <= kColumns; ++i) points.append(MFloatPoint(0.01f * i, 0.01f * j, 0.0f));
  MIntArray counts, connects;
  const auto v = [](int i, int j) { return j * (kColumns + 1) + i; };
  for (int j = 0; j < kRows; ++j)
    for (int i = 0; i < kColumns; ++i) {
      counts.append(4);
      for (int c : {v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)}) connects.append(c);
    }
  return loom::bench::meshFromArrays(points, counts, connects);
}

// The grid's pins, shown by a pin display node wired as the pinning command wires it.
Scene& scene() {
  static Scene s = [] {
    Scene made;
    loom::resetHostState();
    loom::dg::resetScene();
    loom::bench::registerLocator<pinLocator>("pinLocator");
    made.grid = makeGrid();
    const int count = MFnMesh(made.grid).numVertices();
    for (int k = 0; k < kPins; ++k) made.ids.append((k * 7919) % count);
    MFnDependencyNode shape(made.grid.node());
    MPlug pinned = pinVertsCmd::addPinnedAttribute(shape);
    pinVertsCmd::writePinnedIds(pinned, made.ids);

    MDagModifier create;
    const MObject transform = create.createNode(pinLocator::id);
    create.doIt();
    made.locator = MDagPath::getAPathTo(transform);
    made.locator.extendToShape();
    const MFnDependencyNode locator(made.locator.node());
    const MFnDependencyNode meshTransform(made.grid.transform());
    MDGModifier wiring;
    wiring.connect(meshTransform.findPlug("visibility", true), locator.findPlug("mInTransVisibile", true));
    wiring.connect(shape.findPlug("outMesh", true), locator.findPlug("mInMesh", true));
    wiring.connect(shape.findPlug("parentMatrix", true).elementByLogicalIndex(0), locator.findPlug("mInWorldMatrix", true));
    wiring.connect(pinned, locator.findPlug("pointArray", true));
    wiring.connect(locator.findPlug("mOutPosition", true), shape.findPlug("visibility", true));
    wiring.doIt();
    MFnMesh(made.grid).getPoints(made.points, MSpace::kWorld);
    return made;
  }();
  return s;
}

MObject meshData() {
  MObject data;
  MFnDependencyNode(scene().grid.node()).findPlug("outMesh", true).getValue(data);
  return data;
}

void BM_PinnedPointsByVertex(benchmark::State& state) {
  const MObject mesh = meshData();
  const MMatrix world;
  for (auto _ : state) benchmark::DoNotOptimize(pinLocator::pinnedWorldPoints(mesh, world, scene().ids));
}
BENCHMARK(BM_PinnedPointsByVertex)->Unit(benchmark::kMicrosecond);

// The same points taken from a copy of every point of the mesh.
void BM_PinnedPointsFromAllPoints(benchmark::State& state) {
  const MObject mesh = meshData();
  const MMatrix world;
  const MIntArray& ids = scene().ids;
  for (auto _ : state) {
    MPointArray all;
    MFnMesh(mesh).getPoints(all, MSpace::kObject);
    MPointArray pinned;
    for (unsigned int i = 0; i < ids.length(); ++i)
      if (ids[i] >= 0 && static_cast<unsigned int>(ids[i]) < all.length()) pinned.append(all[ids[i]] * world);
    benchmark::DoNotOptimize(pinned);
  }
}
BENCHMARK(BM_PinnedPointsFromAllPoints)->Unit(benchmark::kMicrosecond);

// A stroke step's write: every point of the mesh, in world space.
void BM_WholeMeshPointWrite(benchmark::State& state) {
  Scene& s = scene();
  MFnMesh mesh(s.grid);
  for (auto _ : state) {
    s.points[0].z += 1e-6;
    mesh.setPoints(s.points, MSpace::kWorld);
  }
}
BENCHMARK(BM_WholeMeshPointWrite)->Unit(benchmark::kMicrosecond);

// The same write, then what the next redraw asks of the pin display: the shape's visibility (which pulls
// the node) and the Viewport 2.0 preparation of its draw.
void BM_WholeMeshPointWriteWithPinsShown(benchmark::State& state) {
  Scene& s = scene();
  MFnMesh mesh(s.grid);
  const MPlug visibility = MFnDependencyNode(s.grid.node()).findPlug("visibility", true);
  MHWRender::MPxDrawOverride* drawOverride = pinLocatorDrawOverride::creator(s.locator.node());
  MHWRender::MFrameContext frame;
  MUserData* data = nullptr;
  MDagPath camera;
  for (auto _ : state) {
    s.points[0].z += 1e-6;
    mesh.setPoints(s.points, MSpace::kWorld);
    benchmark::DoNotOptimize(visibility.asInt());
    data = drawOverride->prepareForDraw(s.locator, camera, frame, data);
  }
  if (const auto* pins = dynamic_cast<pinLocatorData*>(data)) state.counters["pinsDrawn"] = pins->points.length();
  delete data;
  delete drawOverride;
}
BENCHMARK(BM_WholeMeshPointWriteWithPinsShown)->Unit(benchmark::kMicrosecond);

}  // namespace
