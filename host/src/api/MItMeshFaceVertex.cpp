/*
 * Walks the corners of a mesh one face-vertex at a time and answers queries about the corner the
 * walk stands on. Each instance owns a MeshIteration set to face-vertex elements. That object
 * holds the attached mesh, the current corner index and the space conversions, so the methods here
 * only translate between corner indices and face or vertex ids. The corners of a face are numbered
 * consecutively from that face's offset, so a corner's local index is its global index minus the
 * offset. Queries fail until reset has attached a mesh and the walk stands on a corner.
 */
#include <maya/MItMeshFaceVertex.h>

#include "api/mesh_iteration.h"
#include "mesh/normals.h"
#include "mesh/topology.h"

using loom::api::ElementKind;
using loom::api::MeshIteration;
using loom::api::report;
namespace mesh = loom::mesh;

// Every query below first checks that the iterator stands on a corner.
#define LOOM_ON_CORNER(fail)                               \
  if (!it_->attached() || it_->current() < 0) return fail; \
  const mesh::Mesh& m = it_->mesh();                       \
  const int c = it_->current();

namespace {

// Reads the owning face from the topology's per-corner table. The corner must already be a valid
// index, which the corner check ensures before any caller gets here.
int faceOfCorner(const mesh::Mesh& m, int corner) {
  return m.topology().faceOfCorner[static_cast<std::size_t>(corner)];
}

// A null name is passed on as an empty string, so findUvSet gets the same argument for no name as
// for an empty one. A negative result means no such set.
int uvSetOf(const mesh::Mesh& m, const MString* uvSet) { return m.findUvSet(uvSet ? uvSet->asChar() : ""); }

}  // namespace

MItMeshFaceVertex::MItMeshFaceVertex(MObject& polyObject, MStatus* status)
    : it_(std::make_unique<MeshIteration>(ElementKind::kFaceVertex)) {
  // The attach status is handed back only through the optional pointer. The iterator exists even
  // if attaching failed, and later calls then fail on attached().
  MStatus s = it_->reset(polyObject);
  if (status) *status = s;
}

MItMeshFaceVertex::MItMeshFaceVertex(const MDagPath& polyObject, MObject& component, MStatus* status)
    : it_(std::make_unique<MeshIteration>(ElementKind::kFaceVertex)) {
  MStatus s = it_->reset(polyObject, component);
  if (status) *status = s;
}

MItMeshFaceVertex::~MItMeshFaceVertex() = default;

// Restarts the walk on the mesh that is already attached. Without a mesh there is nothing to
// restart, so it fails.
MStatus MItMeshFaceVertex::reset() {
  if (!it_->attached()) return MS::kFailure;
  it_->restart();
  return MS::kSuccess;
}
MStatus MItMeshFaceVertex::reset(MObject& polyObject) { return it_->reset(polyObject); }
MStatus MItMeshFaceVertex::reset(const MDagPath& polyObject, MObject& component) {
  return it_->reset(polyObject, component);
}

MStatus MItMeshFaceVertex::next() {
  if (!it_->attached()) return MS::kFailure;
  it_->next();
  return MS::kSuccess;
}

bool MItMeshFaceVertex::isDone(MStatus* status) {
  return report(status, it_->attached() ? MS::kSuccess : MS::kFailure, it_->isDone());
}

// The corner is addressed by face and local index and turned into a global corner. For example,
// face 3 with offset 12 and faceVertexIndex 1 gives corner 13. The previous position is read
// before moving and is split back into face and local index the same way. A walk that had no
// current corner reports -1 for both outputs, and on any failure the outputs are left untouched.
MStatus MItMeshFaceVertex::setIndex(int faceId, int faceVertexIndex, int& prevFaceId, int& prevFaceVertexIndex) {
  if (!it_->attached()) return MS::kFailure;
  const mesh::Mesh& m = it_->mesh();
  if (faceId < 0 || faceId >= m.numFaces() || faceVertexIndex < 0 || faceVertexIndex >= m.faceVertexCount(faceId))
    return MS::kInvalidParameter;
  const int before = it_->current();
  int previous = -1;
  MStatus s = it_->setCurrent(m.faceOffset(faceId) + faceVertexIndex, previous);
  if (!s) return s;
  prevFaceId = before >= 0 ? faceOfCorner(m, before) : -1;
  prevFaceVertexIndex = before >= 0 ? before - m.faceOffset(prevFaceId) : -1;
  return MS::kSuccess;
}

int MItMeshFaceVertex::vertId(MStatus* status) {
  LOOM_ON_CORNER(report(status, MS::kFailure, -1))
  return report(status, MS::kSuccess, m.connects()[static_cast<std::size_t>(c)]);
}

int MItMeshFaceVertex::faceId(MStatus* status) {
  LOOM_ON_CORNER(report(status, MS::kFailure, -1))
  return report(status, MS::kSuccess, faceOfCorner(m, c));
}

int MItMeshFaceVertex::faceVertId(MStatus* status) {
  // Gives the local index of the corner within its face: corner 14 in a face whose offset is 12 is
  // local corner 2.
  LOOM_ON_CORNER(report(status, MS::kFailure, -1))
  return report(status, MS::kSuccess, c - m.faceOffset(faceOfCorner(m, c)));
}

// Returns the global corner index itself, not a vertex id or a local index.
int MItMeshFaceVertex::faceVertex(MStatus* status) {
  return report(status, it_->current() >= 0 ? MS::kSuccess : MS::kFailure, it_->current());
}

MPoint MItMeshFaceVertex::position(MSpace::Space space, MStatus* status) {
  LOOM_ON_CORNER(report(status, MS::kFailure, MPoint()))
  return report(status, MS::kSuccess, it_->toSpace(m.point(m.connects()[static_cast<std::size_t>(c)]), space));
}

MStatus MItMeshFaceVertex::getNormal(MVector& normal, MSpace::Space space) {
  LOOM_ON_CORNER(MS::kFailure)
  const mesh::Vec3f n = m.shadingNormals()[static_cast<std::size_t>(c)];
  normal = it_->normalToSpace(MVector(n.x, n.y, n.z), space);
  return MS::kSuccess;
}

bool MItMeshFaceVertex::hasUVs(MStatus* status) {
  LOOM_ON_CORNER(report(status, MS::kFailure, false))
  const int set = uvSetOf(m, nullptr);
  return report(status, MS::kSuccess, set >= 0 && m.faceVertexUv(set, c) >= 0);
}

bool MItMeshFaceVertex::hasUVs(const MString& uvSet, MStatus* status) {
  LOOM_ON_CORNER(report(status, MS::kFailure, false))
  const int set = uvSetOf(m, &uvSet);
  if (set < 0) return report(status, MS::kInvalidParameter, false);
  return report(status, MS::kSuccess, m.faceVertexUv(set, c) >= 0);
}

MStatus MItMeshFaceVertex::getUVIndex(int& index, const MString* uvSet) {
  LOOM_ON_CORNER(MS::kFailure)
  const int set = uvSetOf(m, uvSet);
  if (set < 0) return MS::kInvalidParameter;
  const int id = m.faceVertexUv(set, c);
  // The set exists but this corner has no UV in it, which counts as a failure rather than an
  // invalid argument.
  if (id < 0) return MS::kFailure;
  index = id;
  return MS::kSuccess;
}

MStatus MItMeshFaceVertex::getUV(float2& uvPoint, const MString* uvSet) {
  int id = -1;
  // getUVIndex does all the checks; the set is then looked up again to read the coordinates. u and
  // v are parallel arrays indexed by the UV id.
  MStatus s = getUVIndex(id, uvSet);
  if (!s) return s;
  const mesh::Mesh& m = it_->mesh();
  const mesh::UvSet& set = m.uvSet(uvSetOf(m, uvSet));
  uvPoint[0] = set.u[static_cast<std::size_t>(id)];
  uvPoint[1] = set.v[static_cast<std::size_t>(id)];
  return MS::kSuccess;
}

// Only reports whether a mesh is attached; nothing is written back.
MStatus MItMeshFaceVertex::updateSurface() { return it_->attached() ? MS::kSuccess : MS::kFailure; }
