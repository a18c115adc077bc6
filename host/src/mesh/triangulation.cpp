#include "mesh/triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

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

// What flatten() and isConvex() find for a face of four corners, worked out the same way (the same sums
// in the same order) without their buffer and index arithmetic, each corner read once: most faces are
// quads, and a stroke's step cuts thousands of them again.
bool isConvexQuad(Span<Vec3f> points, const int* corners) {
  double c[4][3];
  for (int k = 0; k < 4; ++k) {
    const Vec3f& q = points[corners[k]];
    c[k][0] = q.x, c[k][1] = q.y, c[k][2] = q.z;
  }
  double nx = 0.0, ny = 0.0, nz = 0.0;
  for (int k = 0; k < 4; ++k) {
    const double* a = c[k];
    const double* b = c[(k + 1) & 3];
    nx += (a[1] - b[1]) * (a[2] + b[2]);
    ny += (a[2] - b[2]) * (a[0] + b[0]);
    nz += (a[0] - b[0]) * (a[1] + b[1]);
  }
  const double ax = std::abs(nx), ay = std::abs(ny), az = std::abs(nz);
  // The two axes kept, swapped when the normal points down the dropped one.
  int u = 2, v = 0;
  bool up = ny >= 0;
  if (az >= ax && az >= ay)
    u = 0, v = 1, up = nz >= 0;
  else if (ax >= ay)
    u = 1, v = 2, up = nx >= 0;
  if (!up) std::swap(u, v);
  P2 flat[4];
  for (int k = 0; k < 4; ++k) flat[k] = P2{c[k][u], c[k][v]};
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
  static constexpr int kQuadFan[6] = {0, 1, 2, 0, 2, 3};
  thread_local std::vector<int> corners;
  const IndexSpan face = mesh.faceVertices(f);
  const Index first = 3 * at(earlier.faceTriangleOffsets[at(f)]);
  const Triangulation& now = changed ? *changed : earlier;
  const auto was = now.triangleCorners.begin() + static_cast<std::ptrdiff_t>(first);
  // A convex quad, the usual face, is checked against its fan without the general cut's buffer.
  if (face.size() == 4 && isConvexQuad(points, face.data())) {
    if (std::equal(kQuadFan, kQuadFan + 6, was)) return;
    corners.assign(kQuadFan, kQuadFan + 6);
  } else {
    corners.clear();
    triangulatePolygon(points, face.data(), face.size(), corners);
    if (std::equal(corners.begin(), corners.end(), was)) return;
  }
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
                                                         const std::vector<int>& runs,
                                                         const std::vector<std::uint64_t>& moved) {
  constexpr int kRun = Mesh::kPointRun;
  static_assert(kRun == 64, "a run's moved points are one 64-bit mask");
  // Every run's mask at hand by vertex; only the entries of moved runs are set, and cleared again after.
  // The scratch is kept between calls and reached through references: in a shared library each use of
  // a thread-local by name looks it up again.
  thread_local std::vector<std::uint64_t> movedOfRunStore;
  thread_local std::vector<int> facesStore;
  std::vector<std::uint64_t>& movedOfRun = movedOfRunStore;
  std::vector<int>& faces = facesStore;
  movedOfRun.resize((at(mesh.numVertices()) + at(kRun) - 1) / at(kRun), 0);
  for (std::size_t i = 0; i < runs.size(); ++i) movedOfRun[at(runs[i])] = moved[i];
  const std::uint64_t* movedBits = movedOfRun.data();
  const auto isMoved = [movedBits](int v) { return (movedBits[v >> 6] >> (v & 63) & 1u) != 0; };
  // The faces to cut again, each once: from the first of its corners that moved.
  faces.clear();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    for (std::uint64_t bits = moved[i]; bits != 0; bits &= bits - 1) {
      const int v = runs[i] * kRun + __builtin_ctzll(bits);
      if (v >= mesh.numVertices()) break;
      for (const int f : mesh.vertexFaces(v)) {
        const IndexSpan face = mesh.faceVertices(f);
        if (face.size() == 3) continue;
        int k = 0;
        while (!isMoved(face[k])) ++k;  // stops at v at the latest
        if (face[k] == v) faces.push_back(f);
      }
    }
  }
  for (const int r : runs) movedOfRun[at(r)] = 0;
  const Span<Vec3f> points(mesh.points().data(), mesh.numVertices());
  std::shared_ptr<Triangulation> changed;
  for (const int f : faces) recut(mesh, points, f, *earlier, earlier, changed);
  if (!changed) return earlier;
  return changed;
}

}  // namespace loom::mesh
