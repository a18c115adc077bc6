// The hover state of one tool context: what its hover timer needs to keep two pieces of feedback up to
// date with no button pressed, the brush ring (a circle of the brush radius on the surface under the
// cursor, facing the camera) and the preselection (the points of the component a click would pick), both
// written to the context's feedback node. The context owns one, fills it at setup (setUp does the usual
// part), and on each tick sets view and cursor and calls the updates.
#pragma once

#include <vector>

#include <maya/M3dView.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MVector.h>

#include "core/rayIntersectionData.h"

class circleCallbackData {
 public:
  circleCallbackData();
  virtual ~circleCallbackData();

  // The owner's usual setup for a drawLocator feedback node: the ring and highlight plugs, the 61-point
  // unit circle about (0, 0, 1) and the ring depth in the scene's unit.
  void setUp(const MObject& feedbackNode, int filter);

  // Brush contexts: the ring on the object under the cursor (surface mode) or around the cursor.
  void updateBrushCircle(M3dView& hoverView, rayIntersectionData& hit, bool surfaceMode);
  // The modelling context: the ring on the hilited meshes, hidden while anything is selected unless
  // keepWithSelection.
  void updateCursorCircle(M3dView& hoverView, rayIntersectionData& hit, bool surfaceMode, bool keepWithSelection);
  // The component of kind componentFilter under the cursor, written to the highlight plug. When picking
  // is enabled and nothing near enough is found, the highlight keeps what it had.
  void updatePreselection(M3dView& hoverView, rayIntersectionData& hit, bool pickEnabled);

  M3dView view;
  MPlug ringPlug;       // the feedback node's radiusPointArray
  MPlug highlightPlug;  // the feedback node's componentPointArray (or the quad draw node's own plug)
  MPointArray ringPoints;
  MPointArray unitCircle;
  MPointArray emptyPoints;  // written to hide the ring
  MPointArray highlightPoints;
  int componentFilter;  // 0 any, 1 vertex, 2 face, 3 edge
  short cursorX;        // port pixels, origin bottom left
  short cursorY;
  bool onSurface;  // the last update found a surface (or a component) under the cursor
  MStatus status;
  MSelectionList pickList;  // the meshes the ring's cast tests
  bool anyHit;
  MVector viewDirection;
  MVector circleAxis;
  MPoint nearPoint;
  MPoint farPoint;
  MPoint ringCenter;
  MMatrix ringRotation;
  short pixelX;  // scratch of the ring loop
  short pixelY;
  MPoint ringPoint;
  MPoint rayPoint;
  MVector rayDirection;
  MObject arrayData;
  float ringDepth;  // how far along each pixel's ray the ring points lie

 private:
  // The depth-buffer test that starts both ring updates; false when the depth could not be read.
  bool testSurface(M3dView& hoverView, bool surfaceMode);
  // The objects under the cursor into pickList, the user's selection left as it was.
  bool pickObjectsUnderCursor();
  // The nearest face hit among the records, into hit; onSurface false when there is none.
  void takeNearestFace(M3dView& hoverView, std::vector<rayIntersectionData>& hits, rayIntersectionData& hit);
  void updateRing(M3dView& hoverView, const rayIntersectionData& hit, bool surfaceMode);
  void fillHighlight(M3dView& hoverView, const rayIntersectionData& hit);
  void writePoints(MPlug& plug, const MPointArray& points);
};
