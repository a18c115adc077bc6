// Getting and setting all points of a 1M-vertex mesh, beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_shapes.h"

namespace loom::mesh::bench {
namespace {

void Points_Get(benchmark::State& state) {
  const Mesh& mesh = millionQuadGrid();
  std::vector<Vec3f> out(mesh.points().size());
  for (auto _ : state) {
    out = mesh.points();  // into a buffer of the right size, as a caller that reuses its array
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(out.size() * sizeof(Vec3f)));
}
BENCHMARK(Points_Get)->Unit(benchmark::kMicrosecond);

void Points_Set(benchmark::State& state) {
  Mesh mesh = millionQuadGrid();
  const std::vector<Vec3f> in = mesh.points();
  for (auto _ : state) {
    if (!mesh.setPoints(in)) state.SkipWithError("setPoints refused");
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(in.size() * sizeof(Vec3f)));
}
BENCHMARK(Points_Set)->Unit(benchmark::kMicrosecond);

void Points_Memcpy(benchmark::State& state) {
  const std::size_t bytes = millionQuadGrid().points().size() * sizeof(Vec3f);
  std::vector<char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(Points_Memcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace loom::mesh::bench
