/*
 * Builds the primitive meshes. Each make function checks its parameters and face count, then fills
 * a Builder with points, per-corner vertex and UV ids and UVs, and calls finish. Finish builds the
 * Mesh, attaches one UV set and only then marks hard edges, because edges exist only after the
 * build. Ids are positions in the Builder's arrays, so the order of the addPoint, addUv and
 * addFace calls fixes the documented ids. Closed seams share vertices through index wrapping but
 * keep doubled UVs, whose indices do not wrap.
 */
#include "mesh/primitives.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace loom::mesh {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Enough for any sensible shape, and far from overflowing the int ids.
constexpr long long kMaxFaces = 1LL << 26;

// The arrays of a shape as it is put together.
struct Builder {
  std::vector<Vec3f> points;
  std::vector<int> counts, connects;
  std::vector<float> u, v;
  // Parallel to connects: one UV id per face corner, with counts giving each face's corner count.
  std::vector<int> uvIds;

  // Each add returns the index of the element just appended. Positions are computed in double and
  // stored as float.
  int addPoint(double x, double y, double z) {
    points.push_back(toFloat(Vec3d(x, y, z)));
    return static_cast<int>(points.size()) - 1;
  }
  int addUv(double su, double sv) {
    u.push_back(static_cast<float>(su));
    v.push_back(static_cast<float>(sv));
    return static_cast<int>(u.size()) - 1;
  }
  // A face as (vertex, UV) pairs.
  void addFace(std::initializer_list<std::pair<int, int>> corners) {
    counts.push_back(static_cast<int>(corners.size()));
    for (const auto& [vertex, uv] : corners) {
      connects.push_back(vertex);
      uvIds.push_back(uv);
    }
  }
  void addFace(const std::vector<int>& vertices, const std::vector<int>& uvs) {
    counts.push_back(static_cast<int>(vertices.size()));
    connects.insert(connects.end(), vertices.begin(), vertices.end());
    uvIds.insert(uvIds.end(), uvs.begin(), uvs.end());
  }

  // Faces whose edges are all hard (the rest stay smooth).
  std::vector<int> hardFaces;
  bool allHard = false;

  // The arrays are moved out, so a Builder can finish only once. On any failure, out is untouched
  // and error gets the reason.
  bool finish(Mesh& out, std::string* error) {
    Mesh mesh;
    std::string why;
    if (!Mesh::build(std::move(points), std::move(counts), std::move(connects), mesh, why) ||
        !mesh.setUvs("", std::move(u), std::move(v), &why) ||
        !mesh.assignUvs("", std::move(uvIds), &why)) {
      if (error != nullptr) *error = why;
      return false;
    }
    if (allHard) {
      for (int e = 0; e < mesh.numEdges(); ++e) mesh.setEdgeSmooth(e, false);
    }
    // Face ids here are addFace call order, so hardFaces must be named that way.
    for (const int f : hardFaces)
      for (const int e : mesh.faceEdges(f)) mesh.setEdgeSmooth(e, false);
    out = std::move(mesh);
    return true;
  }
};

bool fail(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what;
  return false;
}

bool checkSize(float value, const char* name, std::string* error) {
  // Rejects NaN, infinities, zero and negatives.
  if (std::isfinite(value) && value > 0.0f) return true;
  return fail(error, std::string(name) + " must be positive, not " + std::to_string(value));
}

// Only a lower bound; large values are stopped by checkFaceCount.
bool checkSubdivisions(int value, int least, const char* name, std::string* error) {
  if (value >= least) return true;
  return fail(error, std::string(name) + " must be at least " + std::to_string(least) + ", not " +
                         std::to_string(value));
}

// Callers multiply in long long, so the count cannot overflow before this comparison with 2^26
// (67,108,864).
bool checkFaceCount(long long faces, std::string* error) {
  if (faces <= kMaxFaces) return true;
  return fail(error, "too many faces (" + std::to_string(faces) + ")");
}

// A point on a ring of radius r at height y, at step a of n around the axis: the first on +X, going on
// towards -Z, so that quads (ring k, a), (k, a + 1), (k + 1, a + 1), (k + 1, a) face outwards.
Vec3d onRing(double r, double y, int a, int n) {
  // Example with n = 4: a = 0 gives (r, y, 0), and a = 1 gives theta = pi/2, so (0, y, -r).
  const double theta = 2.0 * kPi * a / n;
  return {r * std::cos(theta), y, -r * std::sin(theta)};
}

}  // namespace

bool makeCube(const CubeShape& s, Mesh& out, std::string* error) {
  if (!checkSize(s.width, "width", error) || !checkSize(s.height, "height", error) ||
      !checkSize(s.depth, "depth", error) || !checkSubdivisions(s.subdivisionsWidth, 1, "subdivisionsWidth", error) ||
      !checkSubdivisions(s.subdivisionsHeight, 1, "subdivisionsHeight", error) ||
      !checkSubdivisions(s.subdivisionsDepth, 1, "subdivisionsDepth", error))
    return false;
  const int w = s.subdivisionsWidth, h = s.subdivisionsHeight, d = s.subdivisionsDepth;
  const long long wl = w, hl = h, dl = d;
  // Loop faces 2(h + d)w plus 2hd side faces; 6 for 1x1x1.
  if (!checkFaceCount(2 * (wl * hl + wl * dl + hl * dl), error)) return false;
  const double W = s.width, H = s.height, D = s.depth;
  const int rows = 2 * (h + d);  // rows of the loop around X
  Builder b;

  // The loop's rows: (y, z) of row r, and the v of its UVs (row `rows` is row 0 again, at v = 1).
  const auto rowPosition = [&](int r, double& y, double& z) {
    if (r <= h) {
      y = -H / 2 + H * r / h, z = D / 2;  // up the front
    } else if (r <= h + d) {
      y = H / 2, z = D / 2 - D * (r - h) / d;  // back over the top
    } else if (r <= 2 * h + d) {
      y = H / 2 - H * (r - h - d) / h, z = -D / 2;  // down the back
    } else {
      y = -H / 2, z = -D / 2 + D * (r - 2 * h - d) / d;  // forward under the bottom
    }
  };
  const auto rowV = [&](int r) {
    if (r <= h) return 0.25 * r / h;
    if (r <= h + d) return 0.25 + 0.25 * (r - h) / d;
    if (r <= 2 * h + d) return 0.5 + 0.25 * (r - h - d) / h;
    return 0.75 + 0.25 * (r - 2 * h - d) / d;
  };
  for (int r = 0; r < rows; ++r) {
    double y = 0.0, z = 0.0;
    rowPosition(r, y, z);
    for (int i = 0; i <= w; ++i) b.addPoint(-W / 2 + W * i / w, y, z);
  }
  const int rightBase = rows * (w + 1);
  // Zero unless both h and d are at least 2.
  const int inner = (h - 1) * (d - 1);
  for (int side = 0; side < 2; ++side) {
    const double x = side == 0 ? W / 2 : -W / 2;
    for (int k = 1; k < h; ++k)
      for (int j = 1; j < d; ++j) b.addPoint(x, -H / 2 + H * k / h, D / 2 - D * j / d);
  }
  // The modulo maps row `rows` back to row 0, which closes the loop's last faces.
  const auto loopVertex = [&](int r, int i) { return (r % rows) * (w + 1) + i; };
  // Vertex (k up, j back) of a side: on the loop at the side's border, otherwise an inner vertex.
  const auto sideVertex = [&](int side, int k, int j) {
    const int i = side == 0 ? w : 0;
    if (j == 0) return loopVertex(k, i);
    if (k == h) return loopVertex(h + j, i);
    if (j == d) return loopVertex(h + d + (h - k), i);
    if (k == 0) return loopVertex(2 * h + 2 * d - j, i);
    // Same order as the points were added: side, then k, then j.
    return rightBase + side * inner + (k - 1) * (d - 1) + (j - 1);
  };

  // loopUv does not wrap, so rows 0 and `rows` are separate UVs at v 0 and v 1.
  for (int r = 0; r <= rows; ++r)
    for (int i = 0; i <= w; ++i) b.addUv(0.375 + 0.25 * i / w, rowV(r));
  const int rightUvBase = (rows + 1) * (w + 1);
  // Side UVs skip j = 0, which reuses the front rows' UVs at u 0.625 or 0.375. For 1x1x1 the right
  // side starts at 10 and the left at 12, 14 in all.
  const int leftUvBase = rightUvBase + (h + 1) * d;
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k <= h; ++k)
      for (int j = 1; j <= d; ++j)
        b.addUv(side == 0 ? 0.625 + 0.25 * j / d : 0.375 - 0.25 * j / d, 0.25 * k / h);
  }
  const auto loopUv = [&](int r, int i) { return r * (w + 1) + i; };
  const auto sideUv = [&](int side, int k, int j) {
    if (j == 0) return loopUv(k, side == 0 ? w : 0);
    return (side == 0 ? rightUvBase : leftUvBase) + k * d + (j - 1);
  };

  for (int r = 0; r < rows; ++r) {
    for (int i = 0; i < w; ++i) {
      b.addFace({{loopVertex(r, i), loopUv(r, i)},
                 {loopVertex(r, i + 1), loopUv(r, i + 1)},
                 {loopVertex(r + 1, i + 1), loopUv(r + 1, i + 1)},
                 {loopVertex(r + 1, i), loopUv(r + 1, i)}});
    }
  }
  for (int k = 0; k < h; ++k) {
    for (int j = 0; j < d; ++j) {
      b.addFace({{sideVertex(0, k, j), sideUv(0, k, j)},
                 {sideVertex(0, k, j + 1), sideUv(0, k, j + 1)},
                 {sideVertex(0, k + 1, j + 1), sideUv(0, k + 1, j + 1)},
                 {sideVertex(0, k + 1, j), sideUv(0, k + 1, j)}});
    }
  }
  for (int k = 0; k < h; ++k) {
    for (int j = 0; j < d; ++j) {
      // Corners are taken in mirrored j order, so this face winds opposite to the right side's;
      // 1x1x1 gives 6 0 2 4.
      b.addFace({{sideVertex(1, k, j + 1), sideUv(1, k, j + 1)},
                 {sideVertex(1, k, j), sideUv(1, k, j)},
                 {sideVertex(1, k + 1, j), sideUv(1, k + 1, j)},
                 {sideVertex(1, k + 1, j + 1), sideUv(1, k + 1, j + 1)}});
    }
  }
  // Every edge, including those inside a subdivided side.
  b.allHard = true;
  return b.finish(out, error);
}

bool makePlane(const PlaneShape& s, Mesh& out, std::string* error) {
  if (!checkSize(s.width, "width", error) || !checkSize(s.height, "height", error) ||
      !checkSubdivisions(s.subdivisionsWidth, 1, "subdivisionsWidth", error) ||
      !checkSubdivisions(s.subdivisionsHeight, 1, "subdivisionsHeight", error) ||
      !checkFaceCount(static_cast<long long>(s.subdivisionsWidth) * s.subdivisionsHeight, error))
    return false;
  const int sx = s.subdivisionsWidth, sy = s.subdivisionsHeight;
  const double W = s.width, H = s.height;
  Builder b;
  b.points.reserve(static_cast<std::size_t>(sx + 1) * static_cast<std::size_t>(sy + 1));
  for (int j = 0; j <= sy; ++j) {
    for (int i = 0; i <= sx; ++i) {
      b.addPoint(-W / 2 + W * i / sx, 0.0, H / 2 - H * j / sy);
      // One UV per vertex in the same order, so each corner uses its vertex id as its UV id.
      b.addUv(static_cast<double>(i) / sx, static_cast<double>(j) / sy);
    }
  }
  const auto id = [&](int j, int i) { return j * (sx + 1) + i; };
  for (int j = 0; j < sy; ++j) {
    for (int i = 0; i < sx; ++i) {
      const int a = id(j, i), c = id(j, i + 1), e = id(j + 1, i + 1), g = id(j + 1, i);
      b.addFace({{a, a}, {c, c}, {e, e}, {g, g}});
    }
  }
  return b.finish(out, error);
}

bool makeSphere(const SphereShape& s, Mesh& out, std::string* error) {
  // Exactly the face count: sa(sh - 2) quads plus 2 sa fan triangles.
  if (!checkSize(s.radius, "radius", error) ||
      !checkSubdivisions(s.subdivisionsAxis, 3, "subdivisionsAxis", error) ||
      !checkSubdivisions(s.subdivisionsHeight, 2, "subdivisionsHeight", error) ||
      !checkFaceCount(static_cast<long long>(s.subdivisionsAxis) * s.subdivisionsHeight, error))
    return false;
  const int sa = s.subdivisionsAxis, sh = s.subdivisionsHeight;
  const double R = s.radius;
  Builder b;
  // Only rings 1..sh - 1, since the poles are added separately. With sh = 2 there is a single
  // ring, on the equator.
  for (int k = 1; k < sh; ++k) {
    const double phi = kPi * k / sh;  // from the south pole
    for (int a = 0; a < sa; ++a) {
      const Vec3d p = onRing(R * std::sin(phi), -R * std::cos(phi), a, sa);
      b.addPoint(p.x, p.y, p.z);
    }
  }
  const int south = b.addPoint(0.0, -R, 0.0);
  const int north = b.addPoint(0.0, R, 0.0);
  // a % sa closes each ring: a = sa is vertex a = 0 again.
  const auto vertex = [&](int k, int a) { return (k - 1) * sa + a % sa; };  // ring k in 1..sh-1

  for (int k = 1; k < sh; ++k)
    for (int a = 0; a <= sa; ++a) b.addUv(static_cast<double>(a) / sa, static_cast<double>(k) / sh);
  // Pole UVs come after the ring UVs, sa for the south, then sa for the north.
  const int southUvs = (sa + 1) * (sh - 1);
  for (int a = 0; a < sa; ++a) b.addUv((a + 0.5) / sa, 0.0);
  for (int a = 0; a < sa; ++a) b.addUv((a + 0.5) / sa, 1.0);
  const auto uv = [&](int k, int a) { return (k - 1) * (sa + 1) + a; };

  // No quads when sh is 2; the two fans alone make the sphere.
  for (int k = 1; k < sh - 1; ++k) {
    for (int a = 0; a < sa; ++a) {
      b.addFace({{vertex(k, a), uv(k, a)},
                 {vertex(k, a + 1), uv(k, a + 1)},
                 {vertex(k + 1, a + 1), uv(k + 1, a + 1)},
                 {vertex(k + 1, a), uv(k + 1, a)}});
    }
  }
  for (int a = 0; a < sa; ++a)
    b.addFace({{south, southUvs + a}, {vertex(1, a + 1), uv(1, a + 1)}, {vertex(1, a), uv(1, a)}});
  for (int a = 0; a < sa; ++a)
    b.addFace({{vertex(sh - 1, a), uv(sh - 1, a)}, {vertex(sh - 1, a + 1), uv(sh - 1, a + 1)},
               {north, southUvs + sa + a}});
  return b.finish(out, error);
}

bool makeCylinder(const CylinderShape& s, Mesh& out, std::string* error) {
  // The + 2 counts caps even when caps is off.
  if (!checkSize(s.radius, "radius", error) || !checkSize(s.height, "height", error) ||
      !checkSubdivisions(s.subdivisionsAxis, 3, "subdivisionsAxis", error) ||
      !checkSubdivisions(s.subdivisionsHeight, 1, "subdivisionsHeight", error) ||
      !checkFaceCount(static_cast<long long>(s.subdivisionsAxis) * s.subdivisionsHeight + 2, error))
    return false;
  const int sa = s.subdivisionsAxis, sh = s.subdivisionsHeight;
  const double R = s.radius, H = s.height;
  Builder b;
  for (int k = 0; k <= sh; ++k) {
    for (int a = 0; a < sa; ++a) {
      const Vec3d p = onRing(R, -H / 2 + H * k / sh, a, sa);
      b.addPoint(p.x, p.y, p.z);
    }
  }
  const auto vertex = [&](int k, int a) { return k * sa + a % sa; };

  for (int k = 0; k <= sh; ++k)
    for (int a = 0; a <= sa; ++a) b.addUv(static_cast<double>(a) / sa, 0.5 + 0.5 * k / sh);
  const auto uv = [&](int k, int a) { return k * (sa + 1) + a; };
  for (int k = 0; k < sh; ++k) {
    for (int a = 0; a < sa; ++a) {
      b.addFace({{vertex(k, a), uv(k, a)},
                 {vertex(k, a + 1), uv(k, a + 1)},
                 {vertex(k + 1, a + 1), uv(k + 1, a + 1)},
                 {vertex(k + 1, a), uv(k + 1, a)}});
    }
  }
  if (s.caps) {
    // Discs whose UVs turn the way their faces do seen from outside: the bottom is seen from below.
    const int bottomUvs = static_cast<int>(b.u.size());
    for (int a = 0; a < sa; ++a) {
      const double theta = 2.0 * kPi * a / sa;
      // -sin mirrors the bottom disc in v, matching its reversed vertex order.
      b.addUv(0.25 + 0.24 * std::cos(theta), 0.25 - 0.24 * std::sin(theta));
    }
    const int topUvs = static_cast<int>(b.u.size());
    for (int a = 0; a < sa; ++a) {
      const double theta = 2.0 * kPi * a / sa;
      b.addUv(0.75 + 0.24 * std::cos(theta), 0.25 + 0.24 * std::sin(theta));
    }
    std::vector<int> vertices, uvs;
    for (int n = 0; n < sa; ++n) {  // 0, sa - 1, ..., 1: seen from below
      // Example sa = 4: bottom ring vertices 0, 3, 2, 1, each with the UV of the same a.
      const int a = (sa - n) % sa;
      vertices.push_back(vertex(0, a));
      uvs.push_back(bottomUvs + a);
    }
    b.addFace(vertices, uvs);
    vertices.clear();
    uvs.clear();
    for (int a = 0; a < sa; ++a) {
      vertices.push_back(vertex(sh, a));
      uvs.push_back(topUvs + a);
    }
    b.addFace(vertices, uvs);
    // These ids rely on the caps being added right after the sa * sh side quads.
    b.hardFaces = {sa * sh, sa * sh + 1};  // the rims
  }
  return b.finish(out, error);
}

bool makeTorus(const TorusShape& s, Mesh& out, std::string* error) {
  if (!checkSize(s.radius, "radius", error) || !checkSize(s.sectionRadius, "sectionRadius", error) ||
      !checkSubdivisions(s.subdivisionsAxis, 3, "subdivisionsAxis", error) ||
      !checkSubdivisions(s.subdivisionsHeight, 3, "subdivisionsHeight", error) ||
      !checkFaceCount(static_cast<long long>(s.subdivisionsAxis) * s.subdivisionsHeight, error))
    return false;
  const int sa = s.subdivisionsAxis, sh = s.subdivisionsHeight;
  const double R = s.radius, r = s.sectionRadius;
  Builder b;
  for (int k = 0; k < sh; ++k) {
    // k = 0 lies at distance R + r from the axis at height 0. k = sh / 4, when that is a whole
    // number, lies on top at distance R and height r.
    const double phi = 2.0 * kPi * k / sh;  // from the outer equator, up over the top
    for (int a = 0; a < sa; ++a) {
      const Vec3d p = onRing(R + r * std::cos(phi), r * std::sin(phi), a, sa);
      b.addPoint(p.x, p.y, p.z);
    }
  }
  for (int k = 0; k <= sh; ++k)
    for (int a = 0; a <= sa; ++a) b.addUv(static_cast<double>(a) / sa, static_cast<double>(k) / sh);
  // Both indices wrap, closing the tube and the ring. UV indices do not, so both seams get doubled
  // UVs.
  const auto vertex = [&](int k, int a) { return (k % sh) * sa + a % sa; };
  const auto uv = [&](int k, int a) { return k * (sa + 1) + a; };
  for (int k = 0; k < sh; ++k) {
    for (int a = 0; a < sa; ++a) {
      b.addFace({{vertex(k, a), uv(k, a)},
                 {vertex(k, a + 1), uv(k, a + 1)},
                 {vertex(k + 1, a + 1), uv(k + 1, a + 1)},
                 {vertex(k + 1, a), uv(k + 1, a)}});
    }
  }
  return b.finish(out, error);
}

}  // namespace loom::mesh
