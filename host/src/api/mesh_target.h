#pragma once
// What the mesh function set and the mesh iterators work on: a mesh shape, reached through its path (a
// transform's path is extended to its mesh shape), or a mesh data object. Reads see the shape's output
// mesh (its history evaluated); writes go where the scene keeps them (see mesh_shape.h): points to the
// shape's geometry, or to its tweaks when it has history.

#include <functional>
#include <memory>
#include <string>

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include "dg/data.h"
#include "dg/node.h"
#include "dg/status_report.h"
#include "mesh/accelerator.h"
#include "mesh/mesh.h"

namespace loom::api {

class MeshTarget {
 public:
  // A mesh shape node, a transform whose shape is a mesh, or a mesh data object; anything else fails.
  MStatus attach(const MObject& object);
  MStatus attach(const MDagPath& path);
  void detach();

  bool isAttached() const { return shape_ != nullptr || data_ != nullptr; }
  dg::Node* shape() const { return shape_; }
  dg::MeshData* data() const { return data_; }
  const MDagPath& path() const { return path_; }  // the shape's path; empty for data
  MObject object() const { return object_; }     // the shape node or the data object

  // The mesh as the target shows it now, or null (a deleted shape, empty mesh data).
  std::shared_ptr<const mesh::Mesh> mesh() const;
  // Object to world: the path's matrix, the matrix a worldMesh data carries, or the identity.
  MMatrix worldMatrix() const;

  // Moves every point (one per vertex of the current mesh), taking the array over.
  MStatus setPoints(std::vector<mesh::Vec3f> points);
  // Moves every point, `fill(first, count, out)` giving them a run at a time; where the mesh is held by the
  // target alone, its own array is written (see dg/mesh_shape.h).
  MStatus rewritePoints(const std::function<void(int first, int count, mesh::Vec3f* out)>& fill);
  // Moves one point.
  MStatus setPoint(int vertex, const mesh::Vec3f& point);
  // Runs `edit` on a copy of the current mesh and stores the result; an edit that returns false (and says
  // why) changes nothing.
  MStatus edit(const std::function<bool(mesh::Mesh&, std::string&)>& edit, std::string* why = nullptr);
  // Replaces the mesh whole (a shape with history: the history is kept and the result shown until it
  // evaluates again).
  MStatus replace(std::shared_ptr<const mesh::Mesh> mesh);

  // The ray-cast accelerator kept for this target (made on first use); null when not attached.
  mesh::Accelerator* accelerator(bool create) const;

 private:
  dg::Node* shape_ = nullptr;
  dg::MeshData* data_ = nullptr;
  MObject object_;
  MDagPath path_;
};

// The accelerators kept beside shapes and data objects; an owner that is gone takes its accelerator along
// the next time the table is touched.
mesh::Accelerator* acceleratorFor(const std::shared_ptr<ObjectImpl>& owner, bool create);
void freeAcceleratorFor(const ObjectImpl* owner);

// One vertex's normal without computing the whole mesh's: the mean of its locked normals when it has any,
// else the (angle-)weighted mean of the normals of the faces around it.
mesh::Vec3d vertexNormalAt(const mesh::Mesh& m, int v, bool angleWeighted);

// Conversions between the kernel's points and the API's, through a matrix when one is given.
inline mesh::Vec3f toVec3f(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

}  // namespace loom::api

namespace loom::api {

using loom::dg::report;

}  // namespace loom::api
