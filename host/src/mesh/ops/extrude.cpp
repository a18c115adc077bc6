#include "mesh/ops/extrude.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "mesh/flat_array.h"
#include "mesh/ops/rebuild.h"

namespace loom::mesh::ops {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

std::uint64_t directed(int a, int b) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// Rotates v about the unit axis n by angle (Rodrigues).
Vec3d rotate(const Vec3d& v, const Vec3d& n, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return v * c + cross(n, v) * s + n * (dot(n, v) * (1.0 - c));
}

// A group of faces that moves as one: its faces, its vertices and the frame they move in.
struct Group {
  std::vector<int> faces;
  std::vector<int> vertices;
  Vec3d centre, normal;
};

// Faces connected through shared edges form one group when kept together; each face is its own otherwise.
std::vector<Group> groupFaces(const Mesh& mesh, const std::vector<int>& faces, bool together) {
  std::vector<Group> groups;
  if (!together) {
    for (int f : faces) groups.push_back({{f}, {}, {}, {}});
  } else {
    // Union-find over the selected faces through their shared (reversed) directed edges.
    std::unordered_map<std::uint64_t, int> edgeOwner;
    std::vector<int> parent(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) parent[i] = static_cast<int>(i);
    auto find = [&](int i) {
      while (parent[at(i)] != i) i = parent[at(i)] = parent[at(parent[at(i)])];
      return i;
    };
    for (std::size_t i = 0; i < faces.size(); ++i) {
      IndexSpan vs = mesh.faceVertices(faces[i]);
      for (int k = 0; k < vs.size(); ++k) edgeOwner[directed(vs[k], vs[(k + 1) % vs.size()])] = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < faces.size(); ++i) {
      IndexSpan vs = mesh.faceVertices(faces[i]);
      for (int k = 0; k < vs.size(); ++k) {
        auto it = edgeOwner.find(directed(vs[(k + 1) % vs.size()], vs[k]));
        if (it != edgeOwner.end()) parent[at(find(static_cast<int>(i)))] = find(it->second);
      }
    }
    std::unordered_map<int, int> groupOf;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const int root = find(static_cast<int>(i));
      auto it = groupOf.emplace(root, static_cast<int>(groups.size())).first;
      if (it->second == static_cast<int>(groups.size())) groups.emplace_back();
      groups[at(it->second)].faces.push_back(faces[i]);
    }
  }
  for (Group& g : groups) {
    std::unordered_set<int> seen;
    Vec3d normalSum;
    for (int f : g.faces) {
      normalSum += faceNormal(mesh, f);
      for (int v : mesh.faceVertices(f))
        if (seen.insert(v).second) g.vertices.push_back(v);
    }
    for (int v : g.vertices) g.centre += Vec3d(mesh.point(v));
    g.centre = g.centre * (1.0 / static_cast<double>(g.vertices.size()));
    g.normal = normalized(normalSum);
  }
  return groups;
}

// Where a vertex of a group stands at level t (0 at the base, 1 at the top).
Vec3f placeAt(const Vec3d& p, const Group& g, const ExtrudeOptions& o, double t) {
  const Vec3d& n = g.normal;
  Vec3d rel = p - g.centre;
  const double height = dot(rel, n);
  Vec3d planar = rel - n * height;
  const double radius = length(planar);
  if (o.offset != 0.0f && radius > 0.0) {
    const double inset = std::min(static_cast<double>(o.offset) * t, radius);
    planar = planar * ((radius - inset) / radius);
  }
  planar = planar * (1.0 + (static_cast<double>(o.taper) - 1.0) * t);
  planar = rotate(planar, n, static_cast<double>(o.twistDegrees) * M_PI / 180.0 * t);
  return toFloat(g.centre + planar + n * (height + static_cast<double>(o.localTranslateZ) * t));
}

}  // namespace

bool extrudeFaces(Mesh& mesh, const std::vector<int>& faces, const ExtrudeOptions& options, ExtrudeResult* result,
                  std::string* error) {
  Mesh next;
  if (!extrudeFaces(static_cast<const Mesh&>(mesh), faces, options, next, result, error)) return false;
  mesh = std::move(next);
  return true;
}

bool extrudeFaces(const Mesh& mesh, const std::vector<int>& faces, const ExtrudeOptions& options, Mesh& out,
                  ExtrudeResult* result, std::string* error) {
  if (!checkIds(faces, mesh.numFaces(), "face", error)) return false;
  if (options.divisions < 1) {
    sayError(error, "divisions must be at least 1");
    return false;
  }
  for (float x : {options.localTranslateZ, options.offset, options.twistDegrees, options.taper,
                  options.smoothingAngleDegrees}) {
    if (!std::isfinite(x)) {
      sayError(error, "extrude values must be finite");
      return false;
    }
  }
  std::vector<int> unique = faces;
  std::sort(unique.begin(), unique.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());

  const int d = options.divisions;
  const std::vector<Group> groups = groupFaces(mesh, unique, options.keepFacesTogether);
  Rebuild draft(mesh);

  // The moved copies of each group's vertices, ring by ring: ring[k][i] is vertex i of the group at level
  // k + 1.
  std::vector<std::vector<std::unordered_map<int, int>>> rings(groups.size());
  FlatArray<int> faceGroup(at(mesh.numFaces()), -1);
  for (std::size_t gi = 0; gi < groups.size(); ++gi) {
    const Group& g = groups[gi];
    for (int f : g.faces) faceGroup[at(f)] = static_cast<int>(gi);
    rings[gi].resize(at(d));
    for (int k = 1; k <= d; ++k) {
      auto& ring = rings[gi][at(k - 1)];
      ring.reserve(g.vertices.size());
      for (int v : g.vertices)
        ring[v] = draft.addPoint(placeAt(Vec3d(mesh.point(v)), g, options, static_cast<double>(k) / d));
    }
  }
  auto level = [&](int gi, int v, int k) { return k == 0 ? v : rings[at(gi)][at(k - 1)].at(v); };

  // The old faces in place, the extruded ones on their top ring.
  for (int f = 0; f < mesh.numFaces(); ++f) {
    const int gi = faceGroup[at(f)];
    if (gi < 0) {
      int end = f + 1;
      while (end < mesh.numFaces() && faceGroup[at(end)] < 0) ++end;
      draft.copyFaces(f, end);
      f = end - 1;
      continue;
    }
    draft.beginFace(f);
    const int first = mesh.faceOffset(f);
    for (int k = 0; k < mesh.faceVertexCount(f); ++k)
      draft.addCorner(level(gi, mesh.connects()[at(first + k)], d), first + k);
  }

  // Walls along each group's border: the directed edges of its faces whose reverse is not in the group.
  ExtrudeResult made;
  for (std::size_t gi = 0; gi < groups.size(); ++gi) {
    std::unordered_set<std::uint64_t> inside;
    for (int f : groups[gi].faces) {
      IndexSpan vs = mesh.faceVertices(f);
      for (int k = 0; k < vs.size(); ++k) inside.insert(directed(vs[k], vs[(k + 1) % vs.size()]));
    }
    for (int f : groups[gi].faces) {
      const int first = mesh.faceOffset(f), n = mesh.faceVertexCount(f);
      for (int k = 0; k < n; ++k) {
        const int ca = first + k, cb = first + (k + 1) % n;
        const int a = mesh.connects()[at(ca)], b = mesh.connects()[at(cb)];
        if (inside.count(directed(b, a))) continue;
        // The wall's UVs: a strip standing on the face's edge in UV space, as tall (relative to the
        // edge) as the wall is in space.
        const double edgeLength = length(Vec3d(mesh.point(b)) - Vec3d(mesh.point(a)));
        std::vector<std::vector<int>> stripUvs(at(draft.numUvSets()));
        for (int s = 0; s < draft.numUvSets(); ++s) {
          float ua, va, ub, vb;
          if (!draft.oldUv(s, ca, ua, va) || !draft.oldUv(s, cb, ub, vb)) continue;
          // The strip grows away from the face: to the right of a -> b for a counter-clockwise face.
          const double du = static_cast<double>(ub - ua), dv = static_cast<double>(vb - va);
          for (int lv = 0; lv <= d; ++lv) {
            const double wallHeight = length(Vec3d(draft.point(level(static_cast<int>(gi), a, lv))) -
                                             Vec3d(mesh.point(a)));
            const double h = edgeLength > 0.0 ? wallHeight / edgeLength : 0.0;
            const double pu = dv * h, pv = -du * h;
            stripUvs[at(s)].push_back(draft.addUv(s, static_cast<float>(static_cast<double>(ua) + pu), static_cast<float>(static_cast<double>(va) + pv)));
            stripUvs[at(s)].push_back(draft.addUv(s, static_cast<float>(static_cast<double>(ub) + pu), static_cast<float>(static_cast<double>(vb) + pv)));
          }
        }
        for (int lv = 0; lv < d; ++lv) {
          const int quad[4] = {level(static_cast<int>(gi), a, lv), level(static_cast<int>(gi), b, lv),
                               level(static_cast<int>(gi), b, lv + 1), level(static_cast<int>(gi), a, lv + 1)};
          const int uvSlot[4] = {2 * lv, 2 * lv + 1, 2 * lv + 3, 2 * lv + 2};
          made.sideFaces.push_back(draft.numFaces());
          draft.beginFace(f);
          for (int q = 0; q < 4; ++q) {
            draft.addCorner(quad[q], -1);
            for (int s = 0; s < draft.numUvSets(); ++s)
              if (!stripUvs[at(s)].empty()) draft.setCornerUv(s, stripUvs[at(s)][at(uvSlot[q])]);
          }
          for (int q = 0; q < 4; ++q) draft.hardenByAngle(quad[q], quad[(q + 1) % 4], options.smoothingAngleDegrees);
        }
      }
    }
  }

  if (!draft.finish(out, error)) return false;
  if (result) {
    made.topFaces = unique;
    *result = std::move(made);
  }
  return true;
}

}  // namespace loom::mesh::ops
