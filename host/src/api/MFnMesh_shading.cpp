// MFnMesh: normals, edge creases and smoothing, polygon colours.
#include <maya/MFnMesh.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "api/mesh_target.h"
#include "mesh/normals.h"
#include "mesh/topology.h"

using loom::api::MeshTarget;
using loom::api::report;
namespace mesh = loom::mesh;

namespace {

// Overloads for the double and float vector types the mesh code returns.
MVector toVector(const mesh::Vec3d& v) { return MVector(v.x, v.y, v.z); }
MVector toVector(const mesh::Vec3f& v) { return MVector(v.x, v.y, v.z); }

// Normals go to world space by the inverse transpose of the world matrix, and stay of unit length.
MVector inSpace(const MVector& normal, const MeshTarget& target, MSpace::Space space) {
  // Object-space normals are returned unchanged.
  if (space != MSpace::kWorld) return normal;
  return normal.transformAsNormal(target.worldMatrix()).normal();
}

// Opposite of `inSpace`: a normal given in world space is carried back by the inverse world
// matrix, so stored normals are always in object space.
MVector toObjectSpace(const MVector& normal, const MeshTarget& target, MSpace::Space space) {
  if (space != MSpace::kWorld) return normal;
  return normal.transformAsNormal(target.worldMatrix().inverse()).normal();
}

// The angle of polygon corner `corner` (flat face-vertex index) between its two edges.
double cornerAngle(const mesh::Mesh& m, int face, int corner) {
  // `k` is the corner's position within its face. For a face at offset 10 with 4 vertices, corner
  // 12 gives k = 2, and its neighbours are vs[1] and vs[3], wrapping around the polygon.
  const int k = corner - m.faceOffset(face);
  const int n = m.faceVertexCount(face);
  const mesh::IndexSpan vs = m.faceVertices(face);
  const mesh::Vec3d p(m.point(vs[k]));
  const mesh::Vec3d a = mesh::normalized(mesh::Vec3d(m.point(vs[(k + n - 1) % n])) - p);
  const mesh::Vec3d b = mesh::normalized(mesh::Vec3d(m.point(vs[(k + 1) % n])) - p);
  // The dot product is clamped to [-1, 1] because rounding can push it just outside, and acos
  // would then return NaN.
  return std::acos(std::max(-1.0, std::min(1.0, mesh::dot(a, b))));
}

}  // namespace

namespace loom::api {

// Computes one vertex normal from the topology's per-vertex lists: `vertexFaceOffsets[v]` to
// `vertexFaceOffsets[v+1]` index `vertexFaces` and `vertexCorners` in step. For example, offsets 5
// and 8 give three adjacent faces. The sum is normalised, so only the relative weights matter.
mesh::Vec3d vertexNormalAt(const mesh::Mesh& m, int v, bool angleWeighted) {
  const mesh::Topology& t = m.topology();
  const int begin = t.vertexFaceOffsets[static_cast<std::size_t>(v)];
  const int end = t.vertexFaceOffsets[static_cast<std::size_t>(v) + 1];
  mesh::Vec3d sum;
  // A locked vertex ignores the geometry and averages only the user normals of its locked corners.
  if (m.isVertexNormalLocked(v)) {
    for (int i = begin; i < end; ++i) {
      const int corner = t.vertexCorners[static_cast<std::size_t>(i)];
      if (m.isFaceVertexNormalLocked(corner)) sum += mesh::Vec3d(m.userNormal(corner));
    }
    return mesh::normalized(sum);
  }
  for (int i = begin; i < end; ++i) {
    const int face = t.vertexFaces[static_cast<std::size_t>(i)];
    // With angle weighting each face counts by its corner angle at this vertex, so thin slivers
    // pull the normal less; otherwise every face counts equally.
    const double weight = angleWeighted ? cornerAngle(m, face, t.vertexCorners[static_cast<std::size_t>(i)]) : 1.0;
    sum += mesh::faceNormal(m, face) * weight;
  }
  return mesh::normalized(sum);
}

}  // namespace loom::api

// --- Normals -------------------------------------------------------------------------------------------------

MStatus MFnMesh::getPolygonNormal(int polygonId, MVector& normal, MSpace::Space space) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  // Out-of-range ids fail with kInvalidParameter, kept apart from kFailure for a missing mesh.
  if (polygonId < 0 || polygonId >= m->numFaces()) return MS::kInvalidParameter;
  normal = inSpace(toVector(mesh::faceNormal(*m, polygonId)), *target_, space);
  return MS::kSuccess;
}

MStatus MFnMesh::getVertexNormal(int vertexId, MVector& normal, MSpace::Space space) const {
  // The two-argument form uses unweighted (mean) normals.
  return getVertexNormal(vertexId, false, normal, space);
}

MStatus MFnMesh::getVertexNormal(int vertexId, bool angleWeighted, MVector& normal, MSpace::Space space) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  if (vertexId < 0 || vertexId >= m->numVertices()) return MS::kInvalidParameter;
  normal = inSpace(toVector(loom::api::vertexNormalAt(*m, vertexId, angleWeighted)), *target_, space);
  return MS::kSuccess;
}

MStatus MFnMesh::getVertexNormals(bool angleWeighted, MFloatVectorArray& normals, MSpace::Space space) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  // All normals are computed in one pass by the mesh code, then each is converted to the requested
  // space.
  const std::vector<mesh::Vec3f> all =
      mesh::vertexNormals(*m, angleWeighted ? mesh::NormalWeighting::kAngle : mesh::NormalWeighting::kMean);
  auto& items = normals.loomItems();
  items.resize(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) items[i] = MFloatVector(inSpace(toVector(all[i]), *target_, space));
  return MS::kSuccess;
}

MStatus MFnMesh::getFaceVertexNormal(int faceIndex, int vertexIndex, MVector& normal, MSpace::Space space) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  if (faceIndex < 0 || faceIndex >= m->numFaces()) return MS::kInvalidParameter;
  // vertexIndex is a vertex id of the face, as the host takes it.
  const mesh::IndexSpan corners = m->faceVertices(faceIndex);
  int k = 0;
  while (k < corners.size() && corners[k] != vertexIndex) ++k;
  // A vertex that is not on this face is rejected instead of reading another face's normal.
  if (k == corners.size()) return MS::kInvalidParameter;
  const std::vector<mesh::Vec3f>& shading = m->shadingNormals();
  // Shading normals are stored per face-vertex in face order, so the flat index is the face offset
  // plus k; offset 20 with k = 2 reads entry 22.
  normal = inSpace(toVector(shading[static_cast<std::size_t>(m->faceOffset(faceIndex) + k)]), *target_, space);
  return MS::kSuccess;
}

MStatus MFnMesh::setVertexNormals(MVectorArray& normals, MIntArray& vertexList, MSpace::Space space) {
  // Normals and ids are paired by index, so their lengths must match.
  if (normals.length() != vertexList.length()) return MS::kInvalidParameter;
  return target_->edit([&](mesh::Mesh& m, std::string&) {
    for (unsigned i = 0; i < vertexList.length(); ++i) {
      // Normals are stored in object space, so world-space input is carried back first.
      const MVector n = toObjectSpace(normals[i], *target_, space);
      // The edit stops at the first id the mesh rejects and reports failure.
      if (!m.setVertexNormal(vertexList[i], loom::api::toVec3f(n.x, n.y, n.z))) return false;
    }
    return true;
  });
}

// Wraps the single normal into the array form; the modifier argument is not used.
MStatus MFnMesh::setVertexNormal(MVector& normal, int vertexId, MSpace::Space space, MDGModifier*) {
  MVectorArray normals;
  normals.append(normal);
  MIntArray ids;
  ids.append(vertexId);
  return setVertexNormals(normals, ids, space);
}

MStatus MFnMesh::unlockVertexNormals(MIntArray& vertexList) {
  return target_->edit([&](mesh::Mesh& m, std::string&) {
    for (unsigned i = 0; i < vertexList.length(); ++i)
      if (!m.unlockVertexNormal(vertexList[i])) return false;
    return true;
  });
}

bool MFnMesh::isNormalLocked(int normalId, MStatus* status) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return report(status, MS::kFailure, false);
  // `normalId` is a flat face-vertex index, checked against the count of face-vertices, not of
  // vertices.
  if (normalId < 0 || normalId >= m->numFaceVertices()) return report(status, MS::kInvalidParameter, false);
  return report(status, MS::kSuccess, m->isFaceVertexNormalLocked(normalId));
}

// --- Edges ---------------------------------------------------------------------------------------------------

MStatus MFnMesh::setCreaseEdges(const MUintArray& edgeIds, const MDoubleArray& creaseData) {
  if (edgeIds.length() != creaseData.length()) return MS::kInvalidParameter;
  return target_->edit([&](mesh::Mesh& m, std::string&) {
    for (unsigned i = 0; i < edgeIds.length(); ++i)
      if (edgeIds[i] > static_cast<unsigned>(INT32_MAX) ||
          !m.setEdgeCrease(static_cast<int>(edgeIds[i]), static_cast<float>(creaseData[i])))
        return false;
    return true;
  });
}

// Both outputs are replaced with every creased edge the mesh reports, with ids and values paired
// by index.
MStatus MFnMesh::getCreaseEdges(MUintArray& edgeIds, MDoubleArray& creaseData) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  std::vector<int> ids;
  std::vector<float> values;
  m->creasedEdges(ids, values);
  edgeIds.loomItems().assign(ids.begin(), ids.end());
  creaseData.loomItems().assign(values.begin(), values.end());
  return MS::kSuccess;
}

MStatus MFnMesh::setEdgeSmoothing(int edgeId, bool smooth) {
  // Range checking is left to the mesh's `setEdgeSmooth`; a false return fails the edit.
  return target_->edit([&](mesh::Mesh& m, std::string&) { return m.setEdgeSmooth(edgeId, smooth); });
}

bool MFnMesh::isEdgeSmooth(int edgeId, MStatus* status) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return report(status, MS::kFailure, false);
  if (edgeId < 0 || edgeId >= m->numEdges()) return report(status, MS::kInvalidParameter, false);
  return report(status, MS::kSuccess, m->isEdgeSmooth(edgeId));
}

// --- Colours -------------------------------------------------------------------------------------------------

namespace {

// A colour given with fewer channels keeps the defaults for the others (alpha 1, or black with an alpha).
mesh::Color4f toColor(const MColor& c, MFnMesh::MColorRepresentation rep) {
  // Chooses which channels of `c` are used. For example, kRGB with c.a = 0.2 stores alpha 1.
  switch (rep) {
    case MFnMesh::kAlpha:
      return {0.0f, 0.0f, 0.0f, c.a};
    case MFnMesh::kRGB:
      return {c.r, c.g, c.b, 1.0f};
    case MFnMesh::kRGBA:
    default:
      return {c.r, c.g, c.b, c.a};
  }
}

// Sentinel with every channel at -1, reported for faces that have no colour unless the caller
// supplies its own default.
const MColor kUnsetColor(-1.0f, -1.0f, -1.0f, -1.0f);

}  // namespace

MStatus MFnMesh::setFaceColor(MColor& color, int index, MColorRepresentation rep) {
  // Stores the colour on the face; the mesh's `setFaceColor` decides whether the index is
  // accepted.
  return target_->edit([&](mesh::Mesh& m, std::string&) { return m.setFaceColor(index, toColor(color, rep)); });
}

MStatus MFnMesh::setFaceColors(MColorArray& colors, MIntArray& faceList, MColorRepresentation rep) {
  // Colours and face ids are paired by index, and the first rejected face stops the edit.
  if (colors.length() != faceList.length()) return MS::kInvalidParameter;
  return target_->edit([&](mesh::Mesh& m, std::string&) {
    for (unsigned i = 0; i < faceList.length(); ++i)
      if (!m.setFaceColor(faceList[i], toColor(colors[i], rep))) return false;
    return true;
  });
}

MStatus MFnMesh::clearColors(const MString*) {
  // The colour set name is not used; all face colours are cleared.
  return target_->edit([](mesh::Mesh& m, std::string&) {
    m.clearFaceColors();
    return true;
  });
}

// Returns one colour per face, not per face-vertex; the colour set name is not used.
MStatus MFnMesh::getColors(MColorArray& colors, const MString*, const MColor* defaultUnsetColor) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  const MColor unset = defaultUnsetColor ? *defaultUnsetColor : kUnsetColor;
  colors.setLength(static_cast<unsigned>(m->numFaces()));
  for (int f = 0; f < m->numFaces(); ++f) {
    if (!m->hasFaceColor(f)) {
      colors[static_cast<unsigned>(f)] = unset;
      continue;
    }
    const mesh::Color4f& c = m->faceColor(f);
    colors[static_cast<unsigned>(f)] = MColor(c.r, c.g, c.b, c.a);
  }
  return MS::kSuccess;
}

// Expands the per-face colours to every corner: a face at offset 6 with 3 vertices fills entries
// 6, 7 and 8 with its colour.
MStatus MFnMesh::getFaceVertexColors(MColorArray& colors, const MString* colorSet,
                                     const MColor* defaultUnsetColor) const {
  MColorArray perFace;
  MStatus s = getColors(perFace, colorSet, defaultUnsetColor);
  if (!s) return s;
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  colors.setLength(static_cast<unsigned>(m->numFaceVertices()));
  for (int f = 0; f < m->numFaces(); ++f)
    for (int k = 0; k < m->faceVertexCount(f); ++k)
      colors[static_cast<unsigned>(m->faceOffset(f) + k)] = perFace[static_cast<unsigned>(f)];
  return MS::kSuccess;
}
