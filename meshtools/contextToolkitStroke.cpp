// The context toolkit's stroke side: the mirror of a hit, the stroke's data taken at the press, the soft
// selection, sliding onto a surface, the smoothing and grab steps, and the end of a stroking gesture.
#include <algorithm>
#include <cmath>

#include <maya/MBoundingBox.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MFn.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshVertex.h>
#include <maya/MMatrix.h>
#include <maya/MString.h>

#include "core/mathHelper.h"
#include "core/polyHelper.h"
#include "core/polygonSelect.h"
#include "core/tabletManager.h"
#include "core/tabletPacket.h"
#include "core/toolSettings.h"
#include "meshtools/contextToolkit.h"
#include "meshtools/modelingContextToolCmd.h"

namespace {

// A coordinate this close to 0 lies on the mirror plane.
const double kOnPlane = 1e-5;
// Starting best distance in copyMirrorPositions: a source farther than this from a target's
// reflected position is never chosen as its partner.
const double kNoPartner = 10000000.0;
// Largest ray parameter closestIntersection may report when a vertex is slid onto a surface.
const float kSlideMaxParam = 1000000.0f;
const float kSlideTolerance = 1e-6f;

// Axis 0 is x, 1 is y, and any other value is z; the reference lets callers write the coordinate
// in place.
double& axisOf(MPoint& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
double axisOf(const MPoint& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// The interval is open on both ends, so a coordinate of exactly 1e-5 is off the plane.
bool onMirrorPlane(const MPoint& p, int axis) {
  const double c = axisOf(p, axis);
  return c > -kOnPlane && c < kOnPlane;
}

// Space-separated coordinates for the stroke debug output.
MString pointText(const MPoint& p) { return MString() + p.x + " " + p.y + " " + p.z; }

}  // namespace

// --- Mirror ------------------------------------------------------------------------------------------------

void contextToolkit::pickMirrorHit() { mirrorHit = polyHelper::mirrorHit(hit, mirrorAxis, mirrorSpace); }

// Only acts when reference lies on the mirror plane. In object space (mirrorSpace 0) both points
// go into the hit mesh's space, the axis is zeroed there and the point goes back to world.
// Example: axis 0, reference x 0.000003, point x 0.2 gives point x 0.
void contextToolkit::snapToMirrorPlane(const MPoint& reference, MPoint& point) const {
  const bool objectSpace = mirrorSpace == 0;
  const MPoint r = objectSpace ? reference * hit.meshPath.inclusiveMatrixInverse() : reference;
  if (!onMirrorPlane(r, mirrorAxis)) return;
  MPoint p = objectSpace ? point * hit.meshPath.inclusiveMatrixInverse() : point;
  axisOf(p, mirrorAxis) = 0.0;
  point = objectSpace ? p * hit.meshPath.inclusiveMatrix() : p;
}

MIntArray contextToolkit::verticesOnSide(const MIntArray& ids, bool opposite) const {
  // The sides are taken in world space, whatever the mirror space says.
  const bool hitSide = axisOf(hit.hitPoint, mirrorAxis) >= 0.0;
  // True when the non-negative half is the one to keep.
  const bool keepNonNegative = hitSide != opposite;
  MIntArray kept;
  for (unsigned int i = 0; i < ids.length(); ++i) {
    const int id = ids[i];
    if (id < 0 || static_cast<unsigned int>(id) >= strokeStartPoints.length()) continue;
    // Sides are judged on press-time positions, so a vertex dragged across the plane keeps its
    // side for the whole stroke.
    const bool nonNegative = axisOf(strokeStartPoints[static_cast<unsigned int>(id)], mirrorAxis) >= 0.0;
    if (nonNegative == keepNonNegative) kept.append(id);
  }
  return kept;
}

// Needs start and working arrays of equal, non-zero length. Each target's partner is the source
// whose press position lies nearest the target's reflected press position.
void contextToolkit::copyMirrorPositions(const MIntArray& targets, const MIntArray& sources) {
  const unsigned int count = strokeStartPoints.length();
  if (count == 0 || workingPoints.length() != count) return;
  for (unsigned int i = 0; i < targets.length(); ++i) {
    const int t = targets[i];
    if (t < 0 || static_cast<unsigned int>(t) >= count) continue;
    MPoint wanted = strokeStartPoints[static_cast<unsigned int>(t)];
    axisOf(wanted, mirrorAxis) = -axisOf(wanted, mirrorAxis);
    // The last of equally near sources wins; with none near enough, vertex 0.
    int partner = 0;
    double best = kNoPartner;
    for (unsigned int j = 0; j < sources.length(); ++j) {
      const int s = sources[j];
      if (s < 0 || static_cast<unsigned int>(s) >= count) continue;
      const double d = strokeStartPoints[static_cast<unsigned int>(s)].distanceTo(wanted);
      // <= rather than <, so a later source at the same distance replaces an earlier one.
      if (d <= best) {
        best = d;
        partner = s;
      }
    }
    // The partner's current position is reflected, not its press position, so the target follows
    // whatever the partner did this step.
    MPoint mirrored = workingPoints[static_cast<unsigned int>(partner)];
    axisOf(mirrored, mirrorAxis) = -axisOf(mirrored, mirrorAxis);
    workingPoints[static_cast<unsigned int>(t)] = mirrored;
  }
}

// overlapMask ends up 1 for exactly the vertices in both soft selections; softMarks_ is a scratch
// set that is all zero on entry and exit. If the mesh cannot be read, count is 0 and every id is
// out of range, so nothing is marked.
void contextToolkit::markMirrorOverlap() {
  MStatus meshStatus;
  const MFnMesh mesh(hit.meshPath, &meshStatus);
  const unsigned int count = meshStatus ? static_cast<unsigned int>(mesh.numVertices()) : 0u;
  // One entry per vertex; between markings only the entries set last time are cleared, so that a step
  // costs what the soft selections hold rather than what the mesh holds.
  if (overlapMask.length() != count) {
    overlapMask.setLength(count);
    for (unsigned int v = 0; v < count; ++v) overlapMask[v] = 0;
  } else {
    for (int v : overlapIds_) overlapMask[static_cast<unsigned int>(v)] = 0;
  }
  // Emptied only after its ids have been used to reset the mask.
  overlapIds_.clear();
  // Resized only when the vertex count changes; otherwise it is already all zero, because the loop
  // at the end unmarks every entry it set.
  if (softMarks_.size() != count) softMarks_.assign(count, 0);
  const auto inRange = [count](int v) { return v >= 0 && static_cast<unsigned int>(v) < count; };
  for (unsigned int i = 0; i < softVertices.length(); ++i)
    if (inRange(softVertices[i])) softMarks_[static_cast<std::size_t>(softVertices[i])] = 1;
  for (unsigned int i = 0; i < mirrorSoftVertices.length(); ++i) {
    const int v = mirrorSoftVertices[i];
    // The overlapMask test keeps an id listed twice in the mirror selection from being pushed
    // twice.
    if (!inRange(v) || !softMarks_[static_cast<std::size_t>(v)] || overlapMask[static_cast<unsigned int>(v)]) continue;
    overlapMask[static_cast<unsigned int>(v)] = 1;
    overlapIds_.push_back(v);
  }
  // Unmarks the main selection so softMarks_ is all zero again for the next call.
  for (unsigned int i = 0; i < softVertices.length(); ++i)
    if (inRange(softVertices[i])) softMarks_[static_cast<std::size_t>(softVertices[i])] = 0;

  if (!toolSettings.strokeDebug) return;
  MGlobal::displayInfo("selected verts:");
  polyHelper::printIds(softVertices);
  MGlobal::displayInfo("mirror verts:");
  polyHelper::printIds(mirrorSoftVertices);
  MGlobal::displayInfo("duplicated Verts:");
  polyHelper::printIds(mathHelper::intersectIntArrays(softVertices, mirrorSoftVertices));
}

// --- Stroke data -------------------------------------------------------------------------------------------

void contextToolkit::loadStrokePoints() {
  // Press-time positions in both spaces. Steps edit workingPoints in world space, and recordStroke
  // uses the object-space copy as the undo state.
  const MFnMesh mesh(hit.meshPath);
  strokeStartPoints.clear();
  strokeStartObjectPoints.clear();
  mesh.getPoints(strokeStartPoints, MSpace::kWorld);
  mesh.getPoints(strokeStartObjectPoints, MSpace::kObject);
  // Working positions start from the world positions as they stood at the press.
  workingPoints = strokeStartPoints;
}

// One connected-vertex list per vertex, in iterator order, which is indexed by vertex id. If the
// iterator cannot be made the table stays empty, and smoothStroke then uses each vertex's own
// position as its mean.
void contextToolkit::buildNeighbours() {
  neighbours.clear();
  MStatus iteratorStatus;
  MItMeshVertex it(hit.meshPath, MObject::kNullObj, &iteratorStatus);
  if (!iteratorStatus) return;
  neighbours.reserve(static_cast<std::size_t>(it.count()));
  for (; !it.isDone(); it.next()) {
    MIntArray connected;
    it.getConnectedVertices(connected);
    neighbours.push_back(connected);
  }
}

// Builds offset tables. Face f's corners are faceCorners[faceStarts[f]] to
// faceCorners[faceStarts[f+1]-1]. Example: counts {4,3} give faceStarts {0,4,7}. vertexFaces lists
// the faces around each vertex in the same way through vertexFaceStarts.
void contextToolkit::buildFaceTables(const MIntArray& counts, const MIntArray& connects, int vertexCount) {
  const std::size_t faces = counts.length();
  const std::size_t vertices = vertexCount > 0 ? static_cast<std::size_t>(vertexCount) : 0u;
  faceStarts.assign(faces + 1, 0);
  // Running sum of corner counts.
  for (std::size_t f = 0; f < faces; ++f) faceStarts[f + 1] = faceStarts[f] + counts[static_cast<unsigned int>(f)];
  faceCorners.assign(connects.length(), 0);
  vertexFaceStarts.assign(vertices + 1, 0);
  for (unsigned int i = 0; i < connects.length(); ++i) {
    faceCorners[i] = connects[i];
    const auto v = static_cast<std::size_t>(connects[i]);
    // Corner ids outside [0, vertexCount) stay in faceCorners but are left out of the per-vertex
    // table.
    if (connects[i] >= 0 && v < vertices) ++vertexFaceStarts[v + 1];
  }
  // Turns the per-vertex counts, held one slot up, into start offsets. Example: counts {2,1,3} at
  // slots 1 to 3 become {0,2,3,6}.
  for (std::size_t v = 0; v < vertices; ++v) vertexFaceStarts[v + 1] += vertexFaceStarts[v];
  vertexFaces.assign(static_cast<std::size_t>(vertexFaceStarts[vertices]), 0);
  // A write cursor per vertex, starting at its start offset.
  std::vector<int> next(vertexFaceStarts.begin(), vertexFaceStarts.end() - 1);
  for (std::size_t f = 0; f < faces; ++f)
    for (int k = faceStarts[f]; k < faceStarts[f + 1]; ++k) {
      const int corner = faceCorners[static_cast<std::size_t>(k)];
      const auto v = static_cast<std::size_t>(corner);
      if (corner >= 0 && v < vertices) vertexFaces[static_cast<std::size_t>(next[v]++)] = static_cast<int>(f);
    }
  // Scratch marks for pickNearStroke, which relies on them being all zero.
  faceMarks_.assign(faces, 0);
  // Remembers the mesh the tables describe, so that pickNearStroke can refuse tables built for
  // another mesh.
  faceTablePath = hit.meshPath;
}

// Casts the ray only at the faces touching the current soft selection, with vertices at their
// working positions. Fails when no earlier hit exists, when the tables belong to another mesh, or
// when they hold no face.
bool contextToolkit::pickNearStroke(short x, short y) {
  if (!prevHit.meshPath.isValid() || !(faceTablePath == prevHit.meshPath) || faceStarts.size() < 2) return false;
  candidateFaces_.clear();
  const std::size_t vertices = vertexFaceStarts.empty() ? 0u : vertexFaceStarts.size() - 1;
  for (unsigned int i = 0; i < softVertices.length(); ++i) {
    const int v = softVertices[i];
    if (v < 0 || static_cast<std::size_t>(v) >= vertices) continue;
    for (int k = vertexFaceStarts[static_cast<std::size_t>(v)]; k < vertexFaceStarts[static_cast<std::size_t>(v) + 1];
         ++k) {
      const int f = vertexFaces[static_cast<std::size_t>(k)];
      // A face shared by several soft vertices is gathered once.
      if (faceMarks_[static_cast<std::size_t>(f)]) continue;
      faceMarks_[static_cast<std::size_t>(f)] = 1;
      candidateFaces_.push_back(f);
    }
  }
  // Clears only the marks just set, keeping faceMarks_ all zero for the next call.
  for (int f : candidateFaces_) faceMarks_[static_cast<std::size_t>(f)] = 0;
  rayIntersectionData found;
  if (!polygonSelect::castRayAtFaces(view, x, y, prevHit.meshPath, workingPoints, faceStarts, faceCorners,
                                     candidateFaces_, found))
    return false;
  hit = found;
  // The mirror hit must follow the new hit before the soft selections are gathered again.
  if (mirror) pickMirrorHit();
  return true;
}

// pinnedCount bounds the reads isPinned makes into pinnedMask. A negative vertex count becomes 0,
// so no vertex counts as pinned.
void contextToolkit::loadPinnedMask() {
  MDagPath mesh = hit.meshPath;
  MFnMesh fn(mesh);
  pinnedMask = polyHelper::getPinnedVertexMask(pinnedMask, mesh, fn);
  const int count = fn.numVertices();
  pinnedCount = count > 0 ? static_cast<unsigned int>(count) : 0u;
}

// The mirrored direction negates one world component, chosen by the tool setting's axis. Any value
// other than 0, 1 or 2 leaves it equal to the camera direction.
void contextToolkit::takeCameraDirections() {
  MDagPath camera;
  view.getCamera(camera);
  cameraDirection = MFnCamera(camera).viewDirection(MSpace::kWorld);
  mirroredCameraDirection = cameraDirection;
  switch (toolSettings.mirrorAxis) {
    case 0: mirroredCameraDirection.x = -mirroredCameraDirection.x; break;
    case 1: mirroredCameraDirection.y = -mirroredCameraDirection.y; break;
    case 2: mirroredCameraDirection.z = -mirroredCameraDirection.z; break;
    default: break;
  }
}

// Both gathers walk the neighbour table over working positions, so the selection follows the mesh
// as it is being edited. mirrorHit must already match hit.
void contextToolkit::gatherBrushVertices() {
  softVertices.clear();
  polygonSelect::getConnectedSoftWeights(hit, softVertices, softWeights, workingPoints, neighbours);
  if (!mirror) return;
  // The gather appends: the mirror side is cleared too, or it would grow with every step.
  mirrorSoftVertices.clear();
  polygonSelect::getConnectedSoftWeights(mirrorHit, mirrorSoftVertices, mirrorSoftWeights, workingPoints, neighbours);
  markMirrorOverlap();
}

// Out-of-range ids, negatives included, count as not pinned.
bool contextToolkit::isPinned(int vertex) const {
  return vertex >= 0 && static_cast<unsigned int>(vertex) < pinnedCount && pinnedMask[vertex] != 0;
}

// Multiplying a vector by the matrix drops the translation, so only rotation and scale change the
// length.
double contextToolkit::boundingBoxDiagonal() const {
  // The box is the mesh's own; its diagonal is measured in world space, where the strokes move vertices,
  // so that a push is the same part of the mesh's size however its transform scales it.
  const MBoundingBox box = MFnDagNode(hit.meshPath).boundingBox();
  const MVector diagonal = box.max() - box.min();
  return (diagonal * hit.meshPath.inclusiveMatrix()).length();
}

// --- Sliding -----------------------------------------------------------------------------------------------

void contextToolkit::createSlideCopy() {
  // Snapshots the mesh in world positions as a new hidden mesh and makes it the slide surface.
  // Sliding onto itself then projects onto the press-time shape, not the shape being edited. On
  // any failure slideSurfacePath is left as it was.
  if (!slideEnable || !toolSettings.slideOnItself) return;
  MFnMesh source(hit.meshPath);
  MPointArray points;
  MIntArray counts;
  MIntArray connects;
  source.getPoints(points, MSpace::kWorld);
  source.getVertices(counts, connects);

  MStatus copyStatus;
  MFnMesh copy;
  copy.create(source.numVertices(), source.numPolygons(), points, counts, connects, MObject::kNullObj, &copyStatus);
  if (!copyStatus) {
    MGlobal::displayError("could not create object");
    return;
  }
  MDagPath path;
  if (!copy.getPath(path)) {
    MGlobal::displayError("cannot get the dagePath to the new node");
    return;
  }
  MStatus plugStatus;
  MPlug hidden = MFnDependencyNode(path.node()).findPlug("intermediateObject", true, &plugStatus);
  if (!plugStatus || hidden.isNull()) {
    MGlobal::displayError("cannot find intermediateObject plug");
    // Removes the copy just made, so that no visible mesh is left behind.
    MObject transform = path.transform();
    MGlobal::deleteNode(transform);
    return;
  }
  hidden.setValue(true);
  slideSurfacePath = path;
  // slideCopyPath marks the node for deletion by deleteSlideCopy.
  slideCopyPath = path;
}

void contextToolkit::deleteSlideCopy() {
  // Only the copy this gesture made is deleted: slideSurfacePath may name a mesh of the user's (a surface
  // loaded earlier, or one left there when the copy could not be made).
  if (slideCopyPath.isValid()) {
    MObject transform = slideCopyPath.transform();
    MGlobal::deleteNode(transform);
  }
  // Reset, so that a second call deletes nothing.
  slideCopyPath = MDagPath();
}

// Casts each in-range, unpinned vertex from its working position along its normal (normalDirection
// 0) or along the camera direction, using the mirrored one when mirrored is set. Normals come from
// the mesh as last written, not from workingPoints. A miss leaves the vertex where it is.
void contextToolkit::slideOntoSurface(const MDagPath& surface, const MDagPath& mesh, const MIntArray& ids,
                                      bool mirrored) {
  MFnMesh target(surface);
  const MFnMesh edited(mesh);
  for (unsigned int i = 0; i < ids.length(); ++i) {
    const int id = ids[i];
    if (id < 0 || static_cast<unsigned int>(id) >= workingPoints.length() || isPinned(id)) continue;
    MPoint& point = workingPoints[static_cast<unsigned int>(id)];
    MVector direction;
    if (toolSettings.normalDirection == 0)
      edited.getVertexNormal(id, direction, MSpace::kWorld);
    else
      direction = mirrored ? mirroredCameraDirection : cameraDirection;

    MFloatPoint onSurface;
    float param = 0.0f;
    int face = -1;
    int triangle = -1;
    float bary1 = 0.0f;
    float bary2 = 0.0f;
    MStatus castStatus;
    // The argument after kSlideMaxParam asks for hits in both directions along the ray, so a
    // vertex above the surface is found too.
    const bool found = target.closestIntersection(MFloatPoint(point), MFloatVector(direction), nullptr, nullptr, false,
                                                  MSpace::kWorld, kSlideMaxParam, true, &intersectAccelParams,
                                                  onSurface, &param, &face, &triangle, &bary1, &bary2,
                                                  kSlideTolerance, &castStatus);
    if (castStatus == MS::kInvalidParameter) {
      MGlobal::displayError("intersection test resulted in a param");
      continue;
    }
    if (castStatus == MS::kFailure) {
      MGlobal::displayError("intersection test resulted in a failure");
      continue;
    }
    if (!found) continue;
    MPoint slid(onSurface);
    // A vertex on the mirror plane before the slide is put back on it.
    if (onMirrorPlane(point, mirrorAxis)) axisOf(slid, mirrorAxis) = 0.0;
    point = slid;
  }
}

// Acts only when sliding is on for the soft selection and the surface is a valid mesh. Without
// mirroring the main selection slides. Otherwise either the opposite side copies the main side's
// result, or each side slides on its own.
void contextToolkit::slideVertices(const MDagPath& mesh) {
  if (!slideEnable || !toolSettings.enableSlideSoftSelect || !slideSurfacePath.isValid() ||
      !slideSurfacePath.hasFn(MFn::kMesh))
    return;
  const MDagPath surface = slideSurfacePath;
  if (!mirror) {
    slideOntoSurface(surface, mesh, softVertices, false);
    return;
  }
  if (mirrorVariant) {
    // This branch slides the main selection with the mirrored camera direction.
    slideOntoSurface(surface, mesh, softVertices, true);
    otherSideVertices = verticesOnSide(mirrorSoftVertices, true);
    // Opposite-side vertices of the mirror selection take reflected positions from their nearest
    // main-selection partners.
    copyMirrorPositions(otherSideVertices, softVertices);
    return;
  }
  // Each side's vertices come from its own selection, so a vertex lying in both selections is slid
  // once, by the side it lies on.
  sideVertices = verticesOnSide(softVertices, false);
  otherSideVertices = verticesOnSide(mirrorSoftVertices, true);
  slideOntoSurface(surface, mesh, sideVertices, false);
  slideOntoSurface(surface, mesh, otherSideVertices, true);
}

// --- Stroke steps ------------------------------------------------------------------------------------------

bool contextToolkit::setWorkingPoint(int v, MPoint out) {
  // Refuses pinned and out-of-range vertices, and returns whether a position was stored. Each
  // locked axis keeps the press-time coordinate. Example: with X locked, a move to (1,2,3) from a
  // start x of 0.5 stores (0.5,2,3).
  if (isPinned(v) || v < 0 || static_cast<unsigned int>(v) >= workingPoints.length()) return false;
  const MPoint& start = strokeStartPoints[static_cast<unsigned int>(v)];
  if (axisLockEnable) {
    if (toolSettings.lockXAxis) out.x = start.x;
    if (toolSettings.lockYAxis) out.y = start.y;
    if (toolSettings.lockZAxis) out.z = start.z;
  }
  workingPoints[static_cast<unsigned int>(v)] = out;
  return true;
}

void contextToolkit::printMove(int v, const MVector& offset, const MPoint& begin, const MPoint& end) {
  if (!toolSettings.strokeDebug) return;
  MGlobal::displayInfo(MString("Vert: ") + v + " Weight Vector: " + offset.x + " " + offset.y + " " + offset.z +
                       " Begin Point: " + pointText(begin) + " End Point: " + pointText(end));
}

// Writes every working point in world space. The status is returned; callers here ignore it.
MStatus contextToolkit::writeWorkingPoints() {
  MFnMesh mesh(hit.meshPath);
  const MStatus written = mesh.setPoints(workingPoints, MSpace::kWorld);
  if (!written) MGlobal::displayError("error setting points");
  return written;
}

void contextToolkit::smoothStroke() {
  tabletPacket packet;
  // A packet read with -1 as its second argument. Only when the read succeeds does the packet's
  // pressure scale the strength.
  const bool pressure = tabletManager::instance().readPacket(packet, -1);

  // The vertices of both soft selections with their summed weights; a vertex on both sides gets the mean.
  const unsigned int count = workingPoints.length();
  // Reset only on size change. Otherwise the entries are already zero, because the loop after the
  // sweep clears each one it used.
  if (smoothWeights_.size() != count) {
    smoothWeights_.assign(count, 0.0);
    smoothFlags_.assign(count, 0);
  }
  smoothOrder_.clear();
  const auto accumulate = [this, count](const MIntArray& ids, const MDoubleArray& weights) {
    for (unsigned int i = 0; i < ids.length() && i < weights.length(); ++i) {
      const int v = ids[i];
      if (v < 0 || static_cast<unsigned int>(v) >= count) continue;
      if (!smoothFlags_[static_cast<std::size_t>(v)]) {
        smoothFlags_[static_cast<std::size_t>(v)] = 1;
        smoothOrder_.push_back(v);
      }
      smoothWeights_[static_cast<std::size_t>(v)] += weights[i];
    }
  };
  accumulate(softVertices, softWeights);
  if (mirror) {
    accumulate(mirrorSoftVertices, mirrorSoftWeights);
    // Only entries of 1 are overlaps. Example: weights 0.6 and 0.4 sum to 1.0, which halves to
    // 0.5.
    for (int v : smoothOrder_)
      if (static_cast<unsigned int>(v) < overlapMask.length() && overlapMask[static_cast<unsigned int>(v)] == 1)
        smoothWeights_[static_cast<std::size_t>(v)] /= 2.0;
  }
  // Ascending ids, each smoothed towards its neighbours' mean as it stands: lower ids are already moved (one
  // Gauss-Seidel sweep). Visiting the flagged ids alone gives the sweep over the whole mesh.
  std::sort(smoothOrder_.begin(), smoothOrder_.end());

  // The intensity is a percentage: 50 gives 0.5.
  float strength = static_cast<float>(smoothIntensity * 0.01);
  if (pressure) strength *= packet.normalPressure;
  MFnMesh mesh(hit.meshPath);
  // A push is a share of a hundredth of the mesh's size; the size does not change within a step. The
  // normals are read in the mesh's own space and taken to world space by one matrix for the whole step.
  const double push = smoothPush == 0 ? 0.0 : smoothPush * 0.01 * (boundingBoxDiagonal() * 0.01);
  // The inverse transpose keeps normals perpendicular under non-uniform scale; the result is
  // normalised before use.
  const MMatrix normalToWorld = push == 0.0 ? MMatrix() : hit.meshPath.inclusiveMatrixInverse().transpose();

  for (int v : smoothOrder_) {
    const MPoint p = workingPoints[static_cast<unsigned int>(v)];
    MPoint mean = p;
    if (static_cast<std::size_t>(v) < neighbours.size() && neighbours[static_cast<std::size_t>(v)].length() != 0) {
      const MIntArray& around = neighbours[static_cast<std::size_t>(v)];
      double x = 0.0, y = 0.0, z = 0.0;
      for (unsigned int k = 0; k < around.length(); ++k) {
        // Neighbour positions include vertices already moved earlier in this sweep.
        const MPoint& q = workingPoints[static_cast<unsigned int>(around[k])];
        x += q.x;
        y += q.y;
        z += q.z;
      }
      const double n = around.length();
      mean = MPoint(x / n, y / n, z / n);
    }
    const float w = static_cast<float>(smoothWeights_[static_cast<std::size_t>(v)]);
    // Moves a share strength * w of the way to the mean. Example: strength 0.5 and w 1 land
    // halfway.
    MPoint out = p - (p - mean) * strength * w;
    if (push != 0.0) {
      MVector normal;
      mesh.getVertexNormal(v, normal, MSpace::kObject);
      out += (normal * normalToWorld).normal() * push;
    }
    // The reference is the position at the start of this step, not of the stroke.
    if (mirror) snapToMirrorPlane(p, out);
    if (lockAxis) snapToMirrorPlane(p, out);
    // Pinned vertices are skipped there; axis locks apply.
    setWorkingPoint(v, out);
  }
  // Clears only the entries this step used.
  for (int v : smoothOrder_) {
    smoothWeights_[static_cast<std::size_t>(v)] = 0.0;
    smoothFlags_[static_cast<std::size_t>(v)] = 0;
  }

  // Sliding runs after smoothing and before the write, so that the written shape is the slid one.
  slideVertices(hit.meshPath);
  if (workingPoints.length() == 0) return;
  writeWorkingPoints();
  mesh.syncObject();
  mesh.updateSurface();
}

void contextToolkit::grabStroke() {
  // The drag: the cursor's movement since the press, taken at the hit's depth from the hit's own pixel. It
  // is measured between the points of the two pixels' rays at that depth, so that it is nothing with the
  // cursor back on the press (the hit itself lies up to half a pixel off its pixel's ray).
  const MPoint start = hit.hitPoint;
  // The hit's own pixel, which may differ from the cursor's press pixel.
  short hx = 0;
  short hy = 0;
  view.worldToView(start, hx, hy);
  const MPoint from = polyHelper::viewPointAtDepthOf(view, hx, hy, start);
  // The cursor's offset from the press is applied to the hit's pixel. Example: press (100,200),
  // cursor (110,195) and hit pixel (101,199) give pixel (111,194).
  const MPoint moved = polyHelper::viewPointAtDepthOf(view, cursorX + hx - pressX, cursorY + hy - pressY, start);
  const MVector drag = moved - from;
  MVector mirroredDrag = drag;
  // The drag's two ends are reflected in the chosen space and then subtracted, so in object space
  // the mirrored drag follows the mesh's own axes under its transform.
  if (mirror) {
    const bool objectSpace = mirrorSpace == 0;
    MPoint a = objectSpace ? from * mirrorHit.meshPath.inclusiveMatrixInverse() : from;
    MPoint b = objectSpace ? moved * mirrorHit.meshPath.inclusiveMatrixInverse() : moved;
    axisOf(a, mirrorAxis) = -axisOf(a, mirrorAxis);
    axisOf(b, mirrorAxis) = -axisOf(b, mirrorAxis);
    if (objectSpace) {
      a = a * mirrorHit.meshPath.inclusiveMatrix();
      b = b * mirrorHit.meshPath.inclusiveMatrix();
    }
    mirroredDrag = b - a;
  }

  // Every step places the vertices anew from their stroke-start positions for the whole movement.
  const float k = static_cast<float>(intensity * 0.01);
  const unsigned int count = strokeStartPoints.length();
  for (unsigned int i = 0; i < softVertices.length() && i < softWeights.length(); ++i) {
    const int v = softVertices[i];
    if (v < 0 || static_cast<unsigned int>(v) >= count) continue;
    const MPoint begin = strokeStartPoints[static_cast<unsigned int>(v)];
    const MVector offset = drag * static_cast<float>(softWeights[i]) * k;
    MPoint out = begin + offset;
    // Keeps a vertex that started on the plane on it.
    if (lockAxis) snapToMirrorPlane(begin, out);
    // The debug line shows the stored position, after the axis locks.
    if (setWorkingPoint(v, out)) printMove(v, offset, begin, workingPoints[static_cast<unsigned int>(v)]);
  }
  if (mirror) {
    for (unsigned int i = 0; i < mirrorSoftVertices.length() && i < mirrorSoftWeights.length(); ++i) {
      const int v = mirrorSoftVertices[i];
      if (v < 0 || static_cast<unsigned int>(v) >= count) continue;
      // A vertex the main side moved already takes the mirrored offset on top.
      const bool overlapping =
          static_cast<unsigned int>(v) < overlapMask.length() && overlapMask[static_cast<unsigned int>(v)] == 1;
      const MPoint begin =
          overlapping ? workingPoints[static_cast<unsigned int>(v)] : strokeStartPoints[static_cast<unsigned int>(v)];
      if (overlapping && toolSettings.strokeDebug) MGlobal::displayInfo(MString("Overlapping Vert: ") + v);
      const MVector offset = mirroredDrag * static_cast<float>(mirrorSoftWeights[i]) * k;
      MPoint out = begin + offset;
      // The plane lock holds here too: a vertex that starts on the plane and lies in both soft selections
      // would otherwise leave it by the mirrored offset alone, the main side's having been snapped away.
      if (lockAxis) snapToMirrorPlane(strokeStartPoints[static_cast<unsigned int>(v)], out);
      if (setWorkingPoint(v, out)) printMove(v, offset, begin, workingPoints[static_cast<unsigned int>(v)]);
    }
  }

  // Slides, writes, then syncs and refreshes the view through afterGrabWrite.
  slideVertices(hit.meshPath);
  if (workingPoints.length() == 0) return;
  writeWorkingPoints();
  afterGrabWrite();
}

void contextToolkit::afterGrabWrite() {
  MFnMesh mesh(hit.meshPath);
  mesh.syncObject();
  mesh.updateSurface();
  view.refresh(true, false);
}

// With no hits, hit is left as it was. When the pick is not near, hit has already been
// overwritten.
bool contextToolkit::takeStrokeHit(int type, short x, short y, std::vector<rayIntersectionData>& hits) {
  if (hits.empty()) return false;
  bool near = true;
  hit = polygonSelect::pickHit(type, view, x, y, hits, near);
  if (!near) return false;
  // A stroke stays on the mesh its press hit.
  if (prevHit.meshPath.isValid() && !(hit.meshPath == prevHit.meshPath)) {
    // The earlier hit is restored, so that later steps keep working on the press's mesh.
    hit = prevHit;
    return false;
  }
  if (mirror) pickMirrorHit();
  return true;
}

void contextToolkit::freeHitAccelerator() { freeCachedAccelerator(hit.meshPath); }

// --- End of a gesture --------------------------------------------------------------------------------------

void contextToolkit::recordStroke() {
  if (strokeStartPoints.length() == 0 || workingPoints.length() == 0) return;
  auto* command = dynamic_cast<modelingContextToolCmd*>(newToolCommand());
  if (!command) return;
  // In the mesh's own space, as stored, so that undo and redo give back exactly what was there.
  MPointArray after;
  MFnMesh(hit.meshPath).getPoints(after, MSpace::kObject);
  command->setPointsBefore(strokeStartObjectPoints);
  command->setPointsAfter(after);
  command->setMode(modelingContextToolCmd::kRestorePoints);
  command->setMeshPath(hit.meshPath);
  command->finalize();
}

// The hit mesh's accelerator is freed before the hit is kept as prevHit, which pickNearStroke and
// takeStrokeHit check against.
void contextToolkit::keepStrokeHit() {
  freeHitAccelerator();
  prevHit = hit;
  prevMirrorHit = mirrorHit;
}

// Resets the press radius to the current brush radius, drops the soft selection and hover display,
// and deletes only this gesture's slide copy. The view is taken afresh from the active view before
// the refresh, and hover drawing is turned back on.
void contextToolkit::closeGesture() {
  radiusAtPress = toolSettings.brushRadius;
  clearSoftSelection();
  clearHoverDisplay();
  deleteSlideCopy();
  view = M3dView::active3dView();
  view.refresh(true, false);
  hoverOn = true;
}
