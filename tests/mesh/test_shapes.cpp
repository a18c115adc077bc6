/*
 * Builds small meshes for tests. Hand-written shapes go through Mesh::build, and primitives go
 * through their make functions. Any failure throws std::runtime_error carrying the builder's
 * message instead of returning a broken mesh. allShapes pairs each shape's name with its factory,
 * so a test can loop over all of them.
 */
#include "test_shapes.h"

#include <stdexcept>

#include "mesh/primitives.h"

namespace loom::mesh::testing {

// The vectors are taken by value and moved into Mesh::build.
Mesh buildOrDie(std::vector<Vec3f> points, std::vector<int> counts, std::vector<int> connects) {
  Mesh mesh;
  std::string error;
  if (!Mesh::build(std::move(points), std::move(counts), std::move(connects), mesh, error))
    throw std::runtime_error("test shape does not build: " + error);
  return mesh;
}

Mesh cube() {
  // Eight corners of the cube from -0.5 to 0.5, and six quads of four indices each.
  return buildOrDie({{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},
                     {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}},
                    {4, 4, 4, 4, 4, 4},
                    {0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 1, 0, 1, 7, 5, 3, 6, 0, 2, 4});
}

Mesh grid(int columns, int rows) {
  std::vector<Vec3f> points;
  // Points run row by row, columns + 1 per row, so vertex (i,j) is j*w + i.
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= columns; ++i) points.push_back({static_cast<float>(i), static_cast<float>(j), 0.0f});
  std::vector<int> counts, connects;
  const int w = columns + 1;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      counts.push_back(4);
      // Each cell becomes a quad, counterclockwise from its lower-left corner seen from +z. Face
      // (i,j) is i + columns*j.
      connects.insert(connects.end(), {j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i});
    }
  }
  return buildOrDie(std::move(points), std::move(counts), std::move(connects));
}

Mesh gridWithHole() {
  const Mesh full = grid(3, 3);
  std::vector<int> counts, connects;
  for (int f = 0; f < full.numFaces(); ++f) {
    // Drops face 4, the middle cell of the 3x3 grid, but keeps every point.
    if (f == 4) continue;
    counts.push_back(4);
    for (int v : full.faceVertices(f)) connects.push_back(v);
  }
  return buildOrDie(full.points(), counts, connects);
}

Mesh fin() {
  return buildOrDie({{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -1, 0}, {0.5f, 0, 1}}, {3, 3, 3},
                    {0, 1, 2, 1, 0, 3, 0, 1, 4});
}

Mesh bowtie() {
  return buildOrDie({{0, 0, 0}, {1, -0.5f, 0}, {1, 0.5f, 0}, {-1, 0.5f, 0}, {-1, -0.5f, 0}}, {3, 3},
                    {0, 1, 2, 0, 3, 4});
}

Mesh flippedPair() {
  return buildOrDie({{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -1, 0}}, {3, 3}, {0, 1, 2, 0, 1, 3});
}

Mesh mixedPolygons() {
  // An L-shaped hexagon (0..5) with a quad on its right and a triangle on top of the quad.
  return buildOrDie({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {3, 0, 0}, {3, 1, 0},
                     {2.5f, 2, 0}},
                    {6, 4, 3}, {0, 1, 2, 3, 4, 5, 1, 6, 7, 2, 2, 7, 8});
}

template <typename Shape, typename Make>
Mesh primitive(const Shape& shape, Make make) {
  Mesh mesh;
  std::string error;
  // Turns a make function's false return and error text into an exception.
  if (!make(shape, mesh, &error)) throw std::runtime_error("primitive does not build: " + error);
  return mesh;
}

Mesh sphere() { return primitive(SphereShape{1.0f, 8, 6}, makeSphere); }
Mesh cylinder() { return primitive(CylinderShape{1.0f, 2.0f, 8, 2, true}, makeCylinder); }
Mesh torus() { return primitive(TorusShape{1.0f, 0.25f, 8, 6}, makeTorus); }

std::vector<NamedShape> allShapes() {
  return {{"cube", cube},
          {"grid", [] { return grid(3, 2); }},
          {"grid with hole", gridWithHole},
          {"fin", fin},
          {"bowtie", bowtie},
          {"flipped pair", flippedPair},
          {"mixed polygons", mixedPolygons},
          {"sphere", sphere},
          {"cylinder", cylinder},
          {"torus", torus}};
}

}  // namespace loom::mesh::testing
