// The mesh-to-mesh commands on dense meshes, each beside the host's own work that bounds it:
// - ktTransferTopology between two grids of a million vertices (numbered column by column, at random, or
//   alike), beside one raw world-space getPoints + setPoints of such a mesh, beside what the command must
//   read of both meshes at the least (their faces and points, into fresh arrays as a command does), beside
//   the correspondence over flat arrays alone and the walks alone, and one pass reading every vertex's
//   edges through the vertex iterator;
// - projectMeshOnMeshCmd of a grid of a hundred thousand vertices onto a sphere of a million triangles,
//   beside the same rays cast one by one through the accelerator, as the command leaves it: made for the
//   casts and freed after them.
// Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and read min and median.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVector.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshVertex.h>
#include <maya/MMeshIsectAccelParams.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

#include "bench/common/mesh_from_arrays.h"
#include "bench/common/plugin_session.h"
#include "meshtools/topologyTransferCmd.h"

namespace {

// On a shared machine the least of the repetitions is the steadier figure.
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void loadPlugin() {
  static const bool loaded = loom::bench::startBatchSession();
  if (!loaded) std::abort();
}

// --- Topology transfer ------------------------------------------------------------------------------------

constexpr int kGridSide = 1000;  // quads per side: 1001 x 1001 vertices

// The source, and one target of the same connectivity: the start vertex and edge of each.
struct TransferPair {
  MDagPath source;
  MDagPath target;
  MSelectionList start;
  int sourceEdge = 0;
  int targetVertex = 0;
  int targetEdge = 0;
};

int edgeBetween(const MDagPath& mesh, int a, int b) {
  MItMeshVertex it(mesh);
  int previous = 0;
  it.setIndex(a, previous);
  MIntArray edges, ends;
  it.getConnectedEdges(edges);
  it.getConnectedVertices(ends);
  for (unsigned int k = 0; k < edges.length(); ++k)
    if (ends[k] == b) return edges[k];
  return -1;
}

MObject single(MFn::Type kind, int id) {
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(kind);
  fn.addElement(id);
  return component;
}

// The grid, row by row, with a little relief; its copies number vertex i as order[i], list their faces
// backwards and start each face at its second corner.
struct GridTopology {
  MFloatPointArray points;
  MIntArray counts;
  MIntArray connects;
};

const GridTopology& grid() {
  static const GridTopology g = [] {
    GridTopology made;
    const int side = kGridSide + 1;
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i)
        made.points.append(MFloatPoint(static_cast<float>(i), 0.01f * static_cast<float>((i * 7 + j * 3) % 11),
                                       static_cast<float>(j)));
    const auto v = [side](int i, int j) { return j * side + i; };
    for (int j = 0; j < kGridSide; ++j)
      for (int i = 0; i < kGridSide; ++i) {
        made.counts.append(4);
        for (int c : {v(i, j), v(i, j + 1), v(i + 1, j + 1), v(i + 1, j)}) made.connects.append(c);
      }
    return made;
  }();
  return g;
}

MDagPath renumberedCopy(const std::vector<int>& order) {
  const GridTopology& g = grid();
  MFloatPointArray points;
  points.setLength(g.points.length());
  for (unsigned int i = 0; i < g.points.length(); ++i)
    points[static_cast<unsigned int>(order[i])] = MFloatPoint(g.points[i].x, 0.0f, g.points[i].z);
  MIntArray connects;
  for (int f = static_cast<int>(g.counts.length()) - 1; f >= 0; --f)
    for (int k = 0; k < 4; ++k)
      connects.append(order[static_cast<std::size_t>(g.connects[static_cast<unsigned int>(4 * f + (k + 1) % 4)])]);
  return loom::bench::meshFromArrays(points, g.counts, connects);
}

TransferPair makePair(const std::vector<int>& order) {
  loadPlugin();
  TransferPair made;
  const GridTopology& g = grid();
  made.source = loom::bench::meshFromArrays(g.points, g.counts, g.connects);
  made.target = renumberedCopy(order);
  made.sourceEdge = edgeBetween(made.source, 0, 1);
  made.targetVertex = order[0];
  made.targetEdge = edgeBetween(made.target, order[0], order[1]);
  made.start.add(made.source, single(MFn::kMeshVertComponent, 0));
  made.start.add(made.source, single(MFn::kMeshEdgeComponent, made.sourceEdge));
  made.start.add(made.target, single(MFn::kMeshVertComponent, made.targetVertex));
  made.start.add(made.target, single(MFn::kMeshEdgeComponent, made.targetEdge));
  return made;
}

// Numbered column by column instead of row by row: another order with the locality a modelling program
// gives its meshes.
TransferPair& columnsPair() {
  static TransferPair pair = [] {
    const int side = kGridSide + 1;
    std::vector<int> order(static_cast<std::size_t>(side * side));
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) order[static_cast<std::size_t>(j * side + i)] = i * side + j;
    return makePair(order);
  }();
  return pair;
}

// Numbered at random: the order with no locality at all.
TransferPair& shuffledPair() {
  static TransferPair pair = [] {
    std::vector<int> order(static_cast<std::size_t>((kGridSide + 1) * (kGridSide + 1)));
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(7);
    std::shuffle(order.begin(), order.end(), random);
    return makePair(order);
  }();
  return pair;
}

// Numbered alike, its faces listed alike: a copy of the source, flattened.
TransferPair& samePair() {
  static TransferPair pair = [] {
    loadPlugin();
    const GridTopology& g = grid();
    TransferPair made;
    made.source = loom::bench::meshFromArrays(g.points, g.counts, g.connects);
    MFloatPointArray flat(g.points);
    for (unsigned int i = 0; i < flat.length(); ++i) flat[i].y = 0.0f;
    made.target = loom::bench::meshFromArrays(flat, g.counts, g.connects);
    made.sourceEdge = edgeBetween(made.source, 0, 1);
    made.targetEdge = made.sourceEdge;
    made.start.add(made.source, single(MFn::kMeshVertComponent, 0));
    made.start.add(made.source, single(MFn::kMeshEdgeComponent, made.sourceEdge));
    made.start.add(made.target, single(MFn::kMeshVertComponent, 0));
    made.start.add(made.target, single(MFn::kMeshEdgeComponent, made.targetEdge));
    return made;
  }();
  return pair;
}

// 0: column by column, 1: at random, 2: alike.
TransferPair& pairOf(const benchmark::State& state) {
  switch (state.range(0)) {
    case 0: return columnsPair();
    case 1: return shuffledPair();
    default: return samePair();
  }
}

void TopologyTransfer_Command(benchmark::State& state) {
  TransferPair& s = pairOf(state);
  for (auto _ : state) {
    MGlobal::setActiveSelectionList(s.start);
    if (!MGlobal::executeCommand("ktTransferTopology -tr wspace")) state.SkipWithError("the transfer failed");
  }
  state.counters["vertices"] = MFnMesh(s.target).numVertices();
}
BENCHMARK(TopologyTransfer_Command)->ArgName("numbering")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)->ComputeStatistics("min", minimum);

// What undo and redo cost: one whole-mesh write each.
void TopologyTransfer_UndoRedo(benchmark::State& state) {
  TransferPair& s = columnsPair();
  MGlobal::setActiveSelectionList(s.start);
  if (!MGlobal::executeCommand("ktTransferTopology -tr wspace", false, true)) state.SkipWithError("the transfer failed");
  for (auto _ : state) {
    MGlobal::executeCommand("undo");
    MGlobal::executeCommand("redo");
  }
  MGlobal::executeCommand("flushUndo");
}
BENCHMARK(TopologyTransfer_UndoRedo)->Unit(benchmark::kMillisecond)->Iterations(10)->ComputeStatistics("min", minimum);

void TopologyTransfer_RawGetSetPoints(benchmark::State& state) {
  TransferPair& s = columnsPair();
  MFnMesh fn(s.target);
  MPointArray points;
  fn.getPoints(points, MSpace::kWorld);
  for (auto _ : state) {
    fn.getPoints(points, MSpace::kWorld);
    fn.setPoints(points, MSpace::kWorld);
  }
}
BENCHMARK(TopologyTransfer_RawGetSetPoints)->Unit(benchmark::kMillisecond)->Iterations(10)->ComputeStatistics("min", minimum);

// The least the command reads: both meshes' faces and points, into arrays made for the call (the same for
// any numbering).
void TopologyTransfer_RawReads(benchmark::State& state) {
  TransferPair& s = columnsPair();
  for (auto _ : state) {
    for (const MDagPath& mesh : {s.source, s.target}) {
      MIntArray counts, connects;
      MPointArray points;
      MFnMesh fn(mesh);
      fn.getVertices(counts, connects);
      fn.getPoints(points, MSpace::kWorld);
      benchmark::DoNotOptimize(points.length() + connects.length());
    }
  }
}
BENCHMARK(TopologyTransfer_RawReads)->Unit(benchmark::kMillisecond)->Iterations(3)->ComputeStatistics("min", minimum);

void TopologyTransfer_CorrespondAlone(benchmark::State& state) {
  TransferPair& s = pairOf(state);
  std::vector<int> targetOf;
  for (auto _ : state)
    if (!topologyTransferCmd::correspond(s.source, 0, s.sourceEdge, s.target, s.targetVertex, s.targetEdge, targetOf))
      state.SkipWithError("not found over the flat arrays");
}
BENCHMARK(TopologyTransfer_CorrespondAlone)->ArgName("numbering")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)->ComputeStatistics("min", minimum);

void TopologyTransfer_WalksAlone(benchmark::State& state) {
  TransferPair& s = pairOf(state);
  topologyTransferCmd::Walk walk;
  for (auto _ : state) {
    topologyTransferCmd::walk(s.source, 0, s.sourceEdge, walk);
    topologyTransferCmd::walk(s.target, s.targetVertex, s.targetEdge, walk);
  }
}
BENCHMARK(TopologyTransfer_WalksAlone)->ArgName("numbering")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->ComputeStatistics("min", minimum);

// Every vertex's edges of both meshes read once, in id order, through the vertex iterator: the least a walk
// asking the host vertex by vertex would read.
void TopologyTransfer_RawVertexEdgesPass(benchmark::State& state) {
  TransferPair& s = pairOf(state);
  MIntArray edges;
  for (auto _ : state) {
    for (const MDagPath& mesh : {s.source, s.target}) {
      long total = 0;
      for (MItMeshVertex it(mesh); !it.isDone(); it.next()) {
        it.getConnectedEdges(edges);
        total += edges.length();
      }
      benchmark::DoNotOptimize(total);
    }
  }
}
BENCHMARK(TopologyTransfer_RawVertexEdgesPass)->ArgName("numbering")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->ComputeStatistics("min", minimum);

// --- Projection -------------------------------------------------------------------------------------------

constexpr int kPlateSide = 316;  // quads per side: 317 x 317 = 100,489 vertices

struct ProjectScene {
  MDagPath plate;
  MDagPath sphere;
  MPointArray plateStart;  // world points
  MSelectionList both;
};

MDagPath pathOf(const char* name) {
  MSelectionList list;
  list.add(name);
  MDagPath path;
  list.getDagPath(0, path);
  path.extendToShape();
  return path;
}

// A sphere of a million triangles (1000 segments, 501 rings: 2 x 1000 x 499 in quads and 2 x 1000 in the
// caps), and a plate of a hundred thousand vertices over its top, every one above it, without history.
ProjectScene& projectScene() {
  static ProjectScene s = [] {
    loadPlugin();
    ProjectScene made;
    MGlobal::executeCommand("polySphere -r 5 -sx 1000 -sy 501 -n ball");
    MGlobal::executeCommand(MString("polyPlane -w 6 -h 6 -sx ") + kPlateSide + " -sy " + kPlateSide + " -n plate");
    MGlobal::executeCommand("move 0 8 0 plate");
    // Without history the plate's points are written as they are, not as tweaks over its history.
    MGlobal::executeCommand("delete -ch plate");
    made.sphere = pathOf("ball");
    made.plate = pathOf("plate");
    MFnMesh(made.plate).getPoints(made.plateStart, MSpace::kWorld);
    made.both.add(made.plate);
    made.both.add(made.sphere);
    return made;
  }();
  return s;
}

// The command as a user runs it: it casts through its own accelerator and frees it after.
void Project_Command(benchmark::State& state) {
  ProjectScene& s = projectScene();
  MFnMesh plate(s.plate);
  for (auto _ : state) {
    state.PauseTiming();
    plate.setPoints(s.plateStart, MSpace::kWorld);
    MGlobal::setActiveSelectionList(s.both);
    state.ResumeTiming();
    if (!MGlobal::executeCommand("projectMeshOnMeshCmd -wd y")) state.SkipWithError("the projection failed");
  }
  state.counters["rays"] = plate.numVertices();
}
BENCHMARK(Project_Command)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", minimum);

// The same rays cast one by one through the accelerator, which is made for them and freed after them.
void Project_RawAcceleratedCasts(benchmark::State& state) {
  ProjectScene& s = projectScene();
  MFnMesh sphere(s.sphere);
  MMeshIsectAccelParams params = MFnMesh::autoUniformGridParams();
  long hits = 0;
  for (auto _ : state) {
    for (unsigned int i = 0; i < s.plateStart.length(); ++i) {
      const MPoint& p = s.plateStart[i];
      MFloatPoint hit;
      hits += sphere.closestIntersection(MFloatPoint(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)),
                                         MFloatVector(0.0f, -1.0f, 0.0f), nullptr, nullptr, false, MSpace::kWorld,
                                         1000000.0f, true, &params, hit, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         1e-6f);
    }
    MFnMesh::clearGlobalIntersectionAcceleratorInfo();
    sphere.freeCachedIntersectionAccelerator();
  }
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(Project_RawAcceleratedCasts)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", minimum);

// The casts alone, through an accelerator kept from one round to the next.
void Project_RawCastsWarmAccelerator(benchmark::State& state) {
  ProjectScene& s = projectScene();
  MFnMesh sphere(s.sphere);
  MMeshIsectAccelParams params = MFnMesh::autoUniformGridParams();
  MFloatPoint hit;
  sphere.closestIntersection(MFloatPoint(0.0f, 8.0f, 0.0f), MFloatVector(0.0f, -1.0f, 0.0f), nullptr, nullptr, false,
                             MSpace::kWorld, 1000000.0f, true, &params, hit, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (auto _ : state) {
    for (unsigned int i = 0; i < s.plateStart.length(); ++i) {
      const MPoint& p = s.plateStart[i];
      benchmark::DoNotOptimize(sphere.closestIntersection(
          MFloatPoint(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)),
          MFloatVector(0.0f, -1.0f, 0.0f), nullptr, nullptr, false, MSpace::kWorld, 1000000.0f, true, &params, hit,
          nullptr, nullptr, nullptr, nullptr, nullptr, 1e-6f));
    }
  }
  sphere.freeCachedIntersectionAccelerator();
}
BENCHMARK(Project_RawCastsWarmAccelerator)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", minimum);

}  // namespace
