// ktAutoUnwrap as a user runs it, on the comparison's organic meshes of 2k and 16k faces (many small
// shells, some with holes): the plug-in loaded into the host, the mesh imported from OBJ with its UV
// splits marked as seams, then "ktAutoUnwrap -ut normal" on the whole mesh. Each timed run is undone
// untimed, so every run starts from the same UVs. LOOM_PLUGIN_PATH, when set, names the plug-in's
// directory (to run this binary against another build's plug-in and libraries).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <maya/MDagPath.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "bench/common/plugin_session.h"
#include "cmd/host_state.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "dg/mesh_shape.h"
#include "dg/node.h"
#include "mesh/obj_io.h"
#include "mesh/uv_shells.h"
#include "organic_meshes.h"
#include "unwrap_session.h"
#include "plugin/plugin_manager.h"
#include "scenecmds/scene_commands.h"

namespace {

bool run(const std::string& text, bool undoable = false) {
  return static_cast<bool>(MGlobal::executeCommand(MString(text.c_str()), false, undoable));
}

// A new scene holding the named organic mesh (as compare_unwrap.sh writes it), its UV splits marked as seams and the whole mesh selected.
bool sceneWith(const std::string& name, std::string& why) {
  const struct {
    const char* name;
    organic::Base base;
    int side, levels;
  } kMeshes[] = {{"blob2k", organic::Base::Blob, 22, 1},
                 {"ring2k", organic::Base::Ring, 22, 1},
                 {"blob16k", organic::Base::Blob, 32, 2},
                 {"ring16k", organic::Base::Ring, 32, 2}};
  loom::mesh::Mesh mesh;
  for (const auto& m : kMeshes) {
    organic::IslandStats stats;
    if (name == m.name) mesh = organic::cutMesh(m.base, m.side, m.levels, 30.0, stats);
  }
  if (mesh.numFaces() == 0) return why = "no mesh " + name, false;
  // The process id in the name keeps two runs at once from importing each other's file.
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("auto_unwrap_bench_" + std::to_string(getpid()) + "_" + name + ".obj"))
                               .string();
  if (!loom::mesh::writeObj(file, loom::mesh::fromMesh(mesh), why)) return false;
  loom::scenecmds::newScene();
  const bool imported = run("file -import -type \"OBJ\" \"" + file + "\"");
  std::filesystem::remove(file);
  MStringArray meshes;
  MGlobal::executeCommand("ls -type mesh", meshes);
  if (!imported || meshes.length() != 1) return why = "could not import " + name, false;
  MSelectionList list;
  list.add(meshes[0]);
  MDagPath shape;
  list.getDagPath(0, shape);

  if (!unwrap_session::markUvSplitsAsSeams(shape)) return why = "could not mark the seams", false;
  MSelectionList whole;
  whole.add(shape);
  MGlobal::setActiveSelectionList(whole);
  return true;
}

// One session for every benchmark of this binary: the plug-in is loaded once.
bool sessionStarted() {
  static const bool loaded = loom::bench::startBatchSession();
  return loaded;
}

void BM_AutoUnwrap(benchmark::State& state, const std::string& name) {
  const bool loaded = sessionStarted();
  std::string why;
  if (!loaded) return state.SkipWithError("could not load the plug-in");
  if (!sceneWith(name, why)) return state.SkipWithError(why.c_str());
  for (auto _ : state) {
    if (!run("ktAutoUnwrap -ut normal", true)) return state.SkipWithError("ktAutoUnwrap failed");
    state.PauseTiming();
    const bool undone = run("undo");
    state.ResumeTiming();
    if (!undone) return state.SkipWithError("undo failed");
  }
}

// The chain's first unfold alone, once per shell of the mesh as a user's command, as ktAutoUnwrap runs it
// on each shell: the shell's UVs selected, the unfold run, and the history it left deleted (untimed) as
// the chain's next commands delete it. The time of the unfolds alone is reported; divided by the
// "shells" counter it is the cost of one call. Each run is undone untimed.
void BM_UnfoldEachShell(benchmark::State& state, const std::string& name) {
  const bool loaded = sessionStarted();
  std::string why;
  if (!loaded) return state.SkipWithError("could not load the plug-in");
  if (!sceneWith(name, why)) return state.SkipWithError(why.c_str());
  MSelectionList active;
  MGlobal::getActiveSelectionList(active);
  MDagPath shape;
  active.getDagPath(0, shape);
  const std::shared_ptr<const loom::mesh::Mesh> mesh = loom::dg::shapeOutputMesh(*loom::dg::nodeOf(shape.node()));
  const loom::mesh::UvShells shells = loom::mesh::uvShells(*mesh, mesh->findUvSet(""));
  std::vector<MSelectionList> shellUvs(static_cast<std::size_t>(shells.count));
  {
    std::vector<std::vector<int>> ids(shellUvs.size());
    for (std::size_t uv = 0; uv < shells.shellOfUv.size(); ++uv)
      if (shells.shellOfUv[uv] >= 0) ids[static_cast<std::size_t>(shells.shellOfUv[uv])].push_back(static_cast<int>(uv));
    for (std::size_t s = 0; s < ids.size(); ++s) {
      MFnSingleIndexedComponent uvs;
      MObject component = uvs.create(MFn::kMeshMapComponent);
      for (int id : ids[s]) uvs.addElement(id);
      shellUvs[s].add(shape, component);
    }
  }
  for (auto _ : state) {
    double seconds = 0.0;
    for (const MSelectionList& uvs : shellUvs) {
      MGlobal::setActiveSelectionList(uvs);
      const auto start = std::chrono::steady_clock::now();
      const bool unfolded = run("unfold -i 1250 -ss 0.001 -gb 0.1 -gmb 0.5 -pub 0 -ps  0 -us off", true);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!unfolded || !run("DeleteHistory", true)) return state.SkipWithError("unfold failed");
    }
    state.SetIterationTime(seconds);
    for (std::size_t k = 0; k < 2 * shellUvs.size(); ++k)
      if (!run("undo")) return state.SkipWithError("undo failed");
  }
  state.counters["shells"] = static_cast<double>(shellUvs.size());
}

BENCHMARK_CAPTURE(BM_AutoUnwrap, blob2k, std::string("blob2k"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutoUnwrap, ring2k, std::string("ring2k"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutoUnwrap, blob16k, std::string("blob16k"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutoUnwrap, ring16k, std::string("ring16k"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnfoldEachShell, blob2k, std::string("blob2k"))->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_UnfoldEachShell, ring2k, std::string("ring2k"))->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
