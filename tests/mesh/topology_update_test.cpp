// The adjacency derived from an earlier mesh after a local edit must be the very tables a full derivation
// gives, on every shape and for every kind of local edit, and the mesh must stay valid.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/topology.h"
#include "mesh/validity.h"
#include "test_shapes.h"

namespace loom::mesh {
namespace {

using testing::allShapes;
using testing::buildOrDie;

// Raw build arrays that the edits change before a mesh is built. counts[f] is face f's corner
// count and connects holds all corners, face after face.
struct Arrays {
  std::vector<Vec3f> points;
  std::vector<int> counts;
  std::vector<int> connects;

  // Sums the counts of the earlier faces, so it takes time linear in f. For example, counts {4, 3,
  // 4} give offset(2) = 7.
  int offset(int f) const {
    int o = 0;
    for (int g = 0; g < f; ++g) o += counts[static_cast<std::size_t>(g)];
    return o;
  }
  std::vector<int> face(int f) const {
    const auto begin = connects.begin() + offset(f);
    return {begin, begin + counts[static_cast<std::size_t>(f)]};
  }
  // Overwrites the face in place and leaves counts unchanged, so vs must have exactly as many
  // corners as the face.
  void setFace(int f, const std::vector<int>& vs) { std::copy(vs.begin(), vs.end(), connects.begin() + offset(f)); }
  void appendFace(const std::vector<int>& vs) {
    counts.push_back(static_cast<int>(vs.size()));
    connects.insert(connects.end(), vs.begin(), vs.end());
  }
  // Appends a copy of v raised by 1 in z and returns the copy's index.
  int copyVertex(int v) {
    const Vec3f& p = points[static_cast<std::size_t>(v)];
    points.push_back({p.x, p.y, p.z + 1.0f});
    return static_cast<int>(points.size()) - 1;
  }
};

// Lifts face f onto copies of its vertices and joins it back with a wall quad on each edge, as an extrusion.
void extrude(Arrays& a, int f) {
  // The base corners are copied out before setFace overwrites them with the lifted ones.
  const std::vector<int> base = a.face(f);
  std::vector<int> top;
  for (int v : base) top.push_back(a.copyVertex(v));
  a.setFace(f, top);
  const std::size_t n = base.size();
  // Wall k runs base[k] to base[k+1] and back along the top. For a base (0 1 4 3) with tops (a b c
  // d), the first wall is (0 1 b a).
  for (std::size_t k = 0; k < n; ++k) a.appendFace({base[k], base[(k + 1) % n], top[(k + 1) % n], top[k]});
}

struct Edit {
  const char* name;
  std::function<void(Arrays&)> apply;
};

// Both helpers read the face count at the time of the call. In "extrude two faces" the middle face
// is therefore chosen after the first extrusion has appended its walls.
int middle(const Arrays& a) { return static_cast<int>(a.counts.size()) / 2; }
int last(const Arrays& a) { return static_cast<int>(a.counts.size()) - 1; }

const std::vector<Edit>& edits() {
  static const std::vector<Edit> table = {
      {"extrude the first face", [](Arrays& a) { extrude(a, 0); }},
      {"extrude a middle face", [](Arrays& a) { extrude(a, middle(a)); }},
      {"extrude the last face", [](Arrays& a) { extrude(a, last(a)); }},
      {"extrude two faces", [](Arrays& a) { extrude(a, 0); extrude(a, middle(a)); }},
      {"detach a face onto new vertices",
       [](Arrays& a) {
         std::vector<int> vs = a.face(middle(a));
         for (int& v : vs) v = a.copyVertex(v);
         a.setFace(middle(a), vs);
       }},
      {"move one corner of a face to a new vertex",
       [](Arrays& a) {
         std::vector<int> vs = a.face(0);
         const int moved = a.copyVertex(vs.at(1));
         vs.at(1) = moved;
         a.setFace(0, vs);
       }},
      {"reverse a face's winding",
       [](Arrays& a) {
         std::vector<int> vs = a.face(middle(a));
         std::reverse(vs.begin(), vs.end());
         a.setFace(middle(a), vs);
       }},
      {"start a face at another corner",
       [](Arrays& a) {
         std::vector<int> vs = a.face(0);
         std::rotate(vs.begin(), vs.begin() + 1, vs.end());
         a.setFace(0, vs);
       }},
      {"append a face on new vertices",
       [](Arrays& a) {
         // Three copies of vertex 0 share one position, so the appended triangle is isolated and
         // has no area.
         const int p = a.copyVertex(0), q = a.copyVertex(0), r = a.copyVertex(0);
         a.appendFace({p, q, r});
       }},
      {"append a face against an existing one",
       [](Arrays& a) {
         // The reversed corners put a second face on face 0's vertices, wound the other way.
         std::vector<int> vs = a.face(0);
         std::reverse(vs.begin(), vs.end());
         a.appendFace(vs);
       }},
      {"append a face along an existing edge",
       [](Arrays& a) {
         // The new triangle walks the last face's first edge from q to p, against that face, and
         // adds a copy of p as its third corner.
         const std::vector<int> vs = a.face(last(a));
         const int p = vs.at(0), q = vs.at(1);
         a.appendFace({q, p, a.copyVertex(p)});
       }},
  };
  return table;
}

template <typename A, typename B>
void expectSame(const A& got, const B& want, const char* what) {
  // std::equal with four iterators also compares lengths, and it lets vectors be compared with
  // other range types.
  EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end())) << what << " differ";
}

// Each table is compared element by element, so a difference in order fails as surely as a
// difference in content.
void expectSameTopology(const Topology& got, const Topology& want) {
  EXPECT_EQ(got.numEdges, want.numEdges);
  expectSame(got.edgeVertices, want.edgeVertices, "edge vertices");
  expectSame(got.faceEdges, want.faceEdges, "face edges");
  expectSame(got.faceOfCorner, want.faceOfCorner, "faces of corners");
  expectSame(got.edgeFaceOffsets, want.edgeFaceOffsets, "edge face offsets");
  expectSame(got.edgeFaces, want.edgeFaces, "edge faces");
  expectSame(got.edgeCorners, want.edgeCorners, "edge corners");
  expectSame(got.vertexEdgeOffsets, want.vertexEdgeOffsets, "vertex edge offsets");
  expectSame(got.vertexEdges, want.vertexEdges, "vertex edges");
  expectSame(got.vertexNeighbours, want.vertexNeighbours, "vertex neighbours");
  expectSame(got.vertexFaceOffsets, want.vertexFaceOffsets, "vertex face offsets");
  expectSame(got.vertexFaces, want.vertexFaces, "vertex faces");
  expectSame(got.vertexCorners, want.vertexCorners, "vertex corners");
  expectSame(got.borderEdge, want.borderEdge, "border edges");
  expectSame(got.borderVertex, want.borderVertex, "border vertices");
  expectSame(got.singleFan, want.singleFan, "single fans");
}

Arrays arraysOf(const Mesh& m) { return {m.points(), m.counts(), m.connects()}; }

TEST(TopologyUpdate, EqualsAFullDerivationForEveryEditOnEveryShape) {
  std::vector<testing::NamedShape> shapes = allShapes();
  shapes.push_back({"grid 6x5", [] { return testing::grid(6, 5); }});
  for (const auto& shape : shapes) {
    for (const Edit& edit : edits()) {
      SCOPED_TRACE(shape.name + ": " + edit.name);
      const Mesh before = shape.make();
      // Builds before's adjacency, which deriveTopologyFrom needs, as the refusal test below
      // shows.
      before.topology();
      Arrays a = arraysOf(before);
      edit.apply(a);
      const Mesh after = buildOrDie(a.points, a.counts, a.connects);
      // after takes its adjacency from before. fresh, built from the same arrays, derives its
      // adjacency from scratch when topology() is called, and every table must match.
      ASSERT_TRUE(after.deriveTopologyFrom(before));
      std::string why;
      EXPECT_TRUE(validate(after, &why)) << why;
      const Mesh fresh = buildOrDie(a.points, a.counts, a.connects);
      expectSameTopology(after.topology(), fresh.topology());
    }
  }
}

// A chain of edits, each derived from the last, stays equal to a full derivation.
TEST(TopologyUpdate, EditsDerivedOneFromAnotherStayExact) {
  Mesh mesh = testing::grid(8, 8);
  mesh.topology();
  for (int step = 0; step < 12; ++step) {
    Arrays a = arraysOf(mesh);
    // (step*37) mod the face count spreads the extruded faces over the growing mesh: step 1 on the
    // first 64 faces picks face 37.
    extrude(a, (step * 37) % static_cast<int>(a.counts.size()));
    Mesh next = buildOrDie(a.points, a.counts, a.connects);
    ASSERT_TRUE(next.deriveTopologyFrom(mesh));
    std::string why;
    ASSERT_TRUE(validate(next, &why)) << "step " << step << ": " << why;
    expectSameTopology(next.topology(), buildOrDie(a.points, a.counts, a.connects).topology());
    // The next step derives from this derived mesh, so any error would carry forward and show up
    // in a later comparison.
    mesh = next;
  }
}

TEST(TopologyUpdate, RefusesMeshesThatAreNotALocalEditOfTheEarlierOne) {
  const Mesh before = testing::grid(4, 4);
  Arrays a = arraysOf(before);
  extrude(a, 5);
  const Mesh after = buildOrDie(a.points, a.counts, a.connects);
  EXPECT_FALSE(after.deriveTopologyFrom(before));  // the earlier adjacency is not built

  before.topology();
  const Mesh smaller = testing::grid(3, 3);
  EXPECT_FALSE(smaller.deriveTopologyFrom(before));  // fewer vertices and faces
  Arrays recounted = arraysOf(before);
  // Counts 4, 4 become 3, 5. The total corners and connects stay the same, but the face boundaries
  // move, so the mesh is not taken as a local edit.
  recounted.counts[0] = 3;
  recounted.counts[1] = 5;
  EXPECT_FALSE(buildOrDie(recounted.points, recounted.counts, recounted.connects).deriveTopologyFrom(before));
  const Mesh large = testing::grid(40, 40);
  large.topology();
  Arrays everything = arraysOf(large);
  // Rotating every one of the 1600 faces changes every face's edge order.
  for (int f = 0; f < static_cast<int>(everything.counts.size()); ++f) {
    std::vector<int> vs = everything.face(f);
    std::rotate(vs.begin(), vs.begin() + 1, vs.end());
    everything.setFace(f, vs);
  }
  const Mesh rotated = buildOrDie(everything.points, everything.counts, everything.connects);
  EXPECT_FALSE(rotated.deriveTopologyFrom(large));  // too large an edit to gain from
  std::string why;
  EXPECT_TRUE(validate(rotated, &why)) << why;  // derived anew on first use
}

}  // namespace
}  // namespace loom::mesh
