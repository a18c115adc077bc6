// The modelling context: setup and cleanup through the toolkit, the gesture table of press, drag and
// release, the stroke gestures and the end of every gesture.
#include "meshtools/modelingContext.h"

#include <vector>

#include <maya/MCursor.h>
#include <maya/MDagPath.h>
#include <maya/MFnCamera.h>
#include <maya/MFnMesh.h>

#include "core/polyHelper.h"
#include "core/polygonSelect.h"
#include "core/rayIntersectionData.h"
#include "core/toolSettings.h"
#include "meshtools/modelingContextToolCmd.h"

namespace {

int queryInt(const MString& command) {
  int answer = 0;
  MGlobal::executeCommand(command, answer, false, false);
  return answer;
}

bool sameMesh(const rayIntersectionData& a, const rayIntersectionData& b) { return a.meshPath == b.meshPath; }

}  // namespace

modelingContext::modelingContext() = default;

modelingContext::~modelingContext() = default;

void modelingContext::toolOnSetup(MEvent& /*event*/) {
  setTitleString("Advanced Loom Work");
  setImage("advancedLoomWorkContext.bmp", MPxContext::kImage1);
  setCursor(MCursor::editCursor);
  activateToolkit();
}

void modelingContext::toolOffCleanup() {
  deactivateToolkit();
  restoreLocalTumble();
}

void modelingContext::resetState() {
  contextToolkit::resetState();
  listAdjustment = MGlobal::kAddToList;
  brushMode = modified = radiusMode = false;
  clearOnMiss = dragged = pressMissed = selectionWasEmpty = chunkOpen = false;
  perspective = true;
  translatePlug = MPlug();
  offsetPlug = MPlug();
  segmentsPlug = MPlug();
  extrudeDistance = 0.0f;
  bevelOffset = 0.0f;
  bevelSegments = 1;
}

void modelingContext::takeSettingsSnapshot() {
  hoverOn = false;
  locatorReady = true;
  view = M3dView::active3dView();
  MDagPath camera;
  view.getCamera(camera);
  perspective = !MFnCamera(camera).isOrtho();
  updateComponentType();
  dragged = pressMissed = componentPicking = hasHit = radiusMode = chunkOpen = false;
  snapshotSettings();
  prevHit.meshPath = MDagPath();
  translatePlug = MPlug();
  operationCenter = MPoint();
}

// --- Press -------------------------------------------------------------------------------------------------

MStatus modelingContext::doPress(MEvent& event) {
  clearHoverDisplay();
  takeSettingsSnapshot();
  event.getPosition(pressX, pressY);
  cursorX = pressX;
  cursorY = pressY;
  MGlobal::getActiveSelectionList(pressSelection);
  selectionWasEmpty = pressSelection.isEmpty();
  componentPicking = queryInt("selectType -ocm -q -alc") == 1 || queryInt("selectMode -q -component") == 1;

  switch (event.mouseButton()) {
    case MEvent::kLeftMouse: return pressLeft(event);
    case MEvent::kMiddleMouse: return pressMiddle(event);
    default: return MPxContext::doPress(event);
  }
}

MStatus modelingContext::pressLeft(MEvent& event) {
  if (!selectionWasEmpty) componentTypeFromLastPick();
  const bool shift = event.isModifierShift();
  const bool control = event.isModifierControl();
  if (shift && control) {
    listAdjustment = MGlobal::kAddToList;
    if (pickAtCursor(componentType, listAdjustment, pressX, pressY)) hasHit = true;
  } else if (shift) {
    // On an empty selection: a smoothing stroke, which leaves the camera's pivot where it is.
    listAdjustment = MGlobal::kAddToList;
    if (selectionWasEmpty) componentType = 0;
    if (pickAtCursor(componentType, listAdjustment, pressX, pressY)) hasHit = true;
    if (selectionWasEmpty) {
      brushMode = true;
      if (hasHit) prepareBrushStroke();
      return MS::kSuccess;
    }
  } else if (control) {
    // On an empty selection: a grab stroke.
    listAdjustment = MGlobal::kRemoveFromList;
    if (selectionWasEmpty) componentType = 0;
    if (pickAtCursor(componentType, listAdjustment, pressX, pressY)) hasHit = true;
    if (selectionWasEmpty) {
      brushMode = true;
      if (!hasHit) return MS::kSuccess;
      prepareBrushStroke();
    }
  } else {
    listAdjustment = MGlobal::kReplaceList;
    pressMissed = true;
    clearOnMiss = true;
    if (pickAtCursor(componentType, listAdjustment, pressX, pressY)) hasHit = true;
  }
  pivotOnHit();
  return MS::kSuccess;
}

MStatus modelingContext::pressMiddle(MEvent& event) {
  if (!selectionWasEmpty) componentTypeFromLastPick();
  const bool shift = event.isModifierShift();
  const bool control = event.isModifierControl();
  if (shift && control) {
    // to come: the extrude (faces) or bevel (edges) of the selection, opened as one undo chunk
    return MS::kSuccess;
  }
  if (shift || control) return MS::kSuccess;
  listAdjustment = MGlobal::kAddToList;
  if (selectionWasEmpty) {
    // A radius drag: measured at the depth of whatever lies under the press.
    componentType = 0;
    if (pickAtCursor(0, MGlobal::kAddToList, pressX, pressY)) hasHit = true;
    brushMode = true;
    radiusMode = true;
  }
  return MS::kSuccess;
}

void modelingContext::componentTypeFromLastPick() {
  componentType = hit.componentType;
  componentTypeFromSelectType();
}

void modelingContext::pivotOnHit() {
  if (hasHit && perspective) polyHelper::setCenterOfInterest(view, hit.hitPoint);
}

bool modelingContext::pickAtCursor(int type, MGlobal::ListAdjustment adjustment, short x, short y) {
  if (!componentPicking) return false;
  std::vector<rayIntersectionData> hits;
  polygonSelect::castRayAtHiliteList(view, x, y, hits);
  if (hits.empty()) {
    if (clearOnMiss) {
      MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
      componentType = 0;
    }
    return false;
  }
  pressMissed = false;
  bool near = true;
  hit = polygonSelect::pickHit(type, view, x, y, hits, near);
  if (!near) return false;
  // A stroke does not jump to another mesh.
  if (brushMode && prevHit.meshPath.isValid() && !sameMesh(hit, prevHit)) {
    hit = prevHit;
    return false;
  }
  polygonSelect::selectHit(hit, view, adjustment);
  if (mirror) {
    pickMirrorHit();
    polygonSelect::selectHit(mirrorHit, view,
                             adjustment == MGlobal::kReplaceList ? MGlobal::kAddToList : adjustment);
  }
  componentType = hit.componentType;
  return true;
}

bool modelingContext::pickForStroke(int type, short x, short y) {
  if (!componentPicking) return false;
  std::vector<rayIntersectionData> hits;
  polygonSelect::castRayAtHiliteList(view, x, y, hits);
  if (hits.empty()) return false;
  pressMissed = false;
  bool near = true;
  hit = polygonSelect::pickHit(type, view, x, y, hits, near);
  if (!near) return false;
  if (prevHit.meshPath.isValid() && !sameMesh(hit, prevHit)) {
    hit = prevHit;
    return false;
  }
  if (mirror) pickMirrorHit();
  return true;
}

void modelingContext::prepareBrushStroke() {
  loadStrokePoints();
  buildNeighbours();
  gatherBrushVertices();
  createSlideCopy();
  loadPinnedMask();
  takeCameraDirections();
  prevHit = hit;
}

// --- Drag --------------------------------------------------------------------------------------------------

MStatus modelingContext::doDrag(MEvent& event) {
  if (isNearPressPoint(event)) return MS::kSuccess;  // it has stored the event's position
  clearOnMiss = false;
  dragged = true;
  if (event.mouseButton() == MEvent::kLeftMouse)
    dragLeft(event);
  else
    dragMiddle(event);
  return MS::kSuccess;
}

void modelingContext::dragLeft(MEvent& event) {
  const bool shift = event.isModifierShift();
  const bool control = event.isModifierControl();
  if (shift && control) {
    listAdjustment = MGlobal::kXORWithList;
    // to come: the loop or ring section from the pressed edge to the edge under the cursor
    return;
  }
  if (shift) {
    listAdjustment = MGlobal::kAddToList;
    if (brushMode) {
      smoothStrokeStep();
      return;
    }
  } else if (control) {
    listAdjustment = MGlobal::kRemoveFromList;
    if (brushMode) {
      if (hasHit) {
        grabStroke();
        showSoftSelection();
      }
      return;
    }
  } else {
    listAdjustment = MGlobal::kAddToList;
  }
  // Paint picking: the component of the pressed kind under the cursor joins (or leaves) the selection.
  if (pickAtCursor(hit.componentType, listAdjustment, cursorX, cursorY)) hasHit = true;
}

void modelingContext::dragMiddle(MEvent& event) {
  const bool shift = event.isModifierShift();
  const bool control = event.isModifierControl();
  if (shift && control) {
    // to come: the extrude distance or the bevel offset and segments, live on the new node's plugs
    return;
  }
  if (shift || control || !brushMode) return;
  view.refresh(false, false);
  dragRadius();
  showRadiusRing();
}

void modelingContext::smoothStrokeStep() {
  if (!hasHit) return;
  if (pickForStroke(2, cursorX, cursorY)) {
    gatherBrushVertices();
    smoothStroke();
    modified = true;
    prevHit = hit;
  }
  view.refresh(false, false);
}

// --- Release -----------------------------------------------------------------------------------------------

MStatus modelingContext::doRelease(MEvent& event) {
  event.getPosition(cursorX, cursorY);
  // to come: a left click without a drag on an edge adds (Ctrl: removes) its ring, with Shift and Ctrl its
  // loop; a middle release with a selection runs the delete, connect, collapse or merge, and ends an
  // extrude or bevel
  finishGesture();
  return MS::kSuccess;
}

void modelingContext::finishGesture() {
  if (brushMode) {
    if (hasHit || modified) {
      MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
      if (!radiusMode && strokeStartPoints.length() != 0 && workingPoints.length() != 0) recordPoints();
    }
    componentType = 0;
  } else if (hasHit || (!pressSelection.isEmpty() && pressMissed)) {
    MGlobal::getActiveSelectionList(afterSelection);
    recordSelection();
  }
  if (!radiusMode && hasHit) {
    if (hit.meshPath.isValid() && hit.meshPath.hasFn(MFn::kMesh)) {
      MFnMesh mesh(hit.meshPath);
      if (mesh.cachedIntersectionAcceleratorInfo().length() != 0) mesh.freeCachedIntersectionAccelerator();
    }
    prevHit = hit;
    prevMirrorHit = mirrorHit;
  }
  brushMode = false;
  modified = false;
  radiusAtPress = toolSettings.brushRadius;
  clearSoftSelection();
  clearHoverDisplay();
  deleteSlideCopy();
  view = M3dView::active3dView();
  view.refresh(true, false);
  hoverOn = true;
}

void modelingContext::recordPoints() {
  auto* command = static_cast<modelingContextToolCmd*>(newToolCommand());
  if (!command) return;
  // In the mesh's own space, as stored, so that undo and redo give back exactly what was there.
  MPointArray after;
  MFnMesh(hit.meshPath).getPoints(after, MSpace::kObject);
  command->setPointsBefore(strokeStartObjectPoints);
  command->setPointsAfter(after);
  command->setMode(modelingContextToolCmd::kRestorePoints);
  command->setMeshPath(hit.meshPath);
  command->finalize();
}

void modelingContext::recordSelection() {
  auto* command = static_cast<modelingContextToolCmd*>(newToolCommand());
  if (!command) return;
  command->setSelectionBefore(pressSelection);
  command->setSelectionAfter(afterSelection);
  command->setMode(modelingContextToolCmd::kRestoreSelection);
  command->finalize();
}
