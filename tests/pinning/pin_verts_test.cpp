// ktPinVertsCmd on real meshes: what it stores and in which order, the pinLocator it makes and wires, its
// undo and redo, the pins kept through a scene file, and its refusals.
#include "pinning_fixture.h"

#include <fstream>
#include <sstream>

#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>

#include "core/pinVertsCmd.h"
#include "core/polyHelper.h"

namespace {

// Adds helpers on top of PinningTest for the pin command: the order in which a selection is
// iterated, checks on how a locator is wired, and the ids that polyHelper reports.
class PinVertsTest : public PinningTest {
 protected:
  // The selected vertices in the order the host's vertex iterator lists them.
  static std::vector<int> selectedInIterationOrder() {
    // Only vertex components of the active selection are read, so the ids come in the iterator's
    // order and not in the order they were passed to select.
    MSelectionList active;
    MGlobal::getActiveSelectionList(active);
    std::vector<int> ids;
    for (MItSelectionList items(active, MFn::kMeshVertComponent); !items.isDone(); items.next()) {
      MDagPath path;
      MObject component;
      items.getDagPath(path, component);
      // For the selection {9, 2, 6}, this is the order a first pin must store.
      for (MItMeshVertex v(path, component); !v.isDone(); v.next()) ids.push_back(v.index());
    }
    return ids;
  }

  // The locator shape's five connections, as they must stand for the mesh.
  static void expectWired(const std::string& locator, const std::string& mesh) {
    // The mesh name is the transform's name, so the shape's partial path name is looked up for the
    // four plugs that come from the shape.
    const std::string shape = pathOf(mesh).partialPathName().asChar();
    EXPECT_EQ(sourceOf(locator + ".mInTransVisibile"), mesh + ".visibility");
    EXPECT_EQ(sourceOf(locator + ".mInMesh"), shape + ".outMesh");
    EXPECT_EQ(sourceOf(locator + ".mInWorldMatrix"), shape + ".parentMatrix[0]");
    EXPECT_EQ(sourceOf(locator + ".pointArray"), shape + ".ktPinnedVertexArray");
    // The reverse link: the locator's mOutPosition drives the shape's visibility. Once the pins
    // are gone, that plug has no source, as the later tests check by comparing against "".
    EXPECT_EQ(sourceOf(shape + ".visibility"), locator + ".mOutPosition");
  }

  // The ids the strokes hold: those stored, while a locator shows them.
  static std::vector<int> heldIds(const std::string& mesh) {
    MDagPath path = pathOf(mesh);
    // Asks polyHelper for the shape's pinned ids. The scene-file test expects this to be empty
    // while the pins are stored but no locator shows them.
    const MIntArray held = polyHelper::getPinnedIds(path);
    std::vector<int> ids;
    for (unsigned int i = 0; i < held.length(); ++i) ids.push_back(held[i]);
    return ids;
  }
};

TEST_F(PinVertsTest, PinningStoresTheSelectionAndShowsItThroughAWiredLocator) {
  const std::string grid = makeMesh(gridDesc(3, 2), "grid");
  select(vtx(grid, {9, 2, 6}));
  const std::vector<int> order = selectedInIterationOrder();
  const std::string before = activeSelection();
  // The queue length is taken first so the test can show that the command adds exactly one undo
  // step.
  const int queued = undoQueueLength();

  mustRun("ktPinVertsCmd -pb 1");
  EXPECT_EQ(pins(grid), order) << "a first pin keeps the iteration order";
  EXPECT_EQ(heldIds(grid), order);
  ASSERT_EQ(pinLocators().size(), 1u);
  const std::string locator = pinLocators()[0];
  // The locator shape sits under a transform named ktPinnedLocator.
  EXPECT_EQ(runStrings("listRelatives -p " + locator), std::vector<std::string>{"ktPinnedLocator"});
  expectWired(locator, grid);
  EXPECT_EQ(runInt("getAttr " + locator + ".template"), 1);
  EXPECT_EQ(activeSelection(), "") << "the selection is cleared";
  EXPECT_EQ(undoQueueLength(), queued + 1);
  EXPECT_TRUE(errors().empty()) << lastError();

  // Undo must remove the pin attribute, the locator and its transform, and the visibility link,
  // and give back the selection from before the command.
  mustRun("undo");
  EXPECT_FALSE(hasPins(grid));
  EXPECT_TRUE(pinLocators().empty());
  EXPECT_EQ(runInt("objExists ktPinnedLocator"), 0);
  EXPECT_EQ(sourceOf(pathOf(grid).partialPathName().asChar() + std::string(".visibility")), "");
  EXPECT_EQ(activeSelection(), before);

  mustRun("redo");
  EXPECT_EQ(pins(grid), order);
  ASSERT_EQ(pinLocators().size(), 1u);
  expectWired(pinLocators()[0], grid);
  EXPECT_EQ(activeSelection(), "");
}

// What pinning and unpinning make of stored pins, with and without a locator showing them (stored pins
// without one are what a scene file gives back), and what undo and redo make of it.
struct StoredPinsCase {
  const char* name;
  std::vector<int> stored;
  // True: the pins are made with the command, which also makes a locator. False: they are only
  // stored with storePins, as a scene file gives them back.
  bool shown;
  std::vector<int> selected;
  const char* command;
  // The stored ids after the command. The cases show them sorted with duplicates removed, whatever
  // the stored or selected order was.
  std::vector<int> expected;
};

class StoredPinsTest : public PinVertsTest, public ::testing::WithParamInterface<StoredPinsCase> {};

TEST_P(StoredPinsTest, MergesOrRemovesAndUndoes) {
  const StoredPinsCase& c = GetParam();
  const std::string grid = makeMesh(gridDesc(3, 2), "grid");  // 12 vertices
  if (c.shown) {
    select(vtx(grid, c.stored));
    setUp("ktPinVertsCmd -pb 1");
  } else {
    storePins(grid, c.stored);
  }
  // The ids are read back rather than taken from c.stored, because command-made pins keep the
  // iteration order.
  const std::vector<int> stored = pins(grid);
  // This is 1 when the pins were shown and 0 when they were only stored.
  const std::size_t locatorsBefore = pinLocators().size();
  select(vtx(grid, c.selected));

  mustRun(c.command);
  EXPECT_EQ(pins(grid), c.expected);
  // Either way one locator exists now; for stored-only pins the command made it.
  ASSERT_EQ(pinLocators().size(), 1u);
  expectWired(pinLocators()[0], grid);
  EXPECT_EQ(heldIds(grid), c.expected);

  mustRun("undo");
  EXPECT_EQ(pins(grid), stored);
  // A locator made for pins that were stored already stays: undo gives back the ids.
  EXPECT_EQ(pinLocators().size(), c.shown ? locatorsBefore : 1u);
  mustRun("redo");
  EXPECT_EQ(pins(grid), c.expected);
  EXPECT_EQ(pinLocators().size(), 1u) << "a redo adds no second locator";
  // A second undo and redo cycle checks that locators do not pile up over repeated redos.
  mustRun("undo");
  mustRun("redo");
  EXPECT_EQ(pinLocators().size(), 1u);
  EXPECT_TRUE(errors().empty()) << lastError();
}

// Each case is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Pins, StoredPinsTest,
    ::testing::Values(
        StoredPinsCase{"PinIntoShownPins", {2, 5}, true, {3}, "ktPinVertsCmd -pb 1", {2, 3, 5}},
        StoredPinsCase{"PinIntoStoredPins", {5, 2}, false, {3, 2}, "ktPinVertsCmd -pinBool true", {2, 3, 5}},
        StoredPinsCase{"UnpinOneOfShownPins", {2, 5}, true, {5}, "ktPinVertsCmd -pb 0", {2}},
        StoredPinsCase{"UnpinOneOfStoredPins", {5, 2}, false, {5}, "ktPinVertsCmd -pinBool false", {2}},
        StoredPinsCase{"WithoutTheFlagUnpins", {2, 5, 7}, true, {5}, "ktPinVertsCmd", {2, 7}},
        StoredPinsCase{"UnpinDropsIdsTheMeshLost", {2, 40, 11}, false, {3}, "ktPinVertsCmd -pb 0", {2, 11}},
        StoredPinsCase{"UnpinningUnpinnedVerticesTidiesOnly", {7, 2, 2}, false, {0}, "ktPinVertsCmd -pb 0", {2, 7}}),
    [](const ::testing::TestParamInfo<StoredPinsCase>& row) { return std::string(row.param.name); });

// Two unpins empty the pins. Three undos walk back through {2}, then {2, 5}, then no pins; three
// redos replay pin, unpin 5 and unpin 2.
TEST_F(PinVertsTest, UnpinningTheLastPinsRemovesTheAttributeAndTheLocator) {
  const std::string grid = makeMesh(gridDesc(3, 2), "grid");
  select(vtx(grid, {2, 5}));
  mustRun("ktPinVertsCmd -pb 1");
  select(vtx(grid, {5}));
  mustRun("ktPinVertsCmd -pb 0");
  select(vtx(grid, {2}));
  mustRun("ktPinVertsCmd -pb 0");
  EXPECT_FALSE(hasPins(grid));
  EXPECT_TRUE(pinLocators().empty());
  EXPECT_EQ(sourceOf(pathOf(grid).partialPathName().asChar() + std::string(".visibility")), "");

  mustRun("undo");
  EXPECT_EQ(pins(grid), std::vector<int>{2});
  ASSERT_EQ(pinLocators().size(), 1u);
  expectWired(pinLocators()[0], grid);
  mustRun("undo");
  EXPECT_EQ(pins(grid), (std::vector<int>{2, 5}));
  mustRun("undo");
  EXPECT_FALSE(hasPins(grid));
  EXPECT_TRUE(pinLocators().empty());

  // After all three redos, the scene is back to the state after the last unpin, with no attribute
  // and no locator.
  for (int i = 0; i < 3; ++i) mustRun("redo");
  EXPECT_FALSE(hasPins(grid));
  EXPECT_TRUE(pinLocators().empty());
  EXPECT_TRUE(errors().empty()) << lastError();
}

// Pinning a second mesh makes a second locator, while pinning the first mesh again merges into
// that mesh's existing one.
TEST_F(PinVertsTest, EachMeshHasItsOwnLocator) {
  const std::string first = makeMesh(gridDesc(2, 2), "first");
  const std::string second = makeMesh(cubeDesc(), "second");
  select(vtx(first, {0, 4}));
  mustRun("ktPinVertsCmd -pb 1");
  select(vtx(second, {7}));
  mustRun("ktPinVertsCmd -pb 1");
  select(vtx(first, {8}));
  mustRun("ktPinVertsCmd -pb 1");
  EXPECT_EQ(pins(first), (std::vector<int>{0, 4, 8}));
  EXPECT_EQ(pins(second), std::vector<int>{7});
  ASSERT_EQ(pinLocators().size(), 2u);
  EXPECT_EQ(runStrings("ls -tr \"ktPinnedLocator*\"").size(), 2u) << "the second name made unique";
  MDagPath firstShape = pathOf(first);
  MDagPath secondShape = pathOf(second);
  // Both checks ask about the shape paths, not the transforms.
  EXPECT_TRUE(pinVertsCmd::hasPinLocator(firstShape));
  EXPECT_TRUE(pinVertsCmd::hasPinLocator(secondShape));
}

// The scene file keeps the pins and not their display; pinning again shows them, and undoing and redoing
// that leaves one locator.
TEST_F(PinVertsTest, PinsSurviveASceneFileAndAreShownWhenPinningAgain) {
  const std::string grid = makeMesh(gridDesc(3, 2), "grid");
  select(vtx(grid, {4, 1}));
  mustRun("ktPinVertsCmd -pb 1");
  const std::vector<int> stored = pins(grid);
  // The scene is saved in .ma form, so the file is text and can be searched for node and attribute
  // names.
  const std::string path = (std::filesystem::path(::testing::TempDir()) / "pinned_scene.ma").string();
  setUp("file -rename \"" + path + "\"");
  setUp("file -save");
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  EXPECT_EQ(text.str().find("pinLocator"), std::string::npos) << "the locator is not written";
  EXPECT_NE(text.str().find("ktPinnedVertexArray"), std::string::npos);

  setUp("file -f -new");
  setUp("file -f -open \"" + path + "\"");
  EXPECT_EQ(pins(grid), stored);
  EXPECT_TRUE(pinLocators().empty());
  // Stored pins that no locator shows report no held ids.
  EXPECT_TRUE(heldIds(grid).empty()) << "stored pins hold nothing until shown";

  select(vtx(grid, {7}));
  mustRun("ktPinVertsCmd -pb 1");
  // The stored {4, 1} (in iteration order) merged with 7 comes out sorted as {1, 4, 7}.
  EXPECT_EQ(pins(grid), (std::vector<int>{1, 4, 7}));
  ASSERT_EQ(pinLocators().size(), 1u);
  expectWired(pinLocators()[0], grid);
  mustRun("undo");
  EXPECT_EQ(pins(grid), stored);
  mustRun("redo");
  mustRun("undo");
  mustRun("redo");
  EXPECT_EQ(pins(grid), (std::vector<int>{1, 4, 7}));
  EXPECT_EQ(pinLocators().size(), 1u);
  EXPECT_TRUE(errors().empty()) << lastError();
}

// Bad input: a clear error (or, where the command is silent, the host's line naming it), and the scene,
// the selection and the undo queue as they were.
struct RefusalCase {
  const char* name;
  std::string selection;  // M stands for the mesh, N for a second one
  std::string command;
  std::string error;  // empty where the command says nothing itself
  // The pins stored before the command. They are also the pins expected afterwards, since a
  // refused command must change nothing.
  std::vector<int> stored = {};
};

class PinRefusalTest : public PinVertsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PinRefusalTest, FailsAndChangesNothing) {
  const RefusalCase& c = GetParam();
  const std::string mesh = makeMesh(gridDesc(3, 2), "M");
  makeMesh(cubeDesc(), "N");
  // The pin attribute is added only when there are pins, so in the other cases pins(mesh) stays
  // empty and matches c.stored.
  if (!c.stored.empty()) storePins(mesh, c.stored);
  if (!c.selection.empty()) select(c.selection);
  else setUp("select -cl");
  const std::string before = activeSelection();
  const int queued = undoQueueLength();
  // Messages are cleared so that errors() holds only what this command reports.
  loom::clearMessages();

  EXPECT_FALSE(run(c.command));
  // With no expected text, the host's generic line is expected, built from the command's first
  // word: for example "ktPinVertsCmd: the command failed".
  const std::string error = c.error.empty() ? c.command.substr(0, c.command.find(' ')) + ": the command failed" : c.error;
  ASSERT_FALSE(errors().empty());
  EXPECT_NE(errors().back().find(error), std::string::npos) << errors().back();
  EXPECT_EQ(pins(mesh), c.stored);
  EXPECT_FALSE(hasPins("N"));
  EXPECT_TRUE(pinLocators().empty());
  // The selection and the undo queue must be as they were before the command.
  EXPECT_EQ(activeSelection(), before);
  EXPECT_EQ(undoQueueLength(), queued);
}

// UnpinWithoutPins runs on a mesh with no pin attribute. For the bad boolean and the unknown flag,
// only the command's name is matched in the error.
INSTANTIATE_TEST_SUITE_P(
    BadInput, PinRefusalTest,
    ::testing::Values(
        RefusalCase{"NothingSelected", "", "ktPinVertsCmd -pb 1", ""},
        RefusalCase{"TwoObjects", "M.vtx[1] N.vtx[2]", "ktPinVertsCmd -pb 1", "Only works on one object at a time!"},
        RefusalCase{"FacesNotVertices", "M.f[0]", "ktPinVertsCmd -pb 1", ""},
        RefusalCase{"TheWholeObject", "M", "ktPinVertsCmd -pb 1", ""},
        RefusalCase{"UnpinWithoutPins", "M.vtx[1]", "ktPinVertsCmd -pb 0", ""},
        RefusalCase{"NotABoolean", "M.vtx[1]", "ktPinVertsCmd -pb maybe", "ktPinVertsCmd"},
        RefusalCase{"UnknownFlag", "M.vtx[1]", "ktPinVertsCmd -pin 1", "ktPinVertsCmd"}),
    [](const ::testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });

}  // namespace
