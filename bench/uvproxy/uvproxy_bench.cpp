// The UV proxy's costs beside the host work they stand for, in one run, on a 500 x 500 plane (250000
// quads, 251001 UVs), with the plug-in loaded:
// - one update of the live link after every vertex of the proxy moved (the proxy's points read, turned
//   into UVs and written) against the host's own setUVs of the same arrays, for a mesh whose UV edits go
//   into its geometry and for one that keeps them in a polyTweakUV node; and the least such an update
//   through the node can cost, its passes over memory alone in plain arrays;
// - building the proxy (addUVNodeMessageCmd: proxy, scratch copy, tweak node, stretch colours and link)
//   against duplicating the mesh, and against making a mesh of that size from its arrays.
// Run interleaved and repeated: --benchmark_enable_random_interleaving=true --benchmark_repetitions=5.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <maya/MDGModifier.h>
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MDistance.h>
#include <maya/MFloatArray.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNumericData.h>
#include <maya/MPlug.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

#include "bench/common/plugin_session.h"
#include "dg/attribute.h"
#include "mesh/vec3.h"
#include "uvtools/uvLinkRegistry.h"
#include "uvtools/uvProxyLink.h"

namespace {

using loom::bench::pathOf;
using loom::bench::run;

// A fresh scene with the plug-in loaded and the plane; with history kept in nodes or not.
void freshPlane(bool history) {
  loom::bench::startBatchSession();
  run(std::string("constructionHistory -tgl ") + (history ? "on" : "off"));
  run(std::string("polyPlane -n plane -w 10 -h 10 -sx 500 -sy 500 -ch ") + (history ? "1" : "0"));
  MFnMesh(pathOf("plane")).numEdges();  // adjacency built, as a mesh on screen has it
}

// The plane with a live link whose proxy's callbacks are taken off, so that a move of the proxy runs
// nothing until the update is called. Null when the link could not be made.
uvLinkRecord* linkedPlane(bool history) {
  freshPlane(history);
  run("select -r plane; addUVNodeMessageCmd");
  if (uvLinkRegistry::records().empty()) return nullptr;
  uvLinkRecord& record = *uvLinkRegistry::records().back();
  for (MCallbackId* id : {&record.shapeDirtyCallback, &record.transformDirtyCallback}) {
    MMessage::removeCallback(*id);
    *id = 0;
  }
  return &record;
}

// Every proxy vertex moved by a tenth of a UV, one way or back on alternate calls.
void moveAllProxyVertices(uvLinkRecord& record, int step) {
  MDagPath proxy;
  record.proxy(proxy);
  MFnMesh fn(proxy);
  MFloatPointArray points;
  fn.getPoints(points);
  const float d = step % 2 == 0 ? 1.0f : -1.0f;
  for (unsigned int i = 0; i < points.length(); ++i) points[i].x += d;
  fn.setPoints(points);
}

// `first`: the first update after the link was made, which makes the tweak node's elements; otherwise an
// update that writes them again, as every further step of an edit does.
void linkUpdate(benchmark::State& state, bool history, bool first = false) {
  uvLinkRecord* link = linkedPlane(history);
  if (!link) return state.SkipWithError("no link was made");
  uvLinkRecord& record = *link;
  int step = 0;
  if (!first) {
    moveAllProxyVertices(record, step++);
    writeProxyUVs(record);
  }
  for (auto _ : state) {
    state.PauseTiming();
    moveAllProxyVertices(record, step++);
    state.ResumeTiming();
    benchmark::DoNotOptimize(writeProxyUVs(record));
  }
  state.counters["uvs"] = MFnMesh(pathOf("plane")).numUVs();
}

// The same arrays the link writes, written by the host's setUVs on the same mesh.
void rawSetUvs(benchmark::State& state, bool history) {
  uvLinkRecord* link = linkedPlane(history);
  if (!link) return state.SkipWithError("no link was made");
  uvLinkRecord& record = *link;
  MFnMesh mesh(pathOf("plane"));
  MFloatArray u[2], v[2];
  for (int k = 0; k < 2; ++k) {
    moveAllProxyVertices(record, k);
    MDagPath proxy;
    record.proxy(proxy);
    MFloatPointArray points;
    MFnMesh(proxy).getPoints(points, MSpace::kWorld);
    for (unsigned int i = 0; i < points.length(); ++i) {
      u[k].append(points[i].x / 10.0f);
      v[k].append(points[i].z / 10.0f);
    }
  }
  const MString set = mesh.currentUVSetName();
  int step = 0;
  for (auto _ : state) {
    const int k = step++ % 2;
    benchmark::DoNotOptimize(mesh.setUVs(u[k], v[k], &set));
  }
  state.counters["uvs"] = mesh.numUVs();
}

// What writing the tweaks element by element through plugs would cost before anything is written: one
// element plug and one pair value per UV. The link sets the array whole instead (one builder, one write).
void BM_TweakElementPlugsAlone(benchmark::State& state) {
  uvLinkRecord* link = linkedPlane(true);
  if (!link) return state.SkipWithError("no link was made");
  const MPlug tweaks = MFnDependencyNode(link->tweakNode.objectRef()).findPlug("uvTweak", true);
  const unsigned int n = static_cast<unsigned int>(MFnMesh(pathOf("plane")).numUVs());
  MFnNumericData pairFn;
  MObject pair = pairFn.create(MFnNumericData::k2Float);
  for (auto _ : state) {
    for (unsigned int i = 0; i < n; ++i) {
      MPlug element = tweaks.elementByLogicalIndex(i);
      pairFn.setData(0.5f, 0.25f);
      benchmark::DoNotOptimize(element);
    }
  }
  state.counters["uvs"] = n;
}
BENCHMARK(BM_TweakElementPlugsAlone)->Unit(benchmark::kMillisecond);

void BM_LinkUpdateIntoGeometry(benchmark::State& state) { linkUpdate(state, false); }
void BM_RawSetUVsIntoGeometry(benchmark::State& state) { rawSetUvs(state, false); }
void BM_LinkUpdateThroughTweakNode(benchmark::State& state) { linkUpdate(state, true); }
void BM_FirstLinkUpdateThroughTweakNode(benchmark::State& state) { linkUpdate(state, true, true); }
void BM_RawSetUVsWithHistory(benchmark::State& state) { rawSetUvs(state, true); }
BENCHMARK(BM_LinkUpdateIntoGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSetUVsIntoGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkUpdateThroughTweakNode)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_FirstLinkUpdateThroughTweakNode)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawSetUVsWithHistory)->Unit(benchmark::kMillisecond);

// The least any link through the tweak node has to do, in plain arrays of the plane's size and as the
// host lays them out: read the proxy's points; write each one's offset from its untweaked place into the
// tweak array's packed numbers; and the node's work, every UV its input's plus its tweak, checked finite
// as the mesh checks UVs. No allocation, no graph, no calls: the figure the link is held against. With
// the tweaks as the host keeps them (`Number` double), and as floats, the least room a float pair takes.
template <typename Number>
void linkFloor(benchmark::State& state) {
  const std::size_t n = 501 * 501;
  std::vector<loom::mesh::Vec3f> points(n);
  std::vector<float> baseX(n), baseZ(n), inU(n), inV(n), outU(n), outV(n);
  std::vector<Number> tweaks(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    const float x = static_cast<float>(i % 501) / 50.0f - 5.0f, z = static_cast<float>(i / 501) / 50.0f - 5.0f;
    points[i] = {x, 0.0f, z};
    baseX[i] = x;
    baseZ[i] = z;
    inU[i] = (x + 5.0f) / 10.0f;
    inV[i] = (z + 5.0f) / 10.0f;
  }
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const float d = step++ % 2 == 0 ? 1.0f : -1.0f;
    for (loom::mesh::Vec3f& p : points) p.x += d;
    state.ResumeTiming();
    for (std::size_t i = 0; i < n; ++i) {
      tweaks[2 * i] = static_cast<Number>((points[i].x - baseX[i]) / 10.0f);
      tweaks[2 * i + 1] = static_cast<Number>((points[i].z - baseZ[i]) / 10.0f);
    }
    benchmark::ClobberMemory();
    bool finite = true;
    for (std::size_t k = 0; k < n; ++k) {
      outU[k] = inU[k] + static_cast<float>(tweaks[2 * k]);
      outV[k] = inV[k] + static_cast<float>(tweaks[2 * k + 1]);
      finite &= std::isfinite(outU[k]) & std::isfinite(outV[k]);
    }
    benchmark::DoNotOptimize(finite);
    benchmark::ClobberMemory();
  }
  state.counters["uvs"] = static_cast<double>(n);
}
void BM_LinkFloorInPlainArrays(benchmark::State& state) {
  linkFloor<decltype(loom::dg::PackedNumbers::values)::value_type>(state);
}
void BM_LinkFloorWithFloatTweaks(benchmark::State& state) { linkFloor<float>(state); }
BENCHMARK(BM_LinkFloorInPlainArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkFloorWithFloatTweaks)->Unit(benchmark::kMillisecond);

// Building the proxy of the plane (with history, as a primitive has it), undone between runs.
void BM_BuildProxy(benchmark::State& state) {
  freshPlane(true);
  run("select -r plane");
  for (auto _ : state) {
    run("addUVNodeMessageCmd");
    state.PauseTiming();
    run("undo");
    run("flushUndo");
    run("select -r plane");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildProxy)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DuplicateMesh(benchmark::State& state) {
  freshPlane(true);
  for (auto _ : state) {
    run("duplicate plane");
    state.PauseTiming();
    run("undo");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DuplicateMesh)->Unit(benchmark::kMillisecond)->Iterations(20);

// The host's duplicate shares the mesh's arrays until one side writes, so it costs next to nothing. A
// proxy is a mesh of new topology: the least it can cost is making a mesh of that size from its arrays.
void BM_CreateMeshFromArrays(benchmark::State& state) {
  freshPlane(true);
  MFnMesh plane(pathOf("plane"));
  MFloatPointArray points;
  MIntArray counts, connects;
  plane.getPoints(points);
  plane.getVertices(counts, connects);
  for (auto _ : state) {
    MFnMesh made;
    const MObject transform = made.create(static_cast<int>(points.length()), static_cast<int>(counts.length()), points,
                                          counts, connects);
    benchmark::DoNotOptimize(made.numEdges());
    state.PauseTiming();
    MDGModifier modifier;
    modifier.deleteNode(transform);
    modifier.doIt();
    run("flushUndo");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateMeshFromArrays)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
