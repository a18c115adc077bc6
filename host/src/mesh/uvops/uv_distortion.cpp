/*
 * Measures how far one UV set's map strays from the surface, triangle by triangle, over the mesh
 * triangulation of every face that belongs to a UV shell. Each triangle gives a surface area, a
 * signed UV area and three corner angles. Flipped and degenerate triangles are counted, and the
 * rest feed the angle mean and the per-shell area sums. A second pass turns those sums into an
 * area error taken relative to each shell's own ratio, and border crossings are counted last,
 * shell by shell.
 */
#include "mesh/uvops/uv_distortion.h"

#include <cmath>

#include "mesh/mesh.h"
#include "mesh/triangulation.h"
#include "mesh/uv_shells.h"
#include "mesh/uvops/border_crossings.h"
#include "mesh/uvops/uv_arrays.h"

namespace loom::mesh {

using namespace uvops_detail;

namespace {

// atan2 of |a × b| and a · b gives the unsigned angle in [0, π], and it keeps its precision near 0
// and π.
double angleBetween(const Vec3d& a, const Vec3d& b) { return std::atan2(length(cross(a, b)), dot(a, b)); }

// UV points get z = 0, so the z of the cross product of two lifted edges is twice the signed UV
// area.
Vec3d lift(const Vec2d& p) { return {p.x, p.y, 0.0}; }

struct Sample {
  int shell;
  double surface, mapped;
};

// Border crossings within each shell (shells lying over one another are a matter of layout, not of the map).
int shellCrossings(const Mesh& mesh, const UvArrays& arrays, const UvShells& shells) {
  // One edge list per shell: each face adds the UV-id pairs of corners k and k + 1, wrapping to
  // corner 0 after the last, and faces in no shell are skipped.
  std::vector<std::vector<UvEdge>> edgesOf(at(shells.count));
  for (int f = 0; f < mesh.numFaces(); ++f) {
    const int shell = shells.shellOfFace[at(f)];
    if (shell < 0) continue;
    const int first = mesh.faceOffset(f), n = mesh.faceVertexCount(f);
    for (int k = 0; k < n; ++k)
      edgesOf[at(shell)].push_back({arrays.corners[at(first + k)], arrays.corners[at(first + (k + 1) % n)]});
  }
  // Points are indexed by UV id, because the edges hold UV ids.
  std::vector<Vec2d> uv(arrays.u.size());
  for (Index i = 0; i < uv.size(); ++i) uv[i] = {arrays.u[i], arrays.v[i]};
  int crossings = 0;
  for (const std::vector<UvEdge>& edges : edgesOf) crossings += countBorderCrossings(uv, borderEdges(edges));
  return crossings;
}

}  // namespace

UvDistortion measureUvDistortion(const Mesh& mesh, const std::string& uvSet) {
  UvDistortion result;
  const int set = mesh.findUvSet(uvSet);
  if (set < 0) return result;
  const UvArrays arrays = readUvArrays(mesh, set);
  const UvShells shells = uvShells(mesh, set);
  const Triangulation& tris = mesh.triangulation();
  std::vector<Sample> samples;
  std::vector<double> shellSurface(at(shells.count), 0.0), shellMapped(at(shells.count), 0.0);
  double angleSum = 0.0;
  int corners = 0;
  for (int f = 0; f < mesh.numFaces(); ++f) {
    if (shells.shellOfFace[at(f)] < 0) continue;
    for (int t = tris.faceTriangleOffsets[at(f)]; t < tris.faceTriangleOffsets[at(f) + 1]; ++t) {
      Vec3d p[3], q[3];
      for (int k = 0; k < 3; ++k) {
        // The triangle's corner index is local to the face, so the face's first corner is added to
        // reach the face-vertex index that both connects() and corners use.
        const int corner = mesh.faceOffset(f) + tris.triangleCorners[at(3 * t + k)];
        p[k] = Vec3d(mesh.point(mesh.connects()[at(corner)]));
        const int id = arrays.corners[at(corner)];
        q[k] = lift({arrays.u[at(id)], arrays.v[at(id)]});
      }
      ++result.triangles;
      const double surface = 0.5 * length(cross(p[1] - p[0], p[2] - p[0]));
      const double signedMapped = 0.5 * cross(q[1] - q[0], q[2] - q[0]).z;
      // A flipped triangle is counted even when it is also degenerate.
      if (signedMapped < 0) ++result.flipped;
      // Because the test is written as !(surface > 0), a NaN surface also counts as degenerate,
      // and such triangles add to no mean or sum.
      if (!(surface > 0) || signedMapped == 0) {
        ++result.degenerate;
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        // Corner k's angle lies between its edges to the two other corners, taken on the surface
        // and in UV; the absolute difference is summed in radians and turned into degrees at the
        // end.
        angleSum += std::abs(angleBetween(p[a] - p[k], p[b] - p[k]) - angleBetween(q[a] - q[k], q[b] - q[k]));
        ++corners;
      }
      const int shell = shells.shellOfFace[at(f)];
      samples.push_back({shell, surface, std::abs(signedMapped)});
      shellSurface[at(shell)] += surface;
      shellMapped[at(shell)] += std::abs(signedMapped);
    }
  }
  double weighted = 0.0, total = 0.0;
  for (const Sample& s : samples) {
    // A shell here always has a positive surface sum, since a sample is only taken with surface >
    // 0. Example: in a shell mapped at ratio 2, a triangle at ratio 4 adds its surface times |ln
    // 2| ≈ 0.69, and a triangle at ratio 2 adds nothing.
    const double shellRatio = shellMapped[at(s.shell)] / shellSurface[at(s.shell)];
    weighted += s.surface * std::abs(std::log((s.mapped / s.surface) / shellRatio));
    total += s.surface;
  }
  result.crossings = shellCrossings(mesh, arrays, shells);
  result.meanAngleError = corners > 0 ? angleSum / corners * 180.0 / M_PI : 0.0;
  result.areaError = total > 0 ? weighted / total : 0.0;
  return result;
}

}  // namespace loom::mesh
