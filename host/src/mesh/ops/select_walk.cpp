/*
 * Finds edge selections by walking the mesh: a shortest path between two vertices by Dijkstra's
 * algorithm over edge lengths, an edge loop through four-edged inner vertices, and an edge ring
 * across quads. Loop and ring first walk forward from the given edge; if that walk comes back to
 * the start the result is closed, otherwise they walk the other way too and assemble joins the
 * reversed backward walk, the edge and the forward walk. Each walk stops when it meets an edge it
 * already has, so it always ends.
 */
#include "mesh/ops/select_walk.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>

#include "mesh/ops/rebuild.h"

namespace loom::mesh::ops {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Refuses ids outside [0, numEdges) with a message naming the edge and the count.
bool checkEdge(const Mesh& mesh, int edge, std::string* error) {
  if (edge >= 0 && edge < mesh.numEdges()) return true;
  sayError(error, "edge " + std::to_string(edge) + " is out of range (the mesh has " +
                      std::to_string(mesh.numEdges()) + ")");
  return false;
}

// Walks from `edge` through its end `end`, one step at a time, until `step` finds no way on or the walk
// comes back to the start; answers the edges met after the start, and whether it closed.
using Step = std::function<int(int edge, int& end)>;
// step may change end, which carries the vertex the next step goes through; met is only appended
// to, and a closed walk is reported only when step yields the starting edge itself.
bool walk(int edge, int end, const Step& step, std::vector<int>& met) {
  int current = edge;
  while (true) {
    const int following = step(current, end);
    if (following < 0) return false;
    if (following == edge) return true;
    if (std::find(met.begin(), met.end(), following) != met.end()) return false;  // a figure eight
    met.push_back(following);
    current = following;
  }
}

// Joins the walks from both sides into one ordered list.
void assemble(int edge, bool closed, std::vector<int> forward, std::vector<int> backward, std::vector<int>& edges) {
  edges.clear();
  // A closed walk already went all the way round forward, so the backward list is not used.
  if (closed) {
    edges.push_back(edge);
    edges.insert(edges.end(), forward.begin(), forward.end());
    return;
  }
  // Open: backward reversed so the list runs end to end, e.g. backward {5, 6} and forward {8} give
  // 6, 5, edge, 8.
  edges.assign(backward.rbegin(), backward.rend());
  edges.push_back(edge);
  edges.insert(edges.end(), forward.begin(), forward.end());
}

}  // namespace

bool shortestEdgePath(const Mesh& mesh, int from, int to, std::vector<int>& edges, std::string* error) {
  for (int v : {from, to}) {
    if (v < 0 || v >= mesh.numVertices()) {
      sayError(error, "vertex " + std::to_string(v) + " is out of range (the mesh has " +
                          std::to_string(mesh.numVertices()) + ")");
      return false;
    }
  }
  edges.clear();
  // Same vertex: an empty path, not an error.
  if (from == to) return true;
  std::vector<double> dist(at(mesh.numVertices()), std::numeric_limits<double>::infinity());
  std::vector<int> via(at(mesh.numVertices()), -1);
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  dist[at(from)] = 0.0;
  queue.push({0.0, from});
  while (!queue.empty()) {
    const auto [d, v] = queue.top();
    queue.pop();
    // A queue entry older than a shorter distance found since is skipped.
    if (d > dist[at(v)]) continue;
    // Once the target is popped its distance is final, so the search can stop.
    if (v == to) break;
    IndexSpan es = mesh.vertexEdges(v), ns = mesh.vertexNeighbours(v);
    // The edge and neighbour lists are read in step: neighbour i is taken as the far end of edge
    // i.
    for (int i = 0; i < es.size(); ++i) {
      const int w = ns[i];
      const double nd = d + length(Vec3d(mesh.point(w)) - Vec3d(mesh.point(v)));
      if (nd < dist[at(w)]) {
        dist[at(w)] = nd;
        via[at(w)] = es[i];
        queue.push({nd, w});
      }
    }
  }
  // via stays -1 at the target only when it was never reached, as from differs from to here.
  if (via[at(to)] < 0) {
    sayError(error, "no path joins vertex " + std::to_string(from) + " and vertex " + std::to_string(to));
    return false;
  }
  // Follows via back from the target, stepping to each edge's other end, then reverses to start at
  // from.
  for (int v = to; v != from;) {
    const int e = via[at(v)];
    edges.push_back(e);
    v = mesh.edgeVertex(e, 0) == v ? mesh.edgeVertex(e, 1) : mesh.edgeVertex(e, 0);
  }
  std::reverse(edges.begin(), edges.end());
  return true;
}

bool edgeLoop(const Mesh& mesh, int edge, std::vector<int>& edges, std::string* error) {
  if (!checkEdge(mesh, edge, error)) return false;
  // Through vertex `end` of `current`: the edge across from it, then on through that edge's far end.
  const Step step = [&](int current, int& end) {
    const int v = mesh.edgeVertex(current, end);
    IndexSpan es = mesh.vertexEdges(v);
    if (es.size() != 4 || mesh.isBorderVertex(v)) return -1;
    const int i = static_cast<int>(std::find(es.begin(), es.end(), current) - es.begin());
    const int across = es[(i + 2) % 4];
    end = mesh.edgeVertex(across, 0) == v ? 1 : 0;
    return across;
  };
  std::vector<int> forward, backward;
  // Forward leaves through end 1; the walk through end 0 is needed only when the loop did not
  // close.
  const bool closed = walk(edge, 1, step, forward);
  if (!closed) walk(edge, 0, step, backward);
  assemble(edge, closed, std::move(forward), std::move(backward), edges);
  return true;
}

bool edgeRing(const Mesh& mesh, int edge, std::vector<int>& edges, std::string* error) {
  if (!checkEdge(mesh, edge, error)) return false;
  // Crosses quad `face` from `current` to the edge across, then on to the face beyond it.
  auto across = [&](int face, std::vector<int>& met) {
    int current = edge;
    while (face >= 0 && mesh.faceVertexCount(face) == 4) {
      IndexSpan fe = mesh.faceEdges(face);
      const int i = static_cast<int>(std::find(fe.begin(), fe.end(), current) - fe.begin());
      const int opposite = fe[(i + 2) % 4];
      if (opposite == edge) return true;
      if (std::find(met.begin(), met.end(), opposite) != met.end()) return false;
      met.push_back(opposite);
      IndexSpan beyond = mesh.edgeFaces(opposite);
      face = beyond.size() == 2 ? (beyond[0] == face ? beyond[1] : beyond[0]) : -1;
      current = opposite;
    }
    return false;
  };
  IndexSpan faces = mesh.edgeFaces(edge);
  std::vector<int> forward, backward;
  bool closed = false;
  // An edge of one face can be walked one way only; an edge with no face or more than two yields
  // just itself.
  if (faces.size() == 1 || faces.size() == 2) closed = across(faces[0], forward);
  if (!closed && faces.size() == 2) across(faces[1], backward);
  assemble(edge, closed, std::move(forward), std::move(backward), edges);
  return true;
}

}  // namespace loom::mesh::ops
