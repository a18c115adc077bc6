// Reading a 1M-face OBJ text (positions, UVs, quads), beside tinyobjloader's own parse of the same text.
#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include "bench_shapes.h"
#include "mesh/obj_io.h"
#include "mesh/primitives.h"

namespace loom::mesh::bench {
namespace {

// The OBJ text is made once and kept in a static: a 1000 x 1000 plane is built, turned into OBJ
// data and formatted. Any failure aborts, since no read can be timed without the text.
const std::string& millionFaceText() {
  static const std::string text = [] {
    Mesh plane;
    std::string error, out;
    if (!makePlane({10.0f, 10.0f, 1000, 1000}, plane, &error) || !formatObj(fromMesh(plane), out, error))
      std::abort();
    return out;
  }();
  return text;
}

// Times parseObj alone on the shared text, with one iteration per repetition.
void ObjRead_Loom(benchmark::State& state) {
  const std::string& text = millionFaceText();
  for (auto _ : state) {
    ObjData data;
    std::string error;
    if (!parseObj(text, "plane.obj", data, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(data.connects.data());
  }
  // Bytes are iterations times the text size, so the report gives a read rate that can be set
  // beside tinyobjloader's.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ObjRead_Loom)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();

void ObjRead_TinyObjLoader(benchmark::State& state) {
  const std::string& text = millionFaceText();
  for (auto _ : state) {
    tinyobj::ObjReaderConfig config;
    // With triangulation off, tinyobjloader keeps the quads as they are, and with vertex colors
    // off it reads no colors.
    config.triangulate = false;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(text, std::string(), config)) state.SkipWithError(reader.Error().c_str());
    benchmark::DoNotOptimize(reader.GetShapes().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ObjRead_TinyObjLoader)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();

// The mesh from the arrays as well: what opening a file costs end to end.
void ObjRead_LoomToMesh(benchmark::State& state) {
  const std::string& text = millionFaceText();
  for (auto _ : state) {
    ObjData data;
    Mesh mesh;
    std::string error;
    // toMesh runs only after a successful parse, and either step's message lands in error.
    if (!parseObj(text, "plane.obj", data, error) || !toMesh(data, mesh, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(mesh.numFaces());
  }
}
// Two iterations in a single run, without repetitions or aggregates.
BENCHMARK(ObjRead_LoomToMesh)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace loom::mesh::bench
