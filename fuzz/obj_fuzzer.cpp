// The OBJ reader on any text: a file it takes must make a valid mesh or be refused with an error, and a
// mesh it made must write out as a file that reads back to the same mesh.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mesh/mesh.h"
#include "mesh/obj_io.h"
#include "mesh/validity.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& why) {
  std::fprintf(stderr, "obj_fuzzer: %s: %s\n", what, why.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace loom::mesh;
  ObjData parsed;
  std::string error;
  if (!parseObj(std::string(reinterpret_cast<const char*>(data), size), "fuzz.obj", parsed, error)) return 0;
  Mesh mesh;
  if (!toMesh(parsed, mesh, error)) return 0;
  if (!validate(mesh, &error)) fail("an imported mesh is not valid", error);

  std::string text;
  if (!formatObj(fromMesh(mesh), text, error)) fail("an imported mesh cannot be written", error);
  ObjData reread;
  Mesh again;
  if (!parseObj(text, "again.obj", reread, error) || !toMesh(reread, again, error))
    fail("a written file cannot be read back", error);
  if (again.points() != mesh.points() || again.counts() != mesh.counts() || again.connects() != mesh.connects())
    fail("a written file reads back to another mesh", "");
  return 0;
}
