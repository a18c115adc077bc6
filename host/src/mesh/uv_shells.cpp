#include "mesh/uv_shells.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "mesh/mesh.h"
#include "mesh/topology.h"

namespace loom::mesh {
namespace {

using Index = std::size_t;

Index at(int i) { return static_cast<Index>(i); }

class DisjointSets {
 public:
  explicit DisjointSets(int n) : parent_(at(n)) { std::iota(parent_.begin(), parent_.end(), 0); }

  int find(int i) {
    while (parent_[at(i)] != i) {
      parent_[at(i)] = parent_[at(parent_[at(i)])];
      i = parent_[at(i)];
    }
    return i;
  }
  // Joins the set of b to the set whose root is `root`, and answers the joined set's root. The lower root
  // wins, so each root is the lowest id of its set and every parent is below its child.
  int joinRoot(int root, int b) {
    b = find(b);
    if (root < b) parent_[at(b)] = root;
    if (b < root) parent_[at(root)] = b;
    return std::min(root, b);
  }
  int parent(int i) const { return parent_[at(i)]; }

 private:
  std::vector<int> parent_;
};

}  // namespace

UvUses deriveUvUses(const Mesh& mesh, int set) {
  const UvSet& uvs = mesh.uvSet(set);
  const std::vector<int>& ids = uvs.faceVertexUvs;
  const int count = uvs.numUvs();
  UvUses uses;
  uses.offsets.assign(at(count) + 1, 0);
  if (ids.empty()) return uses;
  // Counted and placed per id + 1, so that an unmapped corner (-1) needs no branch: its count is slot 0's,
  // and its place is after every mapped corner's, where the list is then cut off.
  const int* id = ids.data();
  const Index corners = ids.size();
  std::vector<int> place(at(count) + 1, 0);
  for (Index c = 0; c < corners; ++c) ++place[at(id[c] + 1)];
  int start = 0;
  for (int uv = 0; uv < count; ++uv) {
    uses.offsets[at(uv)] = start;
    start += place[at(uv) + 1];
    place[at(uv) + 1] = uses.offsets[at(uv)];
  }
  uses.offsets[at(count)] = start;
  place[0] = start;
  uses.faces.resize(corners);
  const int* sizes = mesh.counts().data();
  const int faces = mesh.numFaces();
  for (int f = 0, c = 0; f < faces; ++f)
    for (const int end = c + sizes[f]; c < end; ++c) uses.faces[at(place[at(id[c] + 1)]++)] = f;
  uses.faces.resize(at(start));
  return uses;
}

UvShells uvShells(const Mesh& mesh, int set) {
  const UvSet& uvs = mesh.uvSet(set);
  // The set's ids read in place: the UV commands ask for the shells on every call.
  const std::vector<int>& ids = uvs.faceVertexUvs;
  const int faces = mesh.numFaces();
  DisjointSets sets(uvs.numUvs());
  if (!ids.empty())
    for (int f = 0; f < faces; ++f) {
      const int first = ids[at(mesh.faceOffset(f))];
      if (first < 0) continue;
      int root = sets.find(first);
      for (int c = mesh.faceOffset(f) + 1; c < mesh.faceOffset(f + 1); ++c) root = sets.joinRoot(root, ids[at(c)]);
    }
  UvShells shells;
  shells.shellOfUv.assign(at(uvs.numUvs()), -1);
  // A UV's parent is never above it, so in ascending order the parent's shell is known already.
  for (int uv = 0; uv < uvs.numUvs(); ++uv) {
    const int parent = sets.parent(uv);
    shells.shellOfUv[at(uv)] = parent == uv ? shells.count++ : shells.shellOfUv[at(parent)];
  }
  shells.shellOfFace.assign(at(faces), -1);
  if (!ids.empty())
    for (int f = 0; f < faces; ++f) {
      const int first = ids[at(mesh.faceOffset(f))];
      if (first >= 0) shells.shellOfFace[at(f)] = shells.shellOfUv[at(first)];
    }
  return shells;
}

UvShellsFound uvShellsOf(const Mesh& mesh, int set, const std::vector<int>& uvs) {
  const UvSet& uvSet = mesh.uvSet(set);
  const std::vector<int>& ids = uvSet.faceVertexUvs;
  const int count = uvSet.numUvs(), faces = mesh.numFaces();
  UvShellsFound found;
  found.shellOfUv.assign(at(count), -1);
  const UvUses& uses = mesh.uvUses(set);

  std::vector<char> faceSeen(at(faces), 0);
  std::vector<int> stack;
  for (int start : uvs) {
    if (start < 0 || start >= count || found.shellOfUv[at(start)] >= 0) continue;
    const int shell = static_cast<int>(found.lowestUv.size());
    found.lowestUv.push_back(start);
    found.uvs.emplace_back();
    found.faces.emplace_back();
    found.shellOfUv[at(start)] = shell;
    stack.assign(1, start);
    while (!stack.empty()) {
      const int uv = stack.back();
      stack.pop_back();
      found.uvs.back().push_back(uv);
      found.lowestUv.back() = std::min(found.lowestUv.back(), uv);
      for (int i = uses.begin(uv); i < uses.end(uv); ++i) {
        const int f = uses.faces[at(i)];
        if (faceSeen[at(f)]) continue;
        faceSeen[at(f)] = 1;
        found.faces.back().push_back(f);
        for (int c = mesh.faceOffset(f); c < mesh.faceOffset(f + 1); ++c) {
          const int id = ids[at(c)];
          if (id < 0 || found.shellOfUv[at(id)] >= 0) continue;
          found.shellOfUv[at(id)] = shell;
          stack.push_back(id);
        }
      }
    }
    std::sort(found.uvs.back().begin(), found.uvs.back().end());
    std::sort(found.faces.back().begin(), found.faces.back().end());
  }
  return found;
}

std::vector<std::uint8_t> uvBorderEdges(const Mesh& mesh, int set) {
  const Topology& t = mesh.topology();
  std::vector<std::uint8_t> border(at(t.numEdges), 0);
  for (int e = 0; e < t.numEdges; ++e) {
    const int end0 = t.edgeVertices[2 * at(e)];
    int mapped = 0, uv0 = -1, uv1 = -1;
    bool differs = false;
    for (int i = t.edgeFaceOffsets[at(e)]; i < t.edgeFaceOffsets[at(e) + 1]; ++i) {
      // The edge runs from corner c to the next corner of its face, in either direction.
      const int c = t.edgeCorners[at(i)];
      const int f = t.faceOfCorner[at(c)];
      const int k = c - mesh.faceOffset(f);
      const int d = mesh.faceOffset(f) + (k + 1) % mesh.faceVertexCount(f);
      const int uvC = mesh.faceVertexUv(set, c), uvD = mesh.faceVertexUv(set, d);
      if (uvC < 0) continue;
      const bool forward = mesh.connects()[at(c)] == end0;
      const int a = forward ? uvC : uvD, b = forward ? uvD : uvC;
      if (mapped++ == 0) {
        uv0 = a;
        uv1 = b;
      } else if (a != uv0 || b != uv1) {
        differs = true;
      }
    }
    border[at(e)] = (mapped == 1 || differs) ? 1 : 0;
  }
  return border;
}

}  // namespace loom::mesh
