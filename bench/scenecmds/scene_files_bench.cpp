// Scene files beside OBJ files for the same mesh (a 500 x 500 plane, 251001 vertices), in one run: saving
// and opening a scene against exporting and importing the OBJ, and one point offset set through setAttr.
// Opening the scene is to stay within 1.5x of importing the OBJ: run with
//   --benchmark_filter='Open|Import' --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <maya/MGlobal.h>
#include <maya/MString.h>

#include "cmd/host_state.h"
#include "core/messages.h"
#include "scenecmds/scene_commands.h"

namespace {

const std::string kScene = "/tmp/loom_scenecmds_bench.lsc";
const std::string kObj = "/tmp/loom_scenecmds_bench.obj";

void run(const std::string& text) { MGlobal::executeCommand(MString(text.c_str()), false, false); }

void freshPlane() {
  loom::scenecmds::ensureSceneCommands();
  loom::resetHostState();
  loom::setMessagesPrinted(false);
  loom::scenecmds::newScene();
  run("polyPlane -sx 500 -sy 500 -ch 0");
}

void BM_SaveScene(benchmark::State& state) {
  freshPlane();
  run("file -rename \"" + kScene + "\"");
  for (auto _ : state) run("file -save");
}
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond);

void BM_OpenScene(benchmark::State& state) {
  freshPlane();
  run("file -rename \"" + kScene + "\"");
  run("file -save");
  for (auto _ : state) run("file -f -open \"" + kScene + "\"");
}
BENCHMARK(BM_OpenScene)->Unit(benchmark::kMillisecond);

void BM_ExportObj(benchmark::State& state) {
  freshPlane();
  for (auto _ : state) run("file -f -ea -type \"OBJexport\" \"" + kObj + "\"");
}
BENCHMARK(BM_ExportObj)->Unit(benchmark::kMillisecond);

void BM_ImportObj(benchmark::State& state) {
  freshPlane();
  run("file -f -ea -type \"OBJexport\" \"" + kObj + "\"");
  for (auto _ : state) {
    run("file -i -rpr \"in\" \"" + kObj + "\"");
    state.PauseTiming();
    run("delete in_pPlane1");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportObj)->Unit(benchmark::kMillisecond);

void BM_SetOnePointOffset(benchmark::State& state) {
  freshPlane();
  double y = 0;
  for (auto _ : state) {
    y += 0.001;
    run("setAttr pPlaneShape1.pnts[1000] 0 " + std::to_string(y) + " 0");
  }
  std::remove(kScene.c_str());
  std::remove(kObj.c_str());
}
BENCHMARK(BM_SetOnePointOffset)->Unit(benchmark::kMicrosecond);

}  // namespace
