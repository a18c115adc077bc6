#pragma once
// MFnMesh: the function set for polygon meshes. It attaches to a mesh shape (through its path or node), to
// a transform whose shape is a mesh (acting on that shape), or to a mesh data object.
//
// Reads see the shape's output mesh, its construction history evaluated. setPoints on a shape with history
// writes the shape's tweaks (pnts) so that the history stays live; other edits on such a shape hold until
// the history evaluates again. World space is the path's inclusive matrix (for mesh data, the matrix a
// worldMesh value carries, else the identity). Ids out of range fail with kInvalidParameter and change
// nothing. Ray casts return whether they hit; a miss is not an error.

#include <memory>
#include <vector>

#include <maya/MColor.h>
#include <maya/MColorArray.h>
#include <maya/MDoubleArray.h>
#include <maya/MFloatArray.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVector.h>
#include <maya/MFloatVectorArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MIntArray.h>
#include <maya/MMeshIsectAccelParams.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSpace.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MUintArray.h>
#include <maya/MVector.h>
#include <maya/MVectorArray.h>

class MDGModifier;

typedef int int2[2];

#define kMFnMeshTolerance 1.0e-3
#define kMFnMeshPointTolerance 1.0e-10

namespace loom::api {
class MeshTarget;
}

class MFnMesh : public MFnDagNode {
 public:
  enum MColorRepresentation { kAlpha = 1, kRGB = 3, kRGBA = 4 };

  MFnMesh();
  explicit MFnMesh(const MObject& object, MStatus* status = NULL);
  explicit MFnMesh(const MDagPath& path, MStatus* status = NULL);
  ~MFnMesh() override;
  MFnMesh(const MFnMesh& other);
  MFnMesh& operator=(const MFnMesh& other);

  MFn::Type type() const override { return MFn::kMesh; }
  MStatus setObject(const MObject& object) override;
  MStatus setObject(const MDagPath& path);

  // --- Creation -------------------------------------------------------------------------------------------
  // Makes a mesh of these arrays. parentOrOwner: null makes a new transform (returned) holding a new mesh
  // shape; a transform gets a new mesh shape under it (returned); a mesh data object is filled (returned).
  // The set is attached to the new mesh. The UV forms store the UVs in the default set, unassigned.
  MObject create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
                 const MIntArray& polygonCounts, const MIntArray& polygonConnects,
                 MObject parentOrOwner = MObject::kNullObj, MStatus* status = NULL);
  MObject create(int numVertices, int numPolygons, const MPointArray& vertexArray, const MIntArray& polygonCounts,
                 const MIntArray& polygonConnects, MObject parentOrOwner = MObject::kNullObj,
                 MStatus* status = NULL);
  MObject create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
                 const MIntArray& polygonCounts, const MIntArray& polygonConnects, const MFloatArray& uArray,
                 const MFloatArray& vArray, MObject parentOrOwner = MObject::kNullObj, MStatus* status = NULL);
  MObject create(int numVertices, int numPolygons, const MPointArray& vertexArray, const MIntArray& polygonCounts,
                 const MIntArray& polygonConnects, const MFloatArray& uArray, const MFloatArray& vArray,
                 MObject parentOrOwner = MObject::kNullObj, MStatus* status = NULL);
  // Copies the mesh `source` shows (a shape, its transform, or mesh data), as create() places it.
  MObject copy(const MObject& source, MObject parentOrOwner = MObject::kNullObj, MStatus* status = NULL);

  // --- Counts and topology --------------------------------------------------------------------------------
  int numVertices(MStatus* status = NULL) const;
  int numEdges(MStatus* status = NULL) const;
  int numPolygons(MStatus* status = NULL) const;
  int numFaceVertices(MStatus* status = NULL) const;
  int polygonVertexCount(int polygonId, MStatus* status = NULL) const;
  MStatus getVertices(MIntArray& vertexCount, MIntArray& vertexList) const;
  MStatus getPolygonVertices(int polygonId, MIntArray& vertexList) const;
  MStatus getEdgeVertices(int edgeId, int2& vertexList) const;
  // The triangles the mesh is drawn with: per polygon their number, then three vertex ids per triangle,
  // polygon after polygon (as MItMeshPolygon::getTriangles gives them one polygon at a time).
  MStatus getTriangles(MIntArray& triangleCounts, MIntArray& triangleVertices) const;

  // --- Points ---------------------------------------------------------------------------------------------
  MStatus getPoints(MFloatPointArray& vertexArray, MSpace::Space space = MSpace::kObject) const;
  MStatus getPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject) const;
  MStatus setPoints(MFloatPointArray& vertexArray, MSpace::Space space = MSpace::kObject);
  MStatus setPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject);
  MStatus getPoint(int vertexId, MPoint& pos, MSpace::Space space = MSpace::kObject) const;
  MStatus setPoint(int vertexId, const MPoint& pos, MSpace::Space space = MSpace::kObject);

  // --- UV sets and UVs (a null or empty set name means the current set) -----------------------------------
  int numUVSets(MStatus* status = NULL) const;
  int numUVs(MStatus* status = NULL) const;
  int numUVs(const MString& uvSet, MStatus* status = NULL) const;
  MStatus getUVSetNames(MStringArray& setNames) const;
  MString currentUVSetName(MStatus* status = NULL, int instance = -1) const;
  MStatus getCurrentUVSetName(MString& setName, int instance = -1) const;
  MStatus setCurrentUVSetName(const MString& setName, MDGModifier* modifier = NULL, int instance = -1);
  // Makes a set; a taken name gets the next free number, and uvSetName is set to the name given.
  MStatus createUVSet(MString& uvSetName, MDGModifier* modifier = NULL, int instance = -1);
  MString createUVSetWithName(const MString& uvSetName, MDGModifier* modifier = NULL, MStatus* status = NULL);
  MStatus deleteUVSet(const MString& setName, MDGModifier* modifier = NULL, int instance = -1);
  MStatus getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet = NULL) const;
  // Replaces the set's UVs (their count may change); face assignments still in range are kept.
  MStatus setUVs(const MFloatArray& uArray, const MFloatArray& vArray, const MString* uvSet = NULL);
  MStatus getUV(int uvId, float& u, float& v, const MString* uvSet = NULL) const;
  MStatus setUV(int uvId, float u, float v, const MString* uvSet = NULL);
  MStatus clearUVs(const MString* uvSet = NULL);
  // uvCounts has one entry per polygon: its corner count, or 0 to leave it unmapped.
  MStatus assignUVs(const MIntArray& uvCounts, const MIntArray& uvIds, const MString* uvSet = NULL);
  // Maps one corner. A polygon is mapped on all its corners or none: the first corner given to an unmapped
  // polygon maps its other corners to the same UV.
  MStatus assignUV(int polygonId, int vertexIndex, int uvId, const MString* uvSet = NULL);
  MStatus getAssignedUVs(MIntArray& uvCounts, MIntArray& uvIds, const MString* uvSet = NULL) const;
  MStatus getPolygonUVid(int polygonId, int vertexIndex, int& uvId, const MString* uvSet = NULL) const;
  MStatus getPolygonUV(int polygonId, int vertexIndex, float& u, float& v, const MString* uvSet = NULL) const;
  MStatus getUvShellsIds(MIntArray& uvShellIds, unsigned int& nbUvShells, const MString* uvSet = NULL) const;

  // --- Normals --------------------------------------------------------------------------------------------
  // Vertex normals are the plain mean of the face normals around the vertex unless angle weighting is asked
  // for; a vertex with locked (user) normals reports them.
  MStatus getPolygonNormal(int polygonId, MVector& normal, MSpace::Space space = MSpace::kObject) const;
  MStatus getVertexNormal(int vertexId, MVector& normal, MSpace::Space space = MSpace::kObject) const;
  MStatus getVertexNormal(int vertexId, bool angleWeighted, MVector& normal,
                          MSpace::Space space = MSpace::kObject) const;
  MStatus getVertexNormals(bool angleWeighted, MFloatVectorArray& normals,
                           MSpace::Space space = MSpace::kObject) const;
  // The shading normal of a polygon's corner (hard edges split it).
  MStatus getFaceVertexNormal(int faceIndex, int vertexIndex, MVector& normal,
                              MSpace::Space space = MSpace::kObject) const;
  // Sets and locks the normals of the vertices listed.
  MStatus setVertexNormals(MVectorArray& normals, MIntArray& vertexList,
                           MSpace::Space space = MSpace::kObject);
  MStatus setVertexNormal(MVector& normal, int vertexId, MSpace::Space space = MSpace::kObject,
                          MDGModifier* modifier = NULL);
  MStatus unlockVertexNormals(MIntArray& vertexList);
  // normalId is a face-vertex: the flat index of a polygon corner, as in getVertices' vertexList.
  bool isNormalLocked(int normalId, MStatus* status = NULL) const;

  // --- Edges: creases and smoothing -----------------------------------------------------------------------
  MStatus setCreaseEdges(const MUintArray& edgeIds, const MDoubleArray& creaseData);
  MStatus getCreaseEdges(MUintArray& edgeIds, MDoubleArray& creaseData) const;
  MStatus setEdgeSmoothing(int edgeId, bool smooth = true);
  bool isEdgeSmooth(int edgeId, MStatus* status = NULL) const;

  // --- Colours (per polygon) ------------------------------------------------------------------------------
  MStatus setFaceColor(MColor& color, int index, MColorRepresentation rep = kRGBA);
  MStatus setFaceColors(MColorArray& colors, MIntArray& faceList, MColorRepresentation rep = kRGBA);
  MStatus clearColors(const MString* colorSet = NULL);
  // One colour per polygon; a polygon without one reads as `defaultUnsetColor` (else -1, -1, -1, -1).
  MStatus getColors(MColorArray& colors, const MString* colorSet = NULL,
                    const MColor* defaultUnsetColor = NULL) const;
  // One colour per face-vertex, in getVertices' order: the colour of the corner's polygon.
  MStatus getFaceVertexColors(MColorArray& colors, const MString* colorSet = NULL,
                              const MColor* defaultUnsetColor = NULL) const;

  // --- Ray casts and closest points -----------------------------------------------------------------------
  // With accelParams the cast goes through the accelerator the mesh keeps (made on first use, brought up to
  // date after an edit, kept until freed); without, every triangle is tested. A bad ray or filter fails
  // with kInvalidParameter.
  bool closestIntersection(const MFloatPoint& raySource, const MFloatVector& rayDirection, const MIntArray* faceIds,
                           const MIntArray* triIds, bool idsSorted, MSpace::Space space, float maxParam,
                           bool testBothDirections, MMeshIsectAccelParams* accelParams, MFloatPoint& hitPoint,
                           float* hitRayParam, int* hitFace, int* hitTriangle, float* hitBary1, float* hitBary2,
                           float tolerance = 1e-6, MStatus* status = NULL);
  bool anyIntersection(const MFloatPoint& raySource, const MFloatVector& rayDirection, const MIntArray* faceIds,
                       const MIntArray* triIds, bool idsSorted, MSpace::Space space, float maxParam,
                       bool testBothDirections, MMeshIsectAccelParams* accelParams, MFloatPoint& hitPoint,
                       float* hitRayParam, int* hitFace, int* hitTriangle, float* hitBary1, float* hitBary2,
                       float tolerance = 1e-6, MStatus* status = NULL);
  bool allIntersections(const MFloatPoint& raySource, const MFloatVector& rayDirection, const MIntArray* faceIds,
                        const MIntArray* triIds, bool idsSorted, MSpace::Space space, float maxParam,
                        bool testBothDirections, MMeshIsectAccelParams* accelParams, bool sortHits,
                        MFloatPointArray& hitPoints, MFloatArray* hitRayParams, MIntArray* hitFaces,
                        MIntArray* hitTriangles, MFloatArray* hitBary1s, MFloatArray* hitBary2s,
                        float tolerance = 1e-6, MStatus* status = NULL);
  // Every point where the ray (forward only) meets the mesh, nearest first.
  bool intersect(const MPoint& raySource, const MVector& rayDirection, MPointArray& points,
                 double tolerance = kMFnMeshPointTolerance, MSpace::Space space = MSpace::kObject,
                 MIntArray* polygonIds = NULL, MStatus* status = NULL) const;
  MStatus getClosestPoint(const MPoint& toThisPoint, MPoint& theClosestPoint, MSpace::Space space = MSpace::kObject,
                          int* closestPolygon = NULL, MMeshIsectAccelParams* accelParams = NULL) const;
  MStatus getClosestPointAndNormal(const MPoint& toThisPoint, MPoint& theClosestPoint, MVector& theNormal,
                                   MSpace::Space space = MSpace::kObject, int* closestPolygon = NULL,
                                   MMeshIsectAccelParams* accelParams = NULL) const;

  static MMeshIsectAccelParams uniformGridParams(int xDiv, int yDiv, int zDiv);
  static MMeshIsectAccelParams autoUniformGridParams();
  static MString globalIntersectionAcceleratorsInfo();
  static void clearGlobalIntersectionAcceleratorInfo();
  // Empty while this mesh keeps no accelerator.
  MString cachedIntersectionAcceleratorInfo(MStatus* status = NULL) const;
  void freeCachedIntersectionAccelerator(MStatus* status = NULL);

  // --- Display --------------------------------------------------------------------------------------------
  // Nothing is drawn, so these only check that the set is attached.
  MStatus updateSurface();
  MStatus syncObject();

  static const char* className() { return "MFnMesh"; }

 private:
  MObject createMesh(int numVertices, int numPolygons, std::vector<float> xyz, const MIntArray& counts,
                     const MIntArray& connects, const MFloatArray* u, const MFloatArray* v,
                     const MObject& parentOrOwner, MStatus* status);

  std::unique_ptr<loom::api::MeshTarget> target_;
};
