// The modelling context: the plug-in's main interactive tool. The left button with Shift or Ctrl on an
// empty selection strokes the mesh under the cursor (Shift smooths, Ctrl grabs); the middle button with no
// key on an empty selection drags the brush radius; the other buttons and keys select components and run
// topology operations. Each gesture that changes the scene or the selection enters the undo queue as one
// modelingContextToolCmd. The shared machinery (feedback node, hover, mirror, soft selection, sliding, the
// stroke steps) is the context toolkit's.
#pragma once

#include <maya/MEvent.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include "meshtools/contextToolkit.h"
#include "meshtools/edgeWalkSection.h"

class modelingContext : public contextToolkit {
 public:
  modelingContext();
  ~modelingContext() override;

  void toolOnSetup(MEvent& event) override;
  void toolOffCleanup() override;
  MStatus doPress(MEvent& event) override;
  MStatus doRelease(MEvent& event) override;
  MStatus doDrag(MEvent& event) override;
  using contextToolkit::doDrag;
  using contextToolkit::doPress;
  using contextToolkit::doRelease;

  void resetState() override;
  // The first steps of every press: hover off, view and camera kind, component type, the gesture's flags
  // cleared and the settings snapshot.
  void takeSettingsSnapshot();

  // Casts at the hilited meshes and, on a hit near enough, makes it `hit` and selects it (and its mirror)
  // with the adjustment. A miss clears the selection while clearOnMiss.
  bool pickAtCursor(int type, MGlobal::ListAdjustment adjustment, short x, short y);
  // The same pick without selecting anything, for a stroke's steps: it never leaves the stroke's mesh. A
  // face pick first tries the faces around the last hit (pickNearStroke).
  bool pickForStroke(int type, short x, short y);
  // The stroke's data at its press: points, neighbours, soft selection, slide copy, pins, camera directions.
  void prepareBrushStroke();
  // A Shift drag step: re-pick the face under the cursor, gather around it and smooth.
  void smoothStrokeStep();

  // --- Rings and loops --------------------------------------------------------------------------------
  // A click on an edge: kind 0 adds its ring, 1 removes it, 2 adds its loop (with their mirror images).
  void selectRingOrLoopAtHit(int kind);
  // The drag runs within 60 degrees of the pressed edge on screen.
  bool isLoopDirection();
  // The press-time selection plus the loop or ring section from the pressed edge to the edge under the
  // cursor; dragLoopOrRingSection does it and redraws the view.
  void selectLoopOrRingSection();
  void dragLoopOrRingSection();

  // --- Middle-button operations -----------------------------------------------------------------------
  // Kind 2 deletes, 0 connects or subdivides, 1 collapses or merges, then the selection is emptied; 3 ends
  // an extrude or bevel. True when an operation went through (and so entered the undo queue).
  bool middleButtonOperation(int kind);
  // Merges the selected vertices onto the last-picked vertex and welds them, as one undo step; false when
  // that vertex is no longer the one picked on the selected mesh, or the merge is refused.
  bool mergeOntoPickedVertex();
  // The picked vertex still is what the pick found: on the selected mesh, and still there.
  bool isCurrentVertexPick(const rayIntersectionData& pick) const;
  // The press of an extrude (faces) or bevel (edges): opens the undo chunk and makes the node.
  void startExtrudeOrBevel();
  // The live values for the cursor, onto the node's plugs; dragExtrudeOrBevel does it and redraws the view.
  void setOperationPlugs();
  void dragExtrudeOrBevel();
  // The final value written as an undoable setAttr, and the undo chunk closed.
  void finishExtrudeOrBevel();

  // The end of every release: the gesture's tool command, the feedback cleared, the hover back on.
  void finishGesture();

  bool brushMode = false;
  bool radiusMode = false;
  bool modified = false;
  bool dragged = false;
  bool pressMissed = false;
  bool clearOnMiss = false;
  bool selectionWasEmpty = false;
  bool componentPicking = false;
  bool perspective = true;
  MGlobal::ListAdjustment listAdjustment = MGlobal::kAddToList;
  MSelectionList pressSelection;
  MSelectionList afterSelection;
  // The extrude and bevel gestures' state.
  MString operationNode;
  bool chunkOpen = false;
  MPoint operationCenter;
  MPlug translatePlug;
  MPlug offsetPlug;
  MPlug segmentsPlug;
  float extrudeDistance = 0.0f;
  float bevelOffset = 0.0f;
  int bevelSegments = 1;
  // The middle-button operation the press's keys chose (see middleButtonOperation): letting a key go before
  // the button does not turn the gesture into another operation.
  int middleKind = 2;
  // The gesture emptied the selection without an operation that the undo queue holds.
  bool clearedWithoutOperation = false;

 private:
  // The loop and the ring through one edge, each walked once per gesture when the drag first asks for it:
  // the drag's sections are cut from them at every event, and the mesh does not change while the button is
  // held.
  struct EdgeWalks {
    edgeWalkSection loop;
    edgeWalkSection ring;
    const edgeWalkSection& of(const rayIntersectionData& edge, bool wantLoop, M3dView& view);
    void clear() {
      loop.clear();
      ring.clear();
    }
  };

  MStatus pressLeft(MEvent& event);
  MStatus pressMiddle(MEvent& event);
  void dragLeft(MEvent& event);
  void dragMiddle(MEvent& event);
  // The component kind of the last pick, or the host's select type when there was none.
  void componentTypeFromLastPick();
  // The camera tumbles about the picked point.
  void pivotOnHit();
  void recordSelection();

  EdgeWalks pressWalks;
  EdgeWalks mirrorWalks;
};
