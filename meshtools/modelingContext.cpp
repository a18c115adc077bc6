// The modelling context: setup and cleanup through the toolkit, the gesture table of press, drag and
// release, picking, rings and loops, the stroke gestures and the end of every gesture. The middle button's
// operations are in modelingContextOperations.cpp.
#include "meshtools/modelingContext.h"

#include <cmath>
#include <vector>

#include <maya/MCursor.h>
#include <maya/MDagPath.h>
#include <maya/MFnCamera.h>
#include <maya/MFnMesh.h>

#include "core/polyHelper.h"
#include "core/polygonSelect.h"
#include "core/rayIntersectionData.h"
#include "meshtools/modelingContextToolCmd.h"

namespace {

// Two hits count as the same mesh when their mesh paths match; the components are not compared.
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

// The held chunk is closed before the toolkit is deactivated.
void modelingContext::toolOffCleanup() {
  // A tool switched while an extrude or bevel is held must not leave the undo queue inside its chunk.
  if (chunkOpen) finishExtrudeOrBevel();
  deactivateToolkit();
  restoreLocalTumble();
}

// Extends the base reset with this context's gesture flags, plugs and extrude and bevel values.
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

// Runs at every press, so no flag of an earlier gesture survives into this one.
void modelingContext::takeSettingsSnapshot() {
  hoverOn = false;
  locatorReady = true;
  view = M3dView::active3dView();
  MDagPath camera;
  view.getCamera(camera);
  // perspective decides whether pivotOnHit moves the camera's centre of interest.
  perspective = !MFnCamera(camera).isOrtho();
  updateComponentType();
  dragged = pressMissed = componentPicking = hasHit = radiusMode = chunkOpen = false;
  // Only a plain left press clears the selection on a miss: a flag left over from an earlier click would
  // empty it on another gesture's miss, where nothing records the change for undo.
  clearOnMiss = false;
  clearedWithoutOperation = false;
  // Cleared so the next section drag walks its loop or ring afresh instead of reusing the previous
  // press's edges.
  pressWalks.clear();
  mirrorWalks.clear();
  snapshotSettings();
  // An invalid prevHit lets a new stroke start on any mesh; pickAtCursor only holds a stroke to
  // prevHit's mesh while it is valid.
  prevHit.meshPath = MDagPath();
  translatePlug = MPlug();
  operationCenter = MPoint();
}

// --- Press -------------------------------------------------------------------------------------------------

MStatus modelingContext::doPress(MEvent& event) {
  // An extrude or bevel whose release never came (the window lost the mouse) ends before anything else.
  if (chunkOpen) finishExtrudeOrBevel();
  clearHoverDisplay();
  takeSettingsSnapshot();
  event.getPosition(pressX, pressY);
  cursorX = pressX;
  cursorY = pressY;
  // Kept for the whole gesture: section drags restore it at each step, and finishGesture records
  // it as the undo's before state.
  MGlobal::getActiveSelectionList(pressSelection);
  selectionWasEmpty = pressSelection.isEmpty();
  componentPicking = picksComponents();

  switch (event.mouseButton()) {
    case MEvent::kLeftMouse: return pressLeft(event);
    case MEvent::kMiddleMouse: return pressMiddle(event);
    default: return MPxContext::doPress(event);
  }
}

MStatus modelingContext::pressLeft(MEvent& event) {
  // With something selected, the press picks the kind of component the last pick found.
  if (!selectionWasEmpty) componentTypeFromLastPick();
  const bool shift = event.isModifierShift();
  const bool control = event.isModifierControl();
  if (shift && control) {
    listAdjustment = MGlobal::kAddToList;
    // Shift and Ctrl add the picked edge; the drag then selects loop or ring sections from it.
    if (pickAtCursor(componentType, listAdjustment, pressX, pressY)) hasHit = true;
  } else if (shift) {
    // On an empty selection: a smoothing stroke, which leaves the camera's pivot where it is.
    listAdjustment = MGlobal::kAddToList;
    if (selectionWasEmpty) componentType = 0;
    if (pickAtCursor(componentType, listAdjustment, pressX, pressY)) hasHit = true;
    if (selectionWasEmpty) {
      brushMode = true;
      // A stroke is only prepared when the press hit a mesh; smoothStrokeStep returns early
      // without a hit.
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
      // A grab press that misses returns before pivotOnHit, leaving the camera's pivot alone.
      if (!hasHit) return MS::kSuccess;
      prepareBrushStroke();
    }
  } else {
    listAdjustment = MGlobal::kReplaceList;
    // pressMissed stays true unless pickAtCursor hits, and clearOnMiss lets that miss empty the
    // selection.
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
  // The kind is kept until release: 3 Shift with Ctrl, 1 Shift, 0 Ctrl, 2 no modifier; doRelease
  // hands it to middleButtonOperation.
  middleKind = shift && control ? 3 : shift ? 1 : control ? 0 : 2;
  if (shift && control) {
    // An extrude or bevel starts only with component type 2 or 3 and a non-empty selection.
    if ((componentType == 2 || componentType == 3) && !selectionWasEmpty) startExtrudeOrBevel();
    return MS::kSuccess;
  }
  if (shift || control) return MS::kSuccess;
  listAdjustment = MGlobal::kAddToList;
  if (selectionWasEmpty) {
    // A radius drag: measured at the depth of whatever lies under the press.
    componentType = 0;
    // brushMode and radiusMode are set even on a miss, so dragMiddle still runs the radius drag.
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
    // Only a plain left press sets clearOnMiss, and doDrag clears it, so painting across empty
    // space never empties the selection.
    if (clearOnMiss) {
      MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
      componentType = 0;
    }
    return false;
  }
  pressMissed = false;
  bool near = true;
  hit = polygonSelect::pickHit(type, view, x, y, hits, near);
  // hit has already been replaced by the far pick here, though nothing was selected.
  if (!near) return false;
  // A stroke does not jump to another mesh.
  if (brushMode && prevHit.meshPath.isValid() && !sameMesh(hit, prevHit)) {
    hit = prevHit;
    return false;
  }
  polygonSelect::selectHit(hit, view, adjustment);
  if (mirror) {
    pickMirrorHit();
    // The mirror hit is added, not replacing, so a plain click keeps the component just selected
    // by the main hit.
    polygonSelect::selectHit(mirrorHit, view,
                             adjustment == MGlobal::kReplaceList ? MGlobal::kAddToList : adjustment);
  }
  componentType = hit.componentType;
  return true;
}

bool modelingContext::pickForStroke(int type, short x, short y) {
  if (!componentPicking) return false;
  // A type 2 stroke first tries pickNearStroke, skipping the ray cast when it succeeds.
  if (type == 2 && pickNearStroke(x, y)) {
    pressMissed = false;
    return true;
  }
  std::vector<rayIntersectionData> hits;
  polygonSelect::castRayAtHiliteList(view, x, y, hits);
  if (hits.empty()) return false;
  pressMissed = false;
  return takeStrokeHit(type, x, y, hits);
}

// prevHit is set last, after every table is built from hit's mesh, so later stroke picks hold to
// that mesh.
void modelingContext::prepareBrushStroke() {
  loadStrokePoints();
  buildNeighbours();
  const MFnMesh mesh(hit.meshPath);
  MIntArray counts;
  MIntArray connects;
  mesh.getVertices(counts, connects);
  // counts holds each face's corner count and connects all faces' corners in a row, which the face
  // tables are built from.
  buildFaceTables(counts, connects, mesh.numVertices());
  gatherBrushVertices();
  createSlideCopy();
  loadPinnedMask();
  takeCameraDirections();
  prevHit = hit;
}

// --- Drag --------------------------------------------------------------------------------------------------

MStatus modelingContext::doDrag(MEvent& event) {
  // Small moves near the press are not drags: dragged stays false, so release still treats the
  // gesture as a click.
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
    // selectLoopOrRingSection applies its own replace and add, so this adjustment is not what it
    // uses.
    listAdjustment = MGlobal::kXORWithList;
    dragLoopOrRingSection();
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
  // An extrude or bevel goes on to its release whatever keys are let go on the way.
  if (chunkOpen) {
    dragExtrudeOrBevel();
    return;
  }
  // The radius drag runs only in brushMode with no modifier; the view is refreshed before the ring
  // is drawn.
  if (event.isModifierShift() || event.isModifierControl() || !brushMode) return;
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
    // prevHit moves on only after a successful pick, so a missed step keeps the stroke on its last
    // point.
    prevHit = hit;
  }
  view.refresh(false, false);
}

// --- Release -----------------------------------------------------------------------------------------------

MStatus modelingContext::doRelease(MEvent& event) {
  event.getPosition(cursorX, cursorY);
  const MEvent::MouseButtonType button = event.mouseButton();
  // An open chunk is finished first, whichever button was let go.
  if (chunkOpen) {
    finishExtrudeOrBevel();
  } else if (button == MEvent::kLeftMouse) {
    // A click on an edge: its ring (Ctrl: out of the selection), with Shift and Ctrl its loop.
    if (!brushMode && !dragged) {
      const bool shift = event.isModifierShift();
      const bool control = event.isModifierControl();
      // Kinds: 2 adds the loop (Shift and Ctrl), 1 removes the ring (Ctrl), 0 adds the ring, Shift
      // alone included.
      selectRingOrLoopAtHit(shift && control ? 2 : control ? 1 : 0);
    }
  } else if (button == MEvent::kMiddleMouse && !brushMode) {
    middleButtonOperation(middleKind);
  }
  // Every release ends the gesture, whichever branch ran.
  finishGesture();
  return MS::kSuccess;
}

// --- Rings and loops ---------------------------------------------------------------------------------------

const edgeWalkSection& modelingContext::EdgeWalks::of(const rayIntersectionData& edge, bool wantLoop, M3dView& view) {
  // The edge is only used on the first request of a press; later requests get the stored walk
  // whatever edge they pass.
  edgeWalkSection& walk = wantLoop ? loop : ring;
  if (!walk.walked()) walk.walk(edge, wantLoop, view);
  return walk;
}

void modelingContext::selectRingOrLoopAtHit(int kind) {
  if (!hasHit || hit.componentType != 3) return;
  const bool loop = kind == 2;
  MSelectionList list = loop ? polyHelper::getEdgeLoop(hit) : polyHelper::getEdgeRing(hit);
  listAdjustment = kind == 1 ? MGlobal::kRemoveFromList : MGlobal::kAddToList;
  if (mirror) list.merge(loop ? polyHelper::getEdgeLoop(mirrorHit) : polyHelper::getEdgeRing(mirrorHit));
  MGlobal::setActiveSelectionList(list, listAdjustment);
}

// Compares the edge's screen direction with the hit-to-cursor direction. Example: a horizontal
// edge dragged along gives 1, a loop; dragged straight across gives 0, a ring; beyond 60 degrees
// off the edge means ring.
bool modelingContext::isLoopDirection() {
  MFnMesh mesh(hit.meshPath);
  int2 ends = {0, 0};
  mesh.getEdgeVertices(hit.componentIndex, ends);
  MPoint a, b;
  mesh.getPoint(ends[0], a, MSpace::kWorld);
  mesh.getPoint(ends[1], b, MSpace::kWorld);
  short ax = 0, ay = 0, bx = 0, by = 0, hx = 0, hy = 0;
  view.worldToView(a, ax, ay);
  view.worldToView(b, bx, by);
  view.worldToView(hit.hitPoint, hx, hy);
  const MVector edge = MVector(ax - bx, ay - by, 0.0).normal();
  const MVector drag = MVector(hx - cursorX, hy - cursorY, 0.0).normal();
  return std::fabs(edge * drag) > 0.5;
}

void modelingContext::selectLoopOrRingSection() {
  if (!hasHit || hit.componentType != 3) return;
  // Each step restores the press's selection first, so the section replaces the previous step's
  // section instead of piling up.
  MGlobal::setActiveSelectionList(pressSelection, MGlobal::kReplaceList);
  const bool loop = isLoopDirection();
  const edgeWalkSection& walk = pressWalks.of(hit, loop, view);
  // The end is the walk's edge whose centre lies nearest the cursor's pixel.
  const int end = walk.closestTo(cursorX, cursorY);
  MSelectionList section = walk.sectionTo(end);
  if (mirror) {
    const edgeWalkSection& mirrored = mirrorWalks.of(mirrorHit, loop, view);
    // The mirrored end is the mirror of the main end, found in the mirrored walk's whole loop or
    // ring.
    section.merge(mirrored.sectionTo(polyHelper::getMirrorEdge(mirrored.all(), end, mirrorAxis, mirrorSpace)));
  }
  MGlobal::setActiveSelectionList(section, MGlobal::kAddToList);
}

void modelingContext::dragLoopOrRingSection() {
  selectLoopOrRingSection();
  view.refresh(false, false);
}

// A stroke empties the components picked along it and records the stroke unless it was a radius
// drag.
void modelingContext::finishGesture() {
  if (brushMode) {
    if (hasHit || modified) {
      MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
      if (!radiusMode) recordStroke();
    }
    componentType = 0;
  } else if (hasHit || (!pressSelection.isEmpty() && (pressMissed || clearedWithoutOperation))) {
    MGlobal::getActiveSelectionList(afterSelection);
    recordSelection();
  }
  if (!radiusMode && hasHit) keepStrokeHit();
  brushMode = false;
  modified = false;
  closeGesture();
}

void modelingContext::recordSelection() {
  // With no tool command there is nothing to record, and the selection change stays unrecorded.
  auto* command = static_cast<modelingContextToolCmd*>(newToolCommand());
  if (!command) return;
  command->setSelectionBefore(pressSelection);
  command->setSelectionAfter(afterSelection);
  command->setMode(modelingContextToolCmd::kRestoreSelection);
  command->finalize();
}
