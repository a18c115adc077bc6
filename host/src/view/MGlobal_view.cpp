// MGlobal's picking: what lies under a pixel of the active view.

#include <maya/MGlobal.h>

#include <cmath>
#include <limits>

#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnMesh.h>
#include <maya/MSelectionList.h>

#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "mesh/mesh.h"
#include "view/views.h"

namespace {

// How near (pixels) a wireframe pick must come to an edge.
constexpr double kWirePickPixels = 4.0;

double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Whether an edge of the mesh passes within the pick distance of window position (wx, wy).
bool edgeNear(const loom::mesh::Mesh& m, const MMatrix& world, const loom::view::Projection& projection, double wx,
              double wy) {
  const std::vector<loom::mesh::Vec3f>& points = m.points();
  std::vector<double> window(points.size() * 2);
  std::vector<char> inFront(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const MPoint p = MPoint(points[i].x, points[i].y, points[i].z) * world;
    inFront[i] = projection.toWindow(p, window[i * 2], window[i * 2 + 1]);
  }
  std::size_t start = 0;
  for (int count : m.counts()) {
    const std::size_t n = static_cast<std::size_t>(count);
    for (std::size_t c = 0; c < n; ++c) {
      const auto a = static_cast<std::size_t>(m.connects()[start + c]);
      const auto b = static_cast<std::size_t>(m.connects()[start + (c + 1) % n]);
      if (inFront[a] && inFront[b] &&
          distanceToSegment(wx, wy, window[a * 2], window[a * 2 + 1], window[b * 2], window[b * 2 + 1]) <=
              kWirePickPixels)
        return true;
    }
    start += n;
  }
  return false;
}

}  // namespace

MStatus MGlobal::selectFromScreen(const short& x_pos, const short& y_pos, ListAdjustment listAdjustment,
                                  MSelectionMethod selectMethod) {
  loom::view::ViewState& view = loom::view::activeView();
  if (x_pos < 0 || y_pos < 0 || x_pos >= view.width || y_pos >= view.height || !view.camera.isValid())
    return MS::kInvalidParameter;
  const loom::view::Projection projection = loom::view::projectionOf(view);
  MPoint nearPt, farPt;
  projection.pixelRay(x_pos, y_pos, nearPt, farPt);
  const MVector direction = (farPt - nearPt).normal();
  const float reach = static_cast<float>((farPt - nearPt).length());
  MDagPath picked;
  float nearest = std::numeric_limits<float>::max();
  bool pickedByEdge = false;
  const std::vector<loom::dg::NodePtr> nodes = loom::dg::Scene::get().nodes();
  for (const loom::dg::NodePtr& node : nodes) {
    if (!node->alive || !node->hasFn(MFn::kMesh)) continue;
    MDagPath path;
    if (!MDagPath::getAPathTo(node->object(), path) || !path.isVisible() || MFnDagNode(path).isIntermediateObject())
      continue;
    MFnMesh fn(path);
    MFloatPoint hit;
    float param = 0.0f;
    if (fn.closestIntersection(MFloatPoint(nearPt), MFloatVector(direction), nullptr, nullptr, false,
                               MSpace::kWorld, reach, false, nullptr, hit, &param, nullptr, nullptr, nullptr,
                               nullptr)) {
      if (param < nearest || pickedByEdge) {
        nearest = param;
        picked = path;
        pickedByEdge = false;
      }
      continue;
    }
    if (selectMethod != kWireframeSelectMethod || picked.isValid()) continue;
    std::shared_ptr<const loom::mesh::Mesh> m = loom::dg::shapeOutputMesh(*node);
    if (m && edgeNear(*m, path.inclusiveMatrix(), projection, x_pos + 0.5, y_pos + 0.5)) {
      picked = path;
      pickedByEdge = true;
    }
  }
  if (!picked.isValid()) return listAdjustment == kReplaceList ? clearSelectionList() : MStatus(MS::kSuccess);
  // Objects are picked: the shape's transform.
  picked.pop();
  return select(picked, MObject::kNullObj, listAdjustment);
}
