/*
 * Bevels chosen edges of a mesh: each edge becomes a strip of quads whose ends round towards the
 * old vertex, and the faces round each end are cut back to meet it. Beveller runs fixed steps over
 * a Rebuild draft of the mesh. markEdges checks the edges and sets each end's offset. makeSlides
 * and makeChains pick the new vertices that replace each corner at an end, and makeProfiles builds
 * the strips' rounded ends. The emit steps write the cut faces, the strips and the polygons that
 * close what is left round an end, and bevelEdges replaces the mesh only when all of this
 * succeeds.
 */
#include "mesh/ops/bevel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "mesh/mesh_edits.h"
#include "mesh/ops/rebuild.h"
#include "mesh/topology.h"

namespace loom::mesh::ops {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Packs an ordered pair into one key, a in the high 32 bits and b in the low, so (a, b) and (b, a)
// are different keys. It is used for (vertex, edge) and (vertex, vertex) pairs.
std::uint64_t pairKey(int a, int b) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// What replaces one corner of a face at an end of a bevelled edge: one or two vertices in the face's
// winding, with their UV in each set (-1 where the face is unmapped).
struct Chain {
  std::vector<int> vertices;
  std::vector<std::vector<int>> uvs;  // per set, per vertex
};

// The point at t on the curve from a to b, pulled towards control. At t = 0.5 it is 0.25a +
// 0.5control + 0.25b, so the curve never reaches the control point.
Vec3d quadraticBezier(const Vec3d& a, const Vec3d& control, const Vec3d& b, double t) {
  return a * ((1.0 - t) * (1.0 - t)) + control * (2.0 * t * (1.0 - t)) + b * (t * t);
}

bool checkOptions(const BevelOptions& o, std::string* error) {
  // Finiteness is checked first because a NaN fails every comparison below and would pass the
  // range checks.
  for (float x : {o.offset, o.worldScale, o.mergeVertexTolerance, o.smoothingAngleDegrees}) {
    if (!std::isfinite(x)) {
      sayError(error, "bevel values must be finite");
      return false;
    }
  }
  if (o.offset < 0.0f) {
    sayError(error, "the offset must be at least 0");
    return false;
  }
  if (o.segments < 1 || o.segments > 100) {
    sayError(error, "segments must be between 1 and 100");
    return false;
  }
  if (o.worldScale <= 0.0f || o.mergeVertexTolerance < 0.0f) {
    sayError(error, "the world scale must be positive and the merge tolerance at least 0");
    return false;
  }
  return true;
}

class Beveller {
 public:
  // Only references to the mesh and options are kept, so both must outlive run. draft_ is built
  // from the old mesh and collects everything made.
  Beveller(const Mesh& mesh, const BevelOptions& o) : mesh_(mesh), o_(o), draft_(mesh) {}

  // The steps must run in this order because each reads members the earlier ones fill. Slides need
  // distance_, chains need slides_ and profiles need chains_. Faces need profileInFace_, and holes
  // need directed_ and uvOfVertex_ from the faces and strips.
  bool run(const std::vector<int>& edges, Mesh& out, BevelResult& result, std::string* error) {
    if (!markEdges(edges, error)) return false;
    makeSlides();
    makeChains();
    makeProfiles();
    emitFaces();
    emitStrips();
    emitHoles();
    std::vector<int> ids;
    // ids is indexed by draft vertex and is read as that vertex's id in out, skipped when
    // negative.
    if (!draft_.finish(out, error, &ids)) return false;
    std::vector<int> made = made_;
    if (o_.mergeVertices) {
      // Only vertices that stand for an end are passed as candidates: the old end vertices and
      // every vertex made for them. When the merge renumbers faces, the face ids made here are
      // mapped through map.faces, and those mapped below zero are dropped.
      std::vector<int> candidates;
      for (std::size_t v = 0; v < ownerOf_.size(); ++v)
        if (ownerOf_[v] >= 0 && ids[v] >= 0) candidates.push_back(ids[v]);
      EditMap map;
      mesh::mergeVertices(out, o_.mergeVertexTolerance, &candidates, &map);
      if (!map.faces.empty()) {
        made.clear();
        for (int f : made_)
          if (map.faces[at(f)] >= 0) made.push_back(map.faces[at(f)]);
      }
    }
    result.newFaces = std::move(made);
    return true;
  }

 private:
  // Marks each requested edge once, skipping repeats. An edge must have exactly two faces that
  // cross it in opposite directions, and its two vertices become ends. Each end must hold a single
  // fan: an inner vertex with four faces has four edges, a border vertex with two faces has three.
  bool markEdges(const std::vector<int>& edges, std::string* error) {
    bevelled_.assign(at(mesh_.numEdges()), 0);
    isEnd_.assign(at(mesh_.numVertices()), 0);
    const Topology& t = mesh_.topology();
    for (int e : edges) {
      if (bevelled_[at(e)]) continue;
      if (mesh_.edgeFaces(e).size() != 2) {
        sayError(error, "edge " + std::to_string(e) + " does not lie between two faces");
        return false;
      }
      // Both faces must cross the edge in opposite directions for the strip to join them.
      const int off = t.edgeFaceOffsets[at(e)];
      // The edge corners are where each face's side along the edge starts; the same vertex at both
      // means both faces run the same way.
      if (mesh_.connects()[at(t.edgeCorners[at(off)])] == mesh_.connects()[at(t.edgeCorners[at(off + 1)])]) {
        sayError(error, "the faces of edge " + std::to_string(e) + " wind opposite ways");
        return false;
      }
      bevelled_[at(e)] = 1;
      order_.push_back(e);
      for (int end = 0; end < 2; ++end) isEnd_[at(mesh_.edgeVertex(e, end))] = 1;
    }
    ownerOf_.assign(at(mesh_.numVertices()), -1);
    distance_.assign(at(mesh_.numVertices()), 0.0);
    for (int v = 0; v < mesh_.numVertices(); ++v) {
      if (!isEnd_[at(v)]) continue;
      const int ne = mesh_.vertexEdges(v).size(), nf = mesh_.vertexFaces(v).size();
      if (ne != nf + (mesh_.isBorderVertex(v) ? 1 : 0)) {
        sayError(error, "the faces round vertex " + std::to_string(v) + " do not make one fan");
        return false;
      }
      ownerOf_[at(v)] = v;
      // The offset is divided by worldScale: 0.2 with worldScale 2 gives 0.1. As a fraction it is
      // clamped to 0..1 and taken of half the end's shortest edge, so 0.5 with a shortest edge of
      // 2 gives 0.5, and the most it can give is half that edge.
      double d = static_cast<double>(o_.offset) / static_cast<double>(o_.worldScale);
      if (o_.offsetAsFraction) {
        double shortest = std::numeric_limits<double>::infinity();
        for (int e : mesh_.vertexEdges(v)) shortest = std::min(shortest, edgeLength(e));
        d = 0.5 * std::clamp(static_cast<double>(o_.offset), 0.0, 1.0) * shortest;
      }
      distance_[at(v)] = d;
    }
    return true;
  }

  double edgeLength(int e) const {
    return length(Vec3d(mesh_.point(mesh_.edgeVertex(e, 1))) - Vec3d(mesh_.point(mesh_.edgeVertex(e, 0))));
  }

  // Adds a point to the draft and records the end it stands for. ownerOf_ grows to the new id, so
  // it covers the old draft vertices and the new ones alike.
  int newVertex(const Vec3d& p, int owner) {
    const int id = draft_.addPoint(toFloat(p));
    ownerOf_.resize(at(id) + 1, -1);
    ownerOf_[at(id)] = owner;
    return id;
  }

  // A vertex slid along each unbevelled edge that comes next to a bevelled one round an end.
  void makeSlides() {
    // The edges round v are used as a fan in order, with neighbours i - 1 and i + 1. They wrap
    // round only for an inner vertex, because a border vertex's first and last edges do not meet.
    for (int v = 0; v < mesh_.numVertices(); ++v) {
      if (!isEnd_[at(v)]) continue;
      IndexSpan es = mesh_.vertexEdges(v);
      const int n = es.size();
      const bool open = mesh_.isBorderVertex(v);
      for (int i = 0; i < n; ++i) {
        const int e = es[i];
        if (bevelled_[at(e)]) continue;
        const bool before = (i > 0 || !open) && bevelled_[at(es[(i + n - 1) % n])];
        const bool after = (i + 1 < n || !open) && bevelled_[at(es[(i + 1) % n])];
        if (!before && !after) continue;
        const int far = mesh_.edgeVertex(e, 0) == v ? mesh_.edgeVertex(e, 1) : mesh_.edgeVertex(e, 0);
        const double len = edgeLength(e);
        // Capping at half the edge keeps the slides from its two ends from passing each other.
        // Distance 0.3 on an edge of 1 gives t 0.3; on an edge of 0.4 it gives a slide of 0.2 and
        // t 0.5.
        const double slide = std::min(distance_[at(v)], 0.5 * len);
        const double t = len > 0.0 ? slide / len : 0.0;
        const Vec3d p(mesh_.point(v)), q(mesh_.point(far));
        slides_[pairKey(v, e)] = {newVertex(p + (q - p) * t, v), t};
      }
    }
  }

  // A strip across one bevelled edge: its ends' profiles, from the side of its first face to the other.
  struct Strip {
    // The old face f0, which the strip's quads are begun from. aSide and bSide hold segments + 1
    // vertices each.
    int face = -1;
    std::vector<int> aSide, bSide;
    std::vector<std::vector<int>> aUvs, bUvs;  // per set
  };

  struct Slide {
    int vertex;
    double t;  // along the edge, from the end to the far vertex
  };

  // The chain that stands for each corner at an end; other corners stay as they are.
  void makeChains() {
    // One chain per old corner; it stays empty when the corner's vertex is not an end.
    chains_.resize(at(mesh_.numFaceVertices()));
    for (int f = 0; f < mesh_.numFaces(); ++f) {
      const int first = mesh_.faceOffset(f), n = mesh_.faceVertexCount(f);
      IndexSpan fe = mesh_.faceEdges(f);
      for (int k = 0; k < n; ++k) {
        const int c = first + k, v = mesh_.connects()[at(c)];
        Chain& chain = chains_[at(c)];
        if (!isEnd_[at(v)]) continue;
        const int prevCorner = first + (k + n - 1) % n, nextCorner = first + (k + 1) % n;
        // faceEdges(f)[k] is read as the side leaving corner k, so eIn is the side arriving at it.
        const int eIn = fe[(k + n - 1) % n], eOut = fe[k];
        const bool bIn = bevelled_[at(eIn)] != 0, bOut = bevelled_[at(eOut)] != 0;
        // Each new vertex as (vertex, weight towards the previous corner, weight towards the next).
        std::vector<std::tuple<int, double, double>> made;
        auto slide = [&](int e) { return slides_.find(pairKey(v, e)); };
        // Both sides bevelled gives one inset vertex inside the face. With one side bevelled, the
        // vertex slid along the other side is looked up unchecked, since makeSlides made it for an
        // edge next to a bevelled one round v. With neither, the chain takes slides along either
        // side where they exist, else v, and never v twice.
        if (bIn && bOut) {
          made.push_back(inset(f, k));
        } else if (bIn) {
          const Slide& s = slide(eOut)->second;
          made.emplace_back(s.vertex, 0.0, s.t);
        } else if (bOut) {
          const Slide& s = slide(eIn)->second;
          made.emplace_back(s.vertex, s.t, 0.0);
        } else {
          auto in = slide(eIn), outSlide = slide(eOut);
          if (in != slides_.end()) made.emplace_back(in->second.vertex, in->second.t, 0.0);
          else made.emplace_back(v, 0.0, 0.0);
          if (outSlide != slides_.end()) made.emplace_back(outSlide->second.vertex, 0.0, outSlide->second.t);
          else if (std::get<0>(made.back()) != v) made.emplace_back(v, 0.0, 0.0);
        }
        chain.uvs.resize(at(draft_.numUvSets()));
        for (const auto& [vertex, towardsPrev, towardsNext] : made) {
          chain.vertices.push_back(vertex);
          for (int s = 0; s < draft_.numUvSets(); ++s) {
            const int own = mesh_.faceVertexUv(s, c);
            // A new vertex gets a new UV moved from the corner's UV by the same weights that
            // placed it. For example, a slide with t 0.25 towards a next corner whose UV is (1,
            // 0), from (0, 0), gets (0.25, 0). Unmapped corners and v itself keep the corner's own
            // UV.
            if (own < 0 || vertex == v) {
              chain.uvs[at(s)].push_back(own);
              continue;
            }
            float u0, v0, up, vp, un, vn;
            draft_.oldUv(s, c, u0, v0);
            draft_.oldUv(s, prevCorner, up, vp);
            draft_.oldUv(s, nextCorner, un, vn);
            const double u = static_cast<double>(u0) + static_cast<double>(up - u0) * towardsPrev +
                             static_cast<double>(un - u0) * towardsNext;
            const double w = static_cast<double>(v0) + static_cast<double>(vp - v0) * towardsPrev +
                             static_cast<double>(vn - v0) * towardsNext;
            chain.uvs[at(s)].push_back(draft_.addUv(s, static_cast<float>(u), static_cast<float>(w)));
          }
        }
      }
    }
  }

  // The vertex inside face f at corner k, the offset away from both its edges.
  std::tuple<int, double, double> inset(int f, int k) {
    // A step of `along` along uPrev + uNext puts the point at along × sine from each side's line,
    // so along = d / sine leaves it d from both: d at a right angle, d / 0.866 at 60 degrees.
    // Nearly straight corners (sine at most 1e-6) use d instead, and along never exceeds half of
    // either side.
    const int first = mesh_.faceOffset(f), n = mesh_.faceVertexCount(f);
    const int v = mesh_.connects()[at(first + k)];
    const Vec3d p(mesh_.point(v));
    const Vec3d prev(mesh_.point(mesh_.connects()[at(first + (k + n - 1) % n)]));
    const Vec3d next(mesh_.point(mesh_.connects()[at(first + (k + 1) % n)]));
    const double lenPrev = length(prev - p), lenNext = length(next - p);
    const Vec3d uPrev = normalized(prev - p), uNext = normalized(next - p);
    const double sine = length(cross(uPrev, uNext));
    double along = sine > 1e-6 ? distance_[at(v)] / sine : distance_[at(v)];
    along = std::min({along, 0.5 * lenPrev, 0.5 * lenNext});
    const int id = newVertex(p + (uPrev + uNext) * along, v);
    // The weights are along over each side's length, the same affine mix that placed the point, so
    // UVs mixed with them land where the point does.
    return {id, lenPrev > 0.0 ? along / lenPrev : 0.0, lenNext > 0.0 ? along / lenNext : 0.0};
  }

  // uvs must hold one entry per set, -1 for none. emplace keeps the first UV each vertex is given,
  // which emitHoles later reuses for hole corners.
  void addCorner(int vertex, int fromCorner, const std::vector<int>& uvs) {
    draft_.addCorner(vertex, fromCorner);
    for (int s = 0; s < draft_.numUvSets(); ++s) {
      draft_.setCornerUv(s, uvs[at(s)]);
      if (uvs[at(s)] >= 0) uvOfVertex_[at(s)].emplace(vertex, uvs[at(s)]);
    }
  }

  // Keeps only sides whose two vertices stand for the same end; emitHoles later looks for those
  // that no face crosses the other way.
  void recordFace(const std::vector<int>& vs) {
    for (std::size_t i = 0; i < vs.size(); ++i) {
      const int a = vs[i], b = vs[(i + 1) % vs.size()];
      if (ownerOf_[at(a)] >= 0 && ownerOf_[at(a)] == ownerOf_[at(b)]) directed_.insert(pairKey(a, b));
    }
  }

  // The strips' end profiles, made before the faces so that a face along a strip's end takes the
  // profile's vertices too (its corner then rounds with the strip).
  void makeProfiles() {
    // f0 crosses the edge from x to y, so s0 is its corner at x and the corner after it is at y.
    // f1 runs from y to x, so s1 is at y and its following corner is at x. The a side is the end
    // at x, from f0's chain there to f1's, and the b side is the end at y.
    const Topology& t = mesh_.topology();
    for (int e : order_) {
      const int off = t.edgeFaceOffsets[at(e)];
      const int f0 = t.edgeFaces[at(off)], f1 = t.edgeFaces[at(off + 1)];
      const int s0 = t.edgeCorners[at(off)], s1 = t.edgeCorners[at(off + 1)];
      auto following = [&](int f, int c) {
        const int first = mesh_.faceOffset(f);
        return first + (c - first + 1) % mesh_.faceVertexCount(f);
      };
      const Chain& a0 = chains_[at(s0)];
      const Chain& b0 = chains_[at(following(f0, s0))];
      const Chain& b1 = chains_[at(s1)];
      const Chain& a1 = chains_[at(following(f1, s1))];
      Strip strip;
      strip.face = f0;
      // Each profile runs between the two chain vertices nearest the bevelled edge: the last of a0
      // and the first of a1 at x.
      strip.aSide = profile(mesh_.connects()[at(s0)], a0.vertices.back(), a1.vertices.front());
      strip.bSide = profile(mesh_.connects()[at(s1)], b0.vertices.front(), b1.vertices.back());
      strip.aUvs.resize(at(draft_.numUvSets()));
      strip.bUvs.resize(at(draft_.numUvSets()));
      for (int s = 0; s < draft_.numUvSets(); ++s) {
        strip.aUvs[at(s)] = profileUvs(s, a0.uvs[at(s)].back(), a1.uvs[at(s)].front());
        strip.bUvs[at(s)] = profileUvs(s, b0.uvs[at(s)].front(), b1.uvs[at(s)].back());
      }
      // With one segment a profile has no inner vertices, so nothing is stored and emitProfile
      // only hardens the chain's side.
      if (o_.segments > 1) {
        // The strip runs up the a profile and down the b profile; a face beyond an end runs the other way.
        profileInFace_[pairKey(strip.aSide.back(), strip.aSide.front())] =
            std::vector<int>(strip.aSide.rbegin() + 1, strip.aSide.rend() - 1);
        profileInFace_[pairKey(strip.bSide.front(), strip.bSide.back())] =
            std::vector<int>(strip.bSide.begin() + 1, strip.bSide.end() - 1);
      }
      strips_.push_back(std::move(strip));
    }
  }

  // Inserts a profile between the two vertices of a chain, when one runs there, with UVs between theirs.
  void emitProfile(const Chain& chain, std::vector<int>& vs) {
    // Only called for a chain of two, looked up by its (first, second) pair. That pair matches a
    // key from makeProfiles when the face lies beyond a strip's end.
    const int a = chain.vertices[0], b = chain.vertices[1];
    auto found = profileInFace_.find(pairKey(a, b));
    if (found == profileInFace_.end()) {
      draft_.hardenByAngle(a, b, o_.smoothingAngleDegrees);
      return;
    }
    const std::vector<int>& inner = found->second;
    int previous = a;
    for (std::size_t i = 0; i < inner.size(); ++i) {
      std::vector<int> uvs(at(draft_.numUvSets()), -1);
      // Inner UVs are spaced evenly between the chain's two: one inner vertex gets t 0.5, three
      // get 0.25, 0.5 and 0.75. Sets where either end is unmapped stay -1.
      const float t = static_cast<float>(i + 1) / static_cast<float>(inner.size() + 1);
      for (int s = 0; s < draft_.numUvSets(); ++s) {
        const int from = chain.uvs[at(s)][0], to = chain.uvs[at(s)][1];
        if (from < 0 || to < 0) continue;
        const float u0 = draft_.uvU(s, from), v0 = draft_.uvV(s, from);
        uvs[at(s)] = draft_.addUv(s, u0 + (draft_.uvU(s, to) - u0) * t, v0 + (draft_.uvV(s, to) - v0) * t);
      }
      addCorner(inner[i], -1, uvs);
      vs.push_back(inner[i]);
      draft_.hardenByAngle(previous, inner[i], o_.smoothingAngleDegrees);
      previous = inner[i];
    }
    draft_.hardenByAngle(previous, b, o_.smoothingAngleDegrees);
  }

  // Rewrites every old face from itself as source face. Each end corner is replaced by its chain,
  // and a chain of two gets its profile after its first vertex.
  void emitFaces() {
    // Sized here because addCorner, used from this step on, records into it.
    uvOfVertex_.resize(at(draft_.numUvSets()));
    for (int f = 0; f < mesh_.numFaces(); ++f) {
      const int first = mesh_.faceOffset(f), n = mesh_.faceVertexCount(f);
      IndexSpan fe = mesh_.faceEdges(f);
      draft_.beginFace(f);
      std::vector<int> vs;
      for (int k = 0; k < n; ++k) {
        const int c = first + k, v = mesh_.connects()[at(c)];
        const Chain& chain = chains_[at(c)];
        if (chain.vertices.empty()) {
          // A corner away from any end keeps its old corner through the draft's own addCorner, so
          // nothing is recorded in uvOfVertex_ for it.
          draft_.addCorner(v, c);
          vs.push_back(v);
        } else {
          std::vector<int> uvs(at(draft_.numUvSets()));
          for (std::size_t i = 0; i < chain.vertices.size(); ++i) {
            for (int s = 0; s < draft_.numUvSets(); ++s) uvs[at(s)] = chain.uvs[at(s)][i];
            const int x = chain.vertices[i];
            // Only the old vertex keeps its old corner; new vertices pass -1 and take the chain's
            // UVs.
            addCorner(x, x == v ? c : -1, uvs);
            vs.push_back(x);
            if (i == 0 && chain.vertices.size() == 2) emitProfile(chain, vs);
          }
          // A chain of two: a piece of one of the corner's edges, or a new edge across the face.
          if (chain.vertices.size() == 2) {
            // A chain (slide, v) lies on the arriving side and (v, slide) on the leaving one; a
            // chain of two new vertices was hardened in emitProfile.
            const int a = chain.vertices[0], b = chain.vertices[1];
            if (b == v) draft_.inheritEdge(a, b, fe[(k + n - 1) % n]);
            else if (a == v) draft_.inheritEdge(a, b, fe[k]);
          }
        }
        // The piece of edge k between this corner's chain and the next corner's.
        const int nextCorner = first + (k + 1) % n;
        const int from = chains_[at(c)].vertices.empty() ? v : chains_[at(c)].vertices.back();
        const int to = chains_[at(nextCorner)].vertices.empty() ? mesh_.connects()[at(nextCorner)]
                                                                : chains_[at(nextCorner)].vertices.front();
        // A side along a bevelled edge now borders a strip, so it is hardened by angle instead of
        // keeping the old edge.
        if (bevelled_[at(fe[k])]) draft_.hardenByAngle(from, to, o_.smoothingAngleDegrees);
        else draft_.inheritEdge(from, to, fe[k]);
      }
      recordFace(vs);
    }
  }

  // Across each bevelled edge, a strip of quads from the chain ends on one side to those on the other.
  void emitStrips() {
    // Quad i runs b[i], a[i], a[i + 1], b[i + 1], so its side from b to a is opposite to f0's side
    // from a's first vertex to b's. Each new face's id is draft_.numFaces() taken before
    // beginFace.
    for (const Strip& strip : strips_) {
      for (int i = 0; i < o_.segments; ++i) {
        const int quad[4] = {strip.bSide[at(i)], strip.aSide[at(i)], strip.aSide[at(i + 1)], strip.bSide[at(i + 1)]};
        made_.push_back(draft_.numFaces());
        draft_.beginFace(strip.face);
        for (int q = 0; q < 4; ++q) {
          const bool onA = q == 1 || q == 2;
          const int slot = q == 0 || q == 1 ? i : i + 1;
          std::vector<int> uvs(at(draft_.numUvSets()));
          // Corners 1 and 2 lie on the a side, and corners 0 and 1 use slot i, so each corner
          // takes the UV of the profile vertex it uses.
          for (int s = 0; s < draft_.numUvSets(); ++s) uvs[at(s)] = (onA ? strip.aUvs : strip.bUvs)[at(s)][at(slot)];
          addCorner(quad[q], -1, uvs);
        }
        for (int q = 0; q < 4; ++q) draft_.hardenByAngle(quad[q], quad[(q + 1) % 4], o_.smoothingAngleDegrees);
        recordFace({quad[0], quad[1], quad[2], quad[3]});
      }
    }
  }

  // The vertices across a strip's end at old vertex v, from `from` to `to`, rounding towards v.
  std::vector<int> profile(int v, int from, int to) {
    // Inner points lie on the curve from `from` to `to` pulled towards the old vertex. One segment
    // gives just the two ends; two segments add one point at 0.25 from + 0.5 v + 0.25 to.
    std::vector<int> out{from};
    const Vec3d p(draft_.point(from)), q(draft_.point(to)), corner(mesh_.point(v));
    for (int i = 1; i < o_.segments; ++i)
      out.push_back(newVertex(quadraticBezier(p, corner, q, static_cast<double>(i) / o_.segments), v));
    out.push_back(to);
    return out;
  }

  // UVs are spaced linearly along the profile even though the points follow the curve. When either
  // end is unmapped, the inner entries are -1.
  std::vector<int> profileUvs(int s, int from, int to) {
    std::vector<int> out{from};
    for (int i = 1; i < o_.segments; ++i) {
      if (from < 0 || to < 0) {
        out.push_back(-1);
        continue;
      }
      const float t = static_cast<float>(i) / static_cast<float>(o_.segments);
      const float u0 = draft_.uvU(s, from), v0 = draft_.uvV(s, from);
      out.push_back(draft_.addUv(s, u0 + (draft_.uvU(s, to) - u0) * t, v0 + (draft_.uvV(s, to) - v0) * t));
    }
    out.push_back(to);
    return out;
  }

  // Holes left round an end (three or more bevelled edges, or an end that keeps its old vertex): the
  // directed edges among one end's vertices that no face crosses the other way, closed into polygons.
  void emitHoles() {
    // Each unmatched side a to b becomes a step from b to a, so a hole runs opposite to the faces
    // round it. A vertex given two steps marks its whole end as ambiguous, and that end gets no
    // hole faces.
    std::unordered_map<int, int> next;
    std::unordered_set<int> ambiguous;
    for (std::uint64_t k : directed_) {
      const int a = static_cast<int>(k >> 32), b = static_cast<int>(k & 0xffffffffu);
      if (directed_.count(pairKey(b, a))) continue;
      if (!next.emplace(b, a).second) ambiguous.insert(ownerOf_[at(b)]);
    }
    // Starts are sorted so holes come out in the same order whatever the hash order.
    std::vector<int> starts;
    for (const auto& entry : next) starts.push_back(entry.first);
    std::sort(starts.begin(), starts.end());
    std::unordered_set<int> visited;
    for (int start : starts) {
      if (visited.count(start) || ambiguous.count(ownerOf_[at(start)])) continue;
      std::vector<int> cycle;
      int v = start;
      bool closed = false;
      // The walk stops at a dead end or at a vertex already used. Only a walk back to its start
      // with three or more vertices becomes a face. For example, three one-segment bevelled edges
      // meeting at a vertex leave the three strips' end sides unmatched, and they close into a
      // triangle of the faces' insets.
      while (!visited.count(v)) {
        visited.insert(v);
        cycle.push_back(v);
        auto it = next.find(v);
        if (it == next.end()) break;
        v = it->second;
        if (v == start) {
          closed = true;
          break;
        }
      }
      if (!closed || cycle.size() < 3) continue;
      made_.push_back(draft_.numFaces());
      // Hole faces have no source face; each corner takes the first UV any earlier corner gave its
      // vertex, or -1.
      draft_.beginFace(-1);
      for (int x : cycle) {
        std::vector<int> uvs(at(draft_.numUvSets()), -1);
        for (int s = 0; s < draft_.numUvSets(); ++s) {
          auto found = uvOfVertex_[at(s)].find(x);
          if (found != uvOfVertex_[at(s)].end()) uvs[at(s)] = found->second;
        }
        addCorner(x, -1, uvs);
      }
      for (std::size_t i = 0; i < cycle.size(); ++i)
        draft_.hardenByAngle(cycle[i], cycle[(i + 1) % cycle.size()], o_.smoothingAngleDegrees);
    }
  }

  // The mesh being bevelled and its options, both borrowed for the whole run.
  const Mesh& mesh_;
  const BevelOptions& o_;
  Rebuild draft_;
  // Per old edge, whether it is bevelled; per old vertex, whether it ends a bevelled edge.
  std::vector<std::uint8_t> bevelled_, isEnd_;
  // The bevelled edges once each, in request order; makeProfiles makes one strip per entry.
  std::vector<int> order_;
  std::vector<int> ownerOf_;  // per vertex of the draft: the end it stands for, or -1
  // Per old vertex, the offset at that end, 0 elsewhere.
  std::vector<double> distance_;
  // Keyed by pairKey(end vertex, unbevelled edge).
  std::unordered_map<std::uint64_t, Slide> slides_;
  std::vector<Chain> chains_;
  // Directed sides a to b between vertices of one end, stored as pairKey(a, b), from every face
  // and strip written.
  std::unordered_set<std::uint64_t> directed_;
  std::vector<std::unordered_map<int, int>> uvOfVertex_;  // per set: a UV some face gives the vertex
  // Draft ids of the strip and hole faces, returned as newFaces.
  std::vector<int> made_;
  std::vector<Strip> strips_;
  // Keyed by a chain's (first, second) vertices, holding the inner profile vertices in the order
  // the face meets them; filled only when segments > 1.
  std::unordered_map<std::uint64_t, std::vector<int>> profileInFace_;
};

}  // namespace

// Checks ids and options, then bevels into a fresh mesh. mesh and result change only when the
// whole bevel succeeds, and result may be null.
bool bevelEdges(Mesh& mesh, const std::vector<int>& edges, const BevelOptions& options, BevelResult* result,
                std::string* error) {
  if (!checkIds(edges, mesh.numEdges(), "edge", error)) return false;
  if (!checkOptions(options, error)) return false;
  Mesh next;
  BevelResult made;
  Beveller beveller(mesh, options);
  if (!beveller.run(edges, next, made, error)) return false;
  mesh = std::move(next);
  if (result) *result = std::move(made);
  return true;
}

}  // namespace loom::mesh::ops
