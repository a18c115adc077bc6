#pragma once
// A grid of 1000 x 1000 unit quads of side 0.01 in the plane z = 0, centred on the origin (it spans
// [-5, 5]), built through the API as a plug-in builds meshes: 1,002,001 vertices, a million faces, two
// million triangles. Vertex (i, j) is j * 1001 + i at ((i - 500) * 0.01, (j - 500) * 0.01, 0); face (i, j)
// is j * 1000 + i.

#include <maya/MDagPath.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>

namespace loom::bench {

constexpr int kGridQuads = 1000;     // per side
constexpr double kGridSpacing = 0.01;

// The new mesh's shape.
inline MDagPath makeMillionFaceGrid() {
  constexpr int n = kGridQuads;
  MFloatPointArray points;
  points.setLength((n + 1) * (n + 1));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      points[static_cast<unsigned>(j * (n + 1) + i)] = MFloatPoint(
          static_cast<float>((i - n / 2) * kGridSpacing), static_cast<float>((j - n / 2) * kGridSpacing), 0.0f);
  MIntArray counts, connects;
  counts.setLength(n * n);
  connects.setLength(4 * n * n);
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
  MFnMesh fn;
  const MObject transform = fn.create(static_cast<int>(points.length()), static_cast<int>(counts.length()), points,
                                      counts, connects);
  MDagPath path = MDagPath::getAPathTo(transform);
  path.extendToShape();
  return path;
}

}  // namespace loom::bench
