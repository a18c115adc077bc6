#pragma once
// MItMeshFaceVertex: walks polygon corners (face-vertices): every corner of the mesh, polygon by polygon
// in corner order, or the corners of the polygons of a polygon component.

#include <memory>

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MVector.h>

typedef float float2[2];

namespace loom::api {
class MeshIteration;
}

class MItMeshFaceVertex {
 public:
  explicit MItMeshFaceVertex(MObject& polyObject, MStatus* status = NULL);
  explicit MItMeshFaceVertex(const MDagPath& polyObject, MObject& component = MObject::kNullObj,
                             MStatus* status = NULL);
  ~MItMeshFaceVertex();
  MItMeshFaceVertex(const MItMeshFaceVertex&) = delete;
  MItMeshFaceVertex& operator=(const MItMeshFaceVertex&) = delete;

  MStatus reset();
  MStatus reset(MObject& polyObject);
  MStatus reset(const MDagPath& polyObject, MObject& component = MObject::kNullObj);
  MStatus next();
  bool isDone(MStatus* status = NULL);
  // Moves to corner faceVertexIndex of polygon faceId.
  MStatus setIndex(int faceId, int faceVertexIndex, int& prevFaceId, int& prevFaceVertexIndex);

  int vertId(MStatus* status = NULL);
  int faceId(MStatus* status = NULL);
  // The corner's number within its polygon.
  int faceVertId(MStatus* status = NULL);
  // The corner's flat index, as in MFnMesh::getVertices' vertex list.
  int faceVertex(MStatus* status = NULL);

  MPoint position(MSpace::Space space = MSpace::kObject, MStatus* status = NULL);
  // The corner's shading normal.
  MStatus getNormal(MVector& normal, MSpace::Space space = MSpace::kObject);
  bool hasUVs(MStatus* status = NULL);
  bool hasUVs(const MString& uvSet, MStatus* status = NULL);
  MStatus getUVIndex(int& index, const MString* uvSet = NULL);
  MStatus getUV(float2& uvPoint, const MString* uvSet = NULL);

  MStatus updateSurface();

 private:
  std::unique_ptr<loom::api::MeshIteration> it_;
};
