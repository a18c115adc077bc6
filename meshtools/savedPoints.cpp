#include "meshtools/savedPoints.h"

#include <maya/MFnMesh.h>
#include <maya/MSpace.h>

MStatus savedPoints::write(const MDagPath& mesh, const MIntArray& ids, const MPointArray& points) {
  if (!mesh.isValid() || ids.length() != points.length()) return MS::kFailure;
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
