/*
 * Subdivides a mesh with OpenSubdiv's Catmull-Clark refiner to between one and four levels,
 * placing points on the smooth surface, at the plain split, or at a blend of both. After checking
 * the options, it builds a refiner holding the mesh's creases and one face-varying channel per UV
 * set, refines uniformly, interpolates points level by level, traces each result face to the
 * original face it lies in, and carries edge flags down the levels. The result mesh is then built
 * from the last level and given UVs, edge flags and face colours; the input is replaced only at
 * the very end, so any failure leaves it as it was.
 */
#include "mesh/ops/smooth.h"

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/progress.h"
#include "mesh/ops/rebuild.h"

namespace loom::mesh::ops {
namespace {

using namespace OpenSubdiv;
using Refiner = Far::TopologyRefiner;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The primvar types OpenSubdiv interpolates: a point and a UV.
struct Point {
  // Positions accumulate in double across levels, while OpenSubdiv hands the weights as float.
  double x = 0.0, y = 0.0, z = 0.0;
  // Clear and AddWithWeight are the members PrimvarRefiner calls on any primvar type.
  void Clear(void* = nullptr) { x = y = z = 0.0; }
  void AddWithWeight(const Point& p, float w) {
    x += p.x * static_cast<double>(w);
    y += p.y * static_cast<double>(w);
    z += p.z * static_cast<double>(w);
  }
};

struct Uv {
  float u = 0.0f, v = 0.0f;
  void Clear(void* = nullptr) { u = v = 0.0f; }
  void AddWithWeight(const Uv& p, float w) {
    u += p.u * w;
    v += p.v * w;
  }
};

// UVs not smoothed interpolate linearly everywhere; otherwise keepMapBorders 0 smooths map
// borders, 1 pins only their corners, and any other value keeps them linear.
Sdc::Options::FVarLinearInterpolation mapBorders(const SmoothOptions& o) {
  if (!o.smoothUvs) return Sdc::Options::FVAR_LINEAR_ALL;
  switch (o.keepMapBorders) {
    case 0: return Sdc::Options::FVAR_LINEAR_NONE;
    case 1: return Sdc::Options::FVAR_LINEAR_CORNERS_ONLY;
    default: return Sdc::Options::FVAR_LINEAR_ALL;
  }
}

// The refiner for the mesh, with its creases and one face-varying channel per UV set. Unmapped corners
// point at one extra value at the end of their channel.
std::unique_ptr<Refiner> makeRefiner(const Mesh& mesh, const SmoothOptions& o) {
  // A hard edge with keepHardEdge becomes infinitely sharp; any edge left with no sharpness is not
  // passed as a crease.
  std::vector<int> creasePairs;
  std::vector<float> creaseWeights;
  for (int e = 0; e < mesh.numEdges(); ++e) {
    float sharpness = mesh.edgeCrease(e);
    if (o.keepHardEdge && !mesh.isEdgeSmooth(e)) sharpness = Sdc::Crease::SHARPNESS_INFINITE;
    if (sharpness <= 0.0f) continue;
    creasePairs.push_back(mesh.edgeVertex(e, 0));
    creasePairs.push_back(mesh.edgeVertex(e, 1));
    creaseWeights.push_back(sharpness);
  }
  std::vector<std::vector<int>> channelIndices(at(mesh.numUvSets()));
  std::vector<Far::TopologyDescriptor::FVarChannel> channels(at(mesh.numUvSets()));
  for (int s = 0; s < mesh.numUvSets(); ++s) {
    // The unmapped value sits one past the set's last UV: a set of 10 UVs sends unmapped corners
    // to value 10 in a channel of 11.
    const int unmapped = mesh.uvSet(s).numUvs();
    auto& indices = channelIndices[at(s)];
    indices.resize(at(mesh.numFaceVertices()));
    for (int c = 0; c < mesh.numFaceVertices(); ++c) {
      const int uv = mesh.faceVertexUv(s, c);
      indices[at(c)] = uv >= 0 ? uv : unmapped;
    }
    channels[at(s)].numValues = unmapped + 1;
    channels[at(s)].valueIndices = indices.data();
  }

  // The descriptor holds pointers into this function's vectors, which outlive the Create call
  // below.
  Far::TopologyDescriptor desc;
  desc.numVertices = mesh.numVertices();
  desc.numFaces = mesh.numFaces();
  desc.numVertsPerFace = mesh.counts().data();
  desc.vertIndicesPerFace = mesh.connects().data();
  desc.numCreases = static_cast<int>(creaseWeights.size());
  desc.creaseVertexIndexPairs = creasePairs.data();
  desc.creaseWeights = creaseWeights.data();
  desc.numFVarChannels = static_cast<int>(channels.size());
  desc.fvarChannels = channels.data();

  Sdc::Options sdc;
  // keepBorder also keeps border corners sharp; otherwise only border edges are interpolated as
  // boundaries.
  sdc.SetVtxBoundaryInterpolation(o.keepBorder ? Sdc::Options::VTX_BOUNDARY_EDGE_AND_CORNER
                                               : Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
  sdc.SetFVarLinearInterpolation(mapBorders(o));
  using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
  // Create may give null for topology it cannot take; smoothMesh checks for it.
  return std::unique_ptr<Refiner>(
      Factory::Create(desc, Factory::Options(Sdc::SCHEME_CATMARK, sdc)));
}

// Points of the next level by plain averaging: face points at face centres, edge points at midpoints.
void bilinearLevel(const Far::TopologyLevel& parent, const std::vector<Point>& src, std::vector<Point>& dst) {
  // Each face's child vertex is the mean of its corners, each edge's the midpoint of its ends, and
  // each vertex's a copy of it; a vertex without a child (-1) is skipped.
  for (int f = 0; f < parent.GetNumFaces(); ++f) {
    Far::ConstIndexArray vs = parent.GetFaceVertices(f);
    Point& p = dst[at(parent.GetFaceChildVertex(f))];
    p.Clear();
    for (int k = 0; k < vs.size(); ++k) p.AddWithWeight(src[at(vs[k])], 1.0f / static_cast<float>(vs.size()));
  }
  for (int e = 0; e < parent.GetNumEdges(); ++e) {
    Far::ConstIndexArray vs = parent.GetEdgeVertices(e);
    Point& p = dst[at(parent.GetEdgeChildVertex(e))];
    p.Clear();
    p.AddWithWeight(src[at(vs[0])], 0.5f);
    p.AddWithWeight(src[at(vs[1])], 0.5f);
  }
  for (int v = 0; v < parent.GetNumVertices(); ++v) {
    const int child = parent.GetVertexChildVertex(v);
    if (child >= 0) dst[at(child)] = src[at(v)];
  }
}

}  // namespace

bool smoothMesh(Mesh& mesh, const SmoothOptions& o, std::string* error) {
  // All options and the face count are checked before divisions 0 returns the mesh unchanged.
  if (o.divisions < 0 || o.divisions > 4) {
    sayError(error, "divisions must be between 0 and 4");
    return false;
  }
  if (!std::isfinite(o.continuity) || !std::isfinite(o.pushStrength)) {
    sayError(error, "smooth values must be finite");
    return false;
  }
  if (mesh.numFaces() == 0) {
    sayError(error, "the mesh has no faces to smooth");
    return false;
  }
  if (o.divisions == 0) return true;

  // How far it has come, in faces of the result (shown for a large result on a terminal).
  const std::uint64_t resultFaces = static_cast<std::uint64_t>(mesh.numFaceVertices()) << (2 * (o.divisions - 1));
  auto stage = [&](int tenths) { reportProgress(resultFaces * static_cast<std::uint64_t>(tenths) / 10, resultFaces); };
  stage(0);
  std::unique_ptr<Refiner> refiner = makeRefiner(mesh, o);
  if (!refiner) {
    sayError(error, "the mesh's topology cannot be subdivided");
    return false;
  }
  // The last level's edges are needed only to carry edge flags; without them OpenSubdiv does less.
  bool edgeFlags = false;
  // Flags are carried only when some edge is creased, or some hard edge is to be kept or
  // propagated.
  for (int e = 0; e < mesh.numEdges() && !edgeFlags; ++e)
    edgeFlags = mesh.edgeCrease(e) > 0.0f || ((o.propagateEdgeHardness || o.keepHardEdge) && !mesh.isEdgeSmooth(e));
  Refiner::UniformOptions uniform(o.divisions);
  uniform.fullTopologyInLastLevel = edgeFlags;
  refiner->RefineUniform(uniform);
  stage(3);
  const int levels = o.divisions;

  // Points: the smooth surface, the plain split, or a blend of the two.
  const double smoothWeight = o.method == SmoothOptions::Method::CatmullClark
                                  ? std::clamp(static_cast<double>(o.continuity), 0.0, 1.0)
                                  : std::clamp(static_cast<double>(o.pushStrength), 0.0, 1.0);
  Far::PrimvarRefiner primvars(*refiner);
  std::vector<Point> smooth(at(mesh.numVertices()));
  for (int v = 0; v < mesh.numVertices(); ++v) smooth[at(v)] = {mesh.point(v).x, mesh.point(v).y, mesh.point(v).z};
  std::vector<Point> linear = smooth;
  // Each set of points is refined only when its weight is used: smooth when above 0, plain when
  // below 1.
  for (int level = 1; level <= levels; ++level) {
    std::vector<Point> next(at(refiner->GetLevel(level).GetNumVertices()));
    if (smoothWeight > 0.0) {
      Point* dst = next.data();
      primvars.Interpolate(level, smooth.data(), dst);
      smooth.swap(next);
    }
    if (smoothWeight < 1.0) {
      std::vector<Point> nextLinear(at(refiner->GetLevel(level).GetNumVertices()));
      bilinearLevel(refiner->GetLevel(level - 1), linear, nextLinear);
      linear.swap(nextLinear);
    }
  }

  stage(5);
  // Per face of each level: the face of the original it lies in.
  std::vector<int> rootFace(at(mesh.numFaces()));
  for (int f = 0; f < mesh.numFaces(); ++f) rootFace[at(f)] = f;
  for (int level = 1; level <= levels; ++level) {
    const Far::TopologyLevel& child = refiner->GetLevel(level);
    std::vector<int> next(at(child.GetNumFaces()));
    for (int f = 0; f < child.GetNumFaces(); ++f) next[at(f)] = rootFace[at(child.GetFaceParentFace(f))];
    rootFace.swap(next);
  }

  // Edge flags, level by level: a piece of a hard edge stays hard (when asked), creases lose one per level.
  const Far::TopologyLevel& base = refiner->GetLevel(0);
  std::vector<std::uint8_t> hard(at(base.GetNumEdges()), 0);
  std::vector<float> crease(at(base.GetNumEdges()), 0.0f);
  for (int e = 0; edgeFlags && e < mesh.numEdges(); ++e) {
    // Level-0 edges are found by their ends rather than taken to share the mesh's edge ids.
    const int be = base.FindEdge(mesh.edgeVertex(e, 0), mesh.edgeVertex(e, 1));
    if (be < 0) continue;
    hard[at(be)] = (o.propagateEdgeHardness || o.keepHardEdge) && !mesh.isEdgeSmooth(e);
    crease[at(be)] = mesh.edgeCrease(e);
  }
  // Each flagged edge passes its hardness to its child edges and its crease less one, never below
  // 0: a crease of 2.5 gives 1.5, then 0.5, then 0.
  for (int level = 0; edgeFlags && level < levels; ++level) {
    const Far::TopologyLevel& parent = refiner->GetLevel(level);
    const int childEdges = refiner->GetLevel(level + 1).GetNumEdges();
    std::vector<std::uint8_t> nextHard(at(childEdges), 0);
    std::vector<float> nextCrease(at(childEdges), 0.0f);
    for (int e = 0; e < parent.GetNumEdges(); ++e) {
      if (!hard[at(e)] && crease[at(e)] <= 0.0f) continue;
      for (int c : parent.GetEdgeChildEdges(e)) {
        // A child edge id below zero is skipped.
        if (c < 0) continue;
        nextHard[at(c)] = hard[at(e)];
        nextCrease[at(c)] = std::max(0.0f, crease[at(e)] - 1.0f);
      }
    }
    hard.swap(nextHard);
    crease.swap(nextCrease);
  }

  // The result's faces and points.
  const Far::TopologyLevel& last = refiner->GetLevel(levels);
  std::vector<Vec3f> points(at(last.GetNumVertices()));
  for (std::size_t v = 0; v < points.size(); ++v) {
    // The blend is plain * (1 - w) + smooth * w; at w = 0.25 a point lies a quarter of the way
    // from the plain split to the smooth surface.
    const Point& s = smoothWeight > 0.0 ? smooth[v] : linear[v];
    Vec3d p{s.x, s.y, s.z};
    if (smoothWeight > 0.0 && smoothWeight < 1.0)
      p = Vec3d{linear[v].x, linear[v].y, linear[v].z} * (1.0 - smoothWeight) + p * smoothWeight;
    points[v] = toFloat(p);
  }
  std::vector<int> counts(at(last.GetNumFaces())), connects;
  // Four corners per face are reserved, the quads Catmull-Clark yields.
  connects.reserve(at(last.GetNumFaces()) * 4);
  for (int f = 0; f < last.GetNumFaces(); ++f) {
    Far::ConstIndexArray vs = last.GetFaceVertices(f);
    counts[at(f)] = vs.size();
    connects.insert(connects.end(), vs.begin(), vs.end());
  }
  Mesh next;
  std::string why;
  if (!Mesh::build(std::move(points), std::move(counts), std::move(connects), next, why)) {
    sayError(error, "the subdivided mesh is not valid: " + why);
    return false;
  }

  stage(7);
  // UVs, face-varying, level by level; faces that had none stay without.
  for (int s = 0; s < mesh.numUvSets(); ++s) {
    const UvSet& set = mesh.uvSet(s);
    // The extra last slot is the value unmapped corners point at; it stays zero.
    std::vector<Uv> values(at(set.numUvs() + 1));
    for (int i = 0; i < set.numUvs(); ++i) values[at(i)] = {set.u[at(i)], set.v[at(i)]};
    for (int level = 1; level <= levels; ++level) {
      std::vector<Uv> nextValues(at(refiner->GetLevel(level).GetNumFVarValues(s)));
      Uv* dst = nextValues.data();
      primvars.InterpolateFaceVarying(level, values.data(), dst, s);
      values.swap(nextValues);
    }
    std::vector<float> u(values.size()), v(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      u[i] = values[i].u;
      v[i] = values[i].v;
    }
    std::vector<int> assigned;
    assigned.reserve(at(next.numFaceVertices()));
    bool anyMapped = false;
    // A result face is mapped in a set when its original face's first corner is; otherwise all its
    // corners get -1.
    for (int f = 0; f < last.GetNumFaces(); ++f) {
      const int root = rootFace[at(f)];
      const bool mapped = mesh.faceVertexUv(s, mesh.faceOffset(root)) >= 0;
      anyMapped = anyMapped || mapped;
      for (int value : last.GetFaceFVarValues(f, s)) assigned.push_back(mapped ? value : -1);
    }
    next.createUvSet(set.name);
    next.setUvs(set.name, std::move(u), std::move(v));
    // The set and its values exist even when no face is mapped; only the assignment is left out.
    if (anyMapped) next.assignUvs(set.name, std::move(assigned));
  }
  if (!mesh.currentUvSet().empty()) next.setCurrentUvSet(mesh.currentUvSet());

  // The result was built from the last level's vertex ids, so a flagged last-level edge is found
  // in it by its two ends.
  for (int e = 0; edgeFlags && e < last.GetNumEdges(); ++e) {
    if (!hard[at(e)] && crease[at(e)] <= 0.0f) continue;
    Far::ConstIndexArray vs = last.GetEdgeVertices(e);
    const int ne = next.findEdge(vs[0], vs[1]);
    if (ne < 0) continue;
    if (hard[at(e)]) next.setEdgeSmooth(ne, false);
    if (crease[at(e)] > 0.0f) next.setEdgeCrease(ne, crease[at(e)]);
  }
  // Each result face takes the colour of the original face it lies in.
  for (std::size_t f = 0; f < rootFace.size(); ++f)
    if (mesh.hasFaceColor(rootFace[f])) next.setFaceColor(static_cast<int>(f), mesh.faceColor(rootFace[f]));

  stage(10);
  // The input is replaced only here, after every step has succeeded.
  mesh = std::move(next);
  return true;
}

}  // namespace loom::mesh::ops
