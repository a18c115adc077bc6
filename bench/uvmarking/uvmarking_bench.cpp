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

#include "cmd/host_state.h"
#include "dg/node_type.h"
#include "dg/scene.h"
#include "uvtools/UVLocatorDrawOverride.h"
#include "uvtools/uvMarkingSetup.h"
#include "uvtools/uvSelectLocator.h"

namespace {

constexpr int kSegments = 1000;
constexpr int kRings = 501;  // 2 x 1000 x 499 quad triangles + 2 x 1000 cap triangles = 1,000,000

struct Scene {
  MDagPath sphere;
  MDagPath locator;
  MIntArray seams, anchors, storedEdges;
};

MDagPath makeSphere() {
  const double pi = 3.14159265358979323846;
  MFloatPointArray points;
  points.append(MFloatPoint(0.0f, -5.0f, 0.0f));
  for (int r = 1; r < kRings; ++r) {
    const double polar = pi * r / kRings - pi / 2.0;
    for (int s = 0; s < kSegments; ++s) {
      const double azimuth = 2.0 * pi * s / kSegments;
      points.append(MFloatPoint(static_cast<float>(5.0 * std::cos(polar) * std::sin(azimuth)),
                                static_cast<float>(5.0 * std::sin(polar)),
                                static_cast<float>(5.0 * std::cos(polar) * std::cos(azimuth))));
    }
  }
  points.append(MFloatPoint(0.0f, 5.0f, 0.0f));
  const int north = static_cast<int>(points.length()) - 1;
  const auto v = [](int ring, int s) { return 1 + (ring - 1) * kSegments + (s % kSegments); };
  MIntArray counts, connects;
  const auto face = [&](std::initializer_list<int> corners) {
    counts.append(static_cast<int>(corners.size()));
    for (int c : corners) connects.append(c);
  };
  for (int s = 0; s < kSegments; ++s) face({0, v(1, s + 1), v(1, s)});
  for (int r = 1; r + 1 < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) face({v(r, s), v(r, s + 1), v(r + 1, s + 1), v(r + 1, s)});
  for (int s = 0; s < kSegments; ++s) face({v(kRings - 1, s), v(kRings - 1, s + 1), north});
  MFnMesh fn;
  const MObject transform = fn.create(static_cast<int>(points.length()), static_cast<int>(counts.length()), points,
                                      counts, connects);
  MDagPath path = MDagPath::getAPathTo(transform);
  path.extendToShape();
  return path;
}

void setIds(const MDagPath& shape, const char* attribute, const MIntArray& ids) {
  MFnIntArrayData data;
  MFnDependencyNode(shape.node()).findPlug(attribute, true).setValue(data.create(ids));
}

Scene& scene() {
  static Scene s = [] {
    Scene made;
    loom::resetHostState();
    loom::dg::resetScene();
    loom::dg::registerNodeType("uvSelectionLocator", uvSelectLocator::id, uvSelectLocator::creator,
                               uvSelectLocator::initialize, MPxNode::kLocatorNode,
                               &uvSelectLocator::drawDbClassification);
    made.sphere = makeSphere();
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
