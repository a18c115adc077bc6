// The hover updates: brush ring and preselection under the cursor, written to the feedback node.
#include "core/circleCallbackData.h"

#include <cmath>
#include <vector>

#include <maya/MFn.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MQuaternion.h>
#include <maya/MString.h>

#include "core/drawLocator.h"
#include "core/meshHistory.h"
#include "core/polygonSelect.h"
#include "core/toolSettings.h"

namespace {

constexpr int kUnitCircleSegments = 60;  // 61 points: the last closes the circle on the first
constexpr double kTwoPi = 6.28318530717958647692;

bool isViewport2(const M3dView& view) { return view.getRendererName(nullptr) == M3dView::kViewport2Renderer; }

}  // namespace

circleCallbackData::circleCallbackData()
    : componentFilter(0),
      cursorX(0),
      cursorY(0),
      onSurface(false),
      anyHit(false),
      pixelX(0),
      pixelY(0),
      ringDepth(1.0f) {}

circleCallbackData::~circleCallbackData() = default;

void circleCallbackData::setUp(const MObject& feedbackNode, int filter) {
  const MFnDependencyNode node(feedbackNode);
  ringPlug = node.findPlug(drawLocator::radiusPointArray, true);
  highlightPlug = node.findPlug(drawLocator::componentPointArray, true);
  unitCircle.clear();
  for (int i = 0; i <= kUnitCircleSegments; ++i) {
    const double angle = kTwoPi * i / kUnitCircleSegments;
    unitCircle.append(MPoint(std::cos(angle), std::sin(angle), 0.0));
  }
  ringPoints = unitCircle;
  circleAxis = MVector(0.0, 0.0, 1.0);
  ringDepth = meshHistory::cmToUIUnitFactor();
  componentFilter = filter;
}

bool circleCallbackData::testSurface(M3dView& hoverView, bool surfaceMode) {
  onSurface = true;
  float depth = 1.0f;
  status = hoverView.readDepthMap(static_cast<unsigned short>(cursorX), static_cast<unsigned short>(cursorY), 1, 1,
                                  reinterpret_cast<unsigned char*>(&depth), M3dView::kDepth_Float);
  if (!status) return false;
  if (depth == 1.0f) onSurface = false;  // nothing was drawn at the cursor
  if (isViewport2(hoverView)) onSurface = true;  // Viewport 2.0's depth buffer does not tell
  if (!surfaceMode) onSurface = false;
  return true;
}

bool circleCallbackData::pickObjectsUnderCursor() {
  // The host picks from the screen only into the active selection: pick into an empty one, read it, and
  // put the user's selection back, so that hovering never changes what the user selected.
  // Each change of the selection notifies its listeners, so the selection is touched only when needed.
  MSelectionList userSelection;
  MGlobal::getActiveSelectionList(userSelection, true);
  if (userSelection.length() > 0) MGlobal::clearSelectionList();
  MGlobal::selectFromScreen(cursorX, cursorY, MGlobal::kAddToList, MGlobal::kWireframeSelectMethod);
  pickList.clear();
  MGlobal::getActiveSelectionList(pickList);
  if (pickList.length() > 0 || userSelection.length() > 0)
    MGlobal::setActiveSelectionList(userSelection, MGlobal::kReplaceList);
  return pickList.length() > 0;
}

void circleCallbackData::takeNearestFace(M3dView& hoverView, std::vector<rayIntersectionData>& hits,
                                         rayIntersectionData& hit) {
  if (hits.empty()) {
    onSurface = false;
    return;
  }
  bool near = true;
  hit = polygonSelect::pickHit(2, hoverView, cursorX, cursorY, hits, near);
  if (!near) onSurface = false;
}

void circleCallbackData::updateBrushCircle(M3dView& hoverView, rayIntersectionData& hit, bool surfaceMode) {
  if (!testSurface(hoverView, surfaceMode)) return;
  if (onSurface) {
    if (!hit.meshPath.isValid() && !pickObjectsUnderCursor()) onSurface = false;
    std::vector<rayIntersectionData> hits;
    polygonSelect::castRay(pickList, hoverView, cursorX, cursorY, hits);
    anyHit = !hits.empty();
    if (!anyHit) {
      // The cursor left the object it was on: its accelerator is not needed until it is hovered again.
      if (hit.meshPath.isValid() && hit.meshPath.fullPathName().length() > 0 && hit.meshPath.hasFn(MFn::kMesh)) {
        MFnMesh mesh(hit.meshPath);
        if (mesh.cachedIntersectionAcceleratorInfo().length() > 0) mesh.freeCachedIntersectionAccelerator();
      }
      pickObjectsUnderCursor();
      polygonSelect::castRay(pickList, hoverView, cursorX, cursorY, hits);
      anyHit = !hits.empty();
    }
    takeNearestFace(hoverView, hits, hit);
  }
  updateRing(hoverView, hit, surfaceMode);
}

void circleCallbackData::updateCursorCircle(M3dView& hoverView, rayIntersectionData& hit, bool surfaceMode,
                                            bool keepWithSelection) {
  if (!testSurface(hoverView, surfaceMode)) return;
  if (!keepWithSelection) {
    MGlobal::getActiveSelectionList(pickList);
    if (pickList.length() > 0) onSurface = false;  // the ring stays out of the way of a selection
  }
  if (onSurface) {
    pickList.clear();
    MGlobal::getHiliteList(pickList);
    if (pickList.length() == 0) onSurface = false;
    std::vector<rayIntersectionData> hits;
    polygonSelect::castRay(pickList, hoverView, cursorX, cursorY, hits);
    anyHit = !hits.empty();
    takeNearestFace(hoverView, hits, hit);
  }
  updateRing(hoverView, hit, surfaceMode);
}

void circleCallbackData::updateRing(M3dView& hoverView, const rayIntersectionData& hit, bool surfaceMode) {
  hoverView.viewToWorld(cursorX, cursorY, nearPoint, farPoint);
  viewDirection = (farPoint - nearPoint).normal();
  ringCenter = nearPoint;
  if (surfaceMode) {
    if (!onSurface) {
      writePoints(ringPlug, emptyPoints);
      return;
    }
    ringCenter = hit.hitPoint;
  }
  ringRotation = MQuaternion(circleAxis, viewDirection).asMatrix();
  const double radius = toolSettings.brushRadius;
  // A ring point that leaves the port keeps the pixel of the one before it.
  pixelX = cursorX;
  pixelY = cursorY;
  for (unsigned int i = 0; i < ringPoints.length() && i < unitCircle.length(); ++i) {
    const MPoint& unit = unitCircle[i];
    ringPoint = MPoint(unit.x * radius, unit.y * radius, unit.z * radius) * ringRotation;
    ringPoint = ringPoint + MVector(ringCenter.x, ringCenter.y, ringCenter.z);
    hoverView.worldToView(ringPoint, pixelX, pixelY);
    hoverView.viewToWorld(pixelX, pixelY, rayPoint, rayDirection);
    // The ring is drawn at a fixed depth in front of the camera along each point's own ray: it keeps the
    // circle's outline on screen and is never hidden inside the surface.
    ringPoints[i] = rayPoint + rayDirection * ringDepth;
  }
  writePoints(ringPlug, ringPoints);
}

void circleCallbackData::updatePreselection(M3dView& hoverView, rayIntersectionData& hit, bool pickEnabled) {
  onSurface = pickEnabled;
  if (pickEnabled) {
    std::vector<rayIntersectionData> hits;
    anyHit = polygonSelect::castRayAtHiliteList(hoverView, cursorX, cursorY, hits);
    if (anyHit) {
      bool near = true;
      hit = polygonSelect::pickHit(componentFilter, hoverView, cursorX, cursorY, hits, near);
      if (!near) onSurface = false;
    } else {
      onSurface = false;
    }
    if (!onSurface) return;  // the owner decides when an old highlight goes
  }
  fillHighlight(hoverView, hit);
  writePoints(highlightPlug, highlightPoints);
}

void circleCallbackData::fillHighlight(M3dView& hoverView, const rayIntersectionData& hit) {
  highlightPoints.clear();
  switch (hit.componentType) {
    case 1: highlightPoints.append(hit.hitPoint); break;
    case 3: {
      MFnMesh mesh(hit.meshPath);
      int2 ends = {0, 0};
      if (!mesh.getEdgeVertices(hit.componentIndex, ends)) break;
      MPoint a, b;
      mesh.getPoint(ends[0], a, MSpace::kWorld);
      mesh.getPoint(ends[1], b, MSpace::kWorld);
      highlightPoints.append(a);
      highlightPoints.append(b);
      break;
    }
    case 2: {
      MItMeshPolygon face(hit.meshPath);
      int previous = 0;
      if (!face.setIndex(hit.componentIndex, previous)) break;
      // Viewport 2.0 draws the face from its triangles; the legacy draw fills the polygon of its corners.
      if (isViewport2(hoverView)) {
        MIntArray vertices;
        face.getTriangles(highlightPoints, vertices, MSpace::kWorld);
      } else {
        face.getPoints(highlightPoints, MSpace::kWorld);
      }
      break;
    }
    default: break;
  }
}

void circleCallbackData::writePoints(MPlug& plug, const MPointArray& points) {
  MFnPointArrayData data;
  arrayData = data.create(points, &status);
  if (!status) {
    status.perror("error creating a new MObject from a PointArray");
    return;
  }
  status = plug.setValue(arrayData);
}
