#pragma once
// A grid of 1000 x 1000 unit quads of side 0.01 in the plane z = 0, centred on the origin (it spans
// [-5, 5]), built through the API as a plug-in builds meshes: 1,002,001 vertices, a million faces, two
// million triangles. Vertex (i, j) is j * 1001 + i at ((i - 500) * 0.01, (j - 500) * 0.01, 0); face (i, j)
// is j * 1000 + i.

#include <maya/MDagPath.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MIntArray.h>

#include "bench/common/mesh_from_arrays.h"

namespace loom::bench {

constexpr int kGridQuads = 1000;     // per side
constexpr double kGridSpacing = 0.01;

// A grid of n x n quads of the given spacing in the plane z, centred on (cx, 0); the new mesh's shape.
inline MDagPath makeQuadGrid(int n, double spacing, double cx = 0.0, double z = 0.0) {
  MFloatPointArray points;
  points.setLength(static_cast<unsigned>((n + 1) * (n + 1)));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      points[static_cast<unsigned>(j * (n + 1) + i)] =
          MFloatPoint(static_cast<float>(cx + (i - n / 2.0) * spacing), static_cast<float>((j - n / 2.0) * spacing),
                      static_cast<float>(z));
  MIntArray counts, connects;
  counts.setLength(static_cast<unsigned>(n * n));
  connects.setLength(static_cast<unsigned>(4 * n * n));
  unsigned f = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i, ++f) {
      counts[f] = 4;
      const int v = j * (n + 1) + i;
      connects[4 * f] = v;
      connects[4 * f + 1] = v + 1;
      connects[4 * f + 2] = v + n + 2;
      connects[4 * f + 3] = v + n + 1;
    }
  return meshFromArrays(points, counts, connects);
}

// The million-face grid above.
inline MDagPath makeMillionFaceGrid() { return makeQuadGrid(kGridQuads, kGridSpacing); }

}  // namespace loom::bench
