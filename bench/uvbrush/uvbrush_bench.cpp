// The tweak UV brush's relax step beside the host work it stands on, in one run, on the UV proxy of a
// 141 x 141 plane (one shell of 20,164 UVs), with the plug-in loaded into an interactive host:
// - one relax step: a Shift drag event of a stroke (the re-pick, the gather of about 150 UVs within the
//   default UV brush radius, the host's unfold of them on the scratch copy with the rest of the shell
//   held, the easing, the scratch copy's UVs and the proxy's points written whole, the live link writing
//   the plane's UVs whole);
// - the host's unfold, with the same command text, of the whole shell alone on the scratch copy, and of
//   the UVs within the brush radius alone, the rest of the shell held (the unfold's share of a step);
// - the whole-mesh writes a step ends with: the proxy's points set (the live link then writes the plane's
//   UVs) and the scratch copy's UVs set.
// Run interleaved and repeated:
//   uvbrush_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MFnCamera.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

#include "bench/common/plugin_session.h"
#include "core/app_state.h"
#include "core/toolSettings.h"
#include "scenecmds/scene_commands.h"
#include "uvtools/uvLinkRegistry.h"
#include "view/idle.h"
#include "view/views.h"

namespace {

const char* const kUnfold = "unfold -i 1250 -ss 0.001 -gb 0 -gmb 0.5 -pub 0 -ps  0 -us off";

void run(const std::string& text) { MGlobal::executeCommand(MString(text.c_str()), false, false); }

struct Scene {
  MDagPath proxy;
  MDagPath scratch;
  short x = 0, y = 0;  // the pixel of the shell's centre
};

// The plane, its proxy seen from straight above, and the tweak brush made current on it.
Scene& scene() {
  static Scene* s = [] {
    auto* made = new Scene();
    loom::bench::freshHost();
    loom::view::resetViews();
    loom::view::resetHostClock();
    loom::setApplicationState(loom::ApplicationState::Interactive);
    loom::bench::loadPlugin();
    run("loomView -e -size 200 200");
    loom::scenecmds::newScene();
    run("polyPlane -n plane -w 10 -h 10 -sx 141 -sy 141");
    run("select -r plane; addUVNodeMessageCmd; select -cl");
    uvLinkRecord& record = *uvLinkRegistry::records().back();
    record.proxy(made->proxy);
    record.scratchCopy(made->scratch);
    // The shell's centre from straight above, the whole shell in view.
    MDagPath camera;
    M3dView::active3dView().getCamera(camera);
    MFnCamera fn(camera);
    fn.set(MPoint(5.0, -10004.0 + 50.0, 5.0), MVector(0, -1, 0), MVector(0, 0, -1), 0.8, 1.0);
    fn.setIsOrtho(true);
    fn.setOrthoWidth(12.0);
    M3dView::active3dView().worldToView(MPoint(5.0, -10004.0, 5.0), made->x, made->y);
    MDagPath transform = made->proxy;
    transform.pop();
    run("doMenuComponentSelection(\"" + std::string(transform.partialPathName().asChar()) + "\", \"vertex\")");
    MString context;
    MGlobal::executeCommand("tweakUvBrushContext", context, false, false);
    run("setToolTo " + std::string(context.asChar()));
    run("select -cl");
    toolSettings.brushRadius = 0.5;
    return made;
  }();
  return *s;
}

void mouse(const char* action, short x, short y) {
  run(std::string("loomMouse -") + action + " " + std::to_string(x) + " " + std::to_string(y) + " -shift");
}

// One Shift drag event per iteration, to and fro about the shell's centre, within one stroke.
void BM_RelaxStep(benchmark::State& state) {
  Scene& s = scene();
  mouse("press", s.x, s.y);
  // The stroke's first step also builds the proxy's ray accelerator for its pick: it is left out.
  mouse("drag", static_cast<short>(s.x - 4), s.y);
  int step = 0;
  for (auto _ : state) {
    const short dx = static_cast<short>(step++ % 2 == 0 ? 4 : -4);
    mouse("drag", static_cast<short>(s.x + dx), s.y);
  }
  mouse("release", s.x, s.y);
  run("undo");  // every repetition starts from the plane's own UVs
  state.counters["uvs"] = MFnMesh(s.proxy).numVertices();
}
BENCHMARK(BM_RelaxStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The host's unfold of the given UVs of the scratch copy, as the brush runs it; every repetition starts
// from the same UVs.
void timeHostUnfold(benchmark::State& state, const MIntArray& ids) {
  Scene& s = scene();
  MFnMesh scratch(s.scratch);
  MFloatArray u, v;
  const MString set = scratch.currentUVSetName();
  scratch.getUVs(u, v, &set);
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(MFn::kMeshMapComponent);
  MIntArray elements(ids);
  fn.addElements(elements);
  MSelectionList selected;
  selected.add(s.scratch, component);
  for (auto _ : state) {
    state.PauseTiming();
    scratch.setUVs(u, v, &set);
    MGlobal::setActiveSelectionList(selected, MGlobal::kReplaceList);
    state.ResumeTiming();
    MGlobal::executeCommand(kUnfold, false, false);
  }
  scratch.setUVs(u, v, &set);
  run("select -cl");
  state.counters["uvs"] = static_cast<double>(ids.length());
}

// The host's unfold of the whole shell on the scratch copy.
void BM_HostUnfoldOfTheShell(benchmark::State& state) {
  MIntArray all;
  for (int i = 0; i < MFnMesh(scene().scratch).numUVs(); ++i) all.append(i);
  timeHostUnfold(state, all);
}
BENCHMARK(BM_HostUnfoldOfTheShell)->Unit(benchmark::kMillisecond);

// The same unfold on the UVs a relax step selects (those within the brush radius of the shell's centre),
// the rest of the shell held: the unfold's share of a relax step.
void BM_HostUnfoldOfTheBrushRegion(benchmark::State& state) {
  MFnMesh scratch(scene().scratch);
  MFloatArray u, v;
  const MString set = scratch.currentUVSetName();
  scratch.getUVs(u, v, &set);
  MIntArray region;
  for (unsigned int i = 0; i < u.length(); ++i) {
    const double du = static_cast<double>(u[i] - 0.5f) * 10.0;
    const double dv = static_cast<double>(v[i] - 0.5f) * 10.0;
    if (du * du + dv * dv <= toolSettings.brushRadius * toolSettings.brushRadius) region.append(static_cast<int>(i));
  }
  timeHostUnfold(state, region);
}
BENCHMARK(BM_HostUnfoldOfTheBrushRegion)->Unit(benchmark::kMillisecond);

// The proxy's points written whole, which makes the live link write the plane's UVs whole.
void BM_ProxyWriteWithLiveLink(benchmark::State& state) {
  Scene& s = scene();
  MFnMesh proxy(s.proxy);
  MPointArray points[2];
  proxy.getPoints(points[0], MSpace::kWorld);
  points[1] = points[0];
  for (unsigned int i = 0; i < points[1].length(); ++i) points[1][i].x += 0.01;
  int step = 0;
  for (auto _ : state) proxy.setPoints(points[step++ % 2], MSpace::kWorld);
  proxy.setPoints(points[0], MSpace::kWorld);
}
BENCHMARK(BM_ProxyWriteWithLiveLink)->Unit(benchmark::kMillisecond);

// The scratch copy's UVs written whole, as each step's sync does.
void BM_ScratchUvWrite(benchmark::State& state) {
  Scene& s = scene();
  MFnMesh scratch(s.scratch);
  MFloatArray u, v;
  const MString set = scratch.currentUVSetName();
  scratch.getUVs(u, v, &set);
  for (auto _ : state) scratch.setUVs(u, v, &set);
}
BENCHMARK(BM_ScratchUvWrite)->Unit(benchmark::kMillisecond);

}  // namespace
