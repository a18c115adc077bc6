// Organic test meshes for the unwrap comparison, cut the way an artist's quick unwrap cuts them: a lumpy
// sphere ("blob") or torus ("ring"), smoothed by Catmull-Clark subdivision, whose faces are grouped into
// islands of similar facing (grown from a seed face over edges while a face's normal stays within a cone
// of the seed's). Islands are irregular, many, and some are not discs (an island that grows around a lump
// whose sides face away is a ring); the write step counts them by Euler characteristic. Each island gets its
// own UVs (a projection on its seed's plane), so the islands' borders are the file's UV splits, which both
// sides of the comparison take as their seams.
#pragma once

#include <cmath>
#include <algorithm>
#include <string>
#include <queue>
#include <set>
#include <utility>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/ops/smooth.h"
#include "mesh/primitives.h"
#include "mesh/vec3.h"

namespace organic {

using loom::mesh::Mesh;
using loom::mesh::Vec3d;
using loom::mesh::Vec3f;

enum class Base { Blob, Ring };

struct IslandStats {
  int islands = 0;
  int notDiscs = 0;  // islands whose Euler characteristic is not a disc's
  int largest = 0;   // faces of the largest island
  int smallest = 0;
};

inline Vec3d toDouble(const Vec3f& p) { return {p.x, p.y, p.z}; }

// A few sines of the point: smooth lumps of several sizes, the same on every run.
inline double lumps(const Vec3d& p) {
  return 0.16 * std::sin(3.1 * p.x + 1.3) * std::sin(2.7 * p.y + 0.4) * std::sin(3.7 * p.z + 2.1) +
         0.07 * std::sin(7.3 * p.x + 5.9 * p.y + 0.7) + 0.05 * std::sin(6.1 * p.z - 4.3 * p.y + 1.9) +
         0.03 * std::sin(13.0 * p.x + 11.0 * p.z);
}

// The lumpy base, `side` x `side` faces, subdivided `levels` times.
inline Mesh organicMesh(Base base, int side, int levels) {
  Mesh mesh;
  const double ringRadius = 1.0;
  if (base == Base::Blob) {
    loom::mesh::SphereShape shape;
    shape.subdivisionsAxis = shape.subdivisionsHeight = side;
    loom::mesh::makeSphere(shape, mesh);
  } else {
    loom::mesh::TorusShape shape;
    shape.radius = static_cast<float>(ringRadius);
    shape.sectionRadius = 0.45f;
    shape.subdivisionsAxis = shape.subdivisionsHeight = side;
    loom::mesh::makeTorus(shape, mesh);
  }
  std::vector<Vec3f> points = mesh.points();
  for (Vec3f& point : points) {
    const Vec3d p = toDouble(point);
    Vec3d centre{0, 0, 0};
    if (base == Base::Ring) centre = ringRadius * normalized(Vec3d{p.x, 0, p.z});
    const Vec3d out = normalized(p - centre);
    point = loom::mesh::toFloat(p + lumps(p) * out);
  }
  mesh.setPoints(points);
  loom::mesh::ops::SmoothOptions smooth;
  smooth.divisions = levels;
  loom::mesh::ops::smoothMesh(mesh, smooth);
  return mesh;
}

inline Vec3d faceNormal(const Mesh& mesh, int f) {  // Newell's normal, for faces of any corner count
  const auto corners = mesh.faceVertices(f);
  Vec3d n{0, 0, 0};
  for (int i = 0; i < corners.size(); ++i) {
    const Vec3d a = toDouble(mesh.point(corners[i])), b = toDouble(mesh.point(corners[(i + 1) % corners.size()]));
    n += Vec3d{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  return normalized(n);
}

// Islands of faces within `coneDegrees` of their seed's normal; returns the island of each face.
inline std::vector<int> findIslands(const Mesh& mesh, double coneDegrees, std::vector<Vec3d>& seedNormals) {
  const double minCos = std::cos(coneDegrees * M_PI / 180.0);
  std::vector<Vec3d> normals(static_cast<std::size_t>(mesh.numFaces()));
  for (int f = 0; f < mesh.numFaces(); ++f) normals[static_cast<std::size_t>(f)] = faceNormal(mesh, f);
  std::vector<int> island(normals.size(), -1);
  seedNormals.clear();
  for (int seed = 0; seed < mesh.numFaces(); ++seed) {
    if (island[static_cast<std::size_t>(seed)] >= 0) continue;
    const int id = static_cast<int>(seedNormals.size());
    const Vec3d axis = normals[static_cast<std::size_t>(seed)];
    seedNormals.push_back(axis);
    std::queue<int> open;
    island[static_cast<std::size_t>(seed)] = id;
    open.push(seed);
    while (!open.empty()) {
      const int f = open.front();
      open.pop();
      for (const int e : mesh.faceEdges(f))
        for (const int g : mesh.edgeFaces(e)) {
          if (island[static_cast<std::size_t>(g)] >= 0 || dot(normals[static_cast<std::size_t>(g)], axis) < minCos)
            continue;
          island[static_cast<std::size_t>(g)] = id;
          open.push(g);
        }
    }
  }
  return island;
}

// Gives each island its own UVs, projected on the plane of its seed's normal.
inline void mapIslands(Mesh& mesh, const std::vector<int>& island, const std::vector<Vec3d>& seedNormals) {
  std::vector<float> u, v;
  std::vector<int> faceVertexUvs(static_cast<std::size_t>(mesh.numFaceVertices()));
  std::set<std::pair<std::pair<int, int>, int>> uvOf;  // ((island, vertex), UV)
  for (int f = 0; f < mesh.numFaces(); ++f) {
    const int id = island[static_cast<std::size_t>(f)];
    const Vec3d n = seedNormals[static_cast<std::size_t>(id)];
    const Vec3d t = normalized(std::fabs(n.x) < 0.9 ? cross(n, Vec3d{1, 0, 0}) : cross(n, Vec3d{0, 1, 0}));
    const Vec3d b = cross(n, t);
    const auto corners = mesh.faceVertices(f);
    for (int c = 0; c < corners.size(); ++c) {
      const std::pair<int, int> key{id, corners[c]};
      auto found = uvOf.lower_bound({key, -1});
      int uv;
      if (found != uvOf.end() && found->first == key) {
        uv = found->second;
      } else {
        uv = static_cast<int>(u.size());
        const Vec3d p = toDouble(mesh.point(corners[c]));
        u.push_back(static_cast<float>(dot(p, t)));
        v.push_back(static_cast<float>(dot(p, b)));
        uvOf.insert({key, uv});
      }
      faceVertexUvs[static_cast<std::size_t>(mesh.faceOffset(f) + c)] = uv;
    }
  }
  const std::string set = mesh.currentUvSet();
  mesh.setUvs(set, std::move(u), std::move(v));
  mesh.assignUvs(set, std::move(faceVertexUvs));
}

inline IslandStats islandStats(const Mesh& mesh, const std::vector<int>& island, int islands) {
  IslandStats stats;
  stats.islands = islands;
  std::vector<int> faces(static_cast<std::size_t>(islands), 0);
  std::vector<std::set<int>> vertices(static_cast<std::size_t>(islands)), edges(static_cast<std::size_t>(islands));
  for (int f = 0; f < mesh.numFaces(); ++f) {
    const auto id = static_cast<std::size_t>(island[static_cast<std::size_t>(f)]);
    ++faces[id];
    for (const int vtx : mesh.faceVertices(f)) vertices[id].insert(vtx);
    for (const int e : mesh.faceEdges(f)) edges[id].insert(e);
  }
  stats.smallest = mesh.numFaces();
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const long euler = static_cast<long>(vertices[i].size()) - static_cast<long>(edges[i].size()) + faces[i];
    if (euler != 1) ++stats.notDiscs;
    stats.largest = std::max(stats.largest, faces[i]);
    stats.smallest = std::min(stats.smallest, faces[i]);
  }
  return stats;
}

// The mesh with its islands as UV splits, and what they are like.
inline Mesh cutMesh(Base base, int side, int levels, double coneDegrees, IslandStats& stats) {
  Mesh mesh = organicMesh(base, side, levels);
  std::vector<Vec3d> seedNormals;
  const std::vector<int> island = findIslands(mesh, coneDegrees, seedNormals);
  mapIslands(mesh, island, seedNormals);
  stats = islandStats(mesh, island, static_cast<int>(seedNormals.size()));
  return mesh;
}

}  // namespace organic
