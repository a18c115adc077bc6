// Screen picking: cursor rays cast at meshes, hits refined and chosen, selection and soft selection.
#include "core/polygonSelect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MFn.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include "core/mathHelper.h"
#include "core/polyHelper.h"
#include "core/toolSettings.h"

MMeshIsectAccelParams intersectAccelParams;

namespace {

constexpr float kFarAway = 200000.0f;
constexpr float kNearEnough = 20.0f;  // pixels: how far a vertex or edge may lie from the cursor
constexpr float kMaxRayParam = 1000000.0f;
constexpr float kHitTolerance = 1e-6f;

// A pixel a point cannot be on: the host leaves the pixel untouched for points outside the port, and such
// a point must not look as near as the cursor.
constexpr short kOffScreen = -32768;

float pixelDistance(short x0, short y0, short x1, short y1) {
  const int dx = std::abs(x0 - x1);
  const int dy = std::abs(y0 - y1);
  return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

void toPixel(M3dView& view, const MPoint& world, short& x, short& y) {
  x = kOffScreen;
  y = kOffScreen;
  view.worldToView(world, x, y);
}

float cursorDistance(M3dView& view, const MPoint& world, short x, short y) {
  short px = 0;
  short py = 0;
  toPixel(view, world, px, py);
  return pixelDistance(px, py, x, y);
}

MPoint midpoint(const MPoint& a, const MPoint& b) {
  return MPoint((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
}

struct PixelRay {
  MFloatPoint source;
  MFloatVector direction;
};

PixelRay rayThrough(M3dView& view, short x, short y) {
  MPoint source;
  MVector direction;
  view.viewToWorld(x, y, source, direction);
  return {MFloatPoint(source), MFloatVector(direction)};
}

// Every pick is the nearest forward hit in world space, through the accelerator cached on the mesh.
bool castOne(MFnMesh& mesh, const PixelRay& ray, MFloatPoint& hitPoint, int& face, MStatus& status) {
  float param = 0.0f;
  int triangle = -1;
  float bary1 = 0.0f;
  float bary2 = 0.0f;
  return mesh.closestIntersection(ray.source, ray.direction, nullptr, nullptr, false, MSpace::kWorld, kMaxRayParam,
                                  false, &intersectAccelParams, hitPoint, &param, &face, &triangle, &bary1, &bary2,
                                  kHitTolerance, &status);
}

rayIntersectionData faceHit(M3dView& view, const MDagPath& path, int face, const MFloatPoint& point) {
  rayIntersectionData hit;
  hit.meshPath = path;
  hit.componentType = 2;
  hit.componentIndex = face;
  hit.hitPoint = MPoint(point);
  hit.distance = polyHelper::viewDepthRatio(view, hit.hitPoint);
  return hit;
}

// The item's path when it is a mesh. Lists picked from the screen also hold locators, curves and plain
// nodes; they are passed over rather than letting their failed cast end the pick of every later mesh.
bool meshItem(const MSelectionList& list, unsigned int index, MDagPath& path) {
  if (!list.getDagPath(index, path)) return false;
  return path.hasFn(MFn::kMesh);
}

bool worldEdgeEnds(const MFnMesh& mesh, int edge, MPoint& a, MPoint& b) {
  int2 ends = {0, 0};
  if (!mesh.getEdgeVertices(edge, ends)) return false;
  mesh.getPoint(ends[0], a, MSpace::kWorld);
  mesh.getPoint(ends[1], b, MSpace::kWorld);
  return true;
}

MIntArray faceEdges(const rayIntersectionData& hit) {
  MIntArray edges;
  MItMeshPolygon face(hit.meshPath);
  int previous = 0;
  if (face.setIndex(hit.componentIndex, previous)) face.getEdges(edges);
  return edges;
}

}  // namespace

bool polygonSelect::castRayAtHiliteList(M3dView& view, short x, short y, std::vector<rayIntersectionData>& hits) {
  MSelectionList hilited;
  MGlobal::getHiliteList(hilited);
  if (hilited.length() == 0) return false;
  castRayWithGrid(hilited, view, x, y, hits);
  return !hits.empty();
}

bool polygonSelect::castRayAtFaces(M3dView& view, short x, short y, const MDagPath& mesh, const MPointArray& points,
                                   const std::vector<int>& faceStarts, const std::vector<int>& faceCorners,
                                   const std::vector<int>& faces, rayIntersectionData& hit) {
  MPoint source;
  MVector direction;
  view.viewToWorld(x, y, source, direction);
  const unsigned int count = points.length();
  const int faceCount = static_cast<int>(faceStarts.size()) - 1;
  double nearest = -1.0;
  int nearestFace = -1;
  for (int f : faces) {
    if (f < 0 || f >= faceCount) continue;
    const int first = faceStarts[static_cast<std::size_t>(f)];
    const int end = faceStarts[static_cast<std::size_t>(f) + 1];
    const auto corner = [&](int k) { return faceCorners[static_cast<std::size_t>(k)]; };
    if (end - first < 3 || static_cast<unsigned int>(corner(first)) >= count) continue;
    const MPoint& a = points[static_cast<unsigned int>(corner(first))];
    for (int k = first + 1; k + 1 < end; ++k) {
      if (static_cast<unsigned int>(corner(k)) >= count || static_cast<unsigned int>(corner(k + 1)) >= count) continue;
      // Moller-Trumbore, both faces of the triangle.
      const MVector e1 = points[static_cast<unsigned int>(corner(k))] - a;
      const MVector e2 = points[static_cast<unsigned int>(corner(k + 1))] - a;
      const MVector p = direction ^ e2;
      const double det = e1 * p;
      if (std::abs(det) < 1e-12) continue;
      const MVector s = source - a;
      const double u = (s * p) / det;
      if (u < 0.0 || u > 1.0) continue;
      const MVector q = s ^ e1;
      const double v = (direction * q) / det;
      if (v < 0.0 || u + v > 1.0) continue;
      const double t = (e2 * q) / det;
      if (t < 0.0 || (nearest >= 0.0 && t >= nearest)) continue;
      nearest = t;
      nearestFace = f;
    }
  }
  if (nearestFace < 0) return false;
  hit = faceHit(view, mesh, nearestFace, MFloatPoint(source + direction * nearest));
  return true;
}

bool polygonSelect::castRayAtList(M3dView& view, short x, short y, const MSelectionList& list,
                                  std::vector<rayIntersectionData>& hits) {
  castRay(list, view, x, y, hits);
  return !hits.empty();
}

void polygonSelect::castRay(const MSelectionList& list, M3dView& view, short x, short y,
                            std::vector<rayIntersectionData>& hits) {
  const PixelRay ray = rayThrough(view, x, y);
  for (unsigned int i = 0; i < list.length(); ++i) {
    MDagPath path;
    if (!meshItem(list, i, path)) continue;
    MFnMesh mesh(path);
    MFloatPoint point;
    int face = -1;
    MStatus status;
    const bool hit = castOne(mesh, ray, point, face, status);
    if (!status) return;
    if (hit) hits.push_back(faceHit(view, path, face, point));
  }
}

void polygonSelect::castRayWithGrid(const MSelectionList& list, M3dView& view, short x, short y,
                                    std::vector<rayIntersectionData>& hits) {
  static const short kRows[] = {40, 20, 0, -20};
  static const short kColumns[] = {-20, 0, 20, 40};
  const PixelRay cursorRay = rayThrough(view, x, y);
  for (unsigned int i = 0; i < list.length(); ++i) {
    MDagPath path;
    if (!meshItem(list, i, path)) continue;
    MFnMesh mesh(path);
    MFloatPoint point;
    int face = -1;
    MStatus status;
    // Every ray goes through the mesh's cached accelerator, which stays for the next tick: the hover casts
    // a hundred times a second, and testing every triangle of a dense mesh, or rebuilding its accelerator
    // after each miss, would take longer than the tick. The tools free it when a stroke ends.
    const bool hit = castOne(mesh, cursorRay, point, face, status);
    if (!status) return;
    if (hit) {
      hits.push_back(faceHit(view, path, face, point));
      continue;
    }
    // At most 16 faces are reached: a short list of them, not a flag for each face of a dense mesh.
    std::vector<int> reached;
    for (short oy : kRows)
      for (short ox : kColumns) {
        const PixelRay ray = rayThrough(view, static_cast<short>(x + ox), static_cast<short>(y + oy));
        if (!castOne(mesh, ray, point, face, status)) {
          if (!status) return;
          continue;
        }
        if (std::find(reached.begin(), reached.end(), face) != reached.end()) continue;
        reached.push_back(face);
        hits.push_back(faceHit(view, path, face, point));
      }
  }
}

rayIntersectionData polygonSelect::pickHit(int wanted, M3dView& view, short x, short y,
                                           std::vector<rayIntersectionData>& hits, bool& near) {
  rayIntersectionData best;
  best.distance = kFarAway;
  best.componentIndex = -1;
  best.componentType = 0;
  double bestDistance = kFarAway;
  for (const rayIntersectionData& hit : hits) {
    rayIntersectionData refined = hit;
    bool verdict = near;
    switch (wanted) {
      case 0:
        refineToAnyComponent(view, x, y, refined);
        verdict = true;
        break;
      case 1: verdict = refineToVertex(view, x, y, refined); break;
      case 3: verdict = refineToEdge(view, x, y, refined); break;
      default: break;
    }
    // The verdict that counts is the one on the record handed back, not on whichever came last.
    if (bestDistance > refined.distance) {
      best = refined;
      bestDistance = refined.distance;
      near = verdict;
    }
  }
  return best;
}

bool polygonSelect::refineToVertex(M3dView& view, short x, short y, rayIntersectionData& hit) {
  MFnMesh mesh(hit.meshPath);
  MIntArray corners;
  mesh.getPolygonVertices(hit.componentIndex, corners);
  float best = kFarAway;
  for (unsigned int i = 0; i < corners.length(); ++i) {
    MPoint position;
    mesh.getPoint(corners[i], position, MSpace::kWorld);
    const float d = cursorDistance(view, position, x, y);
    if (d < best) {
      best = d;
      hit.componentIndex = corners[i];
      hit.componentType = 1;
      hit.hitPoint = position;
    }
  }
  return best <= kNearEnough;
}

bool polygonSelect::refineToEdge(M3dView& view, short x, short y, rayIntersectionData& hit) {
  MFnMesh mesh(hit.meshPath);
  const MIntArray edges = faceEdges(hit);
  float best = kFarAway;
  int bestEdge = -1;
  MPoint bestMidpoint;
  for (unsigned int i = 0; i < edges.length(); ++i) {
    MPoint a, b;
    if (!worldEdgeEnds(mesh, edges[i], a, b)) continue;
    short ax = 0, ay = 0, bx = 0, by = 0;
    toPixel(view, a, ax, ay);
    toPixel(view, b, bx, by);
    const float ex = static_cast<float>(bx - ax);
    const float ey = static_cast<float>(by - ay);
    const float length = std::sqrt(ex * ex + ey * ey);
    if (length == 0.0f) continue;  // the edge is seen end on: it has no line on screen
    const float cx = static_cast<float>(ax - x);
    const float cy = static_cast<float>(ay - y);
    const float d = std::fabs(ex * cy - ey * cx) / length;
    if (d < best) {
      best = d;
      bestEdge = edges[i];
      bestMidpoint = midpoint(a, b);
    }
  }
  if (bestEdge >= 0) {
    hit.componentIndex = bestEdge;
    hit.componentType = 3;
    hit.hitPoint = bestMidpoint;
  }
  return best <= kNearEnough;
}

void polygonSelect::refineToAnyComponent(M3dView& view, short x, short y, rayIntersectionData& hit) {
  MItMeshPolygon face(hit.meshPath);
  int previous = 0;
  if (!face.setIndex(hit.componentIndex, previous)) return;
  const MPoint centre = face.center(MSpace::kWorld);
  hit.componentType = 2;
  hit.hitPoint = centre;
  if (face.isHoled()) return;  // a holed face's corners and edges are not offered: it is picked whole

  float best = kFarAway;
  const auto consider = [&](const MPoint& candidate, int type, int index) {
    const float d = cursorDistance(view, candidate, x, y);
    if (d < best) {
      best = d;
      hit.componentType = type;
      hit.componentIndex = index;
      hit.hitPoint = candidate;
    }
  };
  MIntArray edges;
  face.getEdges(edges);
  consider(centre, 2, hit.componentIndex);
  MFnMesh mesh(hit.meshPath);
  for (unsigned int i = 0; i < edges.length(); ++i) {
    int2 ends = {0, 0};
    if (!mesh.getEdgeVertices(edges[i], ends)) continue;
    MPoint a, b;
    mesh.getPoint(ends[0], a, MSpace::kWorld);
    mesh.getPoint(ends[1], b, MSpace::kWorld);
    consider(a, 1, ends[0]);
    consider(b, 1, ends[1]);
    consider(midpoint(a, b), 3, edges[i]);
  }
}

void polygonSelect::selectHit(const rayIntersectionData& hit, M3dView& view, MGlobal::ListAdjustment adjustment) {
  MFn::Type kind = MFn::kInvalid;
  switch (hit.componentType) {
    case 1: kind = MFn::kMeshVertComponent; break;
    case 2: kind = MFn::kMeshPolygonComponent; break;
    case 3: kind = MFn::kMeshEdgeComponent; break;
    default: return;
  }
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(kind);
  fn.addElement(hit.componentIndex);
  MSelectionList list;
  list.add(hit.meshPath, component);
  MGlobal::setActiveSelectionList(list, adjustment);
  view.refresh();
}

bool polygonSelect::getCursorPosition(POINT& point, M3dView& view) {
  GetCursorPos(&point);
  ScreenToClient(view.window(), &point);
  const long width = view.portWidth();
  const long height = view.portHeight();
  // Window rows count down from the top row (0) and port rows up from the bottom row (0), so a cursor on
  // the top row is at port row height - 1, the same pixel viewToWorld and readDepthMap take.
  if (point.x < 0 || point.x >= width || point.y < 0 || point.y >= height) return false;
  point.y = height - 1 - point.y;
  return true;
}

void polygonSelect::getHitComponentWeights(const rayIntersectionData& hit, MIntArray& ids, MDoubleArray& weights) {
  weights.clear();
  const MIntArray own = polyHelper::getHitVertices(hit);
  for (unsigned int i = 0; i < own.length(); ++i) {
    ids.append(own[i]);
    weights.append(1.0);
  }
}

void polygonSelect::getConnectedSoftWeights(const rayIntersectionData& hit, MIntArray& ids, MDoubleArray& weights,
                                            const MPointArray& points, const std::vector<MIntArray>& neighbours) {
  const double radius = toolSettings.brushRadius;
  if (radius == 0.0) {
    getHitComponentWeights(hit, ids, weights);
    return;
  }
  weights.clear();
  const MIntArray seeds = polyHelper::getHitVertices(hit);
  std::vector<unsigned char> visited(points.length(), 0);
  floodSoftWeights(seeds, hit.hitPoint, radius, ids, weights, points, neighbours, visited);
}

void polygonSelect::floodSoftWeights(const MIntArray& seeds, const MPoint& centre, double radius, MIntArray& ids,
                                     MDoubleArray& weights, const MPointArray& points,
                                     const std::vector<MIntArray>& neighbours, std::vector<unsigned char>& visited) {
  // Depth first in pre-order, each vertex's neighbours taken in full before the next vertex of its list.
  // Regions can hold millions of vertices, so the pending lists live on a stack of our own.
  struct Pending {
    const MIntArray* list;
    unsigned int next;
  };
  std::vector<Pending> stack;
  stack.push_back({&seeds, 0});
  while (!stack.empty()) {
    Pending& top = stack.back();
    if (top.next >= top.list->length()) {
      stack.pop_back();
      continue;
    }
    const int u = (*top.list)[top.next++];
    if (u < 0 || static_cast<unsigned int>(u) >= points.length() || visited[u]) continue;
    visited[u] = 1;
    const MPoint& p = points[u];
    if (std::fabs(p.x - centre.x) > radius || std::fabs(p.y - centre.y) > radius || std::fabs(p.z - centre.z) > radius)
      continue;
    const double d = p.distanceTo(centre);
    if (!(d < radius)) continue;
    double weight = mathHelper::smoothFalloff(d, 0.0, radius);
    if (weight > 1.0) weight = 1.0;
    if (weight < 0.0) weight = 0.0;
    ids.append(u);
    weights.append(weight);
    if (toolSettings.softSelectDebug)
      MGlobal::displayInfo(MString("Vert: ") + u + " distance: " + d + " function curve: " + weight);
    if (static_cast<std::size_t>(u) < neighbours.size()) stack.push_back({&neighbours[u], 0});
  }
}
