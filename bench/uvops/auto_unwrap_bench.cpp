// ktAutoUnwrap as a user runs it, on the comparison's organic meshes of 2k and 16k faces (many small
// shells, some with holes): the plug-in loaded into the host, the mesh imported from OBJ with its UV
// splits marked as seams, then "ktAutoUnwrap -ut normal" on the whole mesh. Each timed run is undone
// untimed, so every run starts from the same UVs. LOOM_PLUGIN_PATH, when set, names the plug-in's
// directory (to run this binary against another build's plug-in and libraries).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
  const std::string file = (std::filesystem::temp_directory_path() / ("auto_unwrap_bench_" + name + ".obj")).string();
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

void BM_AutoUnwrap(benchmark::State& state, const std::string& name) {
  static const bool loaded = loom::bench::startBatchSession();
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

BENCHMARK_CAPTURE(BM_AutoUnwrap, blob2k, std::string("blob2k"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutoUnwrap, ring2k, std::string("ring2k"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutoUnwrap, blob16k, std::string("blob16k"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutoUnwrap, ring16k, std::string("ring16k"))->Unit(benchmark::kMillisecond);

}  // namespace
