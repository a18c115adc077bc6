#include "meshtools/savedPoints.h"

#include <cmath>

#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MSpace.h>
#include <maya/MString.h>

namespace {

bool isFinite(const MPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Sets vertex ids[i] to points[i] in object space, the others left as they are.
MStatus writeObject(const MDagPath& mesh, const MIntArray& ids, const MPointArray& points) {
  MStatus status;
  MFnMesh meshFn(mesh, &status);
  if (!status) return status;
  MPointArray all;
  status = meshFn.getPoints(all, MSpace::kObject);
  if (!status) return status;
  // The mesh may have lost vertices since the ids were taken (topology edits outside the undo queue);
  // writing past its end would corrupt it, so nothing is written then.
  for (unsigned int i = 0; i < ids.length(); ++i) {
    if (ids[i] < 0 || static_cast<unsigned int>(ids[i]) >= all.length()) return MS::kFailure;
    all[static_cast<unsigned int>(ids[i])] = points[i];
  }
  return meshFn.setPoints(all, MSpace::kObject);
}

}  // namespace

MStatus savedPoints::write(const MDagPath& mesh, const MIntArray& ids, const MPointArray& points) {
  if (!mesh.isValid() || ids.length() != points.length()) return MS::kFailure;
  // A transform scaled to nothing on an axis has no inverse, and its world normals no direction: a fit
  // through it can come out non-finite, which must never reach the mesh.
  const MMatrix toObject = mesh.inclusiveMatrixInverse();
  MPointArray local(points.length());
  for (unsigned int i = 0; i < points.length(); ++i) {
    local[i] = points[i] * toObject;
    if (!isFinite(points[i]) || !isFinite(local[i])) {
      MGlobal::displayError(MString("The new position of vertex ") + ids[i] + " is not a number; the mesh is left as it was");
      return MS::kFailure;
    }
  }
  return writeObject(mesh, ids, local);
}

savedPoints::objectState savedPoints::take(const MDagPath& mesh, const MIntArray& ids) {
  objectState taken;
  if (!mesh.isValid()) return taken;
  taken.matrix = mesh.inclusiveMatrix();
  MPointArray all;
  if (!MFnMesh(mesh).getPoints(all, MSpace::kObject)) return taken;
  for (unsigned int i = 0; i < ids.length(); ++i)
    if (ids[i] >= 0 && static_cast<unsigned int>(ids[i]) < all.length()) taken.points.append(all[static_cast<unsigned int>(ids[i])]);
  return taken;
}

MStatus savedPoints::putBack(const MDagPath& mesh, const MIntArray& ids, const MPointArray& worldPoints,
                             const objectState& taken) {
  if (!mesh.isValid()) return MS::kFailure;
  if (taken.points.length() == ids.length() && mesh.inclusiveMatrix() == taken.matrix)
    return writeObject(mesh, ids, taken.points);
  return write(mesh, ids, worldPoints);
}
