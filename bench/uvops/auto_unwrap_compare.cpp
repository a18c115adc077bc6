// ktAutoUnwrap's side of the unwrap comparison (compare_unwrap.sh), run as a user runs it: the plug-in
// loaded into the host, the OBJ imported, its UV splits marked as seams with ktMarkUVInformation, then
// "ktAutoUnwrap -ut normal" on the whole mesh, timed alone:
//   auto_unwrap_compare IN.obj OUT.obj
// prints "name seconds angle_deg area flips triangles" and writes the unwrapped mesh to OUT.obj.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

#include "bench/common/plugin_session.h"
#include "core/messages.h"
#include "dg/mesh_shape.h"
#include "dg/node.h"
#include "mesh/obj_io.h"
#include "mesh/uv_shells.h"
#include "mesh/uvops/uv_distortion.h"
#include "unwrap_session.h"

namespace {

bool run(const std::string& text) {
  if (MGlobal::executeCommand(MString(text.c_str()), false, false)) return true;
  const std::vector<std::string> errors = loom::messageTexts(loom::MessageKind::Error);
  std::fprintf(stderr, "%s failed: %s\n", text.c_str(), errors.empty() ? "" : errors.back().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: auto_unwrap_compare IN.obj OUT.obj\n");
    return 2;
  }
  const std::string in = argv[1], out = argv[2];
  if (!loom::bench::startBatchSession()) {
    std::fprintf(stderr, "could not load the plug-in\n");
    return 1;
  }
  if (!run("file -import -type \"OBJ\" \"" + in + "\"")) return 1;
  MStringArray meshes;
  MGlobal::executeCommand("ls -type mesh", meshes);
  if (meshes.length() != 1) {
    std::fprintf(stderr, "%s: expected one mesh\n", in.c_str());
    return 1;
  }
  MSelectionList list;
  list.add(meshes[0]);
  MDagPath shape;
  list.getDagPath(0, shape);

  // The file's UV splits are the seams.
  if (!unwrap_session::markUvSplitsAsSeams(shape)) return 1;

  MSelectionList whole;
  whole.add(shape);
  MGlobal::setActiveSelectionList(whole);
  const auto start = std::chrono::steady_clock::now();
  if (!run("ktAutoUnwrap -ut normal")) return 1;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

  const std::shared_ptr<const loom::mesh::Mesh> result = loom::dg::shapeOutputMesh(*loom::dg::nodeOf(shape.node()));
  const loom::mesh::UvDistortion d = loom::mesh::measureUvDistortion(*result);
  std::printf("%s %.3f %.3f %.4f %d %d\n", in.c_str(), took.count(), d.meanAngleError, d.areaError, d.flipped,
              d.triangles);
  std::string error;
  if (!loom::mesh::writeObj(out, loom::mesh::fromMesh(*result), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
