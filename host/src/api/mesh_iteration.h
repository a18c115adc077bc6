#pragma once
// What the four mesh iterators share: the mesh they walk, and the elements they visit (every element when
// no component was given, the component's elements in its order otherwise, none for an empty component).
//
// Construction costs O(1) in the mesh's size: the component is shared, not copied, and the adjacency the
// queries read is the mesh's own cached tables. The world matrix is asked for only when a world-space
// query needs it.

#include <memory>

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

#include "api/component.h"
#include "api/mesh_target.h"
#include "mesh/mesh.h"

namespace loom::api {

enum class ElementKind { kVertex, kEdge, kPolygon, kFaceVertex };

class MeshIteration {
 public:
  explicit MeshIteration(ElementKind kind) : kind_(kind) {}

  MStatus reset(const MObject& meshObject);
  MStatus reset(const MDagPath& path, const MObject& component);
  // Back to the first element of the same mesh and component; picks up edits of the mesh.
  void restart();

  bool attached() const { return mesh_ != nullptr; }
  const mesh::Mesh& mesh() const { return *mesh_; }
  MeshTarget& target() { return target_; }

  int count() const { return elements_ ? elements_->size() : total(); }
  bool isDone() const { return !mesh_ || position_ >= count(); }
  void next() {
    ++position_;
    current_ = isDone() ? -1 : elementAt(position_);
  }
  int current() const { return current_; }
  // Moves to element `id` of the mesh, whatever the component (as the host's setIndex does).
  MStatus setCurrent(int id, int& previous);
  // The number of elements of this kind in the whole mesh.
  int total() const;

  // Points and normals in the requested space.
  MPoint toSpace(const mesh::Vec3f& p, MSpace::Space space);
  MPoint toSpace(const MPoint& p, MSpace::Space space);
  MVector normalToSpace(const MVector& n, MSpace::Space space);
  MPoint fromSpace(const MPoint& p, MSpace::Space space);

  // After the iterator edited the mesh: read it again, staying on the same element.
  void refresh() { mesh_ = target_.mesh(); }

 private:
  int elementAt(int position) const { return elements_ ? elements_->elements()[static_cast<std::size_t>(position)] : position; }
  const MMatrix& world();

  ElementKind kind_;
  MeshTarget target_;
  std::shared_ptr<const mesh::Mesh> mesh_;
  std::shared_ptr<const ComponentImpl> elements_;  // null: every element
  int position_ = 0;
  int current_ = -1;
  bool haveWorld_ = false;
  MMatrix world_;
};

// The component kind an iterator of `kind` accepts.
MFn::Type componentTypeOf(ElementKind kind);

}  // namespace loom::api
