/*
 * Cuts the selected edges into evenly spaced pieces by way of a Rebuild draft. The first pass
 * makes each selected edge's chain of new points, and every piece inherits the old edge. The
 * second pass walks each face's corners in order and inserts a chain after the corner that starts
 * its edge, giving the new corners interpolated UVs. The draft's finish builds the new mesh and
 * the id map used for newVertices.
 */
#include "mesh/ops/subdivide_edge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "mesh/ops/rebuild.h"

namespace loom::mesh::ops {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Divisions + 1 when size is not positive, otherwise the scaled length over size, rounded and
// clamped to 2..1001. Example: length 3, lengthScale 1 and size 0.7 give 4.29, so 4 pieces and 3
// new vertices. A size longer than the edge still gives 2 pieces.
int piecesOf(const Mesh& mesh, int e, const SubdivideEdgeOptions& o) {
  if (o.size <= 0.0f) return o.divisions + 1;
  const double len = length(Vec3d(mesh.point(mesh.edgeVertex(e, 1))) - Vec3d(mesh.point(mesh.edgeVertex(e, 0)))) *
                     static_cast<double>(o.lengthScale);
  return std::clamp(static_cast<int>(std::lround(len / static_cast<double>(o.size))), 2, 1001);
}

}  // namespace

bool subdivideEdges(Mesh& mesh, const std::vector<int>& edges, const SubdivideEdgeOptions& o,
                    std::vector<std::vector<int>>* newVertices, std::string* error) {
  if (!checkIds(edges, mesh.numEdges(), "edge", error)) return false;
  if (o.divisions < 1 || o.divisions > 1000) {
    sayError(error, "divisions must be between 1 and 1000");
    return false;
  }
  if (!std::isfinite(o.size) || o.size < 0.0f || !std::isfinite(o.lengthScale) || o.lengthScale <= 0.0f) {
    sayError(error, "the size must be finite and at least 0");
    return false;
  }
  Rebuild draft(mesh);
  // The chain of new vertices on each selected edge, from end 0 to end 1.
  std::vector<int> chainOf(at(mesh.numEdges()), -1);
  std::vector<std::vector<int>> chains;
  for (int e : edges) {
    // A repeated edge gets no second chain. Its first chain is copied so that newVertices keeps
    // one entry per listed edge.
    if (chainOf[at(e)] >= 0) {
      chains.push_back(chains[at(chainOf[at(e)])]);
      continue;
    }
    const int pieces = piecesOf(mesh, e, o);
    const Vec3d p0(mesh.point(mesh.edgeVertex(e, 0))), p1(mesh.point(mesh.edgeVertex(e, 1)));
    std::vector<int> chain;
    for (int i = 1; i < pieces; ++i) chain.push_back(draft.addPoint(toFloat(p0 + (p1 - p0) * (double(i) / pieces))));
    chainOf[at(e)] = static_cast<int>(chains.size());
    // The pieces, from end 0 through the chain to end 1, each inherit edge e.
    int previous = mesh.edgeVertex(e, 0);
    for (int v : chain) {
      draft.inheritEdge(previous, v, e);
      previous = v;
    }
    draft.inheritEdge(previous, mesh.edgeVertex(e, 1), e);
    chains.push_back(std::move(chain));
  }

  // New UVs between two old UVs are shared: keyed by set, the two UVs (lower first) and the step.
  std::map<std::tuple<int, int, int, int>, int> sharedUv;
  for (int f = 0; f < mesh.numFaces(); ++f) {
    draft.beginFace(f);
    const int first = mesh.faceOffset(f), n = mesh.faceVertexCount(f);
    IndexSpan fe = mesh.faceEdges(f);
    for (int k = 0; k < n; ++k) {
      const int corner = first + k, nextCorner = first + (k + 1) % n;
      const int v = mesh.connects()[at(corner)];
      draft.addCorner(v, corner);
      const int e = fe[k];
      if (chainOf[at(e)] < 0) continue;
      const std::vector<int>& chain = chains[at(chainOf[at(e)])];
      // The chain goes in after this corner. It runs forward when edge e starts at this corner's
      // vertex and is reversed otherwise.
      const bool forward = mesh.edgeVertex(e, 0) == v;
      const int steps = static_cast<int>(chain.size()) + 1;
      for (int i = 0; i < static_cast<int>(chain.size()); ++i) {
        const int idx = forward ? i : static_cast<int>(chain.size()) - 1 - i;
        draft.addCorner(chain[at(idx)], -1);
        for (int s = 0; s < draft.numUvSets(); ++s) {
          const int ua = mesh.faceVertexUv(s, corner), ub = mesh.faceVertexUv(s, nextCorner);
          // A new corner gets a UV in set s only when both corners it lies between have one.
          if (ua < 0 || ub < 0) continue;
          // Step i + 1 of `steps` from this corner towards the next, named from the lower UV id.
          const int step = ua <= ub ? i + 1 : steps - (i + 1);
          // Example with 2 new vertices (steps 3): going from UV 7 to UV 4, i = 0 is step 2. A
          // neighbour going from 4 to 7 reaches the same point at i = 1, also step 2, so both use
          // one UV.
          auto found = sharedUv.find({s, std::min(ua, ub), std::max(ua, ub), step});
          if (found == sharedUv.end()) {
            float u0, v0, u1, v1;
            draft.oldUv(s, corner, u0, v0);
            draft.oldUv(s, nextCorner, u1, v1);
            const float t = static_cast<float>(i + 1) / static_cast<float>(steps);
            const int id = draft.addUv(s, u0 + (u1 - u0) * t, v0 + (v1 - v0) * t);
            found = sharedUv.emplace(std::make_tuple(s, std::min(ua, ub), std::max(ua, ub), step), id).first;
          }
          draft.setCornerUv(s, found->second);
        }
      }
    }
  }
  Mesh next;
  std::vector<int> ids;
  // The mesh is assigned only after this succeeds, so a failure leaves it unchanged.
  if (!draft.finish(next, error, &ids)) return false;
  if (newVertices) {
    newVertices->clear();
    for (auto& chain : chains) {
      // Chains hold draft ids, and ids maps them to the finished mesh's vertex ids.
      for (int& v : chain) v = ids[at(v)];
      newVertices->push_back(chain);
    }
  }
  mesh = std::move(next);
  return true;
}

}  // namespace loom::mesh::ops
