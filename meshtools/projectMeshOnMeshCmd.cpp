/*
 * Moves the selected vertices of the first selected mesh onto the second mesh along an axis,
 * keeping each vertex's height above the lowest selected vertex. doIt parses the direction, checks
 * the selection, casts one ray per vertex and stores the mesh's whole world-space point array
 * before and after. redoIt and undoIt write one of those arrays back through writePoints, which
 * refuses when the vertex count has changed.
 */
#include "meshtools/projectMeshOnMeshCmd.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <maya/MArgDatabase.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MFn.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshVertex.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MSelectionList.h>
#include <maya/MSpace.h>
#include <maya/MVector.h>

namespace {

const char* const kWrapFlag = "wd";
const char* const kObjectYRotation = "objectYRotation";
// The farthest ray parameter the cast searches along the ray.
constexpr float kMaxParam = 1000000.0f;
constexpr float kTolerance = 1e-6f;

// The axis a wrap direction names (0 x, 1 y, 2 z; the object's own y for objectYRotation), or -1.
int axisOf(const MString& direction) {
  if (direction == "x") return 0;
  if (direction == "y" || direction == kObjectYRotation) return 1;
  if (direction == "z") return 2;
  return -1;
}

// A shape path is named by its transform, so messages show the object's name rather than its
// shape's.
MString nameOf(MDagPath path) {
  if (path.node().hasFn(MFn::kMesh)) path.pop();
  return path.partialPathName();
}

// A reference into one coordinate, so the same call reads or writes x, y or z by axis index; any
// index other than 0 or 1 means z.
double& coordinate(MPoint& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }
double coordinate(const MPoint& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

// The path is taken by value, so extending it to the shape leaves the caller's path as it was.
bool isMesh(MDagPath path) { return path.extendToShape() && path.node().hasFn(MFn::kMesh); }

}  // namespace

// The grid acceleration settings are made once and reused by every ray of the cast loop.
projectMeshOnMeshCmd::projectMeshOnMeshCmd() : accelParams_(MFnMesh::autoUniformGridParams()) {}

projectMeshOnMeshCmd::~projectMeshOnMeshCmd() = default;

void* projectMeshOnMeshCmd::creator() { return new projectMeshOnMeshCmd(); }

MSyntax projectMeshOnMeshCmd::newSyntax() {
  MSyntax syntax;
  syntax.addFlag(kWrapFlag, "wrapDirection", MSyntax::kString);
  return syntax;
}

bool projectMeshOnMeshCmd::isUndoable() const { return true; }

MStatus projectMeshOnMeshCmd::parseArgs(const MArgList& args) {
  MStatus status;
  const MArgDatabase db(syntax(), args, &status);
  if (!status) return status;
  if (db.isFlagSet(kWrapFlag)) {
    status = db.getFlagArgument(kWrapFlag, 0, wrapDirection_);
    if (!status) {
      status.perror("could not parse message set");
      return status;
    }
  }
  // Without a direction the command fails without a message of its own (the host names the failed
  // command); a word that names no axis would leave the rays without a direction.
  if (wrapDirection_.length() == 0) return MS::kFailure;
  if (axisOf(wrapDirection_) < 0) {
    displayError("projectMeshOnMeshCmd: -wd \"" + wrapDirection_ + "\" is not a direction; use x, y, z or objectYRotation");
    return MS::kInvalidParameter;
  }
  return MS::kSuccess;
}

MStatus projectMeshOnMeshCmd::doIt(const MArgList& args) {
  MStatus status = parseArgs(args);
  if (!status) return status;

  MSelectionList list;
  MGlobal::getActiveSelectionList(list);
  // The first item is the mesh to move, whole or as components, and the second is the surface it
  // lands on.
  if (list.length() != 2) {
    MGlobal::displayError("this function only works with 2 objects selected");
    return MS::kFailure;
  }
  MObject component;
  MDagPath surfacePath;
  // component stays null when the whole object is selected, and the vertex iterator then walks
  // every vertex.
  list.getDagPath(0, meshPath_, component);
  list.getDagPath(1, surfacePath);
  for (const MDagPath& path : {meshPath_, surfacePath}) {
    if (!isMesh(path)) {
      displayError("projectMeshOnMeshCmd: " + nameOf(path) + " is not a mesh");
      return MS::kFailure;
    }
  }
  MFnMesh meshFn(meshPath_);
  // The full array is kept so that undo can write all of it back; newPoints_ starts as a copy of
  // it.
  status = meshFn.getPoints(oldPoints_, MSpace::kWorld);
  if (!status) return status;

  // The frame the heights are measured in: the world, or for objectYRotation the object's own, whose y
  // axis the rays then follow. Rays are cast in world space along the frame's axis carried there, which
  // meets the surface where a ray in the frame would meet the surface carried into the frame.
  const int axis = axisOf(wrapDirection_);
  MMatrix toWorld;
  if (wrapDirection_ == kObjectYRotation) {
    toWorld = meshPath_.inclusiveMatrix();
    // A determinant near zero means the object is scaled flat, so the inverse taken below would be
    // meaningless.
    if (std::abs(toWorld.det3x3()) < 1e-12) {
      displayError("projectMeshOnMeshCmd: " + nameOf(meshPath_) + " is scaled flat and has no axes of its own");
      return MS::kFailure;
    }
  }
  // For x, y and z, toWorld stays the identity, so the frame is the world and both products change
  // nothing.
  const MMatrix toFrame = toWorld.inverse();
  const MVector down(axis == 0 ? -1.0 : 0.0, axis == 1 ? -1.0 : 0.0, axis == 2 ? -1.0 : 0.0);
  // A vector times a matrix ignores translation, so worldDown is the frame's negative axis as a
  // world-space direction.
  const MVector worldDown = down * toWorld;

  std::vector<int> ids;
  std::vector<MPoint> framePoints;
  MItMeshVertex vertices(meshPath_, component, &status);
  // A failed iterator leaves status false, so the loop never runs and the empty-ids check below
  // reports it.
  for (; status && !vertices.isDone(); vertices.next()) {
    ids.push_back(vertices.index());
    framePoints.push_back(oldPoints_[static_cast<unsigned int>(vertices.index())] * toFrame);
  }
  if (ids.empty()) {
    displayError("projectMeshOnMeshCmd: select the vertices of " + nameOf(meshPath_) + " to project, or the object");
    return MS::kFailure;
  }
  // The heights are measured from the smallest frame coordinate along the axis among the selected
  // vertices.
  double lowest = std::numeric_limits<double>::max();
  for (const MPoint& p : framePoints) lowest = std::min(lowest, coordinate(p, axis));

  MFnMesh surface(surfacePath);
  newPoints_ = oldPoints_;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const MPoint& p = framePoints[k];
    const double height = coordinate(p, axis) - lowest;
    const MPoint world = oldPoints_[static_cast<unsigned int>(ids[k])];
    MFloatPoint hit;
    MStatus castStatus;
    // Each ray starts at the vertex in world space; with testBothDirections on, it finds the
    // surface whether it lies below or above.
    const bool found = surface.closestIntersection(
        MFloatPoint(static_cast<float>(world.x), static_cast<float>(world.y), static_cast<float>(world.z)),
        MFloatVector(static_cast<float>(worldDown.x), static_cast<float>(worldDown.y), static_cast<float>(worldDown.z)),
        nullptr, nullptr, false, MSpace::kWorld, kMaxParam, true, &accelParams_, hit, nullptr, nullptr, nullptr,
        nullptr, nullptr, kTolerance, &castStatus);
    if (castStatus == MS::kInvalidParameter) MGlobal::displayError("intersection test resulted in a param");
    if (castStatus == MS::kFailure) MGlobal::displayError("intersection test resulted in a failure");
    // For example, along y: vertices at 2, 3 and 5 get heights 0, 1 and 3, and rays meeting the
    // surface at 10 put them at 10, 11 and 13. A vertex whose ray misses ends at its height alone
    // (0, 1 or 3), with its other coordinates unchanged.
    MPoint landed = p;
    coordinate(landed, axis) = 0.0;
    if (found && castStatus) landed = MPoint(hit.x, hit.y, hit.z) * toFrame;
    coordinate(landed, axis) += height;
    newPoints_[static_cast<unsigned int>(ids[k])] = landed * toWorld;
  }

  // The accelerator built for these casts is released once the loop ends rather than left cached
  // with the surface.
  MFnMesh::clearGlobalIntersectionAcceleratorInfo();
  if (surfacePath.isValid()) surface.freeCachedIntersectionAccelerator();
  return redoIt();
}

MStatus projectMeshOnMeshCmd::writePoints(MPointArray& points) const {
  if (!meshPath_.isValid()) return MS::kFailure;
  MFnMesh meshFn(meshPath_);
  // A different count means the stored ids no longer name the same vertices, so nothing is
  // written.
  if (meshFn.numVertices() != static_cast<int>(points.length())) {
    displayError("projectMeshOnMeshCmd: " + nameOf(meshPath_) + " has changed its vertices since; nothing is moved");
    return MS::kFailure;
  }
  return meshFn.setPoints(points, MSpace::kWorld);
}

// Redo and undo write whole arrays, so every vertex goes back to its position at doIt, the
// unselected ones included.
MStatus projectMeshOnMeshCmd::redoIt() { return writePoints(newPoints_); }

MStatus projectMeshOnMeshCmd::undoIt() { return writePoints(oldPoints_); }
