#pragma once
// MItMeshVertex: walks the vertices of a mesh, all of them or those of a vertex component (an empty
// component visits none). Built on a transform's path it walks the transform's mesh shape. Connected
// edges, faces and vertices come in rotational order around the vertex, following the winding of its
// faces; face i lies between edges i and i + 1, and a border vertex starts at its border edge.

#include <memory>

#include <maya/MColor.h>
#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MVector.h>
#include <maya/MVectorArray.h>

typedef float float2[2];

namespace loom::api {
class MeshIteration;
}

class MItMeshVertex {
 public:
  explicit MItMeshVertex(MObject& polyObject, MStatus* status = NULL);
  explicit MItMeshVertex(const MDagPath& polyObject, MObject& component = MObject::kNullObj,
                         MStatus* status = NULL);
  ~MItMeshVertex();
  MItMeshVertex(const MItMeshVertex&) = delete;
  MItMeshVertex& operator=(const MItMeshVertex&) = delete;

  MStatus reset();
  MStatus reset(MObject& polyObject);
  MStatus reset(const MDagPath& polyObject, MObject& component = MObject::kNullObj);
  MStatus next();
  bool isDone(MStatus* status = NULL);
  int count(MStatus* status = NULL);
  int index(MStatus* status = NULL);
  // Jumps to vertex `index` of the mesh (in or out of the component); prevIndex gets the one before.
  MStatus setIndex(int index, int& prevIndex);
  // A vertex component holding the current vertex.
  MObject currentItem(MStatus* status = NULL);

  MPoint position(MSpace::Space space = MSpace::kObject, MStatus* status = NULL);
  MStatus setPosition(const MPoint& point, MSpace::Space space = MSpace::kObject);
  MStatus translateBy(const MVector& vector, MSpace::Space space = MSpace::kObject);
  // The vertex normal: the mean of its face normals (its locked normal when it has one).
  MStatus getNormal(MVector& vector, MSpace::Space space = MSpace::kObject);
  // The shading normal of each face-vertex at this vertex, in the order of getConnectedFaces.
  MStatus getNormals(MVectorArray& vectorArray, MSpace::Space space = MSpace::kObject);

  MStatus getConnectedEdges(MIntArray& edgeList);
  MStatus getConnectedFaces(MIntArray& faceList);
  MStatus getConnectedVertices(MIntArray& vertexList);
  MStatus numConnectedEdges(int& edgeCount) const;
  MStatus numConnectedFaces(int& faceCount) const;
  bool connectedToEdge(int index, MStatus* status = NULL);
  bool connectedToFace(int index, MStatus* status = NULL);
  MStatus getOppositeVertex(int& vertexId, int edgeId);
  bool onBoundary(MStatus* status = NULL);

  // UVs of the vertex: one per face-vertex that is mapped, in the order of getConnectedFaces.
  bool hasUVs(MStatus* status = NULL) const;
  bool hasUVs(const MString& uvSet, MStatus* status = NULL) const;
  MStatus numUVs(int& count, const MString* uvSet = NULL);
  MStatus getUV(float2& uvPoint, const MString* uvSet = NULL);
  MStatus getUVs(MFloatArray& uArray, MFloatArray& vArray, MIntArray& faceIds, const MString* uvSet = NULL);
  MStatus getUVIndices(MIntArray& uvIndices, const MString* uvSet = NULL);

  MStatus updateSurface();
  MStatus geomChanged();

 private:
  std::unique_ptr<loom::api::MeshIteration> it_;
};
