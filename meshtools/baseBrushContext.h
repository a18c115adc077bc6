// The base of every brush: a tool context that strokes the mesh under the cursor and never selects. It
// owns the whole life of a stroke (activation with the context toolkit, the press that picks a mesh and
// prepares the stroke, one stroke step per drag event, the middle-button radius drag, and the release that
// records the stroke as one undoable baseBrushContextToolCmd); a derived brush changes it through the
// virtual operations below, which are all called through the virtual table.
//
// On its own it is the base brush: Shift smooths, a plain drag grabs, Ctrl pushes or pulls along the
// stroke's normal at the hit, Shift + Ctrl along each vertex's own normal; dragging right pushes, left pulls.
#pragma once

#include <cstdint>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MEvent.h>
#include <maya/MFloatVectorArray.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

#include "core/rayIntersectionData.h"
#include "meshtools/contextToolkit.h"

class baseBrushContext : public contextToolkit {
 public:
  baseBrushContext();
  ~baseBrushContext() override;

  void toolOnSetup(MEvent& event) override;
  void toolOffCleanup() override;
  MStatus doPress(MEvent& event) override;
  MStatus doRelease(MEvent& event) override;
  MStatus doDrag(MEvent& event) override;
  using contextToolkit::doDrag;
  using contextToolkit::doPress;
  using contextToolkit::doRelease;

  // --- What a derived brush changes -----------------------------------------------------------------------
  // The last step of setup, after everything else.
  virtual void onActivate();
  // At cleanup, after the feedback node is deleted.
  virtual void onDeactivate();
  // The last step of every press, for every button: the base empties the active selection.
  virtual void onPress(MEvent& event);
  // After a dragged stroke whose press hit a mesh has been recorded.
  virtual void afterStroke();
  // At setup, right after the title, cursor and icon.
  virtual void onSetup();
  // Records the stroke and ends the gesture; run by every release.
  virtual void endStroke();
  // The last step of a stroke's preparation at its press: the base caches the vertex normals.
  virtual void prepareStroke();
  // One step per drag event of the left button, by the keys held: Shift smooths, no key grabs, Ctrl pushes
  // or pulls along the stroke's normal, Shift + Ctrl along each vertex's normal.
  virtual void dragShift();
  virtual void drag();
  virtual void dragCtrl();
  virtual void dragShiftCtrl();

  // --- For derived brushes --------------------------------------------------------------------------------
  void resetState() override;
  // The first steps of every press: hover off, view and camera kind, component type, the gesture's flags
  // cleared, the settings snapshot, the sample position and the strength.
  void takeSettingsSnapshot();
  // The pick at a press: at the hilited meshes with component picking, otherwise at the object under the
  // cursor. True when a mesh was hit near enough, on the stroke's own mesh.
  bool pickAtPress(int type, short x, short y);
  // The re-pick of a stroke step, at the meshes the press cast at; it never leaves the stroke's mesh. A
  // face pick first tries the faces around the last hit (pickNearStroke).
  bool pickUnderCursor(int type, short x, short y);
  // A left press that hit a mesh: the stroke's points, its neighbour lists (kept while the mesh and its
  // topology stay the same), soft selection, slide copy, pins, camera directions, then prepareStroke().
  void beginStroke();
  // heightMeasure and displacementDivisor from the stroke-start points.
  void measureHeight();
  // The sculpt samples a drag event takes: one per 20 pixels moved since the last step, at least one.
  int subStepCount() const;
  void resetStrength() { strength = 1.0f; }

  // One step of each stroke of the base brush.
  void smoothStroke() { contextToolkit::smoothStroke(); }
  void grabStroke() { contextToolkit::grabStroke(); }
  // Moves the press-time soft selection along the stroke's normal (or, perVertex, each vertex's own) by the
  // cursor's distance from the press at the hit's depth: to the right out, to the left in.
  void pushPullStroke(bool perVertex);
  // The normal of the hit component from the cached normals: a vertex's own, an edge's or face's mean.
  MVector strokeNormal(const MDagPath& mesh) const;
  // The vector mirrored across the mirror plane, in the mesh's own space or the world's.
  MVector mirrorVector(const MVector& vector) const;
  // The grab's write is followed by freeing the stroked mesh's cached accelerator; the drag refreshes.
  void afterGrabWrite() override;

  // --- Members --------------------------------------------------------------------------------------------
  short lastSampleX = 0;
  short lastSampleY = 0;
  bool modified = false;
  bool radiusMode = false;
  bool dragged = false;
  bool selectionWasEmpty = false;
  bool componentPicking = false;
  bool perspective = true;
  float strength = 1.0f;
  MSelectionList pressSelection;
  MSelectionList pickSelection;
  MDagPath adjacencyPath;
  int adjacencyVertexCount = 0;
  MFloatVectorArray normals;
  float heightMeasure = 0.0f;
  int displacementDivisor = 30;

 protected:
  // A signature of the face lists the neighbour lists were built for: a topology edit that keeps the
  // vertex count (an edge spun, a face split and another merged) changes it, and the lists are built anew.
  std::uint64_t adjacencyTopology = 0;

 private:
  void pressLeft(MEvent& event);
};
