// The quad draw tool: setup and cleanup, the gesture table of press, drag and release, the cursor dot,
// the free points, the proposed quad and the hover.
#include "meshtools/quadDrawContext.h"

// windows.h comes before GL's header, as GL's header expects on Windows.
#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include <maya/MColor.h>
#include <maya/MCursor.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MFn.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItMeshVertex.h>
#include <maya/MMatrix.h>
#include <maya/MNodeMessage.h>
#include <maya/MSelectionList.h>
#include <maya/MVector.h>

#include "core/drawLocator.h"
#include "core/polyHelper.h"
#include "core/polygonSelect.h"
#include "core/toolSettings.h"
#include "meshtools/quadDrawContextToolCmd.h"
#include "meshtools/quadDrawLocator.h"

namespace {

// setupLocator first looks for an object of this name and creates the locator under it only when
// none exists, so one node and its free points outlive each use of the tool.
const char* const kLocatorName = "ktLoomWorksDrawQuadLocator";
// A free point is taken by a Ctrl press only this near the cursor, in pixels.
const float kRemoveDistance = 20.0f;
// Where a nearest-on-screen search starts: nothing in a view lies farther.
const float kFarAway = 10000.0f;
// 180 divided by pi: orderQuad turns angles into degrees so that its bounds of 0 and 180 read as
// degrees.
const double kDegreesPerRadian = 57.29577951308232;

// Exact equality with no tolerance, w included: points match only when they carry the very same
// numbers, as a quad corner taken from borderPoints or the free points does.
bool samePoint(const MPoint& a, const MPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// The screen distance of the point to the cursor in single precision; false when the point does not convert.
bool screenDistance(M3dView& view, const MPoint& point, short cursorX, short cursorY, float& distance, short& x,
                    short& y) {
  MStatus status;
  const bool inside = view.worldToView(point, x, y, &status);
  if (!status) {
    status.perror("error converting point data to view space");
    return false;
  }
  // A point outside the port has no pixel: it is not near the cursor.
  if (!inside) return false;
  // Both coordinates are short pixels; for example, a point at (500, 304) and a cursor at (497,
  // 300) give dx 3, dy 4 and a distance of 5.
  const int dx = static_cast<short>(x - cursorX);
  const int dy = static_cast<short>(y - cursorY);
  distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
  return true;
}

// Lists shorter than this are measured point by point through the view.
const unsigned int kShortlistFrom = 64;
// How far, in pixels, the view matrices' projection of a point may lie from its pixel: the pixel is the
// floor of the window position (under one pixel per axis), and the matrices' rounding is far below that.
const double kShortlistMargin = 4.0;

}  // namespace

// Returns the indices of points that may lie among the k nearest to the cursor on screen, judged
// by a cheap projection through the view's matrices, so that callers measure only those through
// worldToView. Points that could not be projected are always kept.
std::vector<unsigned int> quadDrawContext::screenShortlist(const MPointArray& points, unsigned int k) {
  const unsigned int n = points.length();
  std::vector<unsigned int> all(n);
  for (unsigned int i = 0; i < n; ++i) all[i] = i;
  // Short lists, or a k of zero, skip the estimate: every index is returned.
  if (n < kShortlistFrom || k == 0) return all;

  MMatrix modelView, projection;
  view.modelViewMatrix(modelView);
  view.projectionMatrix(projection);
  // Maya multiplies row vectors, so a point times modelView and then projection gives clip
  // coordinates.
  const MMatrix toClip = modelView * projection;
  const double width = view.portWidth();
  const double height = view.portHeight();
  std::vector<double> distance(n, -1.0);  // -1: not projected, measured through the view whatever it is
  std::vector<double> wx(n, 0.0), wy(n, 0.0);
  std::vector<double> measured;
  measured.reserve(n);
  for (unsigned int i = 0; i < n; ++i) {
    const MPoint c = points[i] * toClip;
    // A point at or behind the camera plane, or with a NaN w, keeps distance -1 and is shortlisted
    // for an exact measurement.
    if (!(c.w > 0.0)) continue;
    // Normalized -1..1 becomes port pixels: with a width of 800, c.x / c.w of -0.5 gives 200.
    wx[i] = (c.x / c.w + 1.0) * 0.5 * width;
    wy[i] = (c.y / c.w + 1.0) * 0.5 * height;
    const double dx = wx[i] - cursorX;
    const double dy = wy[i] - cursorY;
    distance[i] = std::sqrt(dx * dx + dy * dy);
    // An infinite or NaN distance is treated like an unprojected point rather than ranked.
    if (!std::isfinite(distance[i])) {
      distance[i] = -1.0;
      continue;
    }
    measured.push_back(distance[i]);
  }
  // With fewer than k estimated distances no k-th distance exists to cut at, so every point is
  // measured.
  if (measured.size() < k) return all;
  // nth_element puts the k-th smallest at k - 1: for k 4 and distances 10, 3, 7, 20, 5 it is 10,
  // and the threshold becomes 14 pixels.
  std::nth_element(measured.begin(), measured.begin() + (k - 1), measured.end());
  const double threshold = measured[k - 1] + kShortlistMargin;

  std::vector<unsigned int> shortlist;
  // The shortlist holds at least k entries here, since every point at or under the k-th distance
  // passes, so front() and back() below exist; n / 2 is in range as n is at least kShortlistFrom.
  for (unsigned int i = 0; i < n; ++i)
    if (distance[i] < 0.0 || distance[i] <= threshold) shortlist.push_back(i);

  // The view's matrices are those of its last draw: when its camera has moved since, their pixels are not
  // the view's, and every point is measured through the view instead.
  for (unsigned int i : {shortlist.front(), shortlist.back(), n / 2}) {
    // An unprojected point has no estimate to check against the view.
    if (distance[i] < 0.0) continue;
    short x = 0, y = 0;
    const bool inside = view.worldToView(points[i], x, y);
    // The estimate's own inside test, against the same port bounds worldToView uses.
    const bool approxInside = wx[i] >= 0.0 && wx[i] < width && wy[i] >= 0.0 && wy[i] < height;
    if (inside != approxInside) return all;
    // A point that changes sides of the port edge, or lands more than a pixel from the floor of
    // its estimate on either axis, means stale matrices: the whole list is returned.
    if (inside && (std::abs(x - std::floor(wx[i])) > 1.0 || std::abs(y - std::floor(wy[i])) > 1.0)) return all;
  }
  return shortlist;
}

// Combines the hashes of the four coordinates in order, so keys whose doubles are all equal hash
// the same; this is what lets borderFacesAtPoint_ find a quad corner by its exact position.
std::size_t quadDrawContext::PointHash::operator()(const PointKey& k) const {
  const std::hash<double> h;
  std::size_t seed = h(k.x);
  for (double v : {k.y, k.z, k.w}) seed ^= h(v) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}

quadDrawContext::quadDrawContext() {
  preselection = false;
  watchSelectType = false;
}

// The dirty-plug callback carries this object as its client data, so it is removed before the
// object goes away.
quadDrawContext::~quadDrawContext() { stopWatchingMesh(); }

// --- Setup and cleanup -------------------------------------------------------------------------------------

void quadDrawContext::toolOnSetup(MEvent& /*event*/) {
  setTitleString("QuadDraw Tool");
  setImage("quadDrawContext.bmp", MPxContext::kImage1);
  setCursor(MCursor::crossHairCursor);
  setupLocator();
  // These grid parameters are reused by every closestIntersection in snapToSlideSurface.
  intersectAccelParams = MFnMesh::autoUniformGridParams();
  resetState();

  // The hover record: the quad preview goes to the node's geoparr plug; no ring is drawn.
  hoverData.cursorX = 0;
  hoverData.cursorY = 0;
  hoverData.componentFilter = 2;
  hoverData.unitCircle.clear();
  // The plug lives on the node setupLocator found or created; without it locatorReady is set
  // false.
  hoverData.highlightPlug = MFnDependencyNode(drawLocator).findPlug("geoparr", true, &status);
  if (!status || hoverData.highlightPlug.isNull()) {
    status.perror("cannot find geoparr attribute");
    locatorReady = false;
  }
  startHoverTimer();
  turnOnLocalTumble();
}

void quadDrawContext::toolOffCleanup() {
  removeCallbacks();
  // Removing the mesh callback also marks the cached mesh data stale, so the next setup reads it
  // again.
  stopWatchingMesh();
  // Frees the intersection acceleration structures that closestIntersection built with
  // intersectAccelParams.
  MFnMesh::clearGlobalIntersectionAcceleratorInfo();
  // The node stays with its free points: the next setup takes it up again.
  restoreLocalTumble();
}

void quadDrawContext::resetState() {
  contextToolkit::resetState();
  removedPoint = pointsChanged = faceUnderCursor = dotPlaced = commitChunkOpen = false;
  perspective = true;
  locatorReady = true;
  // One entry per quad corner: 0 means the corner is no border vertex, otherwise the vertex id
  // plus one, as matchBorderVertices writes them.
  commitVertexIds = MIntArray(4, 0);
}

void quadDrawContext::setupLocator() {
  MSelectionList named;
  named.add(kLocatorName);  // stays empty when there is no such object
  if (named.length() != 0) {
    // Whatever the object is: a node of another type fails every plug lookup, with its message.
    MDagPath path;
    // A DAG object named so may be a transform: extendToShape moves to its shape, where the plugs
    // are looked up.
    if (named.getDagPath(0, path)) {
      path.extendToShape();
      drawLocator = path.node();
    } else {
      named.getDependNode(0, drawLocator);
    }
    drawLocatorHandle = drawLocator;
    return;
  }
  createFeedbackNode(quadDrawLocator::id, kLocatorName, "error creating node");
}

// --- Gestures ----------------------------------------------------------------------------------------------

MStatus quadDrawContext::doPress(MEvent& event) {
  // A preview from hover or an earlier gesture is cleared first, so a release commits only a quad
  // this gesture proposed.
  clearPreview();
  beginGesture();
  event.getPosition(cursorX, cursorY);
  switch (event.mouseButton()) {
    case MEvent::kLeftMouse: return pressLeft(event);
    // The middle button is taken and does nothing, so the host does not act on it either.
    case MEvent::kMiddleMouse: return MS::kSuccess;
    default: return MPxContext::doPress(event);
  }
}

// Shift with Ctrl removes the nearest free point and redraws, Shift alone proposes a quad, Ctrl
// alone takes the nearest free point for a move, and a plain press shows the dot.
MStatus quadDrawContext::pressLeft(MEvent& event) {
  const bool shift = event.isModifierShift();
  const bool control = event.isModifierControl();
  if (shift && control) {
    removeNearestPoint();
    view.refresh(true, false);
  } else if (shift) {
    previewQuad();
  } else if (control) {
    removeNearestPoint();
  } else {
    showCursorDot();
  }
  return MS::kSuccess;
}

MStatus quadDrawContext::doDrag(MEvent& event) {
  event.getPosition(cursorX, cursorY);
  if (event.mouseButton() != MEvent::kLeftMouse) return MS::kSuccess;
  const bool shift = event.isModifierShift();
  const bool control = event.isModifierControl();
  // Shift with Ctrl drags do nothing: the removal happened on the press.
  if (shift && control) return MS::kSuccess;
  if (shift) {
    previewQuad();
  } else if (control) {
    // A Ctrl drag moves the dot only after the press took a point; the release then adds the dot,
    // so taking and adding together move the point.
    if (!removedPoint) return MS::kSuccess;
    showCursorDot();
  } else {
    showCursorDot();
  }
  view.refresh(true, false);
  return MS::kSuccess;
}

MStatus quadDrawContext::doRelease(MEvent& event) {
  event.getPosition(cursorX, cursorY);
  if (event.mouseButton() == MEvent::kLeftMouse) {
    const bool shift = event.isModifierShift();
    const bool control = event.isModifierControl();
    if (shift && !control) {
      // commit opens an undo chunk; it is closed after finishGesture below.
      commit();
    } else if (control && !shift && removedPoint) {
      if (dotPlaced) {
        addDotPoint();
      } else {
        // A Ctrl-click without a drag placed no dot: the point it took goes back where it was.
        writeFreePoints(pointsAtPress);
        // The free points are back as at the press, so no tool command is recorded.
        pointsChanged = false;
      }
    } else if (!shift && !control) {
      addDotPoint();
    }
  }
  // finishGesture records the tool command before the chunk closes, so after a commit the point
  // change and the polygon commands undo together.
  finishGesture();
  if (commitChunkOpen) {
    MGlobal::executeCommand("undoInfo -cck", false, false);
    commitChunkOpen = false;
  }
  return MS::kSuccess;
}

void quadDrawContext::beginGesture() {
  // hoverOn stays false for the whole gesture and finishGesture sets it true again.
  hoverOn = false;
  locatorReady = true;
  view = M3dView::active3dView();
  MDagPath camera;
  view.getCamera(camera);
  // Read for recordPoints, which moves the centre of interest only in a perspective view.
  perspective = !MFnCamera(camera).isOrtho();
  removedPoint = pointsChanged = dotPlaced = false;
  // The snapshot serves both as the undo state before the gesture and as what a Ctrl-click without
  // a drag restores.
  pointsAtPress = getFreePoints();
  faceUnderCursor = false;
  loadHilitedMesh();
}

void quadDrawContext::finishGesture() {
  clearPreview();
  if (pointsChanged) recordPoints();
  view = M3dView::active3dView();
  view.refresh(true, false);
  hoverOn = true;
}

void quadDrawContext::recordPoints() {
  // Without a tool command nothing is recorded, and the gesture's point change cannot be undone
  // through it.
  auto* command = static_cast<quadDrawContextToolCmd*>(newToolCommand());
  if (!command) return;
  pointsAfter = getFreePoints();
  command->setPointsBefore(pointsAtPress);
  command->setPointsAfter(pointsAfter);
  command->setLocatorNode(drawLocator);
  // The camera turns about the point just put down; a deletion or a commit put none down.
  if (perspective && dotPlaced) polyHelper::setCenterOfInterest(view, dotPoint);
  command->finalize();
}

// --- The hilited mesh --------------------------------------------------------------------------------------

void quadDrawContext::loadHilitedMesh() {
  MSelectionList hilite;
  MGlobal::getHiliteList(hilite);
  MDagPath path;
  if (hilite.length() == 0 || !hilite.getDagPath(0, path) || !path.isValid()) {
    hilitedMesh = MDagPath();
    stopWatchingMesh();
    clearMeshData();
    return;
  }
  // The cache is reused only for the same path while no dirty callback has marked it stale.
  if (meshDataValid_ && path == hilitedMesh) return;
  stopWatchingMesh();
  hilitedMesh = path;
  readMeshData();
  watchHilitedMesh();
}

void quadDrawContext::clearMeshData() {
  meshPoints.clear();
  borderFaces.clear();
  borderVertexIds.clear();
  borderPoints.clear();
  borderNormals.clear();
  borderFacesAtPoint_.clear();
  meshDataValid_ = false;
}

void quadDrawContext::readMeshData() {
  clearMeshData();
  MStatus found;
  MFnMesh mesh(hilitedMesh, &found);
  if (!found) return;
  // World space, so the border points compare exactly with the free points and with the quad's
  // corners.
  mesh.getPoints(meshPoints, MSpace::kWorld);
  MDagPath shape = hilitedMesh;
  shape.extendToShape();
  for (MItMeshPolygon face(shape); !face.isDone(); face.next()) {
    if (!face.onBoundary()) continue;
    const int id = face.index();
    borderFaces.append(id);
    MIntArray corners;
    face.getVertices(corners);
    for (unsigned int k = 0; k < corners.length(); ++k) {
      const MPoint& p = meshPoints[static_cast<unsigned int>(corners[k])];
      // Coincident vertices share one key, so a position collects the border faces of every vertex
      // lying there.
      borderFacesAtPoint_[PointKey{p.x, p.y, p.z, p.w}].push_back(id);
    }
  }
  for (MItMeshVertex vertex(shape); !vertex.isDone(); vertex.next()) {
    if (!vertex.onBoundary()) continue;
    const int id = vertex.index();
    MVector normal;
    // The normals feed the back-face test in getCandidates.
    vertex.getNormal(normal, MSpace::kWorld);
    borderVertexIds.append(id);
    // The very numbers of meshPoints, which the face tests compare with.
    borderPoints.append(meshPoints[static_cast<unsigned int>(id)]);
    borderNormals.append(normal);
  }
  meshDataValid_ = true;
}

void quadDrawContext::watchHilitedMesh() {
  MDagPath shape = hilitedMesh;
  if (!shape.extendToShape()) return;
  MObject node = shape.node();
  meshCallbackId_ = MNodeMessage::addNodeDirtyPlugCallback(node, meshChangedCallback, this, &status);
  // Unwatched, the data could not be trusted on the next tick: it is read again every time.
  if (!status) meshCallbackId_ = 0;
}

void quadDrawContext::stopWatchingMesh() {
  if (meshCallbackId_ != 0) MMessage::removeCallback(meshCallbackId_);
  meshCallbackId_ = 0;
  // Without a callback, the data can no longer be known to match the mesh, so it is marked stale.
  meshDataValid_ = false;
}

void quadDrawContext::meshChangedCallback(MObject& /*node*/, MPlug& /*plug*/, void* clientData) {
  // Any dirtied plug on the shape marks the cache stale; it is read again on the next
  // loadHilitedMesh.
  static_cast<quadDrawContext*>(clientData)->meshDataValid_ = false;
}

// --- Free points and the cursor dot ------------------------------------------------------------------------

MPointArray quadDrawContext::getFreePoints() {
  MPointArray points;
  MPlug plug;
  // The free points live in the node's parr plug; a missing plug yields an empty array and a
  // message.
  if (feedbackNodeAlive()) plug = MFnDependencyNode(drawLocator).findPlug("parr", true, &status);
  if (!feedbackNodeAlive() || !status || plug.isNull()) {
    MStatus(MS::kFailure).perror("cannot find point attribute");
    return points;
  }
  readPointArrayPlug(plug, points);
  return points;
}

void quadDrawContext::writeFreePoints(const MPointArray& points) {
  if (!feedbackNodeAlive()) return;
  MPlug plug = MFnDependencyNode(drawLocator).findPlug("parr", true, &status);
  if (!status || plug.isNull()) return;
  MFnPointArrayData data;
  MObject value = data.create(points, &status);
  if (!status) {
    status.perror("error creating a new MObject from a pointArray");
    return;
  }
  plug.setValue(value);
}

MPointArray quadDrawContext::getCandidates() {
  // Free points come first and border points after them, so an index under the free point count is
  // a free point.
  MPointArray candidates = getFreePoints();
  if (!toolSettings.ignoreQuadDrawBackface) {
    for (unsigned int i = 0; i < borderPoints.length(); ++i) candidates.append(borderPoints[i]);
    return candidates;
  }
  MPoint nearPoint;
  MVector direction;
  view.viewToWorld(cursorX, cursorY, nearPoint, direction);
  // A border point stays when its normal does not point along the view ray: with direction (0, 0,
  // -1) and normal (0, 0, 1) the product is -1 and the point is kept.
  for (unsigned int i = 0; i < borderPoints.length(); ++i)
    if (direction * borderNormals[i] <= 0.0) candidates.append(borderPoints[i]);
  return candidates;
}

void quadDrawContext::showCursorDot() {
  view.beginXorDrawing(true, true, 1.0f, M3dView::kStippleNone, MColor(1.0f, 1.0f, 1.0f, 1.0f));
  const MPointArray candidates = getCandidates();
  float best = kFarAway;
  int nearest = -1;
  // Only the single nearest candidate matters, so the shortlist is cut at k 1.
  for (unsigned int i : screenShortlist(candidates, 1)) {
    float d = 0.0f;
    short x = 0, y = 0;
    if (!screenDistance(view, candidates[i], cursorX, cursorY, d, x, y)) continue;
    if (d < best) {
      best = d;
      nearest = static_cast<int>(i);
    }
  }
  // A candidate on screen gives the dot its depth; with none, as with an empty list or every
  // candidate outside the port, the dot lies on the cursor ray.
  dotPoint = nearest >= 0 ? polyHelper::viewPointAtDepthOf(view, cursorX, cursorY, candidates[static_cast<unsigned int>(nearest)])
                          : polyHelper::viewRayPoint(view, cursorX, cursorY);
  snapToSlideSurface();
  // Marks that the release may add the dot and that recordPoints may turn the camera about it.
  dotPlaced = true;
  glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
  glPointSize(8.0f);
  glBegin(GL_POINTS);
  glVertex3f(static_cast<float>(dotPoint.x), static_cast<float>(dotPoint.y), static_cast<float>(dotPoint.z));
  glEnd();
  view.endXorDrawing();
}

void quadDrawContext::snapToSlideSurface() {
  if (!toolSettings.enableSlideSoftSelect || !slideSurfacePath.isValid() || !slideSurfacePath.hasFn(MFn::kMesh)) return;
  MPoint nearPoint;
  MVector direction;
  view.viewToWorld(cursorX, cursorY, nearPoint, direction);
  MFnMesh surface(slideSurfacePath);
  MFloatPoint hitPoint;
  float param = 0.0f, bary1 = 0.0f, bary2 = 0.0f;
  int face = -1, triangle = -1;
  MStatus castStatus;
  // Hits behind the ray's start count too, up to a distance of one million; the hit replaces the
  // dot only when one is found.
  const bool found = surface.closestIntersection(MFloatPoint(nearPoint), MFloatVector(direction), nullptr, nullptr,
                                                 false, MSpace::kWorld, 1000000.0f, true, &intersectAccelParams,
                                                 hitPoint, &param, &face, &triangle, &bary1, &bary2, 1e-6f,
                                                 &castStatus);
  if (castStatus == MS::kInvalidParameter) MGlobal::displayError("intersection test resulted in a param");
  if (castStatus == MS::kFailure) MGlobal::displayError("intersection test resulted in a failure");
  if (found) dotPoint = MPoint(hitPoint);
}

void quadDrawContext::removeNearestPoint() {
  MPlug plug;
  if (feedbackNodeAlive()) plug = MFnDependencyNode(drawLocator).findPlug("parr", true, &status);
  if (!feedbackNodeAlive() || !status || plug.isNull()) {
    MStatus(MS::kFailure).perror("cannot find point attribute");
    return;
  }
  MPointArray points;
  readPointArrayPlug(plug, points);
  float best = kFarAway;
  int nearest = -1;
  for (unsigned int i : screenShortlist(points, 1)) {
    float d = 0.0f;
    short x = 0, y = 0;
    if (!screenDistance(view, points[i], cursorX, cursorY, d, x, y)) continue;
    if (d < best) {
      best = d;
      nearest = static_cast<int>(i);
    }
  }
  // Only a point under 20 pixels away is taken: a nearest point 25 pixels off leaves the list
  // unchanged.
  if (nearest < 0 || !(best < kRemoveDistance)) return;
  removedPoint = true;
  points.remove(static_cast<unsigned int>(nearest));
  writeFreePoints(points);
  pointsChanged = true;
}

void quadDrawContext::addDotPoint() {
  MPlug plug;
  if (feedbackNodeAlive()) plug = MFnDependencyNode(drawLocator).findPlug("parr", true, &status);
  if (!feedbackNodeAlive() || !status || plug.isNull()) {
    MStatus(MS::kFailure).perror("cannot find attribute");
    return;
  }
  MPointArray points;
  readPointArrayPlug(plug, points);
  // The new point goes to the end, after every existing free point.
  points.append(dotPoint);
  writeFreePoints(points);
  pointsChanged = true;
}

// --- The proposed quad -------------------------------------------------------------------------------------

bool quadDrawContext::nearestFour(const MPointArray& candidates, MPointArray& four, short pixelX[4], short pixelY[4]) {
  // Fewer than four candidates can never make a quad.
  if (candidates.length() < 4) return false;
  float distance[4] = {kFarAway, kFarAway, kFarAway, kFarAway};
  unsigned int index[4] = {0, 0, 0, 0};
  short sx[4] = {0, 0, 0, 0};
  short sy[4] = {0, 0, 0, 0};
  unsigned int filled = 0;
  for (unsigned int i : screenShortlist(candidates, 4)) {
    float d = 0.0f;
    short x = 0, y = 0;
    if (!screenDistance(view, candidates[i], cursorX, cursorY, d, x, y)) continue;
    unsigned int slot = 0;
    // The four slots stay sorted by distance; a new point takes the first slot farther than it, so
    // a tie goes after, and slot 4 means it is not among the nearest four.
    if (filled != 0) {
      while (slot < 4 && !(distance[slot] > d)) ++slot;
      if (slot == 4) continue;
    }
    // Shifting down drops the previous fourth: slots at 3, 7 and far with a new 5 become 3, 5, 7.
    for (unsigned int s = 3; s > slot; --s) {
      distance[s] = distance[s - 1];
      index[s] = index[s - 1];
      sx[s] = sx[s - 1];
      sy[s] = sy[s - 1];
    }
    distance[slot] = d;
    index[slot] = i;
    sx[slot] = x;
    sy[slot] = y;
    if (filled < 4) ++filled;
  }
  // Candidates that do not convert can leave slots empty: no quad of fewer than four points.
  if (filled < 4) return false;
  four.setLength(4);
  for (unsigned int s = 0; s < 4; ++s) {
    four[s] = candidates[index[s]];
    pixelX[s] = sx[s];
    pixelY[s] = sy[s];
  }
  return true;
}

// Orders the four corners around their screen centroid, starting at corner 0, the nearest to the
// cursor, so the quad does not cross itself.
MPointArray quadDrawContext::orderQuad(const MPointArray& four, const short pixelX[4], const short pixelY[4]) {
  double cx = 0.0, cy = 0.0;
  for (unsigned int i = 0; i < 4; ++i) {
    cx += pixelX[i];
    cy += pixelY[i];
  }
  cx /= 4.0;
  cy /= 4.0;
  MVector u[4];
  for (unsigned int i = 0; i < 4; ++i) u[i] = MVector(pixelX[i] - cx, pixelY[i] - cy, 0.0).normal();
  double angle[4] = {0.0, 0.0, 0.0, 0.0};
  for (unsigned int i = 1; i < 4; ++i) {
    // angle gives 0 to 180 degrees; the cross product's z gives the side: u0 (1, 0) and ui (0, 1)
    // give z 1 and +90.
    angle[i] = u[0].angle(u[i]) * kDegreesPerRadian;
    if ((u[0] ^ u[i]).z < 0.0) angle[i] = -angle[i];
  }
  unsigned int next = 0, last = 0;
  for (unsigned int i = 1; i < 4; ++i) {
    // next is the corner with the smallest positive angle, last the negative angle nearest zero:
    // the neighbours of corner 0 on each side.
    if (angle[i] > 0.0 && angle[i] < 180.0 && (next == 0 || angle[i] < angle[next])) next = i;
    if (angle[i] > -180.0 && angle[i] < 0.0 && (last == 0 || angle[i] > angle[last])) last = i;
  }
  // The index that is neither 0, next nor last; 0 when next and last do not name two of 1 to 3.
  unsigned int third = 0;
  // Indices 1 to 3 sum to 6: next 2 and last 3 leave 1.
  if (next != 0 && last != 0 && next != last) third = 6 - next - last;
  MPointArray quad;
  // When next or last stayed 0, four[0] repeats in the quad, which previewQuad then rejects.
  for (unsigned int i : {0u, next, third, last}) quad.append(four[i]);
  return quad;
}

void quadDrawContext::previewQuad() {
  const MPointArray candidates = getCandidates();
  MPointArray four;
  short pixelX[4], pixelY[4];
  if (!nearestFour(candidates, four, pixelX, pixelY)) return;
  std::vector<rayIntersectionData> hits;
  // The face under the cursor is looked for on each proposal.
  faceUnderCursor = polygonSelect::castRayAtHiliteList(view, cursorX, cursorY, hits);
  if (faceUnderCursor) {
    bool near = true;
    faceHit = polygonSelect::pickHit(2, view, cursorX, cursorY, hits, near);
  }
  const MPointArray quad = orderQuad(four, pixelX, pixelY);
  // Four points that do not go round on the screen (three in a line) make no quad.
  if (samePoint(quad[1], quad[0]) || samePoint(quad[2], quad[0]) || samePoint(quad[3], quad[0])) return;
  if (hilitedMesh.isValid()) {
    // A quad sharing more than two corners with the face under the cursor would mostly cover it
    // again, so none is proposed.
    if (faceUnderCursor && repeatsFace(quad, faceHit.componentIndex)) return;
    if (repeatsBorderFace(quad)) return;
  }
  // The geoparr plug is what getPreviewQuad reads at commit, so only a quad that passed the tests
  // above can be committed.
  if (!feedbackNodeAlive()) return;
  MPlug plug = MFnDependencyNode(drawLocator).findPlug("geoparr", true, &status);
  if (!status || plug.isNull()) {
    MStatus(MS::kFailure).perror("cannot find geo attribute");
    return;
  }
  MFnPointArrayData data;
  MObject value = data.create(quad, &status);
  if (!status) {
    status.perror("error creating a new MObject from a geoClosestPointArray");
    return;
  }
  plug.setValue(value);
}

bool quadDrawContext::repeatsFace(const MPointArray& quad, int face) const {
  MStatus found;
  MFnMesh mesh(faceHit.meshPath, &found);
  // A face id out of range, or a hit on no mesh, never counts as repeated.
  if (!found || face < 0 || face >= mesh.numPolygons()) return false;
  MIntArray corners;
  mesh.getPolygonVertices(face, corners);
  // Cached points are used only for the hilited mesh while fresh; otherwise the mesh is asked, in
  // world space as well.
  const bool cached = faceHit.meshPath == hilitedMesh && meshDataValid_;
  int pairs = 0;
  for (unsigned int k = 0; k < corners.length(); ++k) {
    MPoint corner;
    if (cached && static_cast<unsigned int>(corners[k]) < meshPoints.length())
      corner = meshPoints[static_cast<unsigned int>(corners[k])];
    else
      mesh.getPoint(corners[k], corner, MSpace::kWorld);
    for (unsigned int i = 0; i < quad.length(); ++i)
      if (samePoint(quad[i], corner)) ++pairs;
  }
  // Two shared corners, one edge, still allow the quad; three do not.
  return pairs > 2;
}

bool quadDrawContext::repeatsBorderFace(const MPointArray& quad) const {
  // Pairs (quad point, border face corner) counted per face, through the faces that have a corner at each
  // quad point: the same count as going through every border face, without going through them.
  std::vector<std::pair<int, int>> pairs;
  for (unsigned int i = 0; i < quad.length(); ++i) {
    const auto at = borderFacesAtPoint_.find(PointKey{quad[i].x, quad[i].y, quad[i].z, quad[i].w});
    if (at == borderFacesAtPoint_.end()) continue;
    for (int face : at->second) {
      // A point lies on few border faces, so a linear search of the pairs suffices.
      auto counted = pairs.begin();
      while (counted != pairs.end() && counted->first != face) ++counted;
      if (counted == pairs.end()) {
        pairs.emplace_back(face, 1);
      } else if (++counted->second > 2) {
        return true;
      }
    }
  }
  return false;
}

void quadDrawContext::clearPreview() {
  if (!feedbackNodeAlive()) return;
  MPlug plug = MFnDependencyNode(drawLocator).findPlug("geoparr", true, &status);
  if (!status || plug.isNull()) return;
  MFnPointArrayData data;
  MObject value = data.create(MPointArray(), &status);
  // An empty array makes getPreviewQuad's length test fail, so commit does nothing.
  if (status) plug.setValue(value);
}

// --- Hover -------------------------------------------------------------------------------------------------

void quadDrawContext::updateHover() {
  // Without a hilited mesh the quad is proposed only by Shift.
  MSelectionList hilite;
  MGlobal::getHiliteList(hilite);
  MDagPath path;
  // With nothing hilited the hover returns at once.
  if (hilite.length() == 0 || !hilite.getDagPath(0, path) || !path.isValid()) return;
  loadHilitedMesh();
  // The view and cursor come from the hover record, not from a mouse event.
  view = hoverData.view;
  cursorX = hoverData.cursorX;
  cursorY = hoverData.cursorY;
  previewQuad();
}
