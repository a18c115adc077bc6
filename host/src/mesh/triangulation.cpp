#include "mesh/triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "mesh/mesh.h"

namespace loom::mesh {
namespace {

using Index = std::size_t;

Index at(int i) { return static_cast<Index>(i); }

struct P2 {
  double x, y;
};

double turn(const P2& a, const P2& b, const P2& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// The polygon flattened onto the plane of its Newell normal, dropping the normal's largest axis and
// mirroring when needed so that the polygon's winding turns positive.
void flatten(Span<Vec3f> points, const int* corners, int count, std::vector<P2>& flat) {
  Vec3d n;
  for (int k = 0; k < count; ++k) {
    const Vec3d a(points[corners[k]]), b(points[corners[(k + 1) % count]]);
    n += Vec3d{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  const double ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
  flat.resize(at(count));
  for (int k = 0; k < count; ++k) {
    const Vec3f& p = points[corners[k]];
    if (az >= ax && az >= ay)
      flat[at(k)] = n.z >= 0 ? P2{p.x, p.y} : P2{p.y, p.x};
    else if (ax >= ay)
      flat[at(k)] = n.x >= 0 ? P2{p.y, p.z} : P2{p.z, p.y};
    else
      flat[at(k)] = n.y >= 0 ? P2{p.z, p.x} : P2{p.x, p.z};
  }
}

bool isConvex(const std::vector<P2>& flat) {
  const int n = static_cast<int>(flat.size());
  for (int k = 0; k < n; ++k)
    if (turn(flat[at((k + n - 1) % n)], flat[at(k)], flat[at((k + 1) % n)]) < 0.0) return false;
  return true;
}

bool insideTriangle(const P2& p, const P2& a, const P2& b, const P2& c) {
  return turn(a, b, p) >= 0.0 && turn(b, c, p) >= 0.0 && turn(c, a, p) >= 0.0;
}

void clipEars(const std::vector<P2>& flat, std::vector<int>& out) {
  std::vector<int> left(flat.size());
  for (Index k = 0; k < left.size(); ++k) left[k] = static_cast<int>(k);
  int i = 0;
  int misses = 0;
  while (left.size() > 3) {
    const int m = static_cast<int>(left.size());
    i %= m;
    const int a = left[at((i + m - 1) % m)], b = left[at(i)], c = left[at((i + 1) % m)];
    bool ear = turn(flat[at(a)], flat[at(b)], flat[at(c)]) > 0.0;
    for (int k = 0; ear && k < m; ++k) {
      const int q = left[at(k)];
      if (q != a && q != b && q != c && insideTriangle(flat[at(q)], flat[at(a)], flat[at(b)], flat[at(c)]))
        ear = false;
    }
    // A polygon with no ear left (self-intersecting or degenerate) still gets n - 2 triangles: the next
    // corner is clipped regardless once every corner has been tried.
    if (ear || misses >= m) {
      out.insert(out.end(), {a, b, c});
      left.erase(left.begin() + i);
      misses = 0;
    } else {
      ++i;
      ++misses;
    }
  }
  out.insert(out.end(), {left[0], left[1], left[2]});
}

// What flatten() and isConvex() find for a face of four corners, worked out the same way without their
// buffer and index arithmetic: most faces are quads, and a stroke's step cuts thousands of them again.
bool isConvexQuad(Span<Vec3f> points, const int* corners) {
  const Vec3f* p[4] = {&points[corners[0]], &points[corners[1]], &points[corners[2]], &points[corners[3]]};
  Vec3d n;
  for (int k = 0; k < 4; ++k) {
    const Vec3d a(*p[k]), b(*p[(k + 1) & 3]);
    n += Vec3d{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  const double ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
  P2 flat[4];
  for (int k = 0; k < 4; ++k) {
    const Vec3f& q = *p[k];
    if (az >= ax && az >= ay)
      flat[k] = n.z >= 0 ? P2{q.x, q.y} : P2{q.y, q.x};
    else if (ax >= ay)
      flat[k] = n.x >= 0 ? P2{q.y, q.z} : P2{q.z, q.y};
    else
      flat[k] = n.y >= 0 ? P2{q.z, q.x} : P2{q.x, q.z};
  }
  for (int k = 0; k < 4; ++k)
    if (turn(flat[(k + 3) & 3], flat[k], flat[(k + 1) & 3]) < 0.0) return false;
  return true;
}

}  // namespace

void triangulatePolygon(Span<Vec3f> points, const int* corners, int count, std::vector<int>& out) {
  if (count == 3) {
    out.insert(out.end(), {0, 1, 2});
    return;
  }
  if (count == 4 && isConvexQuad(points, corners)) {
    out.insert(out.end(), {0, 1, 2, 0, 2, 3});
    return;
  }
  // Reused between calls: most faces are small and a fresh buffer per face would dominate the cost.
  thread_local std::vector<P2> flat;
  flatten(points, corners, count, flat);
  if (!isConvex(flat)) {
    clipEars(flat, out);
    return;
  }
  for (int k = 1; k + 1 < count; ++k) out.insert(out.end(), {0, k, k + 1});
}

Triangulation triangulate(const Mesh& mesh) {
  Triangulation t;
  const int numFaces = mesh.numFaces();
  t.faceTriangleOffsets.resize(at(numFaces) + 1, 0);
  for (int f = 0; f < numFaces; ++f) t.faceTriangleOffsets[at(f) + 1] = t.faceTriangleOffsets[at(f)] + mesh.faceVertexCount(f) - 2;
  const int numTriangles = t.faceTriangleOffsets.back();
  t.triangleFaces.resize(at(numTriangles));
  t.triangleCorners.reserve(3 * at(numTriangles));
  const Span<Vec3f> points(mesh.points().data(), mesh.numVertices());
  for (int f = 0; f < numFaces; ++f) {
    std::fill(t.triangleFaces.begin() + t.faceTriangleOffsets[at(f)], t.triangleFaces.begin() + t.faceTriangleOffsets[at(f) + 1], f);
    const IndexSpan corners = mesh.faceVertices(f);
    triangulatePolygon(points, corners.data(), corners.size(), t.triangleCorners);
  }
  t.triangleVertices.resize(t.triangleCorners.size());
  for (int tri = 0; tri < numTriangles; ++tri) {
    const int base = mesh.faceOffset(t.triangleFaces[at(tri)]);
    for (int k = 0; k < 3; ++k) {
      const Index slot = 3 * at(tri) + at(k);
      t.triangleVertices[slot] = mesh.connects()[at(base + t.triangleCorners[slot])];
    }
  }
  return t;
}

namespace {

// Cuts face f again and writes its triangles into `changed`, made on the first face that cuts differently:
// `earlier` itself when nothing else holds it (a stroke's step re-cuts a few faces of a big mesh, too few
// to pay for a copy of every triangle), else a copy.
void recut(const Mesh& mesh, const Span<Vec3f>& points, int f, const Triangulation& earlier,
           const std::shared_ptr<const Triangulation>& shared, std::shared_ptr<Triangulation>& changed) {
  thread_local std::vector<int> corners;
  corners.clear();
  const IndexSpan face = mesh.faceVertices(f);
  triangulatePolygon(points, face.data(), face.size(), corners);
  const Index first = 3 * at(earlier.faceTriangleOffsets[at(f)]);
  const Triangulation& now = changed ? *changed : earlier;
  if (std::equal(corners.begin(), corners.end(), now.triangleCorners.begin() + static_cast<std::ptrdiff_t>(first)))
    return;
  if (!changed)
    changed = shared.use_count() == 1 ? std::const_pointer_cast<Triangulation>(shared)
                                      : std::make_shared<Triangulation>(*shared);
  for (Index k = 0; k < corners.size(); ++k) {
    changed->triangleCorners[first + k] = corners[k];
    changed->triangleVertices[first + k] = face[corners[k]];
  }
}

}  // namespace

std::shared_ptr<const Triangulation> retriangulate(const Mesh& mesh, const std::shared_ptr<const Triangulation>& earlier) {
  const Span<Vec3f> points(mesh.points().data(), mesh.numVertices());
  std::shared_ptr<Triangulation> changed;  // made on the first face that cuts differently
  const int numFaces = mesh.numFaces();
  for (int f = 0; f < numFaces; ++f)
    if (mesh.faceVertexCount(f) > 3) recut(mesh, points, f, *earlier, earlier, changed);
  if (!changed) return earlier;
  return changed;
}

std::shared_ptr<const Triangulation> retriangulateAround(const Mesh& mesh,
                                                         const std::shared_ptr<const Triangulation>& earlier,
                                                         const std::vector<int>& runs, int runLength) {
  const Span<Vec3f> points(mesh.points().data(), mesh.numVertices());
  std::shared_ptr<Triangulation> changed;
  // A face with several moved corners is cut once: from the first of its corners that lies in a moved run.
  thread_local std::vector<std::uint8_t> movedRun;
  movedRun.assign((at(mesh.numVertices()) + at(runLength) - 1) / at(runLength), 0);
  for (const int r : runs) movedRun[at(r)] = 1;
  // Runs are a power of two long: a shift, not a division, for every corner looked at.
  int shift = 0;
  while ((1 << shift) < runLength) ++shift;
  const bool shifts = (1 << shift) == runLength;
  const auto moved = [&](int v) { return movedRun[at(shifts ? v >> shift : v / runLength)] != 0; };
  for (const int r : runs) {
    const int end = std::min(mesh.numVertices(), (r + 1) * runLength);
    for (int v = r * runLength; v < end; ++v) {
      for (const int f : mesh.vertexFaces(v)) {
        const IndexSpan face = mesh.faceVertices(f);
        if (face.size() == 3) continue;
        int firstMoved = -1;
        for (int k = 0; k < face.size() && firstMoved < 0; ++k)
          if (moved(face[k])) firstMoved = face[k];
        if (firstMoved == v) recut(mesh, points, f, *earlier, earlier, changed);
      }
    }
  }
  if (!changed) return earlier;
  return changed;
}

}  // namespace loom::mesh
