// The UV marking display node on a sphere of a million triangles with a thousand seams, a hundred anchors
// and a thousand stored edges: one Viewport 2.0 preparation (every frame reads the marks again), beside
// the same marks gathered after reading every point of the mesh, as a gathering that reads the whole mesh
// would do it.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cmath>

#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMesh.h>
#include <maya/MFrameContext.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>

#include "bench/common/million_triangle_sphere.h"
#include "bench/common/tool_view.h"
#include "cmd/host_state.h"
#include "dg/scene.h"
#include "uvtools/UVLocatorDrawOverride.h"
#include "uvtools/uvMarkingSetup.h"
#include "uvtools/uvSelectLocator.h"

namespace {

struct Scene {
  MDagPath sphere;
  MDagPath locator;
  MIntArray seams, anchors, storedEdges;
};

void setIds(const MDagPath& shape, const char* attribute, const MIntArray& ids) {
  MFnIntArrayData data;
  MObject value = data.create(ids);
  MFnDependencyNode(shape.node()).findPlug(attribute, true).setValue(value);
}

Scene& scene() {
  static Scene s = [] {
    Scene made;
    loom::resetHostState();
    loom::dg::resetScene();
    loom::bench::registerLocator<uvSelectLocator>("uvSelectionLocator");
    made.sphere = loom::bench::makeMillionTriangleSphere();
    uvMarkingSetup::addMarkingAttributes(made.sphere, markingAttributePresence{});
    uvMarkingSetup::createSelectLocator(made.sphere);
    MSelectionList list;
    list.add("ktUVSelectLocator");
    list.getDagPath(0, made.locator);
    made.locator.extendToShape();
    const int edges = MFnMesh(made.sphere).numEdges();
    for (int i = 0; i < 1000; ++i) {
      made.seams.append(static_cast<int>((static_cast<long long>(i) * 2003) % edges));
      made.storedEdges.append(static_cast<int>((static_cast<long long>(i) * 1999 + 7) % edges));
    }
    for (int i = 0; i < 100; ++i) made.anchors.append(1 + i * 4999);
    setIds(made.sphere, "ktUvMarkedEdgeArray", made.seams);
    setIds(made.sphere, "ktUvAncorPointArray", made.anchors);
    setIds(made.sphere, "ktEdgeSelectionArray", made.storedEdges);
    return made;
  }();
  return s;
}

// One Viewport 2.0 preparation: the node's inputs read and the marks gathered at their world positions.
void BM_PrepareForDraw(benchmark::State& state) {
  Scene& s = scene();
  MHWRender::MPxDrawOverride* override = UVLocatorDrawOverride::creator(s.locator.node());
  MHWRender::MFrameContext frame;
  MUserData* data = override->prepareForDraw(s.locator, MDagPath(), frame, nullptr);
  for (auto _ : state) data = override->prepareForDraw(s.locator, MDagPath(), frame, data);
  const auto* marks = dynamic_cast<UVLocatorData*>(data);
  state.counters["seamPoints"] = marks ? marks->marks.seamLines.length() : 0;
  delete data;
  delete override;
}
BENCHMARK(BM_PrepareForDraw)->Unit(benchmark::kMicrosecond);

// The same marks gathered after reading every point of the mesh in object space first.
void BM_GatherAfterReadingAllPoints(benchmark::State& state) {
  Scene& s = scene();
  const MFnMesh mesh(s.sphere);
  const MMatrix world = s.sphere.inclusiveMatrix();
  for (auto _ : state) {
    MFloatPointArray points;
    mesh.getPoints(points, MSpace::kObject);
    MPointArray seamLines, anchorPoints, storedLines;
    for (const MIntArray* edges : {&s.seams, &s.storedEdges}) {
      MPointArray& out = edges == &s.seams ? seamLines : storedLines;
      for (unsigned int i = 0; i < edges->length(); ++i) {
        int2 ends;
        mesh.getEdgeVertices((*edges)[i], ends);
        out.append(MPoint(points[static_cast<unsigned int>(ends[0])]) * world);
        out.append(MPoint(points[static_cast<unsigned int>(ends[1])]) * world);
      }
    }
    for (unsigned int i = 0; i < s.anchors.length(); ++i)
      anchorPoints.append(MPoint(points[static_cast<unsigned int>(s.anchors[i])]) * world);
    benchmark::DoNotOptimize(seamLines.length() + anchorPoints.length() + storedLines.length());
  }
}
BENCHMARK(BM_GatherAfterReadingAllPoints)->Unit(benchmark::kMicrosecond);

}  // namespace
