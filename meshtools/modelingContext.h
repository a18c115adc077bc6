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
  // The same pick without selecting anything, for a stroke's steps: it never leaves the stroke's mesh.
  bool pickForStroke(int type, short x, short y);
  // The stroke's data at its press: points, neighbours, soft selection, slide copy, pins, camera directions.
  void prepareBrushStroke();
  // A Shift drag step: re-pick the face under the cursor, gather around it and smooth.
  void smoothStrokeStep();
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

 private:
  MStatus pressLeft(MEvent& event);
  MStatus pressMiddle(MEvent& event);
  void dragLeft(MEvent& event);
  void dragMiddle(MEvent& event);
  // The component kind of the last pick, or the host's select type when there was none.
  void componentTypeFromLastPick();
  // The camera tumbles about the picked point.
  void pivotOnHit();
  void recordPoints();
  void recordSelection();
};
