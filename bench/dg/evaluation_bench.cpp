// The graph's costs that a plug-in feels: pulling a mesh through history that changes nothing (which must
// copy no mesh), and dispatching a dirty-plug callback (a hover tool's refresh path; target under 1 us).
#include <benchmark/benchmark.h>

#include <maya/MDGModifier.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlug.h>

#include "dg/callbacks.h"
#include "dg/data.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"

namespace {

// An n x n grid of quads.
std::shared_ptr<loom::mesh::Mesh> grid(int n) {
  std::vector<loom::mesh::Vec3f> points;
  std::vector<int> counts, connects;
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) points.push_back({static_cast<float>(x), static_cast<float>(y), 0.0f});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int v = y * (n + 1) + x;
      counts.push_back(4);
      connects.insert(connects.end(), {v, v + 1, v + n + 2, v + n + 1});
    }
  auto mesh = std::make_shared<loom::mesh::Mesh>();
  std::string error;
  loom::mesh::Mesh::build(points, counts, connects, *mesh, error);
  return mesh;
}

MPlug plugOf(const MObject& node, const char* name) { return MFnDependencyNode(node).findPlug(name); }

// source shape -> polyTweak -> polyTweakUV -> polyTweak -> shown shape; the tweak nodes hold no offsets.
struct Chain {
  MObject source, shape, firstTweak;

  explicit Chain(int size) {
    loom::dg::resetScene();
    source = MFnDagNode(MFnDagNode().create("mesh")).child(0);
    loom::dg::setShapeGeometry(*loom::dg::nodeOf(source), grid(size));
    shape = MFnDagNode(MFnDagNode().create("mesh")).child(0);
    MDGModifier modifier;
    MPlug upstream = plugOf(source, "outMesh");
    for (const char* type : {"polyTweak", "polyTweakUV", "polyTweak"}) {
      MObject node = modifier.createNode(type);
      if (firstTweak.isNull()) firstTweak = node;
      modifier.connect(upstream, plugOf(node, "inputPolymesh"));
      upstream = plugOf(node, "output");
    }
    modifier.connect(upstream, plugOf(shape, "inMesh"));
    modifier.doIt();
  }
};

void BM_PullMeshThroughUnchangingHistory(benchmark::State& state) {
  Chain chain(static_cast<int>(state.range(0)));
  MPlug input = plugOf(chain.firstTweak, "tweak").elementByLogicalIndex(0).child(0);
  const std::uint64_t copiesBefore = loom::dg::meshCopyCount();
  for (auto _ : state) {
    // Dirty the whole chain (an offset of zero changes nothing), then pull the shown shape's mesh.
    input.setValue(0.0f);
    benchmark::DoNotOptimize(loom::dg::shapeOutputMesh(*loom::dg::nodeOf(chain.shape)));
  }
  state.counters["meshCopies"] = static_cast<double>(loom::dg::meshCopyCount() - copiesBefore);
  state.counters["vertices"] = static_cast<double>((state.range(0) + 1) * (state.range(0) + 1));
  loom::dg::resetScene();
}
BENCHMARK(BM_PullMeshThroughUnchangingHistory)->Arg(10)->Arg(300);

// The same chain with one real offset, for comparison: the first tweak copies the mesh once per pull.
void BM_PullMeshThroughMovingHistory(benchmark::State& state) {
  Chain chain(static_cast<int>(state.range(0)));
  MPlug input = plugOf(chain.firstTweak, "tweak").elementByLogicalIndex(0).child(0);
  const std::uint64_t copiesBefore = loom::dg::meshCopyCount();
  float offset = 0.0f;
  for (auto _ : state) {
    input.setValue(offset += 1.0f);
    benchmark::DoNotOptimize(loom::dg::shapeOutputMesh(*loom::dg::nodeOf(chain.shape)));
  }
  state.counters["copiesPerPull"] =
      static_cast<double>(loom::dg::meshCopyCount() - copiesBefore) / static_cast<double>(state.iterations());
  loom::dg::resetScene();
}
BENCHMARK(BM_PullMeshThroughMovingHistory)->Arg(10)->Arg(300);

void countPlug(MObject&, MPlug&, void* count) { ++*static_cast<std::uint64_t*>(count); }

// One dirty-plug callback dispatch: a plug with nothing downstream, written once per iteration.
void BM_DirtyPlugCallbackDispatch(benchmark::State& state) {
  loom::dg::resetScene();
  loom::dg::removeAllCallbacks();
  MObject node = MFnDependencyNode().create("polyTweak");
  std::uint64_t calls = 0;
  if (state.range(0)) MNodeMessage::addNodeDirtyPlugCallback(node, countPlug, &calls);
  // caching affects nothing else: one dispatch per write.
  MPlug caching = plugOf(node, "caching");
  bool value = false;
  for (auto _ : state) caching.setValue(value = !value);
  state.counters["callbacksPerWrite"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
  loom::dg::removeAllCallbacks();
  loom::dg::resetScene();
}
BENCHMARK(BM_DirtyPlugCallbackDispatch)->Arg(0)->Arg(1);

// The dispatch alone, without the write around it.
void BM_DirtyPlugCallbackFireOnly(benchmark::State& state) {
  loom::dg::resetScene();
  loom::dg::removeAllCallbacks();
  MObject node = MFnDependencyNode().create("polyTweak");
  std::uint64_t calls = 0;
  MNodeMessage::addNodeDirtyPlugCallback(node, countPlug, &calls);
  loom::dg::Node& n = *loom::dg::nodeOf(node);
  const loom::dg::PlugPath path = plugOf(node, "caching").loomPath();
  for (auto _ : state) loom::dg::fireDirty(n, path);
  state.counters["calls"] = static_cast<double>(calls);
  loom::dg::removeAllCallbacks();
  loom::dg::resetScene();
}
BENCHMARK(BM_DirtyPlugCallbackFireOnly);

}  // namespace
