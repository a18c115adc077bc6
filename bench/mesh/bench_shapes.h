#pragma once

#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh::bench {

// A flat grid of columns x rows quads in z = 0, as plain arrays (vertex (i, j) is j * (columns + 1) + i).
struct GridArrays {
  std::vector<Vec3f> points;
  std::vector<int> counts;
  std::vector<int> connects;
};
GridArrays gridArrays(int columns, int rows);

// Built once per process and kept: the big shapes take a while to make.
const GridArrays& millionQuadArrays();  // 1000 x 1000 quads
const Mesh& millionQuadGrid();
const Mesh& millionTriangleTorus();  // 1000 x 500 quads, 1,000,000 triangles

}  // namespace loom::mesh::bench
