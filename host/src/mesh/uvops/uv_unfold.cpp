#include "mesh/uvops/uv_unfold.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

#include "mesh/mesh.h"
#include "mesh/triangulation.h"
#include "mesh/uv_shells.h"
#include "mesh/uvops/unfold_solver.h"

namespace loom::mesh {

using namespace uvops_detail;

namespace {

bool checkOptions(const UnfoldOptions& o, std::string* error) {
  if (o.iterations < 0) return fail(error, "the iteration count cannot be negative");
  if (!(o.stoppingThreshold >= 0.0 && o.stoppingThreshold <= 100.0))
    return fail(error, "the stopping threshold must be between 0 and 100 percent");
  if (!(o.globalBlend >= 0.0 && o.globalBlend <= 1.0)) return fail(error, "the global blend must be between 0 and 1");
  if (!(o.globalMethodBlend >= 0.0 && o.globalMethodBlend <= 1.0))
    return fail(error, "the global method blend must be between 0 and 1");
  if (o.useScale && !(o.scale > 0.0 && std::isfinite(o.scale))) return fail(error, "the scale must be positive");
  return true;
}

// UVs at either end of an edge on the map's border.
std::vector<char> borderUvs(const Mesh& mesh, int set, const std::vector<int>& corners) {
  std::vector<char> border(at(mesh.uvSet(set).numUvs()), 0);
  const std::vector<std::uint8_t> edges = uvBorderEdges(mesh, set);
  for (int f = 0; f < mesh.numFaces(); ++f) {
    const int first = mesh.faceOffset(f), n = mesh.faceVertexCount(f);
    const IndexSpan faceEdges = mesh.faceEdges(f);
    for (int k = 0; k < n; ++k) {
      if (!edges[at(faceEdges[k])]) continue;
      for (int c : {first + k, first + (k + 1) % n})
        if (corners[at(c)] >= 0) border[at(corners[at(c)])] = 1;
    }
  }
  return border;
}

// The UVs given, flagged over the span of their ids alone (an unfold most often takes a shell or a few of a
// mesh's many, their UVs numbered close together): no whole-set array to fill on every call.
class GivenUvs {
 public:
  explicit GivenUvs(const std::vector<int>& uvs) {
    if (uvs.empty()) return;
    const auto [lo, hi] = std::minmax_element(uvs.begin(), uvs.end());
    lowest_ = *lo;
    flags_.assign(at(*hi - *lo) + 1, 0);
    for (int id : uvs) flags_[at(id - lowest_)] = 1;
  }
  bool has(int id) const { return id >= lowest_ && at(id - lowest_) < flags_.size() && flags_[at(id - lowest_)]; }
  // The span: ids lowest() .. lowest() + span() - 1.
  int lowest() const { return lowest_; }
  Index span() const { return flags_.size(); }

 private:
  int lowest_ = 0;
  std::vector<char> flags_;
};

// The faces of whole shells, each shell's ascending, the shells ordered by their lowest UV; false when
// some face that uses a UV given uses one not given as well, so that the UVs are not whole shells.
bool facesOfWholeShells(const Mesh& mesh, int set, const std::vector<int>& uvs, const std::vector<int>& corners,
                        const GivenUvs& given, std::vector<std::vector<int>>& facesOf) {
  // Shells as sets of UVs joined through the faces that use them, over the span of the UVs given: a shell
  // holds only those.
  const int base = given.lowest();
  std::vector<int> parent(given.span(), -1);
  auto parentOf = [&](int id) -> int& { return parent[at(id - base)]; };
  auto root = [&](int id) {
    while (parentOf(id) != id) id = parentOf(id) = parentOf(parentOf(id));
    return id;
  };
  // The faces that use a UV given, found through the mesh's UV uses: the shells' own faces alone are
  // looked at, not every face of the mesh.
  const UvUses& uses = mesh.uvUses(set);
  std::vector<int> faces;
  for (int id : uvs) faces.insert(faces.end(), uses.faces.begin() + uses.begin(id), uses.faces.begin() + uses.end(id));
  faces = sortedUnique(std::move(faces));
  for (int f : faces) {
    const int first = mesh.faceOffset(f), n = mesh.faceVertexCount(f);
    for (int c = first; c < first + n; ++c) {
      const int id = corners[at(c)];
      if (!given.has(id)) return false;
      if (parentOf(id) < 0) parentOf(id) = id;
      const int a = root(id), b = root(corners[at(first)]);
      if (a != b) parentOf(std::max(a, b)) = std::min(a, b);
    }
  }
  // The lower root wins every join, so each shell's root is its lowest UV.
  std::vector<int> shellOfRoot(given.span(), -1), lowest;
  std::vector<std::vector<int>> found;
  for (int f : faces) {
    const int r = root(corners[at(mesh.faceOffset(f))]);
    if (shellOfRoot[at(r - base)] < 0) {
      shellOfRoot[at(r - base)] = static_cast<int>(found.size());
      found.emplace_back();
      lowest.push_back(r);
    }
    found[at(shellOfRoot[at(r - base)])].push_back(f);
  }
  std::vector<int> order(found.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return lowest[at(a)] < lowest[at(b)]; });
  facesOf.clear();
  for (int s : order) facesOf.push_back(std::move(found[at(s)]));
  return true;
}

// The faces of the shells of the UVs given, each shell's ascending, in the order of the mesh's shell
// numbering. An unfold is most often given whole shells (a shell selected): then the faces that use them
// are theirs. Otherwise they are walked out from the UVs.
std::vector<std::vector<int>> shellFaces(const Mesh& mesh, int set, const std::vector<int>& uvs,
                                         const GivenUvs& given) {
  std::vector<std::vector<int>> facesOf;
  const std::vector<int>& corners = mesh.uvSet(set).faceVertexUvs;
  if (!corners.empty() && facesOfWholeShells(mesh, set, uvs, corners, given, facesOf)) return facesOf;
  UvShellsFound shells = uvShellsOf(mesh, set, uvs);
  std::vector<int> order(shells.lowestUv.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return shells.lowestUv[at(a)] < shells.lowestUv[at(b)]; });
  facesOf.clear();
  for (int s : order) facesOf.push_back(std::move(shells.faces[at(s)]));
  return facesOf;
}

}  // namespace

bool unfoldUvs(Mesh& mesh, const std::vector<int>& uvs, const UnfoldOptions& options, UnfoldReport* report,
               const std::string& uvSet, std::string* error) {
  const int set = findUvSetOrFail(mesh, uvSet, error);
  if (set < 0) return false;
  if (!checkIds(uvs, mesh.uvSet(set).numUvs(), "UV", error) || !checkOptions(options, error)) return false;

  // The set is read where it is and written back whole, with only the unfolded UVs changed: an unfold
  // moves a shell or a few of a mesh's many, and adds or drops no UV.
  const UvSet& shown = mesh.uvSet(set);
  const std::vector<float>& u = shown.u;
  const std::vector<float>& v = shown.v;
  const std::vector<int>& corners = shown.faceVertexUvs;
  const GivenUvs given(uvs);
  std::vector<char> border;
  if (options.pinUvBorder) border = borderUvs(mesh, set, corners);

  const std::vector<std::vector<int>> facesOf = shellFaces(mesh, set, uvs, given);

  SolverSettings settings;
  settings.iterations = options.iterations;
  settings.stopping = options.stoppingThreshold / 100.0;
  settings.rigidity = options.globalMethodBlend;
  settings.globalBlend = options.globalBlend;
  settings.scale = options.useScale ? options.scale : 0.0;

  // Every shell's problem first; then the shells are solved, each on its own (on a few threads when there
  // is enough work), and their UVs written back in order.
  const Triangulation& tris = mesh.triangulation();
  std::vector<ShellProblem> problems;
  std::vector<std::vector<int>> idsOf;
  // Each UV's number within its shell, over the span of ids the shells use alone (an unfold most often
  // takes a shell or a few of a mesh's many, their UVs numbered close together): no whole-set array.
  int lowest = INT_MAX, highest = -1;
  for (const std::vector<int>& faces : facesOf)
    for (int f : faces)
      for (int c = mesh.faceOffset(f); c < mesh.faceOffset(f) + mesh.faceVertexCount(f); ++c)
        lowest = std::min(lowest, corners[at(c)]), highest = std::max(highest, corners[at(c)]);
  std::vector<int> localOf(highest >= lowest ? at(highest - lowest + 1) : 0, -1);
  auto local = [&](int id) -> int& { return localOf[at(id - lowest)]; };
  for (const std::vector<int>& faces : facesOf) {
    if (faces.empty()) continue;
    ShellProblem& problem = problems.emplace_back();
    std::vector<int>& ids = idsOf.emplace_back();
    Index triangles = 0;
    for (int f : faces) triangles += at(tris.faceTriangleOffsets[at(f) + 1] - tris.faceTriangleOffsets[at(f)]);
    problem.triangles.reserve(triangles);
    problem.surface.reserve(triangles);
    // A shell joined edge to edge has at most two UVs more than triangles.
    ids.reserve(triangles + 2);
    for (int f : faces)
      for (int t = tris.faceTriangleOffsets[at(f)]; t < tris.faceTriangleOffsets[at(f) + 1]; ++t) {
        std::array<int, 3> tri{};
        std::array<Vec3d, 3> where;
        for (int k = 0; k < 3; ++k) {
          const int corner = mesh.faceOffset(f) + tris.triangleCorners[at(3 * t + k)];
          const int id = corners[at(corner)];
          if (local(id) < 0) {
            local(id) = static_cast<int>(ids.size());
            ids.push_back(id);
          }
          tri[at(k)] = local(id);
          where[at(k)] = Vec3d(mesh.point(mesh.connects()[at(corner)]));
        }
        problem.triangles.push_back(tri);
        problem.surface.push_back(where);
      }
    problem.numUvs = static_cast<int>(ids.size());
    problem.start.reserve(ids.size());
    problem.pinned.reserve(ids.size());
    for (int id : ids) {
      problem.start.push_back({u[at(id)], v[at(id)]});
      const bool isGiven = given.has(id);
      const bool held = options.pinSelected ? (isGiven || options.pinUnselected) : !isGiven;
      problem.pinned.push_back(held || (!border.empty() && border[at(id)]));
    }
    for (int id : ids) local(id) = -1;
  }
  const std::vector<ShellSolution> solutions = solveShells(problems, settings);

  UnfoldReport done;
  // Only the UVs the solver moved are written: the rest of the set is left where it is.
  std::vector<int> moved;
  std::vector<float> newU, newV;
  for (Index s = 0; s < problems.size(); ++s) {
    if (!solutions[s].solved) {
      ++done.skipped;
      continue;
    }
    ++done.shells;
    done.iterations = std::max(done.iterations, solutions[s].iterations);
    for (Index i = 0; i < idsOf[s].size(); ++i)
      if (!problems[s].pinned[i]) {
        moved.push_back(idsOf[s][i]);
        newU.push_back(static_cast<float>(solutions[s].uv[i].x));
        newV.push_back(static_cast<float>(solutions[s].uv[i].y));
      }
  }
  if (!mesh.moveUvs(shown.name, moved, newU, newV, error)) return false;
  if (report) {
    done.moved = std::move(moved);
    std::sort(done.moved.begin(), done.moved.end());
  }
  if (report) *report = done;
  return true;
}

}  // namespace loom::mesh
