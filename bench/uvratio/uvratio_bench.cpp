// The texel ratio rescale beside the host's own UV scale, in one run, on a 500 x 500 grid of quads
// (250000 faces) whose UVs are cut into 5000 shells of 10 x 5 quads, each shell laid out at its own size:
// - uvRatio on the mesh (every shell measured and rescaled, the ktModifyUvsNode made and put into the
//   mesh's history, the mesh evaluated through it);
// - the host's polyEditUV scaling every UV of those shells about one pivot (its edit kept in a polyTweakUV
//   node in the mesh's history, the mesh evaluated through it);
// - and, for scale, polyEditUV run once per shell for the first 50 shells, as a script would scale each
//   shell about its own centre.
// Each run is undone outside the timing. Run interleaved and repeated:
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=5.
#include <benchmark/benchmark.h>

#include <string>

#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MString.h>

#include "bench/common/plugin_session.h"

namespace {

constexpr int kGrid = 500;                    // quads per side
constexpr int kShellWide = 10, kShellHigh = 5;  // quads per shell
constexpr int kShellsAcross = kGrid / kShellWide;

using loom::bench::pathOf;
using loom::bench::run;

// The grid, each shell's UVs its own (one UV per shell corner), shells side by side in UV space, each
// scaled by a factor of its own between 0.5 and 1.5 so that the rescale has work to do.
void makeShellGrid() {
  MFloatPointArray points;
  for (int j = 0; j <= kGrid; ++j)
    for (int i = 0; i <= kGrid; ++i) points.append(MFloatPoint(static_cast<float>(i), 0.0f, static_cast<float>(j)));
  MIntArray counts, connects, uvIds;
  MFloatArray u, v;
  const int uvsPerShell = (kShellWide + 1) * (kShellHigh + 1);
  for (int shellRow = 0; shellRow < kGrid / kShellHigh; ++shellRow)
    for (int shellColumn = 0; shellColumn < kShellsAcross; ++shellColumn) {
      const int shell = shellRow * kShellsAcross + shellColumn;
      const float size = 0.5f + static_cast<float>(shell % 11) / 10.0f;
      for (int b = 0; b <= kShellHigh; ++b)
        for (int a = 0; a <= kShellWide; ++a) {
          u.append(static_cast<float>(shellColumn) + size * static_cast<float>(a) / (kShellWide * 2.0f));
          v.append(static_cast<float>(shellRow) + size * static_cast<float>(b) / (kShellHigh * 2.0f));
        }
    }
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      counts.append(4);
      const int shell = (j / kShellHigh) * kShellsAcross + i / kShellWide;
      const int a = i % kShellWide, b = j % kShellHigh;
      const auto vertex = [](int x, int y) { return y * (kGrid + 1) + x; };
      const auto uv = [&](int da, int db) { return shell * uvsPerShell + (b + db) * (kShellWide + 1) + (a + da); };
      for (const auto& [dx, dy] : {std::pair<int, int>{0, 0}, {0, 1}, {1, 1}, {1, 0}}) {
        connects.append(vertex(i + dx, j + dy));
        uvIds.append(uv(dx, dy));
      }
    }
  MFnMesh mesh;
  const MObject transform =
      mesh.create(static_cast<int>(points.length()), static_cast<int>(counts.length()), points, counts, connects);
  mesh.setUVs(u, v);
  mesh.assignUVs(counts, uvIds);
  MFnDependencyNode(transform).setName("grid");
}

void freshScene() {
  loom::bench::startBatchSession();
  makeShellGrid();
  MFnMesh(pathOf("grid")).numEdges();  // adjacency built, as a mesh on screen has it
}

// The mesh evaluated through its history: its UVs read as a tool would read them next.
float pullUvs() {
  MFnMesh mesh(pathOf("grid"));
  MFloatArray u, v;
  mesh.getUVs(u, v);
  return u.length() > 0 ? u[0] : 0.0f;
}

void timeCommand(benchmark::State& state, const std::string& selection, const std::string& command) {
  freshScene();
  for (auto _ : state) {
    state.PauseTiming();
    run(selection);
    state.ResumeTiming();
    if (!run(command)) return state.SkipWithError(("refused: " + command).c_str());
    benchmark::DoNotOptimize(pullUvs());
    state.PauseTiming();
    run("undo");
    run("flushUndo");
    state.ResumeTiming();
  }
  state.counters["faces"] = MFnMesh(pathOf("grid")).numPolygons();
  state.counters["uvs"] = MFnMesh(pathOf("grid")).numUVs();
}

void BM_UvRatio(benchmark::State& state) { timeCommand(state, "select -r grid", "uvRatio -uv 2"); }
void BM_HostPolyEditUVAllShells(benchmark::State& state) {
  timeCommand(state, "select -r grid.map[*]", "polyEditUV -pu 0.5 -pv 0.5 -su 1.25 -sv 1.25");
}
// One polyEditUV per shell, about the shell's centre, for the first 50 shells of the 5000.
void BM_HostPolyEditUVPerShell50(benchmark::State& state) {
  std::string script;
  const int uvsPerShell = (kShellWide + 1) * (kShellHigh + 1);
  for (int shell = 0; shell < 50; ++shell)
    script += "polyEditUV -pu " + std::to_string(shell % kShellsAcross) + ".25 -pv 0.25 -su 1.25 -sv 1.25 grid.map[" +
              std::to_string(shell * uvsPerShell) + ":" + std::to_string((shell + 1) * uvsPerShell - 1) + "];";
  timeCommand(state, "select -cl", "undoInfo -ock; " + script + " undoInfo -cck");
}
BENCHMARK(BM_UvRatio)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HostPolyEditUVAllShells)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HostPolyEditUVPerShell50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
