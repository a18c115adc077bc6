/*
 * Computes face normals by Newell's method, and normals at vertices and face-vertices by summing
 * unit face normals over the faces around each vertex, either plainly or weighted by each face's
 * angle there. faceVertexNormals splits a vertex's faces into groups joined across smooth edges
 * with SmoothGroups, then gives each face-vertex its group's normalised sum unless it carries a
 * locked user normal. Both walk the vertex ranges of mesh.topology(), vertexFaceOffsets and
 * vertexCorners.
 */
#include "mesh/normals.h"

#include <cmath>
#include <cstddef>

#include "mesh/mesh.h"
#include "mesh/topology.h"

namespace loom::mesh {
namespace {

using Index = std::size_t;

Index at(int i) { return static_cast<Index>(i); }

// The interior angle of a face at one of its face-vertices.
double cornerAngle(const Mesh& mesh, int faceVertex) {
  // k is the corner's place in its face, so the neighbours wrap with % n. atan2 of the sine and
  // cosine gives an angle in [0, π] that stays accurate near 0 and π; a square corner with toNext
  // (1,0,0) and toPrev (0,1,0) gives atan2(1, 0) = π/2.
  const int f = mesh.topology().faceOfCorner[at(faceVertex)];
  const int k = faceVertex - mesh.faceOffset(f), n = mesh.faceVertexCount(f);
  const IndexSpan vs = mesh.faceVertices(f);
  const Vec3d here(mesh.point(vs[k]));
  const Vec3d toNext = normalized(Vec3d(mesh.point(vs[(k + 1) % n])) - here);
  const Vec3d toPrev = normalized(Vec3d(mesh.point(vs[(k + n - 1) % n])) - here);
  return std::atan2(length(cross(toNext, toPrev)), dot(toNext, toPrev));
}

Vec3d weightedFaceNormal(const Mesh& mesh, const std::vector<Vec3d>& normals, int faceVertex,
                         NormalWeighting weighting) {
  const Vec3d& n = normals[at(mesh.topology().faceOfCorner[at(faceVertex)])];
  // kMean adds the unit normal unchanged, so every face counts once whatever its angle.
  return weighting == NormalWeighting::kAngle ? n * cornerAngle(mesh, faceVertex) : n;
}

std::vector<Vec3d> unitFaceNormals(const Mesh& mesh) {
  std::vector<Vec3d> normals(at(mesh.numFaces()));
  for (int f = 0; f < mesh.numFaces(); ++f) normals[at(f)] = faceNormal(mesh, f);
  return normals;
}

// Faces around one vertex joined through its smooth edges, as a small union-find over the vertex's faces.
// slotOfFace is scratch of one entry per face of the mesh, shared by all vertices so that finding a face's
// place around a vertex costs nothing even at a vertex of thousands of faces.
class SmoothGroups {
 public:
  // Slot i is the i-th face of vertexFaces(v). Each smooth edge at v joins all of its faces to its
  // first face. Only faces on edges at v are looked up in slotOfFace, and those faces use v, so
  // entries left over from earlier vertices are never read.
  SmoothGroups(const Mesh& mesh, int v, std::vector<int>& slotOfFace) {
    const IndexSpan faces = mesh.vertexFaces(v);
    parent_.resize(at(faces.size()));
    for (int i = 0; i < faces.size(); ++i) {
      parent_[at(i)] = i;
      slotOfFace[at(faces[i])] = i;
    }
    for (int e : mesh.vertexEdges(v)) {
      if (!mesh.isEdgeSmooth(e)) continue;
      const IndexSpan edgeFaces = mesh.edgeFaces(e);
      for (int j = 1; j < edgeFaces.size(); ++j)
        join(slotOfFace[at(edgeFaces[0])], slotOfFace[at(edgeFaces[j])]);
    }
  }

  int group(int i) {
    while (parent_[at(i)] != i) i = parent_[at(i)] = parent_[at(parent_[at(i)])];
    return i;
  }

 private:
  void join(int a, int b) { parent_[at(group(a))] = group(b); }

  std::vector<int> parent_;
};

}  // namespace

Vec3d faceNormal(const Mesh& mesh, int f) {
  const IndexSpan vs = mesh.faceVertices(f);
  Vec3d n;
  for (int k = 0; k < vs.size(); ++k) {
    const Vec3d a(mesh.point(vs[k])), b(mesh.point(vs[(k + 1) % vs.size()]));
    // This sums twice the projected area per axis. For the triangle (0,0,0), (1,0,0), (0,1,0),
    // only the edge from (1,0,0) to (0,1,0) adds to z, by (1-0)*(0+1) = 1, giving (0,0,1).
    n += Vec3d{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  return normalized(n);
}

std::vector<Vec3f> faceNormals(const Mesh& mesh) {
  std::vector<Vec3f> normals(at(mesh.numFaces()));
  for (int f = 0; f < mesh.numFaces(); ++f) normals[at(f)] = toFloat(faceNormal(mesh, f));
  return normals;
}

std::vector<Vec3f> vertexNormals(const Mesh& mesh, NormalWeighting weighting, bool includeUserNormals) {
  const Topology& t = mesh.topology();
  const std::vector<Vec3d> normals = unitFaceNormals(mesh);
  std::vector<Vec3f> out(at(mesh.numVertices()));
  for (int v = 0; v < mesh.numVertices(); ++v) {
    Vec3d sum, user;
    bool locked = false;
    for (int i = t.vertexFaceOffsets[at(v)]; i < t.vertexFaceOffsets[at(v) + 1]; ++i) {
      const int c = t.vertexCorners[at(i)];
      sum += weightedFaceNormal(mesh, normals, c, weighting);
      // Locked normals are summed without weighting. One locked corner is enough for them to
      // replace the geometric sum for the whole vertex.
      if (includeUserNormals && mesh.isFaceVertexNormalLocked(c)) {
        user += Vec3d(mesh.userNormal(c));
        locked = true;
      }
    }
    out[at(v)] = toFloat(normalized(locked ? user : sum));
  }
  return out;
}

std::vector<Vec3f> faceVertexNormals(const Mesh& mesh, NormalWeighting weighting) {
  const Topology& t = mesh.topology();
  const std::vector<Vec3d> normals = unitFaceNormals(mesh);
  std::vector<Vec3f> out(at(mesh.numFaceVertices()));
  std::vector<Vec3d> groupSums;
  std::vector<int> slotOfFace(at(mesh.numFaces()));
  for (int v = 0; v < mesh.numVertices(); ++v) {
    const int begin = t.vertexFaceOffsets[at(v)], end = t.vertexFaceOffsets[at(v) + 1];
    if (begin == end) continue;
    SmoothGroups groups(mesh, v, slotOfFace);
    // Slots are positions in the vertex's corner range, which assumes vertexFaces(v) lists faces
    // in the order of vertexCorners. Sums are indexed by group root.
    groupSums.assign(at(end - begin), Vec3d{});
    for (int i = begin; i < end; ++i)
      groupSums[at(groups.group(i - begin))] += weightedFaceNormal(mesh, normals, t.vertexCorners[at(i)], weighting);
    for (int i = begin; i < end; ++i) {
      const int c = t.vertexCorners[at(i)];
      // A locked normal is used as stored, without normalising.
      out[at(c)] = mesh.isFaceVertexNormalLocked(c) ? mesh.userNormal(c)
                                                     : toFloat(normalized(groupSums[at(groups.group(i - begin))]));
    }
  }
  return out;
}

}  // namespace loom::mesh
