/*
 * Walks one element kind of a mesh. reset attaches the MeshTarget and chooses the ids to visit,
 * restart rewinds, and next maps each position to an id. Without a component the position is the
 * id. With one, the ids come from the component itself, or from a filtered list built here. The
 * space conversions use the target's world matrix, fetched at most once between restarts.
 */
#include "api/mesh_iteration.h"

namespace loom::api {

MFn::Type componentTypeOf(ElementKind kind) {
  switch (kind) {
    case ElementKind::kVertex:
      return MFn::kMeshVertComponent;
    case ElementKind::kEdge:
      return MFn::kMeshEdgeComponent;
    case ElementKind::kPolygon:
    // Face-vertex iterators are given polygon components and visit those polygons' corners.
    case ElementKind::kFaceVertex:
      return MFn::kMeshPolygonComponent;
  }
  // Reached only by a value outside the enum.
  return MFn::kInvalid;
}

int MeshIteration::total() const {
  if (!mesh_) return 0;
  switch (kind_) {
    case ElementKind::kVertex:
      return mesh_->numVertices();
    case ElementKind::kEdge:
      return mesh_->numEdges();
    case ElementKind::kPolygon:
      return mesh_->numFaces();
    case ElementKind::kFaceVertex:
      return mesh_->numFaceVertices();
  }
  return 0;
}

MStatus MeshIteration::reset(const MObject& meshObject) {
  // Cleared first so that any failure below leaves the iterator detached, with isDone true.
  mesh_.reset();
  elements_.reset();
  MStatus s = target_.attach(meshObject);
  if (!s) return s;
  mesh_ = target_.mesh();
  if (!mesh_) return MS::kFailure;
  restart();
  return MS::kSuccess;
}

MStatus MeshIteration::reset(const MDagPath& path, const MObject& component) {
  mesh_.reset();
  elements_.reset();
  ComponentImpl* given = componentOf(component);
  // A null component means every element. A non-null one must be a component of this iterator's
  // kind, and is checked before attaching.
  if (!component.isNull() && (!given || given->apiType() != componentTypeOf(kind_))) return MS::kInvalidParameter;
  MStatus s = target_.attach(path);
  if (!s) return s;
  mesh_ = target_.mesh();
  if (!mesh_) return MS::kFailure;
  if (given) {
    // For face-vertices the component holds polygon ids, so they are bounded by the face count.
    const int limit = kind_ == ElementKind::kFaceVertex ? mesh_->numFaces() : total();
    bool allInRange = true;
    for (int e : given->elements()) allInRange = allInRange && e < limit;
    // The given component is shared as it stands only when every id exists and no face-vertex
    // expansion is needed.
    if (kind_ == ElementKind::kFaceVertex || !allInRange) {
      // Face-vertices of the polygons given, or the elements that exist: a list of our own.
      auto own = std::make_shared<ComponentImpl>(given->apiType());
      for (int e : given->elements()) {
        if (e >= limit) continue;
        if (kind_ != ElementKind::kFaceVertex) {
          own->add(e);
          continue;
        }
        // Corners are numbered from the polygon's face offset. For example, a 4-sided polygon at
        // offset 12 gives 12, 13, 14 and 15, in component order.
        for (int k = 0; k < mesh_->faceVertexCount(e); ++k) own->add(mesh_->faceOffset(e) + k);
      }
      elements_ = own;
    } else {
      elements_ = std::static_pointer_cast<const ComponentImpl>(
          std::shared_ptr<ObjectImpl>(component.loomImpl()));
    }
  }
  restart();
  return MS::kSuccess;
}

void MeshIteration::restart() {
  // Re-reads the mesh so that edits made since reset are visited.
  if (target_.isAttached()) mesh_ = target_.mesh();
  haveWorld_ = false;
  position_ = 0;
  // -1 marks that there is nothing to visit.
  current_ = isDone() ? -1 : elementAt(0);
}

MStatus MeshIteration::setCurrent(int id, int& previous) {
  if (!mesh_) return MS::kFailure;
  // The id is checked against the whole mesh, not the component, and position_ is left alone, so
  // next() resumes from the component position.
  if (id < 0 || id >= total()) return MS::kInvalidParameter;
  previous = current_;
  current_ = id;
  return MS::kSuccess;
}

const MMatrix& MeshIteration::world() {
  if (!haveWorld_) {
    // Cached until restart clears haveWorld_.
    world_ = target_.worldMatrix();
    haveWorld_ = true;
  }
  return world_;
}

MPoint MeshIteration::toSpace(const mesh::Vec3f& p, MSpace::Space space) {
  return toSpace(MPoint(p.x, p.y, p.z), space);
}

MPoint MeshIteration::toSpace(const MPoint& p, MSpace::Space space) {
  return space == MSpace::kWorld ? p * world() : p;
}

MVector MeshIteration::normalToSpace(const MVector& n, MSpace::Space space) {
  // Transformed as a normal and then re-normalised, since a scaling matrix changes its length.
  return space == MSpace::kWorld ? n.transformAsNormal(world()).normal() : n;
}

MPoint MeshIteration::fromSpace(const MPoint& p, MSpace::Space space) {
  // The inverse is computed again on every call.
  return space == MSpace::kWorld ? p * world().inverse() : p;
}

}  // namespace loom::api
