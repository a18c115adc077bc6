// ktTransferTopology: the target's vertices take the positions of the source's corresponding vertices,
// however each mesh numbers them; a target of other connectivity is refused with the place shown; undo and
// redo write whole point arrays; bad selections are refused with the scene unchanged.

#include <algorithm>
#include <numeric>
#include <random>

#include "meshcmds_fixture.h"
#include "meshtools/topologyTransferCmd.h"

namespace {

// A capped tube with its rings pulled in and out, so that every vertex has a position of its own.
MeshDesc bumpyTube() {
  MeshDesc desc = tubeDesc(6, 3, true, 10.0);
  for (std::size_t i = 0; i < desc.points.size(); ++i) {
    const double s = 1.0 + 0.1 * static_cast<double>(i % 5);
    desc.points[i].x *= s;
    desc.points[i].z *= s;
    desc.points[i].y += 0.05 * static_cast<double>(i % 3);
  }
  return desc;
}

class TopologyTransferTest : public MeshCmdsTest {
 protected:
  // The source tube, and a renumbered copy of it elsewhere in the world (both placed); the copy's vertex
  // order[i] corresponds to the source's vertex i.
  void makePair() {
    const MeshDesc desc = bumpyTube();
    order_ = shuffled(static_cast<int>(desc.points.size()));
    source_ = makeMesh(desc);
    MeshDesc flat = renumbered(desc, order_);
    for (MPoint& p : flat.points) p = MPoint(p.x * 0.5, 0.0, p.z * 2.0);  // its own shape, to be replaced
    target_ = makeMesh(flat);
    place(source_, MVector(1, 2, 3), MVector(10, 20, 30));
    place(target_, MVector(-4, 0, 2), MVector(0, 90, 0));
  }
  int t(int sourceVertex) const { return order_[static_cast<std::size_t>(sourceVertex)]; }
  // Vertex 7 and its edge to vertex 13 on the source, the corresponding pair on the target.
  std::string startOn(const std::string& mesh, bool isTarget) const {
    const int a = isTarget ? t(7) : 7;
    const int b = isTarget ? t(13) : 13;
    return vertex(mesh, a) + " " + edge(mesh, a, b);
  }

  std::string source_;
  std::string target_;
  std::vector<int> order_;
};

}  // namespace

// The copy takes the source's shape, vertex for vertex through the renumbering, in the space asked for; the
// source is left alone. Undo puts the copy's own points back, redo the transferred ones.
TEST_F(TopologyTransferTest, RenumberedCopyTakesTheSourcePositionsInEitherSpace) {
  for (const char* mode : {"wspace", "lspace"}) {
    SCOPED_TRACE(mode);
    setUp("file -f -new");
    makePair();
    const bool world = std::string(mode) == "wspace";
    const auto read = [world](const std::string& m) { return world ? worldPoints(m) : objectPoints(m); };
    const MPointArray sourceBefore = read(source_);
    const MPointArray targetBefore = read(target_);
    select(startOn(source_, false) + " " + startOn(target_, true));
    mustRun(std::string("ktTransferTopology -tr ") + mode);

    const MPointArray moved = read(target_);
    for (unsigned int i = 0; i < sourceBefore.length(); ++i)
      expectPointNear(moved[static_cast<unsigned int>(t(static_cast<int>(i)))], sourceBefore[i], 1e-5, static_cast<int>(i));
    expectPointsSame(read(source_), sourceBefore);

    mustRun("undo");
    expectPointsNear(read(target_), targetBefore);
    mustRun("redo");
    expectPointsNear(read(target_), moved);
  }
}

// Only the piece of the target that holds the start vertex is walked and moved; a second piece of the
// same mesh keeps its points.
TEST_F(TopologyTransferTest, OnlyTheConnectedPieceMoves) {
  const std::string source = makeMesh(gridDesc(2, 2));
  MeshDesc two = gridDesc(2, 2, 0.0, 0.0);
  const MeshDesc other = gridDesc(1, 1, 5.0, 5.0);
  const int offset = static_cast<int>(two.points.size());
  for (const MPoint& p : other.points) two.points.push_back(p);
  for (const auto& face : other.faces) two.faces.push_back({face[0] + offset, face[1] + offset, face[2] + offset, face[3] + offset});
  for (int i = 0; i < offset; ++i) two.points[static_cast<std::size_t>(i)].y = 3.0;
  const std::string target = makeMesh(two);
  const MPointArray before = worldPoints(target);
  setUp("move -r 0 0.5 0 " + source + ".vtx[4]");

  select(vertex(source, 0) + " " + edge(source, 0, 1) + " " + vertex(target, 0) + " " + edge(target, 0, 1));
  mustRun("ktTransferTopology -tr wspace");
  const MPointArray after = worldPoints(target);
  const MPointArray shape = worldPoints(source);
  for (unsigned int i = 0; i < 9; ++i) expectPointNear(after[i], shape[i], 1e-6, static_cast<int>(i));
  for (unsigned int i = 9; i < after.length(); ++i) expectPointNear(after[i], before[i], 0.0, static_cast<int>(i));
}

// Without the flag (or with a value that names no space) the meshes are walked and checked, and nothing
// moves; a check-only run still succeeds and puts nothing to undo in the way.
TEST_F(TopologyTransferTest, WithoutASpaceNothingMoves) {
  for (const char* flags : {"", " -tr uvs", " -tr other"}) {
    SCOPED_TRACE(flags);
    setUp("file -f -new");
    makePair();
    const MPointArray before = worldPoints(target_);
    select(startOn(source_, false) + " " + startOn(target_, true));
    mustRun(std::string("ktTransferTopology") + flags);
    expectPointsSame(worldPoints(target_), before);
  }
}

// A vertex and an edge on one mesh only: there is no target, and the command succeeds changing nothing.
TEST_F(TopologyTransferTest, OneMeshAloneIsNoTarget) {
  const std::string m = makeMesh(gridDesc(2, 2));
  const MPointArray before = worldPoints(m);
  select(vertex(m, 0) + " " + edge(m, 0, 1));
  mustRun("ktTransferTopology -tr wspace");
  expectPointsSame(worldPoints(m), before);
  EXPECT_TRUE(errors().empty());
}

// A target with an added edge loop: the walks go step for step until the source reaches its corner vertex
// 2 (two edges) where the target's vertex 2 has three; both are selected and no mesh moves.
TEST_F(TopologyTransferTest, AnAddedEdgeLoopIsRefusedShowingWhereTheWalksPart) {
  const std::string source = makeMesh(gridDesc(2, 1));
  const std::string target = makeMesh(gridDesc(3, 1, 0.0, 4.0));
  const MPointArray before = worldPoints(target);
  select(vertex(source, 0) + " " + edge(source, 0, 1) + " " + vertex(target, 0) + " " + edge(target, 0, 1));
  EXPECT_FALSE(run("ktTransferTopology -tr wspace"));
  EXPECT_EQ(lastError(), "objects do not match! \n");
  expectPointsSame(worldPoints(target), before);
  const std::map<std::string, std::vector<int>> expected{{source, {2}}, {target, {2}}};
  EXPECT_EQ(selectedComponents(), expected);
}

// Equal counts and every vertex of four edges, but the second torus joins its seam one quad along: a
// comparison of counts alone would take it and scramble the points. It is refused, with one vertex of each
// mesh selected where the walks part.
TEST_F(TopologyTransferTest, EqualCountsOfAnotherConnectivityAreRefused) {
  const std::string source = makeMesh(torusGridDesc(5, 4));
  const std::string target = makeMesh(torusGridDesc(5, 4, 1));
  const MPointArray before = worldPoints(target);
  select(vertex(source, 0) + " " + edge(source, 0, 1) + " " + vertex(target, 0) + " " + edge(target, 0, 1));
  EXPECT_FALSE(run("ktTransferTopology -tr wspace"));
  EXPECT_EQ(lastError(), "objects do not match! \n");
  expectPointsSame(worldPoints(target), before);
  const std::map<std::string, std::vector<int>> shown = selectedComponents();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown.at(source).size(), 1u);
  EXPECT_EQ(shown.at(target).size(), 1u);
}

// Several targets are all checked before any moves: one that does not match leaves the others as well.
TEST_F(TopologyTransferTest, OneMismatchedTargetLeavesEveryTargetUnchanged) {
  makePair();
  const std::string wrong = makeMesh(gridDesc(3, 3, 8.0));
  const MPointArray targetBefore = worldPoints(target_);
  const MPointArray wrongBefore = worldPoints(wrong);
  select(startOn(source_, false) + " " + startOn(target_, true) + " " + vertex(wrong, 0) + " " + edge(wrong, 0, 1));
  EXPECT_FALSE(run("ktTransferTopology -tr wspace"));
  EXPECT_EQ(lastError(), "objects do not match! \n");
  expectPointsSame(worldPoints(target_), targetBefore);
  expectPointsSame(worldPoints(wrong), wrongBefore);
}

namespace {

struct SelectionCase {
  const char* name;
  std::string selection;  // <S> the source, <T> the target (two 2 x 2 grids)
  std::string error;
};
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class TopologySelectionTest : public MeshCmdsTest, public ::testing::WithParamInterface<SelectionCase> {};

}  // namespace

// Selections the walk cannot start from: each is refused with its message before any mesh moves, and the
// command leaves nothing to undo.
TEST_P(TopologySelectionTest, IsRefusedWithTheSceneUnchanged) {
  const SelectionCase& c = GetParam();
  const std::string s = makeMesh(gridDesc(2, 2));
  const std::string t = makeMesh(gridDesc(2, 2, 4.0));
  setUp("move -r 0 1 0 " + s + ".vtx[4]");
  const std::map<std::string, std::string> names{{"<S>", s}, {"<T>", t}};
  select(named(c.selection, names));
  const MPointArray before = worldPoints(t);
  const int queued = undoQueueLength();
  EXPECT_FALSE(run("ktTransferTopology -tr wspace"));
  EXPECT_EQ(lastError(), named(c.error, names));
  expectPointsSame(worldPoints(t), before);
  EXPECT_EQ(undoQueueLength(), queued);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, TopologySelectionTest,
    ::testing::Values(
        SelectionCase{"OneItem", "<S>", "Must have at least 2 objects selected!"},
        SelectionCase{"TwoVertices", "<S>.vtx[0:1] <S>.e[0] <T>.vtx[0] <T>.e[0]", "you must only have 1 vert selected !\n"},
        SelectionCase{"TwoEdges", "<S>.vtx[0] <S>.e[0:1] <T>.vtx[0] <T>.e[0]", "you must only have 1 edge selected !\n"},
        SelectionCase{"ObjectsOnly", "<S> <T>",
                      "ktTransferTopology: select one vertex and one edge on each mesh, the source first"},
        SelectionCase{"EdgeWithoutVertex", "<S>.vtx[0] <S>.e[0] <T>.e[0]",
                      "ktTransferTopology: <T> has an edge selected but no vertex"},
        SelectionCase{"VertexWithoutEdge", "<S>.vtx[0] <S>.e[0] <T>.vtx[0]",
                      "ktTransferTopology: <T> has a vertex selected but no edge"},
        SelectionCase{"EdgeAwayFromVertex", "<S>.vtx[0] <S>.e[0] <T>.vtx[8] <T>.e[0]",
                      "ktTransferTopology: edge 0 of <T> does not leave vertex 8"}),
    caseName<SelectionCase>);

namespace {

// The same mesh with vertex i renumbered to order[i] and nothing else changed: the faces keep their ids
// and corner order, which decide the host's turning order around a vertex where faces do not make one fan.
MeshDesc relabelled(const MeshDesc& desc, const std::vector<int>& order) {
  MeshDesc copy;
  copy.points.resize(desc.points.size());
  for (std::size_t i = 0; i < desc.points.size(); ++i) copy.points[static_cast<std::size_t>(order[i])] = desc.points[i];
  for (const std::vector<int>& face : desc.faces) {
    std::vector<int> corners;
    for (int v : face) corners.push_back(order[static_cast<std::size_t>(v)]);
    copy.faces.push_back(corners);
  }
  return copy;
}

// An open tube closed at the top by a fan of triangles meeting at one apex: a pole of as many edges as the
// tube has sides, above a border loop.
MeshDesc coneDesc(int sides) {
  MeshDesc desc = tubeDesc(sides, 2, false);
  const int apex = static_cast<int>(desc.points.size());
  desc.points.emplace_back(0.0, 3.0, 0.0);
  for (int k = 0; k < sides; ++k) desc.faces.push_back({2 * sides + (k + 1) % sides, 2 * sides + k, apex});
  return desc;
}

// Two 2 x 2 grids touching at one corner (vertex 8): two fans of faces around one vertex.
MeshDesc pinchedGridsDesc() {
  MeshDesc desc = gridDesc(2, 2);
  const MeshDesc other = gridDesc(2, 2, 2.0, 2.0);
  const auto id = [](int v) { return v == 0 ? 8 : 8 + v; };
  for (std::size_t i = 1; i < other.points.size(); ++i) desc.points.push_back(other.points[i]);
  for (const std::vector<int>& face : other.faces) desc.faces.push_back({id(face[0]), id(face[1]), id(face[2]), id(face[3])});
  return desc;
}

// A 2 x 1 grid with a third quad standing on its middle edge: an edge of three faces.
MeshDesc finDesc() {
  MeshDesc desc = gridDesc(2, 1);
  desc.points.emplace_back(1.0, 1.0, 0.0);
  desc.points.emplace_back(1.0, 1.0, 1.0);
  desc.faces.push_back({1, 4, 7, 6});
  return desc;
}

// Two pentagons sharing an edge with a vertex in its middle (vertex 6): a closed fan of two edges.
MeshDesc splitEdgeDesc() {
  MeshDesc desc;
  for (const auto& [x, z] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 0.5}})
    desc.points.emplace_back(x, 0.0, z);
  desc.faces = {{0, 3, 4, 6, 1}, {1, 6, 4, 5, 2}};
  return desc;
}

struct ShapeCase {
  const char* name;
  MeshDesc desc;
  bool facesReordered;  // the copy also lists its faces backwards, each from its second corner
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class TopologyShapeTest : public MeshCmdsTest, public ::testing::WithParamInterface<ShapeCase> {};

}  // namespace

// Borders, corners of two edges, poles, faces of three to five corners, and vertices where faces do not
// make one fan: every vertex of a renumbered copy takes exactly the position of its own source vertex.
TEST_P(TopologyShapeTest, EveryVertexOfARenumberedCopyTakesItsOwnPosition) {
  const ShapeCase& c = GetParam();
  MeshDesc desc = c.desc;
  for (std::size_t i = 0; i < desc.points.size(); ++i) desc.points[i].y += 0.01 * static_cast<double>(i);
  const std::vector<int> order = shuffled(static_cast<int>(desc.points.size()));
  MeshDesc copy = c.facesReordered ? renumbered(desc, order) : relabelled(desc, order);
  for (MPoint& p : copy.points) p = MPoint(p.x, -5.0, p.z);
  const std::string source = makeMesh(desc);
  const std::string target = makeMesh(copy);
  const int next = desc.faces.front()[1];  // vertex 0 starts the first face
  ASSERT_EQ(desc.faces.front()[0], 0);
  const int t0 = order[0];
  const int tNext = order[static_cast<std::size_t>(next)];
  select(vertex(source, 0) + " " + edge(source, 0, next) + " " + vertex(target, t0) + " " + edge(target, t0, tNext));
  mustRun("ktTransferTopology -tr lspace");

  const MPointArray shape = objectPoints(source);
  const MPointArray moved = objectPoints(target);
  for (unsigned int i = 0; i < shape.length(); ++i)
    expectPointNear(moved[static_cast<unsigned int>(order[i])], shape[i], 0.0, static_cast<int>(i));
}

INSTANTIATE_TEST_SUITE_P(Shapes, TopologyShapeTest,
                         ::testing::Values(ShapeCase{"GridWithBorders", gridDesc(3, 2), true},
                                           ShapeCase{"CappedTube", tubeDesc(5, 2, true), true},
                                           ShapeCase{"ConeWithAPole", coneDesc(7), true},
                                           ShapeCase{"PinchedGrids", pinchedGridsDesc(), false},
                                           ShapeCase{"EdgeOfThreeFaces", finDesc(), false},
                                           ShapeCase{"ClosedFanOfTwoEdges", splitEdgeDesc(), false}),
                         caseName<ShapeCase>);

namespace {

// A grid and a second piece of one quad beside it.
MeshDesc twoPiecesDesc() {
  MeshDesc desc = gridDesc(2, 2);
  const int offset = static_cast<int>(desc.points.size());
  const MeshDesc other = gridDesc(1, 1, 5.0, 5.0);
  desc.points.insert(desc.points.end(), other.points.begin(), other.points.end());
  for (const std::vector<int>& face : other.faces) desc.faces.push_back({face[0] + offset, face[1] + offset, face[2] + offset, face[3] + offset});
  return desc;
}

// An n x n grid's vertices numbered column by column instead of row by row.
std::vector<int> columnOrder(int n) {
  const int side = n + 1;
  std::vector<int> order(static_cast<std::size_t>(side * side));
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) order[static_cast<std::size_t>(j * side + i)] = i * side + j;
  return order;
}

std::vector<int> randomOrder(int count) {
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  std::mt19937 random(11);
  std::shuffle(order.begin(), order.end(), random);
  return order;
}

enum class Copy { Same, Relabelled, Renumbered };

struct CorrespondenceCase {
  const char* name;
  MeshDesc desc;
  std::vector<int> order;  // empty: the shuffle of the fixture
  Copy copy;
  bool decided;  // the correspondence is found without the walks
};
void PrintTo(const CorrespondenceCase& c, std::ostream* os) { *os << c.name; }

class TopologyCorrespondenceTest : public MeshCmdsTest, public ::testing::WithParamInterface<CorrespondenceCase> {};

}  // namespace

// The correspondence found over flat arrays is the walks' own, vertex for vertex; where the walks' order
// could tell another answer (a vertex that is not one simple fan, a closed fan of two edges) it is left to
// them. The same faces from the same start are each vertex's own, whatever the fans.
TEST_P(TopologyCorrespondenceTest, IsTheWalksOrLeftToThem) {
  const CorrespondenceCase& c = GetParam();
  const int count = static_cast<int>(c.desc.points.size());
  std::vector<int> order = c.order.empty() ? shuffled(count) : c.order;
  if (c.copy == Copy::Same) std::iota(order.begin(), order.end(), 0);
  const MeshDesc copy = c.copy == Copy::Renumbered ? renumbered(c.desc, order) : relabelled(c.desc, order);
  const std::string source = makeMesh(c.desc);
  const std::string target = makeMesh(copy);
  const int next = c.desc.faces.front()[1];
  ASSERT_EQ(c.desc.faces.front()[0], 0);
  const int sourceEdge = edgeBetween(source, 0, next);
  const int targetVertex = order[0];
  const int targetEdge = edgeBetween(target, targetVertex, order[static_cast<std::size_t>(next)]);

  topologyTransferCmd::Walk sourceWalk;
  topologyTransferCmd::Walk targetWalk;
  ASSERT_TRUE(topologyTransferCmd::walk(pathOf(source), 0, sourceEdge, sourceWalk));
  ASSERT_TRUE(topologyTransferCmd::walk(pathOf(target), targetVertex, targetEdge, targetWalk));
  ASSERT_EQ(sourceWalk.vertexOrder.size(), targetWalk.vertexOrder.size());
  std::vector<int> walked(static_cast<std::size_t>(count), -1);
  for (std::size_t i = 0; i < sourceWalk.vertexOrder.size(); ++i)
    walked[static_cast<std::size_t>(sourceWalk.vertexOrder[i])] = targetWalk.vertexOrder[i];

  std::vector<int> targetOf;
  const bool decided = topologyTransferCmd::correspond(pathOf(source), 0, sourceEdge, pathOf(target), targetVertex,
                                                       targetEdge, targetOf);
  EXPECT_EQ(decided, c.decided);
  if (decided) {
    EXPECT_EQ(targetOf, walked);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TopologyCorrespondenceTest,
    ::testing::Values(
        CorrespondenceCase{"GridWithBorders", gridDesc(3, 2), {}, Copy::Renumbered, true},
        CorrespondenceCase{"CappedTube", tubeDesc(5, 2, true), {}, Copy::Renumbered, true},
        CorrespondenceCase{"BumpyTube", bumpyTube(), {}, Copy::Renumbered, true},
        CorrespondenceCase{"ConeWithAPole", coneDesc(7), {}, Copy::Renumbered, true},
        CorrespondenceCase{"Torus", torusGridDesc(5, 4), {}, Copy::Renumbered, true},
        CorrespondenceCase{"GridByColumns", gridDesc(24, 24), columnOrder(24), Copy::Renumbered, true},
        CorrespondenceCase{"GridAtRandom", gridDesc(24, 24), randomOrder(25 * 25), Copy::Renumbered, true},
        CorrespondenceCase{"TwoPieces", twoPiecesDesc(), {}, Copy::Renumbered, true},
        CorrespondenceCase{"SameGridTwice", gridDesc(24, 24), {}, Copy::Same, true},
        CorrespondenceCase{"SameTwoPiecesTwice", twoPiecesDesc(), {}, Copy::Same, true},
        CorrespondenceCase{"PinchedGrids", pinchedGridsDesc(), {}, Copy::Relabelled, false},
        CorrespondenceCase{"SamePinchedGridsTwice", pinchedGridsDesc(), {}, Copy::Same, true},
        CorrespondenceCase{"EdgeOfThreeFaces", finDesc(), {}, Copy::Relabelled, false},
        CorrespondenceCase{"SameEdgeOfThreeFacesTwice", finDesc(), {}, Copy::Same, true},
        CorrespondenceCase{"ClosedFanOfTwoEdges", splitEdgeDesc(), {}, Copy::Relabelled, false}),
    caseName<CorrespondenceCase>);

namespace {

struct DifferentCase {
  const char* name;
  MeshDesc source;
  MeshDesc target;
};
void PrintTo(const DifferentCase& c, std::ostream* os) { *os << c.name; }

class TopologyDifferentTest : public MeshCmdsTest, public ::testing::WithParamInterface<DifferentCase> {};

}  // namespace

// Meshes that are not copies of each other are never matched over the flat arrays: the walks refuse them
// and show where they part.
TEST_P(TopologyDifferentTest, AreLeftToTheWalks) {
  const DifferentCase& c = GetParam();
  const std::string source = makeMesh(c.source);
  const std::string target = makeMesh(c.target);
  std::vector<int> targetOf;
  EXPECT_FALSE(topologyTransferCmd::correspond(pathOf(source), 0, edgeBetween(source, 0, 1), pathOf(target), 0,
                                               edgeBetween(target, 0, 1), targetOf));
}

INSTANTIATE_TEST_SUITE_P(Pairs, TopologyDifferentTest,
                         ::testing::Values(DifferentCase{"AddedEdgeLoop", gridDesc(2, 1), gridDesc(3, 1)},
                                           DifferentCase{"SeamJoinedOneAlong", torusGridDesc(5, 4), torusGridDesc(5, 4, 1)},
                                           DifferentCase{"OneMoreRow", gridDesc(3, 3), gridDesc(3, 4)}),
                         caseName<DifferentCase>);
