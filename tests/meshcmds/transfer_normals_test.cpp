// ktTransferVertexNormals: in match mode the border vertices of the other meshes take (and lock) the normal
// of the first mesh's nearest vertex; in average mode border vertices lying on another mesh's vertex take
// the mean of both normals, the others are left alone and selected. Undo gives back the normals as they
// were, computed ones unlocked again.

#include "meshcmds_fixture.h"

#include <maya/MVectorArray.h>

namespace {

// A 2 x 2 grid of unit quads from (x0, 0, z0) with its middle vertex raised, so that its vertex normals
// lean outwards.
MeshDesc dome(double x0, double z0) {
  MeshDesc desc = gridDesc(2, 2, x0, z0);
  desc.points[4].y = 0.8;
  return desc;
}

class TransferNormalsTest : public MeshCmdsTest {
 protected:
  static MVector worldNormal(const std::string& mesh, int vertex) {
    MVector normal;
    MFnMesh(pathOf(mesh)).getVertexNormal(vertex, false, normal, MSpace::kWorld);
    return normal;
  }
  static int vertexAt(const std::string& mesh, const MPoint& world) {
    const MPointArray points = worldPoints(mesh);
    for (unsigned int i = 0; i < points.length(); ++i)
      if (points[i].distanceTo(world) < 1e-6) return static_cast<int>(i);
    ADD_FAILURE() << "no vertex of " << mesh << " at " << world.x << " " << world.y << " " << world.z;
    return -1;
  }
  // Whether any face-vertex of the vertex carries a normal set by hand.
  static bool locked(const std::string& mesh, int vertex) {
    const MFnMesh fn(pathOf(mesh));
    MIntArray counts, connects;
    fn.getVertices(counts, connects);
    for (unsigned int corner = 0; corner < connects.length(); ++corner)
      if (connects[corner] == vertex && fn.isNormalLocked(static_cast<int>(corner))) return true;
    return false;
  }
  static void expectDirection(const MVector& actual, const MVector& expected, const std::string& what) {
    const MVector a = actual.normal();
    const MVector e = expected.normal();
    EXPECT_NEAR(a.x, e.x, 1e-5) << what;
    EXPECT_NEAR(a.y, e.y, 1e-5) << what;
    EXPECT_NEAR(a.z, e.z, 1e-5) << what;
  }
  static std::vector<MVector> allNormals(const std::string& mesh) {
    std::vector<MVector> normals;
    for (int v = 0; v < MFnMesh(pathOf(mesh)).numVertices(); ++v) normals.push_back(worldNormal(mesh, v));
    return normals;
  }
  static void expectNormalsAsBefore(const std::string& mesh, const std::vector<MVector>& before) {
    for (std::size_t v = 0; v < before.size(); ++v) {
      expectDirection(worldNormal(mesh, static_cast<int>(v)), before[v], mesh + " vertex " + std::to_string(v));
      EXPECT_FALSE(locked(mesh, static_cast<int>(v))) << mesh << " vertex " << v;
    }
  }
};

}  // namespace

// The dome is the source; a grid beside its x = 2 side, built elsewhere and turned over onto it, and a quad
// beside its x = 0 side are the targets. Every border vertex of a target takes the normal of the dome's
// vertex nearest to it, in world space, and keeps it locked; the target's inner vertex and the dome keep
// theirs. Undo gives every normal back as it was, computed and unlocked (a normal set by hand before stays
// as it was set), and the selection; redo sets them again.
TEST_F(TransferNormalsTest, MatchGivesEachTargetBorderTheNearestSourceNormal) {
  const std::string source = makeMesh(dome(0.0, 0.0));
  const std::string turned = makeMesh(gridDesc(2, 2, 2.0, -2.0));
  setUp("xform -ro 180 0 0 " + turned);  // now over x 2..4, z 0..2, its faces facing down
  const std::string quad = makeMesh(gridDesc(1, 1, -1.0, 0.0));
  MVector byHand(0.0, 0.6, 0.8);
  MFnMesh(pathOf(quad)).setVertexNormal(byHand, 0, MSpace::kWorld);

  const std::vector<MVector> sourceBefore = allNormals(source);
  const std::vector<MVector> turnedBefore = allNormals(turned);
  select(source + " " + turned + " " + quad);
  mustRun("ktTransferVertexNormals -tr match");

  for (int z = 0; z <= 2; ++z)
    for (int x = 2; x <= 4; ++x) {
      const int v = vertexAt(turned, MPoint(x, 0, z));
      const std::string what = "turned vertex at " + std::to_string(x) + " " + std::to_string(z);
      if (x == 3 && z == 1) {
        expectDirection(worldNormal(turned, v), turnedBefore[static_cast<std::size_t>(v)], what);
        EXPECT_FALSE(locked(turned, v)) << what;
        continue;
      }
      expectDirection(worldNormal(turned, v), sourceBefore[static_cast<std::size_t>(vertexAt(source, MPoint(2, 0, z)))], what);
      EXPECT_TRUE(locked(turned, v)) << what;
    }
  for (int z = 0; z <= 1; ++z)
    for (int x = -1; x <= 0; ++x) {
      const int v = vertexAt(quad, MPoint(x, 0, z));
      expectDirection(worldNormal(quad, v), sourceBefore[static_cast<std::size_t>(vertexAt(source, MPoint(0, 0, z)))],
                      "quad vertex " + std::to_string(v));
      EXPECT_TRUE(locked(quad, v));
    }
  expectNormalsAsBefore(source, sourceBefore);
  EXPECT_TRUE(selectedComponents().empty());

  mustRun("undo");
  expectNormalsAsBefore(source, sourceBefore);
  expectNormalsAsBefore(turned, turnedBefore);
  expectDirection(worldNormal(quad, 0), byHand, "the quad's normal set by hand");
  EXPECT_TRUE(locked(quad, 0));
  for (int v = 1; v < 4; ++v) EXPECT_FALSE(locked(quad, v)) << v;
  const std::map<std::string, std::vector<int>> before{{source, {}}, {turned, {}}, {quad, {}}};
  EXPECT_EQ(selectedComponents(), before);

  mustRun("redo");
  EXPECT_TRUE(locked(turned, vertexAt(turned, MPoint(4, 0, 2))));
  expectDirection(worldNormal(quad, 0), sourceBefore[0], "the quad's normal set again");
}

// The dome and a finer strip beside it share the dome's vertices at (2, 0, 0) and (2, 0, 1): both sides of
// each pair take the mean of the two normals. The strip's vertex at (2, 0, 0.5) lies inside the dome's
// edge, on no vertex of it: it has no partner, keeps its normal and is selected with every other border
// vertex that has none.
TEST_F(TransferNormalsTest, AverageMeetsOnSharedVerticesAndSelectsTheRest) {
  const std::string a = makeMesh(dome(0.0, 0.0));
  MeshDesc strip = gridDesc(2, 2, 2.0, 0.0);
  for (MPoint& p : strip.points) p.z *= 0.5;
  for (MPoint& p : strip.points) p.y = 0.3 * (p.x - 2.0);  // tilted up and away from the dome
  const std::string b = makeMesh(strip);
  const std::vector<MVector> aBefore = allNormals(a);
  const std::vector<MVector> bBefore = allNormals(b);
  select(a + " " + b);
  mustRun("ktTransferVertexNormals -tr average");

  for (int z = 0; z <= 1; ++z) {
    const int va = vertexAt(a, MPoint(2, 0, z));
    const int vb = vertexAt(b, MPoint(2, 0, z));
    const MVector mean = aBefore[static_cast<std::size_t>(va)] + bBefore[static_cast<std::size_t>(vb)];
    expectDirection(worldNormal(a, va), mean, "dome side at z " + std::to_string(z));
    expectDirection(worldNormal(b, vb), mean, "strip side at z " + std::to_string(z));
    EXPECT_TRUE(locked(a, va));
    EXPECT_TRUE(locked(b, vb));
  }
  const int inside = vertexAt(b, MPoint(2, 0, 0.5));
  expectDirection(worldNormal(b, inside), bBefore[static_cast<std::size_t>(inside)], "vertex inside the dome's edge");
  EXPECT_FALSE(locked(b, inside));

  // Every border vertex but the four paired: the dome's 8 less 2, the strip's 8 less 2.
  std::vector<int> aUnmatched, bUnmatched;
  for (int v : {0, 1, 2, 3, 5, 6, 7, 8})
    if (v != vertexAt(a, MPoint(2, 0, 0)) && v != vertexAt(a, MPoint(2, 0, 1))) aUnmatched.push_back(v);
  for (int v : {0, 1, 2, 3, 5, 6, 7, 8})
    if (v != vertexAt(b, MPoint(2, 0, 0)) && v != vertexAt(b, MPoint(2, 0, 1))) bUnmatched.push_back(v);
  const std::map<std::string, std::vector<int>> unmatched{{a, aUnmatched}, {b, bUnmatched}};
  EXPECT_EQ(selectedComponents(), unmatched);

  mustRun("undo");
  expectNormalsAsBefore(a, aBefore);
  expectNormalsAsBefore(b, bBefore);
}

// Two quads meeting along an edge, one facing up and one facing down: their mean has no direction, so
// neither side is given one; both stay as they were and are selected.
TEST_F(TransferNormalsTest, AverageOfOppositeNormalsIsNotSet) {
  const std::string up = makeMesh(gridDesc(1, 1, 0.0, 0.0));
  MeshDesc down = gridDesc(1, 1, 1.0, 0.0);
  down.faces = {{0, 1, 3, 2}};
  const std::string flipped = makeMesh(down);
  const std::vector<MVector> upBefore = allNormals(up);
  select(up + " " + flipped);
  mustRun("ktTransferVertexNormals -tr average");
  expectNormalsAsBefore(up, upBefore);
  const std::map<std::string, std::vector<int>> all{{up, {0, 1, 2, 3}}, {flipped, {0, 1, 2, 3}}};
  EXPECT_EQ(selectedComponents(), all);
}

namespace {

struct NormalsRefusal {
  const char* name;
  std::string scene;  // "meshes", "groups"
  std::string selection;  // <A>, <B> the two objects
  std::string command;
  std::string error;  // the last error shown
};
void PrintTo(const NormalsRefusal& c, std::ostream* os) { *os << c.name; }

class NormalsRefusalTest : public TransferNormalsTest, public ::testing::WithParamInterface<NormalsRefusal> {};

}  // namespace

// Bad input: refused with its message, every normal and the selection as they were, nothing to undo.
TEST_P(NormalsRefusalTest, ChangesNothing) {
  const NormalsRefusal& c = GetParam();
  std::string a, b;
  if (c.scene == "groups") {
    setUp("group -em -n groupA");
    setUp("group -em -n groupB");
    a = "groupA";
    b = "groupB";
  } else {
    a = makeMesh(dome(0.0, 0.0));
    b = makeMesh(gridDesc(2, 2, 2.0, 0.0));
  }
  select(named(c.selection, {{"<A>", a}, {"<B>", b}}));
  MSelectionList before;
  MGlobal::getActiveSelectionList(before);
  const int queued = undoQueueLength();
  EXPECT_FALSE(run(c.command));
  EXPECT_EQ(lastError(), c.error);
  EXPECT_EQ(undoQueueLength(), queued);
  MSelectionList after;
  MGlobal::getActiveSelectionList(after);
  EXPECT_EQ(after.length(), before.length());
  if (c.scene == "meshes") {
    for (const std::string& m : {a, b})
      for (int v = 0; v < 9; ++v) EXPECT_FALSE(locked(m, v)) << m << " " << v;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, NormalsRefusalTest,
    ::testing::Values(
        NormalsRefusal{"OneItem", "meshes", "<A>", "ktTransferVertexNormals -tr match",
                       "Must have at least 2 objects selected!"},
        NormalsRefusal{"NoMesh", "groups", "<A> <B>", "ktTransferVertexNormals -tr match",
                       "ktTransferVertexNormals: no mesh is selected"},
        NormalsRefusal{"NoMode", "meshes", "<A> <B>", "ktTransferVertexNormals",
                       "line 1: ktTransferVertexNormals: the command failed"},
        NormalsRefusal{"OtherMode", "meshes", "<A> <B>", "ktTransferVertexNormals -tr nearest",
                       "line 1: ktTransferVertexNormals: the command failed"}),
    caseName<NormalsRefusal>);
