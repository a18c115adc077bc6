/*
 * Walks the vertices of a mesh and answers position, normal, adjacency and UV queries about the
 * current vertex. A MeshIteration set to vertex elements holds the mesh and the current index.
 * Per-vertex data comes straight from the mesh. Per-corner data, such as shading normals and UV
 * ids, is reached through the topology's vertex-to-corner table, where vertexFaceOffsets[v] up to
 * vertexFaceOffsets[v+1] brackets the corners of vertex v. Edits go through the iteration's target
 * and are followed by a refresh so the cached mesh stays current.
 */
#include <maya/MItMeshVertex.h>

#include <algorithm>

#include "api/mesh_iteration.h"
#include "mesh/normals.h"
#include "mesh/topology.h"

using loom::api::ElementKind;
using loom::api::MeshIteration;
using loom::api::report;
namespace mesh = loom::mesh;

namespace {

// Overwrites the output array with the span's contents, keeping their order.
template <typename Span>
void copyTo(const Span& span, MIntArray& out) {
  out.loomItems().assign(span.begin(), span.end());
}

// The UV set asked for (null or empty: the current one), or -1.
int uvSetOf(const mesh::Mesh& m, const MString* uvSet) { return m.findUvSet(uvSet ? uvSet->asChar() : ""); }

}  // namespace

// Every query below first checks that the iterator stands on a vertex.
#define LOOM_ON_VERTEX(fail)                          \
  if (!it_->attached() || it_->current() < 0) return fail; \
  const mesh::Mesh& m = it_->mesh();                  \
  const int v = it_->current();

MItMeshVertex::MItMeshVertex(MObject& polyObject, MStatus* status)
    : it_(std::make_unique<MeshIteration>(ElementKind::kVertex)) {
  MStatus s = it_->reset(polyObject);
  if (status) *status = s;
}

MItMeshVertex::MItMeshVertex(const MDagPath& polyObject, MObject& component, MStatus* status)
    : it_(std::make_unique<MeshIteration>(ElementKind::kVertex)) {
  MStatus s = it_->reset(polyObject, component);
  if (status) *status = s;
}

MItMeshVertex::~MItMeshVertex() = default;

MStatus MItMeshVertex::reset() {
  if (!it_->attached()) return MS::kFailure;
  it_->restart();
  return MS::kSuccess;
}
MStatus MItMeshVertex::reset(MObject& polyObject) { return it_->reset(polyObject); }
MStatus MItMeshVertex::reset(const MDagPath& polyObject, MObject& component) {
  return it_->reset(polyObject, component);
}

MStatus MItMeshVertex::next() {
  if (!it_->attached()) return MS::kFailure;
  it_->next();
  return MS::kSuccess;
}

bool MItMeshVertex::isDone(MStatus* status) {
  return report(status, it_->attached() ? MS::kSuccess : MS::kFailure, it_->isDone());
}

int MItMeshVertex::count(MStatus* status) {
  return report(status, it_->attached() ? MS::kSuccess : MS::kFailure, it_->count());
}

int MItMeshVertex::index(MStatus* status) {
  return report(status, it_->current() >= 0 ? MS::kSuccess : MS::kFailure, it_->current());
}

MStatus MItMeshVertex::setIndex(int index, int& prevIndex) { return it_->setCurrent(index, prevIndex); }

MObject MItMeshVertex::currentItem(MStatus* status) {
  LOOM_ON_VERTEX(report(status, MS::kFailure, MObject()))
  (void)m;
  return report(status, MS::kSuccess, loom::api::makeComponent(MFn::kMeshVertComponent, {v}));
}

MPoint MItMeshVertex::position(MSpace::Space space, MStatus* status) {
  LOOM_ON_VERTEX(report(status, MS::kFailure, MPoint()))
  return report(status, MS::kSuccess, it_->toSpace(m.point(v), space));
}

MStatus MItMeshVertex::setPosition(const MPoint& point, MSpace::Space space) {
  LOOM_ON_VERTEX(MS::kFailure)
  const MPoint local = it_->fromSpace(point, space);
  (void)m;
  // Writes only this vertex through setPoint, using the local-space position; refreshing after
  // success keeps later queries consistent.
  MStatus s = it_->target().setPoint(v, loom::api::toVec3f(local.x, local.y, local.z));
  if (s) it_->refresh();
  return s;
}

MStatus MItMeshVertex::translateBy(const MVector& vector, MSpace::Space space) {
  MStatus s;
  // Reads the position in the same space the offset is given in, so the vector is applied in that
  // space before setPosition converts back to local.
  const MPoint p = position(space, &s);
  return s ? setPosition(p + vector, space) : s;
}

MStatus MItMeshVertex::getNormal(MVector& vector, MSpace::Space space) {
  LOOM_ON_VERTEX(MS::kFailure)
  const mesh::Vec3d n = loom::api::vertexNormalAt(m, v, false);
  vector = it_->normalToSpace(MVector(n.x, n.y, n.z), space);
  return MS::kSuccess;
}

MStatus MItMeshVertex::getNormals(MVectorArray& vectorArray, MSpace::Space space) {
  LOOM_ON_VERTEX(MS::kFailure)
  const std::vector<mesh::Vec3f>& shading = m.shadingNormals();
  const mesh::Topology& t = m.topology();
  vectorArray.clear();
  // The corners around the vertex lie between vertexFaceOffsets[v] and vertexFaceOffsets[v+1]. For
  // example, offsets 6 and 9 give three corners and so three normals, one for each adjacent face.
  for (int i = t.vertexFaceOffsets[static_cast<std::size_t>(v)]; i < t.vertexFaceOffsets[static_cast<std::size_t>(v) + 1]; ++i) {
    const mesh::Vec3f& n = shading[static_cast<std::size_t>(t.vertexCorners[static_cast<std::size_t>(i)])];
    vectorArray.append(it_->normalToSpace(MVector(n.x, n.y, n.z), space));
  }
  return MS::kSuccess;
}

MStatus MItMeshVertex::getConnectedEdges(MIntArray& edgeList) {
  LOOM_ON_VERTEX(MS::kFailure)
  copyTo(m.vertexEdges(v), edgeList);
  return MS::kSuccess;
}

MStatus MItMeshVertex::getConnectedFaces(MIntArray& faceList) {
  LOOM_ON_VERTEX(MS::kFailure)
  copyTo(m.vertexFaces(v), faceList);
  return MS::kSuccess;
}

MStatus MItMeshVertex::getConnectedVertices(MIntArray& vertexList) {
  LOOM_ON_VERTEX(MS::kFailure)
  copyTo(m.vertexNeighbours(v), vertexList);
  return MS::kSuccess;
}

MStatus MItMeshVertex::numConnectedEdges(int& edgeCount) const {
  LOOM_ON_VERTEX(MS::kFailure)
  edgeCount = m.vertexEdges(v).size();
  return MS::kSuccess;
}

MStatus MItMeshVertex::numConnectedFaces(int& faceCount) const {
  LOOM_ON_VERTEX(MS::kFailure)
  faceCount = m.vertexFaces(v).size();
  return MS::kSuccess;
}

bool MItMeshVertex::connectedToEdge(int index, MStatus* status) {
  LOOM_ON_VERTEX(report(status, MS::kFailure, false))
  const mesh::IndexSpan edges = m.vertexEdges(v);
  return report(status, MS::kSuccess, std::find(edges.begin(), edges.end(), index) != edges.end());
}

bool MItMeshVertex::connectedToFace(int index, MStatus* status) {
  LOOM_ON_VERTEX(report(status, MS::kFailure, false))
  const mesh::IndexSpan faces = m.vertexFaces(v);
  return report(status, MS::kSuccess, std::find(faces.begin(), faces.end(), index) != faces.end());
}

MStatus MItMeshVertex::getOppositeVertex(int& vertexId, int edgeId) {
  LOOM_ON_VERTEX(MS::kFailure)
  if (edgeId < 0 || edgeId >= m.numEdges()) return MS::kInvalidParameter;
  const int a = m.edgeVertex(edgeId, 0);
  const int b = m.edgeVertex(edgeId, 1);
  if (a != v && b != v) return MS::kInvalidParameter;
  vertexId = a == v ? b : a;
  return MS::kSuccess;
}

bool MItMeshVertex::onBoundary(MStatus* status) {
  LOOM_ON_VERTEX(report(status, MS::kFailure, false))
  return report(status, MS::kSuccess, m.isBorderVertex(v));
}

// --- UVs -----------------------------------------------------------------------------------------------------

bool MItMeshVertex::hasUVs(MStatus* status) const {
  LOOM_ON_VERTEX(report(status, MS::kFailure, false))
  const int set = uvSetOf(m, nullptr);
  const mesh::Topology& t = m.topology();
  // With no current UV set the vertex simply has no UVs, giving success and false, while the named
  // overload treats an unknown set as invalid.
  if (set < 0) return report(status, MS::kSuccess, false);
  // Returns true as soon as any corner around the vertex is mapped in the set.
  for (int i = t.vertexFaceOffsets[static_cast<std::size_t>(v)]; i < t.vertexFaceOffsets[static_cast<std::size_t>(v) + 1]; ++i)
    if (m.faceVertexUv(set, t.vertexCorners[static_cast<std::size_t>(i)]) >= 0) return report(status, MS::kSuccess, true);
  return report(status, MS::kSuccess, false);
}

bool MItMeshVertex::hasUVs(const MString& uvSet, MStatus* status) const {
  LOOM_ON_VERTEX(report(status, MS::kFailure, false))
  const int set = uvSetOf(m, &uvSet);
  if (set < 0) return report(status, MS::kInvalidParameter, false);
  const mesh::Topology& t = m.topology();
  for (int i = t.vertexFaceOffsets[static_cast<std::size_t>(v)]; i < t.vertexFaceOffsets[static_cast<std::size_t>(v) + 1]; ++i)
    if (m.faceVertexUv(set, t.vertexCorners[static_cast<std::size_t>(i)]) >= 0) return report(status, MS::kSuccess, true);
  return report(status, MS::kSuccess, false);
}

MStatus MItMeshVertex::getUVIndices(MIntArray& uvIndices, const MString* uvSet) {
  LOOM_ON_VERTEX(MS::kFailure)
  const int set = uvSetOf(m, uvSet);
  if (set < 0) return MS::kInvalidParameter;
  const mesh::Topology& t = m.topology();
  uvIndices.clear();
  // Gives one UV id per mapped corner, in corner order. A vertex with split UVs yields several
  // ids, and an id shared by two corners appears twice.
  for (int i = t.vertexFaceOffsets[static_cast<std::size_t>(v)]; i < t.vertexFaceOffsets[static_cast<std::size_t>(v) + 1]; ++i) {
    const int id = m.faceVertexUv(set, t.vertexCorners[static_cast<std::size_t>(i)]);
    if (id >= 0) uvIndices.append(id);
  }
  return MS::kSuccess;
}

MStatus MItMeshVertex::getUVs(MFloatArray& uArray, MFloatArray& vArray, MIntArray& faceIds, const MString* uvSet) {
  LOOM_ON_VERTEX(MS::kFailure)
  const int set = uvSetOf(m, uvSet);
  if (set < 0) return MS::kInvalidParameter;
  const mesh::Topology& t = m.topology();
  uArray.clear();
  vArray.clear();
  faceIds.clear();
  for (int i = t.vertexFaceOffsets[static_cast<std::size_t>(v)]; i < t.vertexFaceOffsets[static_cast<std::size_t>(v) + 1]; ++i) {
    const int id = m.faceVertexUv(set, t.vertexCorners[static_cast<std::size_t>(i)]);
    if (id < 0) continue;
    uArray.append(m.uvSet(set).u[static_cast<std::size_t>(id)]);
    vArray.append(m.uvSet(set).v[static_cast<std::size_t>(id)]);
    // vertexFaces runs parallel to vertexCorners, so entry i names the face of that corner.
    // Unmapped corners are skipped in all three arrays at once.
    faceIds.append(t.vertexFaces[static_cast<std::size_t>(i)]);
  }
  return MS::kSuccess;
}

MStatus MItMeshVertex::numUVs(int& count, const MString* uvSet) {
  MIntArray ids;
  MStatus s = getUVIndices(ids, uvSet);
  // Counts mapped corners, not distinct UV ids.
  if (s) count = static_cast<int>(ids.length());
  return s;
}

MStatus MItMeshVertex::getUV(float2& uvPoint, const MString* uvSet) {
  MFloatArray u, v;
  MIntArray faces;
  MStatus s = getUVs(u, v, faces, uvSet);
  if (!s) return s;
  // Takes the UV of the first mapped corner. A vertex with no mapped corner fails here even though
  // getUVs succeeded.
  if (u.length() == 0) return MS::kFailure;
  uvPoint[0] = u[0];
  uvPoint[1] = v[0];
  return MS::kSuccess;
}

MStatus MItMeshVertex::updateSurface() { return it_->attached() ? MS::kSuccess : MS::kFailure; }
MStatus MItMeshVertex::geomChanged() {
  if (!it_->attached()) return MS::kFailure;
  // Reloads the mesh into the iteration so later queries see edits made elsewhere.
  it_->refresh();
  return MS::kSuccess;
}
