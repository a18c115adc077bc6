/*
 * Walks the faces of a mesh and answers topology, geometry and UV queries about the face the walk
 * stands on. The iteration state, the attached mesh and the conversions between local and other
 * spaces live in a MeshIteration set to polygon elements, and this file reads the mesh only
 * through it. Per-corner data such as shading normals and UV ids is reached through the face's
 * offset plus a local index. setPoint is the only writer: it pushes a whole point array to the
 * target and then refreshes the iteration, so later queries see the new mesh.
 */
#include <maya/MItMeshPolygon.h>

#include <algorithm>

#include "api/mesh_iteration.h"
#include "mesh/normals.h"

using loom::api::ElementKind;
using loom::api::MeshIteration;
using loom::api::report;
namespace mesh = loom::mesh;

// Every query below first checks that the iterator stands on a polygon.
#define LOOM_ON_POLYGON(fail)                              \
  if (!it_->attached() || it_->current() < 0) return fail; \
  const mesh::Mesh& m = it_->mesh();                       \
  const int f = it_->current();

namespace {

// A null name becomes an empty string for findUvSet; a negative result means the set was not
// found.
int uvSetOf(const mesh::Mesh& m, const MString* uvSet) { return m.findUvSet(uvSet ? uvSet->asChar() : ""); }

// A linear search keeps first-seen order and drops duplicates, so the cost is quadratic in the
// output length.
void appendOnce(std::vector<int>& out, int id) {
  if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
}

}  // namespace

MItMeshPolygon::MItMeshPolygon(MObject& polyObject, MStatus* status)
    : it_(std::make_unique<MeshIteration>(ElementKind::kPolygon)) {
  MStatus s = it_->reset(polyObject);
  if (status) *status = s;
}

MItMeshPolygon::MItMeshPolygon(const MDagPath& polyObject, MObject& component, MStatus* status)
    : it_(std::make_unique<MeshIteration>(ElementKind::kPolygon)) {
  MStatus s = it_->reset(polyObject, component);
  if (status) *status = s;
}

MItMeshPolygon::~MItMeshPolygon() = default;

MStatus MItMeshPolygon::reset() {
  if (!it_->attached()) return MS::kFailure;
  it_->restart();
  return MS::kSuccess;
}
MStatus MItMeshPolygon::reset(MObject& polyObject) { return it_->reset(polyObject); }
MStatus MItMeshPolygon::reset(const MDagPath& polyObject, MObject& component) {
  return it_->reset(polyObject, component);
}

MStatus MItMeshPolygon::next() {
  if (!it_->attached()) return MS::kFailure;
  it_->next();
  return MS::kSuccess;
}

bool MItMeshPolygon::isDone(MStatus* status) {
  return report(status, it_->attached() ? MS::kSuccess : MS::kFailure, it_->isDone());
}

unsigned int MItMeshPolygon::count(MStatus* status) {
  return report(status, it_->attached() ? MS::kSuccess : MS::kFailure, static_cast<unsigned>(it_->count()));
}

unsigned int MItMeshPolygon::index(MStatus* status) {
  return report(status, it_->current() >= 0 ? MS::kSuccess : MS::kFailure, static_cast<unsigned>(it_->current()));
}

// Range checking and the previous-index output are left to MeshIteration.
MStatus MItMeshPolygon::setIndex(int index, int& prevIndex) { return it_->setCurrent(index, prevIndex); }

MObject MItMeshPolygon::currentItem(MStatus* status) {
  LOOM_ON_POLYGON(report(status, MS::kFailure, MObject()))
  (void)m;
  return report(status, MS::kSuccess, loom::api::makeComponent(MFn::kMeshPolygonComponent, {f}));
}

unsigned int MItMeshPolygon::polygonVertexCount(MStatus* status) {
  LOOM_ON_POLYGON(report(status, MS::kFailure, 0u))
  return report(status, MS::kSuccess, static_cast<unsigned>(m.faceVertexCount(f)));
}

int MItMeshPolygon::vertexIndex(int index, MStatus* status) {
  LOOM_ON_POLYGON(report(status, MS::kFailure, -1))
  if (index < 0 || index >= m.faceVertexCount(f)) return report(status, MS::kInvalidParameter, -1);
  // faceVertices holds mesh vertex ids, so this maps a local corner to a vertex id.
  return report(status, MS::kSuccess, m.faceVertices(f)[index]);
}

MStatus MItMeshPolygon::getVertices(MIntArray& vertices) {
  LOOM_ON_POLYGON(MS::kFailure)
  const mesh::IndexSpan corners = m.faceVertices(f);
  vertices.loomItems().assign(corners.begin(), corners.end());
  return MS::kSuccess;
}

MStatus MItMeshPolygon::getEdges(MIntArray& edges) {
  LOOM_ON_POLYGON(MS::kFailure)
  const mesh::IndexSpan own = m.faceEdges(f);
  edges.loomItems().assign(own.begin(), own.end());
  return MS::kSuccess;
}

MStatus MItMeshPolygon::getConnectedFaces(MIntArray& faces) {
  LOOM_ON_POLYGON(MS::kFailure)
  std::vector<int>& out = faces.loomItems();
  out.clear();
  // Gathers every face that shares an edge with this one. A face touching at two edges is listed
  // once, and the face itself is skipped.
  for (int e : m.faceEdges(f))
    for (int other : m.edgeFaces(e))
      if (other != f) appendOnce(out, other);
  return MS::kSuccess;
}

MStatus MItMeshPolygon::getConnectedEdges(MIntArray& edges) {
  LOOM_ON_POLYGON(MS::kFailure)
  const mesh::IndexSpan own = m.faceEdges(f);
  std::vector<int>& out = edges.loomItems();
  out.clear();
  // Collects the edges that touch any vertex of this face but are not edges of the face. They come
  // in the order the vertices and their edge lists are visited.
  for (int v : m.faceVertices(f))
    for (int e : m.vertexEdges(v))
      if (std::find(own.begin(), own.end(), e) == own.end()) appendOnce(out, e);
  return MS::kSuccess;
}

MStatus MItMeshPolygon::getConnectedVertices(MIntArray& vertices) {
  LOOM_ON_POLYGON(MS::kFailure)
  const mesh::IndexSpan own = m.faceVertices(f);
  std::vector<int>& out = vertices.loomItems();
  out.clear();
  // Collects the neighbours of the face's vertices that are not on the face. A vertex next to two
  // of the face's corners is listed once.
  for (int v : own)
    for (int n : m.vertexNeighbours(v))
      if (std::find(own.begin(), own.end(), n) == own.end()) appendOnce(out, n);
  return MS::kSuccess;
}

bool MItMeshPolygon::isConnectedToFace(int index, MStatus* status) {
  MIntArray faces;
  MStatus s = getConnectedFaces(faces);
  const auto& items = faces.loomItems();
  // With no current face, the failing status from getConnectedFaces is passed on and the result is
  // false.
  return report(status, s, s && std::find(items.begin(), items.end(), index) != items.end());
}

bool MItMeshPolygon::onBoundary(MStatus* status) {
  LOOM_ON_POLYGON(report(status, MS::kFailure, false))
  for (int e : m.faceEdges(f))
    if (m.isBorderEdge(e)) return report(status, MS::kSuccess, true);
  return report(status, MS::kSuccess, false);
}

bool MItMeshPolygon::isHoled(MStatus* status) {
  return report(status, it_->current() >= 0 ? MS::kSuccess : MS::kFailure, false);
}

bool MItMeshPolygon::hasValidTriangulation(MStatus* status) {
  LOOM_ON_POLYGON(report(status, MS::kFailure, false))
  return report(status, MS::kSuccess, m.triangleCount(f) == m.faceVertexCount(f) - 2);
}

// --- Geometry ------------------------------------------------------------------------------------------------

MPoint MItMeshPolygon::center(MSpace::Space space, MStatus* status) {
  LOOM_ON_POLYGON(report(status, MS::kFailure, MPoint()))
  mesh::Vec3d sum;
  // Averages the vertex positions in double precision, so a unit square gives (0.5, 0.5, 0). This
  // is the mean of the vertices, not the area centroid.
  for (int v : m.faceVertices(f)) sum += mesh::Vec3d(m.point(v));
  sum = sum * (1.0 / m.faceVertexCount(f));
  return report(status, MS::kSuccess, it_->toSpace(MPoint(sum.x, sum.y, sum.z), space));
}

MPoint MItMeshPolygon::point(int index, MSpace::Space space, MStatus* status) {
  LOOM_ON_POLYGON(report(status, MS::kFailure, MPoint()))
  if (index < 0 || index >= m.faceVertexCount(f)) return report(status, MS::kInvalidParameter, MPoint());
  return report(status, MS::kSuccess, it_->toSpace(m.point(m.faceVertices(f)[index]), space));
}

MStatus MItMeshPolygon::getPoints(MPointArray& pointArray, MSpace::Space space) {
  LOOM_ON_POLYGON(MS::kFailure)
  pointArray.clear();
  // Points follow the face's corner order and are converted one at a time into the requested
  // space.
  for (int v : m.faceVertices(f)) pointArray.append(it_->toSpace(m.point(v), space));
  return MS::kSuccess;
}

MStatus MItMeshPolygon::setPoint(const MPoint& point, unsigned int index, MSpace::Space space) {
  LOOM_ON_POLYGON(MS::kFailure)
  if (index >= static_cast<unsigned>(m.faceVertexCount(f))) return MS::kInvalidParameter;
  // The incoming point is first brought back into the mesh's local space, because that is how the
  // stored points are kept.
  const MPoint local = it_->fromSpace(point, space);
  // Copies the whole point array, changes one entry and writes everything back through the target.
  std::vector<mesh::Vec3f> points = m.points();
  points[static_cast<std::size_t>(m.faceVertices(f)[static_cast<int>(index)])] =
      loom::api::toVec3f(local.x, local.y, local.z);
  MStatus s = it_->target().setPoints(points);
  // Refreshes only after a successful write, so the cached mesh matches the target; without the
  // refresh, later queries would read the old points.
  if (s) it_->refresh();
  return s;
}

MStatus MItMeshPolygon::getNormal(MVector& normal, MSpace::Space space) {
  LOOM_ON_POLYGON(MS::kFailure)
  const mesh::Vec3d n = mesh::faceNormal(m, f);
  normal = it_->normalToSpace(MVector(n.x, n.y, n.z), space);
  return MS::kSuccess;
}

MStatus MItMeshPolygon::getNormals(MVectorArray& vectorArray, MSpace::Space space) {
  LOOM_ON_POLYGON(MS::kFailure)
  const std::vector<mesh::Vec3f>& shading = m.shadingNormals();
  vectorArray.clear();
  for (int k = 0; k < m.faceVertexCount(f); ++k) {
    // faceOffset plus k is the global corner, which indexes the per-corner shading normals.
    const mesh::Vec3f& n = shading[static_cast<std::size_t>(m.faceOffset(f) + k)];
    vectorArray.append(it_->normalToSpace(MVector(n.x, n.y, n.z), space));
  }
  return MS::kSuccess;
}

MStatus MItMeshPolygon::numTriangles(int& triangleCount) {
  LOOM_ON_POLYGON(MS::kFailure)
  triangleCount = m.triangleCount(f);
  return MS::kSuccess;
}

MStatus MItMeshPolygon::getTriangle(int localTriIndex, MPointArray& points, MIntArray& vertexList,
                                    MSpace::Space space) {
  LOOM_ON_POLYGON(MS::kFailure)
  if (localTriIndex < 0 || localTriIndex >= m.triangleCount(f)) return MS::kInvalidParameter;
  int corners[3];
  // triangleVertices fills in three mesh vertex ids for the local triangle; each one is converted
  // to a point and also listed as an id.
  m.triangleVertices(f, localTriIndex, corners);
  points.clear();
  vertexList.clear();
  for (int v : corners) {
    points.append(it_->toSpace(m.point(v), space));
    vertexList.append(v);
  }
  return MS::kSuccess;
}

MStatus MItMeshPolygon::getTriangles(MPointArray& points, MIntArray& vertexList, MSpace::Space space) {
  LOOM_ON_POLYGON(MS::kFailure)
  points.clear();
  vertexList.clear();
  // Triangles are appended in order, three points and three ids each, so points and vertexList
  // stay the same length.
  for (int t = 0; t < m.triangleCount(f); ++t) {
    int corners[3];
    m.triangleVertices(f, t, corners);
    for (int v : corners) {
      points.append(it_->toSpace(m.point(v), space));
      vertexList.append(v);
    }
  }
  return MS::kSuccess;
}

MStatus MItMeshPolygon::getArea(double& area, MSpace::Space space) {
  MPointArray points;
  MIntArray vertices;
  MStatus s = getTriangles(points, vertices, space);
  if (!s) return s;
  area = 0.0;
  // Each consecutive triple of points is one triangle, whose area is half the length of the cross
  // product of two of its edges; (0,0,0), (1,0,0), (0,1,0) gives 0.5. The area is measured in the
  // requested space.
  for (unsigned i = 0; i + 2 < points.length(); i += 3)
    area += 0.5 * ((points[i + 1] - points[i]) ^ (points[i + 2] - points[i])).length();
  return MS::kSuccess;
}

// --- UVs -----------------------------------------------------------------------------------------------------

bool MItMeshPolygon::hasUVs(MStatus* status) const {
  LOOM_ON_POLYGON(report(status, MS::kFailure, false))
  const int set = uvSetOf(m, nullptr);
  // Only the face's first corner is tested: the face counts as mapped if that corner has a UV id
  // in the set.
  return report(status, MS::kSuccess, set >= 0 && m.faceVertexUv(set, m.faceOffset(f)) >= 0);
}

bool MItMeshPolygon::hasUVs(const MString& uvSet, MStatus* status) const {
  LOOM_ON_POLYGON(report(status, MS::kFailure, false))
  const int set = uvSetOf(m, &uvSet);
  if (set < 0) return report(status, MS::kInvalidParameter, false);
  return report(status, MS::kSuccess, m.faceVertexUv(set, m.faceOffset(f)) >= 0);
}

MStatus MItMeshPolygon::getUVIndex(int vertex, int& index, const MString* uvSet) {
  LOOM_ON_POLYGON(MS::kFailure)
  const int set = uvSetOf(m, uvSet);
  // vertex is a local corner index within the face, not a mesh vertex id.
  if (set < 0 || vertex < 0 || vertex >= m.faceVertexCount(f)) return MS::kInvalidParameter;
  const int id = m.faceVertexUv(set, m.faceOffset(f) + vertex);
  if (id < 0) return MS::kFailure;
  index = id;
  return MS::kSuccess;
}

MStatus MItMeshPolygon::getUVIndex(int vertex, int& index, float& u, float& v, const MString* uvSet) {
  int id = -1;
  MStatus s = getUVIndex(vertex, id, uvSet);
  if (!s) return s;
  const mesh::Mesh& m = it_->mesh();
  const mesh::UvSet& set = m.uvSet(uvSetOf(m, uvSet));
  // All checks come from the shorter overload; the set is looked up again only to read the
  // coordinates of the UV id it found.
  index = id;
  u = set.u[static_cast<std::size_t>(id)];
  v = set.v[static_cast<std::size_t>(id)];
  return MS::kSuccess;
}

MStatus MItMeshPolygon::getUV(int vertex, float2& uvPoint, const MString* uvSet) {
  int id = -1;
  // The UV id is discarded; only the two coordinates are written into uvPoint.
  return getUVIndex(vertex, id, uvPoint[0], uvPoint[1], uvSet);
}

MStatus MItMeshPolygon::getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet) {
  LOOM_ON_POLYGON(MS::kFailure)
  const int set = uvSetOf(m, uvSet);
  if (set < 0) return MS::kInvalidParameter;
  uArray.clear();
  vArray.clear();
  // u and v are appended in pairs, in corner order.
  for (int k = 0; k < m.faceVertexCount(f); ++k) {
    const int id = m.faceVertexUv(set, m.faceOffset(f) + k);
    if (id < 0) return MS::kSuccess;  // an unmapped polygon has no UVs
    uArray.append(m.uvSet(set).u[static_cast<std::size_t>(id)]);
    vArray.append(m.uvSet(set).v[static_cast<std::size_t>(id)]);
  }
  return MS::kSuccess;
}

// Only reports whether a mesh is attached; nothing is written back.
MStatus MItMeshPolygon::updateSurface() { return it_->attached() ? MS::kSuccess : MS::kFailure; }
MStatus MItMeshPolygon::geomChanged() {
  if (!it_->attached()) return MS::kFailure;
  // Reloads the mesh into the iteration so that later queries reflect edits made outside this
  // iterator.
  it_->refresh();
  return MS::kSuccess;
}
