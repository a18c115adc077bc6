// The poly commands beside the kernel operations they run, in one run, on a 500 x 500 plane (250000 quads):
// polySmooth -dv 1 through the command (history node inserted, evaluated, shape pulled) against the
// kernel's smooth of the same mesh; and one drag step of the modelling tool's extrude (setAttr of the node's
// localTranslateZ, then the shape pulled) against the kernel's extrude of one face.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <maya/MGlobal.h>
#include <maya/MString.h>

#include "cmd/host_state.h"
#include "core/messages.h"
#include "dg/mesh_shape.h"
#include "mesh/ops/extrude.h"
#include "mesh/ops/smooth.h"
#include "polycmds/poly_commands.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_names.h"

namespace {

void run(const std::string& text) { MGlobal::executeCommand(MString(text.c_str()), false, false); }

std::shared_ptr<const loom::mesh::Mesh> shown(const std::string& shape) {
  return loom::dg::shapeOutputMesh(*loom::scenecmds::findNode(shape));
}

void freshPlane() {
  loom::scenecmds::ensureSceneCommands();
  loom::polycmds::ensurePolyCommands();
  loom::resetHostState();
  loom::setMessagesPrinted(false);
  loom::scenecmds::newScene();
  run("polyPlane -sx 500 -sy 500 -ch 0");
  shown("pPlaneShape1")->numEdges();  // adjacency built, as a mesh on screen has it
}

void BM_SmoothCommand(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    freshPlane();
    state.ResumeTiming();
    run("polySmooth -dv 1 pPlane1");
    benchmark::DoNotOptimize(shown("pPlaneShape1")->numVertices());
  }
}
BENCHMARK(BM_SmoothCommand)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SmoothKernel(benchmark::State& state) {
  freshPlane();
  const std::shared_ptr<const loom::mesh::Mesh> source = shown("pPlaneShape1");
  for (auto _ : state) {
    loom::mesh::Mesh m = *source;
    loom::mesh::ops::smoothMesh(m, loom::mesh::ops::SmoothOptions{});
    benchmark::DoNotOptimize(m.numVertices());
  }
}
BENCHMARK(BM_SmoothKernel)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExtrudeDragStep(benchmark::State& state) {
  freshPlane();
  run("polyExtrudeFacet -ltz 0.1 pPlane1.f[1000]");
  double distance = 0.1;
  for (auto _ : state) {
    distance += 0.01;
    run("setAttr polyExtrudeFace1.localTranslateZ " + std::to_string(distance));
    benchmark::DoNotOptimize(shown("pPlaneShape1")->numVertices());
  }
}
BENCHMARK(BM_ExtrudeDragStep)->Unit(benchmark::kMillisecond);

void BM_ExtrudeKernel(benchmark::State& state) {
  freshPlane();
  const std::shared_ptr<const loom::mesh::Mesh> source = shown("pPlaneShape1");
  loom::mesh::ops::ExtrudeOptions options;
  options.localTranslateZ = 0.1f;
  for (auto _ : state) {
    loom::mesh::Mesh out;
    loom::mesh::ops::extrudeFaces(*source, {1000}, options, out);
    benchmark::DoNotOptimize(out.numVertices());
  }
}
BENCHMARK(BM_ExtrudeKernel)->Unit(benchmark::kMillisecond);

}  // namespace
