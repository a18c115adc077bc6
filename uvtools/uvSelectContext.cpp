// The UV select tool: setup and cleanup through the context toolkit, the gestures of press, drag and
// release, and the end of every gesture.
#include "uvtools/uvSelectContext.h"

#include <maya/M3dView.h>
#include <maya/MCursor.h>
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>
#include <maya/MItDag.h>
#include <maya/MObject.h>
#include <maya/MString.h>

#include <vector>

#include "core/melText.h"
#include "core/polyHelper.h"
#include "core/polygonSelect.h"
#include "core/toolSettings.h"
#include "uvtools/uvSelectContextToolCmd.h"

namespace {

// The select type as the component to pick; with none set the tool picks edges.
int componentTypeFor(int selectType) {
  // Select type 0 gives 1 (kVertex below) and 2 gives 2 (kFace); 1, an unset type and any other
  // value give 3 (kEdge).
  switch (selectType) {
    case 0: return 1;
    case 2: return 2;
    default: return 3;
  }
}

// The component codes carried in hit.componentType, the same values componentTypeFor returns.
constexpr int kEdge = 3;
constexpr int kFace = 2;
constexpr int kVertex = 1;

}  // namespace

// Edge is the mode used with no select type, matching componentTypeFor's default.
uvSelectContext::uvSelectContext() { noSelectTypeMode = "edge"; }

uvSelectContext::~uvSelectContext() = default;

// --- Setup and cleanup -------------------------------------------------------------------------------------

void uvSelectContext::toolOnSetup(MEvent& /*event*/) {
  setTitleString("Uv Select Tool");
  setImage("uvSelectionToolContext.bmp", MPxContext::kImage1);
  setCursor(MCursor::editCursor);
  createDrawLocator();
  // The mesh intersection grid comes from MFnMesh's automatic uniform-grid parameters.
  intersectAccelParams = MFnMesh::autoUniformGridParams();
  // The gesture flags are cleared before setup reads or sets any of them.
  resetState();

  // Seams are edges: the selected object goes into edge mode whatever the select type was.
  view = M3dView::active3dView();
  surfaceMode = true;
  MSelectionList active;
  MGlobal::getActiveSelectionList(active);
  MDagPath first;
  // Only the first item of the active list is switched; an empty list, or a first item with no
  // valid DAG path, leaves the component mode as it was.
  if (active.length() != 0 && active.getDagPath(0, first) && first.isValid())
    MGlobal::executeCommand("doMenuComponentSelection(" + melText::quoted(first.partialPathName()) + ", \"edge\")",
                            false, false);
  // pressSelection holds the last press's selection, which is empty on the first setup; its
  // meshes' stored selections are cleared and then refilled from the active selection.
  storeSelectionFor(pressSelection);
  // The component to pick is known from setup on, before any press: edges, as the mode just set.
  updateComponentType();

  buildCursorCircle();
  // Hover runs only between gestures: beginGesture turns it off and finishGesture turns it back
  // on.
  startHoverTimer();
  hoverOn = true;
  watchCamera();
  watchSelectTypeChanges();
  turnOnLocalTumble();
}

void uvSelectContext::toolOffCleanup() {
  // Clearing walks every mesh in the scene, so no display node keeps drawing a stored selection
  // after the tool is left.
  deactivateToolkit();
  clearAllStoredSelections();
  restoreLocalTumble();
}

void uvSelectContext::resetState() {
  contextToolkit::resetState();
  // loopSegments and listAdjustment go back to their defaults along with the flags.
  dragged = pressMissed = selectionWasEmpty = clearOnMiss = marked = false;
  listAdjustment = MGlobal::kReplaceList;
  loopSegments = toolSettings.dragSelectTypeNormal;
}

void uvSelectContext::updateComponentType() { componentType = componentTypeFor(querySelectType()); }

void uvSelectContext::updateHover() {
  // The preselection filter follows componentType, which updateComponentType keeps current from
  // setup on.
  hoverData.componentFilter = componentType;
  hoverData.updatePreselection(hoverData.view, hoverHit, surfaceMode);
}

void uvSelectContext::clearAllStoredSelections() {
  MSelectionList meshes;
  for (MItDag it(MItDag::kDepthFirst, MFn::kMesh); !it.isDone(); it.next()) {
    MDagPath path;
    if (it.getPath(path)) meshes.add(path);
  }
  polyHelper::clearStoredSelection(meshes);
}

void uvSelectContext::storeSelectionFor(const MSelectionList& list) {
  polyHelper::clearStoredSelection(list);
  // Both store calls are documented as filling from the active selection, so callers make the
  // active list what should be drawn first.
  polyHelper::storeEdgeSelection();
  polyHelper::storeVertexSelection();
}

// --- Press -------------------------------------------------------------------------------------------------

void uvSelectContext::beginGesture() {
  // Hover is off for the whole gesture so hover preselection does not run while picking.
  hoverOn = false;
  locatorReady = true;
  view = M3dView::active3dView();
  updateComponentType();
  hasHit = dragged = pressMissed = marked = false;
  // Only a plain press clears the selection on a miss: a flag left from an earlier click would let a
  // Shift or Ctrl click into empty space empty the selection with nothing to undo.
  clearOnMiss = false;
  // Settings are read once per press, so a change made during a drag takes effect on the next
  // press.
  loopSegments = toolSettings.dragSelectTypeNormal;
  mirror = toolSettings.mirror;
  mirrorAxis = toolSettings.mirrorAxis;
  mirrorSpace = toolSettings.mirrorSpace;
}

MStatus uvSelectContext::doPress(MEvent& event) {
  beginGesture();
  event.getPosition(pressX, pressY);
  cursorX = pressX;
  cursorY = pressY;
  // pressSelection is both the undo record's "before" and the base that each drag event rebuilds
  // its segment on.
  MGlobal::getActiveSelectionList(pressSelection);
  selectionWasEmpty = pressSelection.isEmpty();

  switch (event.mouseButton()) {
    case MEvent::kLeftMouse: break;
    // A middle press does nothing here; its marking happens on release. Buttons other than left
    // and middle go to the base context.
    case MEvent::kMiddleMouse: return MS::kSuccess;
    default: return MPxContext::doPress(event);
  }
  // Once something is picked, the next presses pick that kind until the selection is empty again.
  if (!selectionWasEmpty) {
    // hit still holds the previous gesture's pick here, so while something is selected the next
    // press picks the kind that was last picked.
    componentType = hit.componentType;
    componentTypeFromSelectType();
  }
  if (event.isModifierShift()) {
    listAdjustment = MGlobal::kAddToList;
  } else if (event.isModifierControl()) {
    listAdjustment = MGlobal::kRemoveFromList;
  } else {
    listAdjustment = MGlobal::kReplaceList;
    // Only a plain press arms pressMissed and clearOnMiss; pickComponent clears pressMissed as
    // soon as the ray hits any hilited mesh.
    pressMissed = clearOnMiss = true;
  }
  // pressHit and pressMirrorHit are copied even when the pick fails, so a drag compares against
  // whatever hit holds.
  if (pickAt(componentType, listAdjustment, pressX, pressY)) hasHit = true;
  pressHit = hit;
  pressMirrorHit = mirrorHit;
  if (hasHit) polyHelper::setCenterOfInterest(view, hit.hitPoint);
  return MS::kSuccess;
}

bool uvSelectContext::pickAt(int type, MGlobal::ListAdjustment adjustment, short x, short y) {
  if (!pickComponent(type, x, y)) return false;
  polygonSelect::selectHit(hit, view, adjustment);
  // With Replace the mirror pick is added instead, so it does not replace the primary pick that
  // was just selected.
  if (mirror)
    polygonSelect::selectHit(mirrorHit, view,
                             adjustment == MGlobal::kReplaceList ? MGlobal::kAddToList : adjustment);
  return true;
}

bool uvSelectContext::pickComponent(int type, short x, short y) {
  std::vector<rayIntersectionData> hits;
  polygonSelect::castRayAtHiliteList(view, x, y, hits);
  // With no hit on any hilited mesh, a plain press (clearOnMiss set) empties the selection; Shift,
  // Ctrl and drags leave it.
  if (hits.empty()) {
    if (clearOnMiss) MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
    return false;
  }
  // Any ray hit counts as not missed, even when the pick below is then too far away.
  pressMissed = false;
  bool near = true;
  hit = polygonSelect::pickHit(type, view, x, y, hits, near);
  // hit has already been overwritten when the pick is not near, so a failed pick still changes
  // what hit holds.
  if (!near) return false;
  if (mirror) pickMirrorHit();
  return true;
}

// --- Drag --------------------------------------------------------------------------------------------------

MStatus uvSelectContext::doDrag(MEvent& event) {
  // Moves that stay near the press count as a click: dragged stays false, so release runs
  // clickSelect.
  if (isNearPressPoint(event)) return MS::kSuccess;  // it has stored the event's position
  // From the first real drag on, a miss no longer empties the selection.
  clearOnMiss = false;
  dragged = true;
  if (event.mouseButton() == MEvent::kLeftMouse) dragLeft(event);
  MSelectionList active;
  MGlobal::getActiveSelectionList(active);
  // Stored selections are refreshed on each drag event so the display nodes draw the selection as
  // it changes.
  storeSelectionFor(active);
  return MS::kSuccess;
}

void uvSelectContext::dragLeft(MEvent& event) {
  const bool shift = event.isModifierShift();
  const bool control = event.isModifierControl();
  // hit is the press pick (or the last successful paint pick), so the drag's mode is set by where
  // it started.
  const bool onEdge = hit.componentType == kEdge;
  // A plain drag from an edge replaces, because the segment is rebuilt each event; a plain paint
  // from a vertex or face adds, so painted components accumulate.
  if (shift && control)
    listAdjustment = MGlobal::kXORWithList;
  else if (shift)
    listAdjustment = MGlobal::kAddToList;
  else if (control)
    listAdjustment = MGlobal::kRemoveFromList;
  else
    listAdjustment = onEdge ? MGlobal::kReplaceList : MGlobal::kAddToList;

  // An edge drag needs a press hit; painting tries each event regardless, and its first success
  // sets hasHit so finishGesture records an undo step.
  if (hasHit && onEdge) {
    if (loopSegments)
      selectLoopSegment();
    else
      selectShortestPath();
  } else if (!onEdge && pickAt(hit.componentType, listAdjustment, cursorX, cursorY)) {
    hasHit = true;  // paint
  }
}

void uvSelectContext::selectLoopSegment() {
  // Putting back pressSelection each event undoes the previous event's segment, so with Add or
  // Remove the segment applies to the press-time selection instead of piling up.
  MGlobal::setActiveSelectionList(pressSelection, MGlobal::kReplaceList);
  const MSelectionList loop = polyHelper::getEdgeLoop(hit);
  // The segment runs along the press edge's loop, from the press edge to the loop edge nearest the
  // cursor.
  const int nearest = polyHelper::closestSelectedEdgeToCursor(cursorX, cursorY, view, loop);
  MSelectionList segment = polyHelper::getEdgeLoopBetween(loop, hit.componentIndex, nearest);
  if (mirror) {
    const MSelectionList mirrorLoop = polyHelper::getEdgeLoop(mirrorHit);
    const int mirrorNearest = polyHelper::getMirrorEdge(mirrorLoop, nearest, mirrorAxis, mirrorSpace);
    segment.merge(polyHelper::getEdgeLoopBetween(mirrorLoop, mirrorHit.componentIndex, mirrorNearest));
  }
  MGlobal::setActiveSelectionList(segment, listAdjustment);
  view.refresh(false, false);
}

void uvSelectContext::selectShortestPath() {
  // The edge under the cursor is picked without selecting it: the path below replaces the selection, and
  // a drag event over empty space (or over another hilited mesh, where no path runs) leaves it empty.
  if (!pickComponent(hit.componentType, cursorX, cursorY) || !(hit.meshPath == pressHit.meshPath)) {
    MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
    return;
  }
  MFnMesh mesh(hit.meshPath);
  int2 pressEnds;
  int2 cursorEnds;
  mesh.getEdgeVertices(pressHit.componentIndex, pressEnds);
  mesh.getEdgeVertices(hit.componentIndex, cursorEnds);
  // a is the press edge's end nearer the cursor and b the cursor edge's nearer end; with the
  // cursor still over the press edge both calls see the same edge, a equals b, and no command
  // runs.
  const int a = polyHelper::closerEdgeEndToCursor(cursorX, cursorY, view, pressEnds[0], pressEnds[1], mesh);
  const int b = polyHelper::closerEdgeEndToCursor(cursorX, cursorY, view, cursorEnds[0], cursorEnds[1], mesh);
  // The ids go in as the host's text of a double, as the host's own scripts write them.
  MString command("polySelect -shortestEdgePath ");
  command += static_cast<double>(a);
  command += " ";
  command += static_cast<double>(b);
  // Between the ends of one edge (or a failed command) the path is that edge alone: what the active
  // selection holds then is the previous drag event's.
  MSelectionList path;
  // The command selects the path, which is then read back from the active selection.
  if (a != b && MGlobal::executeCommand(command + " " + melText::quoted(hit.meshPath.fullPathName()), false, false))
    MGlobal::getActiveSelectionList(path);

  MIntArray ends;
  // The press and cursor edges are added explicitly, since a path between their nearer ends need
  // not contain either edge.
  ends.append(hit.componentIndex);
  ends.append(pressHit.componentIndex);
  if (mirror) {
    const MIntArray pathEdges = polyHelper::getSelectedEdges(path);
    // Each path edge is mirrored by a copy of hit moved to that edge's world-space midpoint.
    rayIntersectionData onEdge(hit);
    for (unsigned int k = 0; k < pathEdges.length(); ++k) {
      int2 edgeEnds;
      mesh.getEdgeVertices(pathEdges[k], edgeEnds);
      MPoint p0, p1;
      mesh.getPoint(edgeEnds[0], p0, MSpace::kWorld);
      mesh.getPoint(edgeEnds[1], p1, MSpace::kWorld);
      onEdge.componentType = kEdge;
      onEdge.componentIndex = pathEdges[k];
      onEdge.hitPoint = p0 + (p1 - p0) * 0.5;
      ends.append(polyHelper::mirrorHit(onEdge, mirrorAxis, mirrorSpace).componentIndex);
    }
    ends.append(pressMirrorHit.componentIndex);
    ends.append(mirrorHit.componentIndex);
  }
  MFnSingleIndexedComponent edges;
  MObject component = edges.create(MFn::kMeshEdgeComponent);
  edges.addElements(ends);
  // Merging folds the end edges into the mesh's entry already in path instead of adding a second
  // entry.
  path.add(hit.meshPath, component, true);

  // For Add, Remove and XOR the press-time selection is put back first, so neither the path
  // command's own selecting nor earlier drag events accumulate.
  if (listAdjustment != MGlobal::kReplaceList) MGlobal::setActiveSelectionList(pressSelection, MGlobal::kReplaceList);
  MGlobal::setActiveSelectionList(path, listAdjustment);
  view.refresh(false, false);
}

// --- Release -----------------------------------------------------------------------------------------------

MStatus uvSelectContext::doRelease(MEvent& event) {
  event.getPosition(cursorX, cursorY);
  const bool shift = event.isModifierShift();
  const bool control = event.isModifierControl();
  // Left clicks: Shift+Ctrl adds the ring, Ctrl alone removes the loop, and a plain or Shift click
  // adds the loop. A left release after a drag does nothing here, while a middle release marks
  // whether or not it was dragged.
  if (event.mouseButton() == MEvent::kLeftMouse && !dragged)
    clickSelect(shift && control ? kRingAdd : control && !shift ? kLoopRemove : kLoopAdd);
  else if (event.mouseButton() == MEvent::kMiddleMouse)
    markSelection(control && !shift);
  finishGesture();
  return MS::kSuccess;
}

void uvSelectContext::clickSelect(ClickKind kind) {
  // Without a press pick there is nothing to grow from.
  if (!hasHit) return;
  MDagPath meshPath = hit.meshPath;
  if (hit.componentType == kEdge) {
    // Marked seam edges stop the loop walk; the ring walk does not use them.
    const MSelectionList stops = polyHelper::getMarkedEdges(meshPath);
    const auto walk = [&](const rayIntersectionData& from) {
      return kind == kRingAdd ? polyHelper::getEdgeRing(from) : polyHelper::getEdgeLoopStopped(from, stops);
    };
    MSelectionList result = walk(hit);
    if (mirror) result.merge(walk(mirrorHit));
    // listAdjustment is overwritten only for edges; the face fill keeps the press's adjustment, so
    // a plain face click replaces the selection with the filled faces.
    listAdjustment = kind == kLoopRemove ? MGlobal::kRemoveFromList : MGlobal::kAddToList;
    MGlobal::setActiveSelectionList(result, listAdjustment);
  } else if (hit.componentType == kFace) {
    const MSelectionList stops = polyHelper::getMarkedEdges(meshPath);
    MSelectionList result = polyHelper::fillFaces(hit.componentIndex, hit.meshPath, stops);
    if (mirror) {
      MDagPath mirrorMesh = mirrorHit.meshPath;
      result.merge(polyHelper::fillFaces(mirrorHit.componentIndex, mirrorMesh, polyHelper::getMarkedEdges(mirrorMesh)));
    }
    MGlobal::setActiveSelectionList(result, listAdjustment);
  }
  // A vertex click selects nothing beyond the press pick.
}

void uvSelectContext::markSelection(bool unmark) {
  MString command;
  switch (hit.componentType) {
    case kEdge: command = unmark ? "ktMarkUVInformation -ume 1" : "ktMarkUVInformation -me 1"; break;
    case kVertex: command = unmark ? "ktMarkUVInformation -umv 1" : "ktMarkUVInformation -mv 1"; break;
    case kFace:
      // Ctrl+middle click on a face does nothing.
      if (unmark) return;
      // The faces' border becomes the selection; the next middle click marks it.
      command = "selectBorderEdgesFromFace_ZENK_Proc";
      // hit stays an edge through the next middle press, which returns before picking, so that
      // click runs the edge mark.
      hit.componentType = kEdge;
      break;
    default: return;
  }
  // The command runs with undo enabled and without display, which makes the mark its own undo
  // step.
  MGlobal::executeCommand(command, false, true);
  marked = true;
}

void uvSelectContext::finishGesture() {
  // An undo step is recorded when something was picked, or when a plain press missed while
  // something was selected (the miss emptied it). A middle gesture leaves hasHit and pressMissed
  // false, so it records none.
  if (hasHit || (pressMissed && !pressSelection.isEmpty())) {
    MGlobal::getActiveSelectionList(afterSelection);
    auto* command = static_cast<uvSelectContextToolCmd*>(newToolCommand());
    if (command) {
      command->setSelectionBefore(pressSelection);
      command->setSelectionAfter(afterSelection);
      command->finalize();
    }
  }
  // The active, hilited and press-time selections are merged so that meshes which lost all their
  // selected components during the gesture also get their stored attributes cleared.
  MSelectionList stored;
  MSelectionList hilite;
  MGlobal::getActiveSelectionList(stored);
  MGlobal::getHiliteList(hilite);
  stored.merge(hilite, MSelectionList::kMergeNormal);
  stored.merge(pressSelection, MSelectionList::kMergeNormal);
  storeSelectionFor(stored);
  view = M3dView::active3dView();
  // Redraws all views, not just the active one.
  view.refresh(true, false);
  hoverOn = true;
}
