// Finds what lies under the cursor: casts the cursor's view ray at meshes into hit records, refines a hit
// to the component kind a tool wants, keeps the hit nearest the camera, and selects it or gathers a soft
// selection around it. Stateless; every tool context and the hover updates go through here.
#pragma once

#include <windows.h>

#include <vector>

#include <maya/M3dView.h>
#include <maya/MDoubleArray.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MMeshIsectAccelParams.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

#include "core/rayIntersectionData.h"

// The host's accelerator grid settings, copied by each tool context at setup and used by every accelerated
// pick (the tools' closest-intersection casts too).
extern MMeshIsectAccelParams intersectAccelParams;

class polygonSelect {
 public:
  polygonSelect() = delete;

  // --- Casts: records of type face (the hit face, point and view depth), appended to hits -------------
  // The hilite list through castRayWithGrid; false without casting when nothing is hilited.
  static bool castRayAtHiliteList(M3dView& view, short x, short y, std::vector<rayIntersectionData>& hits);
  // The list through castRay.
  static bool castRayAtList(M3dView& view, short x, short y, const MSelectionList& list,
                            std::vector<rayIntersectionData>& hits);
  // The nearest forward hit of the cursor's ray on the listed faces of the mesh alone, found by testing
  // them one by one against their world positions `points` (each face fanned from its first corner, which
  // its face-vertex list faceCorners[faceStarts[f]..faceStarts[f + 1]) gives): a stroke's re-pick near its
  // last hit, at the cost of those faces rather than of the mesh's accelerator, which every write of the
  // stroke makes stale. False when the ray misses them all.
  static bool castRayAtFaces(M3dView& view, short x, short y, const MDagPath& mesh, const MPointArray& points,
                             const std::vector<int>& faceStarts, const std::vector<int>& faceCorners,
                             const std::vector<int>& faces, rayIntersectionData& hit);
  // One record per mesh the cursor's ray hits; a mesh it misses is tried with 16 rays of a grid from -20
  // to +40 pixels around the cursor, one record per face they reach. Like castRay, it leaves the meshes'
  // accelerators cached for the next pick; their owners free them.
  static void castRayWithGrid(const MSelectionList& list, M3dView& view, short x, short y,
                              std::vector<rayIntersectionData>& hits);
  // One record per mesh the cursor's ray hits, through the accelerators, which stay cached.
  static void castRay(const MSelectionList& list, M3dView& view, short x, short y,
                      std::vector<rayIntersectionData>& hits);

  // --- Choosing and refining ----------------------------------------------------------------------------
  // Refines each hit to the wanted kind (0 any, 1 vertex, 2 face, 3 edge) and answers the one nearest the
  // camera (the earlier on ties). near becomes the refinement's verdict on the answered record (within 20
  // pixels; always true for "any"); for faces, and with no hits, it keeps the caller's preset.
  static rayIntersectionData pickHit(int wanted, M3dView& view, short x, short y,
                                     std::vector<rayIntersectionData>& hits, bool& near);
  // The face's centre, a corner or an edge midpoint, whichever projects nearest; a holed face stays the face.
  static void refineToAnyComponent(M3dView& view, short x, short y, rayIntersectionData& hit);
  // The face's corner nearest on screen; true when it lies within 20 pixels (the hit is refined either way).
  static bool refineToVertex(M3dView& view, short x, short y, rayIntersectionData& hit);
  // The face's edge whose projected line (not segment) passes nearest; true within 20 pixels.
  static bool refineToEdge(M3dView& view, short x, short y, rayIntersectionData& hit);

  // --- Acting on a hit ----------------------------------------------------------------------------------
  // Makes the hit's component the active selection with the adjustment and redraws the view; a record of
  // type 0 changes nothing.
  static void selectHit(const rayIntersectionData& hit, M3dView& view, MGlobal::ListAdjustment adjustment);
  // The screen cursor in the view's port pixels (origin bottom left); false, with the cursor in window
  // coordinates, when it lies outside the port.
  static bool getCursorPosition(POINT& point, M3dView& view);
  // The soft selection around the hit within toolSettings.brushRadius: the vertices nearer than the radius
  // to the hit point and connected to the hit's own vertices through such vertices, depth first, each with
  // its smoothstep weight. points are the mesh's world positions, neighbours its vertex adjacency. Radius
  // 0 gives the hit's own vertices at weight 1.
  static void getConnectedSoftWeights(const rayIntersectionData& hit, MIntArray& ids, MDoubleArray& weights,
                                      const MPointArray& points, const std::vector<MIntArray>& neighbours);
  // The hit's own vertices (the vertex, the edge's ends, the face's corners), each at weight 1.
  static void getHitComponentWeights(const rayIntersectionData& hit, MIntArray& ids, MDoubleArray& weights);

 private:
  static void floodSoftWeights(const MIntArray& seeds, const MPoint& centre, double radius, MIntArray& ids,
                               MDoubleArray& weights, const MPointArray& points,
                               const std::vector<MIntArray>& neighbours, std::vector<unsigned char>& visited);
};
