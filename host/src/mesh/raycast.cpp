#include "mesh/raycast.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "mesh/triangulation.h"

namespace loom::mesh {
namespace {

// A hit in mesh terms before it becomes a RayHit: the mesh triangle id, the ray param and the weights of
// the triangle's corners 1 and 2 (Embree's u and v; corner 0 weighs 1 - u - v).
struct RawHit {
  int triangle = -1;
  double param = 0.0;
  double u = 0.0, v = 0.0;
};

bool setError(std::string* error, std::string what) {
  if (error != nullptr) *error = std::move(what);
  return false;
}

bool isFinite(const Vec3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool checkRay(const RayQuery& ray, std::string* error) {
  if (!isFinite(ray.source) || !isFinite(ray.direction)) return setError(error, "the ray is not finite");
  if (ray.direction.x == 0.0f && ray.direction.y == 0.0f && ray.direction.z == 0.0f)
    return setError(error, "the ray direction is zero");
  if (!(ray.maxParam >= 0.0f)) return setError(error, "the maximum ray param is negative");
  if (!(ray.tolerance >= 0.0f)) return setError(error, "the tolerance is negative");
  return true;
}

// The triangles the filters let through, as ascending unique mesh triangle ids; `all` when unfiltered.
struct Candidates {
  bool all = true;
  std::vector<int> triangles;

  bool allows(int t) const { return all || std::binary_search(triangles.begin(), triangles.end(), t); }
};

bool resolveFilters(const Mesh& mesh, const Triangulation& tri, const RayQuery& ray, Candidates& out,
                    std::string* error) {
  const std::vector<int>* faces = ray.faceIds;
  const std::vector<int>* local = ray.triIds;
  out.all = faces == nullptr && local == nullptr;
  if (out.all) return true;
  const int numFaces = mesh.numFaces();
  const int numTriangles = static_cast<int>(tri.triangleFaces.size());
  const auto firstOf = [&](int f) { return tri.faceTriangleOffsets[static_cast<std::size_t>(f)]; };
  const auto countOf = [&](int f) { return firstOf(f + 1) - firstOf(f); };

  std::vector<int>& ids = out.triangles;
  if (faces != nullptr && local != nullptr) {
    if (faces->size() != local->size())
      return setError(error, "face and triangle filters differ in length (" + std::to_string(faces->size()) +
                                 " and " + std::to_string(local->size()) + ")");
    for (std::size_t i = 0; i < faces->size(); ++i) {
      const int f = (*faces)[i], t = (*local)[i];
      if (f < 0 || f >= numFaces) return setError(error, "face filter id " + std::to_string(f) + " out of range");
      if (t < 0 || t >= countOf(f))
        return setError(error, "triangle filter id " + std::to_string(t) + " out of range for face " +
                                   std::to_string(f));
      ids.push_back(firstOf(f) + t);
    }
  } else if (faces != nullptr) {
    for (const int f : *faces) {
      if (f < 0 || f >= numFaces) return setError(error, "face filter id " + std::to_string(f) + " out of range");
      for (int t = firstOf(f); t < firstOf(f + 1); ++t) ids.push_back(t);
    }
  } else {
    for (const int t : *local) {
      if (t < 0 || t >= numTriangles)
        return setError(error, "triangle filter id " + std::to_string(t) + " out of range");
      ids.push_back(t);
    }
  }
  // Sorted whatever idsSorted says: a wrong hint must not lose hits, and sorted ids sort fast.
  if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return true;
}

bool inRange(double param, const RayQuery& ray) {
  const double limit = ray.maxParam;
  return ray.bothDirections ? std::abs(param) <= limit : param >= 0.0 && param <= limit;
}

// Where the ray's line meets the triangle's plane (Möller–Trumbore, two-sided, in double precision): the
// param and the weights of corners 1 and 2, whether inside or not. False when the ray runs along the plane.
bool meetTrianglePlane(const Vec3d& origin, const Vec3d& dir, const Vec3d& a, const Vec3d& b, const Vec3d& c,
                       RawHit& hit) {
  const Vec3d e1 = b - a, e2 = c - a;
  const Vec3d p = cross(dir, e2);
  const double det = dot(e1, p);
  if (det == 0.0 || !std::isfinite(det)) return false;
  const double inv = 1.0 / det;
  const Vec3d s = origin - a;
  const Vec3d q = cross(s, e1);
  hit.u = dot(s, p) * inv;
  hit.v = dot(dir, q) * inv;
  hit.param = dot(e2, q) * inv;
  return true;
}

// A hit inside the triangle, widened by the tolerance in barycentric terms so that a ray along a shared
// edge is not lost between the two triangles.
bool intersectTriangle(const Vec3d& origin, const Vec3d& dir, const Vec3d& a, const Vec3d& b, const Vec3d& c,
                       double tolerance, RawHit& hit) {
  RawHit met;
  if (!meetTrianglePlane(origin, dir, a, b, c, met)) return false;
  if (met.u < -tolerance || met.u > 1.0 + tolerance) return false;
  if (met.v < -tolerance || met.u + met.v > 1.0 + tolerance) return false;
  hit.param = met.param;
  hit.u = met.u;
  hit.v = met.v;
  return true;
}

Vec3d cornerPoint(const Mesh& mesh, const Triangulation& tri, int t, int corner) {
  return Vec3d(mesh.point(tri.triangleVertices[static_cast<std::size_t>(3 * t + corner)]));
}

// The param and weights of a hit found on `hit.triangle`, worked out from the mesh's points: an
// accelerated cast answers the same whichever way its triangle was found (Embree's own single-precision
// values depend on the BVH the triangle sat in and on the processor).
void settleHit(const Mesh& mesh, const Triangulation& tri, const RayQuery& ray, RawHit& hit) {
  RawHit exact;
  if (!meetTrianglePlane(Vec3d(ray.source), Vec3d(ray.direction), cornerPoint(mesh, tri, hit.triangle, 0),
                         cornerPoint(mesh, tri, hit.triangle, 1), cornerPoint(mesh, tri, hit.triangle, 2), exact))
    return;
  hit.param = exact.param;
  hit.u = exact.u;
  hit.v = exact.v;
}

// The point comes from the ray rather than from the triangle's corners: no further memory to touch, which
// on a big mesh is most of the cost of an accelerated cast.
RayHit toRayHit(const RayQuery& ray, const RawHit& raw, int face, int withinFace) {
  RayHit hit;
  hit.point = toFloat(Vec3d(ray.source) + Vec3d(ray.direction) * raw.param);
  hit.param = static_cast<float>(raw.param);
  hit.face = face;
  hit.triangle = withinFace;
  hit.bary1 = static_cast<float>(1.0 - raw.u - raw.v);
  hit.bary2 = static_cast<float>(raw.u);
  return hit;
}

// Calls visit(RawHit) for every hit among the candidates, in triangle order, until it returns false.
template <typename Visit>
void bruteForceHits(const Mesh& mesh, const Triangulation& tri, const RayQuery& ray, const Candidates& candidates,
                    Visit&& visit) {
  const Vec3d origin(ray.source), dir(ray.direction);
  const auto test = [&](int t) {
    RawHit hit;
    hit.triangle = t;
    if (!intersectTriangle(origin, dir, cornerPoint(mesh, tri, t, 0), cornerPoint(mesh, tri, t, 1),
                           cornerPoint(mesh, tri, t, 2), ray.tolerance, hit))
      return true;
    return !inRange(hit.param, ray) || visit(hit);
  };
  if (candidates.all) {
    const int numTriangles = static_cast<int>(tri.triangleFaces.size());
    for (int t = 0; t < numTriangles; ++t)
      if (!test(t)) return;
  } else {
    for (const int t : candidates.triangles)
      if (!test(t)) return;
  }
}

// ---- pending blocks: their triangles tested directly ----

// How far outside an edge a pending block's triangle still counts as hit: rounding only, in double
// precision, so that a ray along a shared edge is not lost; Embree's test counts edges exactly.
constexpr double kEdgeSlack = 1e-9;

// A box (lowest x, y, z, then highest) grown by a little more than single-precision rounding, so that
// tests against it are conservative.
void widenedBox(const float* box, Vec3d& lo, Vec3d& hi) {
  double margin = 1e-12;
  for (int k = 0; k < 6; ++k) margin = std::max(margin, 1e-6 * std::abs(double{box[k]}));
  lo = Vec3d(double{box[0]} - margin, double{box[1]} - margin, double{box[2]} - margin);
  hi = Vec3d(double{box[3]} + margin, double{box[4]} + margin, double{box[5]} + margin);
}

void widenedPendingBox(const Accelerator& accelerator, int block, Vec3d& lo, Vec3d& hi) {
  float box[6];
  accelerator.pendingBox(block, box, box + 3);
  widenedBox(box, lo, hi);
}

double squaredDistanceToBox(const Vec3d& p, const Vec3d& lo, const Vec3d& hi) {
  const Vec3d outside(std::max({lo.x - p.x, 0.0, p.x - hi.x}), std::max({lo.y - p.y, 0.0, p.y - hi.y}),
                      std::max({lo.z - p.z, 0.0, p.z - hi.z}));
  return dot(outside, outside);
}

// Calls visit(block triangle range) for each chunk of the pending blocks' triangles whose box passes
// `meets(lo, hi)`, blocks and chunks in order, until it returns false.
template <typename Meets, typename Visit>
void forPendingChunks(const Mesh& mesh, const Accelerator& accelerator, Meets&& meets, Visit&& visit) {
  for (const int block : accelerator.pendingBlocks()) {
    Vec3d lo, hi;
    widenedPendingBox(accelerator, block, lo, hi);
    if (!meets(lo, hi)) continue;
    const float* boxes = accelerator.chunkBoxes(block, mesh);
    const int* first = accelerator.blockTrianglesBegin(block);
    const int* end = accelerator.blockTrianglesEnd(block);
    for (const int* chunk = first; chunk < end; chunk += Accelerator::kChunkTriangles, boxes += 6) {
      widenedBox(boxes, lo, hi);
      if (!meets(lo, hi)) continue;
      const int* chunkEnd = end - chunk > Accelerator::kChunkTriangles ? chunk + Accelerator::kChunkTriangles : end;
      if (!visit(chunk, chunkEnd)) return;
    }
  }
}

// Whether the ray's points at params in [low, high] meet the box (slabs).
bool rayMeetsBox(const Vec3d& origin, const Vec3d& dir, const Vec3d& lo, const Vec3d& hi, double low, double high) {
  const double o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
  const double l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
  for (int k = 0; k < 3; ++k) {
    if (d[k] == 0.0) {
      if (o[k] < l[k] || o[k] > h[k]) return false;
      continue;
    }
    double enter = (l[k] - o[k]) / d[k], leave = (h[k] - o[k]) / d[k];
    if (enter > leave) std::swap(enter, leave);
    low = std::max(low, enter);
    high = std::min(high, leave);
    if (low > high) return false;
  }
  return true;
}

// Calls visit(RawHit) for every hit among the candidates in the pending blocks within |param| <= reach,
// in block and triangle order, until it returns false.
template <typename Visit>
void pendingHits(const Mesh& mesh, const Triangulation& tri, const Accelerator& accelerator, const RayQuery& ray,
                 const Candidates& candidates, double reach, Visit&& visit) {
  const Vec3d origin(ray.source), dir(ray.direction);
  const auto meets = [&](const Vec3d& lo, const Vec3d& hi) {
    return rayMeetsBox(origin, dir, lo, hi, ray.bothDirections ? -reach : 0.0, reach);
  };
  forPendingChunks(mesh, accelerator, meets, [&](const int* first, const int* end) {
    for (const int* t = first; t != end; ++t) {
      if (!candidates.allows(*t)) continue;
      RawHit hit;
      hit.triangle = *t;
      if (!intersectTriangle(origin, dir, cornerPoint(mesh, tri, *t, 0), cornerPoint(mesh, tri, *t, 1),
                             cornerPoint(mesh, tri, *t, 2), kEdgeSlack, hit))
        continue;
      if (inRange(hit.param, ray) && std::abs(hit.param) <= reach && !visit(hit)) return false;
    }
    return true;
  });
}

// ---- Embree ----

// Embree's intersect context, extended with what the filter needs. The base must come first: Embree hands
// the filter a pointer to it.
struct CastContext {
  RTCIntersectContext base;
  const Accelerator* accelerator = nullptr;
  const Candidates* candidates = nullptr;
  std::vector<RawHit>* collected = nullptr;  // when set, every hit is recorded and rejected
  RawHit* first = nullptr;                   // when set, the first accepted hit is recorded
};

void castFilter(const RTCFilterFunctionNArguments* args) {
  const auto* context = reinterpret_cast<const CastContext*>(args->context);
  for (unsigned i = 0; i < args->N; ++i) {
    if (args->valid[i] == 0) continue;
    const unsigned block = RTCHitN_instID(args->hit, args->N, i, 0);
    const int triangle = context->accelerator->meshTriangle(block, RTCHitN_primID(args->hit, args->N, i));
    // A pending block's BVH still holds its triangles where they were: its own are tested directly.
    if (context->accelerator->isPending(block) || !context->candidates->allows(triangle)) {
      args->valid[i] = 0;
      continue;
    }
    RawHit hit{triangle, double{RTCRayN_tfar(args->ray, args->N, i)}, double{RTCHitN_u(args->hit, args->N, i)},
               double{RTCHitN_v(args->hit, args->N, i)}};
    if (context->collected != nullptr) {
      context->collected->push_back(hit);
      args->valid[i] = 0;
    } else if (context->first != nullptr) {
      *context->first = hit;
    }
  }
}

RTCRayHit makeRay(const RayQuery& ray, float sign) {
  RTCRayHit rh{};
  rh.ray.org_x = ray.source.x;
  rh.ray.org_y = ray.source.y;
  rh.ray.org_z = ray.source.z;
  rh.ray.dir_x = sign * ray.direction.x;
  rh.ray.dir_y = sign * ray.direction.y;
  rh.ray.dir_z = sign * ray.direction.z;
  rh.ray.tnear = 0.0f;
  rh.ray.tfar = ray.maxParam;
  rh.ray.mask = 0xFFFFFFFFu;
  rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  rh.hit.primID = RTC_INVALID_GEOMETRY_ID;
  return rh;
}

CastContext makeContext(const Accelerator& accelerator, const Candidates& candidates) {
  CastContext context;
  rtcInitIntersectContext(&context.base);
  context.accelerator = &accelerator;
  context.candidates = &candidates;
  if (!candidates.all || !accelerator.pendingBlocks().empty()) context.base.filter = castFilter;
  return context;
}

// The closest hit one way (sign +1 forward, -1 backward), with the param signed accordingly.
bool embreeClosest(const Accelerator& accelerator, const RayQuery& ray, const Candidates& candidates, float sign,
                   RawHit& out) {
  CastContext context = makeContext(accelerator, candidates);
  RTCRayHit rh = makeRay(ray, sign);
  rtcIntersect1(accelerator.scene(), &context.base, &rh);
  if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;
  out = {accelerator.meshTriangle(rh.hit.instID[0], rh.hit.primID), double{sign * rh.ray.tfar}, double{rh.hit.u},
         double{rh.hit.v}};
  return true;
}

bool embreeAny(const Accelerator& accelerator, const RayQuery& ray, const Candidates& candidates, float sign,
               RawHit& out) {
  CastContext context = makeContext(accelerator, candidates);
  context.base.filter = castFilter;
  context.first = &out;
  RTCRay r = makeRay(ray, sign).ray;
  rtcOccluded1(accelerator.scene(), &context.base, &r);
  // An occluded ray comes back with tfar set to -inf.
  if (!(r.tfar < 0.0f)) return false;
  out.param *= double{sign};
  return true;
}

void embreeAll(const Accelerator& accelerator, const RayQuery& ray, const Candidates& candidates, float sign,
               std::vector<RawHit>& out) {
  CastContext context = makeContext(accelerator, candidates);
  context.base.filter = castFilter;
  std::vector<RawHit> found;
  context.collected = &found;
  RTCRayHit rh = makeRay(ray, sign);
  rtcIntersect1(accelerator.scene(), &context.base, &rh);
  // A triangle may sit in more than one leaf of the tree, so it may be reported more than once.
  std::sort(found.begin(), found.end(), [](const RawHit& a, const RawHit& b) { return a.triangle < b.triangle; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const RawHit& a, const RawHit& b) { return a.triangle == b.triangle; }),
              found.end());
  for (RawHit& hit : found) {
    hit.param *= double{sign};
    out.push_back(hit);
  }
}

// Everything a cast needs, checked once: the triangulation, the candidates and, when accelerated, the
// up-to-date scene.
struct Cast {
  const Triangulation* tri = nullptr;
  Candidates candidates;
  const Accelerator* accelerator = nullptr;  // set when accelerated
  RTCScene scene = nullptr;
  std::unique_ptr<Accelerator> throwAway;

  RayHit finish(const RayQuery& ray, const RawHit& raw) const {
    int face = 0, withinFace = 0;
    if (accelerator != nullptr) {
      accelerator->triangleOwner(raw.triangle, face, withinFace);
    } else {
      face = tri->triangleFaces[static_cast<std::size_t>(raw.triangle)];
      withinFace = raw.triangle - tri->faceTriangleOffsets[static_cast<std::size_t>(face)];
    }
    return toRayHit(ray, raw, face, withinFace);
  }
};

bool prepareAccelerator(const Mesh& mesh, const AccelParams* params, Accelerator* cache, Cast& cast,
                        std::string* error) {
  if (params == nullptr) return true;
  if (cache == nullptr) {
    cast.throwAway = std::make_unique<Accelerator>();
    cache = cast.throwAway.get();
  }
  if (!cache->prepare(mesh, *params, error)) return false;
  cast.accelerator = cache;
  cast.scene = cache->scene();
  return true;
}

bool prepareCast(const Mesh& mesh, const RayQuery& ray, const AccelParams* params, Accelerator* cache, Cast& cast,
                 std::string* error) {
  if (error != nullptr) error->clear();
  if (!checkRay(ray, error)) return false;
  cast.tri = &mesh.triangulation();
  if (!resolveFilters(mesh, *cast.tri, ray, cast.candidates, error)) return false;
  return prepareAccelerator(mesh, params, cache, cast, error);
}

bool closer(const RawHit& a, const RawHit& b) { return std::abs(a.param) < std::abs(b.param); }

// ---- closest point on a triangle (Ericson, Real-Time Collision Detection, 5.1.5) ----

struct Nearest {
  Vec3d point;
  double distanceSquared = std::numeric_limits<double>::infinity();
  int triangle = -1;
  double w0 = 1.0, w1 = 0.0;  // weights of corners 0 and 1
};

void closestOnTriangle(const Vec3d& p, const Vec3d& a, const Vec3d& b, const Vec3d& c, Vec3d& point, double& w0,
                       double& w1) {
  const Vec3d ab = b - a, ac = c - a, ap = p - a;
  const double d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0.0 && d2 <= 0.0) {
    point = a, w0 = 1.0, w1 = 0.0;
    return;
  }
  const Vec3d bp = p - b;
  const double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0.0 && d4 <= d3) {
    point = b, w0 = 0.0, w1 = 1.0;
    return;
  }
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
    const double v = d1 / (d1 - d3);
    point = a + ab * v, w0 = 1.0 - v, w1 = v;
    return;
  }
  const Vec3d cp = p - c;
  const double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0.0 && d5 <= d6) {
    point = c, w0 = 0.0, w1 = 0.0;
    return;
  }
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
    const double w = d2 / (d2 - d6);
    point = a + ac * w, w0 = 1.0 - w, w1 = 0.0;
    return;
  }
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
    const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    point = b + (c - b) * w, w0 = 0.0, w1 = 1.0 - w;
    return;
  }
  const double denominator = va + vb + vc;
  if (denominator == 0.0) {  // a degenerate triangle that got past the region tests: its first corner
    point = a, w0 = 1.0, w1 = 0.0;
    return;
  }
  const double v = vb / denominator, w = vc / denominator;
  point = a + ab * v + ac * w, w0 = 1.0 - v - w, w1 = v;
}

bool consider(const Mesh& mesh, const Triangulation& tri, const Vec3d& query, int t, Nearest& best) {
  Vec3d point;
  double w0 = 0.0, w1 = 0.0;
  closestOnTriangle(query, cornerPoint(mesh, tri, t, 0), cornerPoint(mesh, tri, t, 1), cornerPoint(mesh, tri, t, 2),
                    point, w0, w1);
  const Vec3d d = point - query;
  const double distanceSquared = dot(d, d);
  // On a tie the lower triangle wins, in whatever order the triangles come: the accelerator's answer is
  // then the same as the plain search's.
  if (distanceSquared > best.distanceSquared || (distanceSquared == best.distanceSquared && t > best.triangle))
    return false;
  best = {point, distanceSquared, t, w0, w1};
  return true;
}

struct PointQueryData {
  const Accelerator* accelerator;
  const Mesh* mesh;
  const Triangulation* tri;
  Vec3d query;
  Nearest best;
};

bool pointQueryVisit(RTCPointQueryFunctionArguments* args) {
  auto* data = static_cast<PointQueryData*>(args->userPtr);
  const unsigned block = args->context->instID[0];
  if (data->accelerator->isPending(block)) return false;  // tested directly, where its triangles are now
  const int triangle = data->accelerator->meshTriangle(block, args->primID);
  if (!consider(*data->mesh, *data->tri, data->query, triangle, data->best)) return false;
  // A little wider than the best distance, so that a triangle exactly as near is still visited (the
  // bounds' distances are rounded in single precision) and the tie rule sees it.
  const float radius = static_cast<float>(std::sqrt(data->best.distanceSquared) * (1.0 + 1e-5));
  args->query->radius = std::nextafter(radius, std::numeric_limits<float>::infinity());
  return true;
}

}  // namespace

bool closestIntersection(const Mesh& mesh, const RayQuery& ray, const AccelParams* params, Accelerator* cache,
                         RayHit& hit, std::string* error) {
  Cast cast;
  if (!prepareCast(mesh, ray, params, cache, cast, error)) return false;
  RawHit best;
  if (cast.scene != nullptr) {
    // Embree's own watertight test decides here; the tolerance only widens the brute-force test.
    RawHit forward, backward;
    const bool ahead = embreeClosest(*cast.accelerator, ray, cast.candidates, 1.0f, forward);
    const bool behind = ray.bothDirections && embreeClosest(*cast.accelerator, ray, cast.candidates, -1.0f, backward);
    if (ahead) settleHit(mesh, *cast.tri, ray, forward);
    if (behind) settleHit(mesh, *cast.tri, ray, backward);
    if (ahead || behind) best = !behind || (ahead && !closer(backward, forward)) ? forward : backward;
    const double reach = best.triangle >= 0 ? std::abs(best.param) : double{ray.maxParam};
    pendingHits(mesh, *cast.tri, *cast.accelerator, ray, cast.candidates, reach, [&](const RawHit& h) {
      if (best.triangle < 0 || closer(h, best)) best = h;
      return true;
    });
    if (best.triangle < 0) return false;
  } else {
    bruteForceHits(mesh, *cast.tri, ray, cast.candidates, [&](const RawHit& h) {
      if (best.triangle < 0 || closer(h, best)) best = h;
      return true;
    });
    if (best.triangle < 0) return false;
  }
  hit = cast.finish(ray, best);
  return true;
}

bool anyIntersection(const Mesh& mesh, const RayQuery& ray, const AccelParams* params, Accelerator* cache,
                     RayHit& hit, std::string* error) {
  Cast cast;
  if (!prepareCast(mesh, ray, params, cache, cast, error)) return false;
  RawHit found;
  if (cast.scene != nullptr) {
    if (embreeAny(*cast.accelerator, ray, cast.candidates, 1.0f, found) ||
        (ray.bothDirections && embreeAny(*cast.accelerator, ray, cast.candidates, -1.0f, found))) {
      settleHit(mesh, *cast.tri, ray, found);
    } else {
      pendingHits(mesh, *cast.tri, *cast.accelerator, ray, cast.candidates, ray.maxParam, [&](const RawHit& h) {
        found = h;
        return false;
      });
      if (found.triangle < 0) return false;
    }
  } else {
    bruteForceHits(mesh, *cast.tri, ray, cast.candidates, [&](const RawHit& h) {
      found = h;
      return false;
    });
    if (found.triangle < 0) return false;
  }
  hit = cast.finish(ray, found);
  return true;
}

bool allIntersections(const Mesh& mesh, const RayQuery& ray, bool sortHits, const AccelParams* params,
                      Accelerator* cache, std::vector<RayHit>& hits, std::string* error) {
  hits.clear();
  Cast cast;
  if (!prepareCast(mesh, ray, params, cache, cast, error)) return false;
  std::vector<RawHit> found;
  if (cast.scene != nullptr) {
    embreeAll(*cast.accelerator, ray, cast.candidates, 1.0f, found);
    if (ray.bothDirections) embreeAll(*cast.accelerator, ray, cast.candidates, -1.0f, found);
    for (RawHit& hit : found) settleHit(mesh, *cast.tri, ray, hit);
    pendingHits(mesh, *cast.tri, *cast.accelerator, ray, cast.candidates, ray.maxParam, [&](const RawHit& h) {
      found.push_back(h);
      return true;
    });
  } else {
    bruteForceHits(mesh, *cast.tri, ray, cast.candidates, [&](const RawHit& h) {
      found.push_back(h);
      return true;
    });
  }
  if (sortHits) std::stable_sort(found.begin(), found.end(), closer);
  hits.reserve(found.size());
  for (const RawHit& raw : found) hits.push_back(cast.finish(ray, raw));
  return !hits.empty();
}

bool closestPoint(const Mesh& mesh, const Vec3f& query, const AccelParams* params, Accelerator* cache,
                  RayHit& nearest, std::string* error) {
  if (error != nullptr) error->clear();
  if (!isFinite(query)) return setError(error, "the query point is not finite");
  Cast cast;
  cast.tri = &mesh.triangulation();
  if (cast.tri->triangleFaces.empty()) return false;
  if (!prepareAccelerator(mesh, params, cache, cast, error)) return false;

  PointQueryData data{cast.accelerator, &mesh, cast.tri, Vec3d(query), Nearest{}};
  if (cast.scene != nullptr) {
    RTCPointQuery pq{};
    pq.x = query.x;
    pq.y = query.y;
    pq.z = query.z;
    pq.radius = std::numeric_limits<float>::infinity();
    RTCPointQueryContext context;
    rtcInitPointQueryContext(&context);
    rtcPointQuery(cast.scene, &pq, &context, pointQueryVisit, &data);
    // The pending blocks' triangles, where they are now; a chunk no nearer than the best so far is skipped.
    const auto meets = [&](const Vec3d& lo, const Vec3d& hi) {
      return squaredDistanceToBox(data.query, lo, hi) <= data.best.distanceSquared;
    };
    forPendingChunks(mesh, *cast.accelerator, meets, [&](const int* first, const int* end) {
      for (const int* t = first; t != end; ++t) consider(mesh, *cast.tri, data.query, *t, data.best);
      return true;
    });
  } else {
    const int numTriangles = static_cast<int>(cast.tri->triangleFaces.size());
    for (int t = 0; t < numTriangles; ++t) consider(mesh, *cast.tri, data.query, t, data.best);
  }
  const Nearest& best = data.best;
  if (best.triangle < 0) return false;
  const int face = cast.tri->triangleFaces[static_cast<std::size_t>(best.triangle)];
  nearest.point = toFloat(best.point);
  nearest.param = static_cast<float>(std::sqrt(best.distanceSquared));
  nearest.face = face;
  nearest.triangle = best.triangle - cast.tri->faceTriangleOffsets[static_cast<std::size_t>(face)];
  nearest.bary1 = static_cast<float>(best.w0);
  nearest.bary2 = static_cast<float>(best.w1);
  return true;
}

}  // namespace loom::mesh
