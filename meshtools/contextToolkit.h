// The context toolkit: the machinery every interactive tool context of the plug-in wraps its mouse gestures
// in, written once. While the context is active it keeps a private feedback node ("ktLoomWorksDrawSSPointLocator",
// a drawLocator), a 0.01 s hover timer that previews what lies under the cursor, callbacks on the active
// camera and on the host's component select type, and the host's local tumble; during a gesture it offers
// the drag threshold, the select-type queries, the radius drag and its ring, the feedback writers, the mirror
// of a hit, the soft selection around a hit, pinned vertices, sliding onto a surface, and the two stroke
// steps (smooth and grab) that the modelling context and the brushes share.
//
// How a tool context uses it:
//  - Derive the context from contextToolkit (an MPxSelectionContext) and return it from the context
//    command's makeObj. Constructor switches: `preselection` (true: the hover shows the component under the
//    cursor as well as the ring, and setup binds the cparr plug; a brush clears it, its hover then draws the
//    brush ring alone) and `watchSelectType` (the "SelectTypeChanged" callback; a brush clears it).
//  - toolOnSetup: title, icon and cursor, then activateToolkit(): feedback node, the accelerator grid,
//    resetState() (override it for the context's own members and call the toolkit's first), the hover
//    circle, the timer, the callbacks and local tumble. toolOffCleanup: deactivateToolkit() (callbacks,
//    cached accelerators, feedback node), then restoreLocalTumble(). A context whose order differs (the UV
//    select tool, the quad draw tool) calls the pieces itself: createDrawLocator, buildCursorCircle,
//    startHoverTimer, watchCamera, watchSelectTypeChanges, turnOnLocalTumble...
//  - Hover: each tick runs updateHover() while hoverOn and locatorReady and the feedback node lives; the
//    default is the preselection and cursor ring (or the brush ring without `preselection`); override it
//    for another preview. Clear hoverOn at every press and set it again at the end of the gesture. The
//    camera callback wipes the preview through clearHoverDisplay(); the select-type callback runs
//    updateComponentType().
//  - Press: clearHoverDisplay(), snapshotSettings(), pressX/pressY and cursorX/cursorY. Drag: every
//    event first through isNearPressPoint(event); a radius drag sets radiusAtPress at its end and calls
//    dragRadius() and showRadiusRing() per event.
//  - A stroke's press, once it has a hit: loadStrokePoints(), buildNeighbours() (or reuse them),
//    gatherBrushVertices(), createSlideCopy(), loadPinnedMask(), takeCameraDirections(). Each step:
//    smoothStroke() after a new pick and gatherBrushVertices(), or grabStroke() on the press-time gather;
//    showSoftSelection() to draw it. A context with other per-step moves writes them through
//    setWorkingPoint() (pins, axis locks) and printMove(), and ends with slideVertices() and
//    writeWorkingPoints(). axisLockEnable switches the per-axis locks off for a brush that ignores them;
//    afterGrabWrite() is what follows the grab step's write (override it to refresh differently).
//  - End of every gesture: clearSoftSelection(), clearHoverDisplay(), deleteSlideCopy() (closeGesture() runs
//    them with the rest of a stroking context's end); a stroke is recorded by recordStroke() and its hit
//    kept by keepStrokeHit().
// Everything runs on the host's main thread; the timer and callbacks get the context as client data.
#pragma once

#include <vector>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MEvent.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MMessage.h>
#include <maya/MObject.h>
#include <maya/MObjectHandle.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MPxSelectionContext.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>
#include <maya/MVector.h>

#include "core/circleCallbackData.h"
#include "core/rayIntersectionData.h"

class contextToolkit : public MPxSelectionContext {
 public:
  contextToolkit();
  ~contextToolkit() override;

  // --- Activation ---------------------------------------------------------------------------------------
  // Feedback node, accelerator grid, resetState(), hover circle, hover timer, camera callback,
  // select-type callback (watchSelectType) and local tumble, in that order.
  void activateToolkit();
  // Callbacks removed, the hover mesh's and the slide surface's cached accelerators freed with the host's
  // global accelerator information, the feedback node deleted. Local tumble is left to restoreLocalTumble.
  void deactivateToolkit();
  // The toolkit's members back to their state after setup: positions and hit kind zero, the settings
  // snapshot cleared, the pinned-mask placeholder, view, unitFactor, hoverOn, surfaceMode, locatorReady,
  // radiusAtPress. Contexts override it for their own members and call it first.
  virtual void resetState();
  MStatus doHold(MEvent& event) override;
  using MPxSelectionContext::doHold;

  void createDrawLocator();
  // Creates a feedback node of the type under the name, makes it drawLocator, adds it to an isolate-select
  // view's objects, and leaves the selection, the hilite list and the component mode as they were.
  void createFeedbackNode(const MTypeId& type, const char* name, const char* creationFailure);
  // Deletes the shape of the list's first object (a leftover feedback node) and answers it in node.
  void deleteStaleLocator(const MSelectionList& list, MObject& node);
  void deleteDrawLocator();
  // Resets hoverData and binds it to the feedback node's ring (and, with preselection, component) plugs.
  void buildCursorCircle();
  void startHoverTimer();
  void watchCamera();
  void watchSelectTypeChanges();
  void removeCallbacks();
  void turnOnLocalTumble();
  void restoreLocalTumble();
  // The feedback node is there and alive: it may have been deleted under the tool (a new scene, the user).
  bool feedbackNodeAlive() const;

  // --- Hover and callbacks ------------------------------------------------------------------------------
  static void hoverTimerCallback(float elapsedTime, float lastTime, void* clientData);
  static void cameraChangedCallback(MObject& node, MPlug& plug, void* clientData);
  static void selectTypeChangedCallback(void* clientData);
  // One tick's preview, with hoverData's view and cursor already set.
  virtual void updateHover();

  // --- Gesture helpers ----------------------------------------------------------------------------------
  // The snapshot of the strength, mirror and lock settings a gesture works with, taken at every press.
  void snapshotSettings();
  // Stores the event's position in cursorX, cursorY; true while it lies within 2 pixels of the press.
  bool isNearPressPoint(MEvent& event);
  // 0 vertex, 1 edge, 2 face, 3 none.
  static int querySelectType();
  // The host picks components: the object mode's select type picks every component, or the select mode is
  // the component mode.
  static bool picksComponents();
  void componentTypeFromSelectType();
  // The component to pick from the host's select type (the select-type callback runs it).
  virtual void updateComponentType();
  void dragRadius();
  void showRadiusRing();

  // --- Feedback writers ---------------------------------------------------------------------------------
  void setRingPoints(const MPointArray& points);
  void showSoftSelection();
  void clearSoftSelection();
  void clearHoverDisplay();

  // --- Mirror -------------------------------------------------------------------------------------------
  void pickMirrorHit();
  void snapToMirrorPlane(const MPoint& reference, MPoint& point) const;
  MIntArray verticesOnSide(const MIntArray& ids, bool opposite) const;
  void copyMirrorPositions(const MIntArray& targets, const MIntArray& sources);
  void markMirrorOverlap();

  // --- Stroke data --------------------------------------------------------------------------------------
  // strokeStartPoints and workingPoints from the hit mesh's world points, strokeStartObjectPoints from its
  // points as stored.
  void loadStrokePoints();
  // Takes the hit of a stroke's pick among the cast's hits, the one nearest the camera refined to the type:
  // true when it lies near enough on the stroke's own mesh (prevHit's, once the stroke has one), the mirror
  // hit taken with it. A hit on another mesh leaves `hit` as prevHit.
  bool takeStrokeHit(int type, short x, short y, std::vector<rayIntersectionData>& hits);
  // neighbours rebuilt for every vertex of the hit mesh, in index order.
  void buildNeighbours();
  // The hit mesh's face tables (faceStarts, faceCorners, vertexFaceStarts, vertexFaces) from its face
  // lists, as MFnMesh::getVertices gives them, for pickNearStroke.
  void buildFaceTables(const MIntArray& counts, const MIntArray& connects, int vertexCount);
  // The face under the cursor among the faces of the current soft selection, against the stroke's own
  // points (workingPoints), with the mirror hit: a step's re-pick that costs what the stroke holds, where a
  // cast through the mesh's accelerator would first bring it up to date with the last write, at the cost of
  // the whole mesh. False when there is no last hit on the mesh of the face tables, or when the cursor has
  // left those faces; the step then casts as the press did.
  bool pickNearStroke(short x, short y);
  void loadPinnedMask();
  // cameraDirection and mirroredCameraDirection from the view's camera.
  void takeCameraDirections();
  void gatherBrushVertices();
  bool isPinned(int vertex) const;
  double boundingBoxDiagonal() const;

  // --- Sliding ------------------------------------------------------------------------------------------
  void createSlideCopy();
  void deleteSlideCopy();
  void slideOntoSurface(const MDagPath& surface, const MDagPath& mesh, const MIntArray& ids, bool mirrored);
  void slideVertices(const MDagPath& mesh);

  // --- Stroke steps -------------------------------------------------------------------------------------
  // One smoothing step on the current soft selection, its strength scaled by pen pressure.
  void smoothStroke();
  // One grab step: the press-time soft selection placed anew for the cursor's movement since the press.
  void grabStroke();
  // Gives vertex v the moved position out unless it is pinned, keeping the coordinates of its stroke-start
  // position that the per-axis locks hold (when axisLockEnable); false for a pinned vertex.
  bool setWorkingPoint(int v, MPoint out);
  // The stroke debug line of one moved vertex (toolSettings.strokeDebug).
  static void printMove(int v, const MVector& offset, const MPoint& begin, const MPoint& end);
  // workingPoints onto the hit mesh in world space, "error setting points" when the host refuses them.
  MStatus writeWorkingPoints();
  // What follows the grab step's write: the mesh brought up to date and every view redrawn.
  virtual void afterGrabWrite();
  // Frees the hit mesh's cached intersection accelerator, if it has one.
  void freeHitAccelerator();

  // --- End of a gesture ---------------------------------------------------------------------------------
  // The stroke enters the undo queue as one step on the context's tool command (a modelingContextToolCmd,
  // as the modelling context's and every brush's are): the hit mesh's points as stored at the press and
  // now. Nothing is recorded when the stroke holds no points.
  void recordStroke();
  // After a stroke on the hit mesh: its cached accelerator freed, and the hit (with its mirror) kept as the
  // last one.
  void keepStrokeHit();
  // The end of every stroking gesture: the radius back to the settings', the soft selection, the hover's
  // preview and the slide copy cleared, the active view redrawn and the hover back on.
  void closeGesture();

  // --- Members ------------------------------------------------------------------------------------------
  M3dView view;
  short cursorX = 0;
  short cursorY = 0;
  short pressX = 0;
  short pressY = 0;
  rayIntersectionData hit;
  rayIntersectionData mirrorHit;
  rayIntersectionData prevHit;
  rayIntersectionData prevMirrorHit;
  rayIntersectionData hoverHit;
  bool hasHit = false;
  MIntArray softVertices;
  MDoubleArray softWeights;
  MIntArray mirrorSoftVertices;
  MDoubleArray mirrorSoftWeights;
  MIntArray overlapMask;
  MIntArray sideVertices;
  MIntArray otherSideVertices;
  MPointArray strokeStartPoints;
  // The points at the press in the mesh's own space, as the mesh stores them: what an undo writes back, so
  // that it restores every vertex exactly (a round trip through the world matrix is not exact).
  MPointArray strokeStartObjectPoints;
  MPointArray workingPoints;
  std::vector<MIntArray> neighbours;
  unsigned char* pinnedMask = nullptr;
  MVector cameraDirection;
  MVector mirroredCameraDirection;
  float unitFactor = 1.0f;
  MObject drawLocator;
  MStatus status;
  double radiusAtPress = 0.0;

  // The settings snapshot.
  int intensity = 0;
  int smoothIntensity = 0;
  int smoothPush = 0;
  bool mirror = false;
  bool mirrorVariant = false;
  bool lockAxis = false;
  int mirrorAxis = 0;
  int mirrorSpace = 0;

  int componentType = 0;
  MCallbackId timerId = 0;
  MCallbackId cameraCallbackId = 0;
  MCallbackId selectTypeCallbackId = 0;
  bool tumbleTurnedOn = false;
  bool hoverOn = true;
  bool surfaceMode = true;
  bool locatorReady = true;
  bool hoverDrawn = false;
  circleCallbackData hoverData;

  // Switches a context sets in its constructor (see the top of this file).
  bool preselection = true;
  bool watchSelectType = true;
  // The per-axis locks apply to the strokes.
  bool axisLockEnable = true;
  // Strokes may slide onto the slide surface (when the settings ask for it). A tool whose points are not
  // a surface (a UV proxy) clears it: no slide copy is made and nothing is projected.
  bool slideEnable = true;
  // The component mode the feedback node's creation restores when no select type is set.
  const char* noSelectTypeMode = "vertex";

 protected:
  // The feedback node as a handle that knows when the node is gone.
  MObjectHandle drawLocatorHandle;
  // The slide copy this gesture made: the only mesh deleteSlideCopy may delete.
  MDagPath slideCopyPath;
  unsigned int pinnedCount = 0;
  // The face tables of buildFaceTables: each face's corners (faceCorners[faceStarts[f]..faceStarts[f + 1]))
  // and each vertex's faces (vertexFaces[vertexFaceStarts[v]..vertexFaceStarts[v + 1])), of the mesh at
  // faceTablePath.
  std::vector<int> faceStarts;
  std::vector<int> faceCorners;
  std::vector<int> vertexFaceStarts;
  std::vector<int> vertexFaces;
  MDagPath faceTablePath;

 private:
  // Writes the point array (and, with weights, the double array) to the feedback node's plug by short
  // name, with the messages of a missing plug or data object.
  void writePointPlug(const char* shortName, const MPointArray& points);
  void writeDoublePlug(const char* shortName, const MDoubleArray& values);
  static void freeCachedAccelerator(const MDagPath& mesh);

  // Per-vertex scratch of the smoothing step, sized at the stroke's press and left zero between steps.
  std::vector<double> smoothWeights_;
  std::vector<unsigned char> smoothFlags_;
  std::vector<int> smoothOrder_;
  // The ids markMirrorOverlap set to 1, cleared again before the next marking.
  std::vector<int> overlapIds_;
  std::vector<unsigned char> softMarks_;
  // Scratch of pickNearStroke: the candidate faces, and a mark per face left clear between picks.
  std::vector<int> candidateFaces_;
  std::vector<unsigned char> faceMarks_;
};
