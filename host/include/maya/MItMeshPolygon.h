#pragma once
// MItMeshPolygon: walks the polygons of a mesh, all of them or those of a polygon component (an empty
// component visits none). Vertices and edges come in corner order: edge k joins corners k and k + 1.
// Triangles are the host's triangulation: a fan from corner 0 for a convex polygon (a quad gives two).

#include <memory>

#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MVector.h>
#include <maya/MVectorArray.h>

typedef float float2[2];

namespace loom::api {
class MeshIteration;
}

class MItMeshPolygon {
 public:
  explicit MItMeshPolygon(MObject& polyObject, MStatus* status = NULL);
  explicit MItMeshPolygon(const MDagPath& polyObject, MObject& component = MObject::kNullObj,
                          MStatus* status = NULL);
  ~MItMeshPolygon();
  MItMeshPolygon(const MItMeshPolygon&) = delete;
  MItMeshPolygon& operator=(const MItMeshPolygon&) = delete;

  MStatus reset();
  MStatus reset(MObject& polyObject);
  MStatus reset(const MDagPath& polyObject, MObject& component = MObject::kNullObj);
  MStatus next();
  bool isDone(MStatus* status = NULL);
  unsigned int count(MStatus* status = NULL);
  unsigned int index(MStatus* status = NULL);
  MStatus setIndex(int index, int& prevIndex);
  MObject currentItem(MStatus* status = NULL);

  unsigned int polygonVertexCount(MStatus* status = NULL);
  // The vertex id at corner `index`.
  int vertexIndex(int index, MStatus* status = NULL);
  MStatus getVertices(MIntArray& vertices);
  MStatus getEdges(MIntArray& edges);
  // Polygons sharing an edge with this one, in edge order, each once.
  MStatus getConnectedFaces(MIntArray& faces);
  // Edges that touch the polygon's corners without being its own.
  MStatus getConnectedEdges(MIntArray& edges);
  // Vertices joined to the polygon's corners by an edge, not its own corners.
  MStatus getConnectedVertices(MIntArray& vertices);
  bool isConnectedToFace(int index, MStatus* status = NULL);
  bool onBoundary(MStatus* status = NULL);
  // The host's polygons have no holes.
  bool isHoled(MStatus* status = NULL);
  bool hasValidTriangulation(MStatus* status = NULL);

  MPoint center(MSpace::Space space = MSpace::kObject, MStatus* status = NULL);
  MPoint point(int index, MSpace::Space space = MSpace::kObject, MStatus* status = NULL);
  MStatus getPoints(MPointArray& pointArray, MSpace::Space space = MSpace::kObject);
  MStatus setPoint(const MPoint& point, unsigned int index, MSpace::Space space = MSpace::kObject);
  MStatus getNormal(MVector& normal, MSpace::Space space = MSpace::kObject);
  // The shading normal at each corner.
  MStatus getNormals(MVectorArray& vectorArray, MSpace::Space space = MSpace::kObject);
  MStatus numTriangles(int& triangleCount);
  MStatus getTriangle(int localTriIndex, MPointArray& points, MIntArray& vertexList,
                      MSpace::Space space = MSpace::kObject);
  MStatus getTriangles(MPointArray& points, MIntArray& vertexList, MSpace::Space space = MSpace::kObject);
  MStatus getArea(double& area, MSpace::Space space = MSpace::kObject);

  // UVs (a null or empty set name means the current set).
  bool hasUVs(MStatus* status = NULL) const;
  bool hasUVs(const MString& uvSet, MStatus* status = NULL) const;
  MStatus getUVIndex(int vertex, int& index, const MString* uvSet = NULL);
  MStatus getUVIndex(int vertex, int& index, float& u, float& v, const MString* uvSet = NULL);
  MStatus getUV(int vertex, float2& uvPoint, const MString* uvSet = NULL);
  MStatus getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet = NULL);

  MStatus updateSurface();
  MStatus geomChanged();

 private:
  std::unique_ptr<loom::api::MeshIteration> it_;
};
