// Stateless mesh services shared by the tools: component and selection queries, the view-ray helpers that
// tie pixels to depths, hit refinement and mirroring, pinned vertices, the host's component pick type, the
// topology walkers (rings, loops, face fills, islands, borders) and the UV object services.
#pragma once


#include <vector>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

#include "core/rayIntersectionData.h"

class polyHelper {
 public:
  polyHelper() = delete;

  // --- Selection queries: all on the first item of the list -------------------------------------------
  static MIntArray getSelectedEdges(const MSelectionList& list);
  static int countSelectedEdges(const MSelectionList& list);
  // The mean of the world centres of the item's faces, edge midpoints and vertices.
  static MPoint getSelectionCenter(const MSelectionList& list);
  // The item's edge whose world centre projects nearest to the cursor (the first on ties; 0 when none).
  static int closestSelectedEdgeToCursor(short x, short y, M3dView& view, const MSelectionList& list);
  static MIntArray getVertexEdges(int vertexId, const MDagPath& mesh);
  // The vertices of the edges, ascending, each once.
  static MIntArray getEdgeListVertices(const MIntArray& edgeIds, const MDagPath& mesh);

  // --- View rays ----------------------------------------------------------------------------------------
  // 40 world units along the ray through the pixel from its near point.
  static MPoint viewRayPoint(M3dView& view, int x, int y);
  // The point's relative depth on the ray through its own pixel: 0 near plane, 1 far plane.
  static double viewDepthRatio(M3dView& view, const MPoint& point);
  static MPoint viewPointAtDepthOf(M3dView& view, int x, int y, const MPoint& reference);
  // Moves the camera's eye onto the ray through the target's pixel, its centre of interest at the target;
  // false (and nothing changed) when the target does not project into the view.
  static bool setCenterOfInterest(M3dView& view, const MPoint& target);

  // --- Hits, mirror and pins ----------------------------------------------------------------------------
  static MIntArray getHitVertices(const rayIntersectionData& hit);
  // Moves a raw ray hit onto the nearest vertex, the face or the nearest edge midpoint, by its type.
  static void resolveHitComponent(rayIntersectionData& hit);
  static int closerEdgeEndToCursor(short x, short y, M3dView& view, int vertex0, int vertex1, MFnMesh& mesh);
  // space 0: mirrored across the mesh's own plane; otherwise across the world's. axis 0 x, 1 y, 2 z.
  static rayIntersectionData mirrorHit(const rayIntersectionData& hit, int axis, int space);
  static int getMirrorEdge(const MSelectionList& list, int edgeId, int axis, int space);
  // World positions of the pinned vertices of the objects the interface script names.
  static MPointArray getPinnedPoints();
  // The mesh's pinned vertex ids while its pin attribute is connected (the path is extended to its shape).
  static MIntArray getPinnedIds(MDagPath& mesh);
  // Frees previous (may be null) and answers a new mask, one byte per vertex, 1 where pinned; the caller
  // owns it and hands it back on the next call.
  static unsigned char* getPinnedVertexMask(unsigned char* previous, MDagPath& mesh, MFnMesh& meshFn);
  // 0 vertex, 1 edge, 2 face, 3 none: what the host's current select type picks (edge over face over vertex).
  static int getComponentSelectType();
  // Positions 0..n-1 of the points in ascending angle about centre from start, in the plane of frame.
  static MIntArray orderByAngle(const MIntArray& ids, const MPointArray& points, const MPoint& start,
                                const MPoint& centre, const MMatrix& frame);
  static void printIds(const MIntArray& ids);
  static void printPoints(const MPointArray& points);

  // --- Topology walkers: one-item lists of the mesh with an edge or face component --------------------
  static MSelectionList getEdgeRing(const rayIntersectionData& hit);
  static MSelectionList getEdgeLoop(const rayIntersectionData& hit);
  // The loop, ended at a vertex where a stop edge (of the stop list's first item) crosses it.
  static MSelectionList getEdgeLoopStopped(const rayIntersectionData& hit, const MSelectionList& stops);
  // The edges from first to second along their loop or ring, the shorter way (the list names the mesh).
  static MSelectionList getEdgeLoopBetween(const MSelectionList& list, int firstEdge, int secondEdge);
  static MSelectionList getEdgeRingBetween(const MSelectionList& list, int firstEdge, int secondEdge);
  // The start face and every face reachable from it without crossing a border edge.
  static MSelectionList fillFaces(int startFace, const MDagPath& mesh, const MSelectionList& border);
  // The same with the border as a flag per edge (non-zero: a border edge; edges past the flags are none),
  // for a caller that fills region after region of one mesh against one border.
  static MSelectionList fillFaces(int startFace, const MDagPath& mesh, const std::vector<unsigned char>& border);
  static MIntArray getBoundaryVertices(const MIntArray& vertexIds, const MDagPath& mesh);
  // The vertex and every vertex connected to it through edges, depth-first, itself first.
  static MIntArray getVertexIsland(int vertexId, const MDagPath& mesh);
  // Edges of the faces on the mesh border or next to a face outside the set.
  static MIntArray getBorderEdges(const MIntArray& faceIds, const MDagPath& mesh);

  static MIntArray getFaceEdges(const MDagPath& mesh, int faceId);
  static MIntArray getEdgeFaces(const MDagPath& mesh, int edgeId);
  // False for an edge with three or more faces. Otherwise the edge opposite in face 0 and in face 1, each
  // written only when that face exists and is a quad.
  static bool getOppositeEdges(const MDagPath& mesh, int edgeId, int& first, int& second);
  // The depth-first step of getVertexIsland: appends the vertex and every vertex connected to it.
  static void collectIsland(int vertexId, const MDagPath& mesh, MIntArray& island);

  // --- UV object services ---------------------------------------------------------------------------------
  static bool isDrivenByUVEditNode(const MDagPath& mesh);
  // The path is the UV proxy object of a live UV link (one made by addUVNodeMessageCmd).
  static bool hasUVProxyLink(const MDagPath& path);
  static bool hasUVSelectionLocator(MFnDependencyNode& shape);
  static void clearStoredSelection(const MSelectionList& list);
  static void storeEdgeSelection();
  static void storeVertexSelection();
  // The marked seam edges as a one-item edge selection (the path is extended to its shape).
  static MSelectionList getMarkedEdges(MDagPath& mesh);
  // The area in the x-z plane.
  static double uvPolygonArea(const MPointArray& points);
  static void showUVStretch(MObject& uvProxy, MObject& mesh);
  static void showUVShellStretch(MObject& uvProxy, MObject& mesh);
  static void createUVPolyObject(MDagPath& source);
  static void connectUVEditNode(MFnMesh& uvObject, MFnMesh& source);
  static MObject createIntermediateCopy(MFnMesh& source);
};
