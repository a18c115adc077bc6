// The quad draw tool: retopology by hand. The user places free points (on the slide surface when sliding
// is on, else at the depth of the nearest candidate), moves and removes them, and the tool proposes the quad
// of the four candidates nearest to the cursor, where the candidates are the free points and the border
// vertices of the hilited mesh; a Shift-release makes that quad a polygon, appended to the hilited mesh or,
// without one, a new mesh (quadDrawCommit.cpp), with its mirror image when mirroring is on.
//
//   left, no key     press and drag show the cursor dot, release places a free point there
//   Shift            press and drag propose the quad, release commits it
//   Ctrl             press takes the free point nearest to the cursor (within 20 pixels), a drag moves it,
//                    the release puts it down at the dot; a click without a drag leaves it where it was
//   Shift+Ctrl       press deletes the free point nearest to the cursor (within 20 pixels)
//
// The free points and the proposed quad live in the tool's quadDrawLocator "ktLoomWorksDrawQuadLocator",
// which stays in the scene when the tool is left and is taken up again by name. Each gesture is one undo
// step: a quadDrawContextToolCmd restores the free points, and a commit's polygon commands join it in one
// undo chunk. Between gestures a 0.01 s hover timer proposes the quad near the cursor while a mesh is
// hilited. The machinery it shares with the other contexts (feedback node creation, hover timer, local
// tumble) is the context toolkit's; its node is the toolkit's drawLocator member and locatorReady tells
// whether the node's quad plug was found.
#pragma once

#include <unordered_map>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MEvent.h>
#include <maya/MIntArray.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MVectorArray.h>

#include "core/rayIntersectionData.h"
#include "meshtools/contextToolkit.h"

class quadDrawContext : public contextToolkit {
 public:
  quadDrawContext();
  ~quadDrawContext() override;

  void toolOnSetup(MEvent& event) override;
  void toolOffCleanup() override;
  MStatus doPress(MEvent& event) override;
  MStatus doDrag(MEvent& event) override;
  MStatus doRelease(MEvent& event) override;
  using contextToolkit::doDrag;
  using contextToolkit::doPress;
  using contextToolkit::doRelease;

  void resetState() override;
  // The hover tick: with a hilited mesh, the quad near the cursor.
  void updateHover() override;

  // --- The tool ---------------------------------------------------------------------------------------
  // Takes up the node "ktLoomWorksDrawQuadLocator" when it exists, else creates it.
  void setupLocator();
  // Press-time state: view and camera kind, the free points, the hilited mesh's data.
  void beginGesture();
  // The end of every release: the tool command when the free points changed, the view redrawn.
  void finishGesture();
  MPointArray getFreePoints();
  // The free points, then the hilited mesh's border points that pass the back-face filter.
  MPointArray getCandidates();
  // Places dotPoint under the cursor (at the depth of the nearest candidate, then onto the slide surface)
  // and draws it.
  void showCursorDot();
  void snapToSlideSurface();
  void removeNearestPoint();
  void addDotPoint();
  // The four candidates nearest to the cursor on screen, nearest first, with their pixels; false (and
  // nothing written) for fewer than four candidates.
  bool nearestFour(const MPointArray& candidates, MPointArray& four, short pixelX[4], short pixelY[4]);
  // Four points ordered counter-clockwise on the screen from the first (the nearest to the cursor).
  static MPointArray orderQuad(const MPointArray& four, const short pixelX[4], const short pixelY[4]);
  // Builds the quad near the cursor and shows it unless it repeats a face of the hilited mesh.
  void previewQuad();
  void clearPreview();

  // --- The commit (quadDrawCommit.cpp) ------------------------------------------------------------------
  void commit();
  MPointArray getPreviewQuad();
  // The mirror image of the points across the mirror plane, in reverse order (empty when mirroring is off).
  MPointArray mirrorQuad(const MPointArray& points);
  void matchBorderVertices();
  void dropUsedPoints(const MPointArray& points);
  MStatus appendToMesh();
  MStatus createFacet();

  // --- Members ------------------------------------------------------------------------------------------
  MPoint dotPoint;
  bool removedPoint = false;
  bool pointsChanged = false;
  bool perspective = true;
  // This gesture placed the dot: a Ctrl-click without a drag has not, and puts its point back.
  bool dotPlaced = false;
  // The release commits: it runs inside an undo chunk that the gesture's tool command joins.
  bool commitChunkOpen = false;
  MPointArray pointsAtPress;
  MPointArray pointsAfter;
  bool faceUnderCursor = false;
  MDagPath hilitedMesh;
  MPointArray meshPoints;
  MIntArray borderFaces;
  MIntArray borderVertexIds;
  MPointArray borderPoints;
  MVectorArray borderNormals;
  rayIntersectionData faceHit;
  MPointArray commitQuad;
  MPointArray commitMirrorQuad;
  MIntArray commitVertexIds;

 private:
  MStatus pressLeft(MEvent& event);
  // hilitedMesh from the hilite list and its data brought up to date: read again only after the mesh
  // changed (its dirty-plug callback) or another mesh was hilited.
  void loadHilitedMesh();
  void clearMeshData();
  void readMeshData();
  void watchHilitedMesh();
  void stopWatchingMesh();
  static void meshChangedCallback(MObject& node, MPlug& plug, void* clientData);
  // The indices, in order, of the points that can be among the k nearest to the cursor on screen: every
  // point of a short list; of a long one, those that a projection through the view's matrices puts near
  // enough to the k-th nearest, so that only they go through the view's own, slower, conversion. The result
  // of a nearest search over them is that over every point.
  std::vector<unsigned int> screenShortlist(const MPointArray& points, unsigned int k);
  // More than two of the quad's corners are corners of the face (or of one border face).
  bool repeatsFace(const MPointArray& quad, int face) const;
  bool repeatsBorderFace(const MPointArray& quad) const;
  void writeFreePoints(const MPointArray& points);
  // Records the gesture's tool command.
  void recordPoints();

  // What readMeshData derives beside the border lists: per border-face corner position, the border faces
  // that have a corner there (once per corner), for the border face test.
  struct PointKey {
    double x, y, z, w;
    bool operator==(const PointKey& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  };
  struct PointHash {
    std::size_t operator()(const PointKey& k) const;
  };
  std::unordered_map<PointKey, std::vector<int>, PointHash> borderFacesAtPoint_;
  MCallbackId meshCallbackId_ = 0;
  bool meshDataValid_ = false;
};
