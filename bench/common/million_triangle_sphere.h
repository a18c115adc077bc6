#pragma once
// A sphere of radius 5 at the origin, built through the API as a plug-in builds meshes: 1000 segments and
// 501 rings, so 2 x 1000 x 499 quad triangles + 2 x 1000 cap triangles = 1,000,000 triangles. Vertex 0 is
// the south pole, vertex 1 + (ring - 1) * 1000 + segment a ring vertex, the last the north pole.

#include <cmath>
#include <initializer_list>

#include <maya/MDagPath.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MIntArray.h>

#include "bench/common/mesh_from_arrays.h"

namespace loom::bench {

constexpr int kSphereSegments = 1000;
constexpr int kSphereRings = 501;

// The new mesh's shape.
inline MDagPath makeMillionTriangleSphere() {
  const double pi = 3.14159265358979323846;
  MFloatPointArray points;
  points.append(MFloatPoint(0.0f, -5.0f, 0.0f));
  for (int r = 1; r < kSphereRings; ++r) {
    const double polar = pi * r / kSphereRings - pi / 2.0;
    for (int s = 0; s < kSphereSegments; ++s) {
      const double azimuth = 2.0 * pi * s / kSphereSegments;
      points.append(MFloatPoint(static_cast<float>(5.0 * std::cos(polar) * std::sin(azimuth)),
                                static_cast<float>(5.0 * std::sin(polar)),
                                static_cast<float>(5.0 * std::cos(polar) * std::cos(azimuth))));
    }
  }
  points.append(MFloatPoint(0.0f, 5.0f, 0.0f));
  const int north = static_cast<int>(points.length()) - 1;
  const auto v = [](int ring, int s) { return 1 + (ring - 1) * kSphereSegments + (s % kSphereSegments); };
  MIntArray counts, connects;
  const auto face = [&](std::initializer_list<int> corners) {
    counts.append(static_cast<int>(corners.size()));
    for (int c : corners) connects.append(c);
  };
  for (int s = 0; s < kSphereSegments; ++s) face({0, v(1, s + 1), v(1, s)});
  for (int r = 1; r + 1 < kSphereRings; ++r)
    for (int s = 0; s < kSphereSegments; ++s) face({v(r, s), v(r, s + 1), v(r + 1, s + 1), v(r + 1, s)});
  for (int s = 0; s < kSphereSegments; ++s) face({v(kSphereRings - 1, s), v(kSphereRings - 1, s + 1), north});
  return meshFromArrays(points, counts, connects);
}

}  // namespace loom::bench
