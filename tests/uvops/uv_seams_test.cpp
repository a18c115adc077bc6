#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "mesh/uv_joins.h"
#include "mesh/uv_shells.h"
#include "mesh/uvops/uv_edit.h"
#include "mesh/uvops/uv_projection.h"
#include "mesh/uvops/uv_seams.h"
#include "mesh/validity.h"
#include "uv_fixtures.h"

namespace loom::mesh {
namespace {

using namespace testing;

// The edges of a 4 x 2 plane between columns 1 and 2: a cut from border to border.
std::vector<int> middleColumn(const Mesh& mesh) {
  return {mesh.findEdge(2, 7), mesh.findEdge(7, 12)};
}

int countBorderEdges(const Mesh& mesh) {
  int n = 0;
  for (std::uint8_t b : uvBorderEdges(mesh, 0)) n += b;
  return n;
}

TEST(UvCut, SplitsTheMapAlongACutFromBorderToBorder) {
  Mesh mesh = planeMesh(4, 2);
  const Mesh original = mesh;
  ASSERT_TRUE(cutUvEdges(mesh, middleColumn(mesh)));
  ASSERT_TRUE(validate(mesh));
  EXPECT_EQ(uvShells(mesh, 0).count, 2);
  EXPECT_EQ(currentUvs(mesh).numUvs(), 15 + 3);
  EXPECT_EQ(countBorderEdges(mesh), countBorderEdges(original) + 2);
  for (int id = 15; id < 18; ++id) EXPECT_FLOAT_EQ(currentUvs(mesh).u[static_cast<std::size_t>(id)], 0.5f) << "copies stay in place";
}

TEST(UvCut, ACutEndingInsideTheMapKeepsItsTipWhole) {
  Mesh mesh = planeMesh(4, 2);
  ASSERT_TRUE(cutUvEdges(mesh, {mesh.findEdge(2, 7)}));  // from the border to the middle vertex 7
  EXPECT_EQ(uvShells(mesh, 0).count, 1);
  EXPECT_EQ(currentUvs(mesh).numUvs(), 16) << "only the border end splits";
  Mesh lone = planeMesh(4, 2);
  ASSERT_TRUE(cutUvEdges(lone, {lone.findEdge(6, 7)}));  // an inner edge with inner ends
  EXPECT_EQ(currentUvs(lone).numUvs(), 15);
}

// The face-vertex of face f at vertex v.
int cornerOf(const Mesh& mesh, int f, int v) {
  for (int c = mesh.faceOffset(f); c < mesh.faceOffset(f + 1); ++c)
    if (mesh.connects()[static_cast<std::size_t>(c)] == v) return c;
  return -1;
}

// A plane without the face at the lower right of its vertex in row 1, column 2 (vertex 7 of a 4 x 2
// plane): that vertex is a border vertex of three faces.
Mesh planeWithoutACorner(int columns = 4, int rows = 2) {
  const Mesh plane = planeMesh(columns, rows);
  const int vertex = columns + 3, diagonal = vertex + columns + 2;
  std::vector<int> counts, connects;
  for (int f = 0; f < plane.numFaces(); ++f) {
    const bool atLowerRight = cornerOf(plane, f, vertex) >= 0 && cornerOf(plane, f, diagonal) >= 0;
    if (atLowerRight) continue;
    counts.push_back(plane.faceVertexCount(f));
    for (int c = plane.faceOffset(f); c < plane.faceOffset(f + 1); ++c)
      connects.push_back(plane.connects()[static_cast<std::size_t>(c)]);
  }
  Mesh mesh;
  std::string error;
  EXPECT_TRUE(Mesh::build(plane.points(), counts, connects, mesh, error)) << error;
  return mesh;
}

// Two quads that meet at vertex 2 alone.
Mesh bowtie() {
  Mesh mesh;
  std::string error;
  EXPECT_TRUE(Mesh::build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}, {4, 4},
                          {0, 1, 2, 3, 2, 4, 5, 6}, mesh, error))
      << error;
  return mesh;
}

TEST(UvCut, AnEdgeOfThreeFacesSplitsEachFaceOffAtBothEnds) {
  // Three quads on one edge (0-1), sharing its UVs: its ends make no single fan, so the cut's check
  // must see the edge join the faces there.
  Mesh mesh;
  std::string error;
  ASSERT_TRUE(Mesh::build({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-1, 1, 0}, {0, 0, 1}, {0, 1, 1}},
                          {4, 4, 4}, {0, 2, 3, 1, 1, 5, 4, 0, 0, 1, 7, 6}, mesh, error))
      << error;
  ASSERT_TRUE(mesh.setUvs("", {0, 0, 1, 1, -1, -1, 0.5f, 0.5f}, {0, 1, 0, 1, 0, 1, 0, 1}));
  ASSERT_TRUE(mesh.assignUvs("", {0, 2, 3, 1, 1, 5, 4, 0, 0, 1, 7, 6}));
  const int spine = mesh.findEdge(0, 1);
  ASSERT_EQ(mesh.edgeFaces(spine).size(), 3);

  ASSERT_TRUE(cutUvEdges(mesh, {spine}));
  ASSERT_TRUE(validate(mesh));
  EXPECT_EQ(currentUvs(mesh).numUvs(), 12) << "two copies at each end";
  for (int v : {0, 1}) {
    std::vector<int> uvs;
    for (int f = 0; f < 3; ++f) uvs.push_back(mesh.faceVertexUv(0, cornerOf(mesh, f, v)));
    std::sort(uvs.begin(), uvs.end());
    EXPECT_EQ(std::unique(uvs.begin(), uvs.end()) - uvs.begin(), 3) << "vertex " << v;
  }
}

TEST(UvCut, EdgesCutAlreadyChangeNothingUnlessAUvIsSharedAcrossAnEnd) {
  // Every face gets UVs of its own, so every edge is cut already. In the shared cases two faces around
  // the vertex that share no edge there also share its UV (as an earlier edit may leave it): a cut ending
  // there still gives one of them a copy. The vertex is inside the map, on its border, and where two fans
  // meet.
  const struct {
    const char* name;
    Mesh (*make)();
    int vertex;
  } kCases[] = {{"inner", [] { return planeMesh(4, 2); }, 7}, {"border", [] { return planeWithoutACorner(); }, 7}, {"bowtie", bowtie, 2}};
  for (const auto& c : kCases)
    for (bool shared : {false, true}) {
      Mesh mesh = c.make();
      const int vertex = c.vertex;
      int first = -1, diagonal = -1;  // two faces at the vertex that share no edge
      for (int f = 0; f < mesh.numFaces() && diagonal < 0; ++f)
        for (int g = f + 1; g < mesh.numFaces() && diagonal < 0; ++g) {
          if (cornerOf(mesh, f, vertex) < 0 || cornerOf(mesh, g, vertex) < 0) continue;
          int common = 0;
          for (int k = mesh.faceOffset(g); k < mesh.faceOffset(g + 1); ++k)
            common += cornerOf(mesh, f, mesh.connects()[static_cast<std::size_t>(k)]) >= 0;
          if (common == 1) first = f, diagonal = g;
        }
      ASSERT_GE(diagonal, 0) << c.name;
      std::vector<float> u, v;
      std::vector<int> ids;
      for (int k = 0; k < mesh.numFaceVertices(); ++k) {
        ids.push_back(k);
        u.push_back(static_cast<float>(k));
        v.push_back(0.5f);
      }
      const int uvAtVertex = cornerOf(mesh, first, vertex);
      if (shared) ids[static_cast<std::size_t>(cornerOf(mesh, diagonal, vertex))] = uvAtVertex;
      ASSERT_TRUE(mesh.setUvs("", u, v));
      ASSERT_TRUE(mesh.assignUvs("", ids));
      const int next = mesh.connects()[static_cast<std::size_t>(
          mesh.faceOffset(first) + (uvAtVertex - mesh.faceOffset(first) + 1) % mesh.faceVertexCount(first))];
      const Mesh before = mesh;

      ASSERT_TRUE(cutUvEdges(mesh, {mesh.findEdge(vertex, next)})) << c.name << " " << shared;
      ASSERT_TRUE(validate(mesh));
      if (!shared) {
        EXPECT_EQ(currentUvs(mesh).faceVertexUvs, currentUvs(before).faceVertexUvs) << c.name;
        EXPECT_EQ(currentUvs(mesh).u, currentUvs(before).u) << c.name;
        EXPECT_EQ(mesh.attributeVersion(), before.attributeVersion()) << c.name << ": nothing is written";
        continue;
      }
      const int added = currentUvs(before).numUvs();
      ASSERT_EQ(currentUvs(mesh).numUvs(), added + 1) << c.name;
      const int a = mesh.faceVertexUv(0, cornerOf(mesh, first, vertex));
      const int b = mesh.faceVertexUv(0, cornerOf(mesh, diagonal, vertex));
      EXPECT_TRUE((a == uvAtVertex && b == added) || (a == added && b == uvAtVertex)) << c.name << " " << a << " " << b;
      EXPECT_EQ(currentUvs(mesh).u[static_cast<std::size_t>(added)],
                currentUvs(mesh).u[static_cast<std::size_t>(uvAtVertex)]);
      for (int k = 0; k < mesh.numFaceVertices(); ++k) {
        if (mesh.connects()[static_cast<std::size_t>(k)] == vertex) continue;
        EXPECT_EQ(mesh.faceVertexUv(0, k), ids[static_cast<std::size_t>(k)]) << c.name << " corner " << k;
      }
    }
}

// Every way of sharing UVs among the faces around a vertex and of cutting its edges, at an inner vertex
// (a closed fan) and at a border vertex (an open one): the cut must leave each group of faces that uncut
// edges join on one UV, give groups different UVs, and add a UV exactly per group beyond the first of its
// UV. A check that wrongly finds nothing to split leaves two groups on one UV; one that wrongly writes adds
// a UV or changes the version. The ids are given anew, the cut (of a few of a large mesh's edges) then
// asking at its own edges and ends; or anew with the joins derived for the whole mesh before the cut; or
// as an edit of the faces around the vertex on a mesh whose joins were known before it (where each corner
// had a UV of its own), so that the cut reads joins kept up to date by the edit.
TEST(UvCut, AroundAFanEveryGroupOfFacesEndsOnAUvOfItsOwn) {
  const struct {
    const char* name;
    Mesh (*make)();
    int vertex;
  } kFans[] = {{"inner", [] { return planeMesh(12, 12); }, 6 * 13 + 6},
               {"border", [] { return planeWithoutACorner(12, 12); }, 15}};
  for (const auto& fan : kFans) {
    const Mesh plane = fan.make();
    const int v = fan.vertex;
    std::vector<int> faces, edges;
    for (int f : plane.vertexFaces(v)) faces.push_back(f);
    for (int e : plane.vertexEdges(v)) edges.push_back(e);
    const int n = static_cast<int>(faces.size());
    int labelings = 1;
    for (int i = 0; i < n; ++i) labelings *= 3;
    std::vector<int> sortedFaces = faces;
    std::sort(sortedFaces.begin(), sortedFaces.end());
    enum class Given { kAssigned, kAssignedJoinsKnown, kEdited };
    for (const Given given : {Given::kAssigned, Given::kAssignedJoinsKnown, Given::kEdited})
      for (int labeling = 0; labeling < labelings; ++labeling)
        for (int cutMask = 1; cutMask < (1 << edges.size()); ++cutMask) {
          // Corners off v keep UVs of their own; the corners at v take UV 0, 1 or 2 by the labelling.
          std::vector<int> label(static_cast<std::size_t>(n));
          for (int i = 0, rest = labeling; i < n; ++i, rest /= 3) label[static_cast<std::size_t>(i)] = rest % 3;
          std::vector<int> ids;
          std::vector<float> u = {0.0f, 1.0f, 2.0f}, w = {0.0f, 0.0f, 0.0f};
          for (int k = 0; k < plane.numFaceVertices(); ++k) {
            ids.push_back(static_cast<int>(u.size()));
            u.push_back(10.0f + static_cast<float>(k));
            w.push_back(1.0f);
          }
          for (int i = 0; i < n; ++i)
            ids[static_cast<std::size_t>(cornerOf(plane, faces[static_cast<std::size_t>(i)], v))] =
                label[static_cast<std::size_t>(i)];
          Mesh mesh = plane;
          ASSERT_TRUE(mesh.setUvs("", u, w));
          if (given == Given::kEdited) {
            std::vector<int> own;
            for (int k = 0; k < plane.numFaceVertices(); ++k) own.push_back(3 + k);
            ASSERT_TRUE(mesh.assignUvs("", own));
            mesh.uvJoins(0);
            std::vector<int> labelled = ids;
            ASSERT_TRUE(mesh.writeEditedUvs(0, u, w, &labelled, sortedFaces));
          } else {
            ASSERT_TRUE(mesh.assignUvs("", ids));
            if (given == Given::kAssignedJoinsKnown) mesh.uvJoins(0);
          }
          std::vector<int> cut;
          for (std::size_t i = 0; i < edges.size(); ++i)
            if (cutMask & (1 << i)) cut.push_back(edges[i]);
          // The groups: faces joined through an uncut edge at v whose two sides hold the same UV there.
          std::vector<int> group(static_cast<std::size_t>(n));
          for (int i = 0; i < n; ++i) group[static_cast<std::size_t>(i)] = i;
          const auto rootOf = [&](int i) {
            while (group[static_cast<std::size_t>(i)] != i) i = group[static_cast<std::size_t>(i)];
            return i;
          };
          const auto indexOf = [&](int f) {
            return static_cast<int>(std::find(faces.begin(), faces.end(), f) - faces.begin());
          };
          for (int e : edges) {
            if (std::find(cut.begin(), cut.end(), e) != cut.end() || mesh.edgeFaces(e).size() != 2) continue;
            const int a = indexOf(mesh.edgeFaces(e)[0]), b = indexOf(mesh.edgeFaces(e)[1]);
            if (label[static_cast<std::size_t>(a)] == label[static_cast<std::size_t>(b)])
              group[static_cast<std::size_t>(rootOf(a))] = rootOf(b);
          }
          int groups = 0, labels = 0;
          for (int i = 0; i < n; ++i) groups += rootOf(i) == i;
          for (int l = 0; l < 3; ++l)
            labels += std::find(label.begin(), label.end(), l) != label.end();
          const char* how[] = {"", " joins known", " edited"};
          const std::string name = std::string(fan.name) + how[static_cast<int>(given)] + " labelling " +
                                   std::to_string(labeling) + " cut " + std::to_string(cutMask);
          const Mesh before = mesh;

          ASSERT_TRUE(cutUvEdges(mesh, cut)) << name;
          ASSERT_EQ(currentUvs(mesh).numUvs(), currentUvs(before).numUvs() + groups - labels) << name;
          if (groups == labels) {
            EXPECT_EQ(mesh.attributeVersion(), before.attributeVersion()) << name;
          }
          for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
              const int a = mesh.faceVertexUv(0, cornerOf(mesh, faces[static_cast<std::size_t>(i)], v));
              const int b = mesh.faceVertexUv(0, cornerOf(mesh, faces[static_cast<std::size_t>(j)], v));
              EXPECT_EQ(a == b, rootOf(i) == rootOf(j)) << name << " faces " << i << ", " << j;
              EXPECT_EQ(currentUvs(mesh).u[static_cast<std::size_t>(a)], label[static_cast<std::size_t>(i)]) << name;
            }
        }
  }
}

TEST(UvCut, CubeSeamsMakeTheCross) {
  // Sew the whole cube into one UV per vertex, then cut the seven edges the cross is cut along.
  Mesh mesh = cubeMesh();
  const Mesh cross = mesh;
  ASSERT_TRUE(sewUvEdges(mesh, allIds(mesh.numEdges()), false));
  ASSERT_TRUE(validate(mesh));
  EXPECT_EQ(currentUvs(mesh).numUvs(), 8);
  std::vector<int> seams;
  const std::vector<std::uint8_t> border = uvBorderEdges(cross, 0);
  for (int e = 0; e < cross.numEdges(); ++e)
    if (border[static_cast<std::size_t>(e)]) seams.push_back(e);
  ASSERT_EQ(seams.size(), 7u);
  ASSERT_TRUE(cutUvEdges(mesh, seams));
  ASSERT_TRUE(validate(mesh));
  EXPECT_EQ(currentUvs(mesh).numUvs(), 14);
  EXPECT_TRUE(sameUvConnectivity(mesh, cross));
}

TEST(UvSew, ACutThenASewRestoresTheConnectivity) {
  Mesh mesh = planeMesh(4, 2);
  const Mesh original = mesh;
  ASSERT_TRUE(cutUvEdges(mesh, middleColumn(mesh)));
  std::vector<int> map;
  ASSERT_TRUE(sewUvEdges(mesh, middleColumn(mesh), true, "", &map));
  ASSERT_TRUE(validate(mesh));
  EXPECT_TRUE(sameUvConnectivity(mesh, original));
  EXPECT_EQ(currentUvs(mesh).numUvs(), 15);
  ASSERT_EQ(map.size(), 18u);
  for (int id = 15; id < 18; ++id) EXPECT_LT(map[static_cast<std::size_t>(id)], 15) << "copies map to what they merged into";
  EXPECT_EQ(currentUvs(mesh).u, currentUvs(original).u);
  // Sewn again, nothing merges: every id maps to itself and the set is not written.
  const Mesh sewn = mesh;
  ASSERT_TRUE(sewUvEdges(mesh, middleColumn(mesh), true, "", &map));
  EXPECT_EQ(map, allIds(15));
  EXPECT_EQ(mesh.attributeVersion(), sewn.attributeVersion());
}

TEST(UvSew, MergingIntoLowerIdsClosesUpTheIdsAboveAndKeepsTheirOrder) {
  // After the cut the ids are numbered backwards, so that the cut's copies are the lowest ids and the UVs
  // they merge into lie in the middle: sewing removes those, every id above them moves down, and every
  // UV not sewn keeps its place and its values.
  Mesh mesh = planeMesh(4, 2);
  const Mesh original = mesh;
  ASSERT_TRUE(cutUvEdges(mesh, middleColumn(mesh)));
  const UvSet cut = currentUvs(mesh);
  const int count = cut.numUvs();
  std::vector<float> u(cut.u.get().rbegin(), cut.u.get().rend()), v(cut.v.get().rbegin(), cut.v.get().rend());
  std::vector<int> ids = cut.faceVertexUvs;
  for (int& id : ids) id = count - 1 - id;
  ASSERT_TRUE(mesh.setUvs("", u, v));
  ASSERT_TRUE(mesh.assignUvs("", ids));
  const UvSet before = currentUvs(mesh);

  std::vector<int> map;
  ASSERT_TRUE(sewUvEdges(mesh, middleColumn(mesh), false, "", &map));
  ASSERT_TRUE(validate(mesh));
  EXPECT_TRUE(sameUvConnectivity(mesh, original));
  const UvSet& after = currentUvs(mesh);
  ASSERT_EQ(after.numUvs(), count - 3);
  ASSERT_EQ(map.size(), static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < ids.size(); ++k)
    EXPECT_EQ(after.faceVertexUvs[k], map[static_cast<std::size_t>(before.faceVertexUvs[k])]) << "corner " << k;
  int next = 0, removed = 0, lowestRemoved = -1;
  for (int id = 0; id < count; ++id) {
    const int to = map[static_cast<std::size_t>(id)];
    if (to < next) {  // merged into an id below it
      if (removed++ == 0) lowestRemoved = id;
      continue;
    }
    EXPECT_EQ(to, next) << "the ids left close up in order: " << id;
    ++next;
  }
  EXPECT_EQ(removed, 3);
  EXPECT_LT(lowestRemoved, count / 2) << "most ids lie above the lowest one removed";
  // The copies sat where their originals did, so every UV keeps its values.
  for (int id = 0; id < count; ++id) {
    const std::size_t from = static_cast<std::size_t>(id), to = static_cast<std::size_t>(map[from]);
    EXPECT_EQ(after.u[to], before.u[from]) << id;
    EXPECT_EQ(after.v[to], before.v[from]) << id;
  }
}

TEST(UvSew, MoveBringsTheSmallerShellOntoTheOther) {
  // Cut a plane in two, then turn, shrink and move the right half away (and, in the second case, mirror
  // it): sewing with move must put it back where it was.
  for (bool mirrored : {false, true}) {
    Mesh mesh = planeMesh(4, 2);
    const Mesh original = mesh;
    ASSERT_TRUE(cutUvEdges(mesh, middleColumn(mesh)));
    std::vector<int> right;
    for (int f : {2, 3, 6, 7})
      for (int c = mesh.faceOffset(f); c < mesh.faceOffset(f) + 4; ++c) right.push_back(mesh.faceVertexUv(0, c));
    UvEdit away;
    away.pivotU = 0.75, away.pivotV = 0.5, away.scaleU = mirrored ? -0.5 : 0.5, away.scaleV = 0.5;
    away.angleDegrees = 40, away.moveU = 3, away.moveV = -2;
    ASSERT_TRUE(editUvs(mesh, right, away));
    ASSERT_TRUE(sewUvEdges(mesh, middleColumn(mesh), true));
    ASSERT_TRUE(validate(mesh));
    ASSERT_TRUE(sameUvConnectivity(mesh, original));
    for (std::size_t i = 0; i < 15; ++i) {
      EXPECT_NEAR(currentUvs(mesh).u[i], currentUvs(original).u[i], 1e-5) << mirrored << " uv " << i;
      EXPECT_NEAR(currentUvs(mesh).v[i], currentUvs(original).v[i], 1e-5) << mirrored << " uv " << i;
    }
  }
}

TEST(UvSeams, RefuseBadEdgesAndSkipEdgesWithoutTwoMappedFaces) {
  Mesh mesh = planeMesh(2, 2);
  const UvSet before = currentUvs(mesh);
  std::string error;
  EXPECT_FALSE(cutUvEdges(mesh, {0, 1000}, "", &error));
  EXPECT_EQ(error, "edge 1000 does not exist");
  EXPECT_FALSE(sewUvEdges(mesh, {-3}, true, "", nullptr, &error));
  EXPECT_EQ(error, "edge -3 does not exist");
  EXPECT_FALSE(cutUvEdges(mesh, {0}, "other", &error));
  EXPECT_EQ(currentUvs(mesh).faceVertexUvs, before.faceVertexUvs);
  ASSERT_TRUE(sewUvEdges(mesh, {0}, true));  // a border edge: nothing to sew
  EXPECT_EQ(currentUvs(mesh).faceVertexUvs, before.faceVertexUvs);
}

}  // namespace
}  // namespace loom::mesh

namespace loom::mesh {
namespace {

// A sew and a projection hand the mesh its UV uses as they leave them rather than have them derived
// again, and every edit that writes some faces' ids has the mesh bring its UV joins up to date there:
// after each, on a mesh whose uses and joins were derived before, they must equal a fresh derivation. The
// steps run one after another, each on what the last left.
TEST(UvUsesKept, EverySewAndProjectionLeavesThemAsAFreshDerivation) {
  const auto every = [](int count) { return allIds(count); };
  const auto project = [](Mesh& m, std::vector<int> faces, int planes) {
    AutoProjection p;
    p.planes = planes;
    return autoProjectUvs(m, faces, p);
  };
  const struct {
    const char* name;
    std::function<bool(Mesh&)> step;
  } steps[] = {
      {"every face projected", [&](Mesh& m) { return project(m, every(m.numFaces()), 6); }},
      {"sewn, shells moved", [&](Mesh& m) { return sewUvEdges(m, every(m.numEdges()), true); }},
      {"some faces projected", [&](Mesh& m) { return project(m, {1, 3, 4}, 4); }},
      {"one face projected", [&](Mesh& m) { return project(m, {5}, 3); }},
      {"sewn in place", [&](Mesh& m) { return sewUvEdges(m, every(m.numEdges()), false); }},
      {"cut", [&](Mesh& m) { return cutUvEdges(m, {0, 3, 5, 8}); }},
      {"every edge cut", [&](Mesh& m) { return cutUvEdges(m, every(m.numEdges())); }},
      {"some edges sewn", [&](Mesh& m) { return sewUvEdges(m, {3, 5}, true); }},
      {"faces projected, a face unmapped before", [&](Mesh& m) {
         return m.assignFaceUvs("", 2, nullptr) && project(m, {0, 2}, 6);
       }},
      {"nothing left to sew", [&](Mesh& m) { return sewUvEdges(m, every(m.numEdges()), true) &&
                                                     sewUvEdges(m, every(m.numEdges()), true); }},
  };
  for (Mesh mesh : {cubeMesh(), planeMesh(4, 2)}) {
    for (const auto& step : steps) {
      SCOPED_TRACE(std::string(step.name) + ", " + std::to_string(mesh.numFaces()) + " faces");
      mesh.uvUses(0);
      mesh.uvJoins(0);
      ASSERT_TRUE(step.step(mesh));
      ASSERT_TRUE(validate(mesh));
      const UvUses fresh = deriveUvUses(mesh, 0);
      EXPECT_EQ(mesh.uvUses(0).offsets, fresh.offsets);
      EXPECT_EQ(mesh.uvUses(0).faces, fresh.faces);
      const UvJoins freshJoins = deriveUvJoins(mesh, 0);
      EXPECT_EQ(mesh.uvJoins(0).joinedEdges, freshJoins.joinedEdges);
      EXPECT_EQ(mesh.uvJoins(0).pinchedVertices, freshJoins.pinchedVertices);
      EXPECT_EQ(mesh.uvJoins(0).pinched, freshJoins.pinched);
    }
  }
}

}  // namespace
}  // namespace loom::mesh
