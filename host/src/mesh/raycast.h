#pragma once

#include <string>
#include <vector>

#include "mesh/accelerator.h"
#include "mesh/mesh.h"

namespace loom::mesh {

// A ray against a mesh, in the mesh's own space. Points along the ray are source + param * direction; the
// direction need not be of unit length, and params are in units of its length.
struct RayQuery {
  Vec3f source;
  Vec3f direction;
  float maxParam = 1e6f;        // hits beyond this param (either way) are ignored
  bool bothDirections = false;  // also hit behind the source, at negative params
  float tolerance = 1e-6f;      // how far outside a triangle's edges (in barycentric terms) a hit still
                                // counts; brute force only, Embree's own test is watertight

  // Optional filters (nullptr: all). Face ids only: the triangles of those faces. Triangle ids only: mesh
  // triangle ids (numbered face by face, as in Mesh::triangulation()). Both: pairs, faceIds[i] with its
  // triangle triIds[i] counted within that face; the arrays must then be of equal length. idsSorted says
  // the ids ascend; it is a hint only, the answers do not depend on it.
  const std::vector<int>* faceIds = nullptr;
  const std::vector<int>* triIds = nullptr;
  bool idsSorted = false;
};

// Where a ray met the mesh. `triangle` counts within the face's triangulation; the barycentrics weigh the
// triangle's corners: point = bary1 * corner0 + bary2 * corner1 + (1 - bary1 - bary2) * corner2.
struct RayHit {
  Vec3f point;
  float param = 0.0f;
  int face = -1;
  int triangle = -1;
  float bary1 = 0.0f;
  float bary2 = 0.0f;
};

// The casts return true on a hit and false on a miss. Bad input (a zero direction, a negative maxParam,
// filter ids out of range, face and triangle filters of unequal length) also returns false, with a reason
// in `error`; a miss leaves `error` empty.
//
// Without accelerator parameters (`params` null) a cast tests every candidate triangle (Möller–Trumbore),
// as the host does. With them it brings `cache` up to date for `mesh` (see accelerator.h) and casts through
// it; a null `cache` then means a throw-away accelerator for this one cast.
//
// The closest hit is the one with the smallest |param|.
bool closestIntersection(const Mesh& mesh, const RayQuery& ray, const AccelParams* params, Accelerator* cache,
                         RayHit& hit, std::string* error = nullptr);
// Any one hit: the first found, not necessarily the closest.
bool anyIntersection(const Mesh& mesh, const RayQuery& ray, const AccelParams* params, Accelerator* cache,
                     RayHit& hit, std::string* error = nullptr);
// Every hit, one per triangle met (a ray through a shared edge meets both triangles), sorted by |param|
// when `sortHits`, otherwise in no particular order. Returns whether there was any.
bool allIntersections(const Mesh& mesh, const RayQuery& ray, bool sortHits, const AccelParams* params,
                      Accelerator* cache, std::vector<RayHit>& hits, std::string* error = nullptr);

// The point of the mesh nearest to `query`, with its face, triangle and barycentrics (as in RayHit; param
// is the distance). False only for a mesh without faces (or when Embree fails, with `error`). Accelerated
// as the casts are.
bool closestPoint(const Mesh& mesh, const Vec3f& query, const AccelParams* params, Accelerator* cache,
                  RayHit& nearest, std::string* error = nullptr);

}  // namespace loom::mesh
