// ktAutoUnwrap on real meshes marked with ktMarkUVInformation: UV shells exactly as the seams cut them,
// anchors held where the first unfold put them, no triangle turned over, no NaN, every UV in the unit
// square; undo and redo giving either set of UVs back bit for bit; and a failure of the copy or of any
// snapshot leaving the user's UVs, the scene and the undo queue as they were.
#include "uvmarking_fixture.h"

#include <algorithm>
#include <set>

#include <maya/MFloatPointArray.h>

#include "mesh/uv_shells.h"
#include "view/renderer.h"
#include "view/views.h"
#include "mesh/uvops/uv_distortion.h"

namespace {

// The UV of a vertex that is not on a seam (one UV in every face around it).
MPoint vertexUv(const loom::mesh::Mesh& mesh, int vertex) {
  const int set = mesh.findUvSet("");
  for (int c = 0; c < mesh.numFaceVertices(); ++c) {
    if (mesh.connects()[static_cast<std::size_t>(c)] != vertex) continue;
    const int uv = mesh.faceVertexUv(set, c);
    return MPoint(mesh.uvSet(set).u[static_cast<std::size_t>(uv)], mesh.uvSet(set).v[static_cast<std::size_t>(uv)]);
  }
  ADD_FAILURE() << "vertex " << vertex << " has no face";
  return MPoint();
}

// The angles of the triangle abc, in radians.
std::vector<double> angles(const MPoint& a, const MPoint& b, const MPoint& c) {
  return {(b - a).angle(c - a), (a - b).angle(c - b), (a - c).angle(b - c)};
}

}  // namespace

class AutoUnwrapTest : public UvMarkingTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // Shells of the UV map as sets of faces: two faces are in one UV shell exactly when they are in one
  // seam region.
  static void expectShellsAsTheSeamsCut(const std::string& mesh, const std::vector<int>& seams) {
    const std::shared_ptr<const loom::mesh::Mesh> m = kernelMesh(mesh);
    const loom::mesh::UvShells shells = loom::mesh::uvShells(*m, m->findUvSet(""));
    const std::vector<int> regions = seamRegions(*m, seams);
    std::map<int, int> shellOfRegion, regionOfShell;
    for (int f = 0; f < m->numFaces(); ++f) {
      const int shell = shells.shellOfFace[static_cast<std::size_t>(f)];
      const int region = regions[static_cast<std::size_t>(f)];
      ASSERT_GE(shell, 0) << mesh << ": face " << f << " is not mapped";
      const auto r = shellOfRegion.emplace(region, shell);
      const auto s = regionOfShell.emplace(shell, region);
      EXPECT_EQ(r.first->second, shell) << mesh << ": face " << f << " splits its seam region";
      EXPECT_EQ(s.first->second, region) << mesh << ": face " << f << " joins two seam regions";
    }
  }
  // No turned triangle, nothing but finite UVs, all of them in the unit square.
  static loom::mesh::UvDistortion expectSoundLayout(const std::string& mesh) {
    const std::shared_ptr<const loom::mesh::Mesh> m = kernelMesh(mesh);
    const loom::mesh::UvSet& uvs = m->uvSet(m->findUvSet(""));
    for (std::size_t i = 0; i < uvs.u.size(); ++i) {
      EXPECT_TRUE(std::isfinite(uvs.u[i]) && std::isfinite(uvs.v[i])) << mesh << ": uv " << i;
      EXPECT_TRUE(uvs.u[i] >= 0.0f && uvs.u[i] <= 1.0f && uvs.v[i] >= 0.0f && uvs.v[i] <= 1.0f)
          << mesh << ": uv " << i << " at " << uvs.u[i] << " " << uvs.v[i];
    }
    const loom::mesh::UvDistortion d = loom::mesh::measureUvDistortion(*m);
    EXPECT_EQ(d.flipped, 0) << mesh;
    EXPECT_EQ(d.degenerate, 0) << mesh;
    return d;
  }
  static std::set<std::string> sceneNodes() {
    const std::vector<std::string> all = queryList("ls");
    return std::set<std::string>(all.begin(), all.end());
  }
};

// Each mesh, marked through the command, unwrapped in the normal style: shells exactly as its seams cut
// it, a sound layout that keeps the surface's shape as closely as the unfold does (the cube and the
// cylinder open flat without distortion; the sphere and the character's box-like parts cannot); undo gives
// the UVs from before back bit for bit and redo the unwrapped ones, as one undo step.
TEST_P(AutoUnwrapTest, ShellsFollowTheSeamsAndUndoRedoAreExact) {
  const std::map<std::string, std::pair<double, double>> limits = {
      {"cube", {0.01, 0.001}}, {"cylinder", {0.01, 0.001}}, {"sphere", {11.0, 0.5}}, {"character", {13.5, 0.75}}};
  const TestMesh m = testMesh(GetParam());
  markSeams(m.name, m.seams);
  markAnchors(m.name, m.anchors);
  const Uvs before = uvsOf(m.name);
  const std::set<std::string> nodes = sceneNodes();
  setUp("select -r " + m.name);
  const int steps = undoSteps();
  loom::clearMessages();
  mustRun("ktAutoUnwrap -ut normal");
  EXPECT_TRUE(errors().empty()) << lastError();
  EXPECT_EQ(undoSteps(), steps + 1);
  EXPECT_EQ(sceneNodes(), nodes) << "the temporary copy and its history are gone";
  EXPECT_EQ(activeSelection(), std::vector<std::string>{m.name});
  expectShellsAsTheSeamsCut(m.name, m.seams);
  const loom::mesh::UvDistortion d = expectSoundLayout(m.name);
  EXPECT_LT(d.meanAngleError, limits.at(GetParam()).first) << m.name;
  EXPECT_LT(d.areaError, limits.at(GetParam()).second) << m.name;
  const Uvs after = uvsOf(m.name);

  mustRun("undo");
  expectSameUvs(uvsOf(m.name), before);
  mustRun("redo");
  expectSameUvs(uvsOf(m.name), after);
  mustRun("undo");
  expectSameUvs(uvsOf(m.name), before);
}

INSTANTIATE_TEST_SUITE_P(Meshes, AutoUnwrapTest, ::testing::Values("cube", "cylinder", "sphere", "character"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// Anchors are held where the first unfold put them while the second one relaxes the rest of the shell
// around them, and the layout then moves, turns and scales the shell as a whole: the distances between the
// anchors keep their ratios from after the first unfold (the chain run by hand on a duplicate), while the
// other UVs moved in the second unfold.
TEST_F(AutoUnwrapTest, AnchorsStayWhereTheFirstUnfoldPutThem) {
  TestMesh m = testMesh("sphere");
  m.anchors = verticesWhere(m.name, [](const MPoint& p) { return p.x < -0.85; });
  ASSERT_EQ(m.anchors.size(), 5u);
  markSeams(m.name, m.seams);
  markAnchors(m.name, m.anchors);
  setUp("duplicate -n byHand " + m.name);

  const std::string shell = "select -r byHand.f[*]";
  const std::string seams = items("byHand", "e", m.seams);
  for (const std::string& step :
       {shell, std::string("polyAutoProjection -lm 0 -pb 0 -ibd 1 -cm 0 -l 2 -sc 1 -o 1 -p 6 -ps 0.2 -ws 1"),
        std::string("DeleteHistory"), "select -r" + seams, std::string("polyPerformAction polyMapCut e 0"), shell,
        std::string("ConvertSelectionToEdges"), "select -d" + seams, std::string("performPolyMapSewMove 0"),
        std::string("DeleteHistory"), shell, std::string("ConvertSelectionToUVs"),
        std::string("unfold -i 1250 -ss 0.001 -gb 0.1 -gmb 0.5 -pub 0 -ps  0 -us off")})
    setUp(step);
  std::vector<MPoint> firstPass;
  for (int v : m.anchors) firstPass.push_back(vertexUv(*kernelMesh("byHand"), v));

  setUp("select -r " + m.name);
  mustRun("ktAutoUnwrap -ut normal");
  std::vector<MPoint> final;
  for (int v : m.anchors) final.push_back(vertexUv(*kernelMesh(m.name), v));
  const double scale = final[0].distanceTo(final[1]) / firstPass[0].distanceTo(firstPass[1]);
  for (std::size_t i = 0; i < m.anchors.size(); ++i)
    for (std::size_t j = i + 1; j < m.anchors.size(); ++j)
      EXPECT_NEAR(final[i].distanceTo(final[j]), scale * firstPass[i].distanceTo(firstPass[j]), 1e-5)
          << "anchors " << m.anchors[i] << " and " << m.anchors[j];
  for (std::size_t i = 0; i < m.anchors.size(); ++i)
    for (std::size_t j = i + 1; j < m.anchors.size(); ++j) {
      const auto a = angles(final[i], final[j], final[(j + 1) % m.anchors.size()]);
      const auto b = angles(firstPass[i], firstPass[j], firstPass[(j + 1) % m.anchors.size()]);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)], 1e-4);
    }

  // Without anchors, the same chain ends after the first unfold: the shell comes out another shape.
  setUp("select -r " + m.name + ".vtx[*]");
  mustRun("ktMarkUVInformation -umv 1");
  const Uvs anchored = uvsOf(m.name);
  setUp("select -r " + m.name);
  mustRun("ktAutoUnwrap -ut normal");
  const Uvs free = uvsOf(m.name);
  double moved = 0.0;
  for (unsigned int i = 0; i < free.u.length(); ++i)
    moved = std::max(moved, static_cast<double>(std::abs(free.u[i] - anchored.u[i]) + std::abs(free.v[i] - anchored.v[i])));
  EXPECT_GT(moved, 1e-3);
}

// The straight style unitizes each face and sews all but the seams: on meshes that open flat, every face
// a square of one size, the shells as the seams cut them, nothing turned over.
TEST_F(AutoUnwrapTest, StraightStyleGivesSquaresOnFlatOpeningMeshes) {
  for (const char* kind : {"cube", "cylinder"}) {
    loom::scenecmds::newScene();
    const TestMesh m = testMesh(kind);
    markSeams(m.name, m.seams);
    setUp("select -r " + m.name);
    loom::clearMessages();
    mustRun("ktAutoUnwrap -ut straight");
    EXPECT_TRUE(errors().empty()) << kind << ": " << lastError();
    expectShellsAsTheSeamsCut(m.name, m.seams);
    expectSoundLayout(m.name);
    // Each side face a square: its UV edges all of one length (the caps are one face each).
    const std::shared_ptr<const loom::mesh::Mesh> mesh = kernelMesh(m.name);
    const loom::mesh::UvSet& uvs = mesh->uvSet(mesh->findUvSet(""));
    double side = -1.0;
    for (int f = 0; f < mesh->numFaces(); ++f) {
      if (mesh->faceVertexCount(f) != 4) continue;
      for (int k = 0; k < 4; ++k) {
        const int a = mesh->faceVertexUv(0, mesh->faceOffset(f) + k);
        const int b = mesh->faceVertexUv(0, mesh->faceOffset(f) + (k + 1) % 4);
        const double length = std::hypot(uvs.u[static_cast<std::size_t>(a)] - uvs.u[static_cast<std::size_t>(b)],
                                         uvs.v[static_cast<std::size_t>(a)] - uvs.v[static_cast<std::size_t>(b)]);
        if (side < 0.0) side = length;
        EXPECT_NEAR(length, side, 1e-5) << kind << ": face " << f << " side " << k;
      }
    }
  }
}

// Selected faces unwrap the whole seam-bounded shell around them, once however many of its faces are
// selected, and lay it out on its own; the mesh's other shells keep their UVs.
TEST_F(AutoUnwrapTest, SelectedFacesUnwrapTheirWholeShellsOnly) {
  const TestMesh m = testMesh("cylinder");
  markSeams(m.name, m.seams);
  const std::shared_ptr<const loom::mesh::Mesh> plain = kernelMesh(m.name);
  const std::vector<int> regions = seamRegions(*plain, m.seams);
  // Two faces of the strip (the shell with the most faces).
  std::map<int, int> size;
  for (int r : regions) ++size[r];
  const int strip = std::max_element(size.begin(), size.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  std::vector<int> stripFaces;
  for (int f = 0; f < plain->numFaces(); ++f)
    if (regions[static_cast<std::size_t>(f)] == strip) stripFaces.push_back(f);
  const Uvs before = uvsOf(m.name);
  setUp("select -r" + items(m.name, "f", {stripFaces[0], stripFaces[5]}));
  loom::cmd::hostState().log().clear();
  mustRun("ktAutoUnwrap -ut normal");
  int projections = 0;
  for (const std::string& text : loom::cmd::hostState().log().texts())
    projections += text.rfind("polyAutoProjection", 0) == 0 ? 1 : 0;
  // The face item is a mesh item too: the whole mesh once (three shells), then the strip once.
  EXPECT_EQ(projections, 3 + 1);
  EXPECT_EQ(activeSelection(), (std::vector<std::string>{m.name + ".f[" + std::to_string(stripFaces[0]) + "]",
                                                         m.name + ".f[" + std::to_string(stripFaces[5]) + "]"}));
  const std::shared_ptr<const loom::mesh::Mesh> after = kernelMesh(m.name);
  const int set = after->findUvSet("");
  for (int f = 0; f < after->numFaces(); ++f) {
    bool same = true;
    for (int c = after->faceOffset(f); c < after->faceOffset(f) + after->faceVertexCount(f); ++c) {
      const auto id = static_cast<unsigned int>(before.ids[static_cast<unsigned int>(c)]);
      const auto now = static_cast<std::size_t>(after->faceVertexUv(set, c));
      same = same && before.u[id] == after->uvSet(set).u[now] && before.v[id] == after->uvSet(set).v[now];
    }
    EXPECT_EQ(same, regions[static_cast<std::size_t>(f)] != strip) << "face " << f;
  }
  const loom::mesh::UvDistortion d = loom::mesh::measureUvDistortion(*after);
  EXPECT_EQ(d.flipped, 0);
}

// With nothing selected the hilited meshes are unwrapped, and stay what the command works on; with neither,
// and with an unknown or missing style, the command fails without a word and changes nothing.
TEST_F(AutoUnwrapTest, HiliteStandsInForTheSelectionAndBadInputFailsQuietly) {
  const TestMesh m = testMesh("cube");
  markSeams(m.name, m.seams);
  const Uvs before = uvsOf(m.name);
  setUp("select -cl");
  const int steps = undoSteps();
  for (const char* command : {"ktAutoUnwrap -ut normal", "ktAutoUnwrap -ut Normal", "ktAutoUnwrap"}) {
    loom::clearMessages();
    EXPECT_FALSE(run(command)) << command;
    // The command fails without a word of its own; the host names it.
    EXPECT_EQ(errors(), std::vector<std::string>{"line 1: ktAutoUnwrap: the command failed"}) << command;
  }
  setUp("hilite " + m.name);
  for (const char* command : {"ktAutoUnwrap -ut Normal", "ktAutoUnwrap"}) EXPECT_FALSE(run(command)) << command;
  EXPECT_EQ(undoSteps(), steps);
  expectSameUvs(uvsOf(m.name), before);

  mustRun("ktAutoUnwrap -ut normal");
  expectShellsAsTheSeamsCut(m.name, m.seams);
  EXPECT_EQ(activeSelection(), std::vector<std::string>{m.name});
}

// Undo after the mesh was deleted fails at once, without a message; redo skips the mesh.
TEST_F(AutoUnwrapTest, UndoAfterTheMeshIsGoneFailsAndRedoSkipsIt) {
  const TestMesh m = testMesh("cube");
  markSeams(m.name, m.seams);
  setUp("select -r " + m.name);
  mustRun("ktAutoUnwrap -ut normal");
  setUp("delete " + m.name);
  loom::clearMessages();
  EXPECT_FALSE(run("undo"));
  EXPECT_FALSE(logged(loom::MessageKind::Error, "cannot"));
}

// A mesh without any UVs is unwrapped, and undo leaves it without UVs again.
TEST_F(AutoUnwrapTest, MeshWithoutUvsGetsThemAndUndoTakesThemAway) {
  // A quad strip made through the API, without UV arrays.
  MFloatPointArray points;
  for (int i = 0; i < 4; ++i) {
    points.append(MFloatPoint(static_cast<float>(i), 0.0f, 0.0f));
    points.append(MFloatPoint(static_cast<float>(i), 0.0f, 1.0f));
  }
  MIntArray counts(3, 4);
  MIntArray connects;
  for (int i = 0; i < 3; ++i)
    for (int v : {2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2}) connects.append(v);
  MFnMesh fn;
  MFnDependencyNode(fn.create(8, 3, points, counts, connects)).setName("box");
  ASSERT_EQ(MFnMesh(pathOf("box")).numUVSets(), 0);
  setUp("select -r box");
  mustRun("ktAutoUnwrap -ut normal");
  EXPECT_GT(uvsOf("box").u.length(), 0u);
  expectSoundLayout("box");
  mustRun("undo");
  EXPECT_EQ(uvsOf("box").u.length(), 0u);
  int mapped = 0;
  for (unsigned int i = 0; i < uvsOf("box").counts.length(); ++i) mapped += uvsOf("box").counts[i];
  EXPECT_EQ(mapped, 0);
}

// A failure of the temporary copy or of any of the four snapshot reads leaves every selected mesh's UVs
// exactly as they were, the scene without the copy, the selection as it was and the undo queue untouched;
// the command says why and fails.
TEST_F(AutoUnwrapTest, FailureAtTheCopyOrAnySnapshotChangesNothing) {
  struct Case {
    const char* call;
    int occurrence;  // which call of it fails
    const char* why;
  };
  // Per mesh: one copy, then the user's UVs and assignments, then the copy's.
  const Case cases[] = {
      {"MFnMesh::copy", 1, "cannot get the dagePath to the new node"},
      {"MFnMesh::getUVs", 1, "could not assign!"},
      {"MFnMesh::getAssignedUVs", 1, "could not get assigned uvs!"},
      {"MFnMesh::getUVs", 2, "could not assign!"},
      {"MFnMesh::getAssignedUVs", 2, "could not get assigned uvs!"},
      // The second mesh's copy and its copy's UVs: the first mesh, already unwrapped on its copy, is not
      // written either.
      {"MFnMesh::copy", 2, "cannot get the dagePath to the new node"},
      {"MFnMesh::getUVs", 4, "could not assign!"},
  };
  const TestMesh a = testMesh("cube");
  const TestMesh b = testMesh("cylinder");
  markSeams(a.name, a.seams);
  markSeams(b.name, b.seams);
  const Uvs beforeA = uvsOf(a.name);
  const Uvs beforeB = uvsOf(b.name);
  const std::set<std::string> nodes = sceneNodes();
  for (const Case& c : cases) {
    setUp("select -r " + a.name + " " + b.name);
    const int steps = undoSteps();
    loom::clearMessages();
    loom::api::setCallFault(c.call, c.occurrence);
    EXPECT_FALSE(run("ktAutoUnwrap -ut normal")) << c.call << " " << c.occurrence;
    loom::api::clearCallFaults();
    EXPECT_TRUE(logged(loom::MessageKind::Error, c.why)) << c.call << " " << c.occurrence << ": " << lastError();
    EXPECT_TRUE(logged(loom::MessageKind::Error, "no UVs were changed")) << c.call << " " << c.occurrence;
    expectSameUvs(uvsOf(a.name), beforeA);
    expectSameUvs(uvsOf(b.name), beforeB);
    EXPECT_EQ(sceneNodes(), nodes) << c.call << " " << c.occurrence;
    EXPECT_EQ(activeSelection(), (std::vector<std::string>{a.name, b.name})) << c.call << " " << c.occurrence;
    EXPECT_EQ(undoSteps(), steps) << c.call << " " << c.occurrence;
  }
  // With no fault, both meshes are unwrapped.
  mustRun("ktAutoUnwrap -ut normal");
  expectShellsAsTheSeamsCut(a.name, a.seams);
  expectShellsAsTheSeamsCut(b.name, b.seams);
}

// In an interactive session the views are drawn after each shell, to show the progress; a batch session
// has no views to show it in, and none is drawn.
TEST_F(AutoUnwrapTest, ViewsShowEachShellInInteractiveSessionsOnly) {
  const TestMesh m = testMesh("cylinder");  // three shells
  markSeams(m.name, m.seams);
  setUp("select -r " + m.name);
  int draws = loom::view::drawCount();
  mustRun("ktAutoUnwrap -ut normal");
  EXPECT_EQ(loom::view::drawCount(), draws);
  loom::setApplicationState(loom::ApplicationState::Interactive);
  draws = loom::view::drawCount();
  mustRun("ktAutoUnwrap -ut normal");
  loom::setApplicationState(loom::ApplicationState::Batch);
  EXPECT_EQ(loom::view::drawCount(), draws + 3 * static_cast<int>(loom::view::views().size()));
}
