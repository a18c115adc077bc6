// The modelling context's drag steps on a grid of 1000 x 1000 quads (a million faces) facing the camera,
// each beside the kernel's own work that it drives, in one run:
// - an extrude drag step: the distance written to the extrude node's plug and the grid evaluated through
//   it, beside the kernel's extrusion of the same 100 x 100 faces from the same grid;
// - a loop-section drag step: the press-time selection put back and the section from the pressed edge to
//   the edge under the cursor selected, cut from the 1000-edge loop walked once per gesture; beside the
//   kernel's walk of that loop. The gesture's first drag step, which walks the loop through the host's
//   iterators, is measured too.
// Compare them interleaved and repeated:
//   gestures_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include <windows.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MSelectionList.h>

#include "bench/common/million_face_grid.h"
#include "bench/common/tool_view.h"
#include "core/polyHelper.h"
#include "core/polygonSelect.h"
#include "core/toolSettings.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "mesh/ops/extrude.h"
#include "mesh/ops/select_walk.h"
#include "meshtools/modelingContext.h"

namespace {

constexpr int kQuads = loom::bench::kGridQuads;  // per side
constexpr int kPatch = 100;                      // the extruded faces: a 100 x 100 patch in the middle
constexpr int kFirst = (kQuads - kPatch) / 2;

// Face f = j * kQuads + i is the quad (i, j): the patch is rows of 100 faces.
std::vector<int> patchFaces() {
  std::vector<int> faces;
  for (int j = kFirst; j < kFirst + kPatch; ++j)
    for (int i = kFirst; i < kFirst + kPatch; ++i) faces.push_back(j * kQuads + i);
  return faces;
}

MSelectionList patchSelection(const MDagPath& grid) {
  const std::string name = grid.fullPathName().asChar();
  MSelectionList list;
  for (int j = kFirst; j < kFirst + kPatch; ++j) {
    const int row = j * kQuads + kFirst;
    list.add(MString((name + ".f[" + std::to_string(row) + ":" + std::to_string(row + kPatch - 1) + "]").c_str()));
  }
  return list;
}

std::shared_ptr<const loom::mesh::Mesh> kernelMesh(const MDagPath& shape) {
  loom::dg::Node* node = loom::dg::Scene::get().findByName(shape.partialPathName().asChar());
  return node ? loom::dg::shapeOutputMesh(*node) : nullptr;
}

// A fresh scene with the grid, hilited in component mode, seen from `distance` units away in a 640 x 480
// view: from 20 the whole grid, from 1 a middle part where an edge spans 7 pixels.
MDagPath freshGrid(double distance) {
  loom::bench::freshViewDownZ(distance);
  const MDagPath grid = loom::bench::makeMillionFaceGrid();
  loom::bench::hiliteOnly(grid);
  MGlobal::executeCommand("selectMode -component");
  toolSettings.mirror = false;
  toolSettings.multicomp = false;
  intersectAccelParams = MFnMesh::autoUniformGridParams();
  return grid;
}

// --- Extrude -----------------------------------------------------------------------------------------------

// One drag event of an extrude: the new distance on the node's plug, then the grid evaluated through the
// node (what the redraw that follows asks for first).
void BM_ExtrudeDragStep(benchmark::State& state) {
  const MDagPath grid = freshGrid(20.0);
  MGlobal::setActiveSelectionList(patchSelection(grid));
  modelingContext context;
  context.resetState();
  context.componentType = 2;
  MGlobal::getActiveSelectionList(context.pressSelection);
  context.startExtrudeOrBevel();
  if (context.operationNode.length() == 0) {
    state.SkipWithError("the extrude made no node");
    return;
  }
  M3dView::active3dView().worldToView(context.operationCenter, context.pressX, context.pressY);
  MFnMesh mesh(grid);
  context.setOperationPlugs();  // the first evaluation, made at the press in a session
  benchmark::DoNotOptimize(mesh.numVertices());
  int step = 0;
  for (auto _ : state) {
    context.cursorX = static_cast<short>(context.pressX + 3 + (step++ % 40));
    context.cursorY = context.pressY;
    context.setOperationPlugs();
    benchmark::DoNotOptimize(mesh.numVertices());
  }
  state.counters["vertices"] = mesh.numVertices();
  context.finishExtrudeOrBevel();
}

// The kernel's extrusion of the same faces of the same grid into a mesh of its own: the work a drag step's
// evaluation cannot do without.
void BM_KernelExtrude(benchmark::State& state) {
  const MDagPath grid = freshGrid(20.0);
  const std::shared_ptr<const loom::mesh::Mesh> in = kernelMesh(grid);
  const std::vector<int> faces = patchFaces();
  loom::mesh::ops::ExtrudeOptions options;
  loom::mesh::Mesh first;  // the input's own tables, which its evaluation has made in a session
  loom::mesh::ops::extrudeFaces(*in, faces, options, first);
  int step = 0;
  for (auto _ : state) {
    options.localTranslateZ = 0.01f * static_cast<float>(3 + (step++ % 40));
    loom::mesh::Mesh out;
    if (!loom::mesh::ops::extrudeFaces(*in, faces, options, out)) state.SkipWithError("the kernel refused");
    benchmark::DoNotOptimize(out.numVertices());
  }
}

// Each step takes a few hundred milliseconds: several of them per repetition.
BENCHMARK(BM_ExtrudeDragStep)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernelExtrude)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// --- Loop section ------------------------------------------------------------------------------------------

// A Shift + Ctrl press on a horizontal edge in the middle of a fresh grid.
struct LoopPress {
  MDagPath grid;
  modelingContext context;
};

std::unique_ptr<LoopPress> loopPress() {
  auto made = std::make_unique<LoopPress>();
  made->grid = freshGrid(1.0);
  modelingContext& c = made->context;
  c.resetState();
  short x = 0, y = 0;
  c.view.worldToView(MPoint(0.005, 0.0, 0.0), x, y);
  std::vector<rayIntersectionData> hits;
  polygonSelect::castRayAtHiliteList(c.view, x, y, hits);
  bool near = true;
  c.hit = polygonSelect::pickHit(3, c.view, x, y, hits, near);
  c.hasHit = near && c.hit.componentType == 3;
  c.pressX = c.cursorX = x;
  c.pressY = c.cursorY = y;
  MGlobal::getActiveSelectionList(c.pressSelection);
  return made;
}

// The cursor `step` events along the loop from the press: to the right, 5 to 400 pixels (up to 53 edges).
void moveAlong(modelingContext& c, int step) {
  c.cursorX = static_cast<short>(c.pressX + 5 + (step % 80) * 5);
  c.cursorY = static_cast<short>(c.pressY + 1);
}

void BM_LoopSectionDragStep(benchmark::State& state) {
  const std::unique_ptr<LoopPress> press = loopPress();
  modelingContext& c = press->context;
  if (!c.hasHit) {
    state.SkipWithError("no edge under the press");
    return;
  }
  moveAlong(c, 0);
  c.selectLoopOrRingSection();  // the gesture's first event walks the loop
  int step = 1;
  for (auto _ : state) {
    moveAlong(c, step++);
    c.selectLoopOrRingSection();
  }
  MSelectionList selected;
  MGlobal::getActiveSelectionList(selected);
  state.counters["sectionEdges"] = polyHelper::countSelectedEdges(selected);
}

// The first drag event of a gesture: the press's fresh state, the loop walked, the section selected.
void BM_LoopSectionFirstDragStep(benchmark::State& state) {
  const std::unique_ptr<LoopPress> press = loopPress();
  modelingContext& c = press->context;
  if (!c.hasHit) {
    state.SkipWithError("no edge under the press");
    return;
  }
  const rayIntersectionData pressed = c.hit;
  const short x = c.pressX, y = c.pressY;
  int step = 0;
  for (auto _ : state) {
    c.takeSettingsSnapshot();
    c.hit = pressed;
    c.hasHit = true;
    c.pressX = x;
    c.pressY = y;
    moveAlong(c, step++);
    c.selectLoopOrRingSection();
  }
}

// The kernel's walk of the whole loop through the pressed edge.
void BM_KernelLoopWalk(benchmark::State& state) {
  const std::unique_ptr<LoopPress> press = loopPress();
  const std::shared_ptr<const loom::mesh::Mesh> mesh = kernelMesh(press->grid);
  std::vector<int> edges;
  for (auto _ : state) {
    edges.clear();
    loom::mesh::ops::edgeLoop(*mesh, press->context.hit.componentIndex, edges);
    benchmark::DoNotOptimize(edges.data());
  }
  state.counters["loopEdges"] = static_cast<double>(edges.size());
}

BENCHMARK(BM_LoopSectionDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoopSectionFirstDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KernelLoopWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
