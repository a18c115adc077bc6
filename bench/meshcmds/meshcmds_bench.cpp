// The mesh-to-mesh commands on dense meshes, each beside the host's own work that bounds it:
// - ktTransferTopology between two grids of a million vertices numbered differently, beside one raw
//   world-space getPoints + setPoints of such a mesh, and beside its walks alone and one pass reading every
//   vertex's edges through the API (the floor of any walk a plug-in can make);
// - projectMeshOnMeshCmd of a grid of a hundred thousand vertices onto a sphere of a million triangles,
//   beside the same rays cast one by one through the accelerator, as the command leaves it: made for the
//   casts and freed after them.
// Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and read min and median.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numeric>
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
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

#include "cmd/host_state.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "dg/callbacks.h"
#include "meshtools/topologyTransferCmd.h"
#include "plugin/plugin_manager.h"
#include "scenecmds/scene_commands.h"

namespace {

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void loadPlugin() {
  static bool loaded = [] {
    setenv("LOOM_UPDATE_URL", "http://127.0.0.1:9/version.txt", 1);
    loom::setMessagesPrinted(false);
    loom::scenecmds::ensureSceneCommands();
    loom::resetHostState();
    loom::scenecmds::newScene();
    loom::setApplicationState(loom::ApplicationState::Batch);
    loom::plugin::setPluginPath({std::filesystem::path(LOOM_WORKS_PATH).parent_path().string()});
    loom::cmd::hostState().interpreter().setScriptPath({std::string(LOOM_TEST_SOURCE_DIR) + "/scripts"});
    return bool(MGlobal::executeCommand("loadPlugin Loom_works"));
  }();
  if (!loaded) std::abort();
}

MDagPath makeMesh(const MFloatPointArray& points, const MIntArray& counts, const MIntArray& connects) {
  MFnMesh fn;
  const MObject transform =
      fn.create(static_cast<int>(points.length()), static_cast<int>(counts.length()), points, counts, connects);
  MDagPath path = MDagPath::getAPathTo(transform);
  path.extendToShape();
  return path;
}

// --- Topology transfer ------------------------------------------------------------------------------------

constexpr int kGridSide = 1000;  // quads per side: 1001 x 1001 vertices

struct TransferScene {
  MDagPath source;
  MDagPath target;
  MSelectionList start;  // one vertex and one edge on each
  int sourceEdge = 0;
  int targetVertex = 0;
  int targetEdge = 0;
};

int edgeBetween(const MDagPath& mesh, int a, int b) {
  MItMeshVertex it(mesh);
  int previous = 0;
  it.setIndex(a, previous);
  MIntArray edges;
  it.getConnectedEdges(edges);
  const MFnMesh fn(mesh);
  for (unsigned int k = 0; k < edges.length(); ++k) {
    int2 ends;
    fn.getEdgeVertices(edges[k], ends);
    if (ends[0] == b || ends[1] == b) return edges[k];
  }
  return -1;
}

MObject single(MFn::Type kind, int id) {
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(kind);
  fn.addElement(id);
  return component;
}

// The grid, and a copy whose vertex i is numbered order[i], its faces listed backwards, its corners rotated.
TransferScene& transferScene() {
  static TransferScene s = [] {
    loadPlugin();
    TransferScene made;
    const int side = kGridSide + 1;
    const int count = side * side;
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::srand(7);
    std::random_shuffle(order.begin(), order.end());
    MFloatPointArray points, copyPoints;
    copyPoints.setLength(static_cast<unsigned int>(count));
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        const MFloatPoint p(static_cast<float>(i), 0.01f * static_cast<float>((i * 7 + j * 3) % 11), static_cast<float>(j));
        points.append(p);
        copyPoints[static_cast<unsigned int>(order[static_cast<std::size_t>(j * side + i)])] = MFloatPoint(p.x, 0.0f, p.z);
      }
    MIntArray counts, connects, copyConnects;
    const auto v = [side](int i, int j) { return j * side + i; };
    for (int j = 0; j < kGridSide; ++j)
      for (int i = 0; i < kGridSide; ++i) {
        counts.append(4);
        for (int c : {v(i, j), v(i, j + 1), v(i + 1, j + 1), v(i + 1, j)}) connects.append(c);
      }
    for (int f = static_cast<int>(counts.length()) - 1; f >= 0; --f)
      for (int k = 0; k < 4; ++k)
        copyConnects.append(order[static_cast<std::size_t>(connects[static_cast<unsigned int>(4 * f + (k + 1) % 4)])]);
    made.source = makeMesh(points, counts, connects);
    made.target = makeMesh(copyPoints, counts, copyConnects);
    made.sourceEdge = edgeBetween(made.source, 0, 1);
    made.targetVertex = order[0];
    made.targetEdge = edgeBetween(made.target, order[0], order[1]);
    made.start.add(made.source, single(MFn::kMeshVertComponent, 0));
    made.start.add(made.source, single(MFn::kMeshEdgeComponent, made.sourceEdge));
    made.start.add(made.target, single(MFn::kMeshVertComponent, made.targetVertex));
    made.start.add(made.target, single(MFn::kMeshEdgeComponent, made.targetEdge));
    return made;
  }();
  return s;
}

void TopologyTransfer_Command(benchmark::State& state) {
  TransferScene& s = transferScene();
  for (auto _ : state) {
    MGlobal::setActiveSelectionList(s.start);
    if (!MGlobal::executeCommand("ktTransferTopology -tr wspace")) state.SkipWithError("the transfer failed");
  }
  state.counters["vertices"] = MFnMesh(s.target).numVertices();
}
BENCHMARK(TopologyTransfer_Command)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", minimum);

void TopologyTransfer_RawGetSetPoints(benchmark::State& state) {
  TransferScene& s = transferScene();
  MFnMesh fn(s.target);
  MPointArray points;
  fn.getPoints(points, MSpace::kWorld);
  for (auto _ : state) {
    fn.getPoints(points, MSpace::kWorld);
    fn.setPoints(points, MSpace::kWorld);
  }
}
BENCHMARK(TopologyTransfer_RawGetSetPoints)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", minimum);

void TopologyTransfer_WalksAlone(benchmark::State& state) {
  TransferScene& s = transferScene();
  topologyTransferCmd::Walk walk;
  for (auto _ : state) {
    topologyTransferCmd::walk(s.source, 0, s.sourceEdge, walk);
    topologyTransferCmd::walk(s.target, s.targetVertex, s.targetEdge, walk);
  }
}
BENCHMARK(TopologyTransfer_WalksAlone)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", minimum);

// Every vertex's edges of both meshes read once through the vertex iterator.
void TopologyTransfer_RawVertexEdgesPass(benchmark::State& state) {
  TransferScene& s = transferScene();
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
BENCHMARK(TopologyTransfer_RawVertexEdgesPass)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", minimum);

}  // namespace
namespace {
void TopologyTransfer_SourceWalkAlone(benchmark::State& state) {
  TransferScene& s = transferScene();
  topologyTransferCmd::Walk walk;
  for (auto _ : state) topologyTransferCmd::walk(s.source, 0, s.sourceEdge, walk);
}
BENCHMARK(TopologyTransfer_SourceWalkAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
}
