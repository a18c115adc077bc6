/*
 * Flattens the vertices of the selected faces of one mesh onto a fitted plane, as an undoable
 * command. doIt sorts each face's world normal by the side of the mirror plane its centre lies on,
 * gathers the faces' corners, and lets mirrorPlane::pointsOfHalves decide whether the vertices
 * split evenly into two groups; fitPlane then projects each group onto the plane through its
 * centroid along its averaged normal. Old points and a savedPoints state are taken before redoIt
 * writes newPoints_, and undoIt puts the old ones back.
 */
#include "meshtools/makePlanarCmd.h"

#include <maya/MFn.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItSelectionList.h>
#include <maya/MSelectionList.h>
#include <maya/MSpace.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include "core/mathHelper.h"
#include "meshtools/mirrorPlane.h"
#include "meshtools/savedPoints.h"
#include "meshtools/vertexSelection.h"

namespace {

// Below this the averaged normal has no direction (no normals, or normals that cancel out).
constexpr double kDegenerate = 1e-6;

}  // namespace

makePlanarCmd::~makePlanarCmd() = default;

void* makePlanarCmd::creator() { return new makePlanarCmd(); }

bool makePlanarCmd::isUndoable() const { return true; }

MStatus makePlanarCmd::doIt(const MArgList& /*args*/) {
  MSelectionList list;
  MStatus status = vertexSelection::getSingleObject(list);
  if (!status) return status;
  // When the modelling window does not exist, this leaves the member defaults (axis 3, no mirror;
  // world space), so no side split happens.
  mirrorPlane::readWindow(mirrorAxis_, mirrorSpace_);
  const bool mirrored = mirrorAxis_ >= 0 && mirrorAxis_ <= 2;

  for (MItSelectionList it(list, MFn::kMeshPolygonComponent); !it.isDone(); it.next()) {
    MObject component;
    it.getDagPath(meshPath_, component);
    // Without a mirror the plane is built on axis 0 only so that it exists; its side test is never
    // asked, because nonNegative is false whenever mirrored is.
    const mirrorPlane plane(meshPath_, mirrored ? mirrorAxis_ : 0, mirrorSpace_);
    for (MItMeshPolygon face(meshPath_, component); !face.isDone(); face.next()) {
      MVector normal;
      face.getNormal(normal, MSpace::kWorld);
      // Without a mirror every normal lands in negativeNormals_, and the single-plane branch joins
      // both arrays anyway.
      const bool nonNegative = mirrored && !plane.onNegativeSide(face.center(MSpace::kWorld));
      (nonNegative ? nonNegativeNormals_ : negativeNormals_).append(normal);
      MIntArray corners;
      face.getVertices(corners);
      // Corners shared by neighbouring faces are appended once per face; sortUnique collapses them
      // and sorts ascending, which splitIntoHalves needs.
      for (unsigned int i = 0; i < corners.length(); ++i) vertexIds_.append(corners[i]);
    }
  }
  mathHelper::sortUnique(vertexIds_);
  // meshPath_ stays invalid when the selection held no polygon component.
  if (vertexIds_.length() == 0 || !meshPath_.isValid()) return MS::kFailure;

  bool halves = false;
  // This may reorder vertexIds_ to negative side then non-negative side; oldPoints_ comes back in
  // that same order, so indices into both stay paired.
  status = mirrorPlane::pointsOfHalves(meshPath_, mirrorAxis_, mirrorSpace_, vertexIds_, oldPoints_, halves);
  if (!status) return status;
  newPoints_ = oldPoints_;
  const unsigned int n = vertexIds_.length();
  if (halves) {
    // halves means both sides hold n/2 ids and n is at least 2. Example: 8 ids give places 0 to 3
    // fitted with the negative side's normals, places 4 to 7 with the others'.
    status = fitPlane(0, n / 2, negativeNormals_);
    if (status) status = fitPlane(n / 2, n / 2, nonNegativeNormals_);
  } else {
    MVectorArray all = negativeNormals_;
    for (unsigned int i = 0; i < nonNegativeNormals_.length(); ++i) all.append(nonNegativeNormals_[i]);
    status = fitPlane(0, n, all);
  }
  if (!status) return status;
  // Taken only after every fit succeeded and after the ids took their final order, so a refused
  // command records nothing.
  oldState_ = savedPoints::take(meshPath_, vertexIds_);
  return redoIt();
}

MStatus makePlanarCmd::fitPlane(unsigned int start, unsigned int count, const MVectorArray& normals) {
  MVector normalSum(0.0, 0.0, 0.0);
  for (unsigned int i = 0; i < normals.length(); ++i) normalSum += normals[i];
  // A side can balance the vertex count while holding no face centre (faces with corners on the plane):
  // it then has no normal of its own, and an empty or cancelling average would write NaN.
  if (normals.length() == 0) {
    MGlobal::displayError(
        "ktMakePlanarCmd: a side of the mirror plane holds selected vertices but no selected face centre, so it "
        "has no plane to flatten onto");
    return MS::kFailure;
  }
  // The threshold grows with the normal count: 4 normals need a summed length above 4e-6. Two
  // opposite unit normals sum to zero and are refused here.
  if (normalSum.length() <= kDegenerate * static_cast<double>(normals.length())) {
    MGlobal::displayError("ktMakePlanarCmd: the selected faces' normals cancel out, so there is no plane to flatten onto");
    return MS::kFailure;
  }
  const MVector normal = normalSum.normal();

  MVector sum(0.0, 0.0, 0.0);
  // count is at least 1 here: doIt refuses an empty id list, and halves implies one id per side or
  // more.
  for (unsigned int i = start; i < start + count; ++i) sum += MVector(oldPoints_[i]);
  const MPoint centre(sum / static_cast<double>(count));
  for (unsigned int i = start; i < start + count; ++i) {
    const MPoint& p = oldPoints_[i];
    // Subtracts the offset's component along the normal. Example: normal (0, 0, 1), centre z = 1,
    // point (2, 3, 4): the dot is 3, so the point becomes (2, 3, 1).
    newPoints_[i] = p - normal * ((p - centre) * normal);
  }
  return MS::kSuccess;
}

MStatus makePlanarCmd::redoIt() { return savedPoints::write(meshPath_, vertexIds_, newPoints_); }

// Puts back every gathered vertex from oldPoints_ with the state taken in doIt.
MStatus makePlanarCmd::undoIt() { return savedPoints::putBack(meshPath_, vertexIds_, oldPoints_, oldState_); }
