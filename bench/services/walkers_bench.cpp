// The shared mesh services a stroke or an unwrap calls many times, on a grid of a million quads with a
// separate quad beside it: the resolution of a (mirrored) hit, the vertex island and the face fill. Each is
// measured beside the way it used to work (every face searched; neighbour lists and tables sized by the
// whole mesh on every call), kept here as the reference, and beside one whole-mesh point write, the unit
// of a stroke step's budget.

#include <benchmark/benchmark.h>

#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVector.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItMeshVertex.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

#include "cmd/host_state.h"
#include "core/polyHelper.h"
#include "core/polygonSelect.h"
#include "dg/scene.h"

namespace {

constexpr int kSide = 1000;  // quads per side: a million faces, then one separate quad

struct Scene {
  MDagPath mesh;
  int separateVertex = 0;  // the first vertex of the separate quad
  int separateFace = 0;
};

Scene& scene() {
  static Scene s = [] {
    Scene made;
    loom::resetHostState();
    loom::dg::resetScene();
    MFloatPointArray points;
    for (int j = 0; j <= kSide; ++j)
      for (int i = 0; i <= kSide; ++i)
        points.append(MFloatPoint(static_cast<float>(i - kSide / 2), 0.0f, static_cast<float>(j)));
    made.separateVertex = static_cast<int>(points.length());
    for (const auto& corner : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{1, 0}})
      points.append(MFloatPoint(static_cast<float>(corner.first), 5.0f, static_cast<float>(corner.second)));
    MIntArray counts, connects;
    const auto v = [](int i, int j) { return j * (kSide + 1) + i; };
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        counts.append(4);
        for (int c : {v(i, j), v(i, j + 1), v(i + 1, j + 1), v(i + 1, j)}) connects.append(c);
      }
    made.separateFace = static_cast<int>(counts.length());
    counts.append(4);
    for (int k = 0; k < 4; ++k) connects.append(made.separateVertex + k);
    MFnMesh fn;
    const MObject transform = fn.create(static_cast<int>(points.length()), static_cast<int>(counts.length()), points,
                                        counts, connects);
    made.mesh = MDagPath::getAPathTo(transform);
    made.mesh.extendToShape();
    intersectAccelParams = MFnMesh::autoUniformGridParams();
    return made;
  }();
  return s;
}

// A hit on the mirror plane's line of vertices, where a mirrored stroke step's hit lands.
rayIntersectionData centreLineHit() {
  rayIntersectionData hit;
  hit.meshPath = scene().mesh;
  hit.componentType = 1;
  hit.hitPoint = MPoint(0.0, 0.0, 500.3);
  return hit;
}

// --- As they used to work ---------------------------------------------------------------------------------

MIntArray islandFromEveryNeighbourList(int start, const MDagPath& mesh) {
  std::vector<MIntArray> neighbours(static_cast<std::size_t>(MFnMesh(mesh).numVertices()));
  for (MItMeshVertex it(mesh); !it.isDone(); it.next())
    it.getConnectedVertices(neighbours[static_cast<std::size_t>(it.index())]);
  std::vector<unsigned char> marked(neighbours.size(), 0);
  MIntArray island;
  std::vector<std::pair<int, unsigned int>> stack{{start, 0u}};
  marked[static_cast<std::size_t>(start)] = 1;
  island.append(start);
  while (!stack.empty()) {
    auto& [v, next] = stack.back();
    const MIntArray& around = neighbours[static_cast<std::size_t>(v)];
    if (next >= around.length()) {
      stack.pop_back();
      continue;
    }
    const int n = around[next++];
    if (marked[static_cast<std::size_t>(n)]) continue;
    marked[static_cast<std::size_t>(n)] = 1;
    island.append(n);
    stack.emplace_back(n, 0u);
  }
  return island;
}

MSelectionList fillWithWholeMeshTables(int start, const MDagPath& mesh) {
  const MFnMesh fn(mesh);
  std::vector<unsigned char> border(static_cast<std::size_t>(fn.numEdges()), 0);
  std::vector<unsigned char> visited(static_cast<std::size_t>(fn.numEdges()), 0);
  std::vector<unsigned char> inRegion(static_cast<std::size_t>(fn.numPolygons()), 0);
  MItMeshEdge edges(mesh);
  MItMeshPolygon faces(mesh);
  int previous = 0;
  const auto faceEdges = [&](int f) {
    MIntArray ids;
    if (faces.setIndex(f, previous)) faces.getEdges(ids);
    return ids;
  };
  MIntArray region;
  region.append(start);
  inRegion[static_cast<std::size_t>(start)] = 1;
  std::vector<int> stack;
  const MIntArray first = faceEdges(start);
  for (unsigned int k = 0; k < first.length(); ++k) stack.push_back(first[k]);
  while (!stack.empty()) {
    const int e = stack.back();
    stack.pop_back();
    if (visited[static_cast<std::size_t>(e)]) continue;
    visited[static_cast<std::size_t>(e)] = 1;
    if (border[static_cast<std::size_t>(e)]) continue;
    MIntArray around;
    if (edges.setIndex(e, previous)) edges.getConnectedFaces(around);
    for (unsigned int k = 0; k < around.length(); ++k) {
      if (!inRegion[static_cast<std::size_t>(around[k])]) {
        region.append(around[k]);
        inRegion[static_cast<std::size_t>(around[k])] = 1;
      }
      const MIntArray next = faceEdges(around[k]);
      for (unsigned int j = 0; j < next.length(); ++j)
        if (!visited[static_cast<std::size_t>(next[j])]) stack.push_back(next[j]);
    }
  }
  MFnSingleIndexedComponent component;
  MObject object = component.create(MFn::kMeshPolygonComponent);
  component.addElements(region);
  MSelectionList list;
  list.add(mesh, object, false);
  return list;
}

// --- Hit resolution -------------------------------------------------------------------------------------

void BM_ResolveHit(benchmark::State& state) {
  rayIntersectionData hit = centreLineHit();
  polyHelper::resolveHitComponent(hit);  // the accelerator is built once, as the stroke's first pick does
  for (auto _ : state) {
    hit = centreLineHit();
    polyHelper::resolveHitComponent(hit);
    benchmark::DoNotOptimize(hit.componentIndex);
  }
}
BENCHMARK(BM_ResolveHit)->Unit(benchmark::kMicrosecond);

// The closest-point search the resolution made before: every face of the mesh.
void BM_ResolveHitEveryFace(benchmark::State& state) {
  const MFnMesh mesh(scene().mesh);
  const MPoint point = centreLineHit().hitPoint;
  for (auto _ : state) {
    MPoint closest;
    int face = -1;
    mesh.getClosestPoint(point, closest, MSpace::kWorld, &face);
    benchmark::DoNotOptimize(face);
  }
}
BENCHMARK(BM_ResolveHitEveryFace)->Unit(benchmark::kMicrosecond);

// A mirrored stroke step's picking on the moved mesh: all points written, the cursor's pick cast through
// the accelerator (which refits it to the moved points), then the mirrored hit resolved. Beside it the
// same step with the mirrored hit resolved by searching every face, and the point write alone.
void strokeStepPicking(benchmark::State& state, bool everyFace) {
  MFnMesh mesh(scene().mesh);
  MPointArray points;
  mesh.getPoints(points, MSpace::kWorld);
  const MFloatPoint source(0.3f, 10.0f, 500.3f);
  const MFloatVector down(0.0f, -1.0f, 0.0f);
  for (auto _ : state) {
    points[0].y += 1e-6;
    mesh.setPoints(points, MSpace::kWorld);
    MFloatPoint hitPoint;
    int face = -1;
    mesh.closestIntersection(source, down, nullptr, nullptr, false, MSpace::kWorld, 1000.0f, false,
                             &intersectAccelParams, hitPoint, nullptr, &face, nullptr, nullptr, nullptr);
    rayIntersectionData mirrored = centreLineHit();
    mirrored.hitPoint = MPoint(-hitPoint.x, hitPoint.y, hitPoint.z);
    if (everyFace) {
      MPoint closest;
      mesh.getClosestPoint(mirrored.hitPoint, closest, MSpace::kWorld, &face);
    } else {
      polyHelper::resolveHitComponent(mirrored);
    }
    benchmark::DoNotOptimize(face);
    benchmark::DoNotOptimize(mirrored.componentIndex);
  }
}

void BM_StrokeStepPicking(benchmark::State& state) { strokeStepPicking(state, false); }
BENCHMARK(BM_StrokeStepPicking)->Unit(benchmark::kMillisecond);

void BM_StrokeStepPickingMirrorEveryFace(benchmark::State& state) { strokeStepPicking(state, true); }
BENCHMARK(BM_StrokeStepPickingMirrorEveryFace)->Unit(benchmark::kMillisecond);

void BM_PointWrite(benchmark::State& state) {
  MFnMesh mesh(scene().mesh);
  MPointArray points;
  mesh.getPoints(points, MSpace::kWorld);
  for (auto _ : state) {
    points[0].y += 1e-6;
    mesh.setPoints(points, MSpace::kWorld);
  }
}
BENCHMARK(BM_PointWrite)->Unit(benchmark::kMillisecond);

// --- Vertex island --------------------------------------------------------------------------------------

void BM_VertexIslandOfFour(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(polyHelper::getVertexIsland(scene().separateVertex, scene().mesh));
}
BENCHMARK(BM_VertexIslandOfFour)->Unit(benchmark::kMicrosecond);

void BM_VertexIslandOfFourFromEveryNeighbourList(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(islandFromEveryNeighbourList(scene().separateVertex, scene().mesh));
}
BENCHMARK(BM_VertexIslandOfFourFromEveryNeighbourList)->Unit(benchmark::kMillisecond);

void BM_VertexIslandOfTheGrid(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(polyHelper::getVertexIsland(0, scene().mesh));
}
BENCHMARK(BM_VertexIslandOfTheGrid)->Unit(benchmark::kMillisecond);

void BM_VertexIslandOfTheGridFromEveryNeighbourList(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(islandFromEveryNeighbourList(0, scene().mesh));
}
BENCHMARK(BM_VertexIslandOfTheGridFromEveryNeighbourList)->Unit(benchmark::kMillisecond);

// --- Face fill (the unwrap fills once per UV shell) -----------------------------------------------------

void BM_FillOneFaceShell(benchmark::State& state) {
  const MSelectionList noSeams;
  for (auto _ : state) benchmark::DoNotOptimize(polyHelper::fillFaces(scene().separateFace, scene().mesh, noSeams));
}
BENCHMARK(BM_FillOneFaceShell)->Unit(benchmark::kMicrosecond);

void BM_FillOneFaceShellWithWholeMeshTables(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fillWithWholeMeshTables(scene().separateFace, scene().mesh));
}
BENCHMARK(BM_FillOneFaceShellWithWholeMeshTables)->Unit(benchmark::kMicrosecond);

void BM_FillTheGrid(benchmark::State& state) {
  const MSelectionList noSeams;
  for (auto _ : state) benchmark::DoNotOptimize(polyHelper::fillFaces(0, scene().mesh, noSeams));
}
BENCHMARK(BM_FillTheGrid)->Unit(benchmark::kMillisecond);

void BM_FillTheGridWithWholeMeshTables(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fillWithWholeMeshTables(0, scene().mesh));
}
BENCHMARK(BM_FillTheGridWithWholeMeshTables)->Unit(benchmark::kMillisecond);

}  // namespace
