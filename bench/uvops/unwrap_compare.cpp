// Our side of the unwrap comparison (compare_unwrap.sh), one mesh per call so that each side is timed on
// exactly the same file:
//   unwrap_compare list                 the test meshes' names, one a line
//   unwrap_compare write DIR [NAME...]  the test meshes (all, or those named), with their seams as UV
//                                       splits, as DIR/NAME.obj
//   unwrap_compare unfold IN.obj OUT.obj [angles]  the auto unwrap's first pass over every shell, timed;
//                                       with "angles", angles alone (-gmb 0 -gb 0), which is what an
//                                       angle-based or conformal unwrap keeps
//   unwrap_compare measure IN.obj       the distortion of the file's UVs
//   unwrap_compare describe IN.obj      the file's shells: how many, how many with holes, the most loops
//   unwrap_compare shells A.obj B.obj   the same mesh unwrapped twice, shell by shell: where a mesh-level
//                                       figure moved, which shells moved it
// unfold and measure print one line: "name seconds angle_deg area flips crossings triangles", then the
// same three errors over the shells with holes alone: "holed_angle_deg holed_area holed_triangles".
//
// The test meshes: a UV sphere and a torus with their primitive maps (one disc each), the organic meshes
// cut into islands within a cone (organic_meshes.h), and the organic meshes cut into charts grown by
// normal deviation (chart_meshes.h); the last two have many shells, many of them with holes.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chart_meshes.h"
#include "mesh/obj_io.h"
#include "mesh/primitives.h"
#include "mesh/triangulation.h"
#include "mesh/uv_shells.h"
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

const struct {
  const char* name;
  Mesh (*make)(int);
  int faces;
} kDiscMeshes[] = {{"sphere10k", sphere, 10000},
                   {"torus10k", torus, 10000},
                   {"sphere100k", sphere, 100000},
                   {"torus100k", torus, 100000}};

// Organic meshes of 2k to 130k faces cut into islands within a 30 degree cone.
const struct {
  const char* name;
  organic::Base base;
  int side, levels;
} kOrganicMeshes[] = {{"blob2k", organic::Base::Blob, 22, 1},   {"ring2k", organic::Base::Ring, 22, 1},
                      {"blob16k", organic::Base::Blob, 32, 2},  {"ring16k", organic::Base::Ring, 32, 2},
                      {"blob130k", organic::Base::Blob, 45, 3}, {"ring130k", organic::Base::Ring, 45, 3}};

std::vector<std::string> meshNames() {
  std::vector<std::string> names;
  for (const auto& m : kDiscMeshes) names.emplace_back(m.name);
  for (const auto& m : kOrganicMeshes) names.emplace_back(m.name);
  for (const std::string& name : loom::bench::chartMeshNames()) names.push_back(name);
  return names;
}

bool makeMesh(const std::string& name, Mesh& mesh) {
  for (const auto& m : kDiscMeshes)
    if (name == m.name) {
      mesh = m.make(m.faces);
      return true;
    }
  for (const auto& m : kOrganicMeshes)
    if (name == m.name) {
      organic::IslandStats stats;
      mesh = organic::cutMesh(m.base, m.side, m.levels, 30.0, stats);
      return true;
    }
  return loom::bench::makeChartMesh(name, mesh);
}

// The faces of shells with two or more border loops, the rest unmapped: what the holed figures measure.
Mesh holedShellsOnly(const Mesh& mesh) {
  Mesh holed = mesh;
  const int set = mesh.findUvSet("");
  const UvShells shells = uvShells(mesh, set);
  const std::vector<int> loops = loom::bench::borderLoopsPerShell(mesh);
  for (int f = 0; f < mesh.numFaces(); ++f) {
    const int s = shells.shellOfFace[static_cast<std::size_t>(f)];
    if (s >= 0 && loops[static_cast<std::size_t>(s)] < 2) holed.assignFaceUvs("", f, nullptr);
  }
  return holed;
}

void print(const std::string& name, double seconds, const Mesh& mesh) {
  const UvDistortion d = measureUvDistortion(mesh);
  const UvDistortion h = measureUvDistortion(holedShellsOnly(mesh));
  std::printf("%s %.3f %.3f %.4f %d %d %d %.3f %.4f %d\n", name.c_str(), seconds, d.meanAngleError, d.areaError,
              d.flipped, d.crossings, d.triangles, h.meanAngleError, h.areaError, h.triangles);
}

bool load(const std::string& path, Mesh& mesh) {
  ObjData data;
  std::string error;
  if (readObj(path, data, error) && toMesh(data, mesh, error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

int write(const std::string& dir, std::vector<std::string> names) {
  if (names.empty()) names = meshNames();
  for (const std::string& name : names) {
    Mesh mesh;
    if (!makeMesh(name, mesh)) {
      std::fprintf(stderr, "unwrap_compare: no test mesh named %s\n", name.c_str());
      return 1;
    }
    std::string error;
    if (!writeObj(dir + "/" + name + ".obj", fromMesh(mesh), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

int unfold(const std::string& in, const std::string& out, bool anglesAlone) {
  Mesh mesh;
  if (!load(in, mesh)) return 1;
  std::vector<int> all(mesh.uvSet(0).u.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  UnfoldOptions options;  // the auto unwrap's first pass: -i 1250 -ss 0.001 -gb 0.1 -gmb 0.5
  options.iterations = 1250, options.stoppingThreshold = 0.001, options.globalBlend = 0.1;
  options.globalMethodBlend = 0.5;
  if (anglesAlone) options.globalBlend = 0.0, options.globalMethodBlend = 0.0;
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  if (!unfoldUvs(mesh, all, options, nullptr, "", &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  print(in, took.count(), mesh);
  if (!writeObj(out, fromMesh(mesh), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

// One shell's distortion, as measureUvDistortion sums it: its angle error (degrees) and area error, and its
// share of the mesh's surface (its weight in the mesh's area error).
struct ShellError {
  int faces = 0, flipped = 0;
  double angleSum = 0.0, surface = 0.0, mapped = 0.0, areaSum = 0.0;
  int corners = 0;
  double angle() const { return corners > 0 ? angleSum / corners * 180.0 / M_PI : 0.0; }
  double area() const { return surface > 0 ? areaSum / surface : 0.0; }
};

std::vector<ShellError> shellErrors(const Mesh& mesh, const UvShells& shells) {
  const int set = mesh.findUvSet("");
  const UvSet& uvs = mesh.uvSet(set);
  const Triangulation& tris = mesh.triangulation();
  std::vector<ShellError> errors(static_cast<std::size_t>(shells.count));
  struct Sample {
    int shell;
    double surface, mapped;
  };
  std::vector<Sample> samples;
  auto angle = [](const Vec3d& a, const Vec3d& b) { return std::atan2(length(cross(a, b)), dot(a, b)); };
  for (int f = 0; f < mesh.numFaces(); ++f) {
    const int s = shells.shellOfFace[static_cast<std::size_t>(f)];
    if (s < 0) continue;
    ShellError& e = errors[static_cast<std::size_t>(s)];
    ++e.faces;
    for (int t = tris.faceTriangleOffsets[static_cast<std::size_t>(f)]; t < tris.faceTriangleOffsets[static_cast<std::size_t>(f) + 1]; ++t) {
      Vec3d p[3], q[3];
      for (int k = 0; k < 3; ++k) {
        const int corner = mesh.faceOffset(f) + tris.triangleCorners[static_cast<std::size_t>(3 * t + k)];
        p[k] = Vec3d(mesh.point(mesh.connects()[static_cast<std::size_t>(corner)]));
        const int id = mesh.faceVertexUv(set, corner);
        q[k] = {uvs.u[static_cast<std::size_t>(id)], uvs.v[static_cast<std::size_t>(id)], 0.0};
      }
      const double surface = 0.5 * length(cross(p[1] - p[0], p[2] - p[0]));
      const double mapped = 0.5 * cross(q[1] - q[0], q[2] - q[0]).z;
      if (mapped < 0) ++e.flipped;
      if (!(surface > 0) || mapped == 0) continue;
      for (int k = 0; k < 3; ++k, ++e.corners)
        e.angleSum += std::abs(angle(p[(k + 1) % 3] - p[k], p[(k + 2) % 3] - p[k]) -
                               angle(q[(k + 1) % 3] - q[k], q[(k + 2) % 3] - q[k]));
      samples.push_back({s, surface, std::abs(mapped)});
      e.surface += surface, e.mapped += std::abs(mapped);
    }
  }
  for (const Sample& x : samples) {
    ShellError& e = errors[static_cast<std::size_t>(x.shell)];
    e.areaSum += x.surface * std::abs(std::log((x.mapped / x.surface) / (e.mapped / e.surface)));
  }
  return errors;
}

// Both files' shells side by side, those that moved the mesh's area error most first: shell, faces, border
// loops, angle and area error in A and in B, and B's change to the mesh's area error.
int compareShells(const std::string& a, const std::string& b) {
  Mesh first, second;
  if (!load(a, first) || !load(b, second)) return 1;
  if (first.numFaces() != second.numFaces()) {
    std::fprintf(stderr, "unwrap_compare: %s and %s are not the same mesh\n", a.c_str(), b.c_str());
    return 1;
  }
  const UvShells shells = uvShells(first, first.findUvSet(""));
  const std::vector<int> loops = loom::bench::borderLoopsPerShell(first);
  const std::vector<ShellError> before = shellErrors(first, shells), after = shellErrors(second, shells);
  double total = 0.0;
  for (const ShellError& e : before) total += e.surface;
  std::vector<int> order;
  for (int s = 0; s < shells.count; ++s)
    if (before[static_cast<std::size_t>(s)].faces > 0) order.push_back(s);
  auto moved = [&](int s) {
    const auto k = static_cast<std::size_t>(s);
    return (after[k].areaSum - before[k].areaSum) / total;
  };
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return std::abs(moved(x)) > std::abs(moved(y)); });
  std::printf("shell faces loops angle_a angle_b area_a area_b flips_a flips_b mesh_area_moved\n");
  for (int s : order) {
    const auto k = static_cast<std::size_t>(s);
    std::printf("%d %d %d %.4f %.4f %.5f %.5f %d %d %+.5f\n", s, before[k].faces, loops[k], before[k].angle(),
                after[k].angle(), before[k].area(), after[k].area(), before[k].flipped, after[k].flipped, moved(s));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "list") {
    for (const std::string& name : meshNames()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (args.size() >= 2 && args[0] == "write") return write(args[1], {args.begin() + 2, args.end()});
  if ((args.size() == 3 || (args.size() == 4 && args[3] == "angles")) && args[0] == "unfold")
    return unfold(args[1], args[2], args.size() == 4);
  if (args.size() == 3 && args[0] == "shells") return compareShells(args[1], args[2]);
  if (args.size() == 2 && (args[0] == "measure" || args[0] == "describe")) {
    Mesh mesh;
    if (!load(args[1], mesh)) return 1;
    if (args[0] == "measure") {
      print(args[1], 0.0, mesh);
    } else {
      const loom::bench::ShellCounts c = loom::bench::describeShells(mesh);
      std::printf("%s faces %d shells %d with_holes %d most_loops %d faces_in_holed %d largest_holed %d\n",
                  args[1].c_str(), mesh.numFaces(), c.shells, c.withHoles, c.mostLoops, c.facesInHoledShells,
                  c.largestHoledShell);
    }
    return 0;
  }
  std::fprintf(stderr,
               "usage: unwrap_compare list | write DIR [NAME...] | unfold IN.obj OUT.obj [angles] | measure IN.obj"
               " | describe IN.obj | shells A.obj B.obj\n");
  return 2;
}
