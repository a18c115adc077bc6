/*
 * Builds the shared benchmark inputs: a flat quad grid as point, count and connect arrays, and
 * meshes made from that grid or from a torus primitive. Each large shape lives in a function-local
 * static, so it is made on the first call and then kept for the whole process. A failed build
 * prints its error and aborts, because no benchmark can run without its shape.
 */
#include "bench_shapes.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mesh/primitives.h"

namespace loom::mesh::bench {

GridArrays gridArrays(int columns, int rows) {
  GridArrays g;
  g.points.reserve(static_cast<std::size_t>(columns + 1) * static_cast<std::size_t>(rows + 1));
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= columns; ++i) g.points.push_back({static_cast<float>(i), static_cast<float>(j), 0.0f});
  g.counts.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 4);
  g.connects.reserve(g.counts.size() * 4);
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      // a is the quad's lower-left vertex; with 1000 columns, quad (0, 0) is vertices 0, 1, 1002,
      // 1001, the corners (0,0), (1,0), (1,1), (0,1), counterclockwise seen from +z.
      const int a = j * (columns + 1) + i;
      g.connects.insert(g.connects.end(), {a, a + 1, a + columns + 2, a + columns + 1});
    }
  }
  return g;
}

const GridArrays& millionQuadArrays() {
  static const GridArrays arrays = gridArrays(1000, 1000);
  return arrays;
}

namespace {
[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "mesh_bench: %s\n", what.c_str());
  std::abort();
}
}  // namespace

const Mesh& millionQuadGrid() {
  static const Mesh mesh = [] {
    const GridArrays& g = millionQuadArrays();
    Mesh m;
    std::string error;
    if (!Mesh::build(g.points, g.counts, g.connects, m, error)) die(error);
    return m;
  }();
  return mesh;
}

const Mesh& millionTriangleTorus() {
  static const Mesh mesh = [] {
    Mesh m;
    std::string error;
    if (!makeTorus({1.0f, 0.5f, 1000, 500}, m, &error)) die(error);
    return m;
  }();
  return mesh;
}

}  // namespace loom::mesh::bench
