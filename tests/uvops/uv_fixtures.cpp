/*
 * Builds the primitive meshes and helpers the UV tests share. Each builder records a failed build
 * through a non-fatal expectation and still returns the mesh, so a broken primitive shows up as a
 * test failure rather than stopping the run. The helpers read the mesh's current UV set: they
 * scramble its values, compare how two meshes group corners into UVs, and box each shell.
 */
#include "uv_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "mesh/primitives.h"
#include "mesh/uv_shells.h"

namespace loom::mesh::testing {

Mesh cubeMesh() {
  Mesh mesh;
  EXPECT_TRUE(makeCube(CubeShape{}, mesh));
  return mesh;
}

Mesh planeMesh(int columns, int rows) {
  Mesh mesh;
  PlaneShape shape;
  // Width and height equal the subdivision counts, so every quad is one unit square in space.
  shape.width = static_cast<float>(columns);
  shape.height = static_cast<float>(rows);
  shape.subdivisionsWidth = columns;
  shape.subdivisionsHeight = rows;
  EXPECT_TRUE(makePlane(shape, mesh));
  return mesh;
}

Mesh openCylinder(int around, int up) {
  Mesh mesh;
  CylinderShape shape;
  shape.subdivisionsAxis = around;
  shape.subdivisionsHeight = up;
  shape.caps = false;
  EXPECT_TRUE(makeCylinder(shape, mesh));
  return mesh;
}

Mesh sphereMesh(int around, int up) {
  Mesh mesh;
  SphereShape shape;
  shape.subdivisionsAxis = around, shape.subdivisionsHeight = up;
  EXPECT_TRUE(makeSphere(shape, mesh));
  return mesh;
}

Mesh torusMesh(int around, int up) {
  Mesh mesh;
  TorusShape shape;
  shape.subdivisionsAxis = around, shape.subdivisionsHeight = up;
  EXPECT_TRUE(makeTorus(shape, mesh));
  return mesh;
}

std::vector<int> allIds(int count) {
  std::vector<int> ids(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) ids[static_cast<std::size_t>(i)] = i;
  return ids;
}

const UvSet& currentUvs(const Mesh& mesh) { return mesh.uvSet(mesh.findUvSet("")); }

void scrambleUvs(Mesh& mesh) {
  const UvSet& set = currentUvs(mesh);
  std::vector<float> u(set.u.size()), v(set.v.size());
  // A fixed seed and a linear congruential step, wrapping modulo 2^32, make the jumble the same on
  // every run; 16 bits of the state divided by 65535 give values from 0 to 1 inclusive, drawn
  // alternately for u and v.
  unsigned state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<float>((state >> 8) & 0xffff) / 65535.0f;
  };
  for (std::size_t i = 0; i < u.size(); ++i) {
    u[i] = next();
    v[i] = next();
  }
  // ASSERT_TRUE ends only this function on failure; the calling test goes on unless it checks for
  // a fatal failure.
  ASSERT_TRUE(mesh.setUvs("", u, v));
}

bool sameUvConnectivity(const Mesh& a, const Mesh& b) {
  const std::vector<int>& x = currentUvs(a).faceVertexUvs;
  const std::vector<int>& y = currentUvs(b).faceVertexUvs;
  if (x.size() != y.size()) return false;
  // Two maps keep the pairing one to one: an id already paired with a different partner in either
  // direction means the partitions differ; unmapped corners (-1) pair like any other id.
  std::map<int, int> xy, yx;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (xy.emplace(x[i], y[i]).first->second != y[i]) return false;
    if (yx.emplace(y[i], x[i]).first->second != x[i]) return false;
  }
  return true;
}

std::vector<Box> shellBoxes(const Mesh& mesh) {
  const int set = mesh.findUvSet("");
  const UvShells shells = uvShells(mesh, set);
  const UvSet& uvs = mesh.uvSet(set);
  // Each box starts inverted so that the first UV of its shell sets both corners; a shell that no
  // UV falls in keeps the infinities.
  std::vector<Box> boxes(static_cast<std::size_t>(shells.count), Box{INFINITY, INFINITY, -INFINITY, -INFINITY});
  for (int id = 0; id < uvs.numUvs(); ++id) {
    Box& b = boxes[static_cast<std::size_t>(shells.shellOfUv[static_cast<std::size_t>(id)])];
    const double u = static_cast<double>(uvs.u[static_cast<std::size_t>(id)]);
    const double v = static_cast<double>(uvs.v[static_cast<std::size_t>(id)]);
    b = {std::min(b.minU, u), std::min(b.minV, v), std::max(b.maxU, u), std::max(b.maxV, v)};
  }
  return boxes;
}

}  // namespace loom::mesh::testing
