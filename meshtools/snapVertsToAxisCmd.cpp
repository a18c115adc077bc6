/*
 * Flattens the selected vertices onto the world plane where the chosen axis is zero, as an
 * undoable command. doIt takes the single selected object's vertex ids and their stored positions,
 * checks toolSettings.mirrorAxis, and keeps the object-space state before the first write. redoIt
 * reads the mesh's current world points and writes only the snapped vertices. undoIt gives back
 * exactly what was kept, falling back on oldPoints_ when the object's world matrix has changed
 * since.
 */
#include "meshtools/snapVertsToAxisCmd.h"

#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MSpace.h>
#include <maya/MString.h>

#include "core/toolSettings.h"
#include "meshtools/savedPoints.h"
#include "meshtools/vertexSelection.h"

snapVertsToAxisCmd::~snapVertsToAxisCmd() = default;

void* snapVertsToAxisCmd::creator() { return new snapVertsToAxisCmd(); }

bool snapVertsToAxisCmd::isUndoable() const { return true; }

MStatus snapVertsToAxisCmd::doIt(const MArgList& /*args*/) {
  MSelectionList list;
  MStatus status = vertexSelection::getSingleObject(list);
  if (!status) return status;
  vertexSelection::addVertices(list, meshPath_, vertexIds_, oldPoints_);
  // The axis is checked before anything is taken or written, so a bad setting leaves the mesh
  // untouched.
  const int axis = toolSettings.mirrorAxis;
  if (axis < 0 || axis > 2) {
    MGlobal::displayError(MString("ktSnapVertsToAxis: the mirror axis setting ") + axis + " is not 0 (x), 1 (y) or 2 (z)");
    return MS::kFailure;
  }
  axis_ = axis;
  // Has to run before redoIt, because the write would overwrite the positions and tweaks that undo
  // needs.
  oldState_ = savedPoints::take(meshPath_, vertexIds_);
  return redoIt();
}

MStatus snapVertsToAxisCmd::redoIt() {
  // No vertex was selected (faces, edges or the whole object): nothing to snap, and nothing said.
  if (!meshPath_.isValid()) return MS::kFailure;
  MStatus status;
  MFnMesh meshFn(meshPath_, &status);
  if (!status) return status;
  MPointArray points;
  meshFn.getPoints(points, MSpace::kWorld);
  // Only the snapped vertices are written: the others keep their values exactly.
  MPointArray snapped;
  for (unsigned int i = 0; i < vertexIds_.length(); ++i) {
    const unsigned int id = static_cast<unsigned int>(vertexIds_[i]);
    if (id >= points.length()) return MS::kFailure;
    MPoint p = points[id];
    // With axis 0, a world point (2, 3, 4) becomes (0, 3, 4).
    p[static_cast<unsigned int>(axis_)] = 0.0;
    snapped.append(p);
  }
  return savedPoints::write(meshPath_, vertexIds_, snapped);
}

MStatus snapVertsToAxisCmd::undoIt() { return savedPoints::putBack(meshPath_, vertexIds_, oldPoints_, oldState_); }
