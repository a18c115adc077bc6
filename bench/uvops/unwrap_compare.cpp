// Our side of the unwrap comparison (compare_unwrap.sh), one mesh per call so that each side is timed on
// exactly the same file:
//   unwrap_compare write DIR            the test meshes, with their seams as UV splits, as DIR/NAME.obj;
//                                       prints the organic meshes' islands: "name faces islands
//                                       not_discs largest smallest"
//   unwrap_compare unfold IN.obj OUT.obj [angles]  the auto unwrap's first pass over every shell, timed;
//                                       with "angles", angles alone (-gmb 0 -gb 0), which is what an
//                                       angle-based or conformal unwrap keeps
//   unwrap_compare measure IN.obj       the distortion of the file's UVs
// Figures go to stdout as one line: "name seconds angle_deg area flips triangles".
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mesh/obj_io.h"
#include "mesh/primitives.h"
#include "mesh/uvops/uv_distortion.h"
#include "mesh/uvops/uv_unfold.h"
#include "organic_meshes.h"

namespace {

using namespace loom::mesh;

int side(int faces) { return static_cast<int>(std::lround(std::sqrt(static_cast<double>(faces)))); }

// A UV sphere keeps its primitive map: cut along one meridian and open at the poles.
Mesh sphere(int faces) {
  SphereShape shape;
  shape.subdivisionsAxis = shape.subdivisionsHeight = side(faces);
  Mesh mesh;
  makeSphere(shape, mesh);
  return mesh;
}

// A torus keeps its primitive map: cut around its tube and around its axis, so one disc.
Mesh torus(int faces) {
  TorusShape shape;
  shape.subdivisionsAxis = shape.subdivisionsHeight = side(faces);
  Mesh mesh;
  makeTorus(shape, mesh);
  return mesh;
}

void print(const std::string& name, double seconds, const Mesh& mesh) {
  const UvDistortion d = measureUvDistortion(mesh);
  std::printf("%s %.3f %.3f %.4f %d %d\n", name.c_str(), seconds, d.meanAngleError, d.areaError, d.flipped,
              d.triangles);
}

bool save(const std::string& path, const Mesh& mesh) {
  std::string error;
  if (writeObj(path, fromMesh(mesh), error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

bool load(const std::string& path, Mesh& mesh) {
  ObjData data;
  std::string error;
  if (readObj(path, data, error) && toMesh(data, mesh, error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "write") {
    const struct {
      const char* name;
      Mesh (*make)(int);
      int faces;
    } meshes[] = {{"sphere10k", sphere, 10000}, {"sphere100k", sphere, 100000},
                  {"torus10k", torus, 10000},   {"torus100k", torus, 100000}};
    for (const auto& m : meshes)
      if (!save(args[1] + "/" + m.name + ".obj", m.make(m.faces))) return 1;
    // Organic meshes of 2k to 130k faces cut into islands within a 30 degree cone.
    const struct {
      const char* name;
      organic::Base base;
      int side, levels;
    } organics[] = {{"blob2k", organic::Base::Blob, 22, 1},   {"blob16k", organic::Base::Blob, 32, 2},
                    {"blob130k", organic::Base::Blob, 45, 3}, {"ring2k", organic::Base::Ring, 22, 1},
                    {"ring16k", organic::Base::Ring, 32, 2},  {"ring130k", organic::Base::Ring, 45, 3}};
    for (const auto& m : organics) {
      organic::IslandStats stats;
      const Mesh mesh = organic::cutMesh(m.base, m.side, m.levels, 30.0, stats);
      if (!save(args[1] + "/" + m.name + ".obj", mesh)) return 1;
      std::printf("%s %d %d %d %d %d\n", m.name, mesh.numFaces(), stats.islands, stats.notDiscs, stats.largest,
                  stats.smallest);
    }
    return 0;
  }
  if ((args.size() == 3 || (args.size() == 4 && args[3] == "angles")) && args[0] == "unfold") {
    Mesh mesh;
    if (!load(args[1], mesh)) return 1;
    std::vector<int> all(mesh.uvSet(0).u.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    UnfoldOptions options;  // the auto unwrap's first pass: -i 1250 -ss 0.001 -gb 0.1 -gmb 0.5
    options.iterations = 1250, options.stoppingThreshold = 0.001, options.globalBlend = 0.1;
    options.globalMethodBlend = 0.5;
    if (args.size() == 4) options.globalBlend = 0.0, options.globalMethodBlend = 0.0;
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!unfoldUvs(mesh, all, options, nullptr, "", &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    print(args[1], took.count(), mesh);
    if (!writeObj(args[2], fromMesh(mesh), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (args.size() == 2 && args[0] == "measure") {
    Mesh mesh;
    if (!load(args[1], mesh)) return 1;
    print(args[1], 0.0, mesh);
    return 0;
  }
  std::fprintf(stderr, "usage: unwrap_compare write DIR | unfold IN.obj OUT.obj [angles] | measure IN.obj\n");
  return 2;
}
