// MFnMesh: ray casts, closest points and the accelerator each mesh keeps.
#include <maya/MFnMesh.h>

#include "api/mesh_target.h"
#include "mesh/normals.h"
#include "mesh/raycast.h"

using loom::api::MeshTarget;
using loom::api::report;
namespace mesh = loom::mesh;

namespace {

// A cast in the target's object space: a world ray is brought in by the inverse world matrix. Params are
// unchanged by a linear map of the ray, so hit params mean the same in both spaces.
struct Cast {
  mesh::RayQuery query;
  MMatrix toWorld;
  bool world = false;
  mesh::AccelParams params;
  const mesh::AccelParams* paramsOrNull = nullptr;
  mesh::Accelerator* cache = nullptr;
};

// Converts the caller's ray into a `Cast` that the mesh queries can take, doing all space
// conversion up front so that the queries themselves work only in object space.
Cast prepareCast(const MeshTarget& target, const MFloatPoint& source, const MFloatVector& direction,
                 const MIntArray* faceIds, const MIntArray* triIds, bool idsSorted, MSpace::Space space,
                 float maxParam, bool bothDirections, const MMeshIsectAccelParams* accel, float tolerance) {
  Cast cast;
  MPoint from(source.x, source.y, source.z);
  MVector along(direction.x, direction.y, direction.z);
  // In world space the source and direction are taken into object space by the inverse world
  // matrix, and the matrix is kept so hits can be mapped back out; object-space casts leave
  // `toWorld` unused and `world` false.
  if (space == MSpace::kWorld) {
    cast.world = true;
    cast.toWorld = target.worldMatrix();
    const MMatrix toObject = cast.toWorld.inverse();
    from = from * toObject;
    along = along * toObject;
  }
  cast.query.source = loom::api::toVec3f(from.x, from.y, from.z);
  cast.query.direction = loom::api::toVec3f(along.x, along.y, along.z);
  cast.query.maxParam = maxParam;
  cast.query.bothDirections = bothDirections;
  cast.query.tolerance = tolerance;
  // Only the addresses of the caller's id arrays are stored, so `faceIds` and `triIds` must stay
  // alive and unchanged until the query that uses this cast has run.
  cast.query.faceIds = faceIds ? &faceIds->loomItems() : nullptr;
  cast.query.triIds = triIds ? &triIds->loomItems() : nullptr;
  cast.query.idsSorted = idsSorted;
  // Accelerator params are optional. With an auto grid the divisions are ignored; otherwise they
  // set the cell counts per axis, e.g. divisions 8, 4, 4 give a uniform grid of 8 by 4 by 4 cells.
  if (accel) {
    cast.params = accel->loomAutoGrid() ? mesh::AccelParams::autoUniformGrid()
                                        : mesh::AccelParams::uniformGrid(accel->loomDivisions(0),
                                                                         accel->loomDivisions(1),
                                                                         accel->loomDivisions(2));
    cast.paramsOrNull = &cast.params;
    // The target's accelerator is only fetched when params were given, so a cast without params
    // leaves `cache` and `paramsOrNull` null and never touches it.
    cast.cache = target.accelerator(true);
  }
  return cast;
}

// Maps a hit found in object space back to the caller's space; for an object-space cast the point
// is returned as the query computed it.
MFloatPoint hitPointOf(const Cast& cast, const mesh::Vec3f& p) {
  MPoint point(p.x, p.y, p.z);
  if (cast.world) point = point * cast.toWorld;
  return MFloatPoint(point);
}

// A miss leaves `error` empty and is a success; bad input is not.
MStatus castStatus(const std::string& error) { return error.empty() ? MS::kSuccess : MS::kInvalidParameter; }

// Writes an optional output only when the caller passed a pointer for it.
template <typename T>
void put(T* out, T value) {
  if (out) *out = value;
}

using SingleCast = bool (*)(const mesh::Mesh&, const mesh::RayQuery&, const mesh::AccelParams*, mesh::Accelerator*,
                            mesh::RayHit&, std::string*);

// Shared body of the single-hit casts. `how` picks the query (closest or any), and the results are
// unpacked into the caller's optional outputs.
bool castOnce(SingleCast how, const MeshTarget& target, const MFloatPoint& raySource,
              const MFloatVector& rayDirection, const MIntArray* faceIds, const MIntArray* triIds, bool idsSorted,
              MSpace::Space space, float maxParam, bool testBothDirections, MMeshIsectAccelParams* accelParams,
              MFloatPoint& hitPoint, float* hitRayParam, int* hitFace, int* hitTriangle, float* hitBary1,
              float* hitBary2, float tolerance, MStatus* status) {
  // The shared pointer keeps this mesh snapshot alive for the whole cast. A target with no mesh
  // fails with kFailure before any conversion is done.
  std::shared_ptr<const mesh::Mesh> m = target.mesh();
  if (!m) return report(status, MS::kFailure, false);
  Cast cast = prepareCast(target, raySource, rayDirection, faceIds, triIds, idsSorted, space, maxParam,
                          testBothDirections, accelParams, tolerance);
  mesh::RayHit hit;
  std::string error;
  // On a miss or a bad input the function returns false and writes none of the outputs, so
  // `hitPoint` and the optional values keep whatever the caller had in them; the status says which
  // case it was.
  if (!how(*m, cast.query, cast.paramsOrNull, cast.cache, hit, &error))
    return report(status, castStatus(error), false);
  // Only the point is mapped back. The param and barycentrics hold in both spaces, since the ray
  // was brought in by a linear map.
  hitPoint = hitPointOf(cast, hit.point);
  put(hitRayParam, hit.param);
  put(hitFace, hit.face);
  put(hitTriangle, hit.triangle);
  put(hitBary1, hit.bary1);
  put(hitBary2, hit.bary2);
  return report(status, MS::kSuccess, true);
}

}  // namespace

// Reports the nearest hit along the ray, through the shared cast path with the mesh's closest-hit
// query.
bool MFnMesh::closestIntersection(const MFloatPoint& raySource, const MFloatVector& rayDirection,
                                  const MIntArray* faceIds, const MIntArray* triIds, bool idsSorted,
                                  MSpace::Space space, float maxParam, bool testBothDirections,
                                  MMeshIsectAccelParams* accelParams, MFloatPoint& hitPoint, float* hitRayParam,
                                  int* hitFace, int* hitTriangle, float* hitBary1, float* hitBary2,
                                  float tolerance, MStatus* status) {
  return castOnce(&mesh::closestIntersection, *target_, raySource, rayDirection, faceIds, triIds, idsSorted, space,
                  maxParam, testBothDirections, accelParams, hitPoint, hitRayParam, hitFace, hitTriangle, hitBary1,
                  hitBary2, tolerance, status);
}

// Reports one hit, found by the mesh's any-hit query, through the same path as
// `closestIntersection`.
bool MFnMesh::anyIntersection(const MFloatPoint& raySource, const MFloatVector& rayDirection,
                              const MIntArray* faceIds, const MIntArray* triIds, bool idsSorted, MSpace::Space space,
                              float maxParam, bool testBothDirections, MMeshIsectAccelParams* accelParams,
                              MFloatPoint& hitPoint, float* hitRayParam, int* hitFace, int* hitTriangle,
                              float* hitBary1, float* hitBary2, float tolerance, MStatus* status) {
  return castOnce(&mesh::anyIntersection, *target_, raySource, rayDirection, faceIds, triIds, idsSorted, space,
                  maxParam, testBothDirections, accelParams, hitPoint, hitRayParam, hitFace, hitTriangle, hitBary1,
                  hitBary2, tolerance, status);
}

// Gathers every hit along the ray into parallel arrays, optionally sorted by the query. It uses
// the same cast setup as the single-hit methods.
bool MFnMesh::allIntersections(const MFloatPoint& raySource, const MFloatVector& rayDirection,
                               const MIntArray* faceIds, const MIntArray* triIds, bool idsSorted,
                               MSpace::Space space, float maxParam, bool testBothDirections,
                               MMeshIsectAccelParams* accelParams, bool sortHits, MFloatPointArray& hitPoints,
                               MFloatArray* hitRayParams, MIntArray* hitFaces, MIntArray* hitTriangles,
                               MFloatArray* hitBary1s, MFloatArray* hitBary2s, float tolerance, MStatus* status) {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return report(status, MS::kFailure, false);
  Cast cast = prepareCast(*target_, raySource, rayDirection, faceIds, triIds, idsSorted, space, maxParam,
                          testBothDirections, accelParams, tolerance);
  std::vector<mesh::RayHit> hits;
  std::string error;
  const bool any = mesh::allIntersections(*m, cast.query, sortHits, cast.paramsOrNull, cast.cache, hits, &error);
  // Unlike the single-hit path, the outputs are cleared before the result is checked, so a miss
  // leaves every given array empty rather than stale.
  hitPoints.clear();
  if (hitRayParams) hitRayParams->clear();
  if (hitFaces) hitFaces->clear();
  if (hitTriangles) hitTriangles->clear();
  if (hitBary1s) hitBary1s->clear();
  if (hitBary2s) hitBary2s->clear();
  if (!any) return report(status, castStatus(error), false);
  // Every given array gets one entry per hit, so index i refers to the same hit in all of them.
  for (const mesh::RayHit& hit : hits) {
    hitPoints.append(hitPointOf(cast, hit.point));
    if (hitRayParams) hitRayParams->append(hit.param);
    if (hitFaces) hitFaces->append(hit.face);
    if (hitTriangles) hitTriangles->append(hit.triangle);
    if (hitBary1s) hitBary1s->append(hit.bary1);
    if (hitBary2s) hitBary2s->append(hit.bary2);
  }
  return report(status, MS::kSuccess, true);
}

// Simple form of `allIntersections`: no id filters, a forward-only ray, no accelerator and sorted
// hits. The 1e30f max param lets every hit along the forward ray count. Results pass through
// float, so the double inputs lose precision.
bool MFnMesh::intersect(const MPoint& raySource, const MVector& rayDirection, MPointArray& points,
                        double tolerance, MSpace::Space space, MIntArray* polygonIds, MStatus* status) const {
  MFloatPointArray hits;
  MIntArray faces;
  // `allIntersections` is a non-const member, hence the const_cast; the call only reads the mesh.
  const bool any = const_cast<MFnMesh*>(this)->allIntersections(
      MFloatPoint(raySource), MFloatVector(rayDirection), nullptr, nullptr, false, space, 1e30f, false, nullptr,
      true, hits, nullptr, &faces, nullptr, nullptr, nullptr, static_cast<float>(tolerance), status);
  // Face ids are always gathered into `faces`, so `hits` and `faces` have equal lengths and
  // `faces[i]` is safe even when the caller passed no `polygonIds`.
  points.clear();
  if (polygonIds) polygonIds->clear();
  for (unsigned i = 0; i < hits.length(); ++i) {
    points.append(MPoint(hits[i]));
    if (polygonIds) polygonIds->append(faces[i]);
  }
  return any;
}

// Same search as `getClosestPointAndNormal`; the normal is computed and then dropped.
MStatus MFnMesh::getClosestPoint(const MPoint& toThisPoint, MPoint& theClosestPoint, MSpace::Space space,
                                 int* closestPolygon, MMeshIsectAccelParams* accelParams) const {
  MVector normal;
  return getClosestPointAndNormal(toThisPoint, theClosestPoint, normal, space, closestPolygon, accelParams);
}

// The query point is taken into object space, the nearest surface point is found there, and that
// face's flat normal is reported. In world space the normal is carried by the inverse transpose
// and renormalised, so it stays perpendicular under non-uniform scale.
MStatus MFnMesh::getClosestPointAndNormal(const MPoint& toThisPoint, MPoint& theClosestPoint, MVector& theNormal,
                                          MSpace::Space space, int* closestPolygon,
                                          MMeshIsectAccelParams* accelParams) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  const bool world = space == MSpace::kWorld;
  const MMatrix toWorld = world ? target_->worldMatrix() : MMatrix();
  const MPoint local = world ? toThisPoint * toWorld.inverse() : toThisPoint;
  mesh::AccelParams params;
  // When explicit divisions are given they build a uniform grid. The params and the accelerator
  // are only passed on when `accelParams` is non-null.
  if (accelParams && !accelParams->loomAutoGrid())
    params = mesh::AccelParams::uniformGrid(accelParams->loomDivisions(0), accelParams->loomDivisions(1),
                                            accelParams->loomDivisions(2));
  mesh::RayHit nearest;
  std::string error;
  if (!mesh::closestPoint(*m, loom::api::toVec3f(local.x, local.y, local.z), accelParams ? &params : nullptr,
                          accelParams ? target_->accelerator(true) : nullptr, nearest, &error))
    return MS::kFailure;
  theClosestPoint = MPoint(nearest.point.x, nearest.point.y, nearest.point.z);
  // The normal is the face normal of the face holding the nearest point, not one blended from
  // vertex normals.
  const mesh::Vec3d n = mesh::faceNormal(*m, nearest.face);
  theNormal = MVector(n.x, n.y, n.z);
  if (world) {
    theClosestPoint = theClosestPoint * toWorld;
    theNormal = theNormal.transformAsNormal(toWorld).normal();
  }
  if (closestPolygon) *closestPolygon = nearest.face;
  return MS::kSuccess;
}

// --- Accelerators --------------------------------------------------------------------------------------------

MMeshIsectAccelParams MFnMesh::uniformGridParams(int xDiv, int yDiv, int zDiv) {
  // The false flag marks explicit divisions; `prepareCast` reads it to choose a uniform grid of
  // these sizes.
  return MMeshIsectAccelParams::loomMake(false, xDiv, yDiv, zDiv);
}

// The divisions are zero because the auto flag makes `prepareCast` ignore them.
MMeshIsectAccelParams MFnMesh::autoUniformGridParams() { return MMeshIsectAccelParams::loomMake(true, 0, 0, 0); }

MString MFnMesh::globalIntersectionAcceleratorsInfo() { return MString(mesh::globalAcceleratorsInfo().c_str()); }

void MFnMesh::clearGlobalIntersectionAcceleratorInfo() { mesh::clearGlobalAcceleratorInfo(); }

// Fails only when the function set has no attached object. Having no accelerator, or one not yet
// cached, is a success with an empty string.
MString MFnMesh::cachedIntersectionAcceleratorInfo(MStatus* status) const {
  if (!target_->isAttached()) return report(status, MS::kFailure, MString());
  mesh::Accelerator* cache = target_->accelerator(false);
  return report(status, MS::kSuccess, MString(cache && cache->isCached() ? cache->info().c_str() : ""));
}

void MFnMesh::freeCachedIntersectionAccelerator(MStatus* status) {
  if (!target_->isAttached()) {
    if (status) *status = MS::kFailure;
    return;
  }
  // The accelerator is freed by the object's implementation pointer, not through the mesh
  // snapshot.
  loom::api::freeAcceleratorFor(target_->object().loomImpl().get());
  if (status) *status = MS::kSuccess;
}
