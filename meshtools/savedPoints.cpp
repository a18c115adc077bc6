#include "meshtools/savedPoints.h"

#include <cmath>

#include <maya/MDGModifier.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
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

// The shape's tweak array, and whether the shape has history (its inMesh fed by a connection).
MPlug tweakPlug(const MDagPath& mesh, bool& history) {
  MDagPath shape = mesh;
  history = false;
  if (!shape.extendToShape()) return MPlug();
  MFnDependencyNode node(shape.node());
  history = node.findPlug("inMesh", true).isDestination();
  return node.findPlug("pnts", true);
}

// Gives vertices `ids` back the tweaks they had: the same offsets, and no entry where there was none.
MStatus restoreTweaks(const MDagPath& mesh, const MIntArray& ids, const savedPoints::objectState& taken) {
  bool history = false;
  MPlug pnts = tweakPlug(mesh, history);
  if (pnts.isNull() || !history) return MS::kFailure;
  // As for points: a mesh that lost vertices since is left alone rather than given tweaks past its end.
  const int count = MFnMesh(mesh).numVertices();
  for (unsigned int i = 0; i < ids.length(); ++i)
    if (ids[i] < 0 || ids[i] >= count) return MS::kFailure;
  MDGModifier removals;
  for (unsigned int i = 0; i < ids.length(); ++i) {
    MPlug element = pnts.elementByLogicalIndex(static_cast<unsigned int>(ids[i]));
    if (!taken.hadTweak[i]) {
      removals.removeMultiInstance(element, false);
      continue;
    }
    const MPoint& offset = taken.tweaks[i];
    for (unsigned int k = 0; k < 3; ++k) {
      const MStatus status = element.child(k).setDouble(offset[k]);
      if (!status) return status;
    }
  }
  return removals.doIt();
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
  MPlug pnts = tweakPlug(mesh, taken.history);
  if (!taken.history || taken.points.length() != ids.length()) return taken;
  MIntArray existing;
  pnts.getExistingArrayAttributeIndices(existing);
  std::vector<bool> tweaked(all.length(), false);
  for (unsigned int i = 0; i < existing.length(); ++i)
    if (existing[i] >= 0 && static_cast<unsigned int>(existing[i]) < all.length()) tweaked[static_cast<unsigned int>(existing[i])] = true;
  for (unsigned int i = 0; i < ids.length(); ++i) {
    const bool had = tweaked[static_cast<unsigned int>(ids[i])];
    taken.hadTweak.push_back(had);
    MPoint offset(0.0, 0.0, 0.0);
    if (had) {
      MPlug element = pnts.elementByLogicalIndex(static_cast<unsigned int>(ids[i]));
      for (unsigned int k = 0; k < 3; ++k) offset[k] = element.child(k).asDouble();
    }
    taken.tweaks.append(offset);
  }
  return taken;
}

MStatus savedPoints::putBack(const MDagPath& mesh, const MIntArray& ids, const MPointArray& worldPoints,
                             const objectState& taken) {
  if (!mesh.isValid()) return MS::kFailure;
  if (taken.points.length() == ids.length() && mesh.inclusiveMatrix() == taken.matrix) {
    if (taken.history && taken.hadTweak.size() == ids.length()) return restoreTweaks(mesh, ids, taken);
    return writeObject(mesh, ids, taken.points);
  }
  return write(mesh, ids, worldPoints);
}
