/*
 * Works out what to frame and moves a camera to frame it. boxToFrame gathers world-space points of
 * the selected meshes, or only the vertices their components use, and falls back to every shown
 * mesh. frameBox then places the camera on its current line of sight at the distance where the
 * box's bounding sphere fits the port. poseOf and setPose save a camera's placement and put it
 * back around a framed snapshot.
 */
#include "view/framing.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <maya/MFnCamera.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MSelectionList.h>

#include "dg/mesh_shape.h"
#include "dg/scene.h"

namespace loom::view {

namespace {

// Hidden and intermediate shapes are left out of framing; an invalid path counts as not shown.
bool isShown(const MDagPath& path) {
  return path.isValid() && path.isVisible() && !MFnDagNode(path).isIntermediateObject();
}

std::shared_ptr<const mesh::Mesh> meshAt(const MDagPath& shape) {
  dg::Node* node = dg::nodeOf(shape.node());
  return node && node->hasFn(MFn::kMesh) ? dg::shapeOutputMesh(*node) : nullptr;
}

// Each point is taken through `world`, the shape's inclusive matrix, before it grows the box. With
// no vertex list, every vertex of the mesh is used.
void addPoints(const mesh::Mesh& m, const MMatrix& world, const std::vector<int>* vertices, MBoundingBox& box) {
  auto add = [&](int v) {
    const mesh::Vec3f& p = m.point(v);
    box.expand(MPoint(p.x, p.y, p.z) * world);
  };
  if (vertices) {
    for (int v : *vertices) add(v);
  } else {
    for (int v = 0; v < m.numVertices(); ++v) add(v);
  }
}

// The vertices a component of a mesh stands for.
std::vector<int> verticesOf(const mesh::Mesh& m, const MObject& component) {
  // Edges and faces contribute their vertices, and ids out of range are skipped. The set removes
  // duplicates, so two edges sharing vertex 3 add it once, and it returns the ids sorted. Any
  // other component type contributes nothing.
  MIntArray ids;
  MFnSingleIndexedComponent(component).getElements(ids);
  std::set<int> out;
  for (unsigned i = 0; i < ids.length(); ++i) {
    const int id = ids[i];
    switch (component.apiType()) {
      case MFn::kMeshVertComponent:
        if (id >= 0 && id < m.numVertices()) out.insert(id);
        break;
      case MFn::kMeshEdgeComponent:
        if (id >= 0 && id < m.numEdges()) out.insert({m.edgeVertex(id, 0), m.edgeVertex(id, 1)});
        break;
      case MFn::kMeshPolygonComponent:
        if (id >= 0 && id < m.numFaces())
          for (int v : m.faceVertices(id)) out.insert(v);
        break;
      default: break;
    }
  }
  return std::vector<int>(out.begin(), out.end());
}

}  // namespace

CameraPose poseOf(const MDagPath& camera) {
  MFnCamera fn(camera);
  CameraPose pose;
  pose.eye = fn.eyePoint(MSpace::kWorld);
  pose.direction = fn.viewDirection(MSpace::kWorld);
  pose.up = fn.upDirection(MSpace::kWorld);
  pose.centerOfInterest = fn.centerOfInterest();
  pose.orthoWidth = fn.orthoWidth();
  return pose;
}

// The current field of view and aspect ratio are passed back unchanged, so set() only moves and
// turns the camera.
void setPose(const MDagPath& camera, const CameraPose& pose) {
  MFnCamera fn(camera);
  fn.set(pose.eye, pose.direction, pose.up, fn.horizontalFieldOfView(), fn.aspectRatio());
  fn.setCenterOfInterest(pose.centerOfInterest);
  fn.setOrthoWidth(pose.orthoWidth);
}

// Selected items that are not DAG paths are skipped. A transform contributes only its shown mesh
// children, one level down. A mesh shape selected directly is used even when hidden.
bool boxToFrame(bool everything, MBoundingBox& box) {
  box.clear();
  MSelectionList selected;
  if (!everything) MGlobal::getActiveSelectionList(selected);
  for (unsigned i = 0; i < selected.length(); ++i) {
    MDagPath path;
    MObject component;
    if (!selected.getDagPath(i, path, component)) continue;
    // A transform stands for the meshes below it.
    std::vector<MDagPath> shapes;
    if (path.node().hasFn(MFn::kMesh)) {
      shapes.push_back(path);
    } else {
      for (unsigned c = 0; c < path.childCount(); ++c) {
        MDagPath child = path;
        child.push(path.child(c));
        if (child.node().hasFn(MFn::kMesh) && isShown(child)) shapes.push_back(child);
      }
    }
    for (const MDagPath& shape : shapes) {
      auto m = meshAt(shape);
      if (!m) continue;
      if (component.isNull()) {
        addPoints(*m, shape.inclusiveMatrix(), nullptr, box);
      } else {
        const std::vector<int> vertices = verticesOf(*m, component);
        addPoints(*m, shape.inclusiveMatrix(), &vertices, box);
      }
    }
  }
  if (!box.isEmpty()) return true;
  // The node list is copied before the walk. Only live, shown meshes count, so a scene with none
  // still returns false.
  for (const dg::NodePtr& node : std::vector<dg::NodePtr>(dg::Scene::get().nodes())) {
    if (!node->alive || !node->hasFn(MFn::kMesh)) continue;
    MDagPath path;
    if (!MDagPath::getAPathTo(node->object(), path) || !isShown(path)) continue;
    if (auto m = meshAt(path)) addPoints(*m, path.inclusiveMatrix(), nullptr, box);
  }
  return !box.isEmpty();
}

void frameBox(const MDagPath& camera, const MBoundingBox& box, int width, int height, double fitFactor) {
  MFnCamera fn(camera);
  const MPoint centre = box.center();
  // The radius is half the box's diagonal: a box from (0,0,0) to (2,2,1) has a diagonal of 3 and a
  // radius of 1.5.
  double radius = (box.max() - box.min()).length() / 2.0;
  if (!(radius > 1e-6)) radius = 1.0;  // a single point: frame a unit sphere around it
  const double fit = fitFactor > 0.0 ? fitFactor : 1.0;
  const MVector direction = fn.viewDirection(MSpace::kWorld).normal();
  const MVector up = fn.upDirection(MSpace::kWorld);
  // A width or height below 1 counts as 1, so an empty port gives aspect 1 rather than a division
  // by zero.
  const double aspect = static_cast<double>(std::max(width, 1)) / std::max(height, 1);
  double distance = 0.0;
  if (fn.isOrtho()) {
    // The width spans the port's width; the height follows from the port's shape.
    fn.setOrthoWidth(2.0 * radius / fit * std::max(1.0, aspect));
    // An orthographic camera keeps its current depth to the centre, but is pushed back to at least
    // the radius plus the near clipping distance plus 1.
    distance = std::max((centre - fn.eyePoint(MSpace::kWorld)) * direction, radius + fn.nearClippingPlane() + 1.0);
  } else {
    // The vertical half angle follows from the horizontal one and the aspect, and the distance is
    // taken against the narrower of the two. With a 90° horizontal field and aspect 2, halfHeight
    // is about 26.6°, so a radius of 1 needs about 2.24 units.
    const double halfWidth = fn.horizontalFieldOfView() / 2.0;
    const double halfHeight = std::atan(std::tan(halfWidth) / aspect);
    distance = radius / std::sin(std::min(halfWidth, halfHeight)) / fit;
  }
  // The eye is set back from the centre along the view direction. The centre of interest equals
  // that distance, so it lands on the box's centre.
  fn.set(centre - direction * distance, direction, up, fn.horizontalFieldOfView(), fn.aspectRatio());
  fn.setCenterOfInterest(distance);
}

}  // namespace loom::view
