// scaleMoveSewCmd on planes whose UVs are cut into two shells along one column of edges, one shell then
// scaled and moved in UV space: the shell with fewer faces (the first face's on a tie) is scaled about its
// mean UV so that the two copies of the selected seam edge have one length; each mesh's scale is the
// host's polyEditUV, echoed, one undo step of its own; the selection stays; refusals change nothing.

#include "uvratio_fixture.h"

namespace {

class ScaleSewTest : public UvRatioTest {
 protected:
  // A 1 by 1 plane of `columns` x 1 quads, its UVs cut along the edges at x = cut (in plane units, from
  // its left side), the right shell then shrunk to `rightScale` of its size and moved by 0.2 in U. Answers
  // the seam's edge id nearest the camera's side (z > 0).
  static int seamPlane(const std::string& name, int columns, int cutColumn, double rightScale) {
    setUp("polyPlane -n " + name + " -w " + std::to_string(columns) + " -h 1 -sx " + std::to_string(columns) + " -sy 1");
    const int seam = columnEdge(name, columns, cutColumn);
    setUp("polyMapCut " + name + ".e[" + std::to_string(seam) + "]");
    std::string right;
    for (int face = cutColumn; face < columns; ++face) right += " " + name + ".f[" + std::to_string(face) + "]";
    setUp("select -r" + right + "; ConvertSelectionToUVs");
    setUp("polyEditUV -pu 1 -pv 0 -su " + std::to_string(rightScale) + " -sv " + std::to_string(rightScale));
    setUp("polyEditUV -u 0.2 -v 0");
    setUp("select -cl");
    return seam;
  }
  // The edge across the plane (of one row of quads 1 wide) on the left side of the column's face.
  static int columnEdge(const std::string& name, int columns, int column) {
    const double x = column - columns / 2.0;
    int edge = -1;
    for (MItMeshEdge it(pathOf(name)); !it.isDone(); it.next()) {
      const MPoint a = it.point(0, MSpace::kObject), b = it.point(1, MSpace::kObject);
      if (std::fabs(a.x - x) < 1e-6 && std::fabs(b.x - x) < 1e-6) edge = it.index();
    }
    return edge;
  }
  static std::string edgeItem(const std::string& name, int edge) { return name + ".e[" + std::to_string(edge) + "]"; }

  // The UV lengths of the two copies of an edge, by its faces in the host's order.
  static std::pair<double, double> copyLengths(const std::string& mesh, int edge) {
    const MDagPath path = pathOf(mesh);
    MFnMesh fn(path);
    int2 ends;
    fn.getEdgeVertices(edge, ends);
    MIntArray faces;
    MItMeshEdge it(path);
    int previous = 0;
    it.setIndex(edge, previous);
    it.getConnectedFaces(faces);
    const Uvs uvs = uvsOf(mesh);
    double lengths[2] = {0.0, 0.0};
    for (unsigned int k = 0; k < 2 && k < faces.length(); ++k) {
      MIntArray vertices;
      fn.getPolygonVertices(faces[k], vertices);
      int uv[2] = {0, 0};
      for (unsigned int c = 0; c < vertices.length(); ++c)
        for (int e = 0; e < 2; ++e)
          if (vertices[c] == ends[e]) fn.getPolygonUVid(faces[k], static_cast<int>(c), uv[e]);
      lengths[k] = std::hypot(uvs.u[static_cast<std::size_t>(uv[0])] - uvs.u[static_cast<std::size_t>(uv[1])],
                              uvs.v[static_cast<std::size_t>(uv[0])] - uvs.v[static_cast<std::size_t>(uv[1])]);
    }
    return {lengths[0], lengths[1]};
  }
  // The UVs of the faces, each once.
  static std::vector<int> faceUvs(const std::string& mesh, int firstFace, int endFace) {
    MFnMesh fn(pathOf(mesh));
    std::vector<int> ids;
    for (int face = firstFace; face < endFace; ++face)
      for (int c = 0; c < fn.polygonVertexCount(face); ++c) {
        int id = 0;
        fn.getPolygonUVid(face, c, id);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
      }
    return ids;
  }
  static std::pair<double, double> meanOf(const Uvs& uvs, const std::vector<int>& ids) {
    double u = 0.0, v = 0.0;
    for (int id : ids) {
      u += uvs.u[static_cast<std::size_t>(id)] / static_cast<double>(ids.size());
      v += uvs.v[static_cast<std::size_t>(id)] / static_cast<double>(ids.size());
    }
    return {u, v};
  }
  static std::vector<std::string> selection() { return strings("ls -sl"); }
};

struct SewCase {
  const char* name;
  int columns, cutColumn;  // the left shell has cutColumn faces, the right one the rest
  double rightScale;
  bool leftScaled;  // the shell expected to be scaled
};

void PrintTo(const SewCase& c, std::ostream* os) { *os << c.name; }

class ScaleSewCases : public ScaleSewTest, public ::testing::WithParamInterface<SewCase> {};

const std::vector<SewCase>& sewCases() {
  static const std::vector<SewCase> cases = {
      {"RightShellFewerFaces", 5, 3, 0.5, false},
      {"LeftShellFewerFaces", 5, 2, 0.5, true},
      {"RightShellGrownFewerFaces", 5, 3, 1.75, false},
      // A tie: the shell of the edge's first face, the left one (faces are listed by id).
      {"EqualFaceCounts", 4, 2, 0.5, true},
  };
  return cases;
}

}  // namespace

TEST_P(ScaleSewCases, SmallerShellTakesTheOtherCopysLengthInOneEchoedUndoStep) {
  const SewCase& c = GetParam();
  const int seam = seamPlane("plane", c.columns, c.cutColumn, c.rightScale);
  const Uvs before = uvsOf("plane");
  const auto [firstBefore, secondBefore] = copyLengths("plane", seam);
  ASSERT_NEAR(secondBefore / firstBefore, c.rightScale, 1e-5);
  const std::vector<int> scaled = c.leftScaled ? faceUvs("plane", 0, c.cutColumn) : faceUvs("plane", c.cutColumn, c.columns);
  const std::vector<int> kept = c.leftScaled ? faceUvs("plane", c.cutColumn, c.columns) : faceUvs("plane", 0, c.cutColumn);
  setUp("select -r plane.e[" + std::to_string(seam) + "]");
  const std::vector<std::string> selected = selection();
  const int steps = undoSteps();
  loom::clearMessages();

  mustRun("scaleMoveSewCmd");
  const Uvs after = uvsOf("plane");
  const auto [first, second] = copyLengths("plane", seam);
  EXPECT_NEAR(first, second, 1e-6);
  EXPECT_NEAR(c.leftScaled ? second : first, c.leftScaled ? secondBefore : firstBefore, 1e-6);
  // Scaled about its own mean UV, the other shell untouched.
  const auto [uBefore, vBefore] = meanOf(before, scaled);
  const auto [uAfter, vAfter] = meanOf(after, scaled);
  EXPECT_NEAR(uAfter, uBefore, 1e-6);
  EXPECT_NEAR(vAfter, vBefore, 1e-6);
  for (int id : kept) {
    EXPECT_EQ(after.u[static_cast<std::size_t>(id)], before.u[static_cast<std::size_t>(id)]) << id;
    EXPECT_EQ(after.v[static_cast<std::size_t>(id)], before.v[static_cast<std::size_t>(id)]) << id;
  }

  // One echoed polyEditUV, one undo step; the selection as it was.
  const std::vector<std::string> echoed = echoes();
  ASSERT_EQ(echoed.size(), 1u);
  EXPECT_EQ(echoed[0].rfind("polyEditUV -pu ", 0), 0u) << echoed[0];
  EXPECT_NE(echoed[0].find(" -su "), std::string::npos);
  EXPECT_EQ(undoSteps(), steps + 1);
  EXPECT_EQ(selection(), selected);
  EXPECT_TRUE(errors().empty()) << lastError();

  mustRun("undo");
  expectUvsSame(uvsOf("plane"), before);
  mustRun("redo");
  expectUvsSame(uvsOf("plane"), after);
}

INSTANTIATE_TEST_SUITE_P(Seams, ScaleSewCases, ::testing::ValuesIn(sewCases()), caseName<SewCase>);

// Worked through in numbers: a 0.1 copy in a 6-face shell and a 0.2 copy in a 4-face shell scale the
// 4-face shell by 0.5, echoed with its pivot, the mean of its UVs.
TEST_F(ScaleSewTest, EchoedScaleNamesThePivotAndTheRatio) {
  const int seam = seamPlane("plane", 10, 6, 2.0);
  // The plane's quads are 1 wide: the left copy is 1 long and the right one 2; bring them to 0.1 and 0.2.
  setUp("select -r plane.f[0:9]; ConvertSelectionToUVs; polyEditUV -pu 0 -pv 0 -su 0.1 -sv 0.1; select -cl");
  const std::vector<int> right = faceUvs("plane", 6, 10);
  const auto [pu, pv] = meanOf(uvsOf("plane"), right);
  setUp("select -r plane.e[" + std::to_string(seam) + "]");
  loom::clearMessages();
  mustRun("scaleMoveSewCmd");
  ASSERT_EQ(echoes().size(), 1u);
  const std::string echo = echoes()[0];
  float u = 0.0f, v = 0.0f;
  double ratio = 0.0, ratioV = 0.0;
  ASSERT_EQ(std::sscanf(echo.c_str(), "polyEditUV -pu %f -pv %f -su %lf -sv %lf", &u, &v, &ratio, &ratioV), 4) << echo;
  EXPECT_NEAR(ratio, 0.5, 1e-6);
  EXPECT_EQ(ratioV, ratio);
  EXPECT_NEAR(u, pu, 1e-6);
  EXPECT_NEAR(v, pv, 1e-6);
}

// An edge inside one shell: both faces' copies are one, the ratio 1, the UVs as they were.
TEST_F(ScaleSewTest, EdgeInsideAShellKeepsItsSize) {
  seamPlane("plane", 5, 3, 0.5);
  const Uvs before = uvsOf("plane");
  setUp("select -r " + edgeItem("plane", columnEdge("plane", 5, 1)));  // inside the left shell
  mustRun("scaleMoveSewCmd");
  expectUvsNear(uvsOf("plane"), before, 1e-7);
  ASSERT_EQ(echoes().size(), 1u);
  EXPECT_NE(echoes()[0].find(" -su 1 -sv 1"), std::string::npos) << echoes()[0];
}

// With several edges of one mesh selected, the one the edge iterator gives last is used; two meshes, one
// edge each, give two echoed scales undone one by one.
TEST_F(ScaleSewTest, LastEdgeIsUsedAndEachMeshIsAnUndoStep) {
  const int seamA = seamPlane("a", 5, 3, 0.5);
  const int seamB = seamPlane("b", 5, 2, 0.5);
  const Uvs beforeA = uvsOf("a"), beforeB = uvsOf("b");
  setUp("select -r " + edgeItem("a", columnEdge("a", 5, 1)) + " " + edgeItem("a", seamA) + " " + edgeItem("b", seamB));
  const int steps = undoSteps();
  loom::clearMessages();
  mustRun("scaleMoveSewCmd");
  EXPECT_EQ(echoes().size(), 2u);
  EXPECT_EQ(undoSteps(), steps + 2);
  const Uvs afterA = uvsOf("a");
  for (const auto& [mesh, seam] : {std::pair<std::string, int>{"a", seamA}, {"b", seamB}}) {
    const auto [first, second] = copyLengths(mesh, seam);
    EXPECT_NEAR(first, second, 1e-6) << mesh;
  }
  mustRun("undo");
  expectUvsSame(uvsOf("b"), beforeB);
  expectUvsSame(uvsOf("a"), afterA);
  mustRun("undo");
  expectUvsSame(uvsOf("a"), beforeA);
}

namespace {

// The selection names the plane's edges as <seam>, <border> and <inner>, and the edge across the middle of
// a plane with a face without UVs as <bare>.
struct SewRefusal {
  const char* name;
  std::string setup;  // MEL run first
  std::string selection;
  std::string error;
};

void PrintTo(const SewRefusal& c, std::ostream* os) { *os << c.name; }

class ScaleSewRefusals : public ScaleSewTest, public ::testing::WithParamInterface<SewRefusal> {
 protected:
  // The middle edge of a plane with a face without UVs.
  static std::string bareMeshEdge() {
    const std::string bare = planeWithBareFace();
    return edgeItem(bare, columnEdge(bare, 2, 1));
  }
};

const std::string kNoLength =
    "the edge that is selected has no length in uv space on one of its sides: its shells cannot be scaled to match";

const std::vector<SewRefusal>& sewRefusals() {
  static const std::vector<SewRefusal> cases = {
      {"BorderEdge", "", "<border>", "the edge that is selected does not have 2 faces connected!"},
      {"FacesOnly", "", "plane.f[0]", "the edge that is selected does not have 2 faces connected!"},
      // One copy of the seam collapsed to a point: no scale can give it a length.
      {"CollapsedCopy", "select -r plane.f[3:4]; ConvertSelectionToUVs; polyEditUV -pu 1 -pv 0 -su 0 -sv 0", "<seam>",
       kNoLength},
      {"NotAMesh", "", "persp <seam>", "scaleMoveSewCmd works on polygon meshes: select one edge of a uv seam per mesh"},
      {"FaceWithoutUvs", "", "<seam> <bare>",
       "At least one of the faces on a selected mesh does not have uvs! this will break!"},
  };
  return cases;
}

}  // namespace

TEST_P(ScaleSewRefusals, RefusedWithAMessageAndNothingScaled) {
  const SewRefusal& c = GetParam();
  seamPlane("plane", 5, 3, 0.5);
  if (!c.setup.empty()) setUp(c.setup);
  std::string items = c.selection;
  const std::pair<std::string, std::string> names[] = {
      {"<seam>", edgeItem("plane", columnEdge("plane", 5, 3))},
      {"<border>", edgeItem("plane", columnEdge("plane", 5, 0))},
      {"<bare>", items.find("<bare>") == std::string::npos ? "" : bareMeshEdge()}};
  for (const auto& [key, value] : names)
    for (std::size_t at = items.find(key); at != std::string::npos; at = items.find(key)) items.replace(at, key.size(), value);
  std::vector<std::string> meshes = strings("ls -type mesh");
  std::vector<Uvs> before;
  for (const std::string& mesh : meshes) before.push_back(uvsOf(mesh));
  setUp("select -r " + items);
  const std::vector<std::string> selected = selection();
  const int steps = undoSteps();
  loom::clearMessages();

  EXPECT_FALSE(run("scaleMoveSewCmd"));
  EXPECT_EQ(errorsContaining(c.error), 1) << lastError();
  for (std::size_t m = 0; m < meshes.size(); ++m) expectUvsSame(uvsOf(meshes[m]), before[m]);
  EXPECT_TRUE(echoes().empty());
  EXPECT_EQ(undoSteps(), steps);
  EXPECT_EQ(selection(), selected);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ScaleSewRefusals, ::testing::ValuesIn(sewRefusals()), caseName<SewRefusal>);

// An empty selection scales nothing and is no failure.
TEST_F(ScaleSewTest, EmptySelectionScalesNothing) {
  seamPlane("plane", 5, 3, 0.5);
  const Uvs before = uvsOf("plane");
  const int steps = undoSteps();
  mustRun("scaleMoveSewCmd");
  expectUvsSame(uvsOf("plane"), before);
  EXPECT_EQ(undoSteps(), steps);
}

// A scale the host refuses ends the command with a failure naming the mesh, not a success; the selection
// is given back all the same. (A global procedure of that name stands in for a polyEditUV that fails.)
TEST_F(ScaleSewTest, RefusedScaleIsAFailure) {
  const int seam = seamPlane("plane", 5, 3, 0.5);
  const Uvs before = uvsOf("plane");
  setUp("global proc polyEditUV(string $a) { error \"refused\"; }");
  setUp("select -r " + edgeItem("plane", seam));
  const std::vector<std::string> selected = selection();
  EXPECT_FALSE(run("scaleMoveSewCmd"));
  EXPECT_EQ(lastError(), "could not scale the uv shell of " + std::string(pathOf("plane").partialPathName().asChar()));
  expectUvsSame(uvsOf("plane"), before);
  EXPECT_EQ(selection(), selected);
}
