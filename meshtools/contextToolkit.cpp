// The context toolkit: activation and deactivation, the feedback node, the hover timer and callbacks, the
// select-type queries, the radius drag and ring, and the feedback writers.
#include "meshtools/contextToolkit.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>

#include <maya/MDagModifier.h>
#include <maya/MEventMessage.h>
#include <maya/MFn.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnDoubleArrayData.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MGlobal.h>
#include <maya/MNodeMessage.h>
#include <maya/MQuaternion.h>
#include <maya/MString.h>
#include <maya/MTimerMessage.h>

#include "core/drawLocator.h"
#include "core/melText.h"
#include "core/meshHistory.h"
#include "core/polyHelper.h"
#include "core/polygonSelect.h"
#include "core/toolSettings.h"

namespace {

const char* const kFeedbackNodeName = "ktLoomWorksDrawSSPointLocator";
const float kHoverPeriod = 0.01f;  // seconds

// The ring's angles: from 0 in steps of this while not past kRingEnd, which gives 61 points, the last one
// just past a full turn so that the ring closes.
const double kRingStep = 0.10473333333333333;
const double kRingEnd = 6.284;

// Returns 0 when the command fails, because the value is never overwritten.
int queryInt(const MString& command) {
  int answer = 0;  // a failed query leaves it
  MGlobal::executeCommand(command, answer, false, false);
  return answer;
}

MString queryString(const MString& command) {
  MString answer;
  MGlobal::executeCommand(command, answer, false, false);
  return answer;
}

void run(const MString& command) { MGlobal::executeCommand(command, false, false); }

// The component type a select type stands for: vertex, edge, face, or 0 for none.
int componentTypeOf(int selectType) {
  // Select type 3 (none) or any unknown value gives 0.
  switch (selectType) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 2;
    default: return 0;
  }
}

// Sets the node's plug (by short name) to a new data object holding the values. A missing plug or data
// object is reported and the rest still runs; the write itself then fails quietly.
template <class DataFn, class Values>
void writeArrayPlug(const MObject& node, const char* shortName, const Values& values, const char* dataError,
                    MStatus& status) {
  // A missing plug still lets the data object be built; the final guard skips the write when
  // either the plug or the value is null.
  MPlug plug = MFnDependencyNode(node).findPlug(shortName, true, &status);
  if (!status || plug.isNull()) status.perror(MString("cannot find ") + shortName + " attribute");
  DataFn data;
  MObject value = data.create(values, &status);
  if (!status) status.perror(dataError);
  if (!plug.isNull() && !value.isNull()) plug.setValue(value);
}

// Deletes a shape node at once, through a modifier that is executed on the spot.
void deleteShapeNow(const MObject& shape) {
  // Executing immediately keeps the deletion out of the undo queue, unlike a command.
  MDGModifier modifier;
  modifier.deleteNode(shape);
  modifier.doIt();
}

}  // namespace

// A one-byte zeroed array is a placeholder, so delete[] is always valid, here and in resetState.
contextToolkit::contextToolkit() : pinnedMask(new unsigned char[1]()), pinnedCount(0) {}

contextToolkit::~contextToolkit() { delete[] pinnedMask; }

// --- Activation --------------------------------------------------------------------------------------------

void contextToolkit::activateToolkit() {
  // The node must exist before buildCursorCircle looks up its plugs. resetState must come before
  // it too, since the circle reads unitFactor and preselection state.
  createDrawLocator();
  intersectAccelParams = MFnMesh::autoUniformGridParams();
  resetState();
  buildCursorCircle();
  startHoverTimer();
  watchCamera();
  if (watchSelectType) watchSelectTypeChanges();
  turnOnLocalTumble();
}

void contextToolkit::deactivateToolkit() {
  // Callbacks go first, so that no later tick or camera event reaches the plugs of the node
  // deleted at the end.
  removeCallbacks();
  // An empty full path name means hoverHit was never set on a mesh.
  if (hoverHit.meshPath.isValid() && hoverHit.meshPath.fullPathName().length() != 0)
    freeCachedAccelerator(hoverHit.meshPath);
  // The accelerator grid chosen at activation is dropped here.
  MFnMesh::clearGlobalIntersectionAcceleratorInfo();
  freeCachedAccelerator(slideSurfacePath);
  deleteDrawLocator();
}

void contextToolkit::resetState() {
  radiusAtPress = toolSettings.brushRadius;
  hit.componentType = 0;
  hasHit = false;
  mirror = false;
  mirrorVariant = false;
  lockAxis = false;
  cursorX = cursorY = pressX = pressY = 0;
  intensity = smoothIntensity = smoothPush = 0;
  mirrorAxis = mirrorSpace = 0;
  // Any mask from the last stroke is replaced by a fresh zeroed placeholder.
  delete[] pinnedMask;
  pinnedMask = new unsigned char[1]();
  pinnedCount = 0;
  faceTablePath = MDagPath();
  // Re-read on every reset, so a later gesture follows whichever view is active.
  view = M3dView::active3dView();
  unitFactor = meshHistory::cmToUIUnitFactor();
  surfaceMode = true;
  hoverOn = true;
  locatorReady = true;
}

MStatus contextToolkit::doHold(MEvent& /*event*/) { return MS::kSuccess; }

void contextToolkit::createDrawLocator() {
  MSelectionList leftover;
  leftover.add(kFeedbackNodeName);  // stays empty when there is no such node
  // The leftover is deleted first so that the new node can take the name the select and isolate
  // commands below use.
  deleteStaleLocator(leftover, drawLocator);
  createFeedbackNode(drawLocator::id, kFeedbackNodeName, "error creating draw locator node");
}

void contextToolkit::createFeedbackNode(const MTypeId& type, const char* name, const char* creationFailure) {
  MSelectionList active;
  MSelectionList hilite;
  // The selection, hilite list and select type are captured before "select name" replaces them.
  MGlobal::getActiveSelectionList(active);
  MGlobal::getHiliteList(hilite);
  const int selectType = querySelectType();
  active.merge(hilite, MSelectionList::kMergeNormal);

  MDagModifier modifier;
  // createNode with a null parent yields the node under a new transform, which extendToShape below
  // steps past.
  const MObject created = modifier.createNode(type, MObject::kNullObj, &status);
  if (!status) status.perror(creationFailure);
  modifier.renameNode(created, name);
  modifier.doIt();
  run(MString("select ") + name);

  drawLocator = MObject();
  MFnDagNode node(created, &status);
  if (!status) {
    status.perror("cannot attach the object to the MFnDagNode");
  } else {
    MDagPath path;
    node.getPath(path);
    path.extendToShape();
    drawLocator = path.node();
  }
  // The handle later tells whether the node was deleted behind the tool.
  drawLocatorHandle = drawLocator;

  // A view in isolate-select mode shows only its isolated objects: the feedback joins them.
  const MString pane = melText::quoted(queryString("paneLayout -q -pane1 viewPanes"));
  if (queryInt("isolateSelect -q -s " + pane) == 1)
    run(MString("isolateSelect -ado ") + melText::quoted(name) + " " + pane);

  MGlobal::setActiveSelectionList(active);
  MGlobal::setHiliteList(hilite);

  // Selecting the node left component mode: the first object goes back into the mode it was in.
  MDagPath first;
  // Only the first object of the restored selection gets its component mode back.
  if (active.length() != 0 && active.getDagPath(0, first) && first.isValid()) {
    const MString kind = selectType == 2   ? MString("facet")
                         : selectType == 1 ? MString("edge")
                         : selectType == 0 ? MString("vertex")
                                           : MString(noSelectTypeMode);
    run("doMenuComponentSelection(" + melText::quoted(first.partialPathName()) + ", \"" + kind + "\")");
  }
}

void contextToolkit::deleteStaleLocator(const MSelectionList& list, MObject& node) {
  // With no leftover node, node keeps whatever it held and nothing is deleted.
  if (list.length() == 0) return;
  MDagPath path;
  if (!list.getDagPath(0, path)) return;
  path.extendToShape();
  node = path.node();
  deleteShapeNow(node);
}

void contextToolkit::deleteDrawLocator() {
  // A node deleted under the tool is not deleted again; a deletion that was undone brings it back alive.
  if (!drawLocator.isNull() && drawLocatorHandle.isValid()) deleteShapeNow(drawLocator);
  drawLocator = MObject();
  drawLocatorHandle = MObjectHandle();
  // The hover record's plugs were the node's: nothing may hold on to a node that is gone.
  hoverData.ringPlug = MPlug();
  hoverData.highlightPlug = MPlug();
}

void contextToolkit::buildCursorCircle() {
  hoverData.cursorX = 0;
  hoverData.cursorY = 0;
  hoverData.pixelX = 0;
  hoverData.pixelY = 0;
  hoverData.anyHit = false;
  // hoverData.ringDepth uses unitFactor, so resetState must have run before this.
  hoverData.onSurface = true;
  hoverData.circleAxis = MVector(0.0, 0.0, 1.0);
  if (preselection) hoverData.componentFilter = componentType;
  hoverData.ringDepth = unitFactor;

  hoverData.unitCircle.clear();
  hoverData.ringPoints.clear();
  // unitCircle keeps the unit ring; ringPoints starts equal to it and is the copy the hover
  // rewrites.
  for (double a = 0.0; a <= kRingEnd; a += kRingStep) {
    const MPoint unit(std::cos(a), std::sin(a), 0.0);
    hoverData.unitCircle.append(unit);
    hoverData.ringPoints.append(unit);
  }

  const MFnDependencyNode node(drawLocator);
  hoverData.ringPlug = node.findPlug("rparr", true, &status);
  if (!status || hoverData.ringPlug.isNull()) {
    status.perror("cannot find rparr attribute");
    // locatorReady false stops the hover ticks and the camera callback, so nothing writes to a
    // missing plug.
    locatorReady = false;
  }
  if (!preselection) return;
  hoverData.highlightPlug = node.findPlug("cparr", true, &status);
  if (!status || hoverData.highlightPlug.isNull()) {
    status.perror("cannot find cparr attribute");
    locatorReady = false;
  }
}

void contextToolkit::startHoverTimer() {
  timerId = MTimerMessage::addTimerCallback(kHoverPeriod, hoverTimerCallback, this, &status);
  // Set true so the first camera change after activation clears whatever the hover has drawn.
  hoverDrawn = true;
}

void contextToolkit::watchCamera() {
  MDagPath camera;
  view.getCamera(camera);
  // The callback watches the camera's transform, so moving or tumbling the camera triggers it.
  MObject transform = camera.transform();
  cameraCallbackId = MNodeMessage::addNodeDirtyPlugCallback(transform, cameraChangedCallback, this, &status);
}

void contextToolkit::watchSelectTypeChanges() {
  selectTypeCallbackId = MEventMessage::addEventCallback("SelectTypeChanged", selectTypeChangedCallback, this, &status);
}

void contextToolkit::removeCallbacks() {
  for (MCallbackId* id : {&timerId, &cameraCallbackId, &selectTypeCallbackId}) {
    // Each id is zeroed after removal, so a second call or a later deactivation removes nothing
    // twice.
    if (*id != 0) MMessage::removeCallback(*id);
    *id = 0;
  }
}

void contextToolkit::turnOnLocalTumble() {
  tumbleTurnedOn = false;
  // If local tumble is already on, tumbleTurnedOn stays false, and restoreLocalTumble leaves the
  // user's setting alone.
  if (queryInt("tumbleCtx -q -localTumble tumbleContext") != 0) return;
  tumbleTurnedOn = true;
  run("tumbleCtx -e -localTumble 1 tumbleContext");
}

void contextToolkit::restoreLocalTumble() {
  if (tumbleTurnedOn) run("tumbleCtx -e -localTumble 0 tumbleContext");
}

bool contextToolkit::feedbackNodeAlive() const { return !drawLocator.isNull() && drawLocatorHandle.isValid(); }

void contextToolkit::freeCachedAccelerator(const MDagPath& mesh) {
  if (!mesh.isValid() || !mesh.hasFn(MFn::kMesh)) return;
  MFnMesh fn(mesh);
  // Only a mesh that has a cached accelerator has it freed.
  if (fn.cachedIntersectionAcceleratorInfo().length() != 0) fn.freeCachedIntersectionAccelerator();
}

// --- Hover and callbacks -----------------------------------------------------------------------------------

void contextToolkit::hoverTimerCallback(float /*elapsedTime*/, float /*lastTime*/, void* clientData) {
  auto* context = static_cast<contextToolkit*>(clientData);
  // The hover record's plugs belong to the feedback node: once it is gone they must not be written.
  if (!context->hoverOn || !context->locatorReady || !context->feedbackNodeAlive()) return;
  circleCallbackData& hover = context->hoverData;
  // The view is re-read every tick, so the preview follows focus to another view.
  hover.view = M3dView::active3dView();
  POINT cursor;
  // Without a cursor position in the view, the tick draws nothing and hoverDrawn is left
  // unchanged.
  if (!polygonSelect::getCursorPosition(cursor, hover.view)) return;
  hover.cursorX = static_cast<short>(cursor.x);
  hover.cursorY = static_cast<short>(cursor.y);
  context->updateHover();
  context->hoverDrawn = true;
}

void contextToolkit::updateHover() {
  if (!preselection) {
    hoverData.updateBrushCircle(hoverData.view, hoverHit, surfaceMode);
    return;
  }
  // With multicomp on, filter 0 lets the preselection show any component type.
  hoverData.componentFilter = toolSettings.multicomp ? 0 : componentType;
  hoverData.updatePreselection(hoverData.view, hoverHit, surfaceMode);
  hoverData.updateCursorCircle(hoverData.view, hoverHit, surfaceMode, false);
}

void contextToolkit::cameraChangedCallback(MObject& /*node*/, MPlug& /*plug*/, void* clientData) {
  auto* context = static_cast<contextToolkit*>(clientData);
  // hoverDrawn makes the many dirty-plug calls of one camera move clear once; the next tick sets
  // it again.
  if (!context->hoverOn || !context->locatorReady || !context->hoverDrawn) return;
  context->clearHoverDisplay();
  // Forces a redraw of all views so that the cleared preview disappears everywhere.
  context->view.refresh(true, true, false);
  context->hoverDrawn = false;
}

void contextToolkit::selectTypeChangedCallback(void* clientData) {
  static_cast<contextToolkit*>(clientData)->updateComponentType();
}

// --- Gesture helpers ---------------------------------------------------------------------------------------

void contextToolkit::snapshotSettings() {
  smoothIntensity = toolSettings.smoothIntensity;
  intensity = toolSettings.intensity;
  smoothPush = toolSettings.smoothPush;
  mirror = toolSettings.mirror;
  mirrorVariant = toolSettings.mirrorVariant;
  lockAxis = toolSettings.lockAxis;
  mirrorAxis = toolSettings.mirrorAxis;
  mirrorSpace = toolSettings.mirrorSpace;
}

bool contextToolkit::isNearPressPoint(MEvent& event) {
  event.getPosition(cursorX, cursorY);
  // The difference is cast to short; press (100,100) with cursor (102,99) is near, but (103,100)
  // is not.
  const short dy = static_cast<short>(cursorY - pressY);
  const short dx = static_cast<short>(cursorX - pressX);
  return std::abs(dy) <= 2 && std::abs(dx) <= 2;
}

int contextToolkit::querySelectType() { return polyHelper::getComponentSelectType(); }

bool contextToolkit::picksComponents() {
  return queryInt("selectType -ocm -q -alc") == 1 || queryInt("selectMode -q -component") == 1;
}

void contextToolkit::componentTypeFromSelectType() {
  // Only fills in a type that is still 0; a type already set is kept.
  if (componentType == 0) componentType = componentTypeOf(querySelectType());
}

void contextToolkit::updateComponentType() {
  componentType = toolSettings.multicomp ? 0 : componentTypeOf(querySelectType());
}

void contextToolkit::dragRadius() {
  MPoint pressPoint;
  MPoint cursorPoint;
  if (hasHit) {
    // Both pixels are placed at the hit's depth, so d is a world distance at the brush. Without a
    // hit they lie on the view rays.
    pressPoint = polyHelper::viewPointAtDepthOf(view, pressX, pressY, hit.hitPoint);
    cursorPoint = polyHelper::viewPointAtDepthOf(view, cursorX, cursorY, hit.hitPoint);
  } else {
    pressPoint = polyHelper::viewRayPoint(view, pressX, pressY);
    cursorPoint = polyHelper::viewRayPoint(view, cursorX, cursorY);
  }
  const double d = pressPoint.distanceTo(cursorPoint);
  // Only the horizontal direction chooses the sign. With radiusAtPress 5 and d 2, dragging right
  // gives 7 and left gives 3; the result is clamped at 0.
  const double radius = static_cast<short>(pressX - cursorX) < 0 ? radiusAtPress + d : radiusAtPress - d;
  toolSettings.brushRadius = radius < 0.0 ? 0.0 : radius;
}

void contextToolkit::showRadiusRing() {
  MPoint nearPoint;
  MVector direction;
  view.viewToWorld(pressX, pressY, nearPoint, direction);
  direction.normalize();
  const MPoint centre = hasHit ? hit.hitPoint : nearPoint;
  // Rotates the ring's local z axis onto the view direction, so the ring faces the camera.
  const MMatrix rotation = MQuaternion(MVector(0.0, 0.0, 1.0), direction).asMatrix();
  const double r = toolSettings.brushRadius;
  MPointArray ring;
  // A ring point outside the port keeps the pixel of the one before it.
  short x = pressX;
  short y = pressY;
  for (double a = 0.0; a <= kRingEnd; a += kRingStep) {
    const MPoint onCircle = MPoint(r * std::cos(a), r * std::sin(a), 0.0) * rotation + MVector(centre);
    // Each ring point goes to a pixel and back onto that pixel's view ray, placed unitFactor along
    // it. The ring is thus drawn at a fixed depth in front of the camera, at the size it shows
    // around the centre.
    view.worldToView(onCircle, x, y);
    MPoint rayPoint;
    MVector rayDirection;
    view.viewToWorld(x, y, rayPoint, rayDirection);
    ring.append(rayPoint + rayDirection * unitFactor);
  }
  setRingPoints(ring);
}

// --- Feedback writers --------------------------------------------------------------------------------------

void contextToolkit::writePointPlug(const char* shortName, const MPointArray& points) {
  // The node may have been deleted under the tool: nothing is written to a node that is gone.
  if (feedbackNodeAlive())
    writeArrayPlug<MFnPointArrayData>(drawLocator, shortName, points, "error creating a new MObject from a PointArray",
                                      status);
}

void contextToolkit::writeDoublePlug(const char* shortName, const MDoubleArray& values) {
  if (feedbackNodeAlive())
    writeArrayPlug<MFnDoubleArrayData>(drawLocator, shortName, values,
                                       "error creating a new MObject from a DoubleArray", status);
}

void contextToolkit::setRingPoints(const MPointArray& points) { writePointPlug("rparr", points); }

void contextToolkit::showSoftSelection() {
  MPointArray points;
  // Sized like softVertices; an id outside workingPoints leaves its entry at the array's default
  // point.
  points.setLength(softVertices.length());
  for (unsigned int i = 0; i < softVertices.length(); ++i) {
    const int v = softVertices[i];
    if (v >= 0 && static_cast<unsigned int>(v) < workingPoints.length())
      points[i] = workingPoints[static_cast<unsigned int>(v)];
  }
  writePointPlug("parr", points);
  writeDoublePlug("ssrparr", softWeights);
}

void contextToolkit::clearSoftSelection() {
  // Empty arrays, not a skipped write, are what clears the node's drawing.
  writePointPlug("parr", MPointArray());
  writeDoublePlug("ssrparr", MDoubleArray());
}

void contextToolkit::clearHoverDisplay() {
  const MPointArray empty;
  writePointPlug("rparr", empty);
  // The cparr plug is bound only with preselection, so only then is it cleared.
  if (preselection) writePointPlug("cparr", empty);
}
