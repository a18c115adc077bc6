/*
 * Holds one gesture's undo record: the context fills its before and after sides through the
 * setters and finalize hands it to the host's undo queue. From then on, undo restores the before
 * side and redo the after side. The mode decides whether that side is the active selection or the
 * stored mesh's points.
 */
#include "meshtools/modelingContextToolCmd.h"

#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>

// finalize sends this string as the command's only argument.
modelingContextToolCmd::modelingContextToolCmd() { setCommandString("modeling_contextCmd"); }

modelingContextToolCmd::~modelingContextToolCmd() = default;

void* modelingContextToolCmd::creator() { return new modelingContextToolCmd(); }

// The first run applies the after side, just as a redo does.
MStatus modelingContextToolCmd::doIt(const MArgList& /*args*/) { return redoIt(); }

MStatus modelingContextToolCmd::redoIt() { return restore(selectionAfter, pointsAfter); }

MStatus modelingContextToolCmd::undoIt() { return restore(selectionBefore, pointsBefore); }

bool modelingContextToolCmd::isUndoable() const { return true; }

MStatus modelingContextToolCmd::finalize() {
  MArgList command;
  command.addArg(commandString());
  return doFinalize(command);
}

MStatus modelingContextToolCmd::setSelectionBefore(const MSelectionList& list) {
  selectionBefore = list;
  return MS::kSuccess;
}

MStatus modelingContextToolCmd::setSelectionAfter(const MSelectionList& list) {
  selectionAfter = list;
  return MS::kSuccess;
}

MStatus modelingContextToolCmd::setPointsBefore(const MPointArray& points) {
  pointsBefore = points;
  return MS::kSuccess;
}

MStatus modelingContextToolCmd::setPointsAfter(const MPointArray& points) {
  pointsAfter = points;
  return MS::kSuccess;
}

void modelingContextToolCmd::setMeshPath(const MDagPath& path) {
  if (path.isValid()) meshPath = path;
}

// In points mode, a path that was never set or is no longer valid makes the attachment fail, and
// its status comes back with nothing written. The points go in object space, so the array must
// hold the mesh's own coordinates.
MStatus modelingContextToolCmd::restore(const MSelectionList& selection, MPointArray& points) {
  if (mode == kRestoreSelection) {
    MGlobal::setActiveSelectionList(selection, MGlobal::kReplaceList);
    return MS::kSuccess;
  }
  // Fails with the attachment's status once the mesh is gone.
  MStatus status;
  MFnMesh mesh(meshPath, &status);
  if (status) mesh.setPoints(points, MSpace::kObject);
  return status;
}
