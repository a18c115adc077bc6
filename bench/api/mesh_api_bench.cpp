// The mesh API's costs beside the kernel underneath: whole-mesh point round trips through MFnMesh in world
// space against the kernel's raw copy out and in (and against the bare conversion to and from the API's
// double points, which no scene can beat), and building a vertex iterator on one vertex of a large cached
// mesh.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <maya/MFloatPointArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MFnTransform.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshVertex.h>
#include <maya/MPointArray.h>

#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "mesh/primitives.h"

namespace {

// A 999 x 999 quad grid: a million vertices.
const loom::mesh::Mesh& millionVertexGrid() {
  static const loom::mesh::Mesh grid = [] {
    loom::mesh::Mesh m;
    loom::mesh::PlaneShape shape;
    shape.subdivisionsWidth = 999;
    shape.subdivisionsHeight = 999;
    loom::mesh::makePlane(shape, m);
    return m;
  }();
  return grid;
}

// A transform (moved, turned and scaled) holding a mesh shape of the grid; its topology is cached.
MDagPath gridShape() {
  static MDagPath path;
  if (path.isValid()) return path;
  loom::dg::resetScene();
  const loom::mesh::Mesh& g = millionVertexGrid();
  MFloatPointArray points;
  for (const loom::mesh::Vec3f& p : g.points()) points.append(MFloatPoint(p.x, p.y, p.z));
  MIntArray counts(g.counts().data(), static_cast<unsigned>(g.counts().size()));
  MIntArray connects(g.connects().data(), static_cast<unsigned>(g.connects().size()));
  MFnMesh fn;
  MObject transform = fn.create(g.numVertices(), g.numFaces(), points, counts, connects);
  MFnTransform xform(transform);
  xform.setTranslation(MVector(1, 2, 3), MSpace::kTransform);
  const double scale[3] = {2, 3, 4};
  xform.setScale(scale);
  path = fn.dagPath();
  loom::dg::shapeOutputMesh(*loom::dg::nodeOf(path.node()))->topology();
  return path;
}

// Min and median of the repetitions: on a noisy machine the minimum is the steadier figure.
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void WorldPointsRoundTrip_MFnMesh(benchmark::State& state) {
  MFnMesh fn(gridShape());
  MPointArray points;
  fn.getPoints(points, MSpace::kWorld);  // the array's first growth is not the round trip
  for (auto _ : state) {
    fn.getPoints(points, MSpace::kWorld);
    fn.setPoints(points, MSpace::kWorld);
  }
  state.counters["vertices"] = fn.numVertices();
}
BENCHMARK(WorldPointsRoundTrip_MFnMesh)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ComputeStatistics("min", minimum)->ReportAggregatesOnly();

void WorldPointsRoundTrip_FloatMFnMesh(benchmark::State& state) {
  MFnMesh fn(gridShape());
  MFloatPointArray points;
  fn.getPoints(points, MSpace::kWorld);
  for (auto _ : state) {
    fn.getPoints(points, MSpace::kWorld);
    fn.setPoints(points, MSpace::kWorld);
  }
}
BENCHMARK(WorldPointsRoundTrip_FloatMFnMesh)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ComputeStatistics("min", minimum)->ReportAggregatesOnly();

// The reference: the kernel's points copied out and set back, with no space change and no scene.
void PointsRoundTrip_KernelRaw(benchmark::State& state) {
  loom::mesh::Mesh mesh = millionVertexGrid();
  for (auto _ : state) {
    std::vector<loom::mesh::Vec3f> points = mesh.points();
    mesh.setPoints(std::move(points));
    benchmark::DoNotOptimize(mesh.points().data());
  }
}
BENCHMARK(PointsRoundTrip_KernelRaw)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ComputeStatistics("min", minimum)->ReportAggregatesOnly();

// The reference the API's round trip is held to: the kernel's points copied into the caller's buffer (a raw
// get) and copied back over the mesh's own array (a raw set), what a get and a set each cost at the least.
void PointsGetAndSet_KernelRaw(benchmark::State& state) {
  loom::mesh::Mesh mesh = millionVertexGrid();
  mesh.editPoints();  // the mesh's own array, as a shape's is
  std::vector<loom::mesh::Vec3f> points = mesh.points();
  for (auto _ : state) {
    points = mesh.points();
    std::copy(points.begin(), points.end(), mesh.editPoints());
    benchmark::DoNotOptimize(mesh.points().data());
  }
}
BENCHMARK(PointsGetAndSet_KernelRaw)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ComputeStatistics("min", minimum)->ReportAggregatesOnly();

// The floor of the double round trip: the kernel's float points through an affine matrix into 32-byte
// double points and back, in two plain loops over bare arrays (no mesh, no scene). The double array is
// 32 MB against the kernel's 12, which is what keeps this above the raw copies.
void WorldPointsRoundTrip_BareConversion(benchmark::State& state) {
  const std::vector<loom::mesh::Vec3f>& source = millionVertexGrid().points();
  std::vector<loom::mesh::Vec3f> points = source;
  std::vector<MPoint> world(points.size());
  double m[12] = {2, 0, 0, 0, 3, 0, 0, 0, 4, 1, 2, 3};
  double inv[12] = {0.5, 0, 0, 0, 1.0 / 3.0, 0, 0, 0, 0.25, -0.5, -2.0 / 3.0, -0.75};
  for (auto _ : state) {
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(inv);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double x = points[i].x, y = points[i].y, z = points[i].z;
      world[i] = MPoint(x * m[0] + y * m[3] + z * m[6] + m[9], x * m[1] + y * m[4] + z * m[7] + m[10],
                        x * m[2] + y * m[5] + z * m[8] + m[11]);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double x = world[i].x, y = world[i].y, z = world[i].z;
      points[i] = {static_cast<float>(x * inv[0] + y * inv[3] + z * inv[6] + inv[9]),
                   static_cast<float>(x * inv[1] + y * inv[4] + z * inv[7] + inv[10]),
                   static_cast<float>(x * inv[2] + y * inv[5] + z * inv[8] + inv[11])};
    }
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(WorldPointsRoundTrip_BareConversion)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ComputeStatistics("min", minimum)->ReportAggregatesOnly();

void OneVertexIterator_ConnectedEdges(benchmark::State& state) {
  const MDagPath path = gridShape();
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(MFn::kMeshVertComponent);
  fn.addElement(500 * 1000 + 500);
  MIntArray edges;
  for (auto _ : state) {
    MItMeshVertex it(path, component);
    it.getConnectedEdges(edges);
    benchmark::DoNotOptimize(edges.length());
  }
}
BENCHMARK(OneVertexIterator_ConnectedEdges)->Unit(benchmark::kNanosecond);

// The same with the component made inside the loop, as a tool does for each vertex it visits.
void OneVertexIterator_WithItsComponent(benchmark::State& state) {
  const MDagPath path = gridShape();
  MIntArray edges;
  int vertex = 0;
  for (auto _ : state) {
    MFnSingleIndexedComponent fn;
    MObject component = fn.create(MFn::kMeshVertComponent);
    fn.addElement(vertex);
    vertex = (vertex + 7919) % 1000000;
    MItMeshVertex it(path, component);
    it.getConnectedEdges(edges);
    benchmark::DoNotOptimize(edges.length());
  }
}
BENCHMARK(OneVertexIterator_WithItsComponent)->Unit(benchmark::kNanosecond);

}  // namespace

namespace {

void WorldPointsGetOnly_FloatMFnMesh(benchmark::State& state) {
  MFnMesh fn(gridShape());
  MFloatPointArray points;
  fn.getPoints(points, MSpace::kWorld);
  for (auto _ : state) fn.getPoints(points, MSpace::kWorld);
}
BENCHMARK(WorldPointsGetOnly_FloatMFnMesh)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly();

void ShapePointsSetOnly_Scene(benchmark::State& state) {
  const MDagPath path = gridShape();
  loom::dg::Node& shape = *loom::dg::nodeOf(path.node());
  const std::vector<loom::mesh::Vec3f> points = loom::dg::shapeOutputMesh(shape)->points();
  for (auto _ : state) {
    loom::dg::setShapePoints(shape, points);
    benchmark::DoNotOptimize(loom::dg::shapeOutputMesh(shape).get());
  }
}
BENCHMARK(ShapePointsSetOnly_Scene)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

namespace {

void WorldPointsGetOnly_MFnMesh(benchmark::State& state) {
  MFnMesh fn(gridShape());
  MPointArray points;
  fn.getPoints(points, MSpace::kWorld);
  for (auto _ : state) fn.getPoints(points, MSpace::kWorld);
}
BENCHMARK(WorldPointsGetOnly_MFnMesh)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly();

void WorldPointsSetOnly_MFnMesh(benchmark::State& state) {
  MFnMesh fn(gridShape());
  MPointArray points;
  fn.getPoints(points, MSpace::kWorld);
  for (auto _ : state) fn.setPoints(points, MSpace::kWorld);
}
BENCHMARK(WorldPointsSetOnly_MFnMesh)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
