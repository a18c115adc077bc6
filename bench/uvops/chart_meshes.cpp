#include "chart_meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <queue>
#include <random>

#include "mesh/ops/smooth.h"
#include "mesh/primitives.h"
#include "mesh/uv_shells.h"

namespace loom::bench {
namespace {

using mesh::Mesh;
using mesh::Vec3d;
using mesh::Vec3f;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// mt19937's output is fixed by the standard, the library's distributions are not: numbers are drawn from
// its bits directly, so that a mesh is the same everywhere.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : engine_(seed) {}
  double uniform(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(engine_()) / 4294967296.0); }
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }

 private:
  std::mt19937 engine_;
};

Vec3d faceNormal(const Mesh& m, int f) {  // Newell: twice the area along the normal
  Vec3d n;
  const int count = m.faceVertexCount(f), first = m.faceOffset(f);
  for (int k = 0; k < count; ++k) {
    const Vec3d a(m.point(m.connects()[at(first + k)])), b(m.point(m.connects()[at(first + (k + 1) % count)]));
    n = n + Vec3d{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  return n;
}

Vec3d unit(const Vec3d& v) {
  const double l = mesh::length(v);
  return l > 0 ? v * (1.0 / l) : v;
}

// Gaussian bumps on the surface (centred on some of its vertices), each pushing the surface along its
// normal: broad ones make lobes, narrow ones knobs and dents.
struct Bump {
  Vec3d centre;
  double width, height;
};

std::vector<Bump> scatterBumps(const Mesh& m, Draw& draw, int count, double minWidth, double maxWidth, double minHeight,
                               double maxHeight) {
  std::vector<Bump> bumps;
  for (int k = 0; k < count; ++k)
    bumps.push_back({Vec3d(m.point(draw.below(m.numVertices()))), draw.uniform(minWidth, maxWidth),
                     draw.uniform(minHeight, maxHeight)});
  return bumps;
}

void displace(Mesh& m, const std::vector<Bump>& bumps) {
  std::vector<Vec3d> normal(at(m.numVertices()));
  for (int f = 0; f < m.numFaces(); ++f) {
    const Vec3d n = faceNormal(m, f);
    for (int v : m.faceVertices(f)) normal[at(v)] = normal[at(v)] + n;
  }
  std::vector<Vec3f> points = m.points();
  for (int v = 0; v < m.numVertices(); ++v) {
    const Vec3d p(points[at(v)]);
    double offset = 0.0;
    for (const Bump& b : bumps) {
      const Vec3d d = p - b.centre;
      offset += b.height * std::exp(-mesh::dot(d, d) / (2.0 * b.width * b.width));
    }
    points[at(v)] = mesh::toFloat(p + unit(normal[at(v)]) * offset);
  }
  m.setPoints(std::move(points));
}

struct Recipe {
  const char* name;
  bool torus;
  int around, up, levels;
  std::uint32_t seed;
  int lobes;
  double knobCover;  // the share of the surface the knobs take up, about
  double deviation;  // degrees
};

// Each: a coarse primitive with broad lobes, subdivided (Catmull-Clark), then knobs and dents on the
// smooth surface, cut into charts.
const Recipe kRecipes[] = {
    {"knobs2k", false, 32, 16, 1, 11, 4, 0.5, 45.0},
    {"blob6k", false, 48, 32, 1, 23, 6, 0.5, 45.0},
    {"torus30k", true, 64, 32, 2, 37, 8, 0.5, 45.0},
    {"creature130k", false, 64, 32, 3, 53, 10, 0.5, 45.0},
};

bool build(const Recipe& r, Mesh& out) {
  Mesh m;
  if (r.torus) {
    mesh::TorusShape shape;
    shape.subdivisionsAxis = r.around, shape.subdivisionsHeight = r.up;
    if (!mesh::makeTorus(shape, m)) return false;
  } else {
    mesh::SphereShape shape;
    shape.subdivisionsAxis = r.around, shape.subdivisionsHeight = r.up;
    if (!mesh::makeSphere(shape, m)) return false;
  }
  Draw draw(r.seed);
  displace(m, scatterBumps(m, draw, r.lobes, 0.3, 0.6, -0.15, 0.45));
  mesh::ops::SmoothOptions smooth;
  smooth.divisions = r.levels;
  if (!mesh::ops::smoothMesh(m, smooth)) return false;
  // Knobs a few faces wide, tall or deep enough that their sides leave the charts around them.
  double area = 0.0;
  for (int f = 0; f < m.numFaces(); ++f) area += 0.5 * mesh::length(faceNormal(m, f));
  const double edge = std::sqrt(area / m.numFaces());
  std::vector<Bump> knobs;
  const double meanWidth = 2.25 * edge;
  const int count = static_cast<int>(r.knobCover * area / (M_PI * 4.0 * meanWidth * meanWidth));
  for (int k = 0; k < count; ++k) {
    const double width = draw.uniform(1.5, 3.0) * edge;
    knobs.push_back({Vec3d(m.point(draw.below(m.numVertices()))), width,
                     width * draw.uniform(1.0, 2.0) * (draw.uniform(0, 1) < 0.25 ? -1.0 : 1.0)});
  }
  displace(m, knobs);
  cutIntoCharts(m, r.deviation);
  out = std::move(m);
  return true;
}

// Union-find over corners.
int root(std::vector<int>& parent, int i) {
  while (parent[at(i)] != i) i = parent[at(i)] = parent[at(parent[at(i)])];
  return i;
}

int cornerOf(const Mesh& m, int f, int v) {
  const int first = m.faceOffset(f);
  for (int k = 0; k < m.faceVertexCount(f); ++k)
    if (m.connects()[at(first + k)] == v) return first + k;
  return -1;
}

}  // namespace

std::vector<std::string> chartMeshNames() {
  std::vector<std::string> names;
  for (const Recipe& r : kRecipes) names.emplace_back(r.name);
  return names;
}

bool makeChartMesh(const std::string& name, Mesh& out) {
  for (const Recipe& r : kRecipes)
    if (name == r.name) return build(r, out);
  return false;
}

int cutIntoCharts(Mesh& m, double maxDeviationDegrees) {
  const int faces = m.numFaces();
  std::vector<Vec3d> normal(at(faces));
  std::vector<double> area(at(faces));
  for (int f = 0; f < faces; ++f) {
    const Vec3d n = faceNormal(m, f);
    area[at(f)] = 0.5 * mesh::length(n);
    normal[at(f)] = unit(n);
  }
  auto neighbours = [&](int f, const std::function<void(int)>& visit) {
    for (int e : m.faceEdges(f))
      for (int g : m.edgeFaces(e))
        if (g != f) visit(g);
  };
  // Flattest first: the faces whose neighbours turn least from them.
  std::vector<double> flatness(at(faces), 1.0);
  for (int f = 0; f < faces; ++f)
    neighbours(f, [&](int g) { flatness[at(f)] = std::min(flatness[at(f)], mesh::dot(normal[at(f)], normal[at(g)])); });
  std::vector<int> order(at(faces));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return flatness[at(a)] > flatness[at(b)]; });

  const double cosLimit = std::cos(maxDeviationDegrees * M_PI / 180.0);
  std::vector<int> chart(at(faces), -1);
  int charts = 0;
  for (int seed : order) {
    if (chart[at(seed)] >= 0) continue;
    const int c = charts++;
    Vec3d sum = normal[at(seed)] * area[at(seed)];
    // Grown best-aligned face first, so that a chart comes out round rather than stringy.
    using Candidate = std::pair<double, int>;
    std::priority_queue<Candidate> queue;
    chart[at(seed)] = c;
    auto offer = [&](int f) {
      neighbours(f, [&](int g) {
        if (chart[at(g)] < 0) queue.push({mesh::dot(normal[at(g)], unit(sum)), g});
      });
    };
    offer(seed);
    while (!queue.empty()) {
      const int f = queue.top().second;
      queue.pop();
      if (chart[at(f)] >= 0 || mesh::dot(normal[at(f)], unit(sum)) < cosLimit) continue;
      chart[at(f)] = c;
      sum = sum + normal[at(f)] * area[at(f)];
      offer(f);
    }
  }

  // The cleanup a seam finder does: a face most of whose neighbours are in one other chart joins it (so
  // that borders do not run in slits and teeth), and a chart of a few faces joins the neighbour it shares
  // most edges with.
  for (int pass = 0; pass < 2; ++pass)
    for (int f = 0; f < faces; ++f) {
      int count = 0, best = -1, bestCount = 0;
      std::vector<std::pair<int, int>> seen;
      neighbours(f, [&](int g) {
        ++count;
        for (auto& [c, n] : seen)
          if (c == chart[at(g)]) return void(++n);
        seen.push_back({chart[at(g)], 1});
      });
      for (const auto& [c, n] : seen)
        if (c != chart[at(f)] && n > bestCount) best = c, bestCount = n;
      if (best >= 0 && 2 * bestCount > count) chart[at(f)] = best;
    }
  std::vector<int> size(at(charts), 0);
  for (int f = 0; f < faces; ++f) ++size[at(chart[at(f)])];
  const int smallest = std::max(4, faces / 16000);
  for (int f = 0; f < faces; ++f) {
    const int c = chart[at(f)];
    if (size[at(c)] >= smallest) continue;
    // The neighbour chart across the most edges of this small chart's faces.
    std::vector<std::pair<int, int>> across;
    for (int g = 0; g < faces; ++g) {
      if (chart[at(g)] != c) continue;
      neighbours(g, [&](int h) {
        if (chart[at(h)] == c) return;
        for (auto& [d, n] : across)
          if (d == chart[at(h)]) return void(++n);
        across.push_back({chart[at(h)], 1});
      });
    }
    if (across.empty()) continue;
    const int into = std::max_element(across.begin(), across.end(), [](auto& x, auto& y) { return x.second < y.second; })->first;
    for (int g = 0; g < faces; ++g)
      if (chart[at(g)] == c) chart[at(g)] = into, --size[at(c)], ++size[at(into)];
  }

  // One UV per fan of a chart's faces around a vertex: corners joined across every edge inside a chart.
  std::vector<int> parent(at(m.numFaceVertices()));
  std::iota(parent.begin(), parent.end(), 0);
  for (int e = 0; e < m.numEdges(); ++e) {
    const auto faces2 = m.edgeFaces(e);
    if (faces2.size() != 2 || chart[at(faces2[0])] != chart[at(faces2[1])]) continue;
    for (int end = 0; end < 2; ++end) {
      const int v = m.edgeVertex(e, end);
      const int a = root(parent, cornerOf(m, faces2[0], v)), b = root(parent, cornerOf(m, faces2[1], v));
      parent[at(std::max(a, b))] = std::min(a, b);
    }
  }
  // Each chart laid flat on the plane of its mean normal: a start that knows nothing of the answer.
  std::vector<Vec3d> chartNormal(at(charts));
  for (int f = 0; f < faces; ++f) chartNormal[at(chart[at(f)])] = chartNormal[at(chart[at(f)])] + normal[at(f)] * area[at(f)];
  std::vector<int> ids(at(m.numFaceVertices()), -1);
  std::vector<float> u, v;
  for (int f = 0; f < faces; ++f) {
    const Vec3d n = unit(chartNormal[at(chart[at(f)])]);
    const Vec3d helper = std::abs(n.x) < 0.9 ? Vec3d{1, 0, 0} : Vec3d{0, 1, 0};
    const Vec3d s = unit(mesh::cross(n, helper)), t = mesh::cross(n, s);
    for (int k = 0; k < m.faceVertexCount(f); ++k) {
      const int corner = m.faceOffset(f) + k, r = root(parent, corner);
      if (ids[at(r)] < 0) {
        const Vec3d p(m.point(m.connects()[at(corner)]));
        ids[at(r)] = static_cast<int>(u.size());
        u.push_back(static_cast<float>(mesh::dot(p, s)));
        v.push_back(static_cast<float>(mesh::dot(p, t)));
      }
      ids[at(corner)] = ids[at(r)];
    }
  }
  m.setUvs("", std::move(u), std::move(v));
  m.assignUvs("", std::move(ids));
  return charts;
}

std::vector<int> borderLoopsPerShell(const Mesh& m) {
  const int set = m.findUvSet("");
  const mesh::UvShells shells = mesh::uvShells(m, set);
  // Border edges of the map: UV edges that one face runs along (and none back).
  std::vector<std::pair<std::int64_t, int>> runs;
  const auto n = static_cast<std::int64_t>(m.uvSet(set).numUvs());
  for (int f = 0; f < m.numFaces(); ++f) {
    const int count = m.faceVertexCount(f), first = m.faceOffset(f);
    if (m.faceVertexUv(set, first) < 0) continue;
    for (int k = 0; k < count; ++k) {
      const int i = m.faceVertexUv(set, first + k), j = m.faceVertexUv(set, first + (k + 1) % count);
      runs.emplace_back(std::min(i, j) * n + std::max(i, j), i < j ? 1 : -1);
    }
  }
  std::sort(runs.begin(), runs.end());
  std::vector<int> parent(at(m.uvSet(set).numUvs()));
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<char> onBorder(parent.size(), 0);
  for (std::size_t k = 0; k < runs.size();) {
    std::size_t end = k;
    int sum = 0;
    for (; end < runs.size() && runs[end].first == runs[k].first; ++end) sum += runs[end].second;
    if (sum != 0) {
      const int i = static_cast<int>(runs[k].first / n), j = static_cast<int>(runs[k].first % n);
      onBorder[at(i)] = onBorder[at(j)] = 1;
      const int a = root(parent, i), b = root(parent, j);
      parent[at(std::max(a, b))] = std::min(a, b);
    }
    k = end;
  }
  std::vector<int> loops(at(shells.count), 0);
  for (int i = 0; i < static_cast<int>(parent.size()); ++i)
    if (onBorder[at(i)] && root(parent, i) == i) ++loops[at(shells.shellOfUv[at(i)])];
  return loops;
}

ShellCounts describeShells(const Mesh& m) {
  ShellCounts counts;
  const mesh::UvShells shells = mesh::uvShells(m, m.findUvSet(""));
  const std::vector<int> loops = borderLoopsPerShell(m);
  std::vector<int> faces(at(shells.count), 0);
  for (int f = 0; f < m.numFaces(); ++f)
    if (shells.shellOfFace[at(f)] >= 0) ++faces[at(shells.shellOfFace[at(f)])];
  for (int s = 0; s < shells.count; ++s) {
    if (faces[at(s)] == 0) continue;
    ++counts.shells;
    counts.mostLoops = std::max(counts.mostLoops, loops[at(s)]);
    if (loops[at(s)] < 2) continue;
    ++counts.withHoles;
    counts.facesInHoledShells += faces[at(s)];
    counts.largestHoledShell = std::max(counts.largestHoledShell, faces[at(s)]);
  }
  return counts;
}

}  // namespace loom::bench
