// Marking and unmarking seams and anchors with ktMarkUVInformation on real meshes, the automatic setup of
// a plain mesh (attributes and display node), undo and redo of every step, ktLoadUvObjectForMarking, and
// the marks kept through a scene saved and opened again.
#include "uvmarking_fixture.h"

#include <algorithm>

#include <maya/MFnDagNode.h>

namespace {

const char* const kMarkingAttributes[] = {"ktUvSelLocatorMessage", "ktUvMarkedEdgeArray", "ktUvAncorPointArray",
                                          "ktEdgeSelectionArray", "ktVertSelectionArray"};

std::vector<int> sorted(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::vector<int> minus(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> out;
  for (int id : sorted(a))
    if (std::find(b.begin(), b.end(), id) == b.end()) out.push_back(id);
  return out;
}

// Every k-th id of a list, from `first`.
std::vector<int> every(const std::vector<int>& ids, std::size_t k, std::size_t first = 0) {
  std::vector<int> out;
  for (std::size_t i = first; i < ids.size(); i += k) out.push_back(ids[i]);
  return out;
}

}  // namespace

class MarkingTest : public UvMarkingTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // Where each of the display node's nine connections comes from or goes to.
  static std::vector<std::string> locatorWiring(const std::string& locatorShape) {
    std::vector<std::string> wiring;
    for (const char* input : {"mInTransVisibile", "mInMesh", "mInWorldMatrix", "edgeArray", "ancorArray",
                              "edgeSelectionArray", "vertSelectionArray", "ktUvSelLocatorMessage"}) {
      const std::vector<std::string> from = queryList("listConnections -s 1 -d 0 -p 1 " + locatorShape + "." + input);
      wiring.push_back(from.empty() ? std::string() : from[0]);
    }
    const std::vector<std::string> to = queryList("listConnections -s 0 -d 1 -p 1 " + locatorShape + ".mOutPosition");
    wiring.push_back(to.empty() ? std::string() : to[0]);
    return wiring;
  }

 public:
  static void expectLoaded(const std::string& mesh) {
    for (const char* a : kMarkingAttributes) EXPECT_TRUE(hasAttribute(mesh, a)) << mesh << " " << a;
    const std::vector<std::string> locators = selectLocators();
    ASSERT_EQ(locators.size(), 1u) << mesh;
    const std::string shape = shapeName(mesh);
    EXPECT_EQ(locatorWiring(locators[0]),
              (std::vector<std::string>{mesh + ".visibility", shape + ".outMesh", shape + ".parentMatrix[0]",
                                        shape + ".ktUvMarkedEdgeArray", shape + ".ktUvAncorPointArray",
                                        shape + ".ktEdgeSelectionArray", shape + ".ktVertSelectionArray",
                                        shape + ".ktUvSelLocatorMessage", shape + ".visibility"}));
    EXPECT_EQ(queryList("listRelatives -p " + locators[0]), std::vector<std::string>{"ktUVSelectLocator"});
    int templated = 0;
    MGlobal::executeCommand(MString(("getAttr " + locators[0] + ".template").c_str()), templated);
    EXPECT_EQ(templated, 1);
  }
  static void expectPlain(const std::string& mesh) {
    for (const char* a : kMarkingAttributes) EXPECT_FALSE(hasAttribute(mesh, a)) << mesh << " " << a;
    EXPECT_TRUE(selectLocators().empty());
  }
};

// A session of marking on each mesh: seams marked in two goes (the second overlapping the first), some
// unmarked, anchors marked and unmarked; each step one undo step, every array ascending without repeats.
// Undoing all of it brings the mesh back to plain; redoing all of it gives the same arrays again.
TEST_P(MarkingTest, MarkUnmarkUndoAndRedoOnEachMesh) {
  const TestMesh m = testMesh(GetParam());
  const std::vector<int> firstSeams = every(m.seams, 2);
  std::vector<int> secondSeams = every(m.seams, 2, 1);
  secondSeams.push_back(firstSeams.front());  // already marked
  std::reverse(secondSeams.begin(), secondSeams.end());
  const std::vector<int> unmarked = every(m.seams, 3);
  expectPlain(m.name);
  const int stepsBefore = undoSteps();

  markSeams(m.name, firstSeams);
  expectLoaded(m.name);
  EXPECT_TRUE(logged(loom::MessageKind::Warning,
                     "Object has been automatically setup for UV Marking and needs to be deselected!"));
  EXPECT_TRUE(activeSelection().empty());
  std::vector<std::vector<int>> seamStates{{}, sorted(firstSeams)};
  std::vector<std::vector<int>> anchorStates{{}, {}};
  EXPECT_EQ(ids(m.name, "ktUvMarkedEdgeArray"), seamStates.back());

  const auto step = [&](const std::string& command, const std::vector<int>& selection, bool edges,
                        std::vector<int> seams, std::vector<int> anchors) {
    if (edges)
      selectEdges(m.name, selection);
    else
      selectVertices(m.name, selection);
    mustRun(command);
    seamStates.push_back(seams);
    anchorStates.push_back(anchors);
    EXPECT_EQ(ids(m.name, "ktUvMarkedEdgeArray"), seams) << command;
    EXPECT_EQ(ids(m.name, "ktUvAncorPointArray"), anchors) << command;
    EXPECT_EQ(selectLocators().size(), 1u) << command;
  };
  step("ktMarkUVInformation -me 1", secondSeams, true, sorted(m.seams), {});
  step("ktMarkUVInformation -ume 1", unmarked, true, minus(m.seams, unmarked), {});
  step("ktMarkUVInformation -mv 1", m.anchors, false, minus(m.seams, unmarked), sorted(m.anchors));
  step("ktMarkUVInformation -umv 1", {m.anchors.front()}, false, minus(m.seams, unmarked),
       minus(m.anchors, {m.anchors.front()}));
  ASSERT_EQ(undoSteps(), stepsBefore + 5);

  for (std::size_t state = seamStates.size() - 1; state-- > 1;) {
    mustRun("undo");
    EXPECT_EQ(ids(m.name, "ktUvMarkedEdgeArray"), seamStates[state]) << "undone to state " << state;
    EXPECT_EQ(ids(m.name, "ktUvAncorPointArray"), anchorStates[state]) << "undone to state " << state;
  }
  loom::clearMessages();
  mustRun("undo");
  expectPlain(m.name);
  EXPECT_TRUE(errors().empty()) << lastError();
  for (std::size_t state = 1; state < seamStates.size(); ++state) {
    mustRun("redo");
    EXPECT_EQ(ids(m.name, "ktUvMarkedEdgeArray"), seamStates[state]) << "redone to state " << state;
    EXPECT_EQ(ids(m.name, "ktUvAncorPointArray"), anchorStates[state]) << "redone to state " << state;
  }
  expectLoaded(m.name);
}

INSTANTIATE_TEST_SUITE_P(Meshes, MarkingTest, ::testing::Values("cube", "cylinder", "sphere", "character"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// What each combination of flags does on a plain cube with two edges and a vertex selected: the first true
// flag of -me, -ume, -mv, -umv acts; unmarking sets up only meshes that carry the marking attributes, so a
// mark that comes with an unmark flag has no array to go into on a plain mesh.
TEST_F(UvMarkingTest, FirstTrueFlagActsAndUnmarkingSetsNothingUp) {
  struct Case {
    const char* flags;
    bool succeeds;
    bool setUp;
    std::vector<int> seams;
    std::vector<int> anchors;
    const char* error;  // none when empty
  };
  const Case cases[] = {
      {"-me 1", true, true, {1, 4}, {}, ""},
      {"-me 0 -mv 1", true, true, {}, {2}, ""},
      {"-me 1 -umv 1", false, false, {}, {}, "Object does not have a marked edge array. Try loading the object again!"},
      {"-ume 1", true, false, {}, {}, ""},
      {"-umv 1", true, false, {}, {}, ""},
      {"", false, false, {}, {}, ""},
      {"-me 0", false, false, {}, {}, ""},
  };
  for (const Case& c : cases) {
    loom::scenecmds::newScene();
    const std::string box = cube();
    setUp("select -r box.e[4] box.e[1] box.vtx[2]");
    const std::vector<std::string> selected = activeSelection();
    loom::clearMessages();
    const int steps = undoSteps();
    EXPECT_EQ(run(std::string("ktMarkUVInformation ") + c.flags), c.succeeds) << c.flags;
    EXPECT_EQ(undoSteps(), steps + (c.succeeds ? 1 : 0)) << c.flags;
    EXPECT_EQ(selectLocators().size(), c.setUp ? 1u : 0u) << c.flags;
    EXPECT_EQ(hasAttribute(box, "ktUvMarkedEdgeArray"), c.setUp) << c.flags;
    EXPECT_EQ(ids(box, "ktUvMarkedEdgeArray"), c.seams) << c.flags;
    EXPECT_EQ(ids(box, "ktUvAncorPointArray"), c.anchors) << c.flags;
    if (*c.error) {
      EXPECT_TRUE(logged(loom::MessageKind::Error, c.error)) << c.flags;
    } else if (c.succeeds) {
      EXPECT_TRUE(errors().empty()) << c.flags << ": " << lastError();
    } else {
      // The command fails without a word of its own; the host names it.
      EXPECT_EQ(errors(), std::vector<std::string>{"line 1: ktMarkUVInformation: the command failed"}) << c.flags;
    }
    if (!c.succeeds) {
      EXPECT_EQ(activeSelection(), selected) << c.flags << ": the selection is left alone";
    }
  }
  // On a mesh that carries the attributes, a mark that comes with an unmark flag is written.
  setUp("select -r box.e[4] box.e[1]");
  mustRun("ktMarkUVInformation -me 1");
  setUp("select -r box.e[6]");
  mustRun("ktMarkUVInformation -me 1 -umv 1");
  EXPECT_EQ(ids("box", "ktUvMarkedEdgeArray"), (std::vector<int>{1, 4, 6}));
}

// Several meshes at once, one of them named twice (its edges selected, its transform hilited, as in
// component mode): each mesh is set up once, with one node, and undone on its own.
TEST_F(UvMarkingTest, EachMeshIsSetUpOnceWhateverTheListNamesTwice) {
  cube();
  setUp("polyCube -n crate");
  setUp("select -r box.e[0] box.e[3] crate.e[5]");
  setUp("hilite box crate");
  mustRun("ktMarkUVInformation -me 1");
  EXPECT_TRUE(errors().empty()) << lastError();
  EXPECT_EQ(selectLocators().size(), 2u);
  EXPECT_EQ(ids("box", "ktUvMarkedEdgeArray"), (std::vector<int>{0, 3}));
  EXPECT_EQ(ids("crate", "ktUvMarkedEdgeArray"), (std::vector<int>{5}));
  for (const char* mesh : {"box", "crate"}) {
    const std::vector<std::string> links =
        queryList(std::string("listConnections -d 1 -s 0 ") + mesh + "Shape.ktUvSelLocatorMessage");
    EXPECT_EQ(links.size(), 1u) << mesh;
  }
  mustRun("undo");
  EXPECT_TRUE(errors().empty()) << lastError();
  EXPECT_TRUE(selectLocators().empty());
  EXPECT_FALSE(hasAttribute("box", "ktUvMarkedEdgeArray"));
  EXPECT_FALSE(hasAttribute("crate", "ktUvMarkedEdgeArray"));
}

// The display node drives the shape's visibility while it is connected; when it goes (undo of the setup,
// unload), the shape gets back the visibility it had.
TEST_F(UvMarkingTest, ShapeVisibilityIsGivenBackWhenTheNodeGoes) {
  cube();
  setUp("setAttr boxShape.visibility 0");
  markSeams("box", {0});
  int visible = -1;
  MGlobal::executeCommand("getAttr boxShape.visibility", visible);
  EXPECT_EQ(visible, 1) << "shown while marked";
  mustRun("undo");
  MGlobal::executeCommand("getAttr boxShape.visibility", visible);
  EXPECT_EQ(visible, 0);
  mustRun("redo");
  setUp("select -r box");
  mustRun("ktLoadUvObjectForMarking -lt unLoad");
  EXPECT_TRUE(selectLocators().empty());
  MGlobal::executeCommand("getAttr boxShape.visibility", visible);
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(ids("box", "ktUvMarkedEdgeArray"), std::vector<int>{0}) << "unloading keeps the marks";
}

// A load type other than "load" and "unLoad" (or none) is refused before anything changes: no mesh, and
// not the selection.
TEST_F(UvMarkingTest, UnknownLoadTypeIsRefusedAndChangesNothing) {
  cube();
  markSeams("box", {0});
  setUp("select -r box");
  const int steps = undoSteps();
  for (const char* command : {"ktLoadUvObjectForMarking -lt Load", "ktLoadUvObjectForMarking -lt unload",
                              "ktLoadUvObjectForMarking"}) {
    loom::clearMessages();
    EXPECT_FALSE(run(command)) << command;
    EXPECT_TRUE(logged(loom::MessageKind::Error, "\"load\" or \"unLoad\"")) << command;
    EXPECT_EQ(activeSelection(), std::vector<std::string>{"box"}) << command;
    EXPECT_EQ(selectLocators().size(), 1u) << command;
  }
  EXPECT_EQ(undoSteps(), steps);
}

// Marks are saved with the scene, the display node is not; "load" gives the reopened mesh its node again
// (undoably), "unLoad" takes it away, and marking a reopened mesh loads it as well.
TEST_F(UvMarkingTest, MarksSurviveSaveAndReopenAndLoadGivesTheNodeBack) {
  const TestMesh m = testMesh("character");
  markSeams(m.name, m.seams);
  markAnchors(m.name, m.anchors);
  const std::string file = ::testing::TempDir() + "/marked.loom";
  setUp("file -rename \"" + file + "\"");
  setUp("file -save");
  setUp("file -new -f");
  setUp("file -open \"" + file + "\"");
  EXPECT_EQ(ids(m.name, "ktUvMarkedEdgeArray"), sorted(m.seams));
  EXPECT_EQ(ids(m.name, "ktUvAncorPointArray"), sorted(m.anchors));
  EXPECT_TRUE(selectLocators().empty()) << "the display node is never saved";
  EXPECT_TRUE(queryList("ls ktUVSelectLocator*").empty());

  setUp("select -r " + m.name + ".f[3]");
  setUp("hilite " + m.name);
  mustRun("ktLoadUvObjectForMarking -lt load");
  MarkingTest::expectLoaded(m.name);
  EXPECT_EQ(activeSelection(), (std::vector<std::string>{m.name + ".f[3]", m.name}))
      << "the selection as it was, the hilite list merged in";
  mustRun("undo");
  EXPECT_TRUE(selectLocators().empty());
  EXPECT_EQ(ids(m.name, "ktUvMarkedEdgeArray"), sorted(m.seams)) << "undoing the load keeps the marks";

  // "load" ignores meshes already loaded and meshes that were never marked.
  setUp("polyCube -n plain");
  setUp("select -r " + m.name + " plain");
  mustRun("ktLoadUvObjectForMarking -lt load");
  mustRun("ktLoadUvObjectForMarking -lt load");
  EXPECT_EQ(selectLocators().size(), 1u);
  EXPECT_FALSE(hasAttribute("plain", "ktUvSelLocatorMessage"));
  mustRun("ktLoadUvObjectForMarking -lt unLoad");
  EXPECT_TRUE(selectLocators().empty());
  mustRun("undo");
  EXPECT_EQ(selectLocators().size(), 1u) << "undoing the unload makes the node again";
  mustRun("ktLoadUvObjectForMarking -lt unLoad");

  // Marking on the reopened mesh loads it too.
  markSeams(m.name, {m.seams.front()});
  EXPECT_EQ(selectLocators().size(), 1u);
  EXPECT_EQ(ids(m.name, "ktUvMarkedEdgeArray"), sorted(m.seams));
}

// A mesh that carries the message link but lacks some arrays: "load" adds exactly those, and its undo
// takes exactly those away again.
TEST_F(UvMarkingTest, LoadAddsOnlyTheMissingArrays) {
  cube();
  markSeams("box", {2, 7});
  setUp("select -r box");
  mustRun("ktLoadUvObjectForMarking -lt unLoad");
  setUp("deleteAttr boxShape.ktUvAncorPointArray");
  setUp("deleteAttr boxShape.ktVertSelectionArray");
  mustRun("ktLoadUvObjectForMarking -lt load");
  for (const char* a : kMarkingAttributes) EXPECT_TRUE(hasAttribute("box", a)) << a;
  EXPECT_EQ(selectLocators().size(), 1u);
  mustRun("undo");
  EXPECT_FALSE(hasAttribute("box", "ktUvAncorPointArray"));
  EXPECT_FALSE(hasAttribute("box", "ktVertSelectionArray"));
  EXPECT_TRUE(hasAttribute("box", "ktUvMarkedEdgeArray"));
  EXPECT_TRUE(hasAttribute("box", "ktUvSelLocatorMessage"));
  EXPECT_EQ(ids("box", "ktUvMarkedEdgeArray"), (std::vector<int>{2, 7}));
}

// A loaded mesh whose seam array was deleted cannot take a mark: the command says so and fails, leaving
// the scene and the undo queue as they were, rather than answering success for a mark never written.
TEST_F(UvMarkingTest, MarkOnAMeshThatLostItsArrayFails) {
  cube();
  markSeams("box", {0});
  setUp("deleteAttr boxShape.ktUvMarkedEdgeArray");
  selectEdges("box", {3});
  const int steps = undoSteps();
  loom::clearMessages();
  EXPECT_FALSE(run("ktMarkUVInformation -me 1"));
  EXPECT_TRUE(logged(loom::MessageKind::Error, "Object does not have a marked edge array. Try loading the object again!"));
  EXPECT_EQ(undoSteps(), steps);
  EXPECT_FALSE(hasAttribute("box", "ktUvMarkedEdgeArray"));
  EXPECT_EQ(activeSelection(), std::vector<std::string>{"box.e[3]"});
  // Anchors, whose array is there, still mark.
  selectVertices("box", {1});
  mustRun("ktMarkUVInformation -mv 1");
  EXPECT_EQ(ids("box", "ktUvAncorPointArray"), std::vector<int>{1});
}

// A node of another type on the message link: the mesh is not loaded, the error says why, and taking a
// setup back deletes nothing of it.
TEST_F(UvMarkingTest, ForeignNodeOnTheLinkIsNeitherLoadedNorDeleted) {
  cube();
  markSeams("box", {0});
  setUp("select -r box");
  mustRun("ktLoadUvObjectForMarking -lt unLoad");
  setUp("createNode -n stranger transform");
  setUp("addAttr -ln ktUvSelLocatorMessage -at message stranger");
  setUp("connectAttr boxShape.ktUvSelLocatorMessage stranger.ktUvSelLocatorMessage");
  loom::clearMessages();
  setUp("select -r box");
  mustRun("ktLoadUvObjectForMarking -lt unLoad");
  EXPECT_TRUE(logged(loom::MessageKind::Error,
                     "a connection already exists on the ktUvSelLocatorMessage attribute that is not a uvSelectLocator"));
  EXPECT_EQ(queryList("ls stranger"), std::vector<std::string>{"stranger"});
}
