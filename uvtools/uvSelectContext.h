// The UV select tool: the context with which the user picks the edges, vertices and faces that become UV
// seams and unfold anchors, and marks or unmarks them. A left press picks the component under the cursor;
// a drag from an edge selects a segment of its loop (or the shortest edge path) up to the cursor, a drag
// from a vertex or face paints; a click on an edge adds its loop stopped at marked seams (Ctrl removes it,
// Shift+Ctrl adds the ring), a click on a face adds the faces the seams enclose; a middle click marks the
// selection (Ctrl unmarks) through ktMarkUVInformation. Every left gesture that changes the selection is
// one uvSelectContextToolCmd on the undo queue; a mark is the marking command's own undo step. After each
// gesture the selected edges and vertices are copied into the stored-selection attributes of the meshes
// loaded for marking, which their display nodes draw; leaving the tool empties them on every mesh.
#pragma once

#include <maya/MEvent.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>

#include "core/rayIntersectionData.h"
#include "meshtools/contextToolkit.h"

class uvSelectContext : public contextToolkit {
 public:
  uvSelectContext();
  ~uvSelectContext() override;

  void toolOnSetup(MEvent& event) override;
  void toolOffCleanup() override;
  MStatus doPress(MEvent& event) override;
  MStatus doRelease(MEvent& event) override;
  MStatus doDrag(MEvent& event) override;
  using contextToolkit::doDrag;
  using contextToolkit::doPress;
  using contextToolkit::doRelease;

  void resetState() override;
  // The host's select type as the component to pick: vertex 1, edge 3, face 2, and edges when none is set.
  void updateComponentType() override;
  // One hover tick: the component of componentType under the cursor, without a ring.
  void updateHover() override;

  // Press-time state and the settings snapshot.
  void beginGesture();
  // Picks the component of the type under the pixel and selects it (and its mirror) with the adjustment.
  bool pickAt(int type, MGlobal::ListAdjustment adjustment, short x, short y);
  // The same pick (hit, and mirrorHit when mirroring) without selecting anything.
  bool pickComponent(int type, short x, short y);
  void selectLoopSegment();
  void selectShortestPath();
  enum ClickKind { kLoopAdd, kLoopRemove, kRingAdd };
  void clickSelect(ClickKind kind);
  void markSelection(bool unmark);
  void finishGesture();
  static void clearAllStoredSelections();
  // The stored-selection attributes of the list's meshes emptied, then filled from the active selection.
  static void storeSelectionFor(const MSelectionList& list);

  bool dragged = false;
  bool pressMissed = false;
  bool selectionWasEmpty = false;
  bool clearOnMiss = false;
  MGlobal::ListAdjustment listAdjustment = MGlobal::kReplaceList;
  rayIntersectionData pressHit;
  rayIntersectionData pressMirrorHit;
  bool loopSegments = true;
  MSelectionList pressSelection;
  MSelectionList afterSelection;
  bool marked = false;

 private:
  void dragLeft(MEvent& event);
};
