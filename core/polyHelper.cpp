// Component and selection queries, view rays, hit refinement and mirroring, pinned vertices, the host's
// component pick type and the ordering of points by angle.
#include "core/polyHelper.h"

#include <cmath>
#include <limits>

#include <maya/MFnCamera.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItMeshVertex.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MStringArray.h>
#include <maya/MVector.h>

#include "core/polygonSelect.h"

namespace {

// Only the first item is read; a whole-object item gives a null component, which the mesh
// iterators here take as every component of the mesh.
bool firstItem(const MSelectionList& list, MDagPath& path, MObject& component) {
  if (list.length() == 0) return false;
  return static_cast<bool>(list.getDagPath(0, path, component));
}

// The differences are taken as int before the conversion to float; pixels (0,0) and (3,4) are 5
// apart.
float pixelDistance(short x0, short y0, short x1, short y1) {
  const float dx = static_cast<float>(std::abs(x0 - x1));
  const float dy = static_cast<float>(std::abs(y0 - y1));
  return std::sqrt(dx * dx + dy * dy);
}

float cursorDistance(M3dView& view, const MPoint& world, short x, short y) {
  short px = 0;
  short py = 0;
  view.worldToView(world, px, py);
  return pixelDistance(px, py, x, y);
}

// Ends at (0,0,0) and (2,4,0) give (1,2,0).
MPoint edgeMidpoint(const MFnMesh& mesh, int edge) {
  int2 ends = {0, 0};
  mesh.getEdgeVertices(edge, ends);
  MPoint a, b;
  mesh.getPoint(ends[0], a, MSpace::kWorld);
  mesh.getPoint(ends[1], b, MSpace::kWorld);
  return MPoint((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
}

// The point mirrored across the plane of the axis: the mesh's own plane for space 0, else the world's.
MPoint mirrorPoint(const MPoint& point, const MDagPath& mesh, int axis, int space) {
  // For space 0 the point is flipped in the mesh's object space: it goes in through the inverse
  // inclusive matrix and comes back through the matrix, so the plane follows the mesh's transform.
  // An axis outside 0 to 2 flips nothing.
  MPoint p = point;
  if (space == 0) p = p * mesh.inclusiveMatrixInverse();
  if (axis == 0) p.x = -p.x;
  if (axis == 1) p.y = -p.y;
  if (axis == 2) p.z = -p.z;
  if (space == 0) p = p * mesh.inclusiveMatrix();
  return p;
}

// Runs the MEL query without echoing it or recording undo; the answer starts at 0 and the
// command's status is not checked.
int queryInt(const char* command) {
  int value = 0;
  MGlobal::executeCommand(command, value, false, false);
  return value;
}

}  // namespace

// --- Selection queries -------------------------------------------------------------------------------------

MIntArray polyHelper::getSelectedEdges(const MSelectionList& list) {
  // Empty when the list is empty or the first item cannot be walked as mesh edges.
  MIntArray edges;
  MDagPath path;
  MObject component;
  if (!firstItem(list, path, component)) return edges;
  MStatus status;
  MItMeshEdge it(path, component, &status);
  if (!status) return edges;
  for (; !it.isDone(); it.next()) edges.append(it.index());
  return edges;
}

int polyHelper::countSelectedEdges(const MSelectionList& list) {
  return static_cast<int>(getSelectedEdges(list).length());
}

// Each iterator that can walk the component adds its elements, and every element counts once, so
// faces, edge midpoints and vertices weigh equally. Face centres (0,0,0) and (2,0,0) give (1,0,0);
// no element at all gives the origin.
MPoint polyHelper::getSelectionCenter(const MSelectionList& list) {
  MDagPath path;
  MObject component;
  if (!firstItem(list, path, component)) return MPoint();
  MVector sum;
  int count = 0;
  MStatus status;
  for (MItMeshPolygon faces(path, component, &status); status && !faces.isDone(); faces.next(), ++count)
    sum += MVector(faces.center(MSpace::kWorld));
  for (MItMeshEdge edges(path, component, &status); status && !edges.isDone(); edges.next(), ++count) {
    const MPoint a = edges.point(0, MSpace::kWorld);
    const MPoint b = edges.point(1, MSpace::kWorld);
    sum += (MVector(a) + MVector(b)) / 2.0;
  }
  for (MItMeshVertex vertices(path, component, &status); status && !vertices.isDone(); vertices.next(), ++count)
    sum += MVector(vertices.position(MSpace::kWorld));
  if (count == 0) return MPoint();
  sum /= static_cast<double>(count);
  return MPoint(sum.x, sum.y, sum.z);
}

int polyHelper::closestSelectedEdgeToCursor(short x, short y, M3dView& view, const MSelectionList& list) {
  MDagPath path;
  MObject component;
  if (!firstItem(list, path, component)) return 0;
  MStatus status;
  MItMeshEdge it(path, component, &status);
  if (!status) return 0;
  int best = 0;
  // The first edge always beats the float maximum, and the strict test keeps the earlier edge on
  // ties; the 0 answered for an empty search is the same as a real edge 0.
  float bestDistance = std::numeric_limits<float>::max();
  for (; !it.isDone(); it.next()) {
    const float d = cursorDistance(view, it.center(MSpace::kWorld), x, y);
    if (d < bestDistance) {
      bestDistance = d;
      best = it.index();
    }
  }
  return best;
}

// Walks the whole mesh and jumps straight to the vertex; an index that setIndex rejects leaves the
// array empty.
MIntArray polyHelper::getVertexEdges(int vertexId, const MDagPath& mesh) {
  MIntArray edges;
  MStatus status;
  MItMeshVertex it(mesh, MObject::kNullObj, &status);
  int previous;
  if (status && it.setIndex(vertexId, previous)) it.getConnectedEdges(edges);
  return edges;
}

MIntArray polyHelper::getEdgeListVertices(const MIntArray& edgeIds, const MDagPath& mesh) {
  // One flag per vertex, swept upward afterwards, gives each vertex once in ascending order: edges
  // (4,1) and (1,7) yield 1, 4, 7. Ids outside the mesh's edge range are skipped.
  const MFnMesh fn(mesh);
  const int vertexCount = fn.numVertices();
  const int edgeCount = fn.numEdges();
  std::vector<unsigned char> used(static_cast<std::size_t>(vertexCount), 0);
  for (unsigned int k = 0; k < edgeIds.length(); ++k) {
    if (edgeIds[k] < 0 || edgeIds[k] >= edgeCount) continue;
    int2 ends = {0, 0};
    fn.getEdgeVertices(edgeIds[k], ends);
    used[static_cast<std::size_t>(ends[0])] = 1;
    used[static_cast<std::size_t>(ends[1])] = 1;
  }
  MIntArray vertices;
  for (int v = 0; v < vertexCount; ++v)
    if (used[static_cast<std::size_t>(v)]) vertices.append(v);
  return vertices;
}

// --- View rays ---------------------------------------------------------------------------------------------

MPoint polyHelper::viewRayPoint(M3dView& view, int x, int y) {
  MPoint nearPoint, farPoint;
  view.viewToWorld(static_cast<short>(x), static_cast<short>(y), nearPoint, farPoint);
  // The direction is normalised, so the point is 40 world units along the ray whatever the clip
  // planes are.
  return nearPoint + (farPoint - nearPoint).normal() * 40.0;
}

// Rebuilds the ray through the point's own pixel and divides the point's distance from the near
// point by the ray's length. A ray 100 long with the point 25 along it gives 0.25; a zero-length
// ray gives 0.
double polyHelper::viewDepthRatio(M3dView& view, const MPoint& point) {
  short x = 0;
  short y = 0;
  view.worldToView(point, x, y);
  MPoint nearPoint, farPoint;
  view.viewToWorld(x, y, nearPoint, farPoint);
  const double span = (farPoint - nearPoint).length();
  if (span == 0.0) return 0.0;
  return (point - nearPoint).length() / span;
}

MPoint polyHelper::viewPointAtDepthOf(M3dView& view, int x, int y, const MPoint& reference) {
  MPoint nearPoint, farPoint;
  view.viewToWorld(static_cast<short>(x), static_cast<short>(y), nearPoint, farPoint);
  // The reference's fraction, reused on the cursor's ray, keeps a dragged point at the same
  // relative depth between the clip planes.
  return nearPoint + (farPoint - nearPoint) * viewDepthRatio(view, reference);
}

bool polyHelper::setCenterOfInterest(M3dView& view, const MPoint& target) {
  MDagPath cameraPath;
  if (!view.getCamera(cameraPath)) return false;
  short x = 0;
  short y = 0;
  if (!view.worldToView(target, x, y)) return false;
  MPoint nearPoint, farPoint;
  view.viewToWorld(x, y, nearPoint, farPoint);
  MFnCamera camera(cameraPath);
  // back runs from the target towards the viewer, so the eye sits a near-clip distance behind the
  // near point.
  const MVector back = (nearPoint - target).normal();
  const MPoint eye = nearPoint + back * camera.nearClippingPlane();
  const double distance = (target - eye).length();
  const double fov = camera.horizontalFieldOfView();
  const double aspect = camera.aspectRatio();
  const MVector up = camera.upDirection(MSpace::kWorld);
  const MVector direction = camera.viewDirection(MSpace::kWorld);
  // Only the eye moves, because direction, up, field of view and aspect are the camera's own; the
  // eye-to-target length becomes the centre of interest.
  camera.set(eye, direction, up, fov, aspect);
  camera.setCenterOfInterest(distance);
  return true;
}

// --- Hits, mirror and pins ---------------------------------------------------------------------------------

MIntArray polyHelper::getHitVertices(const rayIntersectionData& hit) {
  // Type 1 gives the index itself, 2 the polygon's vertices in face order, and 3 the edge's two
  // ends if the lookup succeeds; any other type gives an empty array.
  MIntArray vertices;
  if (hit.componentType == 1) {
    vertices.append(hit.componentIndex);
  } else if (hit.componentType == 2) {
    MFnMesh(hit.meshPath).getPolygonVertices(hit.componentIndex, vertices);
  } else if (hit.componentType == 3) {
    int2 ends = {0, 0};
    if (MFnMesh(hit.meshPath).getEdgeVertices(hit.componentIndex, ends)) {
      vertices.append(ends[0]);
      vertices.append(ends[1]);
    }
  }
  return vertices;
}

void polyHelper::resolveHitComponent(rayIntersectionData& hit) {
  if (hit.componentType < 1 || hit.componentType > 3) return;
  MStatus status;
  MFnMesh mesh(hit.meshPath, &status);
  if (!status) return;
  // Kept apart because the loops overwrite hitPoint, while every distance must still be taken from
  // the raw hit.
  const MPoint incoming = hit.hitPoint;
  MPoint closest;
  int polygon = -1;
  // Through the accelerator the picks keep on the mesh: a stroke's mirrored hit is resolved on every step,
  // and a search of every face would cost more than the step itself on a dense mesh.
  if (!mesh.getClosestPoint(incoming, closest, MSpace::kWorld, &polygon, &intersectAccelParams) || polygon < 0)
    return;

  if (hit.componentType == 2) {
    hit.componentIndex = polygon;
    hit.hitPoint = closest;
    return;
  }
  double bestDistance = std::numeric_limits<double>::max();
  if (hit.componentType == 1) {
    MIntArray vertices;
    mesh.getPolygonVertices(polygon, vertices);
    // Reset first, so a polygon with no vertices leaves 0; otherwise the polygon's corner nearest
    // the raw point wins and becomes the hit point.
    hit.componentIndex = 0;
    for (unsigned int k = 0; k < vertices.length(); ++k) {
      MPoint p;
      mesh.getPoint(vertices[k], p, MSpace::kWorld);
      const double d = p.distanceTo(incoming);
      if (d < bestDistance) {
        bestDistance = d;
        hit.componentIndex = vertices[k];
        hit.hitPoint = p;
      }
    }
    return;
  }
  // Edge type: among the closest polygon's edges, the one whose midpoint is nearest the raw point
  // wins, with the earlier edge kept on ties, and the hit moves to that midpoint.
  const MIntArray edges = getFaceEdges(hit.meshPath, polygon);
  for (unsigned int k = 0; k < edges.length(); ++k) {
    const MPoint mid = edgeMidpoint(mesh, edges[k]);
    const double d = mid.distanceTo(incoming);
    if (d < bestDistance) {
      bestDistance = d;
      hit.componentIndex = edges[k];
      hit.hitPoint = mid;
    }
  }
}

int polyHelper::closerEdgeEndToCursor(short x, short y, M3dView& view, int vertex0, int vertex1, MFnMesh& mesh) {
  MPoint p0, p1;
  mesh.getPoint(vertex0, p0, MSpace::kWorld);
  mesh.getPoint(vertex1, p1, MSpace::kWorld);
  // Ties go to vertex0, since vertex1 is chosen only when it is strictly closer.
  return cursorDistance(view, p1, x, y) < cursorDistance(view, p0, x, y) ? vertex1 : vertex0;
}

rayIntersectionData polyHelper::mirrorHit(const rayIntersectionData& hit, int axis, int space) {
  rayIntersectionData mirrored(hit);
  mirrored.hitPoint = mirrorPoint(hit.hitPoint, hit.meshPath, axis, space);
  // A type outside 1 to 3 keeps the raw mirrored point.
  resolveHitComponent(mirrored);
  return mirrored;
}

int polyHelper::getMirrorEdge(const MSelectionList& list, int edgeId, int axis, int space) {
  MDagPath path;
  MObject component;
  if (!firstItem(list, path, component)) return 0;
  MStatus status;
  const MFnMesh mesh(path, &status);
  if (!status || edgeId < 0 || edgeId >= mesh.numEdges()) return 0;
  // The answer is the first item's edge nearest to the mirrored midpoint of edgeId, with the
  // earlier edge kept on ties; it is 0 when nothing can be searched.
  const MPoint target = mirrorPoint(edgeMidpoint(mesh, edgeId), path, axis, space);
  MItMeshEdge it(path, component, &status);
  if (!status) return 0;
  int best = 0;
  double bestDistance = std::numeric_limits<double>::max();
  for (; !it.isDone(); it.next()) {
    const double d = it.center(MSpace::kWorld).distanceTo(target);
    if (d < bestDistance) {
      bestDistance = d;
      best = it.index();
    }
  }
  return best;
}

MPointArray polyHelper::getPinnedPoints() {
  MStringArray names;
  MGlobal::executeCommand("getPinnedObjects_ZENK_Proc", names, false, false);
  MSelectionList objects;
  for (unsigned int k = 0; k < names.length(); ++k) objects.add(names[k]);
  MPointArray pinned;
  for (unsigned int item = 0; item < objects.length(); ++item) {
    MDagPath path;
    if (!objects.getDagPath(item, path)) continue;
    path.extendToShape();
    MStatus status;
    // Unlike getPinnedIds, the attribute is read whether or not it is connected; an object without
    // it reports the failure and the remaining objects are still read.
    const MPlug plug = MFnDependencyNode(path.node()).findPlug("ktparr", true, &status);
    if (!status || plug.isNull()) {
      MStatus(MS::kFailure).perror("cannot find ktparr attribute");
      continue;
    }
    MObject data;
    plug.getValue(data);
    const MIntArray ids = MFnIntArrayData(data).array();
    MPointArray points;
    MFnMesh(path).getPoints(points, MSpace::kWorld);
    for (unsigned int k = 0; k < ids.length(); ++k)
      if (ids[k] >= 0 && static_cast<unsigned int>(ids[k]) < points.length()) pinned.append(points[static_cast<unsigned int>(ids[k])]);
  }
  return pinned;
}

MIntArray polyHelper::getPinnedIds(MDagPath& mesh) {
  // This extends the caller's own path.
  mesh.extendToShape();
  MStatus status;
  const MPlug plug = MFnDependencyNode(mesh.node()).findPlug("ktparr", true, &status);
  if (!status || plug.isNull() || !plug.isConnected()) return MIntArray();
  MObject data;
  if (!plug.getValue(data) || data.isNull()) return MIntArray();
  return MFnIntArrayData(data).array();
}

unsigned char* polyHelper::getPinnedVertexMask(unsigned char* previous, MDagPath& mesh, MFnMesh& meshFn) {
  // previous is freed by this call whatever the caller keeps; deleting null does nothing.
  delete[] previous;
  const int count = meshFn.numVertices();
  // The trailing () zero-fills the bytes. With 5 vertices and ids 1, 3 and 9 the mask is
  // 0,1,0,1,0, with the out-of-range 9 skipped.
  unsigned char* mask = new unsigned char[static_cast<std::size_t>(count > 0 ? count : 0)]();
  const MIntArray ids = getPinnedIds(mesh);
  for (unsigned int k = 0; k < ids.length(); ++k)
    if (ids[k] >= 0 && ids[k] < count) mask[ids[k]] = 1;
  return mask;
}

int polyHelper::getComponentSelectType() {
  // Component mode asks the plain selectType flags; otherwise the object-component flags are asked
  // through -ocm.
  const bool componentMode = queryInt("selectMode -q -component;") != 0;
  const int v = queryInt(componentMode ? "selectType -q -v" : "selectType -ocm -q -v");
  const int fc = queryInt(componentMode ? "selectType -q -fc" : "selectType -ocm -q -fc");
  const int eg = queryInt(componentMode ? "selectType -q -eg" : "selectType -ocm -q -eg");
  // The flags are tested in priority order, so vertex and face picking both on gives 2.
  if (eg == 1) return 1;
  if (fc == 1) return 2;
  if (v == 1) return 0;
  return 3;
}

MIntArray polyHelper::orderByAngle(const MIntArray& ids, const MPointArray& points, const MPoint& start,
                                   const MPoint& centre, const MMatrix& frame) {
  if (ids.length() != points.length()) return ids;
  const unsigned int n = points.length();
  // Each point is carried through frame and loses its z, so the angles lie in the frame's x-y
  // plane.
  const auto flat = [&frame](const MPoint& p) {
    MPoint q = p * frame;
    return MPoint(q.x, q.y, 0.0);
  };
  const MPoint c = flat(centre);
  const MVector r = (flat(start) - c).normal();
  std::vector<double> angles(n);
  for (unsigned int i = 0; i < n; ++i) {
    const MPoint p = flat(points[i]);
    // The angle from the start direction is taken in degrees, and a point with negative flattened
    // x takes 360 minus it. With the centre at the origin and start along +x, (1,1) gives 45 and
    // (-1,1) gives 225.
    double a = r.angle((p - c).normal()) * 57.29577951308232;
    if (std::isnan(a)) a = 0.0;  // a point at the centre has no direction; it must not stall the ordering
    angles[i] = p.x < 0.0 ? 360.0 - a : a;
  }
  // Selection by smallest angle; on equal angles the later position wins.
  std::vector<unsigned char> taken(n, 0);
  MIntArray order;
  for (unsigned int round = 0; round < n; ++round) {
    // 500 exceeds any angle, and the chosen == n test forces a pick, so each of the n rounds takes
    // exactly one untaken position.
    double best = 500.0;
    unsigned int chosen = n;
    for (unsigned int i = 0; i < n; ++i)
      if (!taken[i] && (angles[i] <= best || chosen == n)) {
        if (angles[i] <= best) best = angles[i];
        chosen = i;
      }
    taken[chosen] = 1;
    order.append(static_cast<int>(chosen));
  }
  return order;
}

void polyHelper::printIds(const MIntArray& ids) {
  // Writes one info line per entry, then a closing line.
  for (unsigned int k = 0; k < ids.length(); ++k) MGlobal::displayInfo(MString("Ids in array are ") + ids[k]);
  MGlobal::displayInfo("Array printed! \n");
}

void polyHelper::printPoints(const MPointArray& points) {
  // Writes one info line per point with its x, y and z, then the same closing line.
  for (unsigned int k = 0; k < points.length(); ++k)
    MGlobal::displayInfo(MString("Points in array are ") + points[k].x + " " + points[k].y + " " + points[k].z);
  MGlobal::displayInfo("Array printed! \n");
}
