// Closest intersection on a 1M-triangle mesh through the accelerator, beside raw Embree (rtcIntersect1 on
// the very same scene) and, for scale, the brute-force cast. One ray per iteration, cycling through a fixed
// set; the median of the repetitions is the figure to compare.
#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <random>

#include "bench_shapes.h"
#include "mesh/raycast.h"

namespace loom::mesh::bench {
namespace {

// Rays from a box around the torus towards points near it: most hit, some miss.
const std::vector<RayQuery>& rays() {
  static const std::vector<RayQuery> all = [] {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> around(-3.0f, 3.0f), near(-1.2f, 1.2f);
    std::vector<RayQuery> out(4096);
    for (RayQuery& q : out) {
      q.source = {around(random), around(random), 4.0f};
      const Vec3f target{near(random) * 1.4f, near(random) * 0.4f, near(random) * 1.4f};
      q.direction = {target.x - q.source.x, target.y - q.source.y, target.z - q.source.z};
    }
    return out;
  }();
  return all;
}

Accelerator& sharedAccelerator() {
  static Accelerator accelerator;
  return accelerator;
}

const AccelParams kGrid = AccelParams::autoUniformGrid();

void ClosestIntersection_Accelerated(benchmark::State& state) {
  const Mesh& mesh = millionTriangleTorus();
  Accelerator& accelerator = sharedAccelerator();
  RayHit hit;
  closestIntersection(mesh, rays()[0], &kGrid, &accelerator, hit);  // built before the timing
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    hits += closestIntersection(mesh, rays()[i++ & 4095], &kGrid, &accelerator, hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(ClosestIntersection_Accelerated)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly();

void ClosestIntersection_RawEmbree(benchmark::State& state) {
  const Mesh& mesh = millionTriangleTorus();
  Accelerator& accelerator = sharedAccelerator();
  RayHit hit;
  closestIntersection(mesh, rays()[0], &kGrid, &accelerator, hit);
  RTCScene scene = accelerator.scene();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const RayQuery& q = rays()[i++ & 4095];
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit rh{};
    rh.ray.org_x = q.source.x, rh.ray.org_y = q.source.y, rh.ray.org_z = q.source.z;
    rh.ray.dir_x = q.direction.x, rh.ray.dir_y = q.direction.y, rh.ray.dir_z = q.direction.z;
    rh.ray.tnear = 0.0f;
    rh.ray.tfar = q.maxParam;
    rh.ray.mask = 0xFFFFFFFFu;
    rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(scene, &context, &rh);
    hits += rh.hit.geomID != RTC_INVALID_GEOMETRY_ID ? 1 : 0;
    benchmark::DoNotOptimize(rh);
  }
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(ClosestIntersection_RawEmbree)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly();

void ClosestIntersection_BruteForce(benchmark::State& state) {
  const Mesh& mesh = millionTriangleTorus();
  RayHit hit;
  std::size_t i = 0;
  for (auto _ : state) {
    closestIntersection(mesh, rays()[i++ & 4095], nullptr, nullptr, hit);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(ClosestIntersection_BruteForce)->Unit(benchmark::kMillisecond)->Iterations(10);

// The accelerator's own costs: a build from scratch, and a refit after every point moved.
void Accelerator_Build(benchmark::State& state) {
  const Mesh& mesh = millionTriangleTorus();
  for (auto _ : state) {
    Accelerator accelerator;
    if (!accelerator.prepare(mesh, kGrid)) state.SkipWithError("build failed");
  }
}
BENCHMARK(Accelerator_Build)->Unit(benchmark::kMillisecond)->Iterations(3);

void Accelerator_Refit(benchmark::State& state) {
  Mesh mesh = millionTriangleTorus();
  Accelerator accelerator;
  accelerator.prepare(mesh, kGrid);
  std::vector<Vec3f> points = mesh.points();
  for (auto _ : state) {
    state.PauseTiming();
    for (Vec3f& p : points) p.y += 1e-3f;
    mesh.setPoints(points);
    state.ResumeTiming();
    if (!accelerator.prepare(mesh, kGrid)) state.SkipWithError("refit failed");
  }
  state.counters["refits"] = accelerator.refitCount();
}
BENCHMARK(Accelerator_Refit)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace loom::mesh::bench
