// Building the adjacency of a 1M-quad grid from plain arrays, beside OpenMesh building a PolyMesh (its
// half-edge structure) from the same arrays.
#include <benchmark/benchmark.h>

#include "bench_shapes.h"
#include "mesh/topology.h"

#ifdef LOOM_HAVE_OPENMESH
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>
#endif

namespace loom::mesh::bench {
namespace {

// Times Mesh::build over fresh copies of the shared grid arrays. The copies are made with the
// timer paused and then moved in, so each iteration measures the build alone.
void AdjacencyBuild_Loom(benchmark::State& state) {
  const GridArrays& g = millionQuadArrays();
  for (auto _ : state) {
    state.PauseTiming();  // Mesh::build takes the arrays by value; the copy is not the build
    std::vector<Vec3f> points = g.points;
    std::vector<int> counts = g.counts, connects = g.connects;
    state.ResumeTiming();
    Mesh mesh;
    std::string error;
    // build consumes the moved vectors; if it fails, its message goes to SkipWithError.
    if (!Mesh::build(std::move(points), std::move(counts), std::move(connects), mesh, error))
      state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(&mesh.topology());
    state.PauseTiming();  // nor is freeing it
    // Resetting here frees the million-face topology while the timer is paused, and gives the next
    // build an empty Mesh.
    mesh = Mesh();
    state.ResumeTiming();
  }
  // One entry per face, so 1,000,000 for the 1000 x 1000 grid.
  state.counters["faces"] = static_cast<double>(g.counts.size());
}
BENCHMARK(AdjacencyBuild_Loom)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly();

#ifdef LOOM_HAVE_OPENMESH
using PolyMesh = OpenMesh::PolyMesh_ArrayKernelT<>;

// The OpenMesh baseline adds every vertex and then every face to a PolyMesh, building the
// half-edge structure face by face; the allocation and the adds are all timed.
void AdjacencyBuild_OpenMesh(benchmark::State& state) {
  const GridArrays& g = millionQuadArrays();
  for (auto _ : state) {
    auto* mesh = new PolyMesh();
    // Reserves vertices, edges and faces. points plus faces is 2,002,001 here, one more than the
    // grid's 2,002,000 edges.
    mesh->reserve(g.points.size(), g.points.size() + g.counts.size(), g.counts.size());
    std::vector<PolyMesh::VertexHandle> handles;
    handles.reserve(g.points.size());
    for (const Vec3f& p : g.points) handles.push_back(mesh->add_vertex(PolyMesh::Point(p.x, p.y, p.z)));
    std::vector<PolyMesh::VertexHandle> face;
    std::size_t at = 0;
    for (const int count : g.counts) {
      face.clear();
      // at walks connects in order; each face uses count entries, so the loop ends at 4,000,000.
      for (int k = 0; k < count; ++k) face.push_back(handles[static_cast<std::size_t>(g.connects[at++])]);
      mesh->add_face(face);
    }
    benchmark::DoNotOptimize(mesh);
    state.PauseTiming();
    // Deleted with the timer paused, as the Loom mesh is reset.
    delete mesh;
    state.ResumeTiming();
  }
  state.counters["faces"] = static_cast<double>(g.counts.size());
}
BENCHMARK(AdjacencyBuild_OpenMesh)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly();
#endif

}  // namespace
}  // namespace loom::mesh::bench
