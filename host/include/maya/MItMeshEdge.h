#pragma once
// MItMeshEdge: walks the edges of a mesh, all of them or those of an edge component (an empty component
// visits none). An edge's ends 0 and 1 follow the winding of the polygon it first appears in; its faces
// come in ascending id.

#include <memory>

#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>

namespace loom::api {
class MeshIteration;
}

class MItMeshEdge {
 public:
  explicit MItMeshEdge(MObject& polyObject, MStatus* status = NULL);
  explicit MItMeshEdge(const MDagPath& polyObject, MObject& component = MObject::kNullObj,
                       MStatus* status = NULL);
  ~MItMeshEdge();
  MItMeshEdge(const MItMeshEdge&) = delete;
  MItMeshEdge& operator=(const MItMeshEdge&) = delete;

  MStatus reset();
  MStatus reset(MObject& polyObject);
  MStatus reset(const MDagPath& polyObject, MObject& component = MObject::kNullObj);
  MStatus next();
  bool isDone(MStatus* status = NULL);
  int count(MStatus* status = NULL);
  int index(MStatus* status = NULL);
  // The vertex id of end 0 or 1.
  int index(int vertex, MStatus* status = NULL);
  MStatus setIndex(int index, int& prevIndex);
  MObject currentItem(MStatus* status = NULL);

  MPoint point(int index, MSpace::Space space = MSpace::kObject, MStatus* status = NULL);
  MStatus setPoint(const MPoint& point, unsigned int index, MSpace::Space space = MSpace::kObject);
  MPoint center(MSpace::Space space = MSpace::kObject, MStatus* status = NULL);
  MStatus getLength(double& length, MSpace::Space space = MSpace::kObject);

  // The faces on the edge, ascending; returns their number.
  int getConnectedFaces(MIntArray& faceList, MStatus* status = NULL);
  // The other edges at either end: end 0's in rotational order, then end 1's; returns their number.
  int getConnectedEdges(MIntArray& edgeList, MStatus* status = NULL);
  MStatus numConnectedFaces(int& faceCount) const;
  MStatus numConnectedEdges(int& edgeCount) const;
  bool connectedToFace(int index, MStatus* status = NULL);
  bool connectedToEdge(int index, MStatus* status = NULL);
  bool onBoundary(MStatus* status = NULL);
  // Soft (smooth) or hard.
  bool isSmooth(MStatus* status = NULL) const;
  MStatus setSmoothing(bool smooth = true);

  MStatus updateSurface();
  MStatus geomChanged();

 private:
  std::unique_ptr<loom::api::MeshIteration> it_;
};
