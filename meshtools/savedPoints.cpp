#include "meshtools/savedPoints.h"

#include <cmath>

#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MSpace.h>
#include <maya/MString.h>

MStatus savedPoints::write(const MDagPath& mesh, const MIntArray& ids, const MPointArray& points) {
  if (!mesh.isValid() || ids.length() != points.length()) return MS::kFailure;
  // A transform scaled to nothing on an axis has no inverse, and its world normals no direction: a fit
  // through it can come out non-finite, which must never reach the mesh.
  for (unsigned int i = 0; i < points.length(); ++i) {
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z)) {
      MGlobal::displayError(MString("The new position of vertex ") + ids[i] + " is not a number; the mesh is left as it was");
      return MS::kFailure;
    }
  }
  MStatus status;
  MFnMesh meshFn(mesh, &status);
  if (!status) return status;
  MPointArray all;
  status = meshFn.getPoints(all, MSpace::kWorld);
  if (!status) return status;
  // The mesh may have lost vertices since the ids were taken (topology edits outside the undo queue);
  // writing past its end would corrupt it, so nothing is written then.
  for (unsigned int i = 0; i < ids.length(); ++i) {
    if (ids[i] < 0 || static_cast<unsigned int>(ids[i]) >= all.length()) return MS::kFailure;
    all[static_cast<unsigned int>(ids[i])] = points[i];
  }
  return meshFn.setPoints(all, MSpace::kWorld);
}
