/*
 * doIt gathers one mesh's selected vertices, fits them onto a circle in fitCircle, mirrors one
 * half onto the other when the mirror splits them, and then writes the result through redoIt.
 * oldPoints_ holds the world positions read once. newPoints_ starts as a copy of them and only the
 * fitted or mirrored entries are replaced, so both stay index-aligned with vertexIds_. The object
 * state is saved after the fit and before the first write, which lets undoIt put the mesh back. A
 * failure in doIt returns before redoIt, leaving the mesh as it was.
 */
#include "meshtools/circleVertsCmd.h"

#include <cmath>

#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MMatrix.h>
#include <maya/MSelectionList.h>
#include <maya/MSpace.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include "core/mathHelper.h"
#include "core/polyHelper.h"
#include "meshtools/mirrorPlane.h"
#include "meshtools/savedPoints.h"
#include "meshtools/vertexSelection.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Below this the normal is taken to have no direction, or to lie along the radius, and the circle's plane
// would come out of rounding noise.
constexpr double kDegenerate = 1e-6;

}  // namespace

circleVertsCmd::~circleVertsCmd() = default;

void* circleVertsCmd::creator() { return new circleVertsCmd(); }

bool circleVertsCmd::isUndoable() const { return true; }

MStatus circleVertsCmd::doIt(const MArgList& /*args*/) {
  MSelectionList list;
  MStatus status = vertexSelection::getSingleObject(list);
  if (!status) return status;
  mirrorPlane::readWindow(mirrorAxis_, mirrorSpace_);

  vertexSelection::addVertices(list, meshPath_, vertexIds_);
  vertexSelection::addEdgeEnds(list, meshPath_, vertexIds_);
  vertexSelection::addFaceOutlines(list, meshPath_, vertexIds_);
  // A vertex reached both directly and as an edge end or face corner appears once.
  mathHelper::sortUnique(vertexIds_);
  if (vertexIds_.length() == 0 || !meshPath_.isValid()) return MS::kFailure;

  bool halves = false;
  // With halves set, the first n/2 ids are the negative side, so only those are fitted; for 10
  // ids, places 0..4 are fitted and 5..9 mirrored.
  status = mirrorPlane::pointsOfHalves(meshPath_, mirrorAxis_, mirrorSpace_, vertexIds_, oldPoints_, halves);
  if (!status) return status;
  newPoints_ = oldPoints_;
  const unsigned int n = vertexIds_.length();
  status = fitCircle(0, halves ? n / 2 : n);
  if (!status) return status;
  if (halves) mirrorSecondHalf();
  // Taken before redoIt's first write, so it records the mesh as it was.
  oldState_ = savedPoints::take(meshPath_, vertexIds_);
  return redoIt();
}

MStatus circleVertsCmd::fitCircle(unsigned int start, unsigned int count) {
  MVector sum(0.0, 0.0, 0.0);
  // The centroid of the group; for (0,0,0), (2,0,0) and (1,3,0) it is (1,1,0).
  for (unsigned int i = start; i < start + count; ++i) sum += MVector(oldPoints_[i]);
  const MPoint centre(sum / static_cast<double>(count));

  double radius = 0.0;
  MPoint farthest = centre;
  // Only a strictly larger distance replaces the farthest, so among equal distances the first
  // wins.
  for (unsigned int i = start; i < start + count; ++i) {
    const double d = centre.distanceTo(oldPoints_[i]);
    if (d > radius) {
      radius = d;
      farthest = oldPoints_[i];
    }
  }

  MFnMesh meshFn(meshPath_);
  MVector normalSum(0.0, 0.0, 0.0);
  for (unsigned int i = start; i < start + count; ++i) {
    MVector normal;
    // World-space normals, the same space as oldPoints_.
    meshFn.getVertexNormal(vertexIds_[i], normal, MSpace::kWorld);
    normalSum += normal;
  }

  // A circle needs a radius and a plane: the averaged normal must have a direction and must not lie along
  // the radius to the farthest vertex. Without them the frame is undefined and would write NaN.
  if (radius <= kDegenerate * (1.0 + MVector(centre).length())) {
    MGlobal::displayError("ktCircleVertsCmd: the selected vertices coincide, so they span no circle");
    return MS::kFailure;
  }
  // The sum of count unit normals; with 4 vertices it must be longer than 4e-6.
  if (normalSum.length() <= kDegenerate * static_cast<double>(count)) {
    MGlobal::displayError("ktCircleVertsCmd: the selected vertices' normals cancel out, so they span no circle");
    return MS::kFailure;
  }
  const MVector axis = normalSum.normal();
  const MVector side = (farthest - centre).normal();
  // Both are unit vectors, so this length is the sine of the angle between them.
  if ((axis ^ side).length() <= kDegenerate) {
    MGlobal::displayError("ktCircleVertsCmd: the selected vertices' normal lies along the radius, so they span no circle");
    return MS::kFailure;
  }

  // The circle is laid out in the frame's xy plane (see the rotation about z below) and carried
  // back to world space by the inverse.
  const MMatrix frame = mathHelper::frameMatrix(centre, axis, side);
  const MMatrix toWorld = frame.inverse();
  MIntArray groupIds;
  MPointArray groupPoints;
  for (unsigned int i = start; i < start + count; ++i) {
    groupIds.append(vertexIds_[i]);
    groupPoints.append(oldPoints_[i]);
  }
  // order[place] is a position within the group, not a vertex id, hence the start offset when
  // writing.
  const MIntArray order = polyHelper::orderByAngle(groupIds, groupPoints, farthest, centre, frame);
  for (unsigned int place = 0; place < order.length(); ++place) {
    // Evenly from the farthest vertex, turning from the frame's +y towards its +x.
    const double angle = 2.0 * kPi * place / static_cast<double>(count);
    const MVector onCircle = MVector(0.0, 1.0, 0.0).rotateBy(MVector::kZaxis, -angle) * radius;
    newPoints_[start + static_cast<unsigned int>(order[place])] = MPoint(onCircle) * toWorld;
  }
  return MS::kSuccess;
}

// Matching uses the old positions; the result is the reflection of the matched vertex's new
// position.
void circleVertsCmd::mirrorSecondHalf() {
  const mirrorPlane plane(meshPath_, mirrorAxis_, mirrorSpace_);
  const unsigned int half = vertexIds_.length() / 2;
  for (unsigned int k = half; k < vertexIds_.length(); ++k) {
    const MPoint reflected = plane.reflect(oldPoints_[k]);
    unsigned int match = 0;
    // A second-half vertex with no first-half match nearer than 50000 takes place 0.
    double best = 50000.0;
    for (unsigned int j = 0; j < half; ++j) {
      const double d = reflected.distanceTo(oldPoints_[j]);
      if (d < best) {
        best = d;
        match = j;
      }
    }
    newPoints_[k] = plane.reflect(newPoints_[match]);
  }
}

// Writes only the listed vertices, so redo after undo needs no refit.
MStatus circleVertsCmd::redoIt() { return savedPoints::write(meshPath_, vertexIds_, newPoints_); }

// oldState_ alongside the points lets the mesh be restored exactly.
MStatus circleVertsCmd::undoIt() { return savedPoints::putBack(meshPath_, vertexIds_, oldPoints_, oldState_); }
