// ktESmoothCmd: each selected object gets a smoothed copy made by the host's own smoothing (hard edges
// creased through the first levels, one level more without them, no history left) and is hidden; undo
// deletes the copies and shows the sources as they were; a smoothing the host refuses takes back
// everything the command made.

#include "meshcmds_fixture.h"

#include <maya/MDoubleArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MItMeshEdge.h>
#include <maya/MUintArray.h>

namespace {

class SmoothPreviewTest : public MeshCmdsTest {
 protected:
  static bool attribute(const std::string& plug) {
    int value = -1;
    EXPECT_TRUE(MGlobal::executeCommand(MString(("getAttr " + plug).c_str()), value)) << plug;
    return value != 0;
  }
  static int faceCount(const std::string& mesh) { return MFnMesh(pathOf(mesh)).numPolygons(); }
  static std::vector<std::string> transforms() {
    MStringArray names;
    MGlobal::executeCommand("ls -type transform", names);
    std::vector<std::string> out;
    for (unsigned int i = 0; i < names.length(); ++i) out.emplace_back(names[i].asChar());
    return out;
  }
  static std::string onlyNewTransform(const std::vector<std::string>& before) {
    std::vector<std::string> added;
    for (const std::string& name : transforms())
      if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name);
    EXPECT_EQ(added.size(), 1u);
    return added.empty() ? std::string() : added.front();
  }
  static int historyNodes(const std::string& mesh) {
    MStringArray history;
    MGlobal::executeCommand(MString(("listHistory " + mesh).c_str()), history);
    return static_cast<int>(history.length());
  }

  // The preview made by hand with the host's commands: a duplicate whose hard edges are creased at 10,
  // smoothed with levels + 1 divisions; its creases cleared and its history baked, then one level more.
  static std::string referencePreview(const std::string& source, int levels) {
    setUp("select -r " + source);
    setUp("duplicate");
    MSelectionList copied;
    MGlobal::getActiveSelectionList(copied);
    MDagPath copy;
    copied.getDagPath(0, copy);
    const std::string name = copy.partialPathName().asChar();
    MUintArray hard;
    for (MItMeshEdge edge(copy); !edge.isDone(); edge.next())
      if (!edge.isSmooth()) hard.append(static_cast<unsigned int>(edge.index()));
    MFnMesh(copy).setCreaseEdges(hard, MDoubleArray(hard.length(), 10.0));
    setUp("polySmooth -dv " + std::to_string(levels + 1) + " " + name);
    setUp("delete -ch " + name);
    MUintArray creased;
    MDoubleArray values;
    MFnMesh(copy).getCreaseEdges(creased, values);
    MFnMesh(copy).setCreaseEdges(creased, MDoubleArray(creased.length(), 0.0));
    setUp("polySmooth -dv 1 " + name);
    setUp("delete -ch " + name);
    return name;
  }
};

}  // namespace

// A cube, all of whose edges are hard, and the same with two levels more in its first smoothing: the copy
// holds what smoothing a duplicate by hand gives, point for point, with no history; the source is hidden as
// an intermediate object and the selection is left empty.
TEST_F(SmoothPreviewTest, CopyMatchesTheHostsSmoothingOfADuplicate) {
  struct Case {
    std::string flags;
    int levels;
    int faces;
  };
  for (const Case& c : {Case{"", 1, 6 * 16 * 4}, Case{" -nd 2", 2, 6 * 64 * 4}}) {
    SCOPED_TRACE(c.flags);
    setUp("file -f -new");
    setUp("polyCube -n box");
    setUp("move -r 0 0.4 0 box.vtx[2]");  // an uneven corner, so that the creases show
    const std::string reference = referencePreview("box", c.levels);
    setUp("hide " + reference);
    const std::vector<std::string> before = transforms();
    select("box");
    mustRun("ktESmoothCmd" + c.flags);

    const std::string copy = onlyNewTransform(before);
    EXPECT_EQ(faceCount(copy), c.faces);
    expectPointsNear(worldPoints(copy), worldPoints(reference), 1e-6);
    EXPECT_EQ(historyNodes(copy), 1) << "the copy keeps no history";
    EXPECT_TRUE(attribute("box.intermediateObject"));
    EXPECT_FALSE(attribute(copy + ".intermediateObject"));
    EXPECT_TRUE(selectedComponents().empty());
  }
}

// Faces picked in component mode count through the hilite list: their object is smoothed.
TEST_F(SmoothPreviewTest, ObjectsInComponentModeCountThroughTheHiliteList) {
  setUp("polyCube -n box");
  setUp("polyCube -n other");
  setUp("hilite box");
  select("box.f[0:1]");
  const std::vector<std::string> before = transforms();
  mustRun("ktESmoothCmd");
  EXPECT_EQ(faceCount(onlyNewTransform(before)), 384);
  EXPECT_TRUE(attribute("box.intermediateObject"));
  EXPECT_FALSE(attribute("other.intermediateObject"));
}

// Undo deletes the copy and shows the source as it was: in and out of the interface script's set, and a
// source hidden before stays hidden. Redo makes a new copy.
TEST_F(SmoothPreviewTest, UndoDeletesTheCopiesAndRedoMakesNewOnes) {
  setUp("polyCube -n box");
  setUp("polyCube -n hidden");
  setUp("setAttr hidden.visibility 0");
  setUp("sets -n ktTSmoothObjectsSet box");  // as the interface script keeps smoothed sources
  const std::vector<std::string> before = transforms();
  select("box hidden");
  mustRun("ktESmoothCmd");
  setUp("sets -add ktTSmoothObjectsSet hidden");
  EXPECT_EQ(transforms().size(), before.size() + 2);

  mustRun("undo");
  EXPECT_EQ(transforms(), before);
  EXPECT_FALSE(attribute("box.intermediateObject"));
  EXPECT_FALSE(attribute("hidden.intermediateObject"));
  EXPECT_TRUE(attribute("box.visibility"));
  EXPECT_FALSE(attribute("hidden.visibility"));
  for (const char* source : {"box", "hidden"}) {
    int member = -1;
    MGlobal::executeCommand(MString("sets -ism ktTSmoothObjectsSet ") + source, member);
    EXPECT_EQ(member, 0) << source;
  }
  const std::map<std::string, std::vector<int>> selection{{"box", {}}, {"hidden", {}}};
  EXPECT_EQ(selectedComponents(), selection);

  mustRun("redo");
  EXPECT_EQ(transforms().size(), before.size() + 2);
  EXPECT_TRUE(attribute("box.intermediateObject"));
  EXPECT_TRUE(attribute("hidden.intermediateObject"));
}

// A group holds no mesh: it is passed over with a warning, neither copied nor hidden.
TEST_F(SmoothPreviewTest, ATransformWithoutAMeshIsLeftAlone) {
  setUp("group -em -n empty");
  setUp("polyCube -n box");
  const std::vector<std::string> before = transforms();
  select("empty box");
  mustRun("ktESmoothCmd");
  EXPECT_EQ(transforms().size(), before.size() + 1);
  EXPECT_FALSE(attribute("empty.intermediateObject"));
  EXPECT_TRUE(attribute("box.intermediateObject"));
  EXPECT_FALSE(loom::messageTexts(loom::MessageKind::Warning).empty());
}

// A smoothing the host refuses fails the command and takes back what it made: with the cube's copy made,
// a mesh of loose points cannot be smoothed, and the scene is left as it was (no copy, no smoothing node,
// both sources shown), with nothing on the undo queue; so is it when the first smoothing asks for more
// levels than the host makes.
TEST_F(SmoothPreviewTest, ARefusedSmoothingTakesEverythingBack) {
  MeshDesc loosePoints;
  loosePoints.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (const char* flags : {"", " -nd 4"}) {
    SCOPED_TRACE(flags);
    setUp("file -f -new");
    setUp("polyCube -n box");
    const std::string loose = makeMesh(loosePoints);
    const std::vector<std::string> before = transforms();
    const int queued = undoQueueLength();
    select("box " + loose);
    loom::clearMessages();
    EXPECT_FALSE(run(std::string("ktESmoothCmd") + flags));
    EXPECT_FALSE(errors().empty());
    EXPECT_EQ(transforms(), before);
    EXPECT_FALSE(attribute("box.intermediateObject"));
    EXPECT_FALSE(attribute(loose + ".intermediateObject"));
    EXPECT_EQ(undoQueueLength(), queued);
    MStringArray smoothNodes;
    MGlobal::executeCommand("ls -type polySmoothFace", smoothNodes);
    EXPECT_EQ(smoothNodes.length(), 0u);
    const std::map<std::string, std::vector<int>> selection{{"box", {}}, {loose, {}}};
    EXPECT_EQ(selectedComponents(), selection);
  }
}

// Nothing selected or hilited: the command fails and makes nothing.
TEST_F(SmoothPreviewTest, NothingSelectedFails) {
  setUp("polyCube -n box");
  setUp("select -cl");
  const std::vector<std::string> before = transforms();
  EXPECT_FALSE(run("ktESmoothCmd"));
  EXPECT_EQ(transforms(), before);
}
