// The scene-file reader on any file: opening it either loads a scene whose meshes are valid and which
// saves to a file that opens again to the same scene, or fails with an error and leaves the scene that was
// open as it was.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz_host.h"
#include "scenecmds/scene_files.h"

namespace {

std::string scratch(const char* name) { return "/tmp/loom_scene_fuzzer_" + std::to_string(getpid()) + "_" + name; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhost::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzhost::fresh();
  fuzzhost::run("polyCube -n before", false);
  const std::string before = fuzzhost::sceneState();
  const std::string path = scratch("in.ma");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string error;
  if (!loom::scenecmds::openScene(path, error)) {
    if (fuzzhost::sceneState() != before) fuzzhost::fail("a file that failed to open changed the scene: " + error);
    std::remove(path.c_str());
    return 0;
  }
  fuzzhost::checkMeshes("after opening");
  // What a save writes must open again, to the scene that writes the same file.
  const std::string opened = fuzzhost::sceneState();
  const std::string saved = scratch("saved.ma");
  if (loom::scenecmds::saveScene(saved, error)) {
    if (!loom::scenecmds::openScene(saved, error)) fuzzhost::fail("a saved scene does not open again: " + error);
    if (fuzzhost::sceneState() != opened) fuzzhost::fail("a saved scene opens as another scene");
  }
  std::remove(path.c_str());
  std::remove(saved.c_str());
  return 0;
}
