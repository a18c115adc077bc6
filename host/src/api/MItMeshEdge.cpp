/*
 * Walks the edges of a mesh through a MeshIteration of kind kEdge, which holds the attached mesh,
 * the current edge index and the conversions between spaces. Each query checks through
 * LOOM_ON_EDGE that the iterator is attached and on an edge, and takes the mesh as m and the edge
 * as e. Edits go through it_->target() and are followed by refresh so later reads see the edited
 * mesh. Connectivity comes from the mesh's edge-face and vertex-edge tables.
 */
#include <maya/MItMeshEdge.h>

#include <algorithm>

#include "api/mesh_iteration.h"

using loom::api::ElementKind;
using loom::api::MeshIteration;
using loom::api::report;
namespace mesh = loom::mesh;

// Every query below first checks that the iterator stands on an edge.
#define LOOM_ON_EDGE(fail)                                 \
  if (!it_->attached() || it_->current() < 0) return fail; \
  const mesh::Mesh& m = it_->mesh();                       \
  const int e = it_->current();

// Construction always succeeds; status only carries whether attaching to the mesh worked.
MItMeshEdge::MItMeshEdge(MObject& polyObject, MStatus* status)
    : it_(std::make_unique<MeshIteration>(ElementKind::kEdge)) {
  MStatus s = it_->reset(polyObject);
  if (status) *status = s;
}

MItMeshEdge::MItMeshEdge(const MDagPath& polyObject, MObject& component, MStatus* status)
    : it_(std::make_unique<MeshIteration>(ElementKind::kEdge)) {
  MStatus s = it_->reset(polyObject, component);
  if (status) *status = s;
}

MItMeshEdge::~MItMeshEdge() = default;

// Starts over on the mesh already attached; there is no reattaching.
MStatus MItMeshEdge::reset() {
  if (!it_->attached()) return MS::kFailure;
  it_->restart();
  return MS::kSuccess;
}
MStatus MItMeshEdge::reset(MObject& polyObject) { return it_->reset(polyObject); }
MStatus MItMeshEdge::reset(const MDagPath& polyObject, MObject& component) {
  return it_->reset(polyObject, component);
}

MStatus MItMeshEdge::next() {
  if (!it_->attached()) return MS::kFailure;
  it_->next();
  return MS::kSuccess;
}

bool MItMeshEdge::isDone(MStatus* status) {
  return report(status, it_->attached() ? MS::kSuccess : MS::kFailure, it_->isDone());
}

int MItMeshEdge::count(MStatus* status) {
  return report(status, it_->attached() ? MS::kSuccess : MS::kFailure, it_->count());
}

int MItMeshEdge::index(MStatus* status) {
  // Not standing on an edge gives kFailure, and the returned index is whatever current() holds.
  return report(status, it_->current() >= 0 ? MS::kSuccess : MS::kFailure, it_->current());
}

int MItMeshEdge::index(int vertex, MStatus* status) {
  LOOM_ON_EDGE(report(status, MS::kFailure, -1))
  if (vertex != 0 && vertex != 1) return report(status, MS::kInvalidParameter, -1);
  return report(status, MS::kSuccess, m.edgeVertex(e, vertex));
}

MStatus MItMeshEdge::setIndex(int index, int& prevIndex) { return it_->setCurrent(index, prevIndex); }

MObject MItMeshEdge::currentItem(MStatus* status) {
  LOOM_ON_EDGE(report(status, MS::kFailure, MObject()))
  (void)m;
  // Builds a fresh one-edge component; m is not needed here, and the cast only keeps the macro's
  // variable from going unused.
  return report(status, MS::kSuccess, loom::api::makeComponent(MFn::kMeshEdgeComponent, {e}));
}

MPoint MItMeshEdge::point(int index, MSpace::Space space, MStatus* status) {
  LOOM_ON_EDGE(report(status, MS::kFailure, MPoint()))
  if (index != 0 && index != 1) return report(status, MS::kInvalidParameter, MPoint());
  return report(status, MS::kSuccess, it_->toSpace(m.point(m.edgeVertex(e, index)), space));
}

MStatus MItMeshEdge::setPoint(const MPoint& point, unsigned int index, MSpace::Space space) {
  LOOM_ON_EDGE(MS::kFailure)
  if (index > 1) return MS::kInvalidParameter;
  // The point is brought into the mesh's local space, one end vertex is moved in a full copy of
  // the point list, and the whole list is written back.
  const MPoint local = it_->fromSpace(point, space);
  std::vector<mesh::Vec3f> points = m.points();
  points[static_cast<std::size_t>(m.edgeVertex(e, static_cast<int>(index)))] =
      loom::api::toVec3f(local.x, local.y, local.z);
  MStatus s = it_->target().setPoints(points);
  if (s) it_->refresh();
  return s;
}

MPoint MItMeshEdge::center(MSpace::Space space, MStatus* status) {
  LOOM_ON_EDGE(report(status, MS::kFailure, MPoint()))
  const mesh::Vec3d a(m.point(m.edgeVertex(e, 0)));
  const mesh::Vec3d b(m.point(m.edgeVertex(e, 1)));
  const mesh::Vec3d mid = (a + b) * 0.5;
  return report(status, MS::kSuccess, it_->toSpace(MPoint(mid.x, mid.y, mid.z), space));
}

MStatus MItMeshEdge::getLength(double& length, MSpace::Space space) {
  MStatus s;
  const MPoint a = point(0, space, &s);
  // Only the first end's status is checked; the second end belongs to the same edge, so it is read
  // without a check.
  if (!s) return s;
  length = a.distanceTo(point(1, space));
  return MS::kSuccess;
}

int MItMeshEdge::getConnectedFaces(MIntArray& faceList, MStatus* status) {
  LOOM_ON_EDGE(report(status, MS::kFailure, 0))
  const mesh::IndexSpan faces = m.edgeFaces(e);
  // faceList is replaced by the edge's faces: one for a border edge, two for an interior manifold
  // edge.
  faceList.loomItems().assign(faces.begin(), faces.end());
  return report(status, MS::kSuccess, faces.size());
}

int MItMeshEdge::getConnectedEdges(MIntArray& edgeList, MStatus* status) {
  LOOM_ON_EDGE(report(status, MS::kFailure, 0))
  std::vector<int>& out = edgeList.loomItems();
  out.clear();
  // Edges around both end vertices, the edge itself left out and each edge listed once. An
  // interior edge on a grid of quads, whose ends each touch four edges, gives 3 + 3 = 6.
  for (int end = 0; end < 2; ++end)
    for (int other : m.vertexEdges(m.edgeVertex(e, end)))
      if (other != e && std::find(out.begin(), out.end(), other) == out.end()) out.push_back(other);
  return report(status, MS::kSuccess, static_cast<int>(out.size()));
}

MStatus MItMeshEdge::numConnectedFaces(int& faceCount) const {
  LOOM_ON_EDGE(MS::kFailure)
  faceCount = m.edgeFaces(e).size();
  return MS::kSuccess;
}

MStatus MItMeshEdge::numConnectedEdges(int& edgeCount) const {
  MIntArray edges;
  MStatus s;
  // The cast lets this const query reuse getConnectedEdges, which changes nothing.
  edgeCount = const_cast<MItMeshEdge*>(this)->getConnectedEdges(edges, &s);
  return s;
}

bool MItMeshEdge::connectedToFace(int index, MStatus* status) {
  LOOM_ON_EDGE(report(status, MS::kFailure, false))
  const mesh::IndexSpan faces = m.edgeFaces(e);
  return report(status, MS::kSuccess, std::find(faces.begin(), faces.end(), index) != faces.end());
}

bool MItMeshEdge::connectedToEdge(int index, MStatus* status) {
  MIntArray edges;
  MStatus s;
  getConnectedEdges(edges, &s);
  const auto& items = edges.loomItems();
  // Answers false whenever the edge lookup failed, with that failure as the status.
  return report(status, s, s && std::find(items.begin(), items.end(), index) != items.end());
}

bool MItMeshEdge::onBoundary(MStatus* status) {
  LOOM_ON_EDGE(report(status, MS::kFailure, false))
  return report(status, MS::kSuccess, m.isBorderEdge(e));
}

bool MItMeshEdge::isSmooth(MStatus* status) const {
  LOOM_ON_EDGE(report(status, MS::kFailure, false))
  return report(status, MS::kSuccess, m.isEdgeSmooth(e));
}

MStatus MItMeshEdge::setSmoothing(bool smooth) {
  LOOM_ON_EDGE(MS::kFailure)
  (void)m;
  // The mesh's failure reason is not used; only success or failure comes back.
  MStatus s = it_->target().edit([&](mesh::Mesh& edited, std::string&) { return edited.setEdgeSmooth(e, smooth); });
  if (s) it_->refresh();
  return s;
}

// Surfaces are written as each edit happens, so nothing remains to flush beyond the attach check.
MStatus MItMeshEdge::updateSurface() { return it_->attached() ? MS::kSuccess : MS::kFailure; }
MStatus MItMeshEdge::geomChanged() {
  if (!it_->attached()) return MS::kFailure;
  // Re-reads the mesh after geometry changed elsewhere, so the iterator's view is not stale.
  it_->refresh();
  return MS::kSuccess;
}
