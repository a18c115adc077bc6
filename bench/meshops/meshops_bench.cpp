// Smooth against OpenSubdiv's own uniform refinement of the same mesh (points and UVs), and extruding one face of a
// million-face mesh against rebuilding that mesh from its arrays (the least any edit that derives the adjacency
// anew costs; extrude brings its input's adjacency up to date instead). Both make a new mesh of a million faces
// each time, so both pay for the fresh memory they touch.
#include <benchmark/benchmark.h>
#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "mesh/flat_array.h"
#include "mesh/mesh.h"
#include "mesh/ops/extrude.h"
#include "mesh/ops/smooth.h"
#include "mesh/primitives.h"

namespace {

using loom::mesh::Mesh;

// The host sets this allocation policy as it loads; the kernel's figures are measured under it.
const bool hostAllocationPolicy = (loom::mesh::keepFreedMemoryForReuse(), true);

Mesh grid(int n) {
  Mesh m;
  loom::mesh::PlaneShape shape;
  shape.subdivisionsWidth = n;
  shape.subdivisionsHeight = n;
  loom::mesh::makePlane(shape, m);
  m.numEdges();  // adjacency built once, as a mesh shown in the host has it
  return m;
}

const Mesh& quarterMillion() {
  static const Mesh m = grid(500);
  return m;
}

const Mesh& million() {
  static const Mesh m = grid(1000);
  return m;
}

void BM_SmoothLevel1(benchmark::State& state) {
  const Mesh& source = quarterMillion();
  for (auto _ : state) {
    Mesh m = source;
    loom::mesh::ops::smoothMesh(m, loom::mesh::ops::SmoothOptions{});
    benchmark::DoNotOptimize(m.numVertices());
  }
}

struct Point {
  float x = 0, y = 0, z = 0;
  void Clear(void* = nullptr) { x = y = z = 0; }
  void AddWithWeight(const Point& p, float w) {
    x += p.x * w;
    y += p.y * w;
    z += p.z * w;
  }
};

struct Uv {
  float u = 0, v = 0;
  void Clear(void* = nullptr) { u = v = 0; }
  void AddWithWeight(const Uv& p, float w) {
    u += p.u * w;
    v += p.v * w;
  }
};

// OpenSubdiv alone: a refiner from the arrays, one uniform level, the points and the UVs interpolated.
void BM_OpenSubdivLevel1(benchmark::State& state) {
  using namespace OpenSubdiv;
  const Mesh& source = quarterMillion();
  const loom::mesh::UvSet& uvSet = source.uvSet(0);
  for (auto _ : state) {
    Far::TopologyDescriptor desc;
    desc.numVertices = source.numVertices();
    desc.numFaces = source.numFaces();
    desc.numVertsPerFace = source.counts().data();
    desc.vertIndicesPerFace = source.connects().data();
    Far::TopologyDescriptor::FVarChannel channel;
    channel.numValues = uvSet.numUvs();
    channel.valueIndices = uvSet.faceVertexUvs.data();
    desc.numFVarChannels = 1;
    desc.fvarChannels = &channel;
    using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    std::unique_ptr<Far::TopologyRefiner> refiner(
        Factory::Create(desc, Factory::Options(Sdc::SCHEME_CATMARK, Sdc::Options())));
    refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(1));
    std::vector<Point> points(static_cast<std::size_t>(refiner->GetNumVerticesTotal()));
    for (int v = 0; v < source.numVertices(); ++v)
      points[static_cast<std::size_t>(v)] = {source.point(v).x, source.point(v).y, source.point(v).z};
    Point* dst = points.data() + source.numVertices();
    Far::PrimvarRefiner primvars(*refiner);
    primvars.Interpolate(1, points.data(), dst);
    std::vector<Uv> uvs(static_cast<std::size_t>(uvSet.numUvs()));
    for (int i = 0; i < uvSet.numUvs(); ++i)
      uvs[static_cast<std::size_t>(i)] = {uvSet.u[static_cast<std::size_t>(i)], uvSet.v[static_cast<std::size_t>(i)]};
    std::vector<Uv> refinedUvs(static_cast<std::size_t>(refiner->GetLevel(1).GetNumFVarValues(0)));
    Uv* uvDst = refinedUvs.data();
    primvars.InterpolateFaceVarying(1, uvs.data(), uvDst, 0);
    benchmark::DoNotOptimize(points.data());
    benchmark::DoNotOptimize(refinedUvs.data());
  }
}

void BM_ExtrudeOneFaceOfAMillion(benchmark::State& state) {
  const Mesh& source = million();
  loom::mesh::ops::ExtrudeOptions o;
  o.localTranslateZ = 0.1f;
  for (auto _ : state) {
    Mesh m;
    loom::mesh::ops::extrudeFaces(source, {500500}, o, m);
    benchmark::DoNotOptimize(m.numFaces());
  }
}

// The floor: the same mesh built anew from copies of its arrays, with its adjacency.
void BM_RebuildAMillion(benchmark::State& state) {
  const Mesh& source = million();
  for (auto _ : state) {
    Mesh m;
    std::string error;
    Mesh::build(source.points(), source.counts(), source.connects(), m, error);
    benchmark::DoNotOptimize(m.numEdges());
  }
}

// One face of n corners extruded: every wall edge borders the big face, whose normal must be found once, so
// the time per corner stays flat as n grows tenfold.
void BM_ExtrudeOneFaceOfCorners(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<loom::mesh::Vec3f> points;
  std::vector<int> connects;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * M_PI * i / n;
    points.push_back({static_cast<float>(std::cos(a)), 0.0f, static_cast<float>(-std::sin(a))});
    connects.push_back(i);
  }
  Mesh source;
  std::string error;
  Mesh::build(points, {n}, connects, source, error);
  source.numEdges();
  loom::mesh::ops::ExtrudeOptions o;
  o.localTranslateZ = 0.1f;
  for (auto _ : state) {
    Mesh m;
    loom::mesh::ops::extrudeFaces(source, {0}, o, m);
    benchmark::DoNotOptimize(m.numFaces());
  }
  state.SetItemsProcessed(state.iterations() * n);  // corners per second
}
BENCHMARK(BM_ExtrudeOneFaceOfCorners)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

BENCHMARK(BM_SmoothLevel1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenSubdivLevel1)->Unit(benchmark::kMillisecond)->Iterations(5);
// Min and median of the repetitions, side by side: on a noisy machine the minimum is the steadier figure.
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_ExtrudeOneFaceOfAMillion)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("min", minimum)->ReportAggregatesOnly();
BENCHMARK(BM_RebuildAMillion)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("min", minimum)->ReportAggregatesOnly();

}  // namespace
