/*
 * Moves selected vertices of one mesh onto a target vertex, or with -mirror onto one target per
 * side of a mirror plane, as an undoable command. doIt parses the flags, takes the single selected
 * object's vertices with their world points, checks the target ids and axis against the mesh, and
 * saves a savedPoints state before calling redoIt. redoIt rereads the mesh's points, groups the
 * vertices by side relative to the target, copies the targets' positions and writes only the moved
 * vertices; undoIt restores all selected vertices from oldPoints_.
 */
#include "meshtools/mergeVertsCmd.h"

#include <maya/MArgDatabase.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MSpace.h>
#include <maya/MString.h>

#include "core/toolSettings.h"
#include "meshtools/mirrorPlane.h"
#include "meshtools/savedPoints.h"
#include "meshtools/vertexSelection.h"

namespace {

// Short flag names; newSyntax pairs each with its long name.
const char* const kMirrorFlag = "mr";
const char* const kTargetFlag = "id";
const char* const kMirrorTargetFlag = "mId";
const char* const kAxisFlag = "ax";

}  // namespace

mergeVertsCmd::~mergeVertsCmd() = default;

void* mergeVertsCmd::creator() { return new mergeVertsCmd(); }

// Each flag takes one argument: a boolean for mirror, integers for the two ids and the axis.
MSyntax mergeVertsCmd::newSyntax() {
  MSyntax syntax;
  syntax.addFlag(kMirrorFlag, "mirror", MSyntax::kBoolean);
  syntax.addFlag(kTargetFlag, "componentId", MSyntax::kLong);
  syntax.addFlag(kMirrorTargetFlag, "mirrorId", MSyntax::kLong);
  syntax.addFlag(kAxisFlag, "axis", MSyntax::kLong);
  return syntax;
}

bool mergeVertsCmd::isUndoable() const { return true; }

// A flag left out keeps its member default, so a missing -id stays -1 and is refused later by
// checkTargets rather than here.
MStatus mergeVertsCmd::parseArgs(const MArgList& args) {
  MStatus status;
  const MArgDatabase db(syntax(), args, &status);
  if (!status) return status;
  if (db.isFlagSet(kMirrorFlag)) {
    status = db.getFlagArgument(kMirrorFlag, 0, mirror_);
    if (!status) {
      status.perror("could not parse message mirrorBool");
      return status;
    }
  }
  if (db.isFlagSet(kTargetFlag)) {
    status = db.getFlagArgument(kTargetFlag, 0, targetId_);
    if (!status) {
      status.perror("could not parse message componentIDFlag");
      return status;
    }
  }
  if (db.isFlagSet(kMirrorTargetFlag)) {
    status = db.getFlagArgument(kMirrorTargetFlag, 0, mirrorTargetId_);
    if (!status) {
      status.perror("could not parse message mirrorIDFlag");
      return status;
    }
  }
  if (db.isFlagSet(kAxisFlag)) {
    status = db.getFlagArgument(kAxisFlag, 0, axis_);
    if (!status) {
      status.perror("could not parse message axisFlag");
      return status;
    }
  }
  return MS::kSuccess;
}

MStatus mergeVertsCmd::checkTargets() const {
  // The axis is checked even without -mirror, so an out-of-range -ax refuses a plain merge too.
  if (axis_ < 0 || axis_ > 2) {
    displayError(MString("mergeVert command failed: axis ") + axis_ + " is not 0 (x), 1 (y) or 2 (z)");
    return MS::kInvalidParameter;
  }
  const int vertexCount = MFnMesh(meshPath_).numVertices();
  // -1 is the default left by an absent flag, so it gets its own message; any other out-of-range
  // id names the mesh.
  const auto checkId = [&](int id, const char* flag) {
    if (id >= 0 && id < vertexCount) return true;
    if (id == -1)
      displayError(MString("mergeVert command failed: no target vertex given (-") + flag + ")");
    else
      displayError(MString("mergeVert command failed: target vertex ") + id + " (-" + flag + ") is not a vertex of " +
                   meshPath_.partialPathName());
    return false;
  };
  if (!checkId(targetId_, kTargetFlag)) return MS::kInvalidParameter;
  // The mirror target is only required with -mirror.
  if (mirror_ && !checkId(mirrorTargetId_, kMirrorTargetFlag)) return MS::kInvalidParameter;
  return MS::kSuccess;
}

MStatus mergeVertsCmd::doIt(const MArgList& args) {
  MStatus status = parseArgs(args);
  if (!status) return status;

  MSelectionList list;
  MGlobal::getActiveSelectionList(list);
  if (list.length() == 0) {
    displayError("mergeVert command failed: nothing is selected");
    return MS::kFailure;
  }
  // More than one entry in the active selection list is refused before any vertex is gathered.
  if (list.length() > 1) {
    displayError("mergeVert command does not work with multiple objects selected.");
    return MS::kFailure;
  }
  // Fills meshPath_, vertexIds_ and oldPoints_; undoIt relies on these three staying paired.
  vertexSelection::addVertices(list, meshPath_, vertexIds_, oldPoints_);

  // The least selection is two vertices, or three with -mirror.
  const bool enough = mirror_ ? vertexIds_.length() > 2 : vertexIds_.length() > 1;
  if (!enough) {
    displayError("mergeVert command failed: Selected Verts cannot be merged");
    return MS::kFailure;
  }
  status = checkTargets();
  if (!status) return status;
  // Saved only after every check passed, so a refused command leaves no state behind.
  oldState_ = savedPoints::take(meshPath_, vertexIds_);
  return redoIt();
}

MStatus mergeVertsCmd::redoIt() {
  // Redo also runs after an undo, so it rechecks the path and both ids against the mesh's current
  // vertex count instead of trusting doIt's checks.
  if (!meshPath_.isValid()) return MS::kFailure;
  MStatus status;
  MFnMesh meshFn(meshPath_, &status);
  if (!status) return status;
  MPointArray points;
  meshFn.getPoints(points, MSpace::kWorld);
  const int count = static_cast<int>(points.length());
  if (targetId_ < 0 || targetId_ >= count) return MS::kFailure;
  if (mirror_ && (mirrorTargetId_ < 0 || mirrorTargetId_ >= count)) return MS::kFailure;

  MIntArray first;
  MIntArray second;
  if (!mirror_) {
    first = vertexIds_;
  } else {
    const mirrorPlane plane(meshPath_, axis_, toolSettings.mirrorSpace);
    // The target's side decides which group is first; a coordinate of exactly 0 counts as
    // non-negative. Example: axis 0, target at x = 2: a vertex at x = 0 joins first, one at x = -1
    // joins second.
    const bool targetNonNegative = !plane.onNegativeSide(points[static_cast<unsigned int>(targetId_)]);
    for (unsigned int i = 0; i < vertexIds_.length(); ++i) {
      const bool nonNegative = !plane.onNegativeSide(points[static_cast<unsigned int>(vertexIds_[i])]);
      (nonNegative == targetNonNegative ? first : second).append(vertexIds_[i]);
    }
  }
  // The second side reads its target after the first side has moved, as the gesture expects when a
  // target lies among the other side's vertices.
  for (unsigned int i = 0; i < first.length(); ++i)
    points[static_cast<unsigned int>(first[i])] = points[static_cast<unsigned int>(targetId_)];
  // If the mirror target is itself among first, it has already taken the target's position, so
  // second lands there too.
  for (unsigned int i = 0; i < second.length(); ++i)
    points[static_cast<unsigned int>(second[i])] = points[static_cast<unsigned int>(mirrorTargetId_)];
  // Only the merged vertices are written: the others keep their values exactly.
  MIntArray moved = first;
  // movedTo runs parallel to moved, one world point per id.
  MPointArray movedTo;
  for (unsigned int i = 0; i < second.length(); ++i) moved.append(second[i]);
  for (unsigned int i = 0; i < moved.length(); ++i) movedTo.append(points[static_cast<unsigned int>(moved[i])]);
  // Only the moved ids are written: the target itself and any vertex outside the selection keep
  // their exact values.
  return savedPoints::write(meshPath_, moved, movedTo);
}

// Restores every selected vertex, target included, from the points gathered in doIt.
MStatus mergeVertsCmd::undoIt() { return savedPoints::putBack(meshPath_, vertexIds_, oldPoints_, oldState_); }
