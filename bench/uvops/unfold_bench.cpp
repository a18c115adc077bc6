// Unfold on meshes with seams, as the auto unwrap runs it: time, and the quality of the result as counters
// (mean angle error in degrees, area error, flipped triangles, border crossings, how far held UVs moved).
// The conformal start alone (no iterations) runs beside each as the reference; on meshes cut into many
// shells with holes, keeping angles alone runs beside the first pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "chart_meshes.h"
#include "mesh/uv_shells.h"
#include "organic_meshes.h"
#include "mesh/primitives.h"
#include "mesh/uvops/uv_distortion.h"
#include "mesh/uvops/uv_unfold.h"

namespace loom::mesh {
namespace {

// A UV sphere keeps its primitive map: cut along one meridian and open at the poles.
Mesh sphere(int faces) {
  SphereShape shape;
  shape.subdivisionsAxis = shape.subdivisionsHeight = static_cast<int>(std::sqrt(static_cast<double>(faces)));
  Mesh mesh;
  makeSphere(shape, mesh);
  return mesh;
}

// A torus keeps its primitive map: cut around its tube and around its axis.
Mesh torus(int faces) {
  TorusShape shape;
  shape.subdivisionsAxis = shape.subdivisionsHeight = static_cast<int>(std::sqrt(static_cast<double>(faces)));
  Mesh mesh;
  makeTorus(shape, mesh);
  return mesh;
}

std::vector<int> everyUv(const Mesh& mesh) {
  std::vector<int> ids(mesh.uvSet(0).u.size());
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
  return ids;
}

void report(benchmark::State& state, const Mesh& mesh, const UnfoldReport& r) {
  const UvDistortion d = measureUvDistortion(mesh);
  state.counters["faces"] = mesh.numFaces();
  state.counters["angle_deg"] = d.meanAngleError;
  state.counters["area"] = d.areaError;
  state.counters["flips"] = d.flipped;
  state.counters["crossings"] = d.crossings;
  state.counters["iterations"] = r.iterations;
}

// Times unfolding every UV of a copy of `original`, and reports the result.
void unfoldEveryUv(benchmark::State& state, const Mesh& original, const UnfoldOptions& options) {
  Mesh mesh;
  UnfoldReport r;
  for (auto _ : state) {
    state.PauseTiming();
    mesh = original;
    state.ResumeTiming();
    unfoldUvs(mesh, everyUv(mesh), options, &r);
  }
  report(state, mesh, r);
}

// The unwrap's first pass over a whole shell (iterations 1250, or none for the conformal start alone).
void unfoldShell(benchmark::State& state, Mesh (*make)(int)) {
  const Mesh original = make(static_cast<int>(state.range(0)));
  UnfoldOptions options;
  options.iterations = static_cast<int>(state.range(1));
  options.globalBlend = 0.1;
  unfoldEveryUv(state, original, options);
}

// The unwrap's second pass: the anchors' UVs (here eight spread over the shell) held, the rest moving.
void unfoldAroundAnchors(benchmark::State& state, Mesh (*make)(int)) {
  Mesh original = make(static_cast<int>(state.range(0)));
  UnfoldOptions first;
  first.iterations = 1250;
  first.globalBlend = 0.1;
  unfoldUvs(original, everyUv(original), first);
  std::vector<int> anchors;
  const int count = original.uvSet(0).numUvs();
  for (int k = 0; k < 8; ++k) anchors.push_back(k * (count / 8));
  UnfoldOptions second;
  second.pinSelected = true;
  Mesh mesh;
  UnfoldReport r;
  for (auto _ : state) {
    state.PauseTiming();
    mesh = original;
    state.ResumeTiming();
    unfoldUvs(mesh, anchors, second, &r);
  }
  report(state, mesh, r);
  double moved = 0;
  for (int id : anchors) {
    const std::size_t i = static_cast<std::size_t>(id);
    moved = std::max({moved, std::abs(static_cast<double>(mesh.uvSet(0).u[i] - original.uvSet(0).u[i])),
                      std::abs(static_cast<double>(mesh.uvSet(0).v[i] - original.uvSet(0).v[i]))});
  }
  state.counters["pin_moved"] = moved;
}

// Every shell of a mesh cut into charts (chart_meshes.h): the unwrap's first pass (range 0) or angles
// alone (range 1).
void unfoldCharts(benchmark::State& state, const char* name) {
  Mesh original;
  if (!bench::makeChartMesh(name, original)) {
    state.SkipWithError("no such test mesh");
    return;
  }
  UnfoldOptions options;
  options.iterations = 1250;
  options.globalBlend = 0.1;
  if (state.range(0) == 1) options.globalBlend = 0.0, options.globalMethodBlend = 0.0;
  unfoldEveryUv(state, original, options);
}

// The unwrap's first pass on each small shell of an organic mesh in turn, one call per shell, as the auto
// unwrap runs it: what a call costs beside its arithmetic. Counters: shells, and per shell the mean UVs and
// iterations.
void unfoldEachShell(benchmark::State& state, organic::Base base) {
  organic::IslandStats stats;
  const Mesh original = organic::cutMesh(base, 22, 1, 30.0, stats);
  const UvShells shells = uvShells(original, 0);
  std::vector<std::vector<int>> uvsOf(static_cast<std::size_t>(shells.count));
  for (std::size_t uv = 0; uv < shells.shellOfUv.size(); ++uv)
    if (shells.shellOfUv[uv] >= 0) uvsOf[static_cast<std::size_t>(shells.shellOfUv[uv])].push_back(static_cast<int>(uv));
  UnfoldOptions options;
  options.iterations = 1250;
  options.globalBlend = 0.1;
  Mesh mesh;
  double iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mesh = original;
    iterations = 0;
    state.ResumeTiming();
    for (const std::vector<int>& uvs : uvsOf) {
      UnfoldReport r;
      unfoldUvs(mesh, uvs, options, &r);
      iterations += r.iterations;
    }
  }
  state.counters["shells"] = static_cast<double>(uvsOf.size());
  state.counters["uvs_per_shell"] = static_cast<double>(shells.shellOfUv.size()) / static_cast<double>(uvsOf.size());
  state.counters["iterations_per_shell"] = iterations / static_cast<double>(uvsOf.size());
}

BENCHMARK_CAPTURE(unfoldEachShell, blob2k, organic::Base::Blob)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(unfoldEachShell, ring2k, organic::Base::Ring)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(unfoldShell, sphere, sphere)
    ->Args({10000, 0})->Args({10000, 1250})->Args({100000, 0})->Args({100000, 1250})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(unfoldShell, torus, torus)
    ->Args({10000, 0})->Args({10000, 1250})->Args({100000, 0})->Args({100000, 1250})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(unfoldAroundAnchors, sphere, sphere)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(unfoldCharts, knobs2k, "knobs2k")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(unfoldCharts, blob6k, "blob6k")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(unfoldCharts, torus30k, "torus30k")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace loom::mesh
