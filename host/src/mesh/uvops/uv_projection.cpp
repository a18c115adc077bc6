#include "mesh/uvops/uv_projection.h"

#include <algorithm>
#include <cmath>

#include "mesh/mesh.h"
#include "mesh/uv_shells.h"
#include "mesh/uvops/uv_arrays.h"
#include "mesh/uvops/uv_pack.h"

namespace loom::mesh {

using namespace uvops_detail;

namespace {

constexpr int kMostPlanes = 12;

struct Plane {
  Vec3d normal;
  bool eitherSide = false;  // faces facing away project onto it too, mirrored back
};

std::vector<Plane> planesFor(int count) {
  const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
  std::vector<Plane> planes;
  auto add = [&](double x, double y, double z, bool eitherSide) {
    planes.push_back({normalized(Vec3d{x, y, z}), eitherSide});
  };
  switch (count) {
    case 3:
      add(1, 0, 0, true), add(0, 1, 0, true), add(0, 0, 1, true);
      break;
    case 4:
      add(1, 1, 1, false), add(1, -1, -1, false), add(-1, 1, -1, false), add(-1, -1, 1, false);
      break;
    case 5:
      add(1, 0, 0, false), add(-1, 0, 0, false), add(0, 0, 1, false), add(0, 0, -1, false), add(0, 1, 0, true);
      break;
    case 6:
      add(1, 0, 0, false), add(-1, 0, 0, false), add(0, 1, 0, false), add(0, -1, 0, false), add(0, 0, 1, false),
          add(0, 0, -1, false);
      break;
    case 8:
      for (int i = 0; i < 8; ++i) add(i & 1 ? -1 : 1, i & 2 ? -1 : 1, i & 4 ? -1 : 1, false);
      break;
    case 12:
      for (int i = 0; i < 4; ++i) {
        const double a = i & 1 ? -1 : 1, b = i & 2 ? -phi : phi;
        add(0, a, b, false), add(a, b, 0, false), add(b, 0, a, false);
      }
      break;
    default:
      break;
  }
  return planes;
}

Vec3d transformPoint(const std::array<double, 16>& m, const Vec3f& p) {
  const Vec3d q(p);
  return {q.x * m[0] + q.y * m[4] + q.z * m[8] + m[12], q.x * m[1] + q.y * m[5] + q.z * m[9] + m[13],
          q.x * m[2] + q.y * m[6] + q.z * m[10] + m[14]};
}

// A face's choice: the plane and the side of it whose direction the face projects along.
struct Choice {
  int plane;
  int side;  // +1 along the plane's normal, -1 against it
  int key() const { return 2 * plane + (side > 0 ? 0 : 1); }
};

// Axes of the projection along d, turned so that counter-clockwise faces facing d stay counter-clockwise:
// u x v = d. Y-ish directions keep u on +X, others keep v up.
void projectionAxes(const Vec3d& d, Vec3d& u, Vec3d& v) {
  const Vec3d up = std::abs(d.y) > 0.99 ? Vec3d{0, 0, -1} : Vec3d{0, 1, 0};
  u = normalized(cross(up, d));
  v = cross(d, u);
}

class Projector {
 public:
  Projector(const Mesh& mesh, const std::vector<int>& faces, const AutoProjection& options)
      : mesh_(mesh), faces_(faces), options_(options), planes_(planesFor(options.planes)) {
    // Only the points of the faces projected are read: a tool projects one shell of a large mesh at a time.
    const std::vector<Vec3f>& points = mesh.points();
    // What is kept per point and per face is left unset beyond the faces projected, which alone read it.
    world_.resize(3 * points.size());
    uvOfVertex_.resize(points.size());
    choice_.resize(at(mesh.numFaces()));
    selected_.assign(at(mesh.numFaces()), 0);
    for (int f : faces) {
      selected_[at(f)] = 1;
      for (int v : mesh.faceVertices(f)) {
        const Vec3d p = transformPoint(options.matrix, points[at(v)]);
        double* w = &world_[3 * at(v)];
        w[0] = p.x, w[1] = p.y, w[2] = p.z;
        uvOfVertex_[at(v)] = -1;
      }
    }
  }

  void chooseInitialPlanes() {
    for (int f : faces_) {
      choice_[at(f)] = Choice{0, 1};
      const Vec3d n = normalized(worldNormal(f));
      double best = -INFINITY;
      for (Index i = 0; i < planes_.size(); ++i) {
        const double d = dot(n, planes_[i].normal);
        const bool flip = planes_[i].eitherSide || options_.projectBothDirections;
        const double score = flip ? std::abs(d) : d;
        if (score > best + 1e-12) {
          best = score;
          Choice& c = choice_[at(f)];
          c.plane = static_cast<int>(i);
          // Under projectBothDirections both sides share one plane and one orientation.
          c.side = (!options_.projectBothDirections && flip && d < 0) ? -1 : 1;
        }
      }
    }
  }

  // A face none of whose selected neighbours shares its plane joins the plane most of them chose, when
  // it faces that plane's direction.
  void absorbLoneFaces() {
    for (int pass = 0; pass < 3; ++pass) {
      bool changed = false;
      for (int f : faces_) {
        int votes[2 * kMostPlanes] = {};  // per plane and side (Choice::key)
        bool alone = true;
        Choice best{0, 1};
        int bestVotes = 0;
        for (int e : mesh_.faceEdges(f))
          for (int g : mesh_.edgeFaces(e)) {
            if (g == f || !selected_[at(g)]) continue;
            if (choice_[at(g)].key() == choice_[at(f)].key()) alone = false;
            const int count = ++votes[at(choice_[at(g)].key())];
            if (count > bestVotes) bestVotes = count, best = choice_[at(g)];
          }
        if (!alone || bestVotes == 0) continue;
        const Vec3d d = planes_[at(best.plane)].normal * best.side;
        if (dot(normalized(worldNormal(f)), d) > 0.0) {
          choice_[at(f)] = best;
          changed = true;
        }
      }
      if (!changed) break;
    }
  }

  // One flag per face of the mesh: whether it is projected.
  const std::vector<char>& chosenFlags() const { return selected_; }
  bool isChosen(int f) const { return selected_[at(f)] != 0; }

  // Faces of one plane joined through edges, each list a shell to be.
  std::vector<std::vector<int>> groups() const {
    std::vector<int, LeftUnset<int>> group(at(mesh_.numFaces()));  // read for the faces projected alone
    for (int f : faces_) group[at(f)] = -1;
    std::vector<std::vector<int>> result;
    std::vector<int> stack;
    for (int start : faces_) {
      if (group[at(start)] >= 0) continue;
      const int id = static_cast<int>(result.size());
      result.emplace_back();
      stack.assign(1, start);
      group[at(start)] = id;
      while (!stack.empty()) {
        const int f = stack.back();
        stack.pop_back();
        result.back().push_back(f);
        for (int e : mesh_.faceEdges(f))
          for (int g : mesh_.edgeFaces(e))
            if (selected_[at(g)] && group[at(g)] < 0 && choice_[at(g)].key() == choice_[at(f)].key()) {
              group[at(g)] = id;
              stack.push_back(g);
            }
      }
      std::sort(result.back().begin(), result.back().end());
    }
    return result;
  }

  // New UVs for one group: one per vertex, projected along the group's direction.
  void project(const std::vector<int>& group, UvArrays& arrays) {
    const Choice c = choice_[at(group.front())];
    Vec3d u, v;
    projectionAxes(planes_[at(c.plane)].normal * c.side, u, v);
    // The UV each vertex got, put back to none after the group.
    std::vector<int, LeftUnset<int>>& uvOfVertex = uvOfVertex_;
    for (int f : group)
      for (int k = 0; k < mesh_.faceVertexCount(f); ++k) {
        const int corner = mesh_.faceOffset(f) + k, vertex = mesh_.connects()[at(corner)];
        int& uv = uvOfVertex[at(vertex)];
        if (uv < 0) uv = arrays.addUv(dot(world(vertex), u), dot(world(vertex), v));
        arrays.corners[at(corner)] = uv;
      }
    for (int f : group)
      for (int vertex : mesh_.faceVertices(f)) uvOfVertex[at(vertex)] = -1;
  }

 private:
  Vec3d worldNormal(int f) const {
    const IndexSpan corners = mesh_.faceVertices(f);
    Vec3d n;
    for (int k = 0; k < corners.size(); ++k)
      n += cross(world(corners[k]), world(corners[(k + 1) % corners.size()]));
    return n;
  }

  Vec3d world(int vertex) const {
    const double* w = &world_[3 * at(vertex)];
    return {w[0], w[1], w[2]};
  }

  const Mesh& mesh_;
  const std::vector<int>& faces_;
  const AutoProjection& options_;
  std::vector<Plane> planes_;
  std::vector<double, LeftUnset<double>> world_;  // x, y, z of each point, as the matrix puts it
  std::vector<char> selected_;
  std::vector<Choice, LeftUnset<Choice>> choice_;
  std::vector<int, LeftUnset<int>> uvOfVertex_;
};

// to[k] = from[k] + shift for k in [0, n), in blocks of a fixed size that the compiler turns into vector code.
void shiftRun(const int* __restrict from, int* __restrict to, int n, int shift) {
  constexpr int kBlock = 16;
  int k = 0;
  for (; k + kBlock <= n; k += kBlock)
    for (int i = 0; i < kBlock; ++i) to[k + i] = from[k + i] + shift;
  for (; k < n; ++k) to[k] = from[k] + shift;
}

// The uses of the set after a projection, from those before it: the chosen faces (ascending) leave their
// old UVs, those they alone used (`unused`) are dropped, the ids above moving down as removeUnusedUvs moves
// them, and they use the new UVs, which follow the old ones. Lists no chosen face is on are copied a block
// at a time. The same as a derivation from the projected ids.
UvUses usesAfterProjecting(const Mesh& mesh, const UvUses& before, const std::vector<int>& chosen,
                           const std::vector<char>& isChosen, const std::vector<int>& old,
                           const std::vector<int>& unused, const UvArrays& arrays) {
  const int oldCount = static_cast<int>(before.offsets.size()) - 1;
  const int firstNew = oldCount - static_cast<int>(unused.size());
  UvUses after;
  after.offsets.resize(at(arrays.numUvs()) + 1);
  after.faces.reserve(before.faces.size());
  int newId = 0, id = 0;
  const auto copyLists = [&](int from, int to) {  // UVs [from, to), their lists as they were
    const int shift = static_cast<int>(after.faces.size()) - before.offsets[at(from)];
    shiftRun(before.offsets.data() + from, after.offsets.data() + newId, to - from, shift);
    newId += to - from;
    after.faces.insert(after.faces.end(), before.faces.begin() + before.offsets[at(from)],
                       before.faces.begin() + before.offsets[at(to)]);
  };
  auto nextUnused = unused.begin();  // both lists ascend
  for (int uv : old) {  // ascending and distinct
    if (uv < id) continue;  // -1
    copyLists(id, uv);
    id = uv + 1;
    if (nextUnused != unused.end() && *nextUnused == uv) {
      ++nextUnused;
      continue;
    }
    after.offsets[at(newId++)] = static_cast<int>(after.faces.size());
    for (int i = before.begin(uv); i < before.end(uv); ++i)
      if (!isChosen[at(before.faces[at(i)])]) after.faces.push_back(before.faces[at(i)]);
  }
  copyLists(id, oldCount);
  // The new UVs: the chosen faces' corners, counted, then placed in the order of the faces.
  const int made = arrays.numUvs() - firstNew;
  std::vector<int> place(at(made) + 1, 0);
  for (int f : chosen)
    for (int c = mesh.faceOffset(f); c < mesh.faceOffset(f + 1); ++c) ++place[at(arrays.corners[at(c)] - firstNew) + 1];
  const int base = static_cast<int>(after.faces.size());
  for (int k = 0; k < made; ++k) {
    place[at(k) + 1] += place[at(k)];
    after.offsets[at(firstNew + k)] = base + place[at(k)];
  }
  after.offsets[at(arrays.numUvs())] = base + place[at(made)];
  after.faces.resize(at(base + place[at(made)]));
  for (int f : chosen)
    for (int c = mesh.faceOffset(f); c < mesh.faceOffset(f + 1); ++c)
      after.faces[at(base + place[at(arrays.corners[at(c)] - firstNew)]++)] = f;
  return after;
}

}  // namespace

bool autoProjectUvs(Mesh& mesh, const std::vector<int>& faces, const AutoProjection& projection,
                    const std::string& uvSet, std::string* error) {
  if (!checkIds(faces, mesh.numFaces(), "face", error)) return false;
  if (planesFor(projection.planes).empty())
    return fail(error, "an automatic projection takes 3, 4, 5, 6, 8 or 12 planes, not " +
                           std::to_string(projection.planes));
  if (!(projection.percentSpace >= 0.0 && projection.percentSpace < 50.0))
    return fail(error, "the space between shells must be at least 0 and less than 50 percent");
  if (!std::all_of(projection.matrix.begin(), projection.matrix.end(), [](double x) { return std::isfinite(x); }))
    return fail(error, "the projection matrix is not finite");

  Mesh draft = mesh;
  const int set = resolveUvSet(draft, uvSet, true, error);
  if (set < 0) return false;
  const std::vector<int> chosen = sortedUnique(faces);
  Projector projector(draft, chosen, projection);
  projector.chooseInitialPlanes();
  if (projection.optimize) projector.absorbLoneFaces();

  // The projection reads no UV the set holds: their values are carried over in the set's own precision at
  // the write, and only the new UVs are worked on in double.
  const UvSet& current = draft.uvSet(set);
  const int count = current.numUvs();
  const std::vector<int>& before = current.faceVertexUvs.get();
  std::size_t chosenCorners = 0;
  for (int f : chosen) chosenCorners += static_cast<std::size_t>(draft.faceVertexCount(f));
  std::vector<int> old;
  if (!before.empty()) {
    old.reserve(chosenCorners);
    for (int f : chosen)
      for (int c = draft.faceOffset(f); c < draft.faceOffset(f + 1); ++c) old.push_back(before[at(c)]);
  }
  // Every face chosen gets new UVs, so an old UV is left unused exactly when the chosen faces alone use it:
  // told by the mesh's UV uses, with no look at the other corners.
  const UvUses& uses = draft.uvUses(set);
  old = sortedUniqueBelow(old, count);
  std::vector<int> unused;
  for (int id : old) {
    if (id < 0) continue;
    const auto first = uses.faces.begin() + uses.begin(id), last = uses.faces.begin() + uses.end(id);
    if (std::all_of(first, last, [&](int f) { return projector.isChosen(f); }))
      unused.push_back(id);
  }

  // The other faces keep their UVs, renumbered as the unused ones leave; the new UVs follow the kept ones.
  UvArrays arrays;
  arrays.set = set;
  arrays.ids = UvArrays::Ids::kFacesWritten;
  arrays.facesWritten = chosen;
  arrays.corners.resize(at(draft.numFaceVertices()), -1);
  if (!before.empty()) {
    const std::vector<int, LeftUnset<int>> newId = idsAfterDropping(count, unused);
    const int lowest = unused.empty() ? count : unused.front();
    const auto renumber = [&](int first, int last) {
      return renumberIds(before.data(), arrays.corners.data(), first, last, newId.data() + 1, lowest);
    };
    int lost = 0, from = 0;
    for (int f : chosen) {
      lost |= renumber(from, draft.faceOffset(f));
      from = draft.faceOffset(f + 1);
    }
    lost |= renumber(from, draft.numFaceVertices());
    if (lost < 0) arrays.ids = UvArrays::Ids::kAny;
  }
  const std::size_t firstNew = at(count) - unused.size();
  // Left unset: the kept UVs' values are not read here. At most a new UV per corner is added, made room
  // for at once.
  arrays.u.reserve(firstNew + chosenCorners);
  arrays.v.reserve(firstNew + chosenCorners);
  arrays.u.resize(firstNew);
  arrays.v.resize(firstNew);
  const std::vector<std::vector<int>> groups = projector.groups();
  for (const std::vector<int>& group : groups) projector.project(group, arrays);
  UvUses usesAfter = usesAfterProjecting(draft, uses, chosen, projector.chosenFlags(), old, unused, arrays);

  UvLayout layout;
  layout.mode = projection.layout;
  layout.scale = projection.scale;
  layout.percentSpace = projection.percentSpace;
  layout.flipReversed = false;
  packShells(draft, arrays, groups, layout);
  std::vector<float> u, v;
  const bool finiteU = valuesAfterDropping(current.u, unused, arrays.u, firstNew, u);
  const bool finite = valuesAfterDropping(current.v, unused, arrays.v, firstNew, v) && finiteU;
  if (!writeUvArrays(draft, std::move(arrays), std::move(u), std::move(v), finite, error)) return false;
  // Kept for the UV commands that come next.
  draft.keepUvUses(set, std::move(usesAfter));
  mesh = std::move(draft);
  return true;
}

}  // namespace loom::mesh
